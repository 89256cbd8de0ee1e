// A second baseline: the bare window with one line of text, which makes Qt
// load its font database and a font, as any window with text must.
#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.resize(618, 363);
  auto* label = new QLabel(
      QStringLiteral("Глубина зоны заражения: 128934,84 м"), &window);
  label->move(15, 226);
  window.show();
  QTimer::singleShot(0, &app, [] { QCoreApplication::exit(0); });
  return QApplication::exec();
}
