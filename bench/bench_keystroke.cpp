// From a key typed into a number field to the five lines rewritten: the
// whole path through Qt's key handling, the digit filter and Recalculate.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <cmath>
#include <string>

#include "Actions.h"
#include "Application.h"
#include "MapView.h"
#include "SituationModel.h"
#include "Unit1.h"
#include "ZoneWindow.h"
#include "sdyav/situation.h"

namespace {

// Argument 1: the window is painted again before the next key.
void BM_KeyIntoDistance(benchmark::State& state) {
  const bool paint = state.range(0) != 0;
  TForm1 form;
  form.show();
  form.Edit1->setFocus();
  form.Edit1->setText(QStringLiteral("100"));
  QCoreApplication::processEvents();
  for (auto _ : state) {
    for (const Qt::Key key : {Qt::Key_7, Qt::Key_Backspace}) {  // 1007, 100
      QTest::keyClick(form.Edit1, key);
      if (paint) {
        QCoreApplication::processEvents();
      }
    }
  }
  state.SetItemsProcessed(state.iterations() * 2);
  state.SetLabel(paint ? "items = keystrokes, painted" : "items = keystrokes");
}
BENCHMARK(BM_KeyIntoDistance)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_LetterIntoDistance(benchmark::State& state) {
  TForm1 form;
  form.show();
  form.Edit1->setFocus();
  for (auto _ : state) {
    // Filtered out: written back once, Recalculate once.
    QTest::keyClick(form.Edit1, Qt::Key_A);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LetterIntoDistance)->Unit(benchmark::kMicrosecond);

// The same keys with the zone window open: it is drawn again after each.
void BM_KeyIntoDistanceZoneOpen(benchmark::State& state) {
  TForm1 form;
  form.show();
  form.Actions->ToggleZone();
  form.Edit1->setFocus();
  form.Edit1->setText(QStringLiteral("100"));
  QCoreApplication::processEvents();
  for (auto _ : state) {
    for (const Qt::Key key : {Qt::Key_7, Qt::Key_Backspace}) {
      QTest::keyClick(form.Edit1, key);
      QCoreApplication::processEvents();
    }
  }
  state.SetItemsProcessed(state.iterations() * 2);
  state.SetLabel("items = keystrokes, both windows painted");
}
BENCHMARK(BM_KeyIntoDistanceZoneOpen)->Unit(benchmark::kMicrosecond);

// The same keys with the zone window holding as many objects as a file may,
// each named with the longest name: the table and the picture made again
// after each. Argument 0 without a map (the schematic picture), 1 over a
// map of 2,000 x 1,500 pixels, the objects placed on it. Against
// BM_KeyIntoDistanceZoneOpen in the same run.
void BM_KeyIntoDistanceAtTheObjectLimit(benchmark::State& state) {
  TForm1 form;
  form.show();
  form.Actions->ToggleZone();
  ZoneWindow* zone = form.Actions->Zone();
  SituationModel& situation = form.Actions->Situation;
  const bool map = state.range(0) != 0;
  if (map) {
    QImage image(2000, 1500, QImage::Format_RGB32);
    image.fill(Qt::white);
    situation.Map = std::move(image);
    situation.Editor.SetMap("map.png", 2000, 1500);
    situation.Editor.SetScale({{0, 0}, {2000, 0}}, 20000);
  }
  std::string name;
  for (std::size_t i = 0; i < sdyav::kObjectNameMaxCharacters; ++i) {
    name += "ж";
  }
  for (std::size_t i = 0; i < sdyav::kSituationMaxObjects; ++i) {
    const double a = static_cast<double>(i) * 0.18;
    const bool added =
        map ? situation.Editor.AddObjectAt(
                  name, {1000 + 900 * std::cos(a) * static_cast<double>(i) /
                                    sdyav::kSituationMaxObjects,
                         750 + 700 * std::sin(a) * static_cast<double>(i) /
                                   sdyav::kSituationMaxObjects})
            : situation.Editor.AddTypedObject(
                  name, 50.0 + 10.0 * static_cast<double>(i),
                  std::fmod(7.0 * static_cast<double>(i), 360.0));
    if (!added) {
      state.SkipWithError("an object was refused");
      return;
    }
  }
  zone->Refresh();
  form.Edit1->setFocus();
  form.Edit1->setText(QStringLiteral("100"));
  QCoreApplication::processEvents();
  for (auto _ : state) {
    for (const Qt::Key key : {Qt::Key_7, Qt::Key_Backspace}) {
      QTest::keyClick(form.Edit1, key);
      QCoreApplication::processEvents();
    }
  }
  state.SetItemsProcessed(state.iterations() * 2);
  state.SetLabel(map ? "items = keystrokes, 2000 objects on a map"
                     : "items = keystrokes, 2000 typed objects");
}
BENCHMARK(BM_KeyIntoDistanceAtTheObjectLimit)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

// The zone window's drawing alone, at its opening size: argument 0 the
// default forecast (an inset near the source), 1 a tiny zone with the
// object far away (a break of the axis).
void BM_ZoneRedraw(benchmark::State& state) {
  TForm1 form;
  form.show();
  if (state.range(0) != 0) {
    form.Edit2->setText(QStringLiteral("1"));
    form.Edit1->setText(QStringLiteral("90000"));
  }
  form.Actions->ToggleZone();
  QCoreApplication::processEvents();
  ZoneView* view = form.Actions->Zone()->View();
  for (auto _ : state) {
    view->repaint();
  }
  state.SetItemsProcessed(state.iterations());
  state.SetLabel("items = redraws");
}
BENCHMARK(BM_ZoneRedraw)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The zone window over a scanned map of 10,000 x 10,000 pixels, at its
// opening size: argument 0 the whole map in view, 1 one map pixel a screen
// pixel about the source. Against BM_ZoneRedraw in the same run.
void BM_MapRedraw(benchmark::State& state) {
  TForm1 form;
  form.show();
  form.Actions->ToggleZone();
  ZoneWindow* zone = form.Actions->Zone();
  SituationModel& situation = form.Actions->Situation;
  QImage map(10000, 10000, QImage::Format_RGB32);
  // Something to scale: a pattern, not one colour.
  for (int y = 0; y < map.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(map.scanLine(y));
    for (int x = 0; x < map.width(); ++x) {
      line[x] = qRgb(x & 0xFF, y & 0xFF, (x ^ y) & 0xFF);
    }
  }
  situation.Map = std::move(map);
  // The source in the middle, 2 m a pixel.
  situation.Editor.SetMap("map.png", 10000, 10000);
  situation.Editor.SetScale({{0, 0}, {10000, 0}}, 20000);
  situation.Editor.SetWindFrom(225);
  for (int i = 0; i < 20; ++i) {
    situation.Editor.AddTypedObject("Объект " + std::to_string(i),
                                    500.0 + 400 * i, 18.0 * i);
  }
  zone->Refresh();
  QCoreApplication::processEvents();
  MapView* view = zone->Map();
  // Drawn as it is once the map has been open a moment: from its halved
  // copies.
  QTest::qWaitFor(
      [&] { return view->Pyramid().Of() == situation.Map.cacheKey(); }, 60000);
  if (state.range(0) == 1) {
    view->ZoomAbout(QPointF(view->width() / 2.0, view->height() / 2.0), 0);
    while (view->Zoom() < 1) {
      view->ZoomAbout(view->ToView(QPointF(5000, 5000)), 1);
    }
  }
  view->repaint();  // the view's part at this zoom made once
  for (auto _ : state) {
    view->repaint();
  }
  state.SetItemsProcessed(state.iterations());
  state.SetLabel(state.range(0) == 0 ? "whole map, items = redraws"
                                     : "1:1, items = redraws");
}
BENCHMARK(BM_MapRedraw)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  TApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
