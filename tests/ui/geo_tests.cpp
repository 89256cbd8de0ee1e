// The situation to a GIS and objects from one, from the zone window's
// buttons through their file dialogs, and the batch tool's table of a file
// against the window's. Offscreen platform, ru_RU.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "Actions.h"
#include "ShownForecast.h"
#include "SituationModel.h"
#include "Unit1.h"
#include "ZoneWindow.h"
#include "modal_driver.h"
#include "qt_test_main.h"
#include "sdyav/geo_export.h"

namespace {

// No map; the source by its coordinates, objects by distance and azimuth
// and by their own; all seven inputs, the accident at 14:00.
constexpr const char* kInCoordinates =
    R"({"format": "sdyav-situation", "version": 1,
  "inputs": {"substance": "Хлор", "stability": "Изотермия", "wind_speed": 2,
             "storage": "Открытое", "terrain": "Открытая",
             "distance": 1500, "quantity": 800},
  "report": {"accident": "2026-12-25T14:00", "horizon_hours": 4},
  "source": [0, 0], "source_coordinates": {"lat": 55.75, "lon": 37.62},
  "wind_from": 270,
  "objects": [{"name": "Школа № 3", "distance": 600, "azimuth": 90},
              {"name": "Больница", "coordinates": {"lat": 55.7512345, "lon": 37.6345678}},
              {"name": "Ферма", "distance": 300, "azimuth": 270}]})";

constexpr int kOk = 0x00000400;  // QMessageBox::Ok

class Geo : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    form = std::make_unique<TForm1>();
    Form1 = form.get();
    form->show();
    form->Actions->ZoneAction->trigger();
    zone = form->Actions->Zone();
    ASSERT_NE(zone, nullptr);
  }
  void TearDown() override {
    EXPECT_TRUE(g_modals->AllAnswered()) << "an expected box did not appear";
    g_modals->Clear();
    Form1 = nullptr;
    form.reset();
  }

  QString Write(const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
  }
  static QByteArray Read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  QPushButton* Button(const char* name) const {
    return zone->findChild<QPushButton*>(QString::fromLatin1(name));
  }
  // The box the next action shows, as Describe gives it, answered Ok.
  void ExpectBox(QString* shown) {
    g_modals->Expect([shown](QWidget* box) {
      *shown = ModalDriver::Describe(box);
      ModalDriver::Press(box, kOk);
    });
  }
  QStringList Names() const {
    QStringList out;
    QAbstractItemModel* m = zone->Objects()->model();
    for (int r = 0; r < m->rowCount(); ++r) {
      out << m->index(r, 0).data().toString();
    }
    return out;
  }

  QTemporaryDir dir;
  std::unique_ptr<TForm1> form;
  ZoneWindow* zone = nullptr;
};

TEST_F(Geo, TheSituationToAGisThroughItsDialog) {
  // A plan in metres: the reason, and no file asked for.
  ASSERT_TRUE(
      zone->OpenSituation(QStringLiteral(SDYAV_FIXTURES "/plan.sdyav.json")));
  QString shown;
  ExpectBox(&shown);
  Button("ExportGeo")->click();
  EXPECT_EQ(shown, QStringLiteral("Обстановка|") +
                       QString::fromUtf8(
                           sdyav::kGeoExportNeedsCoordinates.data(),
                           static_cast<qsizetype>(
                               sdyav::kGeoExportNeedsCoordinates.size())) +
                       QStringLiteral("|Warning|Ok"));

  ASSERT_TRUE(zone->OpenSituation(
      Write(QStringLiteral("geo.sdyav.json"), QByteArray(kInCoordinates))));
  // Each kind by the extension of the name typed: the engine's bytes for
  // the forecast shown and the table with the accident's clock times.
  const sdyav::ForecastData figures = sdyav::DescribeShownForecast(
      form->Cells(), *form, form->Actions->Details.HorizonHours);
  for (const sdyav::GeoFormatInfo& f : sdyav::GeoFormats()) {
    const QString path = dir.filePath(QStringLiteral("zone.") +
                                      QString::fromUtf8(f.Extension.data()));
    QString title;
    g_modals->Expect([&](QWidget* dialog) {
      title = dialog->windowTitle();
      EXPECT_TRUE(ModalDriver::AnswerFileDialog(dialog, path));
    });
    Button("ExportGeo")->click();
    EXPECT_EQ(title, QStringLiteral("Выгрузить обстановку в ГИС"));
    const sdyav::GeoExportFile want =
        form->Actions->Situation.Editor.ExportGeo(f.Format, figures, 14 * 3600);
    ASSERT_EQ(want.Problem, "");
    EXPECT_EQ(Read(path).toStdString(), want.Bytes) << f.Name;
  }
  EXPECT_TRUE(Read(dir.filePath(QStringLiteral("zone.kml")))
                  .contains("<name>Больница</name>"));
}

TEST_F(Geo, ObjectsFromAGisThroughTheirDialog) {
  ASSERT_TRUE(zone->OpenSituation(
      Write(QStringLiteral("geo.sdyav.json"), QByteArray(kInCoordinates))));
  const QString csv = Write(QStringLiteral("schools.csv"),
                            "name;lat;lon\nШкола № 5;55,7505;37,64\n;55,749;"
                            "37,63\n");
  QString shown;
  g_modals->Expect([&csv](QWidget* dialog) {
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Добавить объекты из ГИС"));
    EXPECT_TRUE(ModalDriver::AnswerFileDialog(dialog, csv));
  });
  ExpectBox(&shown);
  Button("ImportObjects")->click();
  EXPECT_EQ(shown, QStringLiteral("Обстановка|Добавлено объектов: 2 (из "
                                  "«schools.csv»).|Warning|Ok"));
  const QStringList names = Names();
  EXPECT_TRUE(names.contains(QStringLiteral("Школа № 5")))
      << names.join(u',').toStdString();
  EXPECT_TRUE(names.contains(QStringLiteral("Объект 5")));
  EXPECT_EQ(names.size(), 6);

  // A file that cannot be read: its reason, and the table as it was.
  ExpectBox(&shown);
  EXPECT_FALSE(zone->ImportObjects(
      Write(QStringLiteral("bad.kml"), "<!DOCTYPE kml><kml></kml>")));
  EXPECT_TRUE(shown.startsWith(
      QStringLiteral("Обстановка|Объекты из «bad.kml» не добавлены: ")))
      << shown.toStdString();
  EXPECT_EQ(Names(), names);
}

#ifdef SDYAV_BATCH_EXE
// sdyav-batch --situation gives the table the window shows for the file.
TEST_F(Geo, TheBatchToolsTableIsTheWindows) {
  for (const QString& path :
       {QStringLiteral(SDYAV_FIXTURES "/plan.sdyav.json"),
        Write(QStringLiteral("geo.sdyav.json"), QByteArray(kInCoordinates))}) {
    ASSERT_TRUE(zone->OpenSituation(path));
    QProcess batch;
    batch.start(
        QStringLiteral(SDYAV_BATCH_EXE),
        {QStringLiteral("--delimiter=;"), QStringLiteral("--situation"), path});
    ASSERT_TRUE(batch.waitForFinished(30000));
    ASSERT_EQ(batch.exitCode(), 0)
        << batch.readAllStandardError().toStdString();
    const QStringList lines =
        QString::fromUtf8(batch.readAllStandardOutput()).split(u'\n');
    QAbstractItemModel* m = zone->Objects()->model();
    ASSERT_EQ(lines.size(), m->rowCount() + 2)
        << path.toStdString();  // the header, the end
    QStringList head;
    for (int c = 0; c < m->columnCount(); ++c) {
      head << m->headerData(c, Qt::Horizontal).toString();
    }
    // The window's columns first; the tool adds the coordinates as numbers.
    EXPECT_TRUE(lines[0].startsWith(head.join(u';'))) << lines[0].toStdString();
    for (int r = 0; r < m->rowCount(); ++r) {
      QStringList cells;
      for (int c = 0; c < m->columnCount(); ++c) {
        cells << m->index(r, c).data().toString();
      }
      EXPECT_TRUE(lines[r + 1].startsWith(cells.join(u';')))
          << lines[r + 1].toStdString() << " | "
          << cells.join(u';').toStdString();
    }
  }
}
#endif

}  // namespace
