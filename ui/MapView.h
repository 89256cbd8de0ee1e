// The officer's map under the zone: the image at any zoom, the wheel
// zooming about the pointer and a drag panning, clicks told in the image's
// own pixels. What is drawn over it comes from the engine as a drawing.
#pragma once

#include <QImage>
#include <QWidget>
#include <functional>

#include "MapPyramid.h"
#include "sdyav/situation.h"

class MapView : public QWidget {
  Q_OBJECT
 public:
  explicit MapView(QWidget* parent);
  QSize sizeHint() const override { return {680, 600}; }

  // The overlay in the view's pixels, from image pixels to the view as
  // given: zoom, then the image point at the view's top left.
  using Overlay = std::function<void(QPainter&, double zoom, QPointF origin)>;
  void SetOverlay(Overlay overlay) { overlay_ = std::move(overlay); }
  void SetMap(const QImage* map);  // null: none; the view fits it
  void Fit();

  double Zoom() const { return zoom_; }
  QPointF Origin() const { return origin_; }
  QPointF ToImage(QPointF view) const { return origin_ + view / zoom_; }
  QPointF ToView(QPointF image) const { return (image - origin_) * zoom_; }
  // Zoom steps are quarter powers of two.
  void ZoomAbout(QPointF view, int steps);
  // The map's halved copies that zooms below 1:1 are drawn from; until
  // they are made (PyramidReady), the map itself.
  const MapPyramid& Pyramid() const { return pyramid_; }

  // Where the zone's axis may be taken to turn it: the source, in the
  // image's pixels; a press within reach of the segment to the end turns.
  // The keyboard's point, in the image's pixels: drawn while the view has
  // the keyboard, and kept in view.
  void SetCursor(QPointF image);
  QPointF Cursor() const { return cursor_; }

  void SetAxis(QPointF source, QPointF end) {
    axisSource_ = source;
    axisEnd_ = end;
  }

 signals:
  void Clicked(QPointF imagePoint);
  // The arrows (dx right, dy down, in steps) and PageUp, PageDown (+1, -1)
  // pressed while the view has the keyboard; Enter and Space are a click
  // at the cursor, + and - zoom about it.
  void CursorKey(int dx, int dy);
  void StepKey(int change);
  void KeyboardChanged(bool has);
  // The axis dragged to point at this point of the image.
  void AxisDragged(QPointF imagePoint);
  // The pointer over the view, at this point of the image, and gone.
  void PointerMoved(QPointF imagePoint);
  void PointerLeft();
  // The halved copies of the map now shown are made, and drawn from.
  void PyramidReady();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QRectF Under(QRectF view) const;  // the image's part under the view's
  void DrawMap(QPainter& p, QRect exposed);

  const QImage* map_ = nullptr;
  MapPyramid pyramid_;
  // The view's part of a copy, averaged down to the view's scale, and
  // what it was made for: copy, step, origin, size.
  struct AveragedKey {
    qint64 copy = 0;
    int step = 0;
    QPointF origin;
    QSize size;
    bool operator==(const AveragedKey&) const = default;
  };
  AveragedKey averagedKey_;
  QImage averaged_;
  QRectF averagedAt_;
  int step_ = 0;
  double zoom_ = 1;
  QPointF origin_;
  bool fitted_ = false;  // as Fit() left it: not zoomed or panned since
  Overlay overlay_;
  QPointF cursor_;
  bool cursorShown_ = false;
  QPointF axisSource_;
  QPointF axisEnd_;
  enum class Drag { None, Pan, Axis } drag_ = Drag::None;
  QPointF pressAt_;
  QPointF pressOrigin_;
  bool moved_ = false;
};
