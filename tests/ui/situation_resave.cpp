// A situation file opened in the window and saved again, for the page's
// test: the file opens in the main window, the zone window and the report
// details as "Открыть обстановку..." opens it, and is written as "Сохранить
// обстановку..." writes it, with what the window then shows.
//
//   situation_resave IN OUT
#include <QApplication>
#include <cstdio>

#include "Actions.h"
#include "Application.h"
#include "Unit1.h"
#include "ZoneWindow.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: situation_resave IN OUT\n", stderr);
    return 2;
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  qputenv("LC_ALL", "ru_RU.UTF-8");
  TApplication app(argc, argv);
  TForm1 form;
  Form1 = &form;
  const QString in = QString::fromLocal8Bit(argv[1]);
  // A refusal's box would wait for a person: its message here instead.
  if (const QString problem = SituationModel().Open(in); !problem.isEmpty()) {
    std::fprintf(stderr, "situation_resave: %s\n", qPrintable(problem));
    return 1;
  }
  form.Actions->ToggleZone();
  ZoneWindow* zone = form.Actions->Zone();
  if (zone == nullptr || !zone->OpenSituation(in)) {
    return 1;
  }
  const safesave::Result written = form.Actions->Situation.Save(
      QString::fromLocal8Bit(argv[2]), sdyav::InputsOf(form),
      form.Actions->Details);
  return written == safesave::Result::Written ? 0 : 1;
}
