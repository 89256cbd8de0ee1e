#include "sdyav/texts.h"

#include <array>
#include <cstdio>
#include <vector>

#include "sdyav/message_text.h"
#include "sdyav/picture_style.h"

namespace sdyav::texts {
namespace {

constexpr std::array<std::string_view, 7> kMapExtensions{
    "png", "jpg", "jpeg", "tif", "tiff", "bmp", "webp"};

std::string Tip(std::string_view first) {
  std::string tip(first);
  tip += '\n';
  tip += kMenuHint;
  return tip;
}

std::string Quoted(std::string_view text, std::string_view name,
                   std::string_view problem) {
  std::string out(text);
  out += " «";
  out += QuotedValue(name);
  out += "» не открывается: ";
  out += problem;
  return out;
}

}  // namespace

std::string SaveButtonTip() {
  return Tip("Сохранить результаты в текстовый файл (Ctrl+S).");
}

std::string ExitButtonTip() {
  return Tip("Закончить работу с программой (Ctrl+Q, Esc).");
}

std::string FileFilter(const FileKind& kind) {
  return std::string(kind.Description) + " (*." + std::string(kind.Extension) +
         ")";
}

std::span<const std::string_view> MapExtensions() { return kMapExtensions; }

std::string MapFileFilter() {
  std::string filter(kMapFiles);
  filter += " (";
  for (std::size_t i = 0; i < kMapExtensions.size(); ++i) {
    filter += i == 0 ? "*." : " *.";
    filter += kMapExtensions[i];
  }
  return filter + ")";
}

std::string_view PickHint(PickStep step) {
  switch (step) {
    case PickStep::ScaleFrom:
      return "Щёлкните первую точку отрезка известной длины";
    case PickStep::ScaleTo:
      return "Щёлкните вторую точку отрезка";
    case PickStep::NorthFrom:
      return "Щёлкните южную точку линии на север";
    case PickStep::NorthTo:
      return "Щёлкните северную точку линии";
    case PickStep::Source:
      return "Щёлкните место аварии";
    case PickStep::Object:
      return "Щёлкните место объекта";
  }
  return {};
}

std::string SituationFileUnreadable(std::string_view path,
                                    std::string_view problem) {
  return Quoted("Файл обстановки", path, problem);
}

std::string MapUnreadable(std::string_view name, std::string_view problem) {
  return Quoted("Карта", name, problem);
}

std::string ColourText(std::uint32_t colour) {
  char text[8];
  std::snprintf(text, sizeof text, "#%06x", colour & 0xFFFFFFU);
  return text;
}

std::string PlainText(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&' && i + 1 < text.size()) {
      ++i;
    }
    out += text[i];
  }
  return out;
}

std::span<const NamedText> Texts() {
  static const std::vector<NamedText> texts = [] {
    std::vector<NamedText> t;
    const auto add = [&t](std::string_view name, std::string_view text) {
      t.push_back({name, PlainText(text)});
    };
    add("exitTitle", kExitTitle);
    add("exitQuestion", kExitQuestion);
    add("saveButtonTip", SaveButtonTip());
    add("exitButtonTip", ExitButtonTip());
    add("errorTitle", kErrorTitle);
    add("unknownError", kUnknownError);
    add("writeErrorTitle", kWriteErrorTitle);
    add("writeErrorText", kWriteErrorText);
    add("saveResultsTitle", kSaveResultsTitle);
    add("zoneTitle", kZoneTitle);
    add("saveImage", kSaveImage);
    add("openMap", kOpenMap);
    add("pickScale", kPickScale);
    add("pickNorth", kPickNorth);
    add("pickSource", kPickSource);
    add("pickObject", kPickObject);
    add("addObject", kAddObject);
    add("removeObject", kRemoveObject);
    add("saveSituation", kSaveSituation);
    add("openSituation", kOpenSituation);
    add("windFromLabel", kWindFromLabel);
    add("askMetres", kAskMetres);
    add("askName", kAskName);
    add("hintScaleFrom", PickHint(PickStep::ScaleFrom));
    add("hintScaleTo", PickHint(PickStep::ScaleTo));
    add("hintNorthFrom", PickHint(PickStep::NorthFrom));
    add("hintNorthTo", PickHint(PickStep::NorthTo));
    add("hintSource", PickHint(PickStep::Source));
    add("hintObject", PickHint(PickStep::Object));
    add("notAnImage", kNotAnImage);
    add("pageReadsNoFiles", kPageReadsNoFiles);
    add("situationPanel", kSituationPanel);
    add("mapImage", kMapImage);
    add("windFromField", kWindFromField);
    add("detailsTitle", kDetailsTitle);
    add("organisationLabel", kOrganisationLabel);
    add("facilityLabel", kFacilityLabel);
    add("placeLabel", kPlaceLabel);
    add("accidentLabel", kAccidentLabel);
    add("accidentKnown", kAccidentKnown);
    add("horizonLabel", kHorizonLabel);
    add("horizonUnit", kHorizonUnit);
    add("madeByNameLabel", kMadeByNameLabel);
    add("madeByPositionLabel", kMadeByPositionLabel);
    add("approvedByLabel", kApprovedByLabel);
    add("reportFooterColour", ColourText(kReportFooterColour));
    add("beyondMapColour", ColourText(picturestyle::kBeyondMap));
    return t;
  }();
  return texts;
}

}  // namespace sdyav::texts
