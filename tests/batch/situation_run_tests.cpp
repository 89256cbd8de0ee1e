// sdyav-batch --situation: a situation file's objects table without a
// window, in the user's dialect, and the tool's arguments for it.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

#include "batch.h"
#include "batch_test_support.h"
#include "sdyav/cp1251.h"
#include "sdyav/geo_export.h"
#include "situation_run.h"

namespace sdyav::batch {
namespace {

std::string Fixture(const std::string& name) {
  std::ifstream in(std::string(SDYAV_FIXTURES) + "/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

SituationAnswer Answer(const std::string& text, char separator = ',',
                       Encoding encoding = Encoding::Utf8) {
  SituationOptions o;
  o.path = "plan.sdyav.json";
  o.separator = separator;
  o.encoding = encoding;
  return AnswerSituation(text, o);
}

// The file the window's and the page's tests open: its table as they show
// it (plan.objects.txt, cells between tabs).
TEST(SituationRun, TheTableTheWindowShows) {
  const std::string file = Fixture("plan.sdyav.json");
  const std::string shown = Fixture("plan.objects.txt");
  ASSERT_FALSE(shown.empty());
  // No cell has a ";": the cells as they are between the separators.
  SituationAnswer a = Answer(file, ';');
  ASSERT_EQ(a.error, "");
  std::replace(a.output.begin(), a.output.end(), ';', '\t');
  EXPECT_EQ(a.output, shown);

  // With "," the headings that hold a comma are quoted.
  a = Answer(file);
  ASSERT_EQ(a.error, "");
  EXPECT_EQ(a.output.substr(0, a.output.find('\n')),
            "Объект,\"Расстояние, м\",\"Азимут, °\",Положение,Подход "
            "воздуха,Окончание действия");
  // In Windows-1251, byte for byte the same text.
  const SituationAnswer cp = Answer(file, ';', Encoding::Cp1251);
  ASSERT_EQ(cp.error, "");
  std::string back = DecodeCp1251(cp.output).value_or("");
  std::replace(back.begin(), back.end(), ';', '\t');
  EXPECT_EQ(back, shown);
}

// The accident's time in the file's details: the two clock columns, as the
// window adds them; the horizon bounds the zone.
TEST(SituationRun, ClockTimesAndHorizonFromTheFile) {
  const std::string file =
      R"({"format": "sdyav-situation", "version": 1,
  "inputs": {"substance": "Хлор", "stability": "Инверсия", "wind_speed": 1,
             "storage": "Обвалованное", "terrain": "Открытая",
             "distance": 1000, "quantity": 500},
  "report": {"accident": "2026-12-25T14:00", "horizon_hours": 4},
  "source": [0, 0], "wind_from": 270,
  "objects": [{"name": "Школа № 3", "distance": 600, "azimuth": 90}]})";
  const SituationAnswer a = Answer(file, ';');
  ASSERT_EQ(a.error, "") << a.error;
  EXPECT_EQ(a.output,
            "Объект;Расстояние, м;Азимут, °;Положение;Подход воздуха;Окончание "
            "действия;Время подхода;Время окончания\n"
            "Объект экономики;1000;90;в зоне заражения;через 8 мин 20 с;через "
            "20 ч 8 мин 20 с;14:08;10:09 (+1 сут.)\n"
            "Школа № 3;600;90;в зоне заражения;через 5 мин;через 20 ч 5 "
            "мин;14:05;10:05 (+1 сут.)\n");
}

TEST(SituationRun, WhatIsRefused) {
  const struct {
    std::string Text;
    std::string Error;
  } cases[] = {
      {"{", "plan.sdyav.json: "},
      {R"({"format": "sdyav-situation", "version": 1,
  "inputs": {"distance": null}, "source": [0, 0], "wind_from": 0,
  "objects": []})",
       "plan.sdyav.json: the main window's input: "},
  };
  for (const auto& [text, error] : cases) {
    const SituationAnswer a = Answer(text);
    EXPECT_EQ(a.output, "") << text;
    EXPECT_TRUE(a.error.starts_with(error)) << a.error;
  }
  // A name Windows-1251 has no letter for.
  const SituationAnswer a = Answer(
      R"({"format": "sdyav-situation", "version": 1, "source": [0, 0],
  "wind_from": 0, "objects": [{"name": "Школа ☢", "distance": 1, "azimuth": 0}]})",
      ',', Encoding::Cp1251);
  EXPECT_EQ(a.error,
            "\"Школа ☢\" has a character Windows-1251 lacks: use "
            "--encoding=utf-8");
}

#ifndef _WIN32
TEST(SituationRun, TheToolsArguments) {
  const std::string plan = std::string(SDYAV_FIXTURES) + "/plan.sdyav.json";
  const struct {
    std::string Args;
    std::string Err;
    int Status;
  } cases[] = {
      {"--situation", "sdyav-batch: --situation needs a situation file\n",
       kExitFailure},
      {"--situation=", "sdyav-batch: --situation needs a situation file\n",
       kExitFailure},
      {"--kml", "sdyav-batch: --kml needs --situation FILE\n", kExitFailure},
      {"--situation " + plan + " --gpx --kml",
       "sdyav-batch: --gpx and --kml: one output at a time\n", kExitFailure},
      {"--details --situation " + plan,
       "sdyav-batch: --details is for scenarios on standard input, not for "
       "--situation\n",
       kExitFailure},
      {"--situation /nonexistent/a.sdyav.json",
       "sdyav-batch: cannot read \"/nonexistent/a.sdyav.json\": No such file "
       "or directory\n",
       kExitFailure},
      {"--situation=" + plan + " --no-header </dev/null", "", kExitOk},
      // A plan in metres has no latitude and longitude to export.
      {"--situation " + plan + " --kml",
       "sdyav-batch: " + plan + ": " + std::string(kGeoExportNeedsCoordinates) +
           "\n",
       kExitFailure},
  };
  for (const auto& [args, err, status] : cases) {
    const Outcome o = RunScript("$BATCH " + args);
    EXPECT_EQ(o.err, err) << args;
    EXPECT_EQ(o.status, status) << args;
  }
  // Without a header line, the rows alone.
  const Outcome o =
      RunScript("$BATCH --no-header --delimiter=\\; --situation " + plan);
  EXPECT_TRUE(o.out.starts_with("Объект экономики;1000;90;")) << o.out;
  EXPECT_EQ(std::count(o.out.begin(), o.out.end(), '\n'), 4);
}
#endif

}  // namespace
}  // namespace sdyav::batch
