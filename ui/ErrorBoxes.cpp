#include "ErrorBoxes.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QString>
#include <QStyle>
#include <exception>

#include "Texts.h"

void ShowWriteError(QWidget* parent) {
  QMessageBox box(QMessageBox::Critical, UiText(sdyav::texts::kWriteErrorTitle),
                  UiText(sdyav::texts::kWriteErrorText), QMessageBox::Ok,
                  parent);
  // The long words stand in the title bar over a one-word text: the box is
  // made as wide as the title in the window manager's font, with room for
  // the bar's icon and buttons. Qt's box keeps to its layout's minimum, so
  // the width goes in as a spacer.
  const int title =
      QFontMetrics(QFontDatabase::systemFont(QFontDatabase::TitleFont))
          .horizontalAdvance(box.windowTitle());
  const int bar = box.style()->pixelMetric(QStyle::PM_TitleBarHeight);
  if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
    grid->addItem(new QSpacerItem(title + 4 * bar, 0, QSizePolicy::Minimum,
                                  QSizePolicy::Minimum),
                  grid->rowCount(), 0, 1, grid->columnCount());
  }
  box.exec();
}

void ShowException(const std::exception_ptr& error, QWidget* parent) {
  QString message = UiText(sdyav::texts::kUnknownError);
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    message = QString::fromUtf8(e.what());
  } catch (...) {
  }
  QMessageBox box(QMessageBox::Critical, UiText(sdyav::texts::kErrorTitle),
                  message, QMessageBox::Ok, parent);
  box.exec();
}
