// The window's error boxes, and the one way a handler or command reports an
// exception.
#pragma once

#include <exception>

class QWidget;

// The box shown for a file that could not be written.
void ShowWriteError(QWidget* parent);

// The error report: a modal message box with the exception's message.
void ShowException(const std::exception_ptr& error, QWidget* parent = nullptr);

// Runs a handler or a command: an exception cannot pass through Qt's frames,
// so it is reported here in a message box and the program goes on.
template <typename F>
void RunReportingErrors(QWidget* parent, F&& command) {
  try {
    command();
  } catch (...) {
    ShowException(std::current_exception(), parent);
  }
}
