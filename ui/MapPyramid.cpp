#include "MapPyramid.h"

#include <QThread>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

int Half(int side) {
  return std::max(1, static_cast<int>(std::lround(side / 2.0)));
}

// The image halved, a few rows at a time: Qt scales a larger image on its
// shared thread pool, and the window's painting, which uses that pool too,
// would wait behind it. Null if the thread is told to stop.
QImage Halved(const QImage& from, const QThread& thread) {
  const int width = Half(from.width());
  const int height = Half(from.height());
  // Under Qt's threshold for sharing the work out (65,536 pixels read).
  const int rows = std::max(1, (1 << 15) / from.width());
  const int pairs = from.height() / 2;
  QImage out;
  // Two rows to one; at an odd height the last row alone.
  for (int y = 0, count = 0; y < height; y += count) {
    if (thread.isInterruptionRequested()) {
      return {};
    }
    count = y < pairs ? std::min(rows, pairs - y) : 1;
    QImage band(from.constScanLine(2 * y), from.width(),
                std::min(2 * count, from.height() - 2 * y), from.bytesPerLine(),
                from.format());
    if (from.colorCount() > 0) {
      band.setColorTable(from.colorTable());
    }
    const QImage part = band.scaled(width, count, Qt::IgnoreAspectRatio,
                                    Qt::SmoothTransformation);
    if (out.isNull()) {
      out = QImage(width, height, part.format());
      out.setColorTable(part.colorTable());
    }
    for (int row = 0; row < count; ++row) {
      std::memcpy(out.scanLine(y + row), part.constScanLine(row),
                  static_cast<std::size_t>(
                      std::min(out.bytesPerLine(), part.bytesPerLine())));
    }
  }
  return out;
}

class Halver : public QThread {
  Q_OBJECT
 public:
  Halver(QImage image, int halvings, quint64 generation)
      : image_(std::move(image)),
        halvings_(halvings),
        generation_(generation) {}

 signals:
  void Made(quint64 generation, QList<QImage> levels);

 protected:
  void run() override {
    QList<QImage> levels;
    // The map itself let go of once halved: the thread then holds only
    // copies of its own.
    QImage from = std::move(image_);
    for (int i = 0; i < halvings_ && (from.width() > 1 || from.height() > 1);
         ++i) {
      from = Halved(from, *this);
      if (from.isNull()) {
        return;
      }
      levels.append(from);
    }
    emit Made(generation_, levels);
  }

 private:
  QImage image_;
  const int halvings_;
  const quint64 generation_;
};

}  // namespace

MapPyramid::MapPyramid() = default;

MapPyramid::~MapPyramid() { Stop(); }

void MapPyramid::Build(const QImage& image, int halvings) {
  Stop();
  levels_.clear();
  of_ = 0;
  ++generation_;
  if (image.isNull()) {
    return;
  }
  building_ = image.cacheKey();
  auto* halver = new Halver(image, halvings, generation_);
  worker_.reset(halver);
  // Queued: the copies cross to this thread, and a result that arrives
  // after another Build is recognised by its generation and dropped.
  connect(
      halver, &Halver::Made, this,
      [this](quint64 generation, const QList<QImage>& levels) {
        if (generation != generation_) {
          return;
        }
        worker_->wait();
        worker_.reset();
        levels_ = levels;
        of_ = building_;
        emit Ready();
      },
      Qt::QueuedConnection);
  halver->start();
}

void MapPyramid::Stop() {
  if (worker_) {
    // Between two bands of rows.
    worker_->requestInterruption();
    worker_->wait();
    worker_.reset();
  }
}

#include "MapPyramid.moc"
