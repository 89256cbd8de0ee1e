// Answers modal boxes and dialogs for a test, from inside their own event
// loops. A modal widget that no test expected is a failure and is closed at
// once, so that no test waits for a person.
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <deque>
#include <functional>

class QMessageBox;

class ModalDriver : public QObject {
 public:
  using Handler = std::function<void(QWidget*)>;

  explicit ModalDriver(std::function<void(const QString&)> onUnexpected);

  // The next modal widget to appear goes to handler, which must close it.
  void Expect(Handler handler);
  bool AllAnswered() const { return expected_.empty(); }
  void Clear() { expected_.clear(); }

  // "title|text|icon|buttons", e.g. "Ошибка записи файла|Ошибка!|Critical|Ok".
  static QString Describe(QWidget* modal);
  // The texts of a box's buttons, left to right as shown, without "&".
  static QStringList ButtonsAsShown(QWidget* modal);
  // Clicks the button of that standard kind in a message box.
  static void Press(QWidget* modal, int standardButton);
  // Answers a file dialog as a user does: the folder of path, then its name
  // typed into the name field, then the dialog accepted. False when modal
  // is no file dialog of Qt's own.
  static bool AnswerFileDialog(QWidget* modal, const QString& path);
  // After a box that leaves the save dialog open (an overwrite answered No,
  // a refused name): cancels the dialog, as the user would.
  static void CancelFileDialogLater();

 private:
  void Poll();

  std::function<void(const QString&)> onUnexpected_;
  QTimer timer_;
  std::deque<Handler> expected_;
  QList<QPointer<QWidget>> handled_;
};
