// The map under the zone zoomed out: drawn from halved copies made on a
// thread of their own, looking as the whole map scaled did; the window
// usable while they are made; a map replaced, dropped or closed midway.
// Run offscreen and, for the wheel, on Qt's xcb platform under xvfb-run,
// where the wheel turns on the X server through XTEST.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "Actions.h"
#include "Application.h"
#include "MapPyramid.h"
#include "MapView.h"
#include "Unit1.h"
#include "ZoneWindow.h"
#include "modal_driver.h"
#include "qt_test_main.h"
#include "sdyav/map_overlay.h"

#if SDYAV_XTEST
#include <xcb/xcb.h>
#include <xcb/xtest.h>
#endif

ModalDriver* g_modals = nullptr;

namespace {

constexpr int kWaitMs = 30000;

// A scan of a plan: thin dark lines on light ground, coloured patches and
// a gradient, detail at every scale the view zooms through.
QImage Plan(int width, int height) {
  QImage map(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y) {
    auto* line = reinterpret_cast<QRgb*>(map.scanLine(y));
    for (int x = 0; x < width; ++x) {
      line[x] = qRgb(200 + x * 50 / width, 230 - y * 60 / height, 190);
    }
  }
  QPainter p(&map);
  p.setPen(QPen(Qt::black, 1));
  for (int x = 0; x < width; x += 10) {
    p.drawLine(x, 0, x, height);
  }
  for (int y = 0; y < height; y += 14) {
    p.drawLine(0, y, width, y);
  }
  p.setPen(Qt::NoPen);
  for (int i = 0; i < 40; ++i) {
    p.setBrush(QColor::fromHsv(i * 9 % 360, 200, 200));
    p.drawEllipse(QPointF((i * 397) % width, (i * 211) % height), 20 + i,
                  15 + i % 7 * 5);
  }
  return map;
}

// One pixel black, the next white: zoomed out it is grey, unless it is
// sampled instead of averaged.
QImage Checkers(int side) {
  QImage map(side, side, QImage::Format_RGB32);
  for (int y = 0; y < side; ++y) {
    auto* line = reinterpret_cast<QRgb*>(map.scanLine(y));
    for (int x = 0; x < side; ++x) {
      line[x] = (x + y) % 2 == 0 ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
    }
  }
  return map;
}

QImage Flat(int width, int height, QColor colour) {
  QImage map(width, height, QImage::Format_RGB32);
  map.fill(colour);
  return map;
}

// How the view drew a zoom step before it had halved copies: the whole map
// smooth-scaled to the step's size, its visible part drawn as it is.
QImage ScaledWhole(const QImage& map, const MapView& view) {
  QImage out(view.size(), QImage::Format_RGB32);
  out.fill(QColor::fromRgb(sdyav::picturestyle::kBeyondMap));
  const double z = view.Zoom();
  const QImage copy =
      map.scaled(static_cast<int>(std::lround(map.width() * z)),
                 static_cast<int>(std::lround(map.height() * z)),
                 Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  const QRectF shown =
      QRectF(view.ToImage(QPointF(0, 0)),
             view.ToImage(QPointF(view.width(), view.height())))
          .intersected(QRectF(map.rect()));
  const double s = static_cast<double>(copy.width()) / map.width();
  QPainter p(&out);
  p.drawImage(
      QRectF(view.ToView(shown.topLeft()), view.ToView(shown.bottomRight())),
      copy, QRectF(shown.topLeft() * s, shown.size() * s));
  return out;
}

// How far apart two pictures of one size are where it shows: the mean
// difference of their blocks of 8 x 8 pixels' averages, per channel (0 to
// 255). Where a thin line falls between two pixels differs by a fraction
// of one between any two ways of scaling; the blocks leave that out.
double BlockDifference(const QImage& a, const QImage& b) {
  constexpr int kBlock = 16;
  const QImage x = a.convertToFormat(QImage::Format_RGB32);
  const QImage y = b.convertToFormat(QImage::Format_RGB32);
  double sum = 0;
  int blocks = 0;
  for (int top = 0; top + kBlock <= x.height(); top += kBlock) {
    for (int left = 0; left + kBlock <= x.width(); left += kBlock) {
      int d[3] = {0, 0, 0};
      for (int row = top; row < top + kBlock; ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int col = left; col < left + kBlock; ++col) {
          d[0] += qRed(p[col]) - qRed(q[col]);
          d[1] += qGreen(p[col]) - qGreen(q[col]);
          d[2] += qBlue(p[col]) - qBlue(q[col]);
        }
      }
      sum += (std::abs(d[0]) + std::abs(d[1]) + std::abs(d[2])) /
             (3.0 * kBlock * kBlock);
      ++blocks;
    }
  }
  return sum / blocks;
}

// The step from 1:1, in quarter powers of two, the view is at.
int StepOf(const MapView& view) {
  return static_cast<int>(std::lround(std::log2(view.Zoom()) * 4));
}

void ZoomTo(MapView& view, int step) {
  view.ZoomAbout(QPointF(view.width() / 2.0, view.height() / 2.0),
                 step - StepOf(view));
}

bool WaitForPyramid(MapView& view, const QImage& of) {
  return QTest::qWaitFor([&] { return view.Pyramid().Of() == of.cacheKey(); },
                         kWaitMs);
}

class ZoomedOut : public ::testing::Test {
 protected:
  void SetUp() override {
    window.resize(600, 500);
    view = new MapView(&window);
    view->resize(window.size());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  }

  QWidget window;
  MapView* view = nullptr;
};

// A map given to a view not yet laid out (a situation opened before its
// window is shown) fits the size the view then takes, and again while the
// table beside it grows; once the user zooms or pans, the view stays put.
TEST_F(ZoomedOut, FitsTheViewsSizeUntilZoomedOrPanned) {
  const QImage map = Flat(1500, 1000, Qt::darkGreen);
  view->resize(300, 300);
  view->SetMap(&map);
  const auto fitAt = [&map](QSize size) {
    MapView fresh(nullptr);
    fresh.resize(size);
    fresh.SetMap(&map);
    return std::pair(fresh.Zoom(), fresh.Origin());
  };
  for (const QSize size : {QSize(900, 700), QSize(600, 400)}) {
    view->resize(size);
    EXPECT_EQ(std::pair(view->Zoom(), view->Origin()), fitAt(size))
        << size.width();
  }
  ZoomTo(*view, StepOf(*view) + 2);
  const std::pair zoomed(view->Zoom(), view->Origin());
  view->resize(800, 600);
  EXPECT_EQ(std::pair(view->Zoom(), view->Origin()), zoomed);
  view->SetMap(nullptr);
}

// Halved and halved again, each side rounded, down to one pixel or as many
// times as asked; the colour of a flat map kept.
TEST(MapPyramidLevels, HalvedDownToOnePixelOrAsAsked) {
  const struct {
    QSize map;
    int halvings;
    std::vector<QSize> levels;
  } cases[] = {
      {{1200, 900}, 3, {{600, 450}, {300, 225}, {150, 113}}},
      {{5, 3}, 10, {{3, 2}, {2, 1}, {1, 1}}},
      {{1, 1}, 10, {}},
      {{1, 7}, 10, {{1, 4}, {1, 2}, {1, 1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.map.width());
    MapPyramid pyramid;
    QSignalSpy ready(&pyramid, &MapPyramid::Ready);
    const QImage map = Flat(c.map.width(), c.map.height(), QColor(20, 90, 160));
    pyramid.Build(map, c.halvings);
    ASSERT_TRUE(ready.wait(kWaitMs));
    EXPECT_EQ(pyramid.Of(), map.cacheKey());
    ASSERT_EQ(pyramid.Levels().size(), c.levels.size());
    for (std::size_t i = 0; i < c.levels.size(); ++i) {
      const QImage& level = pyramid.Levels()[static_cast<qsizetype>(i)];
      EXPECT_EQ(level.size(), c.levels[i]) << i;
      EXPECT_EQ(level.pixelColor(0, 0), QColor(20, 90, 160)) << i;
    }
  }
}

// Each row of a copy is the two above it averaged, the last one of an odd
// height that row alone, whether the map is halved in one piece or in many
// (a wide map).
TEST(MapPyramidLevels, RowsAveragedInPairsTheLastOfAnOddHeightAlone) {
  for (const int width : {30, 4000}) {
    SCOPED_TRACE(width);
    QImage map(width, 101, QImage::Format_RGB32);
    for (int y = 0; y < map.height(); ++y) {
      const int v = 2 * y;
      std::fill_n(reinterpret_cast<QRgb*>(map.scanLine(y)), width,
                  qRgb(v, v, v));
    }
    MapPyramid pyramid;
    QSignalSpy ready(&pyramid, &MapPyramid::Ready);
    pyramid.Build(map, 1);
    ASSERT_TRUE(ready.wait(kWaitMs));
    ASSERT_EQ(pyramid.Levels().size(), 1);
    const QImage& half = pyramid.Levels().front();
    ASSERT_EQ(half.size(), QSize(width / 2, 51));
    for (int y = 0; y < half.height(); ++y) {
      const int expected = y < 50 ? 4 * y + 1 : 200;
      for (const int x : {0, half.width() / 2, half.width() - 1}) {
        EXPECT_NEAR(qGray(half.pixel(x, y)), expected, 1) << x << "," << y;
      }
    }
  }
}

// At every step below 1:1 the view looks as the whole map scaled to the
// step's size did, and at the first halving it is that, pixel for pixel.
// Sampled smoothly from the map or a copy instead, some steps differ by 4
// to 18: lines unevenly dark, moire.
TEST_F(ZoomedOut, LooksAsTheWholeMapScaled) {
  const QImage map = Plan(2400, 1800);
  view->SetMap(&map);
  ASSERT_TRUE(WaitForPyramid(*view, map));
  for (const int step :
       {-1, -2, -3, -4, -5, -6, -7, -8, -9, -11, -12, -14, -16}) {
    SCOPED_TRACE(step);
    ZoomTo(*view, step);
    ASSERT_EQ(StepOf(*view), step);
    const QImage shown = view->grab().toImage();
    const QImage before = ScaledWhole(map, *view);
    ASSERT_EQ(shown.size(), before.size());
    EXPECT_LE(BlockDifference(shown, before), 3.5);
    if (step == -4) {
      EXPECT_EQ(shown.convertToFormat(QImage::Format_RGB32), before);
    }
  }
}

// Drawn from a copy averaged down, not sampled from the map: a fine pattern
// zoomed out is its average everywhere, at a halving and between two.
TEST_F(ZoomedOut, AFinePatternIsItsAverage) {
  const QImage map = Checkers(2048);
  view->SetMap(&map);
  ASSERT_TRUE(WaitForPyramid(*view, map));
  for (const int step : {-6, -8, -11, -12, -14}) {
    SCOPED_TRACE(step);
    ZoomTo(*view, step);
    const QImage shown = view->grab().toImage();
    // Within the map's edges, a pixel in from them.
    const QRect inside =
        QRectF(view->ToView(QPointF(0, 0)), view->ToView(QPointF(2048, 2048)))
            .toAlignedRect()
            .adjusted(2, 2, -2, -2)
            .intersected(shown.rect());
    ASSERT_FALSE(inside.isEmpty());
    int worst = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
      for (int x = inside.left(); x <= inside.right(); ++x) {
        worst = std::max(worst, std::abs(qGray(shown.pixel(x, y)) - 128));
      }
    }
    EXPECT_LE(worst, 3);
  }
}

#if SDYAV_XTEST
// The wheel turned on the X server over a point of the screen.
void XWheel(QPoint global, int notches) {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* c = x11->connection();
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  xcb_test_fake_input(c, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, screen->root,
                      static_cast<std::int16_t>(global.x()),
                      static_cast<std::int16_t>(global.y()), 0);
  // Button 4 turns it away from the user, 5 towards.
  const std::uint8_t button = notches > 0 ? 4 : 5;
  for (int i = 0; i < std::abs(notches); ++i) {
    xcb_test_fake_input(c, XCB_BUTTON_PRESS, button, XCB_CURRENT_TIME, XCB_NONE,
                        0, 0, 0);
    xcb_test_fake_input(c, XCB_BUTTON_RELEASE, button, XCB_CURRENT_TIME,
                        XCB_NONE, 0, 0, 0);
  }
  xcb_flush(c);
}
#endif

// The wheel over the view, as the platform delivers it; back once the
// view has taken every notch.
bool Wheel(MapView& view, int notches) {
  const QPointF at(view.width() / 2.0, view.height() / 2.0);
  const int from = StepOf(view);
#if SDYAV_XTEST
  if (QGuiApplication::platformName() == QStringLiteral("xcb")) {
    XWheel(view.mapToGlobal(at.toPoint()), notches);
    return QTest::qWaitFor([&] { return StepOf(view) == from + notches; },
                           kWaitMs);
  }
#endif
  for (int i = 0; i < std::abs(notches); ++i) {
    QWheelEvent wheel(at, view.mapToGlobal(at), QPoint(),
                      QPoint(0, notches > 0 ? 120 : -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&view, &wheel);
  }
  return StepOf(view) == from + notches;
}

// While the copies are made the map itself is drawn and the wheel zooms;
// once they are ready, the next notch is drawn from them.
TEST_F(ZoomedOut, UsableWhileTheCopiesAreMade) {
  const QImage map = Flat(3000, 2400, QColor(60, 141, 47));
  QSignalSpy ready(view, &MapView::PyramidReady);
  view->SetMap(&map);
  // No events handled since: the copies cannot have been taken yet.
  EXPECT_EQ(view->Pyramid().Of(), 0);
  ZoomTo(*view, -9);
  const QPoint middle(view->width() / 2, view->height() / 2);
  EXPECT_EQ(view->grab().toImage().pixelColor(middle), QColor(60, 141, 47));
  window.activateWindow();
  ASSERT_TRUE(Wheel(*view, 2));
  EXPECT_EQ(view->grab().toImage().pixelColor(middle), QColor(60, 141, 47));
  if (ready.isEmpty()) {
    ASSERT_TRUE(ready.wait(kWaitMs));
  }
  EXPECT_EQ(view->Pyramid().Of(), map.cacheKey());
  ASSERT_TRUE(Wheel(*view, -3));
  EXPECT_EQ(view->grab().toImage().pixelColor(middle), QColor(60, 141, 47));
  EXPECT_EQ(ready.size(), 1);
}

// A map replaced, or dropped and another given, before its copies are
// made: only the latest one's copies are taken, once, and shown; an earlier
// map's, finished or not, never.
TEST_F(ZoomedOut, OnlyTheLatestMapsCopiesAreTaken) {
  const struct {
    const char* what;
    QSize first;
    bool dropped;
  } cases[] = {
      {"a small map replaced", {64, 48}, false},
      {"a large map replaced", {4000, 3000}, false},
      {"a small map dropped", {64, 48}, true},
      {"a large map dropped", {4000, 3000}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QImage first = Flat(c.first.width(), c.first.height(), Qt::red);
    const QImage latest = Flat(900, 700, Qt::blue);
    QSignalSpy ready(view, &MapView::PyramidReady);
    view->SetMap(&first);
    if (c.dropped) {
      view->SetMap(nullptr);
    }
    view->SetMap(&latest);
    ASSERT_TRUE(ready.wait(kWaitMs));
    EXPECT_EQ(view->Pyramid().Of(), latest.cacheKey());
    ASSERT_FALSE(view->Pyramid().Levels().isEmpty());
    EXPECT_EQ(view->Pyramid().Levels().front().size(), QSize(450, 350));
    ZoomTo(*view, -6);
    EXPECT_EQ(view->grab().toImage().pixelColor(view->width() / 2,
                                                view->height() / 2),
              QColor(Qt::blue));
    // Whatever else was on its way has come by now.
    QCoreApplication::processEvents();
    EXPECT_EQ(ready.size(), 1);
    view->SetMap(nullptr);
  }
}

// A view, and the program's whole window, gone while the copies are made:
// the work stops and nothing is left behind (the sanitizer's build tells).
TEST(MapClosedMidway, TheViewOrTheProgramGone) {
  const QImage map = Flat(4000, 3000, Qt::darkGreen);
  {
    MapView view(nullptr);
    view.resize(600, 500);
    view.SetMap(&map);
  }
  const QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  ASSERT_TRUE(map.save(dir.filePath(QStringLiteral("plan.png"))));
  QFile situation(dir.filePath(QStringLiteral("a.sdyav.json")));
  ASSERT_TRUE(situation.open(QIODevice::WriteOnly));
  situation.write(R"({"format": "sdyav-situation", "version": 1,
    "map": {"image": "plan.png",
            "scale": {"from": [0, 0], "to": [4000, 0], "metres": 4000}},
    "source": [2000, 1500], "wind_from": 270})");
  situation.close();
  auto form = std::make_unique<TForm1>();
  Form1 = form.get();
  form->show();
  form->Actions->ZoneAction->trigger();
  ZoneWindow* zone = form->Actions->Zone();
  ASSERT_NE(zone, nullptr);
  // Opened twice over, the second before the first's copies are made:
  // the second's are the ones shown.
  ASSERT_TRUE(zone->OpenSituation(situation.fileName()));
  ASSERT_TRUE(zone->OpenSituation(situation.fileName()));
  ASSERT_TRUE(WaitForPyramid(*zone->Map(), form->Actions->Situation.Map));
  ASSERT_TRUE(zone->OpenSituation(situation.fileName()));
  Form1 = nullptr;
  form.reset();
  EXPECT_TRUE(g_modals->AllAnswered());
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  qputenv("LC_ALL", "ru_RU.UTF-8");
  // A home and folders of its own: nothing of the user's read or written.
  const QTemporaryDir home;
  for (const char* folder :
       {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME",
        "XDG_STATE_HOME", "XDG_RUNTIME_DIR"}) {
    const QString path = home.filePath(QString::fromLatin1(folder));
    QDir().mkpath(path);
    QFile::setPermissions(
        path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv(folder, path.toLocal8Bit());
  }
  TApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  ModalDriver modals([](const QString& what) {
    ADD_FAILURE() << "unexpected modal window: " << what.toStdString();
  });
  g_modals = &modals;
  return RUN_ALL_TESTS();
}
