// Where a window of the program's own (the help, the zone window) opens:
// inside the screen's available area, beside the main window where there
// is room, and never over the main window's input fields. In the screen's
// logical pixels, frames included.
#pragma once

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
// there, else clear of the fields, else as large as the room clear of them
// allows (never below the minimum), else over as little of them as it
// can.
ScreenRect PlaceWindow(int frameWidth, int frameHeight, int minWidth,
                       int minHeight, const ScreenRect& mainFrame,
                       const ScreenRect& fields, const ScreenRect& available);

}  // namespace sdyav
