// The situation in the zone window: a generated map of known scale, the
// objects table, a file opened and refused, the facility set in the main
// window through its handlers. Offscreen platform, ru_RU.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <numbers>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "Actions.h"
#include "MapView.h"
#include "SafeSave.h"
#include "SituationModel.h"
#include "Unit1.h"
#include "ZonePicture.h"
#include "ZoneWindow.h"
#include "file_helpers.h"
#include "modal_driver.h"
#include "qt_test_main.h"
#include "sdyav/map_frame.h"
#include "sdyav/map_overlay.h"
#include "sdyav/svg.h"
#include "sdyav/zone_drawing.h"

namespace {

// 400 × 300 pixels; the scale line's 100 px are 1000 m: 10 m a pixel.
constexpr const char* kSituation =
    R"({"format": "sdyav-situation", "version": 1,
  "map": {"image": "plan.png", "scale": {"from": [50, 250], "to": [150, 250], "metres": 1000}},
  "source": [200, 150],
  "wind_from": 270,
  "objects": [{"name": "Школа № 3", "at": [260, 150]},
              {"name": "Посёлок Лесной", "distance": 2500, "azimuth": 100},
              {"name": "Ферма", "at": [100, 150]}],
  "facility": {"substance": "Хлор", "storage": "Обвалованное", "quantity": 500}})";

class Situation : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    QImage map(400, 300, QImage::Format_RGB32);
    map.fill(Qt::white);
    ASSERT_TRUE(map.save(dir.filePath(QStringLiteral("plan.png"))));
    form = std::make_unique<TForm1>();
    Form1 = form.get();
    form->show();
  }
  void TearDown() override {
    EXPECT_TRUE(g_modals->AllAnswered()) << "an expected box did not appear";
    g_modals->Clear();
    Form1 = nullptr;
    form.reset();
  }

  QString Write(const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    EXPECT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
  }

  ZoneWindow* Zone() {
    form->Actions->ZoneAction->trigger();
    return form->Actions->Zone();
  }

  static QString Cell(QTableView* t, int row, int column) {
    return t->model()->index(row, column).data().toString();
  }
  QStringList Column(QTableView* t, int column) {
    QStringList out;
    for (int r = 0; r < t->model()->rowCount(); ++r) {
      out << Cell(t, r, column);
    }
    return out;
  }
  // A cell's new text, as the table's editor hands it over.
  static void Type(QTableView* t, int row, int column, const QString& text) {
    t->model()->setData(t->model()->index(row, column), text);
  }

  QTemporaryDir dir;
  std::unique_ptr<TForm1> form;
};

TEST_F(Situation, OpenedFileSetsTheFacilityAndFillsTheTable) {
  ZoneWindow* zone = Zone();
  ASSERT_NE(zone, nullptr);
  ASSERT_TRUE(zone->OpenSituation(
      Write(QStringLiteral("a.sdyav.json"), QByteArray(kSituation))));
  // Chlorine, banked storage, 500 kg, through the handlers: the lines show
  // the forecast of those.
  EXPECT_EQ(form->ComboBox1->currentIndex(), 1);
  EXPECT_EQ(form->ComboBox4->currentIndex(), 1);
  EXPECT_EQ(form->Edit2->text(), QStringLiteral("500"));
  EXPECT_EQ(form->Height->text(),
            QStringLiteral("Глубина зоны заражения: 283822,31 м"));
  EXPECT_EQ(zone->Wind()->text(), QStringLiteral("270° (З)"));
  QTableView* t = zone->Objects();
  // The zone lies east: the school 600 m east, the village at 100°, the
  // farm upwind last.
  EXPECT_EQ(Column(t, 0), (QStringList{"Объект экономики", "Школа № 3",
                                       "Посёлок Лесной", "Ферма"}));
  EXPECT_EQ(Column(t, 1), (QStringList{"1000", "600", "2500", "1000"}));
  EXPECT_EQ(Column(t, 2), (QStringList{"90", "90", "100", "270"}));
  EXPECT_EQ(Column(t, 3),
            (QStringList{"в зоне заражения", "в зоне заражения",
                         "в зоне возможного заражения", "вне зон"}));
  EXPECT_EQ(Column(t, 4), (QStringList{"через 8 мин 20 с", "через 5 мин",
                                       "через 20 мин 50 с", "не подойдёт"}));
  EXPECT_EQ(zone->Map()->isVisibleTo(zone), true);

  // With the accident's time in the report details, the clock times.
  form->Actions->Details.AccidentTime = sdyav::ReportTime{2026, 12, 25, 14, 0};
  zone->Refresh();
  ASSERT_EQ(t->model()->columnCount(), 8);
  EXPECT_EQ(t->model()->headerData(6, Qt::Horizontal).toString(),
            QStringLiteral("Время подхода"));
  EXPECT_EQ(Column(t, 6), (QStringList{"14:08", "14:05", "14:20", ""}));
  // Harm from each arrival for the 20 h of embanked storage, rounded up:
  // never before it.
  EXPECT_EQ(t->model()->headerData(7, Qt::Horizontal).toString(),
            QStringLiteral("Время окончания"));
  EXPECT_EQ(Column(t, 7), (QStringList{"10:09 (+1 сут.)", "10:05 (+1 сут.)",
                                       "10:21 (+1 сут.)", ""}));
  form->Actions->Details.AccidentTime.reset();
  zone->Refresh();
  EXPECT_EQ(t->model()->columnCount(), 6);

  // The wind turned to blow from the east: the farm now downwind.
  zone->Wind()->setValue(90);
  EXPECT_EQ(Column(t, 0), (QStringList{"Объект экономики", "Ферма", "Школа № 3",
                                       "Посёлок Лесной"}));

  // Saved and read back: the same situation, the map's path relative.
  const QString saved = dir.filePath(QStringLiteral("b.sdyav.json"));
  EXPECT_EQ(form->Actions->Situation.Save(saved, sdyav::InputsOf(*form),
                                          form->Actions->Details),
            safesave::Result::Written);
  SituationModel again;
  EXPECT_EQ(again.Open(saved), QString());
  EXPECT_EQ(again.Editor.Data().WindFrom, 90);
  EXPECT_EQ(again.Editor.Data().Map->Image, "plan.png");
  EXPECT_EQ(again.Editor.Data().Objects,
            form->Actions->Situation.Editor.Data().Objects);
}

// Every kind of map the command offers, and a world file beside it.
TEST_F(Situation, MapsOfEveryFormatAndWorldFiles) {
  ZoneWindow* zone = Zone();
  QImage map(300, 200, QImage::Format_RGB32);
  map.fill(Qt::white);
  // Qt's own PNG and BMP, JPEG, TIFF and WebP from its image plugins (on
  // Linux Debian's, in the Windows program linked in): each as the command's
  // filter names it, TIFF and WebP also compressed as maps from elsewhere
  // come (LZW, lossless).
  const struct {
    const char* File;
    const char* Format;  // as Qt names it
    int Compression;
    int Quality;
  } formats[] = {
      {"m.png", "png", -1, -1},           {"m.jpg", "jpeg", -1, -1},
      {"m.tif", "tiff", -1, -1},          {"lzw.tiff", "tiff", 1, -1},
      {"m.bmp", "bmp", -1, -1},           {"m.webp", "webp", -1, -1},
      {"lossless.webp", "webp", -1, 100},
  };
  const QList<QByteArray> readable = QImageReader::supportedImageFormats();
  for (const auto& [file, format, compression, quality] : formats) {
    ASSERT_TRUE(readable.contains(format))
        << format << ": Qt's image plugin is missing";
    const QString path = dir.filePath(QString::fromLatin1(file));
    QImageWriter writer(path);
    writer.setCompression(compression);
    writer.setQuality(quality);
    ASSERT_TRUE(writer.write(map))
        << file << ": " << writer.errorString().toStdString();
    ASSERT_TRUE(zone->OpenMap(path)) << file;
    EXPECT_EQ(form->Actions->Situation.Map.size(), QSize(300, 200)) << file;
    // No world file: a metre a pixel, north up, the source in the middle.
    EXPECT_DOUBLE_EQ(form->Actions->Situation.Editor.Frame().MetresPerPixel(),
                     1);
    EXPECT_EQ(form->Actions->Situation.Editor.Data().Source,
              (sdyav::PixelPoint{150, 100}));
  }
  // 2.5 m a pixel, turned a quarter clockwise: north on the image's right.
  Write(QStringLiteral("m.pgw"), "0\n2.5\n2.5\n0\n500000\n6000000\n");
  ASSERT_TRUE(zone->OpenMap(dir.filePath(QStringLiteral("m.png"))));
  const sdyav::MapFrame frame = form->Actions->Situation.Editor.Frame();
  EXPECT_DOUBLE_EQ(frame.MetresPerPixel(), 2.5);
  EXPECT_NEAR(frame.NorthDirection().X, 1, 1e-12);
  EXPECT_NEAR(frame.NorthDirection().Y, 0, 1e-12);
  // One that mirrors the map is no scale: the map opens a metre a pixel,
  // and the user is told once, over the map, that it was not used.
  Write(QStringLiteral("m.bpw"), "2\n0\n0\n2\n500000\n6000000\n");
  QString shown;
  bool mapShown = false;
  g_modals->Expect([&](QWidget* box) {
    shown = ModalDriver::Describe(box);
    mapShown = form->Actions->Situation.MapPath.endsWith(u"/m.bmp");
    ModalDriver::Press(box, 0x00000400);
  });
  ASSERT_TRUE(zone->OpenMap(dir.filePath(QStringLiteral("m.bmp"))));
  EXPECT_TRUE(g_modals->AllAnswered());
  EXPECT_TRUE(mapShown);
  EXPECT_EQ(shown, QStringLiteral(
                       "Обстановка|Файл привязки «m.bpw» не использован: он "
                       "отражает карту зеркально или сводит её в линию; "
                       "задайте масштаб и север двумя щелчками.|Warning|Ok"));
  EXPECT_DOUBLE_EQ(form->Actions->Situation.Editor.Frame().MetresPerPixel(), 1);
  // Not an image: the message, and the map before stays.
  g_modals->Expect([&shown](QWidget* box) {
    shown = ModalDriver::Describe(box);
    ModalDriver::Press(box, 0x00000400);
  });
  EXPECT_FALSE(zone->OpenMap(Write(QStringLiteral("x.png"), "not a map")));
  EXPECT_TRUE(shown.startsWith(QStringLiteral("Обстановка|Карта «")));
  EXPECT_EQ(form->Actions->Situation.Map.size(), QSize(300, 200));
}

// A map in real coordinates: an OziExplorer .map beside it, what it says in
// the status line, the pointer's coordinates there, the source typed by its
// coordinates, and a situation file without a scale of its own taking the
// calibration beside its map.
TEST_F(Situation, AMapInRealCoordinates) {
  ZoneWindow* zone = Zone();
  QImage map(1000, 800, QImage::Format_RGB32);
  map.fill(Qt::white);
  ASSERT_TRUE(map.save(dir.filePath(QStringLiteral("moscow.png"))));
  QFile ozi(QStringLiteral(SDYAV_FIXTURES "/ozi/pulkovo-tm.map"));
  ASSERT_TRUE(ozi.open(QIODevice::ReadOnly));
  Write(QStringLiteral("moscow.map"), ozi.readAll());
  ASSERT_TRUE(zone->OpenMap(dir.filePath(QStringLiteral("moscow.png"))));
  SituationModel& situation = form->Actions->Situation;
  ASSERT_TRUE(situation.Editor.Data().Map->Geo);
  auto* status = zone->findChild<QLabel*>(QStringLiteral("Status"));
  ASSERT_NE(status, nullptr);
  EXPECT_EQ(status->text().toStdString(), situation.Editor.StatusText());
  EXPECT_TRUE(status->text().contains(
      u"Привязка «moscow.map»: Пулково 1942 / Гаусс–Крюгер, зона 7; 5 точек, "
      "невязка 4,0 м (наибольшая 8,0 м, точка 5)."));
  EXPECT_TRUE(status->text().startsWith(u"Источник: 55,7"));
  // The pointer over the map: its point's coordinates and grid.
  MapView* view = zone->Map();
  view->resize(500, 400);
  view->Fit();
  const QPoint middle(250, 200);
  QTest::mouseMove(view, middle);
  const QPointF under = view->ToImage(middle);
  EXPECT_EQ(status->text().toStdString(),
            situation.Editor.PointerText({under.x(), under.y()}));
  EXPECT_TRUE(status->text().contains(u" · СК-42, зона 7: X 618"));
  // The source by its coordinates, typed: there on the map; text that is
  // none, a message and the source stays.
  zone->AskCoordinates = [](const QString& now, bool* ok) {
    EXPECT_TRUE(now.startsWith(u"55,7"));
    *ok = true;
    return QStringLiteral("X 6182000 Y 7411000");
  };
  zone->findChild<QPushButton*>(QStringLiteral("SourceCoordinates"))->click();
  const sdyav::PixelPoint source = situation.Editor.Data().Source;
  EXPECT_TRUE(situation.Editor.PointerText(source).ends_with(
      "СК-42, зона 7: X 6182000, Y 7411000"));
  zone->AskCoordinates = [](const QString&, bool* ok) {
    *ok = true;
    return QStringLiteral("Москва");
  };
  QString shown;
  g_modals->Expect([&shown](QWidget* box) {
    shown = ModalDriver::Describe(box);
    ModalDriver::Press(box, 0x00000400);
  });
  zone->findChild<QPushButton*>(QStringLiteral("SourceCoordinates"))->click();
  EXPECT_TRUE(shown.startsWith(u"Обстановка|Координаты не приняты"));
  EXPECT_EQ(situation.Editor.Data().Source, source);
  // The table's coordinates column, and an object given by its coordinates.
  zone->findChild<QPushButton*>(QStringLiteral("AddObject"))->click();
  QAbstractItemModel* table = zone->Objects()->model();
  EXPECT_EQ(table->headerData(3, Qt::Horizontal).toString(), u"Координаты");
  ASSERT_TRUE(table->setData(table->index(1, 3), QStringLiteral("55.76 37.57"),
                             Qt::EditRole));
  EXPECT_EQ(situation.Editor.Data().Objects[0].Geo,
            (sdyav::GeoPoint{55.76, 37.57}));
  // Written without a scale and read back beside the .map.
  const QString file = dir.filePath(QStringLiteral("moscow.sdyav.json"));
  ASSERT_EQ(situation.Save(file, sdyav::InputsOf(*form), {}),
            safesave::Result::Written);
  QFile written(file);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  QByteArray text = written.readAll();
  EXPECT_TRUE(text.contains("\"georeference\""));
  // The map's image alone left: ', "georeference": {...}' gone.
  const qsizetype comma =
      text.lastIndexOf(',', text.indexOf("\"georeference\""));
  text.remove(comma, text.indexOf('}', comma) + 1 - comma);
  Write(QStringLiteral("bare.sdyav.json"), text);
  SituationModel again;
  ASSERT_EQ(
      again.Open(dir.filePath(QStringLiteral("bare.sdyav.json"))).toStdString(),
      "");
  EXPECT_EQ(again.Editor.Data().Map->Geo, situation.Editor.Data().Map->Geo);
  EXPECT_EQ(again.Editor.Data().Objects, situation.Editor.Data().Objects);
}

// "Открыть обстановку..." from the main window: its dialog, and the zone
// window shown with what was opened.
TEST_F(Situation, OpenedFromTheMainWindowTheZoneWindowShowsIt) {
  QString title;
  g_modals->Expect([&title](QWidget* dialog) {
    title = dialog->windowTitle();
    EXPECT_TRUE(ModalDriver::AnswerFileDialog(
        dialog, QStringLiteral(SDYAV_FIXTURES "/plan.sdyav.json")));
  });
  form->Actions->OpenSituationAction->trigger();
  EXPECT_EQ(title, QStringLiteral("Открыть обстановку"));
  ZoneWindow* zone = form->Actions->Zone();
  ASSERT_NE(zone, nullptr);
  EXPECT_TRUE(zone->isVisible());
  EXPECT_EQ(zone->Objects()->model()->rowCount(), 4);
  EXPECT_EQ(form->ComboBox1->currentIndex(), 1);
}

// With a map, the saved PNG is the map as shown with its overlay.
TEST_F(Situation, TheSavedPictureIsTheMapAsShown) {
  ZoneWindow* zone = Zone();
  ASSERT_TRUE(
      zone->OpenSituation(QStringLiteral(SDYAV_FIXTURES "/plan.sdyav.json")));
  const QString path = dir.filePath(QStringLiteral("shown.png"));
  g_modals->Expect([&path](QWidget* dialog) {
    EXPECT_TRUE(ModalDriver::AnswerFileDialog(dialog, path));
  });
  zone->SaveButton()->click();
  QImage saved(path);
  ASSERT_FALSE(saved.isNull());
  EXPECT_EQ(saved.size(), zone->Map()->grab().toImage().size());
  // The school, red, where the view puts it.
  EXPECT_EQ(saved.pixelColor(zone->Map()->ToView(QPointF(260, 150)).toPoint()),
            QColor(0xC1, 0x12, 0x1F));
}

// A map of one colour that no mark of the overlay has, as the saved
// pictures and the report are to show it.
const QColor kMapColour(0x3C, 0x8D, 0x2F);

// The zone's fill, translucent, over the map.
QColor OverMap(std::uint32_t fill) {
  const double a = sdyav::picturestyle::kZoneOpacityOnMap;
  const QColor f = QColor::fromRgb(static_cast<QRgb>(fill));
  const auto mix = [a](int over, int under) {
    return static_cast<int>(std::lround(a * over + (1 - a) * under));
  };
  return {mix(f.red(), kMapColour.red()), mix(f.green(), kMapColour.green()),
          mix(f.blue(), kMapColour.blue())};
}

bool Near(QColor a, QColor b, int by = 4) {
  return std::abs(a.red() - b.red()) <= by &&
         std::abs(a.green() - b.green()) <= by &&
         std::abs(a.blue() - b.blue()) <= by;
}

QString ColourText(QColor c) { return c.name(); }

// A raster turned and clipped as the engine places it: the same pixels
// from QPainter and from the SVG as librsvg draws it.
TEST(ImagePrimitive, PaintedAndWrittenAlike) {
  // Red on the left half, blue on the right: blended only where they meet.
  QImage two(20, 2, QImage::Format_RGB32);
  two.fill(Qt::red);
  for (int x = 10; x < 20; ++x) {
    two.setPixelColor(x, 0, Qt::blue);
    two.setPixelColor(x, 1, Qt::blue);
  }
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  ASSERT_TRUE(two.save(&buffer, "PNG"));
  sdyav::Drawing d;
  d.Width = 60;
  d.Height = 60;
  sdyav::Group g;
  g.Clip = sdyav::Path::Rectangle(0, 0, 60, 40);
  // 40 x 20, its corner at (20, 10), turned a quarter clockwise about it:
  // over x 0 to 20, red from y 10 to 30, blue from 30 to 50, cut at 40.
  sdyav::Primitive image =
      sdyav::ImageAt({20, 10}, 40, 20,
                     "data:image/png;base64," + png.toBase64().toStdString());
  image.Turn = std::numbers::pi / 2;
  g.Items.push_back(image);
  d.Groups.push_back(g);
  QImage painted(60, 60, QImage::Format_RGB32);
  painted.fill(Qt::white);
  {
    QPainter p(&painted);
    PaintDrawing(p, d);
  }
#ifdef _WIN32
  GTEST_SKIP() << "rsvg-convert is a Linux program";
#endif
  QTemporaryDir dir;
  const QString svg = dir.filePath(QStringLiteral("image.svg"));
  const QString raster = dir.filePath(QStringLiteral("image.png"));
  QFile file(svg);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(QByteArray::fromStdString(sdyav::WriteSvg(d)));
  file.close();
  ASSERT_EQ(testfiles::RunTool("rsvg-convert",
                               {QStringLiteral("-b"), QStringLiteral("white"),
                                QStringLiteral("-o"), raster, svg})
                .Error,
            QString());
  const QImage drawn = QImage(raster).convertToFormat(QImage::Format_RGB32);
  const struct {
    QPoint at;
    QColor colour;
  } places[] = {{{10, 15}, Qt::red},   {{10, 25}, Qt::red},
                {{10, 35}, Qt::blue},  {{10, 45}, Qt::white},
                {{30, 20}, Qt::white}, {{5, 5}, Qt::white}};
  for (const auto& p : places) {
    EXPECT_EQ(painted.pixelColor(p.at), p.colour)
        << p.at.x() << "," << p.at.y();
    EXPECT_EQ(drawn.pixelColor(p.at), p.colour) << p.at.x() << "," << p.at.y();
  }
}

// With a map, the saved SVG is the map as shown, the same view as the
// saved PNG: the map's part as a raster, the overlay over it.
TEST_F(Situation, TheSavedSvgIsTheMapAsShownUnderTheOverlay) {
  QImage green(400, 300, QImage::Format_RGB32);
  green.fill(kMapColour);
  ASSERT_TRUE(green.save(dir.filePath(QStringLiteral("plan.png"))));
  ZoneWindow* zone = Zone();
  zone->resize(1100, 700);
  ASSERT_TRUE(zone->OpenSituation(
      Write(QStringLiteral("a.sdyav.json"), QByteArray(kSituation))));
  form->ComboBox2->setCurrentIndex(2);  // convection: a wide zone
  emit form->ComboBox2->activated(2);
  MapView* map = zone->Map();
  QCoreApplication::processEvents();
  map->Fit();
  map->ZoomAbout(QPointF(40, 40), 1);  // the map's left edge in view
  const auto save = [&](const QString& name) {
    const QString path = dir.filePath(name);
    g_modals->Expect([&path](QWidget* dialog) {
      EXPECT_TRUE(ModalDriver::AnswerFileDialog(dialog, path));
    });
    zone->SaveButton()->click();
    return path;
  };
  const QString svgPath = save(QStringLiteral("shown.svg"));
  const QImage png(save(QStringLiteral("shown.png")));
  ASSERT_FALSE(png.isNull());
  QFile file(svgPath);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString svg = QString::fromUtf8(file.readAll());
  EXPECT_TRUE(svg.contains(QStringLiteral(
      "preserveAspectRatio=\"none\" href=\"data:image/png;base64,")));
  for (const char* mark : {"zone-shape", "source", "object", "north-arrow"}) {
    EXPECT_TRUE(svg.contains(QStringLiteral("class=\"%1\"").arg(mark))) << mark;
  }
#ifdef _WIN32
  GTEST_SKIP() << "rsvg-convert is a Linux program";
#endif
  const QString raster = dir.filePath(QStringLiteral("shown-svg.png"));
  ASSERT_EQ(testfiles::RunTool("rsvg-convert",
                               {QStringLiteral("-o"), raster, svgPath})
                .Error,
            QString());
  const QImage drawn = QImage(raster).convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(drawn.size(), png.size());
  const struct {
    const char* what;
    QPointF at;  // in the map's pixels
    QColor colour;
  } places[] = {
      {"upwind", {150, 110}, kMapColour},
      {"in the zone", {240, 140}, OverMap(sdyav::picturestyle::kZone)},
      {"in the zone", {300, 120}, OverMap(sdyav::picturestyle::kZone)},
      {"the school", {260, 150}, QColor(0xC1, 0x12, 0x1F)},
      {"beyond the map", {-5, 100}, QColor(0xE0, 0xE0, 0xE0)},
  };
  for (const auto& p : places) {
    const QPoint at = map->ToView(p.at).toPoint();
    ASSERT_TRUE(drawn.rect().contains(at)) << p.what;
    EXPECT_TRUE(Near(drawn.pixelColor(at), p.colour))
        << p.what << ": " << ColourText(drawn.pixelColor(at)).toStdString();
    EXPECT_TRUE(Near(png.pixelColor(at), p.colour))
        << p.what << ": " << ColourText(png.pixelColor(at)).toStdString();
  }
}

// With a map, the report's picture is the map round the source and the
// zone with the overlay over it; without one, the schematic picture as
// before.
TEST_F(Situation, TheReportShowsTheMapUnderTheZone) {
#ifdef _WIN32
  GTEST_SKIP() << "the PDF's pixels: pdftoppm is a Linux program";
#endif
  QImage green(400, 300, QImage::Format_RGB32);
  green.fill(kMapColour);
  ASSERT_TRUE(green.save(dir.filePath(QStringLiteral("plan.png"))));
  const auto firstPage = [&](const QString& name) {
    const QString pdf = dir.filePath(name + QStringLiteral(".pdf"));
    EXPECT_EQ(form->Actions->WritePdf(pdf), safesave::Result::Written);
    EXPECT_EQ(testfiles::RunTool(
                  "pdftoppm", {QStringLiteral("-r"), QStringLiteral("48"),
                               QStringLiteral("-f"), QStringLiteral("1"),
                               QStringLiteral("-l"), QStringLiteral("1"),
                               QStringLiteral("-singlefile"),
                               QStringLiteral("-png"), pdf, dir.filePath(name)})
                  .Error,
              QString());
    return QImage(dir.filePath(name + QStringLiteral(".png")))
        .convertToFormat(QImage::Format_RGB32);
  };
  // Where the page has a colour: how many pixels, and their rows.
  struct Found {
    int count = 0;
    int top = 1 << 30;
    int bottom = -1;
  };
  const auto find = [](const QImage& page, QColor colour) {
    Found f;
    for (int y = 0; y < page.height(); ++y) {
      for (int x = 0; x < page.width(); ++x) {
        if (Near(page.pixelColor(x, y), colour, 3)) {
          ++f.count;
          f.top = std::min(f.top, y);
          f.bottom = std::max(f.bottom, y);
        }
      }
    }
    return f;
  };
  QComboBox* combos[] = {form->ComboBox1, form->ComboBox2, form->ComboBox3,
                         form->ComboBox4, form->ComboBox5};
  std::vector<int> positions;
  for (QComboBox* c : combos) {
    positions.push_back(c->currentIndex());
  }
  const QString quantity = form->Edit2->text();
  const QImage before = firstPage(QStringLiteral("before"));
  ASSERT_FALSE(before.isNull());
  EXPECT_EQ(find(before, kMapColour).count, 0);
  EXPECT_GT(find(before, sdyav::picturestyle::kZone).count, 0);

  ZoneWindow* zone = Zone();
  ASSERT_TRUE(zone->OpenSituation(
      Write(QStringLiteral("a.sdyav.json"), QByteArray(kSituation))));
  form->ComboBox2->setCurrentIndex(2);
  emit form->ComboBox2->activated(2);
  const QImage page = firstPage(QStringLiteral("map"));
  ASSERT_FALSE(page.isNull());
  const Found map = find(page, kMapColour);
  // A good part of the picture, in the page's middle, under the texts:
  // the frame holds the village typed 2500 m east too, past the map's edge.
  EXPECT_GT(map.count, page.width() * page.height() / 25);
  EXPECT_GT(map.top, page.height() / 5);
  EXPECT_LT(map.bottom, page.height() * 9 / 10);
  // The zone over it, readable: of a fair size.
  const Found over = find(page, OverMap(sdyav::picturestyle::kZone));
  EXPECT_GT(over.count, map.count / 20);
  EXPECT_GE(over.top, map.top);
  EXPECT_LE(over.bottom, map.bottom);

  // The map put away and the inputs as they were: the schematic picture
  // again, pixel for pixel.
  form->Actions->Situation = SituationModel();
  for (std::size_t i = 0; i < positions.size(); ++i) {
    combos[i]->setCurrentIndex(positions[i]);
    emit combos[i]->activated(positions[i]);
  }
  form->Edit2->setText(quantity);
  EXPECT_EQ(firstPage(QStringLiteral("after")), before);
}

// The file the page's test opens too: its map inside it as a data: URL.
TEST_F(Situation, TheSharedFileGivesTheSharedTable) {
  ZoneWindow* zone = Zone();
  ASSERT_TRUE(
      zone->OpenSituation(QStringLiteral(SDYAV_FIXTURES "/plan.sdyav.json")));
  EXPECT_EQ(form->Actions->Situation.Map.size(), QSize(400, 300));
  QFile expected(QStringLiteral(SDYAV_FIXTURES "/plan.objects.txt"));
  ASSERT_TRUE(expected.open(QIODevice::ReadOnly));
  QStringList lines;
  QTableView* t = zone->Objects();
  QStringList head;
  for (int c = 0; c < t->model()->columnCount(); ++c) {
    head << t->model()->headerData(c, Qt::Horizontal).toString();
  }
  lines << head.join(u'\t');
  for (int r = 0; r < t->model()->rowCount(); ++r) {
    QStringList cells;
    for (int c = 0; c < t->model()->columnCount(); ++c) {
      cells << Cell(t, r, c);
    }
    lines << cells.join(u'\t');
  }
  EXPECT_EQ(lines.join(u'\n') + u'\n', QString::fromUtf8(expected.readAll()));
  // Saved again, the map stays inside the file.
  const QString saved = dir.filePath(QStringLiteral("c.sdyav.json"));
  ASSERT_EQ(form->Actions->Situation.Save(saved, sdyav::InputsOf(*form),
                                          form->Actions->Details),
            safesave::Result::Written);
  SituationModel again;
  EXPECT_EQ(again.Open(saved), QString());
  EXPECT_TRUE(
      again.Editor.Data().Map->Image.starts_with("data:image/png;base64,"));
}

// The overlay where the geometry puts it: 10 m a map pixel, the wind from
// the west, convection (the zone's half-angle 21.8° at 1 m/s).
TEST_F(Situation, TheOverlayLiesWhereTheGeometrySays) {
  ZoneWindow* zone = Zone();
  zone->resize(1100, 700);
  ASSERT_TRUE(
      zone->OpenSituation(QStringLiteral(SDYAV_FIXTURES "/plan.sdyav.json")));
  form->ComboBox2->setCurrentIndex(2);
  emit form->ComboBox2->activated(2);
  MapView* map = zone->Map();
  QCoreApplication::processEvents();
  map->Fit();
  const QImage shot = map->grab().toImage();
  const auto at = [&](double x, double y) {
    return shot.pixelColor(map->ToView(QPointF(x, y)).toPoint());
  };
  // 800 m east 120 m south, and 1000 m east 300 m north (16.7° off): in
  // the zone, translucent over the white map.
  for (const QPointF p : {QPointF(280, 162), QPointF(300, 120)}) {
    const QColor c = at(p.x(), p.y());
    EXPECT_NEAR(c.red(), 250, 3) << p.x() << "," << p.y();
    EXPECT_NEAR(c.green(), 213, 3) << p.x() << "," << p.y();
    EXPECT_NEAR(c.blue(), 184, 3) << p.x() << "," << p.y();
  }
  // 1000 m east 500 m north (26.6° off), and upwind: the map itself.
  for (const QPointF p : {QPointF(300, 100), QPointF(150, 110)}) {
    EXPECT_EQ(at(p.x(), p.y()), QColor(Qt::white)) << p.x() << "," << p.y();
  }
  // The school 600 m east, in the zone: red; the farm upwind: green.
  EXPECT_EQ(at(260, 150), QColor(0xC1, 0x12, 0x1F));
  EXPECT_EQ(at(100, 150), QColor(0x2A, 0x9D, 0x8F));
  // The wind turned to blow from the north: the zone lies south.
  zone->Wind()->setValue(0);
  const QImage turned = map->grab().toImage();
  const QColor south =
      turned.pixelColor(map->ToView(QPointF(230, 240)).toPoint());
  EXPECT_NEAR(south.green(), 213, 3);
  EXPECT_EQ(turned.pixelColor(map->ToView(QPointF(300, 125)).toPoint()),
            QColor(Qt::white));
}

TEST_F(Situation, TheReportCarriesTheObjectsTable) {
  ZoneWindow* zone = Zone();
  ASSERT_TRUE(zone->OpenSituation(
      Write(QStringLiteral("a.sdyav.json"), QByteArray(kSituation))));
  form->Actions->CopyAction->trigger();
  const QString text = QGuiApplication::clipboard()->text();
  EXPECT_TRUE(text.contains(QStringLiteral(
      "Объекты в районе аварии\n"
      "Объект\tРасстояние, м\tАзимут, °\tПоложение\tПодход "
      "воздуха\tОкончание действия\n"
      "Объект экономики\t1000\t90\tв зоне заражения\tчерез 8 мин 20 "
      "с\tчерез 20 ч 8 мин 20 с\n"
      "Школа № 3\t600\t90\tв зоне заражения\tчерез 5 мин\tчерез 20 ч 5 "
      "мин\n")))
      << text.toStdString();

  // With the accident's time, the clock time of each arrival and end.
  form->Actions->Details.AccidentTime = sdyav::ReportTime{2026, 12, 25, 14, 0};
  form->Actions->CopyAction->trigger();
  EXPECT_TRUE(QGuiApplication::clipboard()->text().contains(QStringLiteral(
      "Школа № 3\t600\t90\tв зоне заражения\tчерез 5 мин\tчерез 20 ч 5 "
      "мин\t14:05\t10:05 (+1 сут.)\n")));
  form->Actions->Details.AccidentTime.reset();

  const QString pdf = dir.filePath(QStringLiteral("r.pdf"));
  ASSERT_EQ(form->Actions->WritePdf(pdf), safesave::Result::Written);
#ifdef _WIN32
  GTEST_SKIP() << "the PDF's text: pdftotext is a Linux program (the "
                  "report's PDF is read on the Linux side instead)";
#endif
  const testfiles::ToolRun pdfText = testfiles::RunTool(
      "pdftotext", {QStringLiteral("-layout"), pdf, QStringLiteral("-")},
      30000);
  ASSERT_EQ(pdfText.Error, QString());
  const QStringList pages =
      QString::fromUtf8(pdfText.Output).split(QChar(0x0C));
  // A short table: on the report's page, a row a line.
  ASSERT_EQ(pages.size(), 2);  // the one page and what follows its form feed
  const QString table = pages[0];
  for (const char* row :
       {"Объекты в районе аварии",
        "Объект экономики 1000 90 в зоне заражения "
        "через 8 мин 20 с",
        "Посёлок Лесной 2500 100 в зоне возможного заражения через 20 мин 50 с",
        "Ферма 1000 270 вне зон не подойдёт"}) {
    EXPECT_TRUE(table.simplified().contains(QString::fromUtf8(row)))
        << row << "\n"
        << table.toStdString();
  }
}

// At the size the window asks for when it opens, every column of the table
// shows whole: no scroll bar across, a heading never cut.
TEST_F(Situation, TheTableFitsAtTheOpeningSize) {
  ZoneWindow* zone = Zone();
  ASSERT_TRUE(zone->OpenSituation(
      Write(QStringLiteral("a.sdyav.json"), QByteArray(kSituation))));
  for (const bool clock : {false, true}) {
    SCOPED_TRACE(clock ? "with the accident's time" : "without");
    if (clock) {
      form->Actions->Details.AccidentTime =
          sdyav::ReportTime{2026, 12, 25, 14, 0};
    }
    zone->Refresh();
    zone->resize(zone->sizeHint());
    QCoreApplication::processEvents();
    auto* table = zone->findChild<QTableView*>(QStringLiteral("ObjectsTable"));
    ASSERT_NE(table, nullptr);
    EXPECT_FALSE(table->horizontalScrollBar()->isVisible())
        << zone->width() << " " << table->viewport()->width() << " < "
        << table->horizontalHeader()->length();
    const QFontMetrics metrics(table->horizontalHeader()->font());
    for (int c = 0; c < table->model()->columnCount(); ++c) {
      const QString heading =
          table->model()->headerData(c, Qt::Horizontal).toString();
      EXPECT_GE(table->columnWidth(c), metrics.horizontalAdvance(heading))
          << heading.toStdString();
    }
  }
  form->Actions->Details.AccidentTime.reset();
}

TEST_F(Situation, ARefusedFileChangesNothingAndSaysWhy) {
  ZoneWindow* zone = Zone();
  ASSERT_TRUE(zone->OpenSituation(
      Write(QStringLiteral("a.sdyav.json"), QByteArray(kSituation))));
  const sdyav::Situation before = form->Actions->Situation.Editor.Data();
  const QString quantity = form->Edit2->text();
  struct Bad {
    QByteArray text;
    const char* message;
  };
  QByteArray outside(kSituation);
  outside.replace("[260, 150]", "[460, 150]");
  QByteArray missing(kSituation);
  missing.replace("plan.png", "none.png");
  QByteArray other(kSituation);
  other.replace("\"Хлор\"", "\"Аммиак\"").replace("270", "\"З\"");
  for (const Bad& bad :
       {Bad{outside,
            "Файл обстановки: «objects[0].at»: точка (460, 150) вне "
            "изображения 400 × 300"},
        Bad{missing,
            "Файл обстановки: «map.image»: карта «none.png» не "
            "открывается: файла нет"},
        Bad{other, "Файл обстановки: «wind_from»: нужно число, а не строка"}}) {
    QString shown;
    g_modals->Expect([&shown](QWidget* box) {
      shown = ModalDriver::Describe(box);
      ModalDriver::Press(box, 0x00000400);  // Ok
    });
    EXPECT_FALSE(
        zone->OpenSituation(Write(QStringLiteral("bad.sdyav.json"), bad.text)));
    EXPECT_EQ(shown, QStringLiteral("Обстановка|%1|Warning|Ok")
                         .arg(QString::fromUtf8(bad.message)));
    EXPECT_EQ(form->Actions->Situation.Editor.Data(), before);
    EXPECT_EQ(form->ComboBox1->currentIndex(), 1);
    EXPECT_EQ(form->Edit2->text(), quantity);
  }
}

// A folder holding a pipe, links to it, to /dev/zero and /dev/ptmx, and a
// folder, each also as a world file beside a map: made here on Linux; the
// Windows build under Wine is given one made on the Linux side
// (device_files.sh), as Windows makes no pipe in a folder.
QString SpecialFiles(const QString& where) {
#ifdef _WIN32
  Q_UNUSED(where);
  return qEnvironmentVariable("SDYAV_SPECIAL_FILES");
#else
  const QDir dir(where);
  const auto fifo = [](const QString& path) {
    return mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
  };
  bool made = fifo(dir.filePath(QStringLiteral("pipe"))) &&
              QFile::link(dir.filePath(QStringLiteral("pipe")),
                          dir.filePath(QStringLiteral("to-pipe"))) &&
              QFile::link(QStringLiteral("/dev/zero"),
                          dir.filePath(QStringLiteral("to-zero"))) &&
              QFile::link(QStringLiteral("/dev/ptmx"),
                          dir.filePath(QStringLiteral("to-ptmx"))) &&
              dir.mkpath(QStringLiteral("folder"));
  for (const char* world : {"w-pipe", "w-to-pipe", "w-to-zero", "w-folder"}) {
    made = made && dir.mkpath(QString::fromLatin1(world));
  }
  const QString pgw = QStringLiteral("/plan.pgw");
  made = made && fifo(dir.filePath(QStringLiteral("w-pipe")) + pgw) &&
         QFile::link(dir.filePath(QStringLiteral("pipe")),
                     dir.filePath(QStringLiteral("w-to-pipe")) + pgw) &&
         QFile::link(QStringLiteral("/dev/zero"),
                     dir.filePath(QStringLiteral("w-to-zero")) + pgw) &&
         dir.mkpath(QStringLiteral("w-folder/plan.pgw"));
  return made ? where : QString();
#endif
}

// Whatever such a name is given as, nothing blocks or reads without end:
// each is refused with what it is, and a world file that is one leaves
// the map open with that said.
TEST_F(Situation, OnlyRegularFilesAreOpened) {
  const QString special = SpecialFiles(dir.path());
  if (special.isEmpty()) {
    GTEST_SKIP() << "no folder of special files (device_files.sh makes one)";
  }
  const QDir at(special);
  const QString pipe = QStringLiteral("это канал, а не файл");
  const QString device = QStringLiteral("это устройство, а не файл");
  const QString folder = QStringLiteral("это папка, а не файл");
  struct Name {
    QString name;
    QString what;
  };
  std::vector<Name> names{{QStringLiteral("pipe"), pipe},
                          {QStringLiteral("to-pipe"), pipe},
                          {QStringLiteral("to-zero"), device},
                          {QStringLiteral("to-ptmx"), device},
                          {QStringLiteral("folder"), folder}};
  ZoneWindow* zone = Zone();
  const auto refused = [&](const std::function<bool()>& open) {
    QString shown;
    g_modals->Expect([&shown](QWidget* box) {
      shown = ModalDriver::Describe(box);
      ModalDriver::Press(box, 0x00000400);  // Ok
    });
    EXPECT_FALSE(open());
    return shown;
  };
  const auto box = [](const QString& text) {
    return QStringLiteral("Обстановка|%1|Warning|Ok").arg(text);
  };
  std::vector<Name> files = names;
#ifdef _WIN32
  files.push_back({at.filePath(QStringLiteral("NUL")), device});
  files.push_back({at.filePath(QStringLiteral("con.json")), device});
  files.push_back({at.filePath(QStringLiteral("COM1")), device});
#else
  files.push_back({QStringLiteral("/dev/zero"), device});
  files.push_back({QStringLiteral("/dev/ptmx"), device});
#endif
  for (const Name& f : files) {
    SCOPED_TRACE(f.name.toStdString());
    const QString path = at.filePath(f.name);
    EXPECT_EQ(refused([&] { return zone->OpenSituation(path); }),
              box(QStringLiteral("Файл обстановки «%1» не открывается: %2")
                      .arg(QDir::toNativeSeparators(path), f.what)));
    EXPECT_EQ(refused([&] { return zone->OpenMap(path); }),
              box(QStringLiteral("Карта «%1» не открывается: %2")
                      .arg(QDir::toNativeSeparators(path), f.what)));
  }
  // Named by a file, a link out of its folder is refused for that first;
  // Wine shows a Linux link as what it names, a device.
  const QString out = QStringLiteral(
      "ссылка ведёт из папки файла обстановки: карта берётся только из неё "
      "и вложенных в неё папок");
  for (Name m : names) {
    SCOPED_TRACE(m.name.toStdString());
#ifndef _WIN32
    if (m.name == QStringLiteral("to-zero") ||
        m.name == QStringLiteral("to-ptmx")) {
      m.what = out;
    }
#else
    Q_UNUSED(out);
#endif
    QByteArray text(kSituation);
    text.replace("plan.png", m.name.toUtf8());
    const QString file = at.filePath(QStringLiteral("s.sdyav.json"));
    ASSERT_TRUE(testfiles::Write(file, text));
    EXPECT_EQ(refused([&] { return zone->OpenSituation(file); }),
              box(QStringLiteral("Файл обстановки: «map.image»: карта «%1» "
                                 "не открывается: %2")
                      .arg(m.name, m.what)));
  }
  QImage plan(40, 30, QImage::Format_RGB32);
  plan.fill(Qt::white);
  for (const Name& w :
       std::vector<Name>{{QStringLiteral("w-pipe"), pipe},
                         {QStringLiteral("w-to-pipe"), pipe},
                         {QStringLiteral("w-to-zero"), device},
                         {QStringLiteral("w-folder"), folder}}) {
    SCOPED_TRACE(w.name.toStdString());
    const QString map = at.filePath(w.name + QStringLiteral("/plan.png"));
    ASSERT_TRUE(plan.save(map));
    QString shown;
    g_modals->Expect([&shown](QWidget* b) {
      shown = ModalDriver::Describe(b);
      ModalDriver::Press(b, 0x00000400);  // Ok
    });
    EXPECT_TRUE(zone->OpenMap(map));
    EXPECT_EQ(shown, box(QStringLiteral("Файл привязки «plan.pgw» не "
                                        "использован: %1; задайте масштаб и "
                                        "север двумя щелчками.")
                             .arg(w.what)));
    EXPECT_EQ(form->Actions->Situation.Map.size(), QSize(40, 30));
  }
}

// A map named by a received file is looked for in its folder and below,
// nowhere else: a share, a root, a drive, a device or the folder above are
// refused by their form before any of them is looked up.
TEST_F(Situation, AMapIsTakenFromTheFilesFolderOnly) {
  ZoneWindow* zone = Zone();
  struct Bad {
    const char* image;
    const char* reason;
  };
  for (const Bad& bad : {
           Bad{R"(\\\\127.0.0.1\\share\\map.png)",
               R"(сетевой путь «\\127.0.0.1\share\map.png»)"},
           Bad{"//127.0.0.1/share/map.png", "сетевой путь"},
           Bad{"/etc/passwd", "путь «/etc/passwd» от корня диска"},
           Bad{R"(C:\\Windows\\win.ini)", "с буквой диска"},
           Bad{"../plan.png", "выходит из папки («..»)"},
           Bad{"NUL", "имя устройства"},
           Bad{"data:image/svg+xml;base64,PHN2Zz48L3N2Zz4=",
               "не изображение из тех, что открываются"},
       }) {
    SCOPED_TRACE(bad.image);
    QByteArray text(kSituation);
    text.replace("\"plan.png\"", QByteArray("\"") + bad.image + "\"");
    QString shown;
    g_modals->Expect([&shown](QWidget* box) {
      shown = ModalDriver::Describe(box);
      ModalDriver::Press(box, 0x00000400);  // Ok
    });
    EXPECT_FALSE(
        zone->OpenSituation(Write(QStringLiteral("sub/bad.sdyav.json"), text)));
    EXPECT_TRUE(shown.contains(QString::fromUtf8(bad.reason)))
        << shown.toStdString();
    EXPECT_TRUE(shown.startsWith(
        QStringLiteral("Обстановка|Файл обстановки: «map.image»: карта")))
        << shown.toStdString();
  }
  // Below the file's folder, with either separator.
  ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("maps/2024")));
  ASSERT_TRUE(QFile::copy(dir.filePath(QStringLiteral("plan.png")),
                          dir.filePath(QStringLiteral("maps/2024/plan.png"))));
  for (const char* below : {"maps/2024/plan.png", R"(maps\\2024\\plan.png)"}) {
    QByteArray text(kSituation);
    text.replace("\"plan.png\"", QByteArray("\"") + below + "\"");
    EXPECT_TRUE(
        zone->OpenSituation(Write(QStringLiteral("below.sdyav.json"), text)))
        << below;
  }
}

// A map from beyond the folder the situation is saved into goes inside the
// file, which then opens wherever it travels; one in the folder or below
// stays a path.
TEST_F(Situation, AMapBeyondTheSavedFilesFolderGoesInsideIt) {
  ZoneWindow* zone = Zone();
  ASSERT_TRUE(zone->OpenSituation(
      Write(QStringLiteral("a.sdyav.json"), QByteArray(kSituation))));
  ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("elsewhere")));
  const QString saved = dir.filePath(QStringLiteral("elsewhere/b.sdyav.json"));
  EXPECT_EQ(form->Actions->Situation.Save(saved, sdyav::InputsOf(*form),
                                          form->Actions->Details),
            safesave::Result::Written);
  const QByteArray text = testfiles::Read(saved);
  EXPECT_TRUE(text.contains("\"image\": \"data:image/png;base64,iVBOR"));
  SituationModel again;
  EXPECT_EQ(again.Open(saved), QString());
  EXPECT_EQ(again.Map.size(), QSize(400, 300));
  EXPECT_EQ(again.Editor.Data().Objects,
            form->Actions->Situation.Editor.Data().Objects);
}

// What a map's image is, said as it is: a plan too large for memory by its
// size and the limit, a JPEG cut short opened with a note.
TEST_F(Situation, AMapsImageSaysWhatIsWrongWithIt) {
  ZoneWindow* zone = Zone();
  QImage huge(20000, 20000, QImage::Format_Mono);
  huge.fill(0);
  const QString large = dir.filePath(QStringLiteral("large.png"));
  ASSERT_TRUE(huge.save(large));
  huge = QImage();
  QString shown;
  const auto expectBox = [&shown] {
    g_modals->Expect([&shown](QWidget* box) {
      shown = ModalDriver::Describe(box);
      ModalDriver::Press(box, 0x00000400);  // Ok
    });
  };
  expectBox();
  EXPECT_FALSE(zone->OpenMap(large));
  EXPECT_EQ(shown,
            QStringLiteral("Обстановка|Карта «%1» не открывается: изображение "
                           "20000 × 20000 пикселей займёт 1526 МБ, больше "
                           "предела в 1024 МБ|Warning|Ok")
                .arg(QDir::toNativeSeparators(large)));

  QImage noise(400, 300, QImage::Format_RGB32);
  std::uint32_t x = 2463534242U;
  for (int y = 0; y < noise.height(); ++y) {
    for (int c = 0; c < noise.width(); ++c) {
      x ^= x << 13;
      x ^= x >> 17;
      x ^= x << 5;
      noise.setPixel(c, y, x | 0xFF000000U);
    }
  }
  QByteArray jpeg;
  QBuffer buffer(&jpeg);
  buffer.open(QIODevice::WriteOnly);
  ASSERT_TRUE(noise.save(&buffer, "JPEG", 90));
  const QString cut = dir.filePath(QStringLiteral("cut.jpg"));
  ASSERT_TRUE(testfiles::Write(cut, jpeg.left(jpeg.size() / 2)));
  expectBox();
  EXPECT_TRUE(zone->OpenMap(cut));
  EXPECT_TRUE(shown.startsWith(QStringLiteral(
      "Обстановка|Карта «cut.jpg» открыта, но её изображение повреждено или "
      "обрезано")))
      << shown.toStdString();
  EXPECT_EQ(form->Actions->Situation.Map.size(), QSize(400, 300));
}

// As many objects as a file holds, and names as long: past them the
// window says why nothing was added or renamed.
TEST_F(Situation, ObjectsAndNamesWithinTheFilesLimits) {
  ZoneWindow* zone = Zone();
  ASSERT_TRUE(zone->OpenMap(dir.filePath(QStringLiteral("plan.png"))));
  sdyav::SituationEditor& editor = form->Actions->Situation.Editor;
  while (editor.Data().Objects.size() < sdyav::kSituationMaxObjects) {
    ASSERT_TRUE(editor.AddTypedObject());
  }
  zone->Refresh();
  QString shown;
  const auto expectBox = [&shown] {
    g_modals->Expect([&shown](QWidget* box) {
      shown = ModalDriver::Describe(box);
      ModalDriver::Press(box, 0x00000400);  // Ok
    });
  };
  expectBox();
  QTest::mouseClick(zone->findChild<QPushButton*>(QStringLiteral("AddObject")),
                    Qt::LeftButton);
  EXPECT_EQ(shown, QStringLiteral("Обстановка|Объектов уже 2000: больше в "
                                  "обстановку не добавить|Warning|Ok"));
  EXPECT_EQ(editor.Data().Objects.size(), sdyav::kSituationMaxObjects);
  expectBox();
  QTest::mouseClick(zone->findChild<QPushButton*>(QStringLiteral("PickObject")),
                    Qt::LeftButton);
  EXPECT_EQ(shown, QStringLiteral("Обстановка|Объектов уже 2000: больше в "
                                  "обстановку не добавить|Warning|Ok"));

  QTableView* t = zone->Objects();
  expectBox();
  Type(t, 1, 0, QString(201, QChar(u'ж')));
  QTRY_VERIFY(g_modals->AllAnswered());
  EXPECT_EQ(shown, QStringLiteral("Обстановка|Название объекта длиннее 200 "
                                  "знаков (201)|Warning|Ok"));
  Type(t, 1, 0, QString(200, QChar(u'ж')));
  QTRY_COMPARE(Cell(t, 1, 0), QString(200, QChar(u'ж')));
}

// Names holding what XML forbids, from a received file: the saved SVG,
// over the map and schematic, is one that XML tools and librsvg read.
TEST_F(Situation, TheSavedSvgIsWellFormedWhateverTheNames) {
  QByteArray text(kSituation);
  text.replace("Школа № 3", "Школа\xEF\xBF\xBE № 3\xEF\xBF\xBF")
      .replace("Посёлок Лесной", "Посёлок\\u0001\\u001b Лесной");
  ZoneWindow* zone = Zone();
  ASSERT_TRUE(zone->OpenSituation(Write(QStringLiteral("a.sdyav.json"), text)));
  const auto save = [&](const QString& name) {
    const QString path = dir.filePath(name);
    g_modals->Expect([&path](QWidget* dialog) {
      EXPECT_TRUE(ModalDriver::AnswerFileDialog(dialog, path));
    });
    zone->SaveButton()->click();
    return path;
  };
  const QString onMap = save(QStringLiteral("map.svg"));
  QByteArray other(text);
  other.replace(R"("at": [260, 150])", R"("distance": 600, "azimuth": 90)")
      .replace(R"("at": [100, 150])", R"("distance": 1000, "azimuth": 270)");
  other.replace(
      R"("map": {"image": "plan.png", "scale": {"from": [50, 250], "to": [150, 250], "metres": 1000}},)",
      "");
  ASSERT_TRUE(
      zone->OpenSituation(Write(QStringLiteral("b.sdyav.json"), other)));
  ASSERT_TRUE(form->Actions->Situation.Map.isNull());
  const QString schematic = save(QStringLiteral("schematic.svg"));
  for (const QString& svg : {onMap, schematic}) {
    const QByteArray bytes = testfiles::Read(svg);
    EXPECT_TRUE(bytes.contains("Школа № 3")) << svg.toStdString();
    EXPECT_FALSE(bytes.contains("\xEF\xBF\xBE")) << svg.toStdString();
#ifndef _WIN32
    EXPECT_EQ(
        testfiles::RunTool("xmllint", {QStringLiteral("--noout"), svg}).Error,
        QString());
    EXPECT_EQ(
        testfiles::RunTool("rsvg-convert", {QStringLiteral("-o"),
                                            svg + QStringLiteral(".png"), svg})
            .Error,
        QString());
#endif
  }
}

// The copied report's table pasted into LibreOffice Calc, as its text
// import takes it with formulas evaluated: every name a text, none a
// formula, and no escape or bell of a name in the copy.
TEST_F(Situation, TheCopiedTableIsTextInASpreadsheet) {
  QByteArray text(kSituation);
  text.replace("Школа № 3", "=1+1")
      .replace("Посёлок Лесной", "@SUM(A1:A3)\\u001b[31m\\u0007")
      .replace("Ферма", "+7 495 123");
  ZoneWindow* zone = Zone();
  ASSERT_TRUE(zone->OpenSituation(Write(QStringLiteral("a.sdyav.json"), text)));
  form->Actions->CopyAction->trigger();
  const QString copied = QGuiApplication::clipboard()->text();
  EXPECT_FALSE(copied.contains(QChar(0x1B)) || copied.contains(QChar(0x07)));
  const qsizetype table = copied.indexOf(QStringLiteral("Объект\t"));
  ASSERT_GE(table, 0) << copied.toStdString();
  EXPECT_TRUE(copied.contains(QStringLiteral("\n'=1+1\t")));
#ifdef _WIN32
  GTEST_SKIP() << "LibreOffice's import is run on the Linux side";
#endif
  const QString tsv = dir.filePath(QStringLiteral("pasted.txt"));
  ASSERT_TRUE(testfiles::Write(tsv, copied.mid(table).toUtf8()));
  // Tab-separated UTF-8, the first line on, formulas evaluated: what a
  // paste into Calc does with the text import's choices.
  const testfiles::ToolRun run = testfiles::RunTool(
      "soffice",
      {QStringLiteral("-env:UserInstallation=file://") +
           dir.filePath(QStringLiteral("profile")),
       QStringLiteral("--headless"), QStringLiteral("--norestore"),
       QStringLiteral("--infilter=Text - txt - csv (StarCalc):9,34,76,1,,1049,"
                      "false,false,false,false,false,-1,true"),
       QStringLiteral("--convert-to"), QStringLiteral("fods"),
       QStringLiteral("--outdir"), dir.path(), tsv},
      120000);
  ASSERT_EQ(run.Error, QString());
  const QByteArray sheet =
      testfiles::Read(dir.filePath(QStringLiteral("pasted.fods")));
  ASSERT_TRUE(sheet.contains("<office:spreadsheet>")) << sheet.left(200).data();
  EXPECT_FALSE(sheet.contains("table:formula=")) << "a name became a formula";
  for (const char* name :
       {"&apos;=1+1", "&apos;@SUM(A1:A3)[31m", "&apos;+7 495 123"}) {
    EXPECT_TRUE(sheet.contains(QByteArray("<text:p>") + name + "</text:p>"))
        << name;
  }
}

TEST_F(Situation, ObjectsTypedInTheTableAndPlacedByClicks) {
  ZoneWindow* zone = Zone();
  ASSERT_TRUE(zone->OpenMap(dir.filePath(QStringLiteral("plan.png"))));
  MapView* map = zone->Map();
  // The scale by two clicks and the metres typed.
  zone->AskMetres = [](bool* ok) {
    *ok = true;
    return 500.0;
  };
  auto* hint = zone->findChild<QLabel*>(QStringLiteral("Hint"));
  zone->StartTool(MapToolKind::Scale);
  EXPECT_EQ(hint->text(),
            QStringLiteral("Щёлкните первую точку отрезка известной длины"));
  emit map->Clicked(QPointF(0, 0));
  EXPECT_EQ(hint->text(), QStringLiteral("Щёлкните вторую точку отрезка"));
  emit map->Clicked(QPointF(50, 0));
  EXPECT_EQ(hint->text(), QString());
  EXPECT_DOUBLE_EQ(form->Actions->Situation.Editor.Frame().MetresPerPixel(),
                   10);
  // North by two clicks, from the south: here to the image's right.
  zone->StartTool(MapToolKind::North);
  emit map->Clicked(QPointF(10, 10));
  EXPECT_EQ(hint->text(), QStringLiteral("Щёлкните северную точку линии"));
  emit map->Clicked(QPointF(30, 10));
  EXPECT_EQ(form->Actions->Situation.Editor.Frame().NorthDirection(),
            (sdyav::PixelPoint{1, 0}));
  zone->StartTool(MapToolKind::North);
  emit map->Clicked(QPointF(30, 10));
  emit map->Clicked(QPointF(30, 0));  // north up again
  // Off the map nothing is placed, and the tool still waits.
  zone->StartTool(MapToolKind::Source);
  emit map->Clicked(QPointF(-1, 100));
  EXPECT_EQ(hint->text(), QStringLiteral("Щёлкните место аварии"));
  EXPECT_EQ(form->Actions->Situation.Editor.Data().Source,
            (sdyav::PixelPoint{200, 150}));
  emit map->Clicked(QPointF(100, 100));
  zone->AskName = [](bool* ok) {
    *ok = true;
    return QStringLiteral("Склад");
  };
  zone->StartTool(MapToolKind::Object);
  emit map->Clicked(QPointF(100, 40));  // 600 m north
  QTableView* t = zone->Objects();
  ASSERT_EQ(t->model()->rowCount(), 2);
  EXPECT_EQ(Column(t, 0)[1], QStringLiteral("Склад"));
  EXPECT_EQ(Column(t, 1)[1], QStringLiteral("600"));
  EXPECT_EQ(Column(t, 2)[1], QStringLiteral("0"));
  // The axis dragged to the north: the wind then blows from the south.
  emit map->AxisDragged(QPointF(100, 10));
  EXPECT_EQ(zone->Wind()->value(), 180);
  EXPECT_EQ(Column(t, 3)[1], QStringLiteral("в зоне заражения"));

  // A typed object, its distance and azimuth edited in the table.
  QTest::mouseClick(zone->findChild<QPushButton*>(QStringLiteral("AddObject")),
                    Qt::LeftButton);
  ASSERT_EQ(t->model()->rowCount(), 3);
  int row = static_cast<int>(Column(t, 0).indexOf(QStringLiteral("Объект 2")));
  ASSERT_GE(row, 0);
  Type(t, row, 1, QStringLiteral("50000"));
  QCoreApplication::processEvents();
  row = static_cast<int>(Column(t, 0).indexOf(QStringLiteral("Объект 2")));
  EXPECT_EQ(Cell(t, row, 1), QStringLiteral("50000"));
  Type(t, row, 2, QStringLiteral("400"));  // no azimuth: refused
  QCoreApplication::processEvents();
  row = static_cast<int>(Column(t, 0).indexOf(QStringLiteral("Объект 2")));
  EXPECT_EQ(Cell(t, row, 2), QStringLiteral("0"));
}

// Without a map: what is saved and printed is the picture shown, the north
// turned to the wind and the typed object on it.
TEST_F(Situation, TheSavedAndPrintedPictureCarriesTheSituation) {
  ZoneWindow* zone = Zone();
  zone->Wind()->setValue(135);
  QTest::mouseClick(zone->findChild<QPushButton*>(QStringLiteral("AddObject")),
                    Qt::LeftButton);
  QTableView* t = zone->Objects();
  const int row =
      static_cast<int>(Column(t, 0).indexOf(QStringLiteral("Объект 1")));
  ASSERT_GE(row, 0);
  Type(t, row, 0, QStringLiteral("Водозабор"));
  QCoreApplication::processEvents();
  const QString path = dir.filePath(QStringLiteral("zone.svg"));
  g_modals->Expect([&path](QWidget* dialog) {
    EXPECT_TRUE(ModalDriver::AnswerFileDialog(dialog, path));
  });
  zone->SaveButton()->click();
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString svg = QString::fromUtf8(file.readAll());
  EXPECT_TRUE(svg.contains(QStringLiteral("class=\"north-arrow\"")));
  EXPECT_TRUE(svg.contains(QStringLiteral(">С</text>")));
  EXPECT_TRUE(svg.contains(QStringLiteral(">Водозабор</text>")));

  const QString pdf = dir.filePath(QStringLiteral("r.pdf"));
  ASSERT_EQ(form->Actions->WritePdf(pdf), safesave::Result::Written);
#ifdef _WIN32
  GTEST_SKIP() << "the PDF's text: pdftotext is a Linux program";
#endif
  const testfiles::ToolRun text =
      testfiles::RunTool("pdftotext", {pdf, QStringLiteral("-")}, 30000);
  ASSERT_EQ(text.Error, QString());
  // The first page, the picture's: the object's label on it.
  const QString first = QString::fromUtf8(text.Output).split(QChar(0x0C))[0];
  EXPECT_TRUE(first.contains(QStringLiteral("Водозабор")))
      << first.toStdString();
}

}  // namespace
