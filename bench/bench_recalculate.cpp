#include <benchmark/benchmark.h>

#include "batch.h"
#include "memory_host.h"
#include "sdyav/engine.h"
#include "sdyav/forecast_data.h"
#include "sdyav/format.h"
#include "sdyav/svg.h"
#include "sdyav/zone_drawing.h"

namespace {

void BM_Recalculate(benchmark::State& state) {
  sdyav::testing::MemoryHost host;
  sdyav::ForecastEngine engine(host);
  engine.StartUp();
  for (auto _ : state) {
    engine.Recalculate();
    benchmark::DoNotOptimize(host.captions);
  }
}
BENCHMARK(BM_Recalculate);

void BM_ComputeForecast(benchmark::State& state) {
  sdyav::testing::MemoryHost host;
  sdyav::ForecastEngine engine(host);
  engine.StartUp();
  sdyav::ForecastState s = engine.State();
  for (auto _ : state) {
    benchmark::DoNotOptimize(s);
    benchmark::DoNotOptimize(sdyav::ComputeForecast(s));
  }
}
BENCHMARK(BM_ComputeForecast);

void BM_FormatFixed2(benchmark::State& state) {
  std::string out;
  float v = 128934.8359375F;
  for (auto _ : state) {
    out.clear();
    benchmark::DoNotOptimize(v);
    sdyav::AppendFixed2(out, v, ",");
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_FormatFixed2);

void BM_BatchLine(benchmark::State& state) {
  const std::string line =
      "Сернистый ангидрид,Инверсия,4,Обвалованное,Открытая,99999,99999\n";
  std::size_t bytes = 0;
  sdyav::batch::BatchRun run([&](std::string_view d) { bytes += d.size(); },
                             [](std::string_view) {});
  run.Feed(sdyav::batch::kInputHeader);
  run.Feed("\n");
  for (auto _ : state) {
    run.Feed(line);
  }
  run.Finish();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BatchLine);

// The zone picture of the default forecast at the zone window's size: the
// engine's drawing (argument 0), and that drawing written as SVG (1), what
// the page asks for on every change.
void BM_ZoneDrawing(benchmark::State& state) {
  sdyav::testing::MemoryHost host;
  sdyav::ForecastEngine engine(host);
  engine.StartUp();
  const sdyav::ForecastData d =
      sdyav::DescribeShownForecast(engine.State(), host);
  const bool svg = state.range(0) != 0;
  for (auto _ : state) {
    const sdyav::ZonePicture picture = sdyav::DrawZone(d, {680, 600});
    if (svg) {
      benchmark::DoNotOptimize(sdyav::WriteSvg(picture.Picture));
    } else {
      benchmark::DoNotOptimize(picture.Picture.Groups.data());
    }
  }
}
BENCHMARK(BM_ZoneDrawing)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
