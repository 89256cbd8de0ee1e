#include "Placement.h"

#include <QKeySequence>
#include <QScreen>
#include <QShortcut>
#include <QWidget>
#include <vector>

#include "sdyav/window_placement.h"

namespace {

sdyav::ScreenRect Rect(const QRect& r) {
  return {r.x(), r.y(), r.width(), r.height()};
}

}  // namespace

void PlaceBesideMain(QWidget* window, const QWidget* main,
                     const QList<const QWidget*>& fields,
                     const QList<const QWidget*>& lines,
                     const QList<std::function<void()>>& forms) {
  const QScreen* screen = main->screen();
  if (screen == nullptr) {
    return;
  }
  const QRect frame = main->frameGeometry();
  const QRect inner = main->geometry();
  const QMargins margins(inner.left() - frame.left(), inner.top() - frame.top(),
                         frame.right() - inner.right(),
                         frame.bottom() - inner.bottom());
  const auto around = [](const QList<const QWidget*>& widgets) {
    QRect r;
    for (const QWidget* w : widgets) {
      r |= QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
    }
    return r;
  };
  const QRect covered = around(fields);
  const auto measure = [&](QSize size) {
    const QSize least = window->minimumSizeHint()
                            .expandedTo(window->minimumSize())
                            .grownBy(margins);
    size = size.grownBy(margins);
    return sdyav::WindowForm{size.width(), size.height(), least.width(),
                             least.height()};
  };
  std::vector<sdyav::WindowForm> measured;
  for (const std::function<void()>& apply : forms) {
    apply();
    measured.push_back(measure(window->sizeHint()));
  }
  if (forms.isEmpty()) {
    measured.push_back(measure(window->size()));
  }
  const sdyav::PlacedForm placed = sdyav::PlaceWindowForms(
      measured, Rect(frame), Rect(covered), Rect(around(lines)),
      Rect(screen->availableGeometry()));
  if (!forms.isEmpty()) {
    forms.at(static_cast<qsizetype>(placed.Form))();
  }
  const QRect outer(placed.Frame.Left, placed.Frame.Top, placed.Frame.Width,
                    placed.Frame.Height);
  window->resize(outer.size().shrunkBy(margins));
  window->move(outer.topLeft());
}

void CloseOnEscape(QWidget* window) {
  new QShortcut(QKeySequence(Qt::Key_Escape), window, window,
                [window] { window->close(); });
}
