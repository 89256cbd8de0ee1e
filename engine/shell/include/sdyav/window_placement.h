// Where a window of the program's own (the help, the zone window) opens:
// inside the screen's available area, beside the main window where there
// is room, never over the main window's input fields, and clear of its
// result lines too where there is a place for that. In the screen's
// logical pixels, frames included.
#pragma once

#include <cstddef>
#include <vector>

namespace sdyav {

struct ScreenRect {
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
  int Right() const { return Left + Width; }  // one past the last column
  int Bottom() const { return Top + Height; }
  bool Contains(const ScreenRect& r) const;
  bool Intersects(const ScreenRect& r) const;
  bool operator==(const ScreenRect&) const = default;
};

// The frame of a window that would have frameWidth × frameHeight, made no
// smaller than minWidth × minHeight: beside the main window if it fits
// there, else clear of the fields and the result lines, at its size or as
// large as the room clear of them allows, else the same clear of the
// fields alone, else over as little of the fields as it can. Lines empty:
// the fields alone.
ScreenRect PlaceWindow(int frameWidth, int frameHeight, int minWidth,
                       int minHeight, const ScreenRect& mainFrame,
                       const ScreenRect& fields, const ScreenRect& lines,
                       const ScreenRect& available);

// One way a window can be laid out: the size it would have and the least
// it can take, frames included.
struct WindowForm {
  int Width = 0;
  int Height = 0;
  int MinWidth = 0;
  int MinHeight = 0;
};

struct PlacedForm {
  std::size_t Form = 0;  // index into the forms given
  ScreenRect Frame;
};

// The first of the forms, in the order of preference, that PlaceWindow
// puts inside the area and clear of the fields and the lines, else the
// first clear of the fields; where none is, the first form as PlaceWindow
// puts it. An empty list places nothing.
PlacedForm PlaceWindowForms(const std::vector<WindowForm>& forms,
                            const ScreenRect& mainFrame,
                            const ScreenRect& fields, const ScreenRect& lines,
                            const ScreenRect& available);

}  // namespace sdyav
