// The window's commands beyond its two buttons, and its help, as data: every
// front end offers the same commands with the same texts and keys, and
// shows the same help.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace sdyav {

enum class CommandId {
  Save,
  Zone,
  OpenSituation,
  SaveSituation,
  Print,
  Pdf,
  Copy,
  Details,
  Help,
  Exit
};

struct Command {
  CommandId Id;
  std::string_view Name;  // a stable name for scripts: "save", "zone", ...
  std::string_view Text;  // the menu's text
  std::string_view Keys;  // the shortcut, e.g. "Ctrl+Shift+C"
};

// In the menu's order. A front end offers those it has.
std::span<const Command> Commands();
const Command& CommandOf(CommandId id);

// The help, as HTML of the subset both a Qt text browser and a browser
// show: its title as a heading, then its body.
std::string HelpHtml();
// The two apart, for a window that shows the heading itself.
std::string_view HelpTitle();
std::string_view HelpBodyHtml();

}  // namespace sdyav
