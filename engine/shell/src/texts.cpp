#include "sdyav/texts.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

#include "sdyav/message_text.h"
#include "sdyav/picture_style.h"
#include "sdyav/situation_edit.h"

namespace sdyav::texts {
namespace {

constexpr std::array<std::string_view, 7> kMapExtensions{
    "png", "jpg", "jpeg", "tif", "tiff", "bmp", "webp"};
constexpr std::array<std::string_view, 5> kPageMapExtensions{
    "png", "jpg", "jpeg", "bmp", "webp"};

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

std::span<const std::string_view> PageMapExtensions() {
  return kPageMapExtensions;
}

std::span<const std::string_view> PageWorldFileExtensions() {
  // plan.png's is plan.pgw: a world file's extension from its map's.
  static const std::vector<std::string_view> kept = [] {
    std::vector<std::string_view> out;
    for (const std::string_view world : WorldFileExtensions()) {
      const bool ofAMap = std::any_of(
          kPageMapExtensions.begin(), kPageMapExtensions.end(),
          [&](std::string_view map) {
            return world.front() == map.front() && world[1] == map.back();
          });
      if (ofAMap || world == "wld") {
        out.push_back(world);
      }
    }
    return out;
  }();
  return kept;
}

std::string_view NotAFileProblem(NotAFile what) {
  switch (what) {
    case NotAFile::Folder:
      return "это папка, а не файл";
    case NotAFile::Pipe:
      return "это канал, а не файл";
    case NotAFile::Device:
      return "это устройство, а не файл";
    case NotAFile::Socket:
      return "это сокет, а не файл";
    case NotAFile::Other:
      break;
  }
  return "это не обычный файл";
}

std::string MapImageSizeProblem(double width, double height) {
  const double megabytes = width * height * 4 / (1024.0 * 1024.0);
  if (!(megabytes > kMapMaxMegabytes)) {
    return {};
  }
  char text[200];
  std::snprintf(text, sizeof text,
                "изображение %.0f × %.0f пикселей займёт %.0f МБ, больше "
                "предела в %d МБ",
                width, height, std::ceil(megabytes), kMapMaxMegabytes);
  return text;
}

std::string DamagedMapNote(std::string_view name, std::string_view warning) {
  return "Карта «" + QuotedValue(name) +
         "» открыта, но её изображение повреждено или обрезано: часть его "
         "может быть пустой или серой (" +
         QuotedValue(warning) + ").";
}

std::string SettingsNotSaved(std::string_view path, std::string_view problem) {
  return "Настройки не сохранены в «" + QuotedValue(path) +
         "»: " + std::string(problem) +
         ". Сведения для отчёта действуют до конца работы программы.";
}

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

std::string MapKeysHint(std::string_view stepText, bool toolWaits) {
  std::string hint = "С клавиатуры: стрелки ведут точку (шаг ";
  hint += stepText;
  hint += "; PageUp, PageDown — крупнее, мельче), ";
  hint += toolWaits ? "Enter ставит её" : "+ и − меняют масштаб";
  return hint;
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
    add("exportGeo", kExportGeo);
    add("exportGeoTitle", kExportGeoTitle);
    add("importObjects", kImportObjects);
    add("importObjectsTitle", kImportObjectsTitle);
    add("sourceCoordinates", kSourceCoordinates);
    add("askCoordinates", kAskCoordinates);
    add("coordinatesUnreadable", kCoordinatesUnreadable);
    add("askMetres", kAskMetres);
    add("askName", kAskName);
    add("hintScaleFrom", PickHint(PickStep::ScaleFrom));
    add("hintScaleTo", PickHint(PickStep::ScaleTo));
    add("hintNorthFrom", PickHint(PickStep::NorthFrom));
    add("hintNorthTo", PickHint(PickStep::NorthTo));
    add("hintSource", PickHint(PickStep::Source));
    add("hintObject", PickHint(PickStep::Object));
    add("sourceFrom", kSourceFrom);
    add("sourceFromTitle", kSourceFromTitle);
    add("sourceFromPoint", kSourceFromPoint);
    add("sourceFromDistance", kSourceFromDistance);
    add("sourceFromAzimuth", kSourceFromAzimuth);
    add("sourceFromRefused", kSourceFromRefused);
    add("notAnImage", kNotAnImage);
    add("pageReadsNoFiles", kPageReadsNoFiles);
    add("situationPanel", kSituationPanel);
    add("situationTitle", kSituationTitle);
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
