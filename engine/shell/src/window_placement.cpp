#include "sdyav/window_placement.h"

#include <algorithm>
#include <array>
#include <optional>

namespace sdyav {
namespace {

// The part of the available area on one side of a rectangle.
enum class Side { Right, Left, Below, Above };

ScreenRect Room(const ScreenRect& a, const ScreenRect& r, Side side) {
  switch (side) {
    case Side::Right:
      return {r.Right(), a.Top, a.Right() - r.Right(), a.Height};
    case Side::Left:
      return {a.Left, a.Top, r.Left - a.Left, a.Height};
    case Side::Below:
      return {a.Left, r.Bottom(), a.Width, a.Bottom() - r.Bottom()};
    case Side::Above:
      break;
  }
  return {a.Left, a.Top, a.Width, r.Top - a.Top};
}

int Clamp(int value, int low, int high) {
  return std::max(low, std::min(value, high));
}

// A window of the given size in a room, lined up with the main window
// along the room's side where it can be.
ScreenRect In(const ScreenRect& room, int width, int height, Side side,
              const ScreenRect& main) {
  ScreenRect w{room.Left, room.Top, width, height};
  if (side == Side::Right || side == Side::Left) {
    w.Left = side == Side::Right ? room.Left : room.Right() - width;
    w.Top = Clamp(main.Top, room.Top, room.Bottom() - height);
  } else {
    w.Left = Clamp(main.Left, room.Left, room.Right() - width);
    w.Top = side == Side::Below ? room.Top : room.Bottom() - height;
  }
  return w;
}

long long Overlap(const ScreenRect& a, const ScreenRect& b) {
  const long long w = std::min(a.Right(), b.Right()) - std::max(a.Left, b.Left);
  const long long h = std::min(a.Bottom(), b.Bottom()) - std::max(a.Top, b.Top);
  return w > 0 && h > 0 ? w * h : 0;
}

// The box round both; an empty one adds nothing.
ScreenRect Around(const ScreenRect& a, const ScreenRect& b) {
  if (b.Width <= 0 || b.Height <= 0) {
    return a;
  }
  const int left = std::min(a.Left, b.Left);
  const int top = std::min(a.Top, b.Top);
  return {left, top, std::max(a.Right(), b.Right()) - left,
          std::max(a.Bottom(), b.Bottom()) - top};
}

constexpr std::array<Side, 4> kSides{Side::Right, Side::Left, Side::Below,
                                     Side::Above};

// Beside clear at full size, else as large as the room beside it allows,
// never below the minimum.
std::optional<ScreenRect> Clear(int width, int height, int minWidth,
                                int minHeight, const ScreenRect& main,
                                const ScreenRect& clear, const ScreenRect& a) {
  for (const Side side : kSides) {
    const ScreenRect room = Room(a, clear, side);
    if (room.Width >= width && room.Height >= height) {
      return In(room, width, height, side, main);
    }
  }
  std::optional<ScreenRect> best;
  long long bestArea = -1;
  for (const Side side : kSides) {
    const ScreenRect room = Room(a, clear, side);
    const int w = std::min(width, room.Width);
    const int h = std::min(height, room.Height);
    if (w >= std::min(minWidth, width) && h >= std::min(minHeight, height) &&
        static_cast<long long>(w) * h > bestArea) {
      bestArea = static_cast<long long>(w) * h;
      best = In(room, w, h, side, main);
    }
  }
  return best;
}

}  // namespace

bool ScreenRect::Contains(const ScreenRect& r) const {
  return r.Left >= Left && r.Top >= Top && r.Right() <= Right() &&
         r.Bottom() <= Bottom();
}

bool ScreenRect::Intersects(const ScreenRect& r) const {
  return Overlap(*this, r) > 0;
}

ScreenRect PlaceWindow(int frameWidth, int frameHeight, int minWidth,
                       int minHeight, const ScreenRect& main,
                       const ScreenRect& fields, const ScreenRect& lines,
                       const ScreenRect& a) {
  const int width = std::min(frameWidth, a.Width);
  const int height = std::min(frameHeight, a.Height);
  // Beside the main window at full size.
  for (const Side side : kSides) {
    const ScreenRect room = Room(a, main, side);
    if (room.Width >= width && room.Height >= height) {
      return In(room, width, height, side, main);
    }
  }
  // Clear of the fields and the result lines, then of the fields alone.
  for (const ScreenRect& clear : {Around(fields, lines), fields}) {
    if (const std::optional<ScreenRect> r =
            Clear(width, height, minWidth, minHeight, main, clear, a)) {
      return *r;
    }
  }
  ScreenRect best;
  // No room clear of them: as small as it may be, on the side of them
  // where it covers the least.
  const int w = std::min(std::max(minWidth, 1), a.Width);
  const int h = std::min(std::max(minHeight, 1), a.Height);
  long long least = -1;
  for (const Side side : kSides) {
    ScreenRect r = In(Room(a, fields, side), w, h, side, main);
    r.Left = Clamp(r.Left, a.Left, a.Right() - w);
    r.Top = Clamp(r.Top, a.Top, a.Bottom() - h);
    const long long covered = Overlap(r, fields);
    if (least < 0 || covered < least) {
      least = covered;
      best = r;
    }
  }
  return best;
}

PlacedForm PlaceWindowForms(const std::vector<WindowForm>& forms,
                            const ScreenRect& main, const ScreenRect& fields,
                            const ScreenRect& lines, const ScreenRect& a) {
  if (forms.empty()) {
    return {};
  }
  const auto place = [&](const WindowForm& f) {
    return PlaceWindow(f.Width, f.Height, f.MinWidth, f.MinHeight, main, fields,
                       lines, a);
  };
  for (const bool linesToo : {true, false}) {
    for (std::size_t i = 0; i < forms.size(); ++i) {
      const ScreenRect r = place(forms[i]);
      if (a.Contains(r) && !r.Intersects(fields) &&
          !(linesToo && r.Intersects(lines))) {
        return {i, r};
      }
    }
  }
  return {0, place(forms.front())};
}

}  // namespace sdyav
