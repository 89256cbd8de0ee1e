// The program's own start-up, ending as soon as the window is shown with its
// five results.
#include <QCoreApplication>
#include <QTimer>

#include "Application.h"

int main(int argc, char** argv) {
  return RunProgram(argc, argv, [] { QCoreApplication::exit(0); });
}
