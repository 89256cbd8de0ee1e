#include "MapPyramid.h"

#include <QThread>
#include <algorithm>
#include <cmath>

namespace {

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
      if (isInterruptionRequested()) {
        return;
      }
      const auto half = [](int side) {
        return std::max(1, static_cast<int>(std::lround(side / 2.0)));
      };
      from = from.scaled(half(from.width()), half(from.height()),
                         Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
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
  // Below the window's own thread: on two cores the window stays quick.
  halver->start(QThread::LowPriority);
}

void MapPyramid::Stop() {
  if (worker_) {
    // Between two halvings; the one under way is waited for.
    worker_->requestInterruption();
    worker_->wait();
    worker_.reset();
  }
}

#include "MapPyramid.moc"
