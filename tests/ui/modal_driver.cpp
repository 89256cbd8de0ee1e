#include "modal_driver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QStringList>
#include <algorithm>

ModalDriver::ModalDriver(std::function<void(const QString&)> onUnexpected)
    : onUnexpected_(std::move(onUnexpected)) {
  timer_.setInterval(20);
  connect(&timer_, &QTimer::timeout, this, &ModalDriver::Poll);
  timer_.start();
}

void ModalDriver::Expect(Handler handler) {
  expected_.push_back(std::move(handler));
}

void ModalDriver::Poll() {
  QWidget* modal = QApplication::activeModalWidget();
  if (modal == nullptr || handled_.contains(modal)) {
    return;
  }
  handled_.append(modal);
  // A dialog kept by the window comes back: once finished, it is new again.
  if (auto* dialog = qobject_cast<QDialog*>(modal)) {
    connect(
        dialog, &QDialog::finished, this,
        [this, dialog] { handled_.removeAll(dialog); },
        Qt::SingleShotConnection);
  }
  // Answered from the event loop rather than from this timer, which Qt does
  // not fire again while its slot runs: an answer may open the next box.
  QPointer<QWidget> guarded(modal);
  if (expected_.empty()) {
    onUnexpected_(Describe(modal));
    QTimer::singleShot(0, modal, [guarded] {
      if (auto* dialog = qobject_cast<QDialog*>(guarded.data())) {
        dialog->reject();
      } else if (guarded) {
        guarded->close();
      }
    });
    return;
  }
  Handler handler = std::move(expected_.front());
  expected_.pop_front();
  QTimer::singleShot(0, modal, [guarded, handler] {
    if (guarded) {
      handler(guarded.data());
    }
  });
}

QString ModalDriver::Describe(QWidget* modal) {
  auto* box = qobject_cast<QMessageBox*>(modal);
  if (box == nullptr) {
    return QStringLiteral("%1|%2").arg(modal->metaObject()->className(),
                                       modal->windowTitle());
  }
  QString icon;
  switch (box->icon()) {
    case QMessageBox::Critical:
      icon = QStringLiteral("Critical");
      break;
    case QMessageBox::Question:
      icon = QStringLiteral("Question");
      break;
    case QMessageBox::Warning:
      icon = QStringLiteral("Warning");
      break;
    case QMessageBox::Information:
      icon = QStringLiteral("Information");
      break;
    case QMessageBox::NoIcon:
      icon = QStringLiteral("NoIcon");
      break;
  }
  QStringList buttons;
  for (QAbstractButton* button : box->buttons()) {
    switch (box->standardButton(button)) {
      case QMessageBox::Ok:
        buttons << QStringLiteral("Ok");
        break;
      case QMessageBox::Yes:
        buttons << QStringLiteral("Yes");
        break;
      case QMessageBox::No:
        buttons << QStringLiteral("No");
        break;
      default:
        buttons << button->text();
    }
  }
  buttons.sort();
  return QStringList{box->windowTitle(), box->text(), icon,
                     buttons.join(QLatin1Char(','))}
      .join(QLatin1Char('|'));
}

QStringList ModalDriver::ButtonsAsShown(QWidget* modal) {
  QList<QAbstractButton*> buttons = modal->findChildren<QAbstractButton*>();
  buttons.removeIf([](QAbstractButton* b) { return !b->isVisible(); });
  std::sort(buttons.begin(), buttons.end(),
            [](QAbstractButton* a, QAbstractButton* b) {
              return a->mapToGlobal(QPoint()).x() <
                     b->mapToGlobal(QPoint()).x();
            });
  QStringList texts;
  for (QAbstractButton* button : buttons) {
    texts << button->text().remove(QLatin1Char('&'));
  }
  return texts;
}

void ModalDriver::Press(QWidget* modal, int standardButton) {
  auto* box = qobject_cast<QMessageBox*>(modal);
  if (box == nullptr) {
    return;
  }
  if (QAbstractButton* button = box->button(
          static_cast<QMessageBox::StandardButton>(standardButton))) {
    button->click();
  } else {
    box->close();
  }
}

bool ModalDriver::AnswerFileDialog(QWidget* modal, const QString& path) {
  auto* dialog = qobject_cast<QFileDialog*>(modal);
  if (dialog == nullptr) {
    return false;
  }
  const QFileInfo info(path);
  dialog->setDirectory(info.absolutePath());
  auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  if (edit == nullptr) {
    return false;
  }
  edit->setText(info.fileName());
  static_cast<QDialog*>(dialog)->accept();  // as the Save button does
  return true;
}

void ModalDriver::CancelFileDialogLater() {
  QTimer::singleShot(0, [] {
    if (auto* dialog =
            qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
      dialog->reject();
    }
  });
}
