#include "qt_test_main.h"

#include <gtest/gtest.h>

#include <QString>
#include <QTemporaryDir>

#include "Application.h"

ModalDriver* g_modals = nullptr;

int main(int argc, char** argv) {
  // No display is needed, in CI or while CTest lists the tests. The regional
  // setting is Russian, whatever the machine's, so the separator is ",".
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  qputenv("LC_ALL", "ru_RU.UTF-8");
  // Settings the tests make go to a folder of their own, never the user's.
  const QTemporaryDir config;
  qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
  TApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  ModalDriver modals([](const QString& what) {
    ADD_FAILURE() << "unexpected modal window: " << what.toStdString();
  });
  g_modals = &modals;
  return RUN_ALL_TESTS();
}
