#include "Placement.h"

#include <QKeySequence>
#include <QScreen>
#include <QShortcut>
#include <QWidget>

#include "sdyav/window_placement.h"

namespace {

sdyav::ScreenRect Rect(const QRect& r) {
  return {r.x(), r.y(), r.width(), r.height()};
}

}  // namespace

void PlaceBesideMain(QWidget* window, const QWidget* main,
                     const QList<const QWidget*>& fields) {
  const QScreen* screen = main->screen();
  if (screen == nullptr) {
    return;
  }
  const QRect frame = main->frameGeometry();
  const QRect inner = main->geometry();
  const QMargins margins(inner.left() - frame.left(), inner.top() - frame.top(),
                         frame.right() - inner.right(),
                         frame.bottom() - inner.bottom());
  QRect covered;
  for (const QWidget* field : fields) {
    covered |= QRect(field->mapToGlobal(QPoint(0, 0)), field->size());
  }
  const QSize size = window->size().grownBy(margins);
  const QSize least = window->minimumSizeHint()
                          .expandedTo(window->minimumSize())
                          .grownBy(margins);
  const sdyav::ScreenRect placed = sdyav::PlaceWindow(
      size.width(), size.height(), least.width(), least.height(), Rect(frame),
      Rect(covered), Rect(screen->availableGeometry()));
  const QRect outer(placed.Left, placed.Top, placed.Width, placed.Height);
  window->resize(outer.size().shrunkBy(margins));
  window->move(outer.topLeft());
}

void CloseOnEscape(QWidget* window) {
  new QShortcut(QKeySequence(Qt::Key_Escape), window, window,
                [window] { window->close(); });
}
