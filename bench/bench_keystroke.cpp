// From a key typed into a number field to the five lines rewritten: the
// whole path through Qt's key handling, the digit filter and Recalculate.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTest>

#include "Application.h"
#include "Unit1.h"

namespace {

void BM_KeyIntoDistance(benchmark::State& state) {
  TForm1 form;
  form.show();
  form.Edit1->setFocus();
  form.Edit1->setText(QStringLiteral("100"));
  for (auto _ : state) {
    QTest::keyClick(form.Edit1, Qt::Key_7);          // 1007: recalculated
    QTest::keyClick(form.Edit1, Qt::Key_Backspace);  // 100: recalculated
  }
  state.SetItemsProcessed(state.iterations() * 2);
  state.SetLabel("items = keystrokes");
}
BENCHMARK(BM_KeyIntoDistance)->Unit(benchmark::kMicrosecond);

// The same, and the window painted again before the next key.
void BM_KeyIntoDistanceAndPaint(benchmark::State& state) {
  TForm1 form;
  form.show();
  form.Edit1->setFocus();
  form.Edit1->setText(QStringLiteral("100"));
  QCoreApplication::processEvents();
  for (auto _ : state) {
    QTest::keyClick(form.Edit1, Qt::Key_7);
    QCoreApplication::processEvents();
    QTest::keyClick(form.Edit1, Qt::Key_Backspace);
    QCoreApplication::processEvents();
  }
  state.SetItemsProcessed(state.iterations() * 2);
  state.SetLabel("items = keystrokes");
}
BENCHMARK(BM_KeyIntoDistanceAndPaint)->Unit(benchmark::kMicrosecond);

void BM_LetterIntoDistance(benchmark::State& state) {
  TForm1 form;
  form.show();
  form.Edit1->setFocus();
  for (auto _ : state) {
    // Filtered out: the handler runs twice, Recalculate twice.
    QTest::keyClick(form.Edit1, Qt::Key_A);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LetterIntoDistance)->Unit(benchmark::kMicrosecond);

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
