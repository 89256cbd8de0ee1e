// The pictures of the user's guide (docs/images), made from the real window
// on Qt's xcb platform in a known state: an ammonia store on a generated
// town plan, four objects around it, the report's details filled in. Each
// picture goes into the build tree and is held against the committed one,
// so a visible change of the window fails here until the pictures are made
// again (docs/testing.md says how). With SDYAV_UPDATE_SCREENSHOTS=1 the
// pictures are written over the committed ones instead.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDateTimeEdit>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <memory>

#include "Actions.h"
#include "MapView.h"
#include "ReportDetails.h"
#include "Unit1.h"
#include "ZoneWindow.h"
#include "file_helpers.h"
#include "modal_driver.h"
#include "qt_test_main.h"

namespace {

const QDateTime kMade(QDate(2027, 3, 14), QTime(10, 5));

// A channel may differ by this much where antialiasing is rounded another
// way; past it a pixel counts as changed, and a picture may have only a
// few such pixels: a "2" become "3" in one field changes some twenty.
constexpr int kChannelTolerance = 32;
constexpr int kChangedPixelsAllowed = 4;

// 1600 × 1200 pixels at 5 m a pixel: 8 by 6 km round the plant.
constexpr int kMapWidth = 1600;
constexpr int kMapHeight = 1200;

// The plant by the river, the wind from the west-south-west, the school
// and the village downwind, the hospital to the side, the farm upwind.
constexpr const char* kOnTheMap =
    R"({"format": "sdyav-situation", "version": 1,
  "map": {"image": "plan.png", "scale": {"from": [60, 1150], "to": [260, 1150], "metres": 1000}},
  "source": [300, 700],
  "wind_from": 250,
  "objects": [{"name": "Школа № 3", "at": [532, 637]},
              {"name": "Больница", "at": [953, 739]},
              {"name": "Посёлок Лесной", "at": [1230, 330]},
              {"name": "Ферма", "at": [112, 768]}],
  "facility": {"substance": "Аммиак", "storage": "Обвалованное", "quantity": 2000}})";

// The same objects typed by distance and azimuth, with no map.
constexpr const char* kTyped =
    R"({"format": "sdyav-situation", "version": 1,
  "source": [0, 0],
  "wind_from": 250,
  "objects": [{"name": "Школа № 3", "distance": 1200, "azimuth": 75},
              {"name": "Больница", "distance": 3300, "azimuth": 93},
              {"name": "Посёлок Лесной", "distance": 5000, "azimuth": 68},
              {"name": "Ферма", "distance": 1000, "azimuth": 254}],
  "facility": {"substance": "Аммиак", "storage": "Обвалованное", "quantity": 2000}})";

// A town plan in flat colours, drawn bold enough to read when the whole
// plan is in view: fields, woods, a river, roads, blocks, the plant and
// the scale bar of the situation file; north is up.
QImage TownPlan() {
  QImage map(kMapWidth, kMapHeight, QImage::Format_RGB32);
  map.fill(QColor(0xF3, 0xF0, 0xE6));
  QPainter p(&map);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0xD4, 0xE6, 0xB8));  // fields
  p.drawRect(0, 0, 440, 530);
  p.drawRect(1000, 880, 600, 320);
  p.setBrush(QColor(0xB5, 0xD3, 0x9C));  // woods
  p.drawEllipse(QRectF(1260, 0, 340, 230));
  p.drawEllipse(QRectF(1380, 430, 240, 220));

  QPainterPath river(QPointF(-20, 980));
  river.cubicTo(400, 920, 560, 1040, 820, 900);
  river.cubicTo(1080, 760, 1300, 800, 1620, 640);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(0x9C, 0xC3, 0xE6), 44, Qt::SolidLine, Qt::RoundCap));
  p.drawPath(river);

  const auto road = [&p](const QPolygonF& line, qreal width) {
    p.setPen(QPen(QColor(0xB8, 0xB0, 0xA0), width + 6, Qt::SolidLine,
                  Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(line);
    p.setPen(
        QPen(Qt::white, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(line);
  };
  road(QPolygonF({{0, 560}, {700, 560}, {1200, 430}, {1600, 400}}), 26);
  road(QPolygonF({{470, 0}, {470, 1200}}), 22);
  road(QPolygonF({{780, 250}, {780, 1200}}), 18);
  road(QPolygonF({{470, 760}, {1600, 760}}), 18);

  p.setPen(QPen(QColor(0xB9, 0xAA, 0x94), 2));
  p.setBrush(QColor(0xE3, 0xD8, 0xC8));  // blocks of the town
  for (const double x : {505.0, 640.0, 815.0, 955.0}) {
    for (const double y : {592.0, 675.0}) {
      p.drawRect(QRectF(x, y, 115, 65));
    }
  }
  p.drawRect(QRectF(505, 795, 115, 60));
  p.drawRect(QRectF(640, 795, 115, 60));
  for (const double x : {1130.0, 1200.0, 1270.0, 1340.0}) {
    for (const double y : {280.0, 335.0}) {
      p.drawRect(QRectF(x, y, 58, 42));  // the village
    }
  }
  p.setBrush(QColor(0xD9, 0xB8, 0xB8));  // the plant
  p.drawRect(QRectF(220, 630, 190, 140));

  QFont font = p.font();
  font.setFamily(QStringLiteral("Liberation Sans"));
  font.setPixelSize(52);
  font.setItalic(true);
  p.setFont(font);
  p.setPen(QColor(0x2E, 0x5E, 0x8E));
  p.drawText(QPointF(930, 900), QStringLiteral("р. Сосна"));
  p.setPen(QColor(0x55, 0x55, 0x55));
  p.drawText(QPointF(150, 1080), QStringLiteral("Заречный"));

  // The scale bar the situation file names: 200 px, 1 km.
  p.setPen(QPen(Qt::black, 8, Qt::SolidLine, Qt::FlatCap));
  p.drawLine(QPointF(60, 1150), QPointF(260, 1150));
  p.setPen(QPen(Qt::black, 5));
  p.drawLine(QPointF(60, 1125), QPointF(60, 1175));
  p.drawLine(QPointF(260, 1125), QPointF(260, 1175));
  font.setItalic(false);
  p.setFont(font);
  p.setPen(Qt::black);
  p.drawText(QPointF(285, 1170), QStringLiteral("1 км"));
  return map;
}

struct Difference {
  bool SameSize = false;
  int ChangedPixels = 0;
};

Difference Compare(const QImage& now, const QImage& committed, QImage* marks) {
  Difference d;
  d.SameSize = now.size() == committed.size();
  if (!d.SameSize) {
    return d;
  }
  const QImage a = now.convertToFormat(QImage::Format_RGB32);
  const QImage b = committed.convertToFormat(QImage::Format_RGB32);
  *marks = a.convertToFormat(QImage::Format_Grayscale8)
               .convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < a.height(); ++y) {
    const auto* ra = reinterpret_cast<const QRgb*>(a.constScanLine(y));
    const auto* rb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
    for (int x = 0; x < a.width(); ++x) {
      const int worst = std::max({std::abs(qRed(ra[x]) - qRed(rb[x])),
                                  std::abs(qGreen(ra[x]) - qGreen(rb[x])),
                                  std::abs(qBlue(ra[x]) - qBlue(rb[x]))});
      if (worst > kChannelTolerance) {
        ++d.ChangedPixels;
        marks->setPixel(x, y, qRgb(255, 0, 0));
      }
    }
  }
  return d;
}

// The desktop under the windows in pictures of more than one.
const QColor kDesktop(0xD8, 0xD8, 0xD8);

class Screenshots : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The pointer where no window is, so no control shows it hovering; no
    // caret blinking, no menu fading in.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QCursor::setPos(screen.bottomRight());
    QApplication::setCursorFlashTime(0);
    QApplication::setEffectEnabled(Qt::UI_AnimateMenu, false);
    QApplication::setEffectEnabled(Qt::UI_FadeMenu, false);
  }

  void SetUp() override {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"))
        << "the pictures are of the window as a desktop shows it: run under "
           "tests/ui/screenshots.sh";
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(TownPlan().save(dir.filePath(QStringLiteral("plan.png"))));
    form = std::make_unique<TForm1>();
    Form1 = form.get();
    form->Actions->Clock = [] { return kMade; };
    form->show();
    Activate(form.get());
    // Ammonia in a banked store, 2000 kg, isothermia, 2 m/s, the object at
    // 1500 m, as typed; the situation files say the same of the store.
    QTest::keyClick(form->ComboBox2, Qt::Key_Down);
    QTest::keyClick(form->ComboBox3, Qt::Key_Down);
    QTest::keyClick(form->ComboBox4, Qt::Key_Down);
    form->Edit1->selectAll();
    QTest::keyClicks(form->Edit1, QStringLiteral("1500"));
    form->Edit2->selectAll();
    QTest::keyClicks(form->Edit2, QStringLiteral("2000"));
  }

  void TearDown() override {
    EXPECT_TRUE(g_modals->AllAnswered()) << "an expected box did not appear";
    g_modals->Clear();
    Form1 = nullptr;
    form.reset();
  }

  static void Activate(QWidget* window) {
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  }

  // The window active and the keyboard at focus, as a user working in it
  // sees it: the activation comes back from the X server, and a picture
  // taken before it lacks the focus frame.
  static void Ready(QWidget* window, QWidget* focus) {
    focus->setFocus(Qt::OtherFocusReason);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([window, focus] {
      return QApplication::activeWindow() == window && focus->hasFocus();
    })) << "the window did not become active with the focus in place";
  }

  ZoneWindow* OpenZone(const char* situation) {
    form->Actions->ZoneAction->trigger();
    ZoneWindow* zone = form->Actions->Zone();
    EXPECT_NE(zone, nullptr);
    if (zone == nullptr) {
      return nullptr;
    }
    const QString path = dir.filePath(QStringLiteral("plan.sdyav.json"));
    EXPECT_TRUE(testfiles::Write(path, QByteArray(situation)));
    EXPECT_TRUE(zone->OpenSituation(path));
    EXPECT_TRUE(QTest::qWaitForWindowExposed(zone));
    Activate(zone);
    return zone;
  }

  // The dialog as an officer fills it in; its picture taken when named.
  void FillDetails(const char* picture = nullptr) {
    g_modals->Expect([picture](QWidget* w) {
      auto* dialog = qobject_cast<TReportDetailsDialog*>(w);
      ASSERT_NE(dialog, nullptr) << ModalDriver::Describe(w).toStdString();
      dialog->Organisation->setText(
          QStringLiteral("Отдел ГО и ЧС администрации Энского района"));
      dialog->Facility->setText(QStringLiteral("Хладокомбинат № 2"));
      dialog->Place->setText(QStringLiteral("г. Энск, ул. Заводская, 12"));
      dialog->AccidentKnown->setChecked(true);
      dialog->AccidentTime->setDateTime(
          QDateTime(QDate(2027, 3, 14), QTime(9, 40)));
      dialog->MadeByName->setText(QStringLiteral("Петров П. П."));
      dialog->MadeByPosition->setText(QStringLiteral("оперативный дежурный"));
      dialog->ApprovedBy->setText(
          QStringLiteral("начальник отдела Сидоров С. С."));
      dialog->Organisation->setCursorPosition(0);
      if (picture != nullptr) {
        Ready(dialog, dialog->Organisation);
        Check(picture, dialog->grab().toImage());
      }
      dialog->accept();
    });
    form->Actions->DetailsAction->trigger();
  }

  // Writes the picture into the build tree and holds the committed one
  // against it, or writes over the committed one when asked to.
  static void Check(const char* name, const QImage& picture) {
    const QString file = QString::fromLatin1(name) + QStringLiteral(".png");
    QDir().mkpath(QStringLiteral(SDYAV_SCREENSHOTS_OUT));
    const QString fresh = QStringLiteral(SDYAV_SCREENSHOTS_OUT "/") + file;
    ASSERT_TRUE(picture.save(fresh, "PNG", 0)) << fresh.toStdString();
    const QString committed = QStringLiteral(SDYAV_DOCS_IMAGES "/") + file;
    if (qEnvironmentVariable("SDYAV_UPDATE_SCREENSHOTS") ==
        QStringLiteral("1")) {
      QFile::remove(committed);
      ASSERT_TRUE(QFile::copy(fresh, committed)) << committed.toStdString();
      return;
    }
    const QImage before(committed);
    ASSERT_FALSE(before.isNull())
        << committed.toStdString() << " is missing; " << kRemake;
    QImage marks;
    const Difference d = Compare(picture, before, &marks);
    ASSERT_TRUE(d.SameSize)
        << committed.toStdString() << " is " << before.width() << " × "
        << before.height() << " px, the window now " << picture.width() << " × "
        << picture.height() << " (" << fresh.toStdString() << "); " << kRemake;
    if (d.ChangedPixels > kChangedPixelsAllowed) {
      const QString marked = QStringLiteral(SDYAV_SCREENSHOTS_OUT "/") +
                             QString::fromLatin1(name) +
                             QStringLiteral(".changes.png");
      marks.save(marked);
      ADD_FAILURE() << committed.toStdString() << " is not the window as it is "
                    << "now: " << d.ChangedPixels
                    << " pixels changed (now: " << fresh.toStdString()
                    << ", the changes in red: " << marked.toStdString() << "); "
                    << kRemake;
    }
  }

  static constexpr const char* kRemake =
      "if the change is meant, make the pictures again: cmake --build "
      "--preset dev --target guide-screenshots";

  QTemporaryDir dir;
  std::unique_ptr<TForm1> form;
};

TEST_F(Screenshots, MainWindow) {
  Ready(form.get(), form->ComboBox1);
  Check("main-window", form->grab().toImage());
}

TEST_F(Screenshots, ContextMenu) {
  QImage shot;
  QTimer::singleShot(0, [this, &shot] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu == nullptr) {
      return;
    }
    // The window with the menu where it opened over it.
    const QRect window(form->mapToGlobal(QPoint(0, 0)), form->size());
    const QRect all = window.united(menu->geometry());
    shot = QImage(all.size(), QImage::Format_RGB32);
    shot.fill(kDesktop);
    QPainter p(&shot);
    p.drawPixmap(window.topLeft() - all.topLeft(), form->grab());
    p.drawPixmap(menu->geometry().topLeft() - all.topLeft(), menu->grab());
    p.end();
    menu->close();
  });
  Ready(form.get(), form->ComboBox1);
  QWidget* on = form->Panel1;
  const QPoint at(300, 200);
  QContextMenuEvent event(QContextMenuEvent::Mouse, at, on->mapToGlobal(at));
  QApplication::sendEvent(on, &event);
  ASSERT_FALSE(shot.isNull()) << "no menu opened";
  Check("context-menu", shot);
}

TEST_F(Screenshots, ZoneWindow) {
  ZoneWindow* zone = OpenZone(kTyped);
  ASSERT_NE(zone, nullptr);
  Ready(zone, zone->Objects());
  Check("zone-window", zone->grab().toImage());
}

TEST_F(Screenshots, ZoneOnTheMap) {
  FillDetails();  // the table gives the arrivals' clock times
  ZoneWindow* zone = OpenZone(kOnTheMap);
  ASSERT_NE(zone, nullptr);
  // The map drawn from its halved copies, made in the background, as it
  // is once they are there.
  ASSERT_TRUE(QTest::qWaitFor([zone] {
    return !zone->Map()->Pyramid().Levels().isEmpty();
  })) << "the map's halved copies were not made";
  Ready(zone, zone->Objects());
  Check("zone-map", zone->grab().toImage());
}

TEST_F(Screenshots, ReportDetails) { FillDetails("report-details"); }

TEST_F(Screenshots, Report) {
  FillDetails();
  ASSERT_NE(OpenZone(kOnTheMap), nullptr);
  // The report's first page as the PDF export writes it, read by pdftoppm.
  const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
  ASSERT_EQ(form->Actions->WritePdf(pdf), safesave::Result::Written);
  const testfiles::ToolRun page = testfiles::RunTool(
      "pdftoppm", {QStringLiteral("-png"), QStringLiteral("-r"),
                   QStringLiteral("90"), QStringLiteral("-f"),
                   QStringLiteral("1"), QStringLiteral("-singlefile"), pdf});
  ASSERT_TRUE(page.Error.isEmpty()) << page.Error.toStdString();
  Check("report", QImage::fromData(page.Output, "PNG"));
}

}  // namespace
