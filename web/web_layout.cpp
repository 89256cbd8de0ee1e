#include "web_layout.h"

#include <string_view>

#include "json.h"
#include "sdyav/layout.h"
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
  AppendMember(out, "name", form.name);
  AppendMember(out, "caption", form.caption);
  AppendMember(out, "clientWidth", form.clientWidth);
  AppendMember(out, "clientHeight", form.clientHeight);
  AppendMember(out, "fontPixelSize", form.fontPixelSize);
  out += "\"fontFamilies\":[";
  for (const std::string_view family : form.fontFamilies) {
    AppendString(out, family);
    out += ',';
  }
  Close(out, ']');
  out += "},\"controls\":[";
  for (const ControlLayout& c : MainFormControls()) {
    out += '{';
    AppendMember(out, "name", c.name);
    AppendMember(out, "kind", KindName(c.kind));
    AppendMember(out, "parent", c.parent);
    AppendMember(out, "left", c.rect.left);
    AppendMember(out, "top", c.rect.top);
    AppendMember(out, "width", c.rect.width);
    AppendMember(out, "height", c.rect.height);
    AppendMember(out, "text", c.text);
    AppendMember(out, "tabOrder", c.tabOrder);
    AppendMember(out, "maxLength", c.maxLength);
    AppendMember(out, "labelFor", c.labelFor);
    if (c.choice) {
      out += "\"items\":[";
      for (const std::string_view entry : ChoiceEntries(*c.choice).entries) {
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
    AppendString(out, c->name);
    out += ',';
  }
  Close(out, ']');
  out += '}';
  return out;
}

std::string ForecastJson(const ForecastData& d) {
  std::string out = "{\"choiceTexts\":[";
  for (const std::string_view text : d.choiceTexts) {
    AppendString(out, text);
    out += ',';
  }
  Close(out, ']');
  out += ',';
  AppendMember(out, "quantity", d.quantity);
  AppendMember(out, "distance", d.distance);
  AppendMember(out, "windSpeed", d.windSpeed);
  AppendMember(out, "depth", static_cast<double>(d.result.Depth));
  AppendMember(out, "width", static_cast<double>(d.result.Width));
  AppendMember(out, "area", static_cast<double>(d.result.Area));
  AppendMember(out, "time", static_cast<double>(d.result.Time));
  AppendMember(out, "duration", static_cast<double>(d.result.Duration));
  out += "\"lines\":[";
  for (const std::string& line : d.lines) {
    AppendString(out, line);
    out += ',';
  }
  Close(out, ']');
  out += ',';
  AppendMember(out, "airSpeedText", d.airSpeedText);
  AppendMember(out, "arrivalText", d.arrivalText);
  AppendMember(out, "durationText", d.durationText);
  AppendName(out, "inZone");
  out += d.inZone ? "true," : "false,";
  AppendMember(out, "verdict", d.verdict);
  AppendMember(out, "sectorAngle", d.sectorAngle);
  out += "\"notes\":[";
  for (const std::string& note : d.notes) {
    AppendString(out, note);
    out += ',';
  }
  Close(out, ']');
  out += '}';
  return out;
}

}  // namespace sdyav::web
