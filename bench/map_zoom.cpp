// Wheel notches over a scanned map of 10,000 x 10,000 pixels: the zone
// window's map view, or a plain view that draws only the visible part of the
// same image straight from it (the baseline). Each notch is timed from the
// wheel event to the view painted again; the zoom goes from the whole map
// to 1:1 about the middle and back, each step a new one for the view.
// Prints one line: the notches' median and the median of those near 1:1
// (within a halving), the slowest, in milliseconds; the peak memory, the
// memory before the map was made and the image's own size, in KiB; and the
// time from the map given to its halved copies made (-1: the view has none).
// "opening": the map view's notches only while its copies are being made,
// from the moment the map is given, and when they were ready.
// Usage: bench_map_zoom mapview|plain|opening [SWEEPS]
// bench/map_zoom.sh runs them in turn and compares them.
#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QSignalSpy>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "MapView.h"

namespace {

// The baseline: the same zoom steps about the pointer, the visible part of
// the image drawn smoothly from the image itself.
class PlainView : public QWidget {
 public:
  explicit PlainView(const QImage& image) : image_(image) {
    setAttribute(Qt::WA_OpaquePaintEvent);
  }
  void Fit() {
    step_ = 16;
    while (image_.width() * Zoom(step_) > width() ||
           image_.height() * Zoom(step_) > height()) {
      --step_;
    }
    origin_ = QPointF(image_.width(), image_.height()) / 2 -
              QPointF(width(), height()) / 2 / Zoom(step_);
  }
  double Zoom() const { return Zoom(step_); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), Qt::lightGray);
    const double z = Zoom(step_);
    const QRectF shown =
        QRectF(origin_, QSizeF(size()) / z).intersected(QRectF(image_.rect()));
    if (!shown.isEmpty()) {
      p.setRenderHint(QPainter::SmoothPixmapTransform);
      p.drawImage(QRectF((shown.topLeft() - origin_) * z, shown.size() * z),
                  image_, shown);
    }
  }
  void wheelEvent(QWheelEvent* event) override {
    const QPointF at = event->position();
    const QPointF fixed = origin_ + at / Zoom(step_);
    step_ += event->angleDelta().y() / 120;
    origin_ = fixed - at / Zoom(step_);
    update();
  }

 private:
  static double Zoom(int step) { return std::exp2(step / 4.0); }
  const QImage& image_;
  int step_ = 0;
  QPointF origin_;
};

// Counts the paints of a widget, so that a notch ends when it is drawn.
class PaintCounter : public QObject {
 public:
  int paints = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      ++paints;
    }
    return false;
  }
};

long RssKib() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) {
    return -1;
  }
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith("VmRSS:")) {
      return line.mid(6).trimmed().split(' ').front().toLong();
    }
  }
  return -1;
}

double Median(std::vector<double> v) {
  if (v.empty()) {
    return 0;
  }
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QApplication app(argc, argv);
  const bool plain = argc > 1 && std::strcmp(argv[1], "plain") == 0;
  const bool opening = argc > 1 && std::strcmp(argv[1], "opening") == 0;
  // While the copies are made, however many sweeps that takes.
  const int sweeps = opening ? 1000 : argc > 2 ? std::atoi(argv[2]) : 2;

  QWidget window;
  window.resize(680, 600);
  window.show();
  QCoreApplication::processEvents();
  const long before = RssKib();

  QImage map(10000, 10000, QImage::Format_RGB32);
  // Something to scale: a pattern, not one colour.
  for (int y = 0; y < map.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(map.scanLine(y));
    for (int x = 0; x < map.width(); ++x) {
      line[x] = qRgb(x & 0xFF, y & 0xFF, (x ^ y) & 0xFF);
    }
  }

  QWidget* view = nullptr;
  MapView* mapView = nullptr;
  PlainView* plainView = nullptr;
  double readyMs = -1;
  std::unique_ptr<QSignalSpy> ready;
  QElapsedTimer opened;
  if (plain) {
    view = plainView = new PlainView(map);
  } else {
    view = mapView = new MapView(nullptr);
  }
  view->setParent(&window);
  view->resize(window.size());
  view->show();
  QCoreApplication::processEvents();
  const auto zoom = [&] { return plain ? plainView->Zoom() : mapView->Zoom(); };
  if (plain) {
    plainView->Fit();
  } else {
    // The halved copies, where the view makes them, waited for: the
    // notches are timed as they go once the map has been open a while.
    if (mapView->metaObject()->indexOfSignal("PyramidReady()") >= 0) {
      ready = std::make_unique<QSignalSpy>(mapView, SIGNAL(PyramidReady()));
    }
    opened.start();
    mapView->SetMap(&map);
    if (!opening && ready && (!ready->isEmpty() || ready->wait(60000))) {
      readyMs = static_cast<double>(opened.nsecsElapsed()) / 1e6;
    }
  }
  view->repaint();

  PaintCounter counter;
  view->installEventFilter(&counter);
  const QPointF middle(view->width() / 2.0, view->height() / 2.0);
  const double fit = zoom();
  std::vector<double> all;
  std::vector<double> near;
  QElapsedTimer clock;
  const auto building = [&] { return opening && ready && ready->isEmpty(); };
  for (int sweep = 0; sweep < sweeps && (!opening || building()); ++sweep) {
    for (const int delta : {120, -120}) {
      while ((delta > 0 ? zoom() < 1 : zoom() > fit) &&
             (!opening || building())) {
        const int painted = counter.paints;
        clock.start();
        QWheelEvent wheel(middle, view->mapToGlobal(middle), QPoint(),
                          QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(view, &wheel);
        while (counter.paints == painted) {
          QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        const double ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        if (opening && !building()) {
          readyMs = static_cast<double>(opened.nsecsElapsed()) / 1e6;
          break;
        }
        all.push_back(ms);
        if (zoom() >= 0.5) {
          near.push_back(ms);
        }
      }
    }
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("%.3f %.3f %.3f %ld %ld %lld %.1f\n", Median(all), Median(near),
              all.empty() ? 0 : *std::max_element(all.begin(), all.end()),
              usage.ru_maxrss, before,
              static_cast<long long>(map.sizeInBytes() / 1024), readyMs);
  delete view;
  return 0;
}
