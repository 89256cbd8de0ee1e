// The window's commands, the report and the zone picture, on Qt's offscreen
// platform with ru_RU as the regional setting (separator ",").
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDateTimeEdit>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QXmlStreamReader>
#include <cmath>
#include <functional>
#include <memory>

#include "../support/report_texts.h"
#include "Actions.h"
#include "Application.h"
#include "HelpWindow.h"
#include "Report.h"
#include "ReportDetails.h"
#include "SafeSave.h"
#include "Unit1.h"
#include "ZoneExport.h"
#include "ZonePicture.h"
#include "ZoneWindow.h"
#include "file_helpers.h"
#include "modal_driver.h"
#include "qt_test_main.h"
#include "sdyav/zone_drawing.h"

namespace {

const QDateTime kMade(QDate(2026, 12, 22), QTime(9, 30));

struct Inputs {
  std::array<int, sdyav::kChoiceCount> positions;
  const char* quantity;
  const char* distance;
};
constexpr Inputs kDefault{{0, 0, 0, 0, 0}, "10000", "1000"};
// A 3,000 km zone with the object at 500 m, and a 60 m zone with the object
// at 90 km.
constexpr Inputs kHugeZoneNearObject{{1, 0, 0, 0, 0}, "10000", "500"};
constexpr Inputs kTinyZoneFarObject{{2, 2, 5, 1, 1}, "1", "90000"};
// Convection: a zone 0.8 times as wide as deep, in a 45° sector, the
// object inside it to scale.
constexpr Inputs kWideZone{{0, 2, 2, 0, 0}, "10000", "3000"};
// Object outside, near enough to be drawn to scale.
constexpr Inputs kOutsideToScale{{0, 1, 1, 0, 0}, "20", "600"};

const QString kEmptyQuantity = QStringLiteral(
    "Ошибка|Не указано количество СДЯВ (кг): введите целое число.|Critical|Ok");

class Commands : public ::testing::Test {
 protected:
  void SetUp() override {
    form = std::make_unique<TForm1>();
    Form1 = form.get();
    form->Actions->Clock = [] { return kMade; };
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QGuiApplication::clipboard()->setText(QStringLiteral("earlier"));
  }
  void TearDown() override {
    EXPECT_TRUE(g_modals->AllAnswered()) << "an expected box did not appear";
    g_modals->Clear();
    Form1 = nullptr;
    form.reset();
  }

  void Enter(const Inputs& in) {
    QComboBox* combos[] = {form->ComboBox1, form->ComboBox2, form->ComboBox3,
                           form->ComboBox4, form->ComboBox5};
    for (std::size_t i = 0; i < sdyav::kChoiceCount; ++i) {
      combos[i]->setCurrentIndex(in.positions[i]);
      emit combos[i]->activated(in.positions[i]);  // as a pick by the user
    }
    form->Edit2->setText(QString::fromLatin1(in.quantity));
    form->Edit1->setText(QString::fromLatin1(in.distance));
  }

  void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // The offscreen platform gives no window back its activation when a box
    // or a menu closes, and the shortcuts act in the active window.
    form->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QTest::keyClick(form->Edit1, static_cast<Qt::Key>(key), modifiers);
  }

  // Opens the context menu on a widget and clicks the item; returns the
  // menu's items.
  QStringList FromMenu(QWidget* on, const QString& item) {
    auto seen = std::make_shared<QStringList>();
    QTimer::singleShot(0, [seen, item] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (menu == nullptr) {
        return;
      }
      QAction* chosen = nullptr;
      for (QAction* a : menu->actions()) {
        if (!a->isSeparator()) {
          *seen << a->text();
        }
        if (a->text() == item) {
          chosen = a;
        }
      }
      if (chosen == nullptr) {
        menu->close();
        return;
      }
      QTest::mouseClick(menu, Qt::LeftButton, {},
                        menu->actionGeometry(chosen).center());
    });
    const QPoint at(3, 3);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, on->mapToGlobal(at));
    QApplication::sendEvent(on, &event);
    QCoreApplication::processEvents();
    EXPECT_TRUE(seen->contains(item)) << "no menu with " << item.toStdString();
    return *seen;
  }

  // The next modal is a file dialog with this title; it gets the path.
  void ExpectFileDialog(const QString& title, const QString& path,
                        QStringList* filters = nullptr) {
    g_modals->Expect([title, path, filters](QWidget* w) {
      auto* dialog = qobject_cast<QFileDialog*>(w);
      ASSERT_NE(dialog, nullptr) << ModalDriver::Describe(w).toStdString();
      EXPECT_EQ(dialog->windowTitle(), title);
      if (filters != nullptr) {
        *filters = dialog->nameFilters();
        *filters << dialog->defaultSuffix();
      }
      if (path.isEmpty()) {
        dialog->reject();
        return;
      }
      EXPECT_TRUE(ModalDriver::AnswerFileDialog(dialog, path));
    });
  }
  void ExpectBox(const QString& description, int button = QMessageBox::Ok) {
    g_modals->Expect([description, button](QWidget* w) {
      EXPECT_EQ(ModalDriver::Describe(w), description);
      ModalDriver::Press(w, button);
    });
  }
  void ExpectPrintDialog(bool accept) {
    g_modals->Expect([accept](QWidget* w) {
      auto* dialog = qobject_cast<QPrintDialog*>(w);
      ASSERT_NE(dialog, nullptr) << ModalDriver::Describe(w).toStdString();
      EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Печать отчёта"));
      if (accept) {
        dialog->accept();
      } else {
        dialog->reject();
      }
    });
  }

  bool ZoneShown() const {
    return form->Actions->Zone() != nullptr &&
           form->Actions->Zone()->isVisible();
  }

  std::unique_ptr<TForm1> form;
  QTemporaryDir dir;
};

// --- The report's text -----------------------------------------------------

// Both end with the program's version, added where they are used.
const std::string kDefaultReport =
    R"(Прогноз химической обстановки при аварии со СДЯВ

Организация: ______________________________
Объект: ______________________________
Место аварии: ______________________________
Дата и время аварии: __.__.____ __:__
Дата и время составления: 22.12.2026 09:30

)" + sdyav::testing::kInputsAndResults +
    sdyav::testing::kConclusion + R"(
Прогноз составил: ______________________________   Подпись: ________________
(должность, фамилия, инициалы)

Прогноз утвердил: ______________________________   Подпись: ________________
(должность, фамилия, инициалы)

Составлено программой sdyav )";

// "129 600,00 м" with its digits split by a narrow no-break space.
const char* const kOutsideReport =
    R"(Прогноз химической обстановки при аварии со СДЯВ

Организация: ______________________________
Объект: ______________________________
Место аварии: ______________________________
Дата и время аварии: __.__.____ __:__
Дата и время составления: 22.12.2026 09:30

Исходные данные
Тип СДЯВ: Фосген
Вертикальная устойчивость атмосферы: Конвекция
Скорость ветра, м/с: 6
Тип хранилища СДЯВ: Обвалованное
Тип местности: Закрытая
Расстояние до объекта экономики, м: 90000
Количество СДЯВ, кг: 1
Срок прогноза, ч: 4

Результаты прогноза
Глубина зоны заражения: 57,07 м
Ширина зоны заражения: 45,65 м
Площадь зоны поражения: 1302,68 м2
Время подхода зараженного воздуха к объекту экономики: 10000,00 c
Продолжительность поражающего действия СДЯВ: 6,40 час
Скорость переноса заражённого воздуха: 9,00 м/с
Глубина зоны по расчёту Г: 57,07 м; путь воздуха за 4 ч Гп = N·v: 129 600,00 м; принятая глубина: 57,07 м
Время подхода заражённого воздуха (ч, мин, с): 2 ч 46 мин 40 с
Продолжительность поражающего действия (ч, мин, с): 6 ч 24 мин
Поражающее действие на объекте: нет (объект вне зоны заражения)

Вывод
Объект экономики вне зоны заражения: глубина зоны 57 м меньше расстояния 90 км

Примечания
1. Зона возможного заражения — сектор радиусом, равным принятой глубине зоны, с углом 45° при скорости ветра 6 м/с. На схеме зона заражения — треугольник от источника шириной, равной ширине зоны, на глубине по расчёту, срезанный дугой этого сектора.
2. Путь заражённого воздуха за срок прогноза: Гп = N·v = 4 ч × 32,4 км/ч = 129,6 км; по методике принятая глубина зоны — меньшая из глубины по расчёту и Гп.
3. При скорости ветра более 4 м/с методика (РД 52.04.253-90) предусматривает только изотермию: сочетание конвекции с ветром 6 м/с методикой не рассматривается, прогноз дан по таблицам программы.

Прогноз составил: ______________________________   Подпись: ________________
(должность, фамилия, инициалы)

Прогноз утвердил: ______________________________   Подпись: ________________
(должность, фамилия, инициалы)

Составлено программой sdyav )";

QString WithVersion(const std::string& report) {
  return QString::fromStdString(report) +
         QString::fromUtf8(
             sdyav::ProgramVersion().data(),
             static_cast<qsizetype>(sdyav::ProgramVersion().size())) +
         QLatin1Char('\n');
}

TEST_F(Commands, CopiedReportIsTheFixtureWithTheInjectedClock) {
  Key(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), WithVersion(kDefaultReport));

  Enter(kTinyZoneFarObject);
  FromMenu(form->Label1, QStringLiteral("Копировать отчёт"));
  EXPECT_EQ(QGuiApplication::clipboard()->text(), WithVersion(kOutsideReport));
}

TEST_F(Commands, ReportLinesAreTheWindowsLines) {
  for (const Inputs& in :
       {kDefault, kHugeZoneNearObject, kTinyZoneFarObject, kOutsideToScale}) {
    Enter(in);
    const QString report =
        ReportText(form->Actions->Forecast(), form->Actions->Details, kMade);
    for (QLabel* line :
         {form->Height, form->Width, form->Square, form->timeA, form->timeB}) {
      EXPECT_TRUE(
          report.contains(QLatin1Char('\n') + line->text() + QLatin1Char('\n')))
          << line->text().toStdString();
    }
  }
}

// --- PDF and print ---------------------------------------------------------

QString Words(const QString& text) { return text.simplified(); }

TEST_F(Commands, PdfHoldsEveryInputLineAndTheVerdictAsText) {
#ifdef _WIN32
  // pdftotext is a Linux program: the test's Linux side reads the PDF and
  // the lines this side leaves in SDYAV_PDF_KEEP.
  const QString keep = qEnvironmentVariable("SDYAV_PDF_KEEP");
  if (keep.isEmpty()) {
    GTEST_SKIP() << "SDYAV_PDF_KEEP names no folder for the PDF's check";
  }
#endif
  Enter(kTinyZoneFarObject);
  const QString path = dir.filePath(QStringLiteral("report"));
  QStringList filters;
  ExpectFileDialog(QStringLiteral("Экспорт отчёта"), path, &filters);
  Key(Qt::Key_E, Qt::ControlModifier);
  EXPECT_EQ(filters, (QStringList{QStringLiteral("Документ PDF (*.pdf)"),
                                  QStringLiteral("pdf")}));
  ASSERT_TRUE(QFileInfo::exists(path + QStringLiteral(".pdf")));
  EXPECT_TRUE(testfiles::Read(path + ".pdf").startsWith("%PDF"));
#ifdef _WIN32
  QDir().mkpath(keep);
  QFile::remove(keep + QStringLiteral("/report.pdf"));
  ASSERT_TRUE(QFile::copy(path + QStringLiteral(".pdf"),
                          keep + QStringLiteral("/report.pdf")));
  ASSERT_TRUE(testfiles::Write(keep + QStringLiteral("/report.txt"),
                               QByteArray(kOutsideReport)));
  return;
#endif

  const testfiles::ToolRun pdf = testfiles::RunTool(
      "pdftotext", {path + QStringLiteral(".pdf"), QStringLiteral("-")}, 30000);
  ASSERT_EQ(pdf.Error, QString());
  const QString text = Words(QString::fromUtf8(pdf.Output));
  // Every line of the report, the picture aside, one page.
  for (const QString& line :
       WithVersion(kOutsideReport).split(QLatin1Char('\n'))) {
    if (!line.trimmed().isEmpty()) {
      EXPECT_TRUE(text.contains(Words(line))) << line.toStdString();
    }
  }
  EXPECT_FALSE(text.contains(QChar(0x0C) + QStringLiteral("П")));
  const testfiles::ToolRun pages =
      testfiles::RunTool("pdfinfo", {path + QStringLiteral(".pdf")}, 30000);
  if (pages.Error.isEmpty()) {
    const QString info = QString::fromUtf8(pages.Output);
    EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+1\\n")))
        << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("A4"))) << info.toStdString();
  }
}

// The details typed in the dialog, as every report after shows them; a
// cancelled dialog changes nothing. The PDF of the default inputs holds the
// title block, the report's own words, the travel limit and the version.
TEST_F(Commands, DetailsDialogFillsTheReportAndItsPdf) {
  const QDateTime accident(QDate(2026, 12, 22), QTime(8, 15));
  g_modals->Expect([&accident](QWidget* w) {
    auto* dialog = qobject_cast<TReportDetailsDialog*>(w);
    ASSERT_NE(dialog, nullptr) << ModalDriver::Describe(w).toStdString();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Сведения для отчёта"));
    // Offered: no accident time, the clock's once "известны" is ticked,
    // and the method's 4 h.
    EXPECT_FALSE(dialog->AccidentKnown->isChecked());
    EXPECT_EQ(dialog->AccidentTime->dateTime(), kMade);
    dialog->AccidentKnown->setChecked(true);
    EXPECT_TRUE(dialog->AccidentTime->isEnabled());
    EXPECT_EQ(dialog->Horizon->value(), 4);
    // A label without a buddy shows its '&' as typed.
    for (const QLabel* label : dialog->findChildren<QLabel*>()) {
      EXPECT_TRUE(!label->text().contains(QLatin1Char('&')) ||
                  label->buddy() != nullptr)
          << label->text().toStdString();
    }
    dialog->Organisation->setText(QStringLiteral("ООО «Химпром»"));
    dialog->Facility->setText(QStringLiteral("Склад аммиака № 2"));
    dialog->Place->setText(QStringLiteral("г. Новомосковск, ул. Заводская, 5"));
    dialog->AccidentTime->setDateTime(accident);
    dialog->MadeByName->setText(QStringLiteral("  Иванов И. И. "));
    dialog->MadeByPosition->setText(QStringLiteral("Начальник штаба ГО"));
    dialog->ApprovedBy->setText(QStringLiteral("Директор Петров П. П."));
    dialog->accept();
  });
  Key(Qt::Key_D, Qt::ControlModifier);
  ASSERT_TRUE(g_modals->AllAnswered());
  sdyav::ReportDetails expected;
  expected.Organisation = "ООО «Химпром»";
  expected.Facility = "Склад аммиака № 2";
  expected.Place = "г. Новомосковск, ул. Заводская, 5";
  expected.AccidentTime = sdyav::ReportTime{2026, 12, 22, 8, 15};
  expected.MadeByName = "Иванов И. И.";
  expected.MadeByPosition = "Начальник штаба ГО";
  expected.ApprovedBy = "Директор Петров П. П.";
  const std::string text = sdyav::ReportPlainText(sdyav::MakeReport(
      form->Actions->Forecast(), expected, ReportClock(kMade)));
  Key(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), text);
  EXPECT_NE(text.find("Подход заражённого воздуха к объекту: 22.12.2026 08:23"),
            std::string::npos);

  g_modals->Expect([](QWidget* w) {
    auto* dialog = qobject_cast<TReportDetailsDialog*>(w);
    ASSERT_NE(dialog, nullptr) << ModalDriver::Describe(w).toStdString();
    EXPECT_EQ(dialog->Organisation->text(), QStringLiteral("ООО «Химпром»"));
    dialog->Organisation->clear();
    dialog->reject();
  });
  FromMenu(form->Panel1, QStringLiteral("Сведения для отчёта..."));
  EXPECT_EQ(form->Actions->Details.Organisation, "ООО «Химпром»");

#ifdef _WIN32
  GTEST_SKIP() << "the PDF's text: pdftotext is a Linux program (the "
                  "report's PDF is read on the Linux side instead)";
#endif
  const QString path = dir.filePath(QStringLiteral("filed.pdf"));
  ExpectFileDialog(QStringLiteral("Экспорт отчёта"), path);
  Key(Qt::Key_E, Qt::ControlModifier);
  const testfiles::ToolRun pdfText =
      testfiles::RunTool("pdftotext", {path, QStringLiteral("-")}, 30000);
  ASSERT_EQ(pdfText.Error, QString());
  const QString pdf = Words(QString::fromUtf8(pdfText.Output));
  for (const char* line : {
           "Организация: ООО «Химпром»",
           "Объект: Склад аммиака № 2",
           "Место аварии: г. Новомосковск, ул. Заводская, 5",
           "Дата и время аварии: 22.12.2026 08:15",
           "Дата и время составления: 22.12.2026 09:30",
           "Количество СДЯВ, кг: 10000",
           "Глубина по расчёту 128,9 км больше пути, который заражённый "
           "воздух пройдёт за 4 ч: 28,8 км",
           "Прогноз составил: Начальник штаба ГО Иванов И. И.",
           "Прогноз утвердил: Директор Петров П. П.",
       }) {
    EXPECT_TRUE(pdf.contains(QString::fromUtf8(line))) << line;
  }
  EXPECT_TRUE(pdf.contains(QStringLiteral("Составлено программой sdyav ") +
                           QString::fromUtf8(sdyav::ProgramVersion().data())))
      << pdf.toStdString();
  EXPECT_FALSE(pdf.contains(QStringLiteral("Колличество")));
  const testfiles::ToolRun info = testfiles::RunTool("pdfinfo", {path}, 30000);
  if (info.Error.isEmpty()) {
    EXPECT_TRUE(QString::fromUtf8(info.Output)
                    .contains(QRegularExpression("Pages:\\s+1\\n")));
  }
}

// The objects table follows the report on its first page when it fits
// there; a longer one begins a page of its own and goes on over the next,
// its heading row at the top of each, every row once.
TEST_F(Commands, PdfObjectsTableFollowsWhereItFits) {
  struct Case {
    int objects;
    int pages;
    int tableFrom;  // the page the table begins on
  };
  for (const Case c : {Case{1, 1, 1}, Case{60, 3, 2}}) {
    SCOPED_TRACE(c.objects);
    sdyav::SituationEditor& editor = form->Actions->Situation.Editor;
    editor = sdyav::SituationEditor();
    for (int i = 1; i <= c.objects; ++i) {
      ASSERT_TRUE(editor.AddTypedObject("Объект " + std::to_string(i),
                                        100.0 + 50 * i, 90));
    }
    const QString path = dir.filePath(QStringLiteral("objects.pdf"));
    ASSERT_EQ(form->Actions->WritePdf(path), safesave::Result::Written);
    // Qt writes the page objects as plain text, on every system alike.
    const QString bytes = QString::fromLatin1(testfiles::Read(path));
    EXPECT_EQ(bytes.count(QRegularExpression("/Type\\s*/Page\\b(?!s)")),
              c.pages);
#ifndef _WIN32
    const testfiles::ToolRun text = testfiles::RunTool(
        "pdftotext", {QStringLiteral("-layout"), path, QStringLiteral("-")},
        30000);
    ASSERT_EQ(text.Error, QString());
    QStringList pages = QString::fromUtf8(text.Output).split(QChar(0x0C));
    pages.removeLast();  // after the last page's form feed
    ASSERT_EQ(pages.size(), c.pages);
    const QString title = QString::fromUtf8(sdyav::kObjectsTableTitle.data());
    QString heading;
    for (const std::string& h : sdyav::ObjectsTableHeadings(false)) {
      heading += QString::fromStdString(h) + ' ';
    }
    heading = heading.trimmed();
    // The report whole on the first page, the table after its footer.
    EXPECT_LT(pages[0].indexOf(QStringLiteral("Прогноз утвердил")),
              pages[0].indexOf(QStringLiteral("Составлено программой")));
    QList<int> seen;
    for (int i = 0; i < pages.size(); ++i) {
      const QString words = Words(pages[i]);
      EXPECT_EQ(words.contains(title), i + 1 == c.tableFrom) << i + 1;
      EXPECT_EQ(words.contains(heading), i + 1 >= c.tableFrom) << i + 1;
      if (i + 1 == c.tableFrom) {
        EXPECT_GT(words.indexOf(title),
                  words.indexOf(QStringLiteral("Составлено программой")));
      }
      const QRegularExpression row(
          QStringLiteral("^Объект (\\d+) +\\d+ +\\d+ "),
          QRegularExpression::MultilineOption);
      for (auto m = row.globalMatch(pages[i]); m.hasNext();) {
        seen << m.next().captured(1).toInt();
      }
    }
    QList<int> all;
    for (int i = 1; i <= c.objects; ++i) {
      all << i;
    }
    EXPECT_EQ(seen, all);
#endif
  }
}

// The objects table printed with every column, the clock times too: in
// its narrow columns no unit stands on a line of its own, away from its
// number ("через 4 мин 10" over "с"), and no heading's "°" from its word.
TEST_F(Commands, PdfObjectsTableKeepsEachNumberWithItsUnit) {
  form->Actions->Details.AccidentTime = sdyav::ReportTime{2027, 1, 2, 17, 40};
  sdyav::SituationEditor& editor = form->Actions->Situation.Editor;
  editor = sdyav::SituationEditor();
  ASSERT_TRUE(editor.AddTypedObject("Школа № 3", 1021, 240));
  ASSERT_TRUE(editor.AddTypedObject("Больница", 1586, 228));
  const QString path = dir.filePath(QStringLiteral("units.pdf"));
  ASSERT_EQ(form->Actions->WritePdf(path), safesave::Result::Written);
#ifndef _WIN32
  const testfiles::ToolRun text = testfiles::RunTool(
      "pdftotext", {QStringLiteral("-layout"), path, QStringLiteral("-")},
      30000);
  ASSERT_EQ(text.Error, QString());
  const QString pdf = QString::fromUtf8(text.Output);
  // The clock columns there: 1021 m at 2 m/s after 17:40.
  ASSERT_TRUE(pdf.contains(QStringLiteral("17:48"))) << pdf.toStdString();
  // A cell's word alone: at a line's end or start, or two spaces off the
  // next cell's.
  const QRegularExpression lone(QStringLiteral("(^|  )(с|мин|ч|°)(  |$)"),
                                QRegularExpression::MultilineOption);
  const QRegularExpressionMatch m = lone.match(pdf);
  EXPECT_FALSE(m.hasMatch()) << m.captured(0).toStdString() << "\n"
                             << pdf.toStdString();
#endif
}

// The accident's time is unknown until the user gives it: OK pressed to
// fill in another detail puts no time of the clock's into the report, and a
// time cleared stays so when the dialog is opened again.
TEST_F(Commands, DetailsDialogOffersNoAccidentTimeUntilOneIsGiven) {
  g_modals->Expect([](QWidget* w) {
    auto* dialog = qobject_cast<TReportDetailsDialog*>(w);
    ASSERT_NE(dialog, nullptr) << ModalDriver::Describe(w).toStdString();
    EXPECT_FALSE(dialog->AccidentKnown->isChecked());
    EXPECT_FALSE(dialog->AccidentTime->isEnabled());
    dialog->Facility->setText(QStringLiteral("Склад № 2"));
    dialog->accept();
  });
  Key(Qt::Key_D, Qt::ControlModifier);
  ASSERT_TRUE(g_modals->AllAnswered());
  EXPECT_FALSE(form->Actions->Details.AccidentTime.has_value());
  Key(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
  {
    const QString report = QGuiApplication::clipboard()->text();
    EXPECT_TRUE(report.contains(QStringLiteral("Объект: Склад № 2")));
    EXPECT_TRUE(report.contains(
        QStringLiteral("Дата и время аварии: __.__.____ __:__")));
    EXPECT_FALSE(report.contains(
        QStringLiteral("Подход заражённого воздуха к объекту:")));
  }
  g_modals->Expect([](QWidget* w) {
    auto* dialog = qobject_cast<TReportDetailsDialog*>(w);
    ASSERT_NE(dialog, nullptr) << ModalDriver::Describe(w).toStdString();
    dialog->AccidentKnown->setChecked(true);
    dialog->AccidentKnown->setChecked(false);
    EXPECT_FALSE(dialog->AccidentTime->isEnabled());
    dialog->accept();
  });
  Key(Qt::Key_D, Qt::ControlModifier);
  ASSERT_TRUE(g_modals->AllAnswered());
  EXPECT_FALSE(form->Actions->Details.AccidentTime.has_value());
  g_modals->Expect([](QWidget* w) {
    auto* dialog = qobject_cast<TReportDetailsDialog*>(w);
    ASSERT_NE(dialog, nullptr) << ModalDriver::Describe(w).toStdString();
    EXPECT_FALSE(dialog->AccidentKnown->isChecked());
    EXPECT_FALSE(dialog->AccidentTime->isEnabled());
    dialog->Organisation->setText(QStringLiteral("ООО «Химпром»"));
    dialog->accept();
  });
  Key(Qt::Key_D, Qt::ControlModifier);
  ASSERT_TRUE(g_modals->AllAnswered());
  EXPECT_EQ(form->Actions->Details.Organisation, "ООО «Химпром»");
  EXPECT_FALSE(form->Actions->Details.AccidentTime.has_value());
  Key(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_TRUE(QGuiApplication::clipboard()->text().contains(
      QStringLiteral("Дата и время аварии: __.__.____ __:__")));
  // Set again, it is offered as set.
  g_modals->Expect([](QWidget* w) {
    auto* dialog = qobject_cast<TReportDetailsDialog*>(w);
    ASSERT_NE(dialog, nullptr) << ModalDriver::Describe(w).toStdString();
    dialog->AccidentKnown->setChecked(true);
    dialog->AccidentTime->setDateTime(
        QDateTime(QDate(2026, 12, 22), QTime(8, 15)));
    dialog->accept();
  });
  Key(Qt::Key_D, Qt::ControlModifier);
  g_modals->Expect([](QWidget* w) {
    auto* dialog = qobject_cast<TReportDetailsDialog*>(w);
    ASSERT_NE(dialog, nullptr) << ModalDriver::Describe(w).toStdString();
    EXPECT_TRUE(dialog->AccidentKnown->isChecked());
    EXPECT_TRUE(dialog->AccidentTime->isEnabled());
    dialog->reject();
  });
  Key(Qt::Key_D, Qt::ControlModifier);
  ASSERT_TRUE(g_modals->AllAnswered());
  ASSERT_TRUE(form->Actions->Details.AccidentTime.has_value());
  EXPECT_EQ(form->Actions->Details.AccidentTime->Minute, 15);
}

TEST_F(Commands, PdfOverAnotherFileAsksAndAFailureHarmsNothing) {
  const QString path = dir.filePath(QStringLiteral("kept.pdf"));
  ASSERT_TRUE(testfiles::Write(path, "earlier"));
  ExpectFileDialog(QStringLiteral("Экспорт отчёта"), path);
  QString question;
  g_modals->Expect([&question](QWidget* w) {
    question = ModalDriver::Describe(w);
    ModalDriver::Press(w, QMessageBox::No);
    ModalDriver::CancelFileDialogLater();
  });
  FromMenu(form->Panel1, QStringLiteral("Экспорт отчёта в PDF..."));
  EXPECT_TRUE(question.contains(QStringLiteral("kept.pdf")))
      << question.toStdString();
  EXPECT_EQ(testfiles::Read(path), QByteArray("earlier"));

#ifdef _WIN32
  // Windows has no FIFO: a file another program holds open instead.
  const QString held = dir.filePath(QStringLiteral("held.pdf"));
  {
    const testfiles::HeldOpen open(held);
    ASSERT_TRUE(open.Held());
    EXPECT_EQ(form->Actions->WritePdf(held), safesave::Result::Failed);
  }
  EXPECT_EQ(testfiles::Read(held), QByteArray());
#else
  const QString fifo = dir.filePath(QStringLiteral("pipe.pdf"));
  ASSERT_EQ(mkfifo(fifo.toLocal8Bit().constData(), 0644), 0);
  EXPECT_EQ(form->Actions->WritePdf(fifo), safesave::Result::Failed);
  struct stat st {};
  ASSERT_EQ(stat(fifo.toLocal8Bit().constData(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
#endif
  // A folder.
  EXPECT_EQ(form->Actions->WritePdf(dir.path()), safesave::Result::Failed);
  EXPECT_TRUE(QFileInfo(dir.path()).isDir());
}

// Every kind of file is refused by its read-only bits, whoever saves (root
// too), with the same message: by the dialog, and again as it is written
// when the file was made read-only while the question before overwriting
// was open; the dialog then comes back for another name.
TEST_F(Commands, ReadOnlyFileIsNeverSavedOverWhateverTheKind) {
  struct Case {
    const char* name;
    const char* title;
    std::function<void()> save;
  };
  const Case cases[] = {
      {"kept.txt", "Сохранить...", [&] { form->Button1->click(); }},
      {"kept.pdf", "Экспорт отчёта",
       [&] { form->Actions->PdfAction->trigger(); }},
      {"kept.png", "Сохранить изображение...",
       [&] { form->Actions->Zone()->SaveButton()->click(); }},
      {"kept.svg", "Сохранить изображение...",
       [&] { form->Actions->Zone()->SaveButton()->click(); }},
  };
  Key(Qt::Key_F2);
  ASSERT_NE(form->Actions->Zone(), nullptr);
  for (const Case& c : cases) {
    for (const bool duringTheQuestion : {false, true}) {
      SCOPED_TRACE(std::string(c.name) +
                   (duringTheQuestion ? ", made read-only during the question"
                                      : ", read-only"));
      const QString path = dir.filePath(QString::fromUtf8(c.name));
      const QString title = QString::fromUtf8(c.title);
      QFile::remove(path);
      ASSERT_TRUE(testfiles::Write(path, "earlier"));
      const auto readOnly = [path] {
        ASSERT_TRUE(
            QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadUser));
      };
      const QString refused =
          title + QStringLiteral("|Файл «") + QString::fromUtf8(c.name) +
          QStringLiteral(
              "» доступен только для чтения.\nВыберите другое "
              "имя.|Warning|Ok");
      if (!duringTheQuestion) {
        readOnly();
      }
      ExpectFileDialog(title, path);
      if (duringTheQuestion) {
        g_modals->Expect([readOnly](QWidget* w) {
          readOnly();
          ModalDriver::Press(w, QMessageBox::Yes);
        });
      }
      QString told;
      g_modals->Expect([&told](QWidget* w) {
        told = ModalDriver::Describe(w);
        ModalDriver::Press(w, QMessageBox::Ok);
        ModalDriver::CancelFileDialogLater();
      });
      c.save();
      EXPECT_EQ(told, refused);
      EXPECT_TRUE(g_modals->AllAnswered());
      EXPECT_EQ(testfiles::Read(path), QByteArray("earlier"));
      QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    }
  }
}

TEST_F(Commands, PrintGoesThroughQtsDialogToThePrinter) {
#ifdef _WIN32
  GTEST_SKIP() << "on Windows the print dialog is the system's own, which "
                  "no test here can answer; printing is for a Windows PC";
#endif
  ExpectPrintDialog(false);
  Key(Qt::Key_P, Qt::ControlModifier);
  ASSERT_NE(form->Actions->Printer(), nullptr);
  const QString path = dir.filePath(QStringLiteral("printed.pdf"));
  form->Actions->Printer()->setOutputFormat(QPrinter::PdfFormat);
  form->Actions->Printer()->setOutputFileName(path);
  ExpectPrintDialog(true);
  FromMenu(form->Panel1, QStringLiteral("Печать отчёта..."));
  EXPECT_TRUE(testfiles::Read(path).startsWith("%PDF"));
}

// --- Every command through its shortcut and its menu item ------------------

TEST_F(Commands, MenuHoldsTheCommandsWhereverTheClick) {
  const QStringList all{
      QStringLiteral("Сохранить..."),
      QStringLiteral("Схема зоны заражения"),
      QStringLiteral("Открыть обстановку..."),
      QStringLiteral("Сохранить обстановку..."),
      QStringLiteral("Печать отчёта..."),
      QStringLiteral("Экспорт отчёта в PDF..."),
      QStringLiteral("Копировать отчёт"),
      QStringLiteral("Сведения для отчёта..."),
      QStringLiteral("Справка"),
      QStringLiteral("Выход"),
  };
  QStringList shortcuts;
  for (QAction* a : form->actions()) {
    shortcuts << a->shortcut().toString(QKeySequence::PortableText);
  }
  EXPECT_EQ(shortcuts,
            (QStringList{"Ctrl+S", "F2", "Ctrl+O", "Ctrl+Shift+S", "Ctrl+P",
                         "Ctrl+E", "Ctrl+Shift+C", "Ctrl+D", "F1", "Ctrl+Q"}));
  for (QWidget* on : std::initializer_list<QWidget*>{
           form->Panel1, form->Label3, form->ComboBox2, form->Button1}) {
    EXPECT_EQ(FromMenu(on, QStringLiteral("Справка")), all)
        << on->objectName().toStdString();
  }
  // A number field keeps its editing items, a result line its copy.
  const QStringList edit = FromMenu(form->Edit2, QStringLiteral("Справка"));
  EXPECT_GT(edit.size(), all.size());
  EXPECT_EQ(edit.mid(edit.size() - all.size()), all);
  const QStringList line = FromMenu(form->timeA, QStringLiteral("Справка"));
  EXPECT_EQ(line.mid(1), all);
  EXPECT_TRUE(form->Button1->toolTip().contains("Ctrl+S"));
  EXPECT_TRUE(form->Button2->toolTip().contains("Ctrl+Q"));
  for (QPushButton* b : {form->Button1, form->Button2}) {
    EXPECT_TRUE(b->toolTip().contains(QStringLiteral("правой кнопки мыши")));
  }
}

TEST_F(Commands, SaveAndExitAreTheButtons) {
  const QString path = dir.filePath(QStringLiteral("a.txt"));
  ExpectFileDialog(QStringLiteral("Сохранить..."), path);
  Key(Qt::Key_S, Qt::ControlModifier);
  EXPECT_TRUE(QFileInfo::exists(path));
  ExpectFileDialog(QStringLiteral("Сохранить..."), QString());
  FromMenu(form->Label8, QStringLiteral("Сохранить..."));

  const QString question = QStringLiteral(
      "Завершение работы|Вы действительно хотите закончить работу с "
      "программой?|Question|No,Yes");
  ExpectBox(question, QMessageBox::No);
  Key(Qt::Key_Q, Qt::ControlModifier);
  ExpectBox(question, QMessageBox::No);
  FromMenu(form->Panel1, QStringLiteral("Выход"));
  EXPECT_TRUE(form->isVisible());
}

TEST_F(Commands, ZoneWindowShowsHidesAndFollowsTheInputs) {
  Key(Qt::Key_F2);
  ASSERT_TRUE(ZoneShown());
  ZoneWindow* zone = form->Actions->Zone();
  EXPECT_EQ(zone->windowTitle(), QStringLiteral("Схема зоны заражения"));
  EXPECT_FALSE(zone->isModal());
  EXPECT_TRUE(zone->isWindow());
  zone->resize(900, 760);  // resizable
  QCoreApplication::processEvents();
  EXPECT_EQ(zone->size(), QSize(900, 760));

  const QImage before = zone->View()->grab().toImage();
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  // The forecast made once for each key, and handed to the zone window.
  QSignalSpy told(form.get(), &TForm1::ForecastChanged);
  QTest::keyClick(form->Edit2, Qt::Key_Backspace);  // 10000 -> 1000
  QCoreApplication::processEvents();
  ASSERT_EQ(told.count(), 1);
  EXPECT_EQ(told[0][0].value<ShownForecast>().Data->Quantity, 1000);
  const QImage changed = zone->View()->grab().toImage();
  EXPECT_NE(changed, before);
  QTest::keyClick(form->Edit2, Qt::Key_0);
  QCoreApplication::processEvents();
  EXPECT_EQ(told.count(), 2);
  EXPECT_EQ(zone->View()->grab().toImage(), before);
  // An emptied field: why there is no forecast.
  form->Edit1->clear();
  ASSERT_EQ(told.count(), 3);
  EXPECT_FALSE(told[2][0].value<ShownForecast>().Data);
  EXPECT_EQ(told[2][0].value<ShownForecast>().Message,
            QStringLiteral("Не указано расстояние до объекта экономики (м): "
                           "введите целое число."));
  form->Edit1->setText(QStringLiteral("1000"));

  Key(Qt::Key_F2);
  EXPECT_FALSE(ZoneShown());
  FromMenu(form->Panel1, QStringLiteral("Схема зоны заражения"));
  EXPECT_TRUE(ZoneShown());
  FromMenu(form->Panel1, QStringLiteral("Схема зоны заражения"));
  EXPECT_FALSE(ZoneShown());
}

// A screen reader meets the zone picture as a named picture whose
// description reads what it shows, and follows the inputs.
TEST_F(Commands, ZonePictureTellsAScreenReaderWhatItShows) {
  Key(Qt::Key_F2);
  ASSERT_TRUE(ZoneShown());
  ZoneView* view = form->Actions->Zone()->View();
  view->grab();  // painted, as on the screen
  QAccessibleInterface* picture = QAccessible::queryAccessibleInterface(view);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->role(), QAccessible::Graphic);
  EXPECT_EQ(picture->text(QAccessible::Name),
            QStringLiteral("Схема зоны заражения"));
  // The legend's symbols, the five lines and the verdict, as painted.
  const auto describes = [&](const QString& line) {
    return picture->text(QAccessible::Description).split(u'\n').contains(line);
  };
  const QString verdict =
      QString::fromStdString(form->Actions->Forecast().Verdict);
  for (const QString& line :
       {QStringLiteral("зона заражения"), QStringLiteral("источник"),
        form->Height->text(), form->timeB->text(), verdict}) {
    EXPECT_TRUE(describes(line)) << line.toStdString();
  }

  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  QTest::keyClick(form->Edit2, Qt::Key_Backspace);  // 10000 -> 1000
  view->grab();                                     // painted, as on the screen
  EXPECT_TRUE(describes(form->Height->text()));
  form->Edit2->clear();
  view->grab();  // painted, as on the screen
  EXPECT_EQ(picture->text(QAccessible::Description),
            QStringLiteral("Не указано количество СДЯВ (кг): введите целое "
                           "число."));
}

TEST_F(Commands, PictureSavedAsPngAndSvg) {
  Key(Qt::Key_F2);
  ZoneWindow* zone = form->Actions->Zone();
  ASSERT_NE(zone, nullptr);
  const QString png = dir.filePath(QStringLiteral("zone"));
  QStringList filters;
  ExpectFileDialog(QStringLiteral("Сохранить изображение..."), png, &filters);
  zone->SaveButton()->click();
  EXPECT_EQ(filters.value(0), QStringLiteral("Изображение PNG (*.png)"));
  EXPECT_EQ(filters.value(1), QStringLiteral("Рисунок SVG (*.svg)"));
  const QImage image(png + QStringLiteral(".png"));
  ASSERT_FALSE(image.isNull());
  EXPECT_GE(image.width(), zone->View()->width());

  const QString svg = dir.filePath(QStringLiteral("zone.svg"));
  ExpectFileDialog(QStringLiteral("Сохранить изображение..."), svg);
  zone->SaveButton()->click();
  const QString text = QString::fromUtf8(testfiles::Read(svg));
  EXPECT_TRUE(text.contains(QStringLiteral("<svg")));
  EXPECT_TRUE(
      text.contains(QStringLiteral("Объект экономики находится в зоне")));
}

TEST_F(Commands, HelpInRussianNamesEveryShortcut) {
  Key(Qt::Key_F1);
  auto* help = qobject_cast<HelpWindow*>(form->Actions->Help());
  ASSERT_NE(help, nullptr);
  EXPECT_TRUE(help->isVisible());
  EXPECT_EQ(help->windowTitle(), QStringLiteral("Справка"));
  // Read as a window with a heading, not as a label: its title, then the
  // text under it.
  QAccessibleInterface* window = QAccessible::queryAccessibleInterface(help);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->role(), QAccessible::Window);
  EXPECT_EQ(window->text(QAccessible::Name), QStringLiteral("Справка"));
  QAccessibleInterface* heading =
      QAccessible::queryAccessibleInterface(help->Heading());
  ASSERT_NE(heading, nullptr);
  EXPECT_EQ(heading->role(), QAccessible::Heading);
  EXPECT_EQ(heading->text(QAccessible::Name),
            QStringLiteral("Оценка химической обстановки при аварии со СДЯВ"));
  EXPECT_EQ(window->indexOfChild(heading), 0);
  const QString text = help->Text()->toPlainText();
  for (const char* key : {"Ctrl+S", "F2", "Ctrl+P", "Ctrl+E", "Ctrl+Shift+C",
                          "F1", "Ctrl+Q", "Esc", "м/с", "Глубина зоны",
                          "Продолжительность", "РД 52.04.253-90", "180°"}) {
    EXPECT_TRUE(text.contains(QString::fromUtf8(key))) << key;
  }
  // And every button and field of the zone window, the map's included.
  Key(Qt::Key_F2);
  ASSERT_NE(form->Actions->Zone(), nullptr);
  const auto buttons = form->Actions->Zone()->findChildren<QPushButton*>();
  EXPECT_GE(buttons.size(), 10);
  for (const QPushButton* b : buttons) {
    EXPECT_TRUE(text.contains(b->text())) << b->text().toStdString();
  }
  for (const char* word : {"Ветер дует с:", "*.sdyav.json", ".pgw", "WebP",
                           "Ctrl+O", "Ctrl+Shift+S"}) {
    EXPECT_TRUE(text.contains(QString::fromUtf8(word))) << word;
  }
  Key(Qt::Key_F2);
  help->close();
  FromMenu(form->Panel1, QStringLiteral("Справка"));
  EXPECT_TRUE(help->isVisible());
}

TEST_F(Commands, ResultLinesSelectableTabOrderAsBefore) {
  // Selectable under the mouse, and while a selection is held.
  for (QLabel* line :
       {form->Height, form->Width, form->Square, form->timeA, form->timeB}) {
    QTest::mouseMove(line, QPoint(5, 5));
    EXPECT_TRUE(line->textInteractionFlags() & Qt::TextSelectableByMouse)
        << line->objectName().toStdString();
    EXPECT_FALSE(line->focusPolicy() & Qt::TabFocus);
  }
  QTest::mouseMove(form->Panel1, QPoint(600, 5));
  EXPECT_FALSE(form->timeB->textInteractionFlags() & Qt::TextSelectableByMouse);
  // From the first digit to the end of the figure, as a drag selects it.
  const QFontMetrics fm(form->Height->font());
  const int from =
      fm.horizontalAdvance(QStringLiteral("Глубина зоны заражения: ")) + 1;
  const int to =
      fm.horizontalAdvance(QStringLiteral("Глубина зоны заражения: 128934,84"));
  QTest::mouseMove(form->Height, QPoint(from, 6));
  QTest::mousePress(form->Height, Qt::LeftButton, {}, QPoint(from, 6));
  QTest::mouseMove(form->Height, QPoint(to, 6));
  QTest::mouseRelease(form->Height, Qt::LeftButton, {}, QPoint(to, 6));
  QTest::mouseMove(form->Panel1, QPoint(600, 5));
  EXPECT_TRUE(form->Height->textInteractionFlags() & Qt::TextSelectableByMouse);
  EXPECT_EQ(form->Height->selectedText(), QStringLiteral("128934,84"));
  FromMenu(form->Height, QStringLiteral("Копировать строку"));
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("128934,84"));

  // Tab runs through the same nine controls.
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  form->ComboBox1->setFocus();
  QWidget* order[] = {form->ComboBox2, form->ComboBox3, form->ComboBox4,
                      form->ComboBox5, form->Edit1,     form->Edit2,
                      form->Button1,   form->Button2,   form->ComboBox1};
  for (QWidget* next : order) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), next)
        << next->objectName().toStdString();
  }
}

TEST_F(Commands, EmptyFieldShowsTheErrorAndProducesNothing) {
  Key(Qt::Key_F2);
  ASSERT_TRUE(ZoneShown());
  form->Edit2->clear();
  QCoreApplication::processEvents();
  // The open picture gives up its figures: no zone colour is left in it.
  const QImage shown = form->Actions->Zone()->View()->grab().toImage();
  const QRgb zone = 0xFF000000U | sdyav::picturestyle::kZone;
  bool zoneColour = false;
  for (int y = 0; y < shown.height() && !zoneColour; y += 2) {
    for (int x = 0; x < shown.width() && !zoneColour; x += 2) {
      zoneColour = shown.pixel(x, y) == zone;
    }
  }
  EXPECT_FALSE(zoneColour);
  ExpectBox(kEmptyQuantity);
  form->Actions->Zone()->SaveButton()->click();
  Key(Qt::Key_F2);
  EXPECT_FALSE(ZoneShown());

  ExpectBox(kEmptyQuantity);
  Key(Qt::Key_F2);
  EXPECT_FALSE(ZoneShown());
  ExpectBox(kEmptyQuantity);
  FromMenu(form->Panel1, QStringLiteral("Схема зоны заражения"));
  EXPECT_FALSE(ZoneShown());

  for (const QString& item : {QStringLiteral("Печать отчёта..."),
                              QStringLiteral("Экспорт отчёта в PDF..."),
                              QStringLiteral("Копировать отчёт")}) {
    ExpectBox(kEmptyQuantity);
    FromMenu(form->Panel1, item);
  }
  for (const auto& [key, modifiers] :
       {std::pair{Qt::Key_P, Qt::KeyboardModifiers(Qt::ControlModifier)},
        std::pair{Qt::Key_E, Qt::KeyboardModifiers(Qt::ControlModifier)},
        std::pair{Qt::Key_C, Qt::KeyboardModifiers(Qt::ControlModifier |
                                                   Qt::ShiftModifier)}}) {
    ExpectBox(kEmptyQuantity);
    Key(key, modifiers);
  }
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("earlier"));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList());
  EXPECT_EQ(form->Actions->Printer(), nullptr);
  EXPECT_THROW(form->Actions->WritePdf(dir.filePath("x.pdf")),
               sdyav::ConversionError);
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("x.pdf")));

  form->Edit2->setText(QStringLiteral("10000"));
  form->Edit1->clear();
  ExpectBox(QStringLiteral(
      "Ошибка|Не указано расстояние до объекта экономики (м): введите целое "
      "число.|Critical|Ok"));
  Key(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("earlier"));
}

// --- The picture, offscreen ------------------------------------------------

class Picture : public Commands {
 protected:
  static constexpr QSize kSize{700, 600};

  // Painted by a zone view of the window's kind; the tests probe the plan
  // that view drew from.
  void Render(const Inputs& in) {
    Enter(in);
    data = form->Actions->Forecast();
    ZoneView view(nullptr);
    view.SetForecast(form->Shown());
    view.resize(kSize);
    image = view.grab().toImage();
    ASSERT_TRUE(view.Painted().has_value());
    layout = view.Painted()->Plan;
    diagramBottom = view.Painted()->Diagram.Bottom();
  }
  QRgb At(QPointF at) const { return image.pixel(at.toPoint()) & 0xFFFFFFU; }
  // A point on the axis at a fraction of the accepted depth, on the main
  // drawing.
  QPointF AlongZone(double fraction) const {
    return Source() + QPointF(data.AcceptedDepth * fraction * layout.Scale, 0);
  }
  QPointF Source() const { return {layout.Source.X, layout.Source.Y}; }
  QPointF Object() const { return {layout.Object.X, layout.Object.Y}; }
  QRectF InsetRect() const {
    const sdyav::ZoneBox& b = layout.InsetBox;
    return {b.Left, b.Top, b.Width, b.Height};
  }

  sdyav::ForecastData data;
  QImage image;
  sdyav::ZonePlan layout;
  double diagramBottom = 0;
};

TEST_F(Picture, HugeZoneWithTheObjectNearTheSource) {
  Render(kHugeZoneNearObject);
  ASSERT_TRUE(data.InZone);
  EXPECT_FALSE(layout.AxisBreak);
  ASSERT_TRUE(layout.Inset) << "500 m would fall on the source";
  // So narrow a zone shows its fill only towards its far end.
  EXPECT_EQ(At(AlongZone(0.97)), sdyav::picturestyle::kZone);
  // Across the wind, inside the sector but outside the narrow zone.
  EXPECT_EQ(At(AlongZone(0.5) + QPointF(0, -40)),
            sdyav::picturestyle::kBackground);
  // The object in the inset, at its distance by the inset's scale, well
  // away from the source and from the main drawing's source.
  EXPECT_EQ(At(Object()), sdyav::picturestyle::kInZone);
  EXPECT_NEAR(layout.Object.X - layout.InsetSource.X,
              data.Distance * layout.InsetScale, 0.01);
  EXPECT_GT(layout.Object.X - layout.InsetSource.X, 40);
  EXPECT_TRUE(InsetRect().contains(Object()));
  EXPECT_FALSE(InsetRect().contains(Source()));
  // Around the source the zone is seen in the inset too.
  EXPECT_EQ(At(QPointF(InsetRect().right() - 6, layout.InsetSource.Y)),
            sdyav::picturestyle::kZone);
}

TEST_F(Picture, TinyZoneWithTheObjectFarAway) {
  Render(kTinyZoneFarObject);
  ASSERT_FALSE(data.InZone);
  EXPECT_FALSE(layout.Inset);
  ASSERT_TRUE(layout.AxisBreak) << "90 km to scale would shrink the zone";
  EXPECT_EQ(At(AlongZone(0.5)), sdyav::picturestyle::kZone);
  EXPECT_EQ(At(AlongZone(1.2) + QPointF(0, 12)),
            sdyav::picturestyle::kBackground);
  // The zone is drawn large, the object beyond it, in its own colour.
  EXPECT_GT(static_cast<double>(data.Result.Depth) * layout.Scale, 200);
  EXPECT_GT(layout.Object.X, AlongZone(1.2).x());
  EXPECT_EQ(At(Object()), sdyav::picturestyle::kOutside);
}

TEST_F(Picture, ObjectsDrawnToScaleWhereTheyFit) {
  Render(kDefault);
  EXPECT_TRUE(layout.Inset);  // 1 km in a 129 km zone
  Render(kOutsideToScale);
  ASSERT_FALSE(data.InZone);
  EXPECT_FALSE(layout.Inset || layout.AxisBreak);
  EXPECT_NEAR(layout.Object.X - layout.Source.X, data.Distance * layout.Scale,
              0.01);
  EXPECT_EQ(At(Object()), sdyav::picturestyle::kOutside);
  EXPECT_EQ(At(AlongZone(0.5)), sdyav::picturestyle::kZone);
  // Width to scale: half the width at the far end, less a pixel, is zone.
  const double half = static_cast<double>(data.Result.Width) / 2 * layout.Scale;
  EXPECT_EQ(At(AlongZone(0.98) + QPointF(0, half * 0.9)),
            sdyav::picturestyle::kZone);
  EXPECT_EQ(At(AlongZone(0.98) + QPointF(0, half * 1.1 + 3)),
            sdyav::picturestyle::kBackground);
}

TEST_F(Picture, ZoneLiesInsideTheSectorAndReachesItsDepth) {
  Render(kWideZone);
  ASSERT_FALSE(layout.Inset || layout.AxisBreak);
  ASSERT_NEAR(static_cast<double>(data.Result.Width / data.Result.Depth), 0.8,
              1e-6);
  // Every pixel of the zone's colour lies within the sector's radius and
  // angle; a triangle's far corners would stand 8 % beyond the arc.
  const double depth = static_cast<double>(data.Result.Depth) * layout.Scale;
  const QPointF source = Source();
  int zonePixels = 0;
  int outside = 0;
  QPoint first;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if ((image.pixel(x, y) & 0xFFFFFFU) != sdyav::picturestyle::kZone) {
        continue;
      }
      ++zonePixels;
      const QPointF d = QPointF(x + 0.5, y + 0.5) - source;
      // The legend's swatch is the only zone colour outside the diagram.
      if (y < diagramBottom &&
          (d.x() < 0 || std::hypot(d.x(), d.y()) > depth + 1 ||
           std::fabs(d.y()) > d.x() * std::tan(layout.HalfAngle) + 1)) {
        first = outside++ == 0 ? QPoint(x, y) : first;
      }
    }
  }
  EXPECT_EQ(outside, 0) << "first at " << first.x() << "," << first.y();
  EXPECT_GT(zonePixels, 10000);
  // Along the axis the zone reaches its depth, and no further.
  EXPECT_EQ(At(AlongZone(0.98)), sdyav::picturestyle::kZone);
  EXPECT_NE(At(AlongZone(1.02)), sdyav::picturestyle::kZone);
}

// The saved SVG, rasterised by librsvg, against the window's PNG: where
// the PNG is background all round, the SVG is too, so no stroke of the SVG
// runs outside the clip that holds it (the inset's sector, over the legend).
// Its texts are left out: librsvg sets them a little wider than the font's
// advances, which the PNG keeps.
TEST_F(Picture, SavedSvgDrawsNothingOutsideItsClips) {
#ifdef _WIN32
  GTEST_SKIP() << "rsvg-convert is a Linux program; the engine writes the "
                  "same SVG on every system";
#endif
  for (const Inputs& in : {kDefault, kHugeZoneNearObject, kTinyZoneFarObject}) {
    Enter(in);
    const sdyav::ForecastData d = form->Actions->Forecast();
    const QString svg = dir.filePath(QStringLiteral("zone.svg"));
    const QString raster = dir.filePath(QStringLiteral("zone-svg.png"));
    const QString text = QString::fromUtf8(
        SchematicPictureBytes(d, kSize, true, form->Actions->Situation));
    ASSERT_TRUE(text.contains(QStringLiteral("<clipPath")));
    QXmlStreamReader xml(text);
    while (!xml.atEnd()) {
      xml.readNext();
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    QFile file(svg);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QString(text)
                   .remove(QRegularExpression(
                       QStringLiteral("<text[^>]*>[^<]*</text>")))
                   .toUtf8());
    file.close();
    ASSERT_EQ(testfiles::RunTool("rsvg-convert",
                                 {QStringLiteral("--zoom=2"),
                                  QStringLiteral("-o"), raster, svg},
                                 30000)
                  .Error,
              QString());
    const QImage fromSvg = QImage(raster).convertToFormat(QImage::Format_RGB32);
    const QImage png =
        QImage::fromData(
            SchematicPictureBytes(d, kSize, false, form->Actions->Situation))
            .convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(fromSvg.size(), png.size());
    const auto white = [](QRgb c) {
      return qRed(c) > 245 && qGreen(c) > 245 && qBlue(c) > 245;
    };
    int stray = 0;
    constexpr int kRound = 3;
    for (int y = kRound; y < png.height() - kRound; ++y) {
      for (int x = kRound; x < png.width() - kRound; ++x) {
        const QRgb c = fromSvg.pixel(x, y);
        if (qRed(c) > 160 || qGreen(c) > 160 || qBlue(c) > 160) {
          continue;  // not dark: no stroke of ink
        }
        bool clear = true;
        for (int dy = -kRound; dy <= kRound && clear; ++dy) {
          for (int dx = -kRound; dx <= kRound && clear; ++dx) {
            clear = white(png.pixel(x + dx, y + dy));
          }
        }
        stray += clear ? 1 : 0;
      }
    }
    EXPECT_EQ(stray, 0) << in.distance;
  }
}

}  // namespace
