#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "../support/memory_host.h"
#include "../support/report_texts.h"
#include "sdyav/report_content.h"

namespace sdyav {
namespace {

// The forecast the window opens with.
ForecastData DefaultForecast() {
  testing::MemoryHost host;  // "," its separator
  ForecastEngine engine(host);
  engine.StartUp();
  return DescribeShownForecast(engine.State(), host);
}

ReportDetails EveryDetail() {
  ReportDetails d;
  d.Organisation = "ООО «Химпром»";
  d.Facility = "Склад аммиака № 2";
  d.Place = "г. Новомосковск, ул. Заводская, 5";
  d.AccidentTime = ReportTime{2026, 12, 25, 9, 30};
  d.HorizonHours = 4;
  d.MadeByName = "Иванов И. И.";
  d.MadeByPosition = "Начальник штаба ГО";
  d.ApprovedBy = "Директор Петров П. П.";
  return d;
}

constexpr ReportTime kMade{2026, 12, 25, 10, 5};

using testing::kConclusion;
using testing::kInputsAndResults;

TEST(ReportContent, PlainTextWithEveryDetail) {
  const std::string expected =
      R"(Прогноз химической обстановки при аварии со СДЯВ

Организация: ООО «Химпром»
Объект: Склад аммиака № 2
Место аварии: г. Новомосковск, ул. Заводская, 5
Дата и время аварии: 25.12.2026 09:30
Дата и время составления: 25.12.2026 10:05

)" + kInputsAndResults +
      R"(Подход заражённого воздуха к объекту: 25.12.2026 09:38
Окончание поражающего действия на объекте: 25.12.2026 10:57
)" + kConclusion +
      R"(
Прогноз составил: Начальник штаба ГО Иванов И. И.   Подпись: ________________

Прогноз утвердил: Директор Петров П. П.   Подпись: ________________

Составлено программой sdyav )" +
      std::string(ProgramVersion()) + "\n";
  EXPECT_EQ(
      ReportPlainText(MakeReport(DefaultForecast(), EveryDetail(), kMade)),
      expected);
}

// Details from a received file or the settings: the copied text keeps
// them, one line each, without escapes, bells or line breaks of theirs.
TEST(ReportContent, PlainTextLeavesOutControlCharactersOfTheDetails) {
  ReportDetails d = EveryDetail();
  d.Organisation = "ООО\x1B[2J «Химпром»\x07\x7F";
  d.Place = "г. Новомосковск,\nул. Заводская, 5";
  d.ApprovedBy = "Директор\r\x1B Петров П. П.";
  const std::string text =
      ReportPlainText(MakeReport(DefaultForecast(), d, kMade));
  EXPECT_NE(text.find("\nОрганизация: ООО[2J «Химпром»\n"), std::string::npos)
      << text;
  EXPECT_NE(text.find("\nМесто аварии: г. Новомосковск, ул. Заводская, 5\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("Прогноз утвердил: Директор  Петров П. П."),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find('\x1B'), std::string::npos);
  EXPECT_EQ(text.find('\x07'), std::string::npos);
}

TEST(ReportContent, PlainTextWithNoDetailLeavesBlanksToFillIn) {
  const std::string expected =
      R"(Прогноз химической обстановки при аварии со СДЯВ

Организация: ______________________________
Объект: ______________________________
Место аварии: ______________________________
Дата и время аварии: __.__.____ __:__
Дата и время составления: 25.12.2026 10:05

)" + kInputsAndResults +
      kConclusion +
      R"(
Прогноз составил: ______________________________   Подпись: ________________
(должность, фамилия, инициалы)

Прогноз утвердил: ______________________________   Подпись: ________________
(должность, фамилия, инициалы)

Составлено программой sdyav )" +
      std::string(ProgramVersion()) + "\n";
  EXPECT_EQ(ReportPlainText(MakeReport(DefaultForecast(), {}, kMade)),
            expected);
}

TEST(ReportContent, OnlyOneOfNameAndPositionAndNoClockTimesWithoutAZone) {
  ReportDetails details = EveryDetail();
  details.MadeByPosition.clear();
  ForecastData d = DefaultForecast();
  d.NoZone = true;
  const ReportContent r = MakeReport(d, details, kMade);
  EXPECT_EQ(r.Signatures.at(0).Line,
            "Прогноз составил: Иванов И. И.   Подпись: ________________");
  EXPECT_EQ(r.Signatures.at(0).Hint, "");
  for (const ReportRow& row : r.Sections.at(1).Rows) {
    EXPECT_NE(row.Name, "Подход заражённого воздуха к объекту");
  }
}

TEST(ReportContent, NoTravelWarningWithinTheLimit) {
  ForecastData d = DefaultForecast();
  d.BeyondTravel = false;
  d.TravelWarning.clear();
  const ReportContent r = MakeReport(d, {}, kMade);
  ASSERT_EQ(r.Sections.at(2).Heading, "Вывод");
  EXPECT_EQ(r.Sections.at(2).Rows.size(), 1U);
}

TEST(ReportContent, ClockTimes) {
  const struct {
    ReportTime from;
    double seconds;
    bool up;
    const char* shown;
  } cases[] = {
      {{2026, 12, 25, 9, 30}, 500, false, "25.12.2026 09:38"},
      {{2026, 12, 25, 9, 30}, 500, true, "25.12.2026 09:39"},
      {{2026, 12, 25, 9, 30}, 4680, true, "25.12.2026 10:48"},
      {{2026, 12, 31, 23, 59}, 61, false, "01.01.2027 00:00"},
      {{2028, 2, 28, 22, 0}, 22 * 3600.0, true, "29.02.2028 20:00"},
      {{2027, 2, 28, 22, 0}, 22 * 3600.0, true, "01.03.2027 20:00"},
      {{2026, 1, 1, 0, 0}, 0.2, false, "01.01.2026 00:00"},
      {{2026, 1, 1, 0, 0}, 0.2, true, "01.01.2026 00:01"},
  };
  for (const auto& c : cases) {
    const auto at = AddSeconds(c.from, c.seconds, c.up);
    ASSERT_TRUE(at.has_value()) << c.shown;
    EXPECT_EQ(FormatReportTime(*at), c.shown);
  }
  EXPECT_FALSE(AddSeconds({2026, 2, 30, 0, 0}, 60).has_value());
  EXPECT_FALSE(AddSeconds({2026, 1, 1, 24, 0}, 60).has_value());
  EXPECT_FALSE(AddSeconds({2026, 1, 1, 0, 0}, 1e300).has_value());
}

TEST(ReportContent, MadeLinePadsEveryFieldAsTheWindowShowsIt) {
  const struct {
    ReportTime made;
    const char* line;
  } cases[] = {
      {{2026, 1, 2, 3, 4}, "Дата и время составления: 02.01.2026 03:04"},
      {{1999, 12, 31, 23, 59}, "Дата и время составления: 31.12.1999 23:59"},
      {{987, 7, 9, 0, 0}, "Дата и время составления: 09.07.0987 00:00"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReportMadeLine(c.made), c.line);
  }
}

// The picture's height on the first page of a report 600 wide, a line 15.
TEST(ReportContent, PictureTakesTheRoomLeftAndGivesItUpToAShortTable) {
  struct Case {
    const char* what;
    double room;
    std::optional<double> table;
    ReportPictureFit fit;
  };
  const Case cases[] = {
      {"all the room", 400, std::nullopt, {400, false, true}},
      {"up to its shape", 900, std::nullopt, {450, false, true}},
      {"room too small to draw in", 100, std::nullopt, {100, false, false}},
      {"a short table beside", 700, 200, {450, true, true}},
      {"the room the table leaves", 500, 200, {300, true, true}},
      {"just big enough to read", 380, 200, {180, true, true}},
      {"a long table from the next page", 379, 200, {379, false, true}},
  };
  for (const Case& c : cases) {
    const ReportPictureFit fit = FitReportPicture(600, c.room, c.table, 15);
    EXPECT_DOUBLE_EQ(fit.Height, c.fit.Height) << c.what;
    EXPECT_EQ(fit.TableHere, c.fit.TableHere) << c.what;
    EXPECT_EQ(fit.Drawn, c.fit.Drawn) << c.what;
  }
}

// The report's table printed narrow: a number and its unit, a heading's
// "°" and its word, held together; other spaces still break.
TEST(ReportContent, CellsKeepEachNumberWithItsUnit) {
  const struct {
    const char* cell;
    const char* printed;
  } cases[] = {
      {"через 4 мин 10 с", "через 4\u00a0мин 10\u00a0с"},
      {"Азимут, °", "Азимут,\u00a0°"},
      {"в зоне возможного заражения", "в зоне возможного заражения"},
      {"Школа № 3", "Школа № 3"},
      {"17:44 (+1 сут.)", "17:44\u00a0(+1\u00a0сут.)"},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReportCellText(c.cell), c.printed) << c.cell;
  }
}

}  // namespace
}  // namespace sdyav
