#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sdyav/report_content.h"

namespace sdyav {
namespace {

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

TEST(ReportContent, SectionsHoldTheInputsResultsVerdictAndNumberedNotes) {
  ForecastData d;
  d.ChoiceTexts = {"Хлор", "Инверсия", "1", "Необвалованное", "Открытая"};
  d.Distance = 1000;
  d.Quantity = 10000;
  d.Lines = {"l1", "l2", "l3", "l4", "l5"};
  d.AirSpeedText = "5 м/с";
  d.ArrivalText = "3 мин 20 с";
  d.DurationText = "1 ч";
  d.Verdict = "вывод";
  d.Notes = {"первое", "второе"};

  std::vector<std::string> headings;
  std::vector<std::vector<std::string>> rows;
  for (const ReportSection& s : ReportSections(d)) {
    headings.push_back(s.Heading);
    rows.emplace_back();
    for (const ReportRow& row : s.Rows) {
      rows.back().push_back(ReportRowText(row));
    }
  }
  EXPECT_EQ(headings,
            (std::vector<std::string>{"Исходные данные", "Результаты прогноза",
                                      "Вывод", "Примечания"}));
  ASSERT_EQ(rows.size(), 4U);
  EXPECT_EQ(rows[0], (std::vector<std::string>{
                         "Тип СДЯВ: Хлор",
                         "Вертикальная устойчивость атмосферы: Инверсия",
                         "Скорость ветра, м/с: 1",
                         "Тип хранилища СДЯВ: Необвалованное",
                         "Тип местности: Открытая",
                         "Расстояние до объекта экономики, м: 1000",
                         "Колличество СДЯВ, кг: 10000",
                     }));
  EXPECT_EQ(rows[1],
            (std::vector<std::string>{
                "l1", "l2", "l3", "l4", "l5",
                "Скорость переноса зараженного воздуха: 5 м/с",
                "Время подхода зараженного воздуха (ч, мин, с): 3 мин 20 с",
                "Продолжительность поражающего действия (ч, мин, с): 1 ч"}));
  EXPECT_EQ(rows[2], (std::vector<std::string>{"вывод"}));
  EXPECT_EQ(rows[3], (std::vector<std::string>{"1. первое", "2. второе"}));
}

}  // namespace
}  // namespace sdyav
