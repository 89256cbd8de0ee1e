#include "Application.h"

#include <QDialogButtonBox>
#include <QFont>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QProxyStyle>
#include <QStringList>
#include <QStyleFactory>
#include <QTimer>
#include <QTranslator>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <vector>

#include "Actions.h"
#include "ErrorBoxes.h"
#include "ReportDetails.h"
#include "Unit1.h"
#include "sdyav/layout.h"

namespace {

// Fusion, with the buttons of every box in the order the program's boxes
// have on its own platform (Да before Нет), whatever the desktop's order.
class TStyle : public QProxyStyle {
 public:
  TStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}
  int styleHint(StyleHint hint, const QStyleOption* option,
                const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    if (hint == SH_DialogButtonLayout) {
      return QDialogButtonBox::WinLayout;
    }
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }
};

}  // namespace

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
  // One style everywhere, so that the layout is checked against what users
  // see.
  setStyle(new TStyle);
  setFont(DesignFont());
  setWindowIcon(QIcon(QStringLiteral(":/sdyav/sdyav-64.png")));
  setDesktopFileName(QStringLiteral(SDYAV_APP_ID));
  setApplicationVersion(QString::fromUtf8(
      sdyav::ProgramVersion().data(),
      static_cast<qsizetype>(sdyav::ProgramVersion().size())));
  reportsettings::KeepQtSettingsWithTheProgram();
  InstallRussianTranslations(*this);
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
  // After Yes the program ends at once, yet not through std::exit: that
  // would run the static destructors, Qt's own among them, while the
  // application object and the window still live on the stack. The loop
  // ends instead and the entry returns 0 the ordinary way; until then this
  // gate keeps every event from the windows, as an immediate exit would.
  if (exiting_ && receiver != nullptr &&
      (receiver->isWidgetType() || receiver->isWindowType())) {
    return true;
  }
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    ShowException(std::current_exception());
    return false;
  }
}

void TApplication::ExitNow() {
  exiting_ = true;
  exit(0);
}

void InstallRussianTranslations(QApplication& app) {
  QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
  auto* translator = new QTranslator(&app);
  // Without the file (a system without Qt's translations) the standard
  // texts stay English; the program itself is unaffected.
  // A build that carries them inside (the Windows one) has them in its
  // resources.
  for (const QString& dir : {QLibraryInfo::path(QLibraryInfo::TranslationsPath),
                             QStringLiteral(":/sdyav/translations")}) {
    if (translator->load(QLocale(QLocale::Russian), QStringLiteral("qtbase"),
                         QStringLiteral("_"), dir)) {
      QApplication::installTranslator(translator);
      return;
    }
  }
}

QFont DesignFont() {
  // Drawn for "MS Sans Serif" at 8 points, 11 pixels at 96 dpi. Liberation
  // Sans has Arial's metrics, a little wider than that: at 96 % width the
  // longest entry, "Сернистый ангидрид", fits its field with the arrow.
  const sdyav::FormLayout& form = sdyav::MainForm();
  QStringList families;
  for (const std::string_view family : form.FontFamilies) {
    families << QString::fromUtf8(family.data(),
                                  static_cast<qsizetype>(family.size()));
  }
  QFont font;
  font.setFamilies(families);
  font.setPixelSize(form.FontPixelSize);
  font.setStretch(96);
  return font;
}

namespace {

// While Qt opens the display, its messages are held back: a display that
// cannot be opened ends the program with one line and status 1 instead of
// Qt's report and abort. Otherwise they are passed on as they came.
class DisplayCheck {
 public:
  DisplayCheck() { previous_ = qInstallMessageHandler(&Hold); }
  ~DisplayCheck() {
    qInstallMessageHandler(previous_);
    for (const Held& h : held_) {
      const QMessageLogContext context(h.file.constData(), h.line,
                                       h.function.constData(),
                                       h.category.constData());
      previous_(h.type, context, h.text);
    }
    held_.clear();
  }
  DisplayCheck(const DisplayCheck&) = delete;
  DisplayCheck& operator=(const DisplayCheck&) = delete;

 private:
  struct Held {
    QtMsgType type;
    QByteArray file;
    int line;
    QByteArray function;
    QByteArray category;
    QString text;
  };

  static void Hold(QtMsgType type, const QMessageLogContext& context,
                   const QString& text) {
    if (type == QtFatalMsg) {
      std::fprintf(stderr, "%s\n", Problem().constData());
      std::fflush(stderr);
      std::_Exit(1);
    }
    held_.push_back({type, QByteArray(context.file), context.line,
                     QByteArray(context.function), QByteArray(context.category),
                     text});
  }

  static QByteArray Problem() {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    const QByteArray display = qgetenv("DISPLAY");
    const QByteArray wayland = qgetenv("WAYLAND_DISPLAY");
    QByteArray problem;
    if (!platform.isEmpty()) {
      problem =
          "sdyav: the window system \"" + platform + "\" cannot be started";
    } else if (display.isEmpty() && wayland.isEmpty()) {
      problem = "sdyav needs a display: none is set (DISPLAY, WAYLAND_DISPLAY)";
    } else {
      problem = "sdyav needs a display: \"" +
                (display.isEmpty() ? wayland : display) + "\" cannot be opened";
    }
    return problem + "; run it on a desktop, or under xvfb-run";
  }

  static inline QtMessageHandler previous_ = nullptr;
  static inline std::vector<Held> held_;
};

}  // namespace

int RunProgram(int argc, char** argv, const std::function<void()>& started) {
  // The program takes no arguments: Qt is given the program's name alone,
  // so -reverse, -style and the like change nothing. Settings from the
  // environment, QT_SCALE_FACTOR among them, still apply.
#ifdef SIGXFSZ
  // A save larger than the file-size limit fails with EFBIG and is reported
  // like any other failed save, instead of the signal ending the program.
  std::signal(SIGXFSZ, SIG_IGN);
#endif
  char fallbackName[] = "sdyav";
  char* qtArgv[] = {argc > 0 && argv[0] != nullptr ? argv[0] : fallbackName,
                    nullptr};
  int qtArgc = 1;
  std::optional<TApplication> application;
  {
    const DisplayCheck check;
    application.emplace(qtArgc, qtArgv);
  }
  TApplication& app = *application;
  try {
    Form1 = new TForm1();
    Form1->Actions->Details = reportsettings::Load();
    Form1->show();
    if (started) {
      QTimer::singleShot(0, &app, started);
    }
    TApplication::exec();
  } catch (...) {
    ShowException(std::current_exception());
  }
  delete Form1;
  Form1 = nullptr;
  return 0;
}
