#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "../support/memory_host.h"
#include "sdyav/situation_edit.h"
#include "sdyav/texts.h"

namespace sdyav {
namespace {

using ::testing::HasSubstr;

// The default forecast (ammonia, inversion, wind 1 m/s: a depth of
// 128934.84 m) at 1000 m.
ForecastData Default() {
  testing::MemoryHost host;
  ForecastEngine engine(host);
  engine.StartUp();
  return DescribeShownForecast(engine.State(), host);
}

// A map of 400 x 300 pixels, 10 m a pixel, the source in the middle, one
// object typed and one placed on it.
SituationEditor Editor() {
  SituationEditor e;
  e.SetMap("plan.png", 400, 300);
  EXPECT_TRUE(e.SetScale({{50, 250}, {150, 250}}, 1000));
  e.SetWindFrom(-90);  // from the west: the zone lies east
  e.AddTypedObject();  // "Объект 1", 1000 m east
  EXPECT_TRUE(e.AddObjectAt("Школа", {260, 150}));
  return e;
}

TEST(SituationEdit, TypedNumbers) {
  struct Case {
    const char* text;
    std::optional<double> value;
  };
  for (const Case& c :
       {Case{"2500", 2500}, Case{" 12,5 ", 12.5}, Case{"12.5", 12.5},
        Case{"\xC2\xA0"
             "7",
             7},
        Case{"-3", -3}, Case{"", std::nullopt}, Case{" ", std::nullopt},
        Case{"12,5,1", std::nullopt}, Case{"1.2,5", std::nullopt},
        Case{"12м", std::nullopt}, Case{"inf", std::nullopt},
        Case{"nan", std::nullopt}, Case{"1e999", std::nullopt},
        // Thousands apart, as typed and as the table shows them.
        Case{"50 000", 50000},
        Case{"1\xC2\xA0"
             "234,5",
             1234.5},
        Case{"128\xE2\x80\xAF"
             "934,84",
             128934.84},
        Case{"1 000 000", 1e6}, Case{"-2 500", -2500},
        Case{"50 00", std::nullopt}, Case{"5000 000", std::nullopt},
        Case{"1 2", std::nullopt}, Case{"1  000", std::nullopt},
        Case{"1,234 5", std::nullopt}, Case{"12 м", std::nullopt}}) {
    EXPECT_EQ(ReadTypedNumber(c.text), c.value) << c.text;
  }
}

// Which cells of a row may be edited: the name of any object, the main
// one's too, the distance and azimuth of a typed one only, nothing of the
// forecast's columns.
TEST(SituationEdit, EditableCells) {
  const SituationEditor e = Editor();
  const ObjectsTableView table = e.Table(Default(), std::nullopt);
  ASSERT_EQ(table.Rows.size(), 3U);
  std::vector<std::vector<bool>> editable;
  std::vector<std::string> names;
  for (const ObjectsTableRow& r : table.Rows) {
    editable.push_back(r.Editable);
    names.push_back(r.Cells[0]);
  }
  // By arrival: the school 600 m east, the typed object 1000 m down wind.
  EXPECT_EQ(names, (std::vector<std::string>{"Объект экономики", "Школа",
                                             "Объект 1"}));
  EXPECT_EQ(editable, (std::vector<std::vector<bool>>{
                          {true, false, false, false, false, false},
                          {true, false, false, false, false, false},
                          {true, true, true, false, false, false}}));
  EXPECT_EQ(table.Headings, ObjectsTableHeadings(false));
  EXPECT_TRUE(table.InReport);
  EXPECT_EQ(table.Text, ObjectsTableText(e.Rows(Default()), false));
  // Tab through them as in a spreadsheet, and Shift+Tab back; past either
  // end, out of the table. From a cell of the figures, the next after it.
  std::vector<TableCell> forward{{0, 0}};
  while (const auto next = NextEditableCell(table, forward.back(), true)) {
    forward.push_back(*next);
  }
  EXPECT_EQ(forward,
            (std::vector<TableCell>{{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}}));
  std::vector<TableCell> back{{2, 2}};
  while (const auto next = NextEditableCell(table, back.back(), false)) {
    back.push_back(*next);
  }
  EXPECT_EQ(back, std::vector<TableCell>(forward.rbegin(), forward.rend()));
  EXPECT_EQ(NextEditableCell(table, {1, 3}, true), (TableCell{2, 0}));
  EXPECT_EQ(NextEditableCell(table, {1, 3}, false), (TableCell{1, 0}));
  EXPECT_EQ(RowOfObject(table, 0), 2);
  EXPECT_EQ(RowOfObject(table, kMainObjectIndex), 0);
  EXPECT_FALSE(RowOfObject(table, 5));
  // With the accident's time two columns more, never editable.
  const ObjectsTableView clock = e.Table(Default(), 14 * 3600);
  EXPECT_EQ(clock.Rows[2].Editable.size(), 8U);
  EXPECT_FALSE(clock.Rows[2].Editable[6]);
  EXPECT_FALSE(clock.Rows[2].Editable[7]);
}

// A cell's new text: taken when it is a name, a distance or an azimuth,
// else refused and the object as it was.
TEST(SituationEdit, EditsAndTheirRefusals) {
  struct Case {
    const char* what;
    int index;  // 0 the typed object, 1 the placed one
    int column;
    const char* text;
    bool taken;
    SituationObject after;
  };
  const SituationObject typed{"Объект 1", std::nullopt, 1000, 90, std::nullopt};
  const SituationObject placed{"Школа", PixelPoint{260, 150}, 0, 0,
                               std::nullopt};
  const Case cases[] = {
      {"a name",
       0,
       0,
       "  Водозабор ",
       true,
       {"Водозабор", std::nullopt, 1000, 90, std::nullopt}},
      {"a blank name", 0, 0, " \t", false, typed},
      {"a distance",
       0,
       1,
       "50000",
       true,
       {"Объект 1", std::nullopt, 50000, 90, std::nullopt}},
      {"a distance with a comma",
       0,
       1,
       "12,5",
       true,
       {"Объект 1", std::nullopt, 12.5, 90, std::nullopt}},
      {"no distance", 0, 1, "далеко", false, typed},
      {"an empty distance", 0, 1, "", false, typed},
      {"a negative distance", 0, 1, "-1", false, typed},
      {"a zero distance",
       0,
       1,
       "-0",
       true,
       {"Объект 1", std::nullopt, 0, 90, std::nullopt}},
      {"an azimuth",
       0,
       2,
       "359,5",
       true,
       {"Объект 1", std::nullopt, 1000, 359.5, std::nullopt}},
      {"a full circle", 0, 2, "360", false, typed},
      {"a negative azimuth", 0, 2, "-10", false, typed},
      {"the verdict", 0, 3, "в зоне заражения", false, typed},
      {"a placed object's name",
       1,
       0,
       "Школа № 3",
       true,
       {"Школа № 3", PixelPoint{260, 150}, 0, 0, std::nullopt}},
      {"a placed object's distance", 1, 1, "100", false, placed},
      {"a placed object's azimuth", 1, 2, "100", false, placed},
      {"no such object", 2, 0, "Мост", false, typed},
      {"the main object's distance", -1, 1, "100", false, typed},
  };
  for (const Case& c : cases) {
    SituationEditor e = Editor();
    EXPECT_EQ(e.EditCell(c.index, c.column, c.text), c.taken) << c.what;
    const int shown = c.index == 1 ? 1 : 0;
    EXPECT_EQ(e.Data().Objects[static_cast<std::size_t>(shown)], c.after)
        << c.what;
    EXPECT_EQ(e.Data().Objects.size(), 2U) << c.what;
  }
  // "-0" is 0, and written so.
  SituationEditor e = Editor();
  ASSERT_TRUE(e.EditCell(0, 1, "-0"));
  EXPECT_FALSE(std::signbit(e.Data().Objects[0].Distance));
}

TEST(SituationEdit, RenamesAndRemoves) {
  SituationEditor e = Editor();
  // The main object by its name, in the table and the file.
  EXPECT_TRUE(e.EditCell(kMainObjectIndex, 0, " Завод «Восток» "));
  EXPECT_FALSE(e.Rename(kMainObjectIndex, " "));
  EXPECT_EQ(e.Data().MainObject, "Завод «Восток»");
  EXPECT_EQ(e.Rows(Default()).front().Name, "Завод «Восток»");
  EXPECT_THAT(e.FileText({}, {}),
              HasSubstr(R"("main_object": "Завод «Восток»")"));
  EXPECT_TRUE(e.Rename(1, "Школа № 3"));
  EXPECT_FALSE(e.Rename(1, ""));
  EXPECT_FALSE(e.Rename(5, "Мост"));
  EXPECT_EQ(e.Data().Objects[1].Name, "Школа № 3");
  EXPECT_FALSE(e.Remove(-1));  // the main object stays
  EXPECT_FALSE(e.Remove(2));
  EXPECT_TRUE(e.Remove(0));
  ASSERT_EQ(e.Data().Objects.size(), 1U);
  EXPECT_EQ(e.Data().Objects[0].Name, "Школа № 3");
  // The next one typed is numbered after those there are.
  e.AddTypedObject();
  EXPECT_EQ(e.Data().Objects[1].Name, "Объект 2");
}

// The axis dragged to a point: the wind blows from the other side, on a
// map turned or not.
// No more objects than a file may hold, no name longer than it takes,
// however they come: placed, typed, added or renamed, each with its reason.
TEST(SituationEdit, ObjectsAndNamesWithinTheFilesLimits) {
  SituationEditor e = Editor();  // two objects
  std::string longest;
  for (std::size_t i = 0; i < kObjectNameMaxCharacters; ++i) {
    longest += "ж";
  }
  EXPECT_EQ(SituationEditor::NameProblem(longest), "");
  EXPECT_EQ(SituationEditor::NameProblem(" " + longest + " "), "");
  EXPECT_EQ(SituationEditor::NameProblem(longest + "ж"),
            "Название объекта длиннее 200 знаков (201)");
  EXPECT_EQ(SituationEditor::NameProblem(" \t"), "Нужно название объекта");
  EXPECT_FALSE(e.Rename(0, longest + "ж"));
  EXPECT_FALSE(e.EditCell(0, 0, longest + "ж"));
  EXPECT_FALSE(e.AddObjectAt(longest + "ж", {10, 10}));
  EXPECT_FALSE(e.AddTypedObject(longest + "ж", 1, 1));
  EXPECT_TRUE(e.Rename(0, longest));
  while (e.Data().Objects.size() < kSituationMaxObjects - 2) {
    ASSERT_TRUE(e.AddTypedObject());
  }
  EXPECT_TRUE(e.AddTypedObject(longest, 1, 1));
  EXPECT_EQ(e.AddObjectProblem(), "");
  EXPECT_TRUE(e.AddObjectAt(longest, {10, 10}));
  EXPECT_EQ(e.Data().Objects.size(), kSituationMaxObjects);
  EXPECT_EQ(e.AddObjectProblem(),
            "Объектов уже 2000: больше в обстановку не добавить");
  const Situation full = e.Data();
  EXPECT_FALSE(e.AddTypedObject());
  EXPECT_FALSE(e.AddTypedObject("Мост", 1, 1));
  EXPECT_FALSE(e.AddObjectAt("Мост", {10, 10}));
  EXPECT_EQ(e.Data(), full);
  // And what it holds then opens again.
  EXPECT_EQ(ReadSituation(e.FileText({}, {})).Objects, full.Objects);
  ASSERT_TRUE(e.Remove(0));
  EXPECT_EQ(e.AddObjectProblem(), "");
}

TEST(SituationEdit, TheAxisDraggedTurnsTheWind) {
  struct Case {
    const char* what;
    std::optional<PixelLine> north;
    PixelPoint to;
    bool turned;
    int windFrom;
  };
  for (const Case& c : {
           Case{"north", std::nullopt, {200, 10}, true, 180},
           Case{"west", std::nullopt, {10, 150}, true, 90},
           Case{"south-west", std::nullopt, {100, 250}, true, 45},
           Case{"the source itself", std::nullopt, {200, 150}, false, 270},
           Case{"the wind as it is", std::nullopt, {390, 150}, false, 270},
           // North on the image's right: up is west.
           Case{"up on a turned map",
                PixelLine{{0, 0}, {10, 0}},
                {200, 10},
                true,
                90},
       }) {
    SituationEditor e = Editor();
    if (c.north) {
      ASSERT_TRUE(e.SetNorth(*c.north));
    }
    EXPECT_EQ(e.TurnAxisTo(c.to), c.turned) << c.what;
    EXPECT_EQ(e.Data().WindFrom, c.windFrom) << c.what;
  }
  SituationEditor none;
  EXPECT_FALSE(none.TurnAxisTo({10, 10}));  // no map, no axis to drag
  // The handle reaches the zone's end at the accepted depth, 28,8 km, at
  // least 40 map pixels from the source.
  SituationEditor e = Editor();
  const std::optional<PixelLine> handle = e.AxisHandle(Default());
  ASSERT_TRUE(handle);
  EXPECT_EQ(handle->From, (PixelPoint{200, 150}));
  EXPECT_NEAR(handle->To.X, 200 + 2880, 0.01);
  EXPECT_NEAR(handle->To.Y, 150, 1e-6);
  EXPECT_FALSE(none.AxisHandle(Default()));
}

// Clicks place nothing off the map or without one; two clicks on one point
// are no line; the scale stands for a length within its bounds.
TEST(SituationEdit, PicksOnTheMapOnly) {
  SituationEditor e = Editor();
  const Situation before = e.Data();
  EXPECT_FALSE(e.SetSource({401, 10}));
  EXPECT_FALSE(e.SetSource({10, -0.5}));
  EXPECT_FALSE(e.AddObjectAt("Склад", {-1, 10}));
  EXPECT_FALSE(e.AddObjectAt(" ", {10, 10}));
  EXPECT_FALSE(e.SetNorth({{10, 10}, {10, 10}}));
  EXPECT_FALSE(e.SetNorth({{10, 10}, {10, 400}}));
  EXPECT_FALSE(e.SetScale({{10, 10}, {20, 10}}, 0));
  EXPECT_FALSE(e.SetScale({{10, 10}, {20, 10}}, kScaleMaxMetres * 2));
  EXPECT_FALSE(e.SetScale({{10, 10}, {10, 10}}, 100));
  EXPECT_EQ(e.Data(), before);
  // The edges are the map's.
  EXPECT_TRUE(e.SetSource({400, 300}));
  EXPECT_TRUE(e.AddObjectAt(" Склад ", {0, 0}));
  EXPECT_EQ(e.Data().Objects.back().Name, "Склад");
  EXPECT_TRUE(e.SetScale({{0, 0}, {0, 100}}, 500));
  EXPECT_DOUBLE_EQ(e.Frame().MetresPerPixel(), 5);

  SituationEditor none;
  EXPECT_FALSE(none.SetSource({0, 0}));
  EXPECT_FALSE(none.AddObjectAt("Склад", {0, 0}));
  EXPECT_EQ(none.ApplyWorldFile("1\n0\n0\n-1\n0\n0\n", "plan.pgw"),
            "Сначала откройте карту");
}

// The keyboard's point on the map: steps from the ladder, moves of whole
// steps in the map's metres, kept on the map.
TEST(SituationEdit, TheKeyboardsPointOnTheMap) {
  struct Start {
    double metresPerPixel;
    double zoom;
    double step;
  };
  for (const Start& c :
       {Start{10, 1, 100}, Start{10, 4, 20}, Start{1, 1, 10},
        Start{2.5, 0.25, 100}, Start{0.001, 1, 0.1}, Start{1e6, 1, 500000}}) {
    EXPECT_EQ(CursorStartStep(c.metresPerPixel, c.zoom), c.step)
        << c.metresPerPixel << " at " << c.zoom;
  }
  EXPECT_EQ(CursorStep(10, 1), 20);
  EXPECT_EQ(CursorStep(20, 1), 50);
  EXPECT_EQ(CursorStep(0.2, -1), 0.1);
  EXPECT_EQ(CursorStep(0.1, -1), 0.1);
  EXPECT_EQ(CursorStep(500000, 1), 500000);
  EXPECT_EQ(CursorStepText(0.5), "0,5 м");
  EXPECT_EQ(CursorStepText(2000), "2000 м");
  EXPECT_EQ(texts::MapKeysHint(CursorStepText(10), true),
            "С клавиатуры: стрелки ведут точку (шаг 10 м; PageUp, PageDown — "
            "крупнее, мельче), Enter ставит её");

  const SituationEditor e = Editor();  // 10 m a pixel
  EXPECT_EQ(e.MoveCursor({200, 150}, 1, 0, 100), (PixelPoint{210, 150}));
  EXPECT_EQ(e.MoveCursor({200, 150}, 0, -3, 50), (PixelPoint{200, 135}));
  EXPECT_EQ(e.MoveCursor({395, 2}, 1, -1, 100), (PixelPoint{400, 0}));
}

// The source by distance and azimuth from where it is or from an object
// on the map; off the map it stays.
TEST(SituationEdit, TheSourceFromAPoint) {
  SituationEditor e = Editor();  // the school placed at (260, 150)
  const std::vector<SourceOrigin> origins = e.SourceOrigins();
  ASSERT_EQ(origins.size(), 2U);
  EXPECT_EQ(origins[0].At, (PixelPoint{200, 150}));
  EXPECT_EQ(origins[1].Name, "Школа");
  EXPECT_EQ(origins[1].At, (PixelPoint{260, 150}));
  // 500 m south of the school.
  ASSERT_TRUE(e.SetSourceFrom(origins[1].At, 500, 180));
  EXPECT_NEAR(e.Data().Source.X, 260, 1e-9);
  EXPECT_NEAR(e.Data().Source.Y, 200, 1e-9);
  // And 1 km west of where it is now.
  ASSERT_TRUE(e.SetSourceFrom(e.Data().Source, 1000, 270));
  EXPECT_NEAR(e.Data().Source.X, 160, 1e-9);
  const Situation before = e.Data();
  EXPECT_FALSE(e.SetSourceFrom(origins[1].At, 5000, 90));  // off the map
  EXPECT_FALSE(e.SetSourceFrom(origins[1].At, -1, 90));
  EXPECT_FALSE(e.SetSourceFrom(origins[1].At, 10, 360));
  EXPECT_EQ(e.Data(), before);
  EXPECT_TRUE(SituationEditor().SourceOrigins().empty());
}

// A new map: a metre a pixel, the source in its middle, the placed objects
// of the one before gone and the typed kept; its world file, or why not.
TEST(SituationEdit, AMapAndItsWorldFile) {
  SituationEditor e = Editor();
  e.SetMap("other.png", 300, 200);
  EXPECT_DOUBLE_EQ(e.Frame().MetresPerPixel(), 1);
  EXPECT_EQ(e.Data().Source, (PixelPoint{150, 100}));
  ASSERT_EQ(e.Data().Objects.size(), 1U);
  EXPECT_EQ(e.Data().Objects[0].Name, "Объект 1");
  EXPECT_EQ(e.ApplyWorldFile("0\n2.5\n2.5\n0\n500000\n6000000\n", "other.pgw"),
            "");
  EXPECT_DOUBLE_EQ(e.Frame().MetresPerPixel(), 2.5);
  const Situation before = e.Data();
  EXPECT_THAT(e.ApplyWorldFile("1\n0\n0\n1\n500000\n6000000\n", "o.pgw"),
              HasSubstr("«o.pgw» не использован"));
  EXPECT_EQ(e.Data(), before);
  // In degrees without a .prj: WGS 84's, and said so.
  EXPECT_EQ(e.ApplyWorldFile("0.00001\n0\n0\n-0.00001\n37.6\n55.7\n", "o.pgw"),
            "");
  ASSERT_TRUE(e.Data().Map->Geo);
  EXPECT_EQ(e.CalibrationNote(),
            "Привязка «o.pgw» без файла .prj прочитана в градусах: WGS 84, "
            "широта и долгота.");

  EXPECT_EQ(WorldFileNames("plan.png"),
            (std::vector<std::string>{"plan.pgw", "plan.PGW", "plan.wld",
                                      "plan.WLD"}));
  EXPECT_EQ(
      WorldFileNames("a.b.TIFF"),
      (std::vector<std::string>{"a.b.tfw", "a.b.TFW", "a.b.wld", "a.b.WLD"}));
  EXPECT_EQ(WorldFileNames("plan"),
            (std::vector<std::string>{"plan.wld", "plan.WLD"}));
  for (const auto& [name, world] :
       {std::pair{"m.PGW", true}, std::pair{"m.jgw", true},
        std::pair{"m.tfw", true}, std::pair{"m.Wld", true},
        std::pair{"m.png", false}, std::pair{"pgw", false}}) {
    EXPECT_EQ(IsWorldFileName(name), world) << name;
  }
}

// A file read and held until its map's size is known; refused, whether as
// a file, for its map or for a point off that map, it changes nothing.
TEST(SituationEdit, OpeningAFile) {
  constexpr const char* kFile =
      R"({"format": "sdyav-situation", "version": 1,
  "map": {"image": "plan.png", "scale": {"from": [50, 250], "to": [150, 250], "metres": 1000}},
  "source": [200, 150], "wind_from": 270,
  "objects": [{"name": "Школа № 3", "at": [260, 150]}]})";
  SituationEditor e = Editor();
  const Situation before = e.Data();
  EXPECT_THAT(e.Read("{}"), HasSubstr("«format»"));
  EXPECT_FALSE(e.HeldImage());
  EXPECT_EQ(e.Accept(400, 300), "Файл обстановки не прочитан");

  EXPECT_EQ(e.Read(kFile), "");
  EXPECT_EQ(e.HeldImage(), "plan.png");
  EXPECT_EQ(e.Data(), before);  // held, not yet taken
  EXPECT_THAT(e.RefuseHeldMap(texts::kNoSuchFile),
              HasSubstr("карта «plan.png» не открывается: файла нет"));
  EXPECT_EQ(e.Accept(400, 300), "Файл обстановки не прочитан");

  EXPECT_EQ(e.Read(kFile), "");
  EXPECT_THAT(e.Accept(200, 100), HasSubstr("вне изображения 200 × 100"));
  EXPECT_EQ(e.Data(), before);

  EXPECT_EQ(e.Read(kFile), "");
  EXPECT_EQ(e.Accept(400, 300), "");
  EXPECT_EQ(e.Data().WindFrom, 270);
  EXPECT_EQ(e.MapWidth(), 400);
  EXPECT_EQ(e.Data().Objects.size(), 1U);
  // Written with the map's path as the front end has it now.
  EXPECT_THAT(e.FileText({}, {}, "maps/plan.png"),
              HasSubstr("\"maps/plan.png\""));
  EXPECT_EQ(ReadSituation(e.FileText({}, {})).Objects, e.Data().Objects);

  // Without a map: no map to size.
  EXPECT_EQ(e.Read(R"({"format": "sdyav-situation", "version": 1,
                        "source": [0, 0], "wind_from": 0, "objects": []})"),
            "");
  EXPECT_FALSE(e.HeldImage());
  EXPECT_EQ(e.Accept(0, 0), "");
  EXPECT_FALSE(e.HasMap());
  EXPECT_EQ(e.MapWidth(), 0);
  EXPECT_FALSE(e.Cut({1, {0, 0}, 680, 480}));
}

// The file holds the inputs and details of the moment it is written, not
// those of the file it was opened from.
TEST(SituationEdit, WritesTheInputsAndDetailsOfNow) {
  SituationEditor e;
  ASSERT_EQ(e.Read(R"({"format": "sdyav-situation", "version": 1,
    "source": [0, 0], "wind_from": 0,
    "facility": {"substance": "Хлор", "storage": "Обвалованное", "quantity": 500}})"),
            "");
  ASSERT_EQ(e.Accept(0, 0), "");
  EXPECT_EQ(e.Data().Inputs.Quantity, "500");
  testing::MemoryHost now;  // ammonia, open storage, 10000 kg
  ReportDetails details;
  details.Place = "Ж/д станция";
  details.HorizonHours = 6;
  const Situation saved = ReadSituation(e.FileText(InputsOf(now), details));
  EXPECT_EQ(saved.Inputs, InputsOf(now));
  EXPECT_EQ(saved.Inputs.Choices[0], 0);
  EXPECT_EQ(saved.Inputs.Quantity, "10000");
  EXPECT_EQ(saved.Details, details);
}

}  // namespace
}  // namespace sdyav
