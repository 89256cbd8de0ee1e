// Halved copies of the officer's map, made once on a thread of their own
// when the map opens, so that the view draws any zoom below 1:1 from a copy
// near its size instead of scaling the whole map on each zoom step.
#pragma once

#include <QImage>
#include <QList>
#include <QObject>
#include <memory>

class QThread;

class MapPyramid : public QObject {
  Q_OBJECT
 public:
  MapPyramid();
  ~MapPyramid() override;

  // Copies of `image` halved once, twice, ... `halvings` times or down to
  // one pixel, Ready when all are made; an earlier image's copies, made or
  // unfinished, are dropped. A null image: none.
  void Build(const QImage& image, int halvings);
  // The copies, the first halved once; empty until Ready.
  const QList<QImage>& Levels() const { return levels_; }
  // The QImage::cacheKey() of the image the copies are of; 0: none.
  qint64 Of() const { return of_; }

 signals:
  void Ready();

 private:
  void Stop();

  std::unique_ptr<QThread> worker_;
  quint64 generation_ = 0;  // of the latest Build: older results are stale
  qint64 building_ = 0;
  qint64 of_ = 0;
  QList<QImage> levels_;
};
