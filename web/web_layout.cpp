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
      AppendMember(out, "choice", static_cast<int>(*c.Choice));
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

}  // namespace sdyav::web
