// The window's saved zone picture for given inputs, on standard output: what
// "Сохранить изображение..." writes as SVG, for the page's test to compare
// its own save with, byte for byte. The regional setting is Russian.
// The situation may follow: the wind's azimuth and typed objects, each a
// name, a distance (m) and an azimuth (°). With --map, a situation file is
// opened first and the picture is of its map in the view given: its zoom
// and the map point at its top left.
//
//   zone_svg [--map SITUATION ZOOM X Y] WIDTH HEIGHT P1 P2 P3 P4 P5 QUANTITY
//            DISTANCE [WIND [NAME DISTANCE AZIMUTH]...]
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "Actions.h"
#include "Application.h"
#include "Unit1.h"
#include "ZoneExport.h"

int main(int argc, char** argv) {
  int first = 1;  // WIDTH
  const char* situationFile = nullptr;
  sdyav::MapViewport view;
  if (argc > 5 && std::string_view(argv[1]) == "--map") {
    situationFile = argv[2];
    view.Zoom = QByteArray(argv[3]).toDouble();
    view.Origin = {QByteArray(argv[4]).toDouble(),
                   QByteArray(argv[5]).toDouble()};
    first = 6;
  }
  const int given = argc - first;
  if (given < 9 || (given > 9 && (given - 10) % 3 != 0) ||
      (situationFile != nullptr && given != 9)) {
    std::fputs(
        "usage: zone_svg [--map SITUATION ZOOM X Y] WIDTH HEIGHT P1 P2 P3 P4 "
        "P5 QUANTITY DISTANCE [WIND [NAME DISTANCE AZIMUTH]...]\n",
        stderr);
    return 2;
  }
  char** arg = argv + first;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  qputenv("LC_ALL", "ru_RU.UTF-8");
  TApplication app(argc, argv);
  TForm1 form;
  Form1 = &form;
  SituationModel& situation = form.Actions->Situation;
  if (situationFile != nullptr) {
    const QString problem =
        situation.Open(QString::fromLocal8Bit(situationFile));
    if (!problem.isEmpty() || situation.Map.isNull()) {
      std::fprintf(stderr, "zone_svg: %s\n",
                   problem.isEmpty() ? "no map" : qPrintable(problem));
      return 1;
    }
  }
  QComboBox* combos[] = {form.ComboBox1, form.ComboBox2, form.ComboBox3,
                         form.ComboBox4, form.ComboBox5};
  for (int i = 0; i < 5; ++i) {
    const int position = std::atoi(arg[2 + i]);
    combos[i]->setCurrentIndex(position);
    emit combos[i]->activated(position);  // as a pick by the user
  }
  form.Edit2->setText(QString::fromLocal8Bit(arg[7]));
  form.Edit1->setText(QString::fromLocal8Bit(arg[8]));
  if (given > 9) {
    situation.Editor.SetWindFrom(std::atoi(arg[9]));
  }
  for (int i = 10; i + 2 < given; i += 3) {
    if (!situation.Editor.AddTypedObject(arg[i],
                                         QByteArray(arg[i + 1]).toDouble(),
                                         QByteArray(arg[i + 2]).toDouble())) {
      std::fprintf(stderr, "zone_svg: object %s refused\n", arg[i]);
      return 2;
    }
  }
  const QSize size(std::atoi(arg[0]), std::atoi(arg[1]));
  QByteArray svg;
  if (situationFile != nullptr) {
    view.Width = size.width();
    view.Height = size.height();
    svg = MapSvgBytes(form.Actions->Forecast(), situation, view);
  } else {
    svg =
        SchematicPictureBytes(form.Actions->Forecast(), size, true, situation);
  }
  std::fwrite(svg.constData(), 1, static_cast<std::size_t>(svg.size()), stdout);
  Form1 = nullptr;
  return svg.isEmpty() ? 1 : 0;
}
