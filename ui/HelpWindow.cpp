#include "HelpWindow.h"

#include <QLabel>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "sdyav/commands.h"

namespace {

QString Qs(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  setWindowTitle(QStringLiteral("Справка"));
  setObjectName(QStringLiteral("Help"));
  setAccessibleName(windowTitle());
  // Named before its text: a screen reader's interface for it, made when
  // the text is set, is a heading's.
  heading_ = new QLabel(this);
  heading_->setObjectName(QStringLiteral("HelpHeading"));
  heading_->setText(Qs(sdyav::HelpTitle()));
  heading_->setWordWrap(true);
  QFont font = heading_->font();
  font.setBold(true);
  font.setPointSizeF(font.pointSizeF() * 1.2);
  heading_->setFont(font);
  text_ = new QTextBrowser(this);
  text_->setObjectName(QStringLiteral("HelpText"));
  text_->setAccessibleName(heading_->text());
  text_->setHtml(Qs(sdyav::HelpBodyHtml()));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  layout->addWidget(heading_);
  layout->addWidget(text_, 1);
  setFocusProxy(text_);
  resize(620, 640);
}
