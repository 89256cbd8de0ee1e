#include "MapView.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "sdyav/map_overlay.h"

namespace {

constexpr int kStepsPerDouble = 4;
constexpr int kMinStep = -40;  // 1/1024
constexpr int kMaxStep = 16;   // 16:1
// A press this near the axis turns it; a move this far is a drag.
constexpr double kAxisReach = 10;
constexpr double kDragStart = 4;

double StepZoom(int step) {
  return std::exp2(static_cast<double>(step) / kStepsPerDouble);
}

double DistanceToSegment(QPointF p, QPointF a, QPointF b) {
  const QPointF ab = b - a;
  const double length2 = QPointF::dotProduct(ab, ab);
  double t = length2 > 0 ? QPointF::dotProduct(p - a, ab) / length2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  const QPointF d = p - (a + t * ab);
  return std::hypot(d.x(), d.y());
}

}  // namespace

MapView::MapView(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("MapView"));
  setMinimumSize(300, 300);
  setAttribute(Qt::WA_OpaquePaintEvent);
  // The pointer's place is followed for the status line's coordinates.
  setMouseTracking(true);
  // The map's tools from the keyboard too: its point moved by the arrows.
  setFocusPolicy(Qt::StrongFocus);
  connect(&pyramid_, &MapPyramid::Ready, this, [this] {
    update();
    emit PyramidReady();
  });
}

void MapView::SetMap(const QImage* map) {
  map_ = map;
  averaged_ = QImage();
  averagedKey_ = {};
  // Halved as far as the view zooms out.
  pyramid_.Build(map != nullptr ? *map : QImage(), -kMinStep / kStepsPerDouble);
  Fit();
}

void MapView::Fit() {
  if (map_ == nullptr || map_->isNull()) {
    return;
  }
  step_ = kMaxStep;
  while (step_ > kMinStep && (map_->width() * StepZoom(step_) > width() ||
                              map_->height() * StepZoom(step_) > height())) {
    --step_;
  }
  zoom_ = StepZoom(step_);
  // Centred.
  origin_ = QPointF(map_->width() / 2.0, map_->height() / 2.0) -
            QPointF(width() / 2.0, height() / 2.0) / zoom_;
  fitted_ = true;
  update();
}

void MapView::SetCursor(QPointF image) {
  cursor_ = image;
  // Brought into view, with a margin, where it would leave it.
  const QPointF at = ToView(image);
  const QRectF inside = QRectF(rect()).adjusted(20, 20, -20, -20);
  if (!inside.contains(at) && width() > 0 && height() > 0) {
    origin_ = image - QPointF(width() / 2.0, height() / 2.0) / zoom_;
  }
  update();
}

void MapView::ZoomAbout(QPointF view, int steps) {
  const QPointF fixed = ToImage(view);
  step_ = std::clamp(step_ + steps, kMinStep, kMaxStep);
  zoom_ = StepZoom(step_);
  origin_ = fixed - view / zoom_;
  fitted_ = false;
  update();
}

QRectF MapView::Under(QRectF view) const {
  return QRectF(ToImage(view.topLeft()), ToImage(view.bottomRight()))
      .intersected(QRectF(map_->rect()));
}

void MapView::DrawMap(QPainter& p, QRect exposed) {
  // Only what is exposed, and a pixel about it for the smoothing.
  const QRectF shown = Under(QRectF(exposed).adjusted(-1, -1, 1, 1));
  if (shown.isEmpty()) {
    return;
  }
  const QRectF target(ToView(shown.topLeft()), ToView(shown.bottomRight()));
  if (step_ >= 0) {
    p.drawImage(target, *map_, shown);
    return;
  }
  // The copy halved as often as leaves it no coarser than the view; the
  // map itself while the copies are being made.
  int halvings = 0;
  const QImage* from = map_;
  if (pyramid_.Of() == map_->cacheKey()) {
    halvings = std::min(-step_ / kStepsPerDouble,
                        static_cast<int>(pyramid_.Levels().size()));
    if (halvings > 0) {
      from = &pyramid_.Levels()[halvings - 1];
    }
  }
  const double sx = static_cast<double>(from->width()) / map_->width();
  const double sy = static_cast<double>(from->height()) / map_->height();
  const QRectF source(shown.x() * sx, shown.y() * sy, shown.width() * sx,
                      shown.height() * sy);
  if (-step_ == halvings * kStepsPerDouble) {
    p.drawImage(target, *from, source);
    return;
  }
  // Scaled down by less than half: the view's part of the copy averaged as
  // the whole map scaled was, thin lines kept even (sampling them
  // smoothly makes some darker than others), made once for the view.
  if (zoom_ >= sx / 2 && zoom_ >= sy / 2) {
    const AveragedKey key{from->cacheKey(), step_, origin_, size()};
    if (key != averagedKey_) {
      const QRectF all = Under(QRectF(rect()));
      const QRect part = QRectF(all.x() * sx, all.y() * sy, all.width() * sx,
                                all.height() * sy)
                             .toAlignedRect()
                             .intersected(from->rect());
      const QSize size(
          std::max(1, static_cast<int>(std::lround(part.width() * zoom_ / sx))),
          std::max(1,
                   static_cast<int>(std::lround(part.height() * zoom_ / sy))));
      // The part read in place where its pixels are whole bytes.
      const QImage in = from->depth() >= 8 && from->colorCount() == 0
                            ? QImage(from->constScanLine(part.top()) +
                                         part.left() * (from->depth() / 8),
                                     part.width(), part.height(),
                                     from->bytesPerLine(), from->format())
                            : from->copy(part);
      averaged_ =
          in.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
      averagedAt_ = QRectF(
          ToView(QPointF(part.left() / sx, part.top() / sy)),
          ToView(QPointF((part.right() + 1) / sx, (part.bottom() + 1) / sy)));
      averagedKey_ = key;
    }
    p.drawImage(averagedAt_, averaged_);
    return;
  }
  // Until the copies are made, from afar: sampled smoothly.
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.drawImage(target, *from, source);
  p.setRenderHint(QPainter::SmoothPixmapTransform, false);
}

void MapView::paintEvent(QPaintEvent* event) {
  QPainter p(this);
  p.fillRect(rect(), QColor::fromRgb(sdyav::picturestyle::kBeyondMap));
  if (map_ != nullptr && !map_->isNull()) {
    DrawMap(p, event->rect());
  }
  if (overlay_) {
    p.setRenderHint(QPainter::Antialiasing);
    overlay_(p, zoom_, origin_);
  }
  if (hasFocus() && cursorShown_) {
    // A cross, dark within light, readable on any map.
    const QPointF at = ToView(cursor_);
    for (const auto& [colour, pen] : {std::pair{QColor(Qt::white), 4.0},
                                      std::pair{QColor(Qt::black), 2.0}}) {
      p.setPen(QPen(colour, pen));
      p.drawLine(at - QPointF(12, 0), at + QPointF(12, 0));
      p.drawLine(at - QPointF(0, 12), at + QPointF(0, 12));
    }
  }
}

void MapView::keyPressEvent(QKeyEvent* event) {
  if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier &&
      event->key() != Qt::Key_Plus) {
    QWidget::keyPressEvent(event);
    return;
  }
  switch (event->key()) {
    case Qt::Key_Left:
      emit CursorKey(-1, 0);
      break;
    case Qt::Key_Right:
      emit CursorKey(1, 0);
      break;
    case Qt::Key_Up:
      emit CursorKey(0, -1);
      break;
    case Qt::Key_Down:
      emit CursorKey(0, 1);
      break;
    case Qt::Key_PageUp:
      emit StepKey(1);
      break;
    case Qt::Key_PageDown:
      emit StepKey(-1);
      break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
      emit Clicked(cursor_);
      break;
    case Qt::Key_Plus:
    case Qt::Key_Equal:
      ZoomAbout(ToView(cursor_), 1);
      break;
    case Qt::Key_Minus:
      ZoomAbout(ToView(cursor_), -1);
      break;
    default:
      QWidget::keyPressEvent(event);
      return;
  }
  cursorShown_ = true;
  update();
  event->accept();
}

void MapView::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  // Come to by the keyboard or by a tool: the cross shows where a key
  // goes; a click or the window coming up shows it at the first key.
  cursorShown_ = event->reason() != Qt::MouseFocusReason &&
                 event->reason() != Qt::ActiveWindowFocusReason;
  update();
  emit KeyboardChanged(true);
}

void MapView::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  update();
  emit KeyboardChanged(false);
}

void MapView::wheelEvent(QWheelEvent* event) {
  const int steps = event->angleDelta().y() / 120;
  if (steps != 0) {
    ZoomAbout(event->position(), steps);
  }
  event->accept();
}

void MapView::mousePressEvent(QMouseEvent* event) {
  cursorShown_ = false;
  if (event->button() != Qt::LeftButton) {
    return;
  }
  pressAt_ = event->position();
  pressOrigin_ = origin_;
  moved_ = false;
  const double reach =
      DistanceToSegment(pressAt_, ToView(axisSource_), ToView(axisEnd_));
  drag_ =
      axisSource_ != axisEnd_ && reach <= kAxisReach &&
              std::hypot(pressAt_.x() - ToView(axisSource_).x(),
                         pressAt_.y() - ToView(axisSource_).y()) > kAxisReach
          ? Drag::Axis
          : Drag::Pan;
}

void MapView::mouseMoveEvent(QMouseEvent* event) {
  emit PointerMoved(ToImage(event->position()));
  if (drag_ == Drag::None) {
    return;
  }
  const QPointF d = event->position() - pressAt_;
  if (!moved_ && std::hypot(d.x(), d.y()) < kDragStart) {
    return;
  }
  moved_ = true;
  if (drag_ == Drag::Pan) {
    origin_ = pressOrigin_ - d / zoom_;
    fitted_ = false;
    update();
  } else {
    emit AxisDragged(ToImage(event->position()));
  }
}

void MapView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && drag_ != Drag::None && !moved_) {
    emit Clicked(ToImage(event->position()));
  }
  drag_ = Drag::None;
}

void MapView::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  emit PointerLeft();
}

void MapView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // A map fitted while the view was laid out smaller (a situation opened
  // before its window was shown, the table growing) fits again, until the
  // user zooms or pans it.
  if (fitted_) {
    Fit();
  }
}
