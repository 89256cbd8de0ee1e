// From a key typed into a number field to the five lines rewritten: the
// whole path through Qt's key handling, the digit filter and Recalculate.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include "Actions.h"
#include "Application.h"
#include "Unit1.h"
#include "ZoneWindow.h"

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
