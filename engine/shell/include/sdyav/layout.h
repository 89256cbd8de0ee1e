// The window's layout as plain data: every front end builds its controls from
// it, so that the positions, sizes, texts and keyboard order stand once.
// Positions are left, top within the parent; sizes width × height; pixels at
// 96 pixels per inch.
#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "sdyav/tables.h"

namespace sdyav {

enum class ControlKind {
  Panel,         // a raised frame holding other controls
  Label,         // sizes itself to its text; the size given is the design's
  FixedLabel,    // keeps the width given
  ResultLine,    // a label whose caption the forecast rewrites
  Selection,     // drop-down list of a choice list
  Number,        // single-line field for digits
  PushButton,    //
  CancelButton,  // a push button that Esc presses
};

struct LayoutRect {
  int Left;
  int Top;
  int Width;
  int Height;

  friend constexpr bool operator==(const LayoutRect&,
                                   const LayoutRect&) = default;
};

struct ControlLayout {
  std::string_view Name;  // object name (the DOM id in the page)
  ControlKind Kind;
  std::string_view Parent;  // the form's name or a panel's
  LayoutRect Rect;
  std::string_view Text;  // initial text or caption (UTF-8); may be empty
  int TabOrder;           // among the siblings; -1 for no keyboard stop
  std::optional<sdyav::Choice> Choice;  // the list of a selection field
  int MaxLength;              // characters a number field takes; 0: none
  std::string_view LabelFor;  // a label's input, named by the label
};

struct FormLayout {
  std::string_view Name;
  std::string_view Caption;
  int Left;  // design position of the window, its frame included
  int Top;
  int ClientWidth;  // also the smallest client size
  int ClientHeight;
  // In order of preference; the design's own comes last.
  std::span<const std::string_view> FontFamilies;
  int FontPixelSize;
};

const FormLayout& MainForm();

// Every control; a parent comes before its children.
std::span<const ControlLayout> MainFormControls();

// The control of that name, or nullptr.
const ControlLayout* FindControl(std::string_view name);

// The controls that take the keyboard, in the order Tab visits them: the
// form's children by tab order, a panel's children in the panel's place.
std::vector<const ControlLayout*> FocusOrder();

}  // namespace sdyav
