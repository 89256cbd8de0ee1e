// The window driven from the keyboard alone, on Qt's xcb platform under
// xvfb-run, every key pressed on the X server through XTEST as a user's is:
// a situation changed and saved, and opened again in a window of its own;
// the objects table typed whole; the zone window's every action.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <cstdlib>
#include <memory>
#include <ostream>

#include "Actions.h"
#include "MapView.h"
#include "Report.h"
#include "ReportDetails.h"
#include "SituationModel.h"
#include "Unit1.h"
#include "ZoneWindow.h"
#include "modal_driver.h"
#include "qt_test_main.h"
#include "x_keyboard.h"

// Texts as they read, where a comparison fails.
inline void PrintTo(const QStringList& l, std::ostream* out) {
  *out << l.join(u" | ").toStdString();
}

// A file's part as its JSON text, where a comparison fails.
inline void PrintTo(const QJsonObject& o, std::ostream* out) {
  *out << QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString();
}

namespace {

using namespace Qt::StringLiterals;

// An older file: chlorine in a banked store, 500 kg, and three objects.
constexpr const char* kOlderFile =
    R"({"format": "sdyav-situation", "version": 1,
  "source": [0, 0], "wind_from": 270,
  "objects": [{"name": "Школа № 3", "distance": 600, "azimuth": 90},
              {"name": "Посёлок Лесной", "distance": 2500, "azimuth": 100}],
  "facility": {"substance": "Хлор", "storage": "Обвалованное", "quantity": 500}})";

QJsonObject Json(const char* text) {
  return QJsonDocument::fromJson(QByteArray(text)).object();
}

class Keys : public ::testing::Test {
 protected:
  void SetUp() override {
    keyboard = XKeyboard::OnXcb();
    if (!keyboard) {
      GTEST_SKIP() << "the keys are pressed on Qt's xcb platform";
    }
    ASSERT_TRUE(dir.isValid());
    form = NewWindow();
  }
  void TearDown() override {
    EXPECT_TRUE(g_modals->AllAnswered()) << "an expected box did not appear";
    g_modals->Clear();
    Form1 = nullptr;
    second.reset();
    form.reset();
  }

  // A main window as the program opens it, its reports made at a known
  // time.
  std::unique_ptr<TForm1> NewWindow() {
    auto w = std::make_unique<TForm1>();
    Form1 = w.get();
    w->Actions->Clock = [] {
      return QDateTime(QDate(2024, 5, 1), QTime(14, 5));
    };
    w->show();
    return w;
  }

  // The keyboard at a control, its window the active one.
  void Focus(QWidget* w) {
    QWidget* window = w->window();
    window->show();
    window->raise();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    w->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), w);
  }
  void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    ASSERT_TRUE(keyboard->Press(key, modifiers)) << "a key not on the keyboard";
  }
  void Type(const QString& text) {
    ASSERT_TRUE(keyboard->Type(text)) << "no spare key for a character";
  }
  // A field's whole text replaced by typing, as a user does it.
  void Retype(QWidget* field, const QString& text) {
    Focus(field);
    Press(Qt::Key_A, Qt::ControlModifier);
    Type(text);
  }

  // Ctrl+Shift+S from the window that has the keyboard, the dialog given
  // the name; the file written, read.
  QJsonObject SaveByKeys(const QString& name) {
    const QString path = dir.filePath(name);
    g_modals->Expect([path](QWidget* modal) {
      EXPECT_TRUE(ModalDriver::AnswerFileDialog(modal, path));
    });
    Press(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return QJsonDocument::fromJson(f.readAll()).object();
  }
  void OpenByKeys(const QString& path) {
    g_modals->Expect([path](QWidget* modal) {
      EXPECT_TRUE(ModalDriver::AnswerFileDialog(modal, path));
    });
    Press(Qt::Key_O, Qt::ControlModifier);
    EXPECT_TRUE(g_modals->AllAnswered());
  }
  QString Write(const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
  }

  std::unique_ptr<XKeyboard> keyboard;
  QTemporaryDir dir;
  std::unique_ptr<TForm1> form;
  std::unique_ptr<TForm1> second;
};

// A fresh window's file holds what the window shows: every input, the
// report's details and the main object, before anything is changed.
TEST_F(Keys, AFreshWindowSavesWhatItShows) {
  Focus(form->Edit1);
  const QJsonObject saved = SaveByKeys(QStringLiteral("fresh.sdyav.json"));
  EXPECT_EQ(saved[u"inputs"].toObject(), Json(R"({"substance": "Аммиак",
      "stability": "Инверсия", "wind_speed": 1, "storage": "Открытое",
      "terrain": "Открытая", "distance": 1000, "quantity": 10000})"));
  EXPECT_EQ(saved[u"report"].toObject(), Json(R"({"organisation": "",
      "object": "", "place": "", "accident": null, "horizon_hours": 4,
      "made_by_name": "", "made_by_position": "", "approved_by": ""})"));
  EXPECT_EQ(saved[u"main_object"].toString(),
            QStringLiteral("Объект экономики"));
}

// An older file opened, then every input, the details and the wind changed
// by keys: the file saved holds the changes, and a window of its own opens
// it to show all of it again, in the main window, the zone window and the
// report.
TEST_F(Keys, ChangesAreSavedAndOpenAgain) {
  Focus(form->Edit1);
  OpenByKeys(Write(QStringLiteral("older.sdyav.json"), kOlderFile));
  ASSERT_EQ(form->ComboBox1->currentIndex(), 1);  // chlorine, from the file
  ASSERT_EQ(form->Edit2->text(), QStringLiteral("500"));

  Focus(form->ComboBox1);
  Press(Qt::Key_Home);  // ammonia
  Focus(form->ComboBox2);
  Press(Qt::Key_End);  // convection
  Focus(form->ComboBox3);
  Press(Qt::Key_Down);
  Press(Qt::Key_Down);  // 3 m/s
  Focus(form->ComboBox4);
  Press(Qt::Key_Home);  // open storage
  Focus(form->ComboBox5);
  Press(Qt::Key_End);  // closed terrain
  Retype(form->Edit1, QStringLiteral("2500"));
  Retype(form->Edit2, QStringLiteral("10000"));
  const QString depth = form->Height->text();

  // The details, field after field by Tab, the accident's time the one the
  // dialog offers once "известны" is ticked.
  g_modals->Expect([this](QWidget* modal) {
    auto* d = qobject_cast<TReportDetailsDialog*>(modal);
    ASSERT_NE(d, nullptr);
    QTRY_COMPARE(QApplication::focusWidget(), d->Organisation);
    Type(QStringLiteral("ГУ МЧС"));
    Press(Qt::Key_Tab);
    Type(QStringLiteral("Склад № 2"));
    Press(Qt::Key_Tab);
    Type(QStringLiteral("Ж/д станция"));
    Press(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), d->AccidentKnown);
    Press(Qt::Key_Space);
    // Through the date's and the time's parts, as Qt's field takes Tab.
    for (int i = 0; i < 8 && QApplication::focusWidget() != d->Horizon; ++i) {
      Press(Qt::Key_Tab);
    }
    EXPECT_EQ(QApplication::focusWidget(), d->Horizon);
    Press(Qt::Key_A, Qt::ControlModifier);
    Type(QStringLiteral("6"));
    Press(Qt::Key_Tab);
    Type(QStringLiteral("Иванов И. И."));
    Press(Qt::Key_Tab);
    Type(QStringLiteral("инженер"));
    Press(Qt::Key_Tab);
    Type(QStringLiteral("Петров П. П."));
    Press(Qt::Key_Return);
  });
  Focus(form->Edit1);
  Press(Qt::Key_D, Qt::ControlModifier);
  ASSERT_TRUE(g_modals->AllAnswered());
  EXPECT_EQ(form->Actions->Details.HorizonHours, 6);

  Press(Qt::Key_F2);
  ZoneWindow* zone = form->Actions->Zone();
  ASSERT_NE(zone, nullptr);
  Retype(zone->Wind(), QStringLiteral("90"));
  ASSERT_EQ(zone->Wind()->value(), 90);

  const QJsonObject saved = SaveByKeys(QStringLiteral("changed.sdyav.json"));
  EXPECT_EQ(saved[u"inputs"].toObject(), Json(R"({"substance": "Аммиак",
      "stability": "Конвекция", "wind_speed": 3, "storage": "Открытое",
      "terrain": "Закрытая", "distance": 2500, "quantity": 10000})"));
  EXPECT_EQ(saved[u"report"].toObject(),
            Json(R"({"organisation": "ГУ МЧС", "object": "Склад № 2",
      "place": "Ж/д станция", "accident": "2024-05-01T14:05",
      "horizon_hours": 6, "made_by_name": "Иванов И. И.",
      "made_by_position": "инженер", "approved_by": "Петров П. П."})"));
  EXPECT_EQ(saved[u"wind_from"].toInt(), 90);
  EXPECT_FALSE(saved.contains(u"facility"));
  EXPECT_EQ(saved[u"objects"].toArray().size(), 2);

  // A window of its own opens it and shows all of it again.
  const sdyav::ReportDetails details = form->Actions->Details;
  const QString report =
      ReportText(form->Forecast(), details, form->Actions->Clock(),
                 form->Actions->Situation.Editor.Rows(form->Forecast(),
                                                      14 * 3600 + 5 * 60));
  second = NewWindow();
  Focus(second->Edit1);
  OpenByKeys(dir.filePath(QStringLiteral("changed.sdyav.json")));
  const std::vector<int> choices{
      second->ComboBox1->currentIndex(), second->ComboBox2->currentIndex(),
      second->ComboBox3->currentIndex(), second->ComboBox4->currentIndex(),
      second->ComboBox5->currentIndex()};
  EXPECT_EQ(choices, (std::vector<int>{0, 2, 2, 0, 1}));
  EXPECT_EQ(second->Edit1->text(), QStringLiteral("2500"));
  EXPECT_EQ(second->Edit2->text(), QStringLiteral("10000"));
  EXPECT_EQ(second->Height->text(), depth);
  EXPECT_EQ(second->Actions->Details, details);
  ZoneWindow* again = second->Actions->Zone();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->Wind()->value(), 90);
  // The clock times of the accident's time, as in the report.
  EXPECT_EQ(again->Objects()->model()->columnCount(), 8);
  EXPECT_EQ(ReportText(second->Forecast(), second->Actions->Details,
                       second->Actions->Clock(),
                       second->Actions->Situation.Editor.Rows(
                           second->Forecast(), 14 * 3600 + 5 * 60)),
            report);
  EXPECT_TRUE(report.contains(QStringLiteral("Организация: ГУ МЧС")));
  EXPECT_TRUE(report.contains(QStringLiteral("Срок прогноза, ч: 6")));
  // And saved from there, the same bytes.
  Focus(second->Edit1);
  SaveByKeys(QStringLiteral("again.sdyav.json"));
  QFile a(dir.filePath(QStringLiteral("changed.sdyav.json")));
  QFile b(dir.filePath(QStringLiteral("again.sdyav.json")));
  ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
  EXPECT_EQ(a.readAll(), b.readAll());
}

// What an objects table shows, cell for cell, a row a line.
QStringList Cells(const QAbstractItemModel* m) {
  QStringList rows;
  for (int r = 0; r < m->rowCount(); ++r) {
    QStringList cells;
    for (int c = 0; c < m->columnCount(); ++c) {
      cells << m->index(r, c).data().toString();
    }
    rows << cells.join(u'\t');
  }
  return rows;
}

// The same table as the engine makes it for the situation meant.
QStringList Cells(const sdyav::ObjectsTableView& table) {
  QStringList rows;
  for (const sdyav::ObjectsTableRow& row : table.Rows) {
    QStringList cells;
    for (const std::string& c : row.Cells) {
      cells << QString::fromStdString(c);
    }
    rows << cells.join(u'\t');
  }
  return rows;
}

struct Typed {
  const char* name;
  const char* distance;
  const char* azimuth;
};

// Five objects, each typed into the row "Добавить объект" (the button,
// then Insert in the table) makes: its name, Tab, its distance, Tab, its
// azimuth, Enter. Each distance moves the row, the air reaching the
// object sooner or later; every cell must end on the object it was typed
// for. The main object renamed the same way, kept in the file and the
// report.
TEST_F(Keys, TheObjectsTableTypedWhole) {
  Focus(form->Edit1);
  Press(Qt::Key_F2);
  ZoneWindow* zone = form->Actions->Zone();
  ASSERT_NE(zone, nullptr);
  Retype(zone->Wind(), QStringLiteral("270"));  // the zone lies east
  const Typed objects[] = {
      {"Больница", "3000", "95"},     {"Школа № 3", "600", "80"},
      {"Детский сад", "1200", "270"}, {"Посёлок Лесной", "2500", "100"},
      {"Ферма", "400", "85"},
  };
  auto* add = zone->findChild<QPushButton*>(QStringLiteral("AddObject"));
  ASSERT_NE(add, nullptr);
  Focus(add);
  bool first = true;
  for (const Typed& o : objects) {
    SCOPED_TRACE(o.name);
    Press(first ? Qt::Key_Space : Qt::Key_Insert);
    first = false;
    Type(QString::fromUtf8(o.name));
    Press(Qt::Key_Tab);
    Type(QString::fromUtf8(o.distance));
    Press(Qt::Key_Tab);
    Type(QString::fromUtf8(o.azimuth));
    Press(Qt::Key_Return);
  }
  // The main object's name: a key on its cell starts the edit.
  QTableView* table = zone->Objects();
  table->setCurrentIndex(table->model()->index(0, 0));
  Type(QStringLiteral("Завод «Восток»\n"));

  sdyav::SituationEditor meant;
  meant.SetWindFrom(270);
  for (const Typed& o : objects) {
    ASSERT_TRUE(meant.AddTypedObject(o.name, std::atof(o.distance),
                                     std::atof(o.azimuth)));
  }
  ASSERT_TRUE(meant.Rename(sdyav::kMainObjectIndex, "Завод «Восток»"));
  const sdyav::ForecastData forecast = form->Forecast();
  EXPECT_EQ(Cells(table->model()), Cells(meant.Table(forecast, std::nullopt)));
  EXPECT_EQ(form->Actions->Situation.Editor.Data().Objects,
            meant.Data().Objects);

  // Kept in the file and the report.
  const QJsonObject saved = SaveByKeys(QStringLiteral("typed.sdyav.json"));
  EXPECT_EQ(saved[u"main_object"].toString(), QStringLiteral("Завод «Восток»"));
  EXPECT_TRUE(ReportText(forecast, form->Actions->Details,
                         form->Actions->Clock(),
                         form->Actions->Situation.Editor.Rows(forecast))
                  .contains(QStringLiteral("\nЗавод «Восток»\t1000\t90\t")));
}

// Tab and Shift+Tab through the cells that may be edited, in the order the
// table shows, and out of it at either end; a distance committed by Tab
// moves its row, and the cursor with it, to the same object's azimuth.
TEST_F(Keys, TabAndShiftTabAsInASpreadsheet) {
  sdyav::SituationEditor& editor = form->Actions->Situation.Editor;
  editor.SetWindFrom(270);
  ASSERT_TRUE(editor.AddTypedObject("Больница", 3000, 95));
  ASSERT_TRUE(editor.AddTypedObject("Школа № 3", 600, 80));
  Focus(form->Edit1);
  Press(Qt::Key_F2);
  ZoneWindow* zone = form->Actions->Zone();
  QTableView* table = zone->Objects();
  const auto at = [table] {
    const QModelIndex i = table->currentIndex();
    return QStringLiteral("%1:%2").arg(
        table->model()->index(i.row(), 0).data().toString(),
        QString::number(i.column()));
  };
  Focus(table);
  table->setCurrentIndex(table->model()->index(0, 0));
  QStringList forward{at()};
  for (int i = 0; i < 10 && QApplication::focusWidget() == table; ++i) {
    Press(Qt::Key_Tab);
    if (QApplication::focusWidget() == table) {
      forward << at();
    }
  }
  EXPECT_EQ(forward,
            (QStringList{u"Объект экономики:0"_s, u"Школа № 3:0"_s,
                         u"Школа № 3:1"_s, u"Школа № 3:2"_s, u"Больница:0"_s,
                         u"Больница:1"_s, u"Больница:2"_s}));
  EXPECT_EQ(QApplication::focusWidget()->objectName(), u"AddObject"_s);
  Press(Qt::Key_Backtab);
  ASSERT_EQ(QApplication::focusWidget(), table);
  QStringList back{at()};
  for (int i = 0; i < 10 && QApplication::focusWidget() == table; ++i) {
    Press(Qt::Key_Backtab);
    if (QApplication::focusWidget() == table) {
      back << at();
    }
  }
  QStringList reversed(forward.rbegin(), forward.rend());
  EXPECT_EQ(back, reversed);
  EXPECT_NE(QApplication::focusWidget(), table);

  // The school typed 5000 m off: its row goes below the hospital's, and
  // the azimuth typed next is the school's.
  Focus(table);
  table->setCurrentIndex(table->model()->index(1, 1));
  ASSERT_EQ(at(), u"Школа № 3:1"_s);
  Type(QStringLiteral("5000"));
  Press(Qt::Key_Tab);
  EXPECT_EQ(at(), u"Школа № 3:2"_s);
  EXPECT_EQ(table->currentIndex().row(), 2);
  Type(QStringLiteral("70\n"));
  EXPECT_EQ(editor.Data().Objects[1],
            (sdyav::SituationObject{"Школа № 3", std::nullopt, 5000, 70,
                                    std::nullopt}));
  EXPECT_EQ(editor.Data().Objects[0],
            (sdyav::SituationObject{"Больница", std::nullopt, 3000, 95,
                                    std::nullopt}));
}

// Objects from a GIS and the situation to one, by keys alone: Tab to each
// button, Space, the dialog's name typed.
TEST_F(Keys, ObjectsFromAGisAndTheSituationToOne) {
  Focus(form->Edit1);
  OpenByKeys(Write(QStringLiteral("geo.sdyav.json"),
                   R"({"format": "sdyav-situation", "version": 1,
  "source": [0, 0], "source_coordinates": {"lat": 55.75, "lon": 37.62},
  "wind_from": 270, "objects": []})"));
  ZoneWindow* zone = form->Actions->Zone();
  ASSERT_NE(zone, nullptr);
  const auto tabTo = [&](const QString& name) {
    Focus(zone->Wind());
    for (int i = 0; i < 30 && QApplication::focusWidget()->objectName() != name;
         ++i) {
      Press(Qt::Key_Tab);
    }
    ASSERT_EQ(QApplication::focusWidget()->objectName(), name);
  };
  const QString csv = Write(QStringLiteral("schools.csv"),
                            "name,lat,lon\nШкола № 5,55.7505,37.64\n");
  g_modals->Expect([csv](QWidget* modal) {
    EXPECT_TRUE(ModalDriver::AnswerFileDialog(modal, csv));
  });
  QString note;
  g_modals->Expect([&note](QWidget* box) {
    note = ModalDriver::Describe(box);
    ModalDriver::Press(box, 0x00000400);
  });
  tabTo(u"ImportObjects"_s);
  Press(Qt::Key_Space);
  QTRY_VERIFY(g_modals->AllAnswered());
  EXPECT_EQ(note,
            u"Обстановка|Добавлено объектов: 1 (из «schools.csv»).|"
            u"Warning|Ok"_s);
  ASSERT_EQ(form->Actions->Situation.Editor.Data().Objects.size(), 1U);

  const QString kml = dir.filePath(QStringLiteral("zone.kml"));
  g_modals->Expect([kml](QWidget* modal) {
    EXPECT_TRUE(ModalDriver::AnswerFileDialog(modal, kml));
  });
  tabTo(u"ExportGeo"_s);
  Press(Qt::Key_Space);
  QTRY_VERIFY(g_modals->AllAnswered());
  QFile written(kml);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  const QByteArray bytes = written.readAll();
  EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
  EXPECT_TRUE(bytes.contains("<name>Школа № 5</name>"));
}

// A situation on a map of 400 × 300 pixels, 10 m a pixel, north up.
constexpr const char* kOnTheMap =
    R"({"format": "sdyav-situation", "version": 1,
  "map": {"image": "plan.png", "scale": {"from": [50, 250], "to": [150, 250], "metres": 1000}},
  "source": [200, 150], "wind_from": 270,
  "objects": [{"name": "Школа № 3", "at": [260, 150]}]})";

// Every action of the zone window from the keyboard: Tab reaches every
// control, "Сохранить изображение..." among them, and never stays in one;
// the source, the scale and an object are placed on the map by the arrows
// (the step shown) and Enter; the source by distance and azimuth from a
// point; the map zoomed by + and -.
TEST_F(Keys, TheZoneWindowByKeysAlone) {
  QImage map(400, 300, QImage::Format_RGB32);
  map.fill(Qt::white);
  ASSERT_TRUE(map.save(dir.filePath(QStringLiteral("plan.png"))));
  Focus(form->Edit1);
  OpenByKeys(Write(QStringLiteral("map.sdyav.json"), kOnTheMap));
  ZoneWindow* zone = form->Actions->Zone();
  ASSERT_NE(zone, nullptr);
  sdyav::SituationEditor& editor = form->Actions->Situation.Editor;
  const auto button = [zone](const char* name) {
    return zone->findChild<QPushButton*>(QString::fromLatin1(name));
  };
  auto* keys = zone->findChild<QLabel*>(QStringLiteral("MapKeys"));
  ASSERT_NE(keys, nullptr);

  // Tab round the window: each control once in the order of the eye, the
  // table's cells on the way, and back to the first.
  Focus(button("OpenMap"));
  QStringList visited;
  for (int i = 0; i < 60; ++i) {
    const QString name = QApplication::focusWidget()->objectName();
    if (visited.isEmpty() || visited.last() != name) {
      visited << name;
    }
    Press(Qt::Key_Tab);
    if (QApplication::focusWidget() == button("OpenMap")) {
      break;
    }
  }
  EXPECT_EQ(visited,
            (QStringList{
                u"OpenMap"_s, u"PickScale"_s, u"PickNorth"_s, u"PickSource"_s,
                u"SourceFrom"_s, u"PickObject"_s, u"WindFrom"_s, u"MapView"_s,
                u"ObjectsTable"_s, u"AddObject"_s, u"RemoveObject"_s,
                u"SourceCoordinates"_s, u"SaveImage"_s, u"SaveSituation"_s,
                u"OpenSituation"_s, u"ImportObjects"_s, u"ExportGeo"_s}));
  EXPECT_EQ(QApplication::focusWidget(), button("OpenMap"));

  // The source by the arrows: three steps east.
  Focus(button("PickSource"));
  Press(Qt::Key_Space);
  ASSERT_EQ(QApplication::focusWidget(), zone->Map());
  const double step = 100;  // some ten pixels of the fitted view
  EXPECT_TRUE(keys->text().contains(u"шаг 100 м"_s))
      << keys->text().toStdString();
  Press(Qt::Key_Right);
  Press(Qt::Key_Right);
  Press(Qt::Key_Right);
  Press(Qt::Key_Return);
  EXPECT_EQ(editor.Data().Source,
            (sdyav::PixelPoint{200 + 3 * step / 10, 150}));
  Press(Qt::Key_PageDown);
  EXPECT_TRUE(keys->text().contains(u"шаг 50 м"_s))
      << keys->text().toStdString();

  // The scale by the arrows: two points 20 pixels apart are 500 m.
  g_modals->Expect([this](QWidget* modal) {
    ASSERT_NE(modal, nullptr);
    Press(Qt::Key_A, Qt::ControlModifier);
    Type(QStringLiteral("500\n"));
  });
  Focus(button("PickScale"));
  Press(Qt::Key_Space);
  Press(Qt::Key_Return);
  Press(Qt::Key_Down);
  Press(Qt::Key_Down);
  Press(Qt::Key_Down);
  Press(Qt::Key_Down);
  Press(Qt::Key_Return);
  ASSERT_TRUE(g_modals->AllAnswered());
  EXPECT_DOUBLE_EQ(editor.Frame().MetresPerPixel(), 25);

  // An object by the arrows, named: the point left where the scale's
  // second was, a step of 50 m now two pixels.
  g_modals->Expect([this](QWidget*) { Type(QStringLiteral("Склад\n")); });
  Focus(button("PickObject"));
  Press(Qt::Key_Space);
  Press(Qt::Key_Up);
  Press(Qt::Key_Return);
  ASSERT_TRUE(g_modals->AllAnswered());
  ASSERT_EQ(editor.Data().Objects.size(), 2U);
  EXPECT_EQ(editor.Data().Objects[1].Name, "Склад");
  const sdyav::PixelPoint store = *editor.Data().Objects[1].At;
  EXPECT_EQ(store, (sdyav::PixelPoint{230, 168}));

  // The source 500 m east of the store, typed.
  g_modals->Expect([this](QWidget* modal) {
    EXPECT_EQ(modal->objectName(), u"SourceFromDialog"_s);
    Press(Qt::Key_End);  // the last point: the store
    Press(Qt::Key_Tab);
    Type(QStringLiteral("500"));
    Press(Qt::Key_Tab);
    Type(QStringLiteral("90\n"));
  });
  Focus(button("SourceFrom"));
  Press(Qt::Key_Space);
  ASSERT_TRUE(g_modals->AllAnswered());
  EXPECT_NEAR(editor.Data().Source.X, store.X + 20, 1e-9);
  EXPECT_NEAR(editor.Data().Source.Y, store.Y, 1e-9);

  // The map zoomed about the keyboard's point.
  Focus(zone->Map());
  const double zoom = zone->Map()->Zoom();
  Press(Qt::Key_Plus);
  EXPECT_GT(zone->Map()->Zoom(), zoom);
  Press(Qt::Key_Minus);
  EXPECT_DOUBLE_EQ(zone->Map()->Zoom(), zoom);

  // The picture saved from its button, reached by Tab.
  const QString picture = dir.filePath(QStringLiteral("map.png"));
  g_modals->Expect([picture](QWidget* modal) {
    EXPECT_TRUE(ModalDriver::AnswerFileDialog(modal, picture));
  });
  Focus(button("SaveImage"));
  Press(Qt::Key_Space);
  ASSERT_TRUE(g_modals->AllAnswered());
  EXPECT_FALSE(QImage(picture).isNull());
}

}  // namespace
