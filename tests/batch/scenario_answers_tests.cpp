// One record's answer line, --details included.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "../support/memory_host.h"
#include "batch_test_support.h"
#include "columns.h"
#include "sdyav/cp1251.h"
#include "sdyav/forecast_data.h"
#include "sdyav/format.h"

namespace sdyav::batch {
namespace {

// --details: the verdict, the times in hours and minutes, the air's speed,
// the sector's angle, the travel limit and the accepted depth, the texts
// and figures of the window's report for the same inputs, in the dialect's
// encoding and decimal separator.
TEST(Batch, DetailsAreTheReportsFigures) {
  struct Case {
    std::array<int, kChoiceCount> positions;
    std::vector<std::string> fields;
  };
  const Case cases[] = {
      {{0, 0, 0, 0, 0},
       {"Аммиак", "Инверсия", "1", "Открытое", "Открытая", "10000", "1000"}},
      {{1, 1, 2, 1, 1},
       {"Хлор", "Изотермия", "3", "Обвалованное", "Закрытая", "500", "99999"}},
      {{2, 2, 5, 0, 0},
       {"Фосген", "Конвекция", "6", "Открытое", "Открытая", "0", "0"}},
      // 128,9 km against the 28,8 km the air goes in 4 h: the verdict goes
      // by the accepted depth, 28,8 km.
      {{0, 0, 0, 0, 0},
       {"Аммиак", "Инверсия", "1", "Открытое", "Открытая", "10000", "50000"}},
      // Depth and distance alike to a tenth of a kilometre: whole metres,
      // grouped, the code page's no-break space for the narrow one.
      {{1, 2, 5, 0, 0},
       {"Хлор", "Конвекция", "6", "Открытое", "Открытая", "8660", "95902"}},
  };
  const auto join = [](const std::vector<std::string>& fields, char sep) {
    std::string out;
    for (const std::string& f : fields) {
      const bool quote = f.find(sep) != std::string::npos;
      out += (out.empty() ? "" : std::string(1, sep)) +
             (quote ? "\"" + f + "\"" : f);
    }
    return out;
  };
  std::vector<std::string> names = {"substance", "stability", "wind",
                                    "storage",   "terrain",   "quantity",
                                    "distance"};
  for (const std::string_view name :
       AnswerNames(Language::English, true, true)) {
    names.emplace_back(name);
  }
  for (const char separator : {',', ';'}) {
    const std::string decimal = separator == ';' ? "," : ".";
    for (const Case& c : cases) {
      testing::MemoryHost host;
      host.separator = decimal;
      ForecastEngine engine(host);
      engine.StartUp();
      host.positions = c.positions;
      host.quantity = c.fields[5];
      host.distance = c.fields[6];
      engine.LoadAllFactors();
      engine.Recalculate();
      const ForecastData d = DescribeShownForecast(engine.State(), host);
      std::vector<std::string> answer = c.fields;
      for (const std::string& text : d.Lines) {
        const std::size_t colon = text.find(": ");
        answer.push_back(text.substr(colon + 2, text.rfind(' ') - colon - 2));
      }
      answer.insert(
          answer.end(),
          {d.Verdict, d.ArrivalText, d.DurationText,
           FormatFixed2(d.AirSpeed, decimal), std::to_string(d.SectorAngle),
           FormatFixed2(static_cast<float>(d.TravelLimit), decimal),
           d.TravelWarning,
           FormatFixed2(static_cast<float>(d.AcceptedDepth), decimal),
           ""});  // and no reason
      for (std::string& text : answer) {
        for (std::size_t at = text.find("\u202F"); at != std::string::npos;
             at = text.find("\u202F", at)) {
          text.replace(at, 3, "\u00A0");
        }
      }
      BatchOptions options;
      options.details = true;
      const Outcome o = RunBatch(
          EncodeCp1251(join({names.begin(), names.begin() + 7}, separator) +
                       "\r\n" + join(c.fields, separator) + "\r\n")
              .value(),
          1U << 20U, options);
      EXPECT_EQ(o.out, EncodeCp1251(join(names, separator) + "\r\n" +
                                    join(answer, separator) + "\r\n")
                           .value())
          << c.fields[0] << separator;
      EXPECT_EQ(o.err, "");
    }
  }
}

// With --details, a bad row's details are empty too: the reason stays in
// the last column, under its name.
TEST(Batch, BadRowsWithDetails) {
  BatchOptions options;
  options.details = true;
  const Outcome o =
      RunBatch(std::string(kHeader) + "x\n" + kGood + "\n", 1U << 20U, options);
  const std::string reason = "expected 7 fields, as the header has, found 1";
  const std::string header = o.out.substr(0, o.out.find('\n') + 1);
  EXPECT_TRUE(
      header.ends_with(",beyond the travel limit,accepted depth (m),error\n"))
      << header;
  EXPECT_EQ(o.out.substr(header.size(),
                         o.out.find('\n', header.size()) + 1 - header.size()),
            "x" + std::string(6 + 5 + 8 + 1, ',') + Csv(reason) + "\n");
  EXPECT_TRUE(o.out.ends_with(",\n")) << "the good row has no reason";
  EXPECT_EQ(o.status, kExitBadLines);
}

}  // namespace
}  // namespace sdyav::batch
