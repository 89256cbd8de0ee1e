#include "web_layout.h"

#include <string_view>

#include "json.h"
#include "sdyav/layout.h"
#include "sdyav/report_content.h"
#include "sdyav/tables.h"

namespace sdyav::web {
namespace {

std::string_view KindName(ControlKind kind) {
  switch (kind) {
    case ControlKind::Panel:
      return "Panel";
    case ControlKind::Label:
      return "Label";
    case ControlKind::FixedLabel:
      return "FixedLabel";
    case ControlKind::ResultLine:
      return "ResultLine";
    case ControlKind::Selection:
      return "Selection";
    case ControlKind::Number:
      return "Number";
    case ControlKind::PushButton:
      return "PushButton";
    case ControlKind::CancelButton:
      return "CancelButton";
  }
  return "";
}

}  // namespace

std::string LayoutJson() {
  std::string out = "{\"form\":{";
  const FormLayout& form = MainForm();
  AppendMember(out, "name", form.Name);
  AppendMember(out, "caption", form.Caption);
  AppendMember(out, "clientWidth", form.ClientWidth);
  AppendMember(out, "clientHeight", form.ClientHeight);
  AppendMember(out, "fontPixelSize", form.FontPixelSize);
  out += "\"fontFamilies\":[";
  for (const std::string_view family : form.FontFamilies) {
    AppendString(out, family);
    out += ',';
  }
  Close(out, ']');
  out += "},\"controls\":[";
  for (const ControlLayout& c : MainFormControls()) {
    out += '{';
    AppendMember(out, "name", c.Name);
    AppendMember(out, "kind", KindName(c.Kind));
    AppendMember(out, "parent", c.Parent);
    AppendMember(out, "left", c.Rect.Left);
    AppendMember(out, "top", c.Rect.Top);
    AppendMember(out, "width", c.Rect.Width);
    AppendMember(out, "height", c.Rect.Height);
    AppendMember(out, "text", c.Text);
    AppendMember(out, "tabOrder", c.TabOrder);
    AppendMember(out, "maxLength", c.MaxLength);
    AppendMember(out, "labelFor", c.LabelFor);
    if (c.Choice) {
      out += "\"items\":[";
      for (const std::string_view entry : ChoiceEntries(*c.Choice).Entries) {
        AppendString(out, entry);
        out += ',';
      }
      Close(out, ']');
    }
    Close(out, '}');
    out += ',';
  }
  Close(out, ']');
  out += ",\"focusOrder\":[";
  for (const ControlLayout* c : FocusOrder()) {
    AppendString(out, c->Name);
    out += ',';
  }
  Close(out, ']');
  out += '}';
  return out;
}

std::string ForecastJson(const ForecastData& d) {
  std::string out = "{\"choiceTexts\":[";
  for (const std::string_view text : d.ChoiceTexts) {
    AppendString(out, text);
    out += ',';
  }
  Close(out, ']');
  out += ',';
  AppendMember(out, "quantity", d.Quantity);
  AppendMember(out, "distance", d.Distance);
  AppendMember(out, "windSpeed", d.WindSpeed);
  AppendMember(out, "depth", static_cast<double>(d.Result.Depth));
  AppendMember(out, "width", static_cast<double>(d.Result.Width));
  AppendMember(out, "area", static_cast<double>(d.Result.Area));
  AppendMember(out, "time", static_cast<double>(d.Result.Time));
  AppendMember(out, "duration", static_cast<double>(d.Result.Duration));
  out += "\"lines\":[";
  for (const std::string& line : d.Lines) {
    AppendString(out, line);
    out += ',';
  }
  Close(out, ']');
  out += ',';
  AppendMember(out, "airSpeedText", d.AirSpeedText);
  AppendMember(out, "arrivalText", d.ArrivalText);
  AppendMember(out, "durationText", d.DurationText);
  AppendName(out, "inZone");
  out += d.InZone ? "true," : "false,";
  AppendMember(out, "verdict", d.Verdict);
  AppendMember(out, "sectorAngle", d.SectorAngle);
  out += "\"notes\":[";
  for (const std::string& note : d.Notes) {
    AppendString(out, note);
    out += ',';
  }
  Close(out, ']');
  // The report's words, as the window's report has them; the page only
  // lays them out.
  out += ",\"report\":{";
  AppendMember(out, "title", kReportTitle);
  out += "\"sections\":[";
  for (const ReportSection& section : ReportSections(d)) {
    out += '{';
    AppendMember(out, "heading", section.Heading);
    out += "\"rows\":[";
    for (const ReportRow& row : section.Rows) {
      AppendString(out, ReportRowText(row));
      out += ',';
    }
    Close(out, ']');
    out += "},";
  }
  Close(out, ']');
  out += ',';
  AppendMember(out, "signature", kReportSignature);
  AppendMember(out, "signatureHint", kReportSignatureHint);
  Close(out, '}');
  out += '}';
  return out;
}

}  // namespace sdyav::web
