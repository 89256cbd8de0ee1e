#include "web_layout.h"

#include <cstdio>
#include <string_view>

#include "sdyav/layout.h"
#include "sdyav/tables.h"

namespace sdyav::web {
namespace {

void AppendString(std::string& out, std::string_view text) {
  out += '"';
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
      out += escaped;
    } else {
      out += c;  // UTF-8 passes as it is
    }
  }
  out += '"';
}

void AppendMember(std::string& out, std::string_view name,
                  std::string_view text) {
  AppendString(out, name);
  out += ':';
  AppendString(out, text);
  out += ',';
}

void AppendMember(std::string& out, std::string_view name, int value) {
  AppendString(out, name);
  out += ':';
  out += std::to_string(value);
  out += ',';
}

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

// Drops the comma after an object's last member or an array's last element.
void Close(std::string& out, char bracket) {
  if (out.back() == ',') {
    out.back() = bracket;
  } else {
    out += bracket;
  }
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

}  // namespace sdyav::web
