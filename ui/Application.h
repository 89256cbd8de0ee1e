// The application object: error reports, the Russian interface texts, and
// the immediate exit that the exit question asks for.
#pragma once

#include <QApplication>
#include <exception>
#include <functional>

class QWidget;

class TApplication : public QApplication {
  Q_OBJECT
 public:
  TApplication(int& argc, char** argv);

  // A backstop only: handlers catch their own exceptions, since they cannot
  // pass through Qt's frames.
  bool notify(QObject* receiver, QEvent* event) override;

  // Ends the event loop with status 0 and hands no further event to any
  // window, so that nothing after the answer Yes reaches the window.
  void ExitNow();
  bool Exiting() const { return exiting_; }

 private:
  bool exiting_ = false;
};

// The whole program: creates the window, runs the event loop, reports an
// exception that escapes and returns 0. started, if set, runs once the
// window is shown (tests drive the window from there).
int RunProgram(int argc, char** argv,
               const std::function<void()>& started = nullptr);

// Qt's own texts (Yes, No, the file dialog) in Russian.
void InstallRussianTranslations(QApplication& app);

// The font the layout was drawn for, as near as the system has it.
QFont DesignFont();
