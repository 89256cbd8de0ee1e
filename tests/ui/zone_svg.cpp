// The window's saved zone picture for given inputs, on standard output: what
// "Сохранить изображение..." writes as SVG, for the page's test to compare
// its own save with, byte for byte. The regional setting is Russian.
// The situation may follow: the wind's azimuth and typed objects, each a
// name, a distance (m) and an azimuth (°).
//
//   zone_svg WIDTH HEIGHT P1 P2 P3 P4 P5 QUANTITY DISTANCE
//            [WIND [NAME DISTANCE AZIMUTH]...]
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <cstdio>
#include <cstdlib>

#include "Actions.h"
#include "Application.h"
#include "Unit1.h"
#include "ZoneWindow.h"

int main(int argc, char** argv) {
  if (argc < 10 || (argc > 10 && (argc - 11) % 3 != 0)) {
    std::fputs(
        "usage: zone_svg WIDTH HEIGHT P1 P2 P3 P4 P5 QUANTITY DISTANCE "
        "[WIND [NAME DISTANCE AZIMUTH]...]\n",
        stderr);
    return 2;
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  qputenv("LC_ALL", "ru_RU.UTF-8");
  TApplication app(argc, argv);
  TForm1 form;
  Form1 = &form;
  QComboBox* combos[] = {form.ComboBox1, form.ComboBox2, form.ComboBox3,
                         form.ComboBox4, form.ComboBox5};
  for (int i = 0; i < 5; ++i) {
    const int position = std::atoi(argv[3 + i]);
    combos[i]->setCurrentIndex(position);
    emit combos[i]->activated(position);  // as a pick by the user
  }
  form.Edit2->setText(QString::fromLocal8Bit(argv[8]));
  form.Edit1->setText(QString::fromLocal8Bit(argv[9]));
  SituationModel& situation = form.Actions->Situation;
  if (argc > 10) {
    situation.Data.WindFrom = std::atoi(argv[10]);
  }
  for (int i = 11; i + 2 < argc; i += 3) {
    sdyav::SituationObject object;
    object.Name = argv[i];
    object.Distance = QByteArray(argv[i + 1]).toDouble();
    object.Azimuth = QByteArray(argv[i + 2]).toDouble();
    situation.Data.Objects.push_back(object);
  }
  const QByteArray svg = ZoneWindow::Picture(
      form.Actions->Forecast(), QSize(std::atoi(argv[1]), std::atoi(argv[2])),
      true, situation);
  std::fwrite(svg.constData(), 1, static_cast<std::size_t>(svg.size()), stdout);
  Form1 = nullptr;
  return svg.isEmpty() ? 1 : 0;
}
