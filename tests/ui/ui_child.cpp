// The whole program in a child process, driven from inside, for what a test
// process cannot do to itself: another regional setting, a user without
// write access, a file-size limit, and the ways the program ends.
//
//   ui_child [--fsize-limit BYTES] MODE [PATH]
//   MODE: exit-yes | exit-no-then-close | close | save PATH | pdf PATH |
//         separator |
//         screenshot PATH | plain-host-exit-yes | exit-return |
//         report [ARGUMENTS...]
//
// Every message box seen is printed as "box: title|text|icon|buttons"; a
// modal window nobody expected is printed as "unexpected: ..." and closed.
#include <sys/resource.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Actions.h"
#include "Application.h"
#include "ReportDetails.h"
#include "Unit1.h"
#include "ZoneExport.h"
#include "ZoneWindow.h"
#include "modal_driver.h"

namespace {

void Print(const QString& line) {
  std::fputs(line.toUtf8().constData(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

// Answers every box the program shows: the save dialog gets path, a
// question gets answer, any other box its OK.
void AnswerAll(ModalDriver& driver, const QString& path, int answer) {
  for (int i = 0; i < 8; ++i) {
    driver.Expect([path, answer](QWidget* w) {
      if (ModalDriver::AnswerFileDialog(w, path)) {
        return;
      }
      Print(QStringLiteral("box: ") +
            ModalDriver::Describe(w).replace('\n', QStringLiteral("\\n")));
      auto* box = qobject_cast<QMessageBox*>(w);
      ModalDriver::Press(
          w, box != nullptr && box->button(QMessageBox::Yes) != nullptr
                 ? answer
                 : QMessageBox::Ok);
      ModalDriver::CancelFileDialogLater();
    });
  }
}

// The next file dialog gets path.
void AnswerFileDialog(ModalDriver& driver, const QString& path) {
  driver.Expect([path](QWidget* w) {
    auto* dialog = qobject_cast<QFileDialog*>(w);
    if (dialog == nullptr) {
      Print(QStringLiteral("box: ") + ModalDriver::Describe(w));
      ModalDriver::Press(w, QMessageBox::Ok);
      return;
    }
    const QFileInfo info(path);
    dialog->setDirectory(info.absolutePath());
    if (auto* edit =
            dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
      edit->setText(info.fileName());
    }
    static_cast<QDialog*>(dialog)->accept();
  });
}

QString DetailsLine(const sdyav::ReportDetails& d) {
  return QString::fromStdString(d.Organisation + "|" + d.MadeByName + "|" +
                                std::to_string(d.HorizonHours));
}

}  // namespace

int main(int argc, char** argv) {
  int first = 1;
  if (argc > 2 && std::strcmp(argv[1], "--fsize-limit") == 0) {
    // A full disk, as far as this process can tell: the program itself
    // makes writes past the limit fail with EFBIG instead of killing it.
    const rlimit limit{std::strtoul(argv[2], nullptr, 10),
                       std::strtoul(argv[2], nullptr, 10)};
    setrlimit(RLIMIT_FSIZE, &limit);
    first = 3;
  }
  if (argc <= first) {
    std::fputs("usage: ui_child [--fsize-limit BYTES] MODE [PATH]\n", stderr);
    return 64;
  }
  const std::string mode = argv[first];
  const QString path =
      argc > first + 1 ? QString::fromLocal8Bit(argv[first + 1]) : QString();
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }

  if (mode == "plain-host-exit-yes") {
    // The window in a host of its own, without the program's application
    // object: the answer Yes ends that host's loop.
    int hostArgc = 1;
    QApplication host(hostArgc, argv);
    Form1 = new TForm1();
    Form1->show();
    ModalDriver plain([](const QString& what) {
      Print(QStringLiteral("unexpected: ") + what);
    });
    AnswerAll(plain, path, QMessageBox::Yes);
    QTimer::singleShot(0, [] {
      Form1->activateWindow();
      if (!QTest::qWaitForWindowActive(Form1)) {
        Print(QStringLiteral("window not active"));
      }
      QTest::keyClick(Form1->Edit1, Qt::Key_Escape);
    });
    const int hostStatus = QApplication::exec();
    Print(QStringLiteral("loop ended: %1").arg(hostStatus));
    delete Form1;
    Form1 = nullptr;
    return hostStatus;
  }

  // In report mode the words after it go to the program as its arguments.
  std::vector<char*> programArgs{argv[0]};
  if (mode == "report") {
    programArgs.insert(programArgs.end(), argv + first + 1, argv + argc);
  }
  const int programArgc = static_cast<int>(programArgs.size());
  programArgs.push_back(nullptr);

  ModalDriver* driver = nullptr;
  const int status = RunProgram(programArgc, programArgs.data(), [&] {
    driver = new ModalDriver([](const QString& what) {
      Print(QStringLiteral("unexpected: ") + what);
    });
    driver->setParent(qApp);
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] {
      // After the answer Yes no event reaches the window any more.
      QKeyEvent key(QEvent::KeyPress, Qt::Key_7, Qt::NoModifier,
                    QStringLiteral("7"));
      QApplication::sendEvent(Form1->Edit1, &key);
      Print(QStringLiteral("quit: visible=%1 edit1=%2")
                .arg(Form1->isVisible() ? 1 : 0)
                .arg(Form1->Edit1->text()));
    });
    Form1->activateWindow();
    if (mode == "report") {
      // What command-line options and environment settings could change.
      Print(QStringLiteral("platform: ") + QGuiApplication::platformName());
      Print(QStringLiteral("direction: ") + (QGuiApplication::isRightToLeft()
                                                 ? QStringLiteral("rtl")
                                                 : QStringLiteral("ltr")));
      Print(QStringLiteral("arguments: %1")
                .arg(QCoreApplication::arguments().size()));
      Print(QStringLiteral("title: ") + Form1->windowTitle());
      Print(QStringLiteral("scale: %1").arg(Form1->devicePixelRatioF()));
      const QRect frame = Form1->frameGeometry();
      Print(QStringLiteral("window: %1,%2 client %3x%4 at %5,%6")
                .arg(frame.x())
                .arg(frame.y())
                .arg(Form1->width())
                .arg(Form1->height())
                .arg(Form1->geometry().x())
                .arg(Form1->geometry().y()));
      QCoreApplication::exit(0);
    } else if (mode == "exit-return") {
      // The question answered with the Return key, as it stands.
      driver->Expect([](QWidget* w) {
        Print(QStringLiteral("box: ") + ModalDriver::Describe(w));
        Print(QStringLiteral("order: ") +
              ModalDriver::ButtonsAsShown(w).join(QLatin1Char(',')));
        QWidget* focus = w->focusWidget() != nullptr ? w->focusWidget() : w;
        QTest::keyClick(focus, Qt::Key_Return);
      });
      if (!QTest::qWaitForWindowActive(Form1)) {
        Print(QStringLiteral("window not active"));
      }
      Form1->Edit1->setFocus();
      QTest::keyClick(Form1->Edit1, Qt::Key_Escape);
      QCoreApplication::postEvent(Form1->windowHandle(), new QCloseEvent);
    } else if (mode == "separator") {
      Print(QStringLiteral("separator: ") + QLocale::system().decimalPoint());
      Print(QStringLiteral("line: ") + Form1->Height->text());
      // Every digit the zone picture shows: the scale bars, the inset's
      // ratio, the legend's lines.
      QString digits;
      for (const QChar c : QString::fromUtf8(SchematicPictureBytes(
               Form1->Actions->Forecast(), QSize(700, 560), true,
               Form1->Actions->Situation))) {
        if (c.isDigit()) {
          digits += c;
        }
      }
      Print(QStringLiteral("zone digits: ") + digits);
      QCoreApplication::exit(0);
    } else if (mode == "exit-yes" || mode == "exit-no-then-close") {
      AnswerAll(*driver, path,
                mode == "exit-yes" ? QMessageBox::Yes : QMessageBox::No);
      if (!QTest::qWaitForWindowActive(Form1)) {
        Print(QStringLiteral("window not active"));
      }
      Form1->Edit1->setFocus();
      QTest::keyClick(Form1->Edit1, Qt::Key_Escape);
      if (mode == "exit-no-then-close") {
        Print(QStringLiteral("after no: visible=%1")
                  .arg(Form1->isVisible() ? 1 : 0));
        QCoreApplication::postEvent(Form1->windowHandle(), new QCloseEvent);
      }
    } else if (mode == "screenshot") {
      // The longest entry chosen and the largest numbers typed, as a person
      // would check the window.
      Form1->ComboBox1->setCurrentIndex(3);
      Form1->ComboBox1Change();
      Form1->ComboBox2->setCurrentIndex(1);
      Form1->ComboBox2Change();
      Form1->ComboBox4->setCurrentIndex(1);
      Form1->ComboBox4Change();
      Form1->Edit1->setText(QStringLiteral("99999"));
      Form1->Edit2->setText(QStringLiteral("99999"));
      Print(Form1->grab().save(path) ? QStringLiteral("saved")
                                     : QStringLiteral("not saved"));
      QCoreApplication::exit(0);
    } else if (mode == "keep") {
      // A save, a PDF, the report's details and the exit: what the program
      // leaves behind in the user's folders.
      Print(QStringLiteral("loaded: ") + DetailsLine(Form1->Actions->Details));
      AnswerFileDialog(*driver, path);
      Form1->Button1->click();
      AnswerFileDialog(*driver, path + QStringLiteral(".pdf"));
      Form1->Actions->ExportPdf();
      driver->Expect([](QWidget* w) {
        auto* dialog = qobject_cast<TReportDetailsDialog*>(w);
        if (dialog == nullptr) {
          Print(QStringLiteral("unexpected: ") + ModalDriver::Describe(w));
          return;
        }
        dialog->Organisation->setText(QStringLiteral("ООО «Химпром»"));
        dialog->MadeByName->setText(QStringLiteral("Иванов И. И."));
        dialog->Horizon->setValue(6);
        dialog->accept();
      });
      Form1->Actions->EditDetails();
      Print(QStringLiteral("kept: ") + DetailsLine(Form1->Actions->Details));
      AnswerAll(*driver, path, QMessageBox::Yes);
      Form1->activateWindow();
      if (!QTest::qWaitForWindowActive(Form1)) {
        Print(QStringLiteral("window not active"));
      }
      Form1->Edit1->setFocus();
      QTest::keyClick(Form1->Edit1, Qt::Key_Escape);
    } else if (mode == "close") {
      // What the title bar's close button sends.
      QCoreApplication::postEvent(Form1->windowHandle(), new QCloseEvent);
    } else if (mode == "save" || mode == "pdf") {
      AnswerAll(*driver, path, QMessageBox::Yes);
      if (mode == "save") {
        Form1->Button1->click();
      } else {
        Form1->Actions->PdfAction->trigger();
      }
      Print(QStringLiteral("saved"));
      QCoreApplication::exit(0);
    } else {
      Print(QStringLiteral("unknown mode"));
      QCoreApplication::exit(0);
    }
  });
  return status;
}
