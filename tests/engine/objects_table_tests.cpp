#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "../support/memory_host.h"
#include "sdyav/map_frame.h"
#include "sdyav/objects_table.h"

namespace sdyav {
namespace {

// The default forecast (ammonia, inversion, wind 1 m/s: depth 128934.84 m,
// the air at 1 × 2 = 2 m/s, a sector of 180°) at 1000 m.
ForecastData Default(const char* distance = "1000",
                     const char* quantity = "10000") {
  testing::MemoryHost host;
  host.distance = distance;
  host.quantity = quantity;
  ForecastEngine engine(host);
  engine.StartUp();
  return DescribeShownForecast(engine.State(), host);
}

TEST(ObjectsTable, TheMainObjectFirstThenByArrival) {
  const ForecastData d = Default();
  const ZoneGeometry zone(d, 270);  // the zone lies east
  const std::vector<SituationObject> objects{
      {"Посёлок Лесной", std::nullopt, 2500, 100, std::nullopt},
      {"Школа № 3", std::nullopt, 600, 90, std::nullopt},
      {"Ферма", std::nullopt, 300, 270, std::nullopt},  // upwind
      {"Станция", std::nullopt, 200000, 90, std::nullopt},
      {"Мост", std::nullopt, 10, 0,
       std::nullopt},  // across the wind, on the edge
  };
  const auto rows = BuildObjectsTable(d, zone, objects, MapFrame());
  ASSERT_EQ(rows.size(), 6U);
  const char* names[] = {"Объект экономики", "Мост",    "Школа № 3",
                         "Посёлок Лесной",   "Станция", "Ферма"};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].Name, names[i]) << i;
  }
  EXPECT_TRUE(rows[0].Main);
  EXPECT_EQ(rows[5].Index, 2);  // where to change it
  EXPECT_EQ(rows[0].DistanceText, "1000");
  EXPECT_EQ(rows[0].AzimuthText, "90");
  EXPECT_EQ(rows[0].VerdictText, "в зоне заражения");
  // 1000 m at 2 m/s: the time line's 500 s.
  EXPECT_EQ(rows[0].Place.ArrivalTime, d.Result.Time);
  EXPECT_EQ(rows[0].ArrivalText, "через " + d.ArrivalText);
  EXPECT_EQ(rows[0].ArrivalText, "через 8 мин 20 с");
  EXPECT_EQ(rows[2].ArrivalText, "через 5 мин");
  EXPECT_EQ(rows[3].VerdictText, "в зоне возможного заражения");
  // 200 km down the wind: past the 28,8 km the air goes in 4 h.
  EXPECT_EQ(rows[4].VerdictText, "вне зон: дальше, чем воздух пройдёт за 4 ч");
  EXPECT_EQ(rows[4].ArrivalText, "через 27 ч 46 мин 40 с");
  EXPECT_EQ(rows[5].VerdictText, "вне зон");
  EXPECT_EQ(rows[5].ArrivalText, "не подойдёт");
  EXPECT_EQ(rows[5].AzimuthText, "270");
  EXPECT_TRUE(rows[0].ClockText.empty());
  // Harm from the arrival for the duration, 1.3 h, in either zone; none
  // outside them.
  EXPECT_EQ(rows[0].HarmEndText, "через 1 ч 26 мин 20 с");
  EXPECT_EQ(rows[3].HarmEndText, "через 1 ч 38 мин 50 с");
  EXPECT_EQ(rows[4].HarmEndText, "—");
  EXPECT_EQ(rows[5].HarmEndText, "—");
}

// Every row goes by the accepted depth: past it an object is in no zone,
// and where the way the air goes in the horizon made it so, the row says
// why; the clock time of harm's end never comes before the arrival's.
TEST(ObjectsTable, TheAcceptedDepthDecidesEveryRow) {
  struct Case {
    const char* name;
    const char* quantity;  // of ammonia, inversion, 1 m/s
    int horizon;
    double distance;  // on the axis
    const char* verdict;
    const char* harmEnd;
    const char* clock;  // after an accident at 17:40
    const char* endClock;
  };
  const Case cases[] = {
      // 128,9 km against 28,8 km: the 50 km object.
      {"within Г, beyond Гп", "10000", 4, 50000,
       "вне зон: дальше, чем воздух пройдёт за 4 ч", "—", "00:36 (+1 сут.)",
       ""},
      {"at Гп", "10000", 4, 28800, "в зоне заражения", "через 5 ч 18 мин",
       "21:40", "22:58"},
      {"at 72 h Гп is 518,4 km: Г decides", "10000", 72, 99999,
       "в зоне заражения", "через 15 ч 11 мин 19 с", "07:33 (+1 сут.)",
       "08:52 (+1 сут.)"},
      {"beyond Г at 72 h", "10000", 72, 130000, "вне зон", "—",
       "11:43 (+1 сут.)", ""},
      // 25 kg: 2375 m, within the 7,2 km of an hour.
      {"beyond Г within Гп", "25", 1, 3000, "вне зон", "—", "18:05", ""},
      {"at the source", "25", 1, 0, "в зоне заражения", "через 1 ч 18 мин",
       "17:40", "18:58"},
  };
  for (const Case& c : cases) {
    testing::MemoryHost host;
    host.quantity = c.quantity;
    ForecastEngine engine(host);
    engine.StartUp();
    const ForecastData d =
        DescribeShownForecast(engine.State(), host, c.horizon);
    const auto rows = BuildObjectsTable(
        d, ZoneGeometry(d, 270),
        {{"Посёлок", std::nullopt, c.distance, 90, std::nullopt}}, MapFrame(),
        17 * 3600 + 40 * 60);
    ASSERT_EQ(rows.size(), 2U);
    EXPECT_EQ(rows[1].VerdictText, c.verdict) << c.name;
    EXPECT_EQ(rows[1].HarmEndText, c.harmEnd) << c.name;
    EXPECT_EQ(rows[1].ClockText, c.clock) << c.name;
    EXPECT_EQ(rows[1].HarmEndClockText, c.endClock) << c.name;
  }
}

TEST(ObjectsTable, ObjectsOnTheMapThroughItsFrame) {
  const ForecastData d = Default("0");
  const ZoneGeometry zone(d, 0);  // the zone lies south
  SituationMap map{
      "plan.png", {{0, 0}, {100, 0}}, 1000, std::nullopt, std::nullopt};
  const MapFrame frame(map, {50, 50});
  const auto rows =
      BuildObjectsTable(d, zone,
                        {{"Юг", PixelPoint{50, 60}, 0, 0, std::nullopt},
                         {"Исток", PixelPoint{50, 50}, 0, 0, std::nullopt}},
                        frame);
  ASSERT_EQ(rows.size(), 3U);
  EXPECT_EQ(rows[0].ArrivalText, "сразу");
  EXPECT_EQ(rows[1].Name, "Исток");
  EXPECT_EQ(rows[1].DistanceText, "0");
  EXPECT_EQ(rows[2].DistanceText, "100");
  EXPECT_EQ(rows[2].AzimuthText, "180");
  EXPECT_EQ(rows[2].At, (MapPoint{0, -100}));
  EXPECT_EQ(rows[2].VerdictText, "в зоне заражения");
}

TEST(ObjectsTable, ClockTimesAfterTheAccident) {
  struct Row {
    int accident;
    float arrival;
    const char* clock;
  };
  for (const Row& r : {Row{14 * 3600, 500, "14:08"}, Row{0, 59.9F, "00:00"},
                       Row{23 * 3600 + 59 * 60, 60, "00:00 (+1 сут.)"},
                       Row{12 * 3600, 100000, "15:46 (+1 сут.)"}}) {
    EXPECT_EQ(ClockText(r.accident, r.arrival), r.clock);
  }
  const ForecastData d = Default();
  const auto rows = BuildObjectsTable(
      d, ZoneGeometry(d, 0), {{"Ферма", std::nullopt, 300, 0, std::nullopt}},
      MapFrame(), 3600);
  EXPECT_EQ(rows[0].ClockText, "01:08");
  // 500 s and 1.3 h after 01:00, rounded up.
  EXPECT_EQ(rows[0].HarmEndClockText, "02:27");
  EXPECT_EQ(rows[1].ClockText, "");  // upwind: no arrival
  const std::string text = ObjectsTableText(rows, true);
  EXPECT_EQ(text,
            "Объект\tРасстояние, м\tАзимут, °\tПоложение\tПодход "
            "воздуха\tОкончание действия\tВремя подхода\tВремя окончания\n"
            "Объект экономики\t1000\t180\tв зоне заражения\tчерез 8 мин 20 "
            "с\tчерез 1 ч 26 мин 20 с\t01:08\t02:27\n"
            "Ферма\t300\t0\tвне зон\tне подойдёт\t—\t\t\n");
  EXPECT_EQ(ObjectsTableCells(rows[1], false).size(), 6U);
  // The end's clock time says what its words say: 240,3 s and 1.3 h end
  // 0,3 s past a whole minute, which the words leave out.
  const auto past =
      BuildObjectsTable(d, ZoneGeometry(d, 270),
                        {{"Ферма", std::nullopt, 480.6, 90, std::nullopt}},
                        MapFrame(), 17 * 3600 + 40 * 60);
  EXPECT_EQ(past[1].HarmEndText, "через 1 ч 22 мин");
  EXPECT_EQ(past[1].HarmEndClockText, "19:02");
  for (const Row& r : {Row{14 * 3600, 500, "14:09"}, Row{0, 60, "00:01"},
                       Row{23 * 3600 + 59 * 60, 0.5F, "00:00 (+1 сут.)"}}) {
    EXPECT_EQ(EndClockText(r.accident, r.arrival), r.clock);
  }
}

// The arrival in the words the verdict and the picture use; with no zone
// (nothing released) no row is in one and no air comes, clock or not.
TEST(ObjectsTable, ArrivalWordsAndNoZone) {
  struct Case {
    const char* quantity;
    double distance;
    const char* verdict;
    const char* arrival;
  };
  for (const Case& c :
       {Case{"10000", 0.9, "в зоне заражения", "менее чем через 1 с"},
        Case{"10000", 1.2, "в зоне заражения", "через 1 с"},
        Case{"0", 0.9, "зоны заражения нет", "—"},
        Case{"0", 1000, "зоны заражения нет", "—"}}) {
    const ForecastData d = Default("1000", c.quantity);
    const auto rows = BuildObjectsTable(
        d, ZoneGeometry(d, 0),
        {{"Мост", std::nullopt, c.distance, 180, std::nullopt}}, MapFrame(),
        3600);
    ASSERT_EQ(rows.size(), 2U);
    EXPECT_EQ(rows[1].VerdictText, c.verdict)
        << c.quantity << " " << c.distance;
    EXPECT_EQ(rows[1].ArrivalText, c.arrival)
        << c.quantity << " " << c.distance;
    EXPECT_EQ(rows[1].ClockText.empty(), *c.quantity == '0');
    if (*c.quantity == '0') {
      EXPECT_EQ(rows[0].VerdictText, "зоны заражения нет");
      EXPECT_EQ(rows[0].ClockText, "");
    }
  }
}

TEST(ObjectsTable, AzimuthsRoundIntoTheCircle) {
  const ForecastData d = Default();
  const auto rows = BuildObjectsTable(
      d, ZoneGeometry(d, 90),
      {{"Север", std::nullopt, 1.4, 359.6, std::nullopt}}, MapFrame());
  EXPECT_EQ(rows[1].AzimuthText, "0");
  EXPECT_EQ(rows[1].DistanceText, "1");
  ObjectRow tabbed = rows[1];
  tabbed.Name = "a\tb\nc";
  EXPECT_THAT(ObjectsTableText({tabbed}, false),
              ::testing::HasSubstr("\na b c\t1\t0\t"));
  // Pasted into a spreadsheet: a text, never a formula, and no escape or
  // bell from the name.
  ObjectRow formula = rows[1];
  formula.Name = "=1+1\x1B\x07\x7F";
  EXPECT_THAT(ObjectsTableText({formula}, false),
              ::testing::HasSubstr("\n'=1+1\t1\t0\t"));
}

// The report's copy carries the table, under its heading, only when the
// situation adds an object to the main one.
TEST(ObjectsTable, TheReportTextCarriesTheTableWithObjects) {
  const ForecastData d = Default();
  const ReportContent report = MakeReport(d, {}, {2026, 12, 25, 14, 0});
  const std::string alone = ReportPlainText(report);
  const auto main = BuildObjectsTable(d, ZoneGeometry(d, 0), {}, MapFrame());
  EXPECT_EQ(ReportPlainText(report, main, false), alone);
  const auto rows = BuildObjectsTable(
      d, ZoneGeometry(d, 0), {{"Ферма", std::nullopt, 300, 0, std::nullopt}},
      MapFrame());
  EXPECT_EQ(
      ReportPlainText(report, rows, false),
      alone + "\nОбъекты в районе аварии\n" + ObjectsTableText(rows, false));
}

TEST(ObjectsTable, ANewObjectIsNumberedAfterTheOthersDownTheWind) {
  Situation s;
  struct Case {
    int windFrom;
    double azimuth;
  };
  for (Case c : {Case{0, 180}, Case{135, 315}, Case{180, 0}, Case{359, 179}}) {
    s.WindFrom = c.windFrom;
    SituationObject o = NewTypedObject(s);
    EXPECT_EQ(o.Name, "Объект " + std::to_string(s.Objects.size() + 1));
    EXPECT_FALSE(o.At.has_value());
    EXPECT_EQ(o.Distance, 1000);
    EXPECT_EQ(o.Azimuth, c.azimuth) << c.windFrom;
    s.Objects.push_back(o);
  }
  EXPECT_EQ(s.Objects.front().Name, "Объект 1");
  EXPECT_EQ(s.Objects.back().Name, "Объект 4");
}

}  // namespace
}  // namespace sdyav
