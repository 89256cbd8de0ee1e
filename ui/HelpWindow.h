// The help: a window of its own, its title a heading over the text, so that
// a screen reader announces a window and a heading rather than a label.
#pragma once

#include <QWidget>

class QLabel;
class QTextBrowser;

class HelpWindow : public QWidget {
  Q_OBJECT

 public:
  explicit HelpWindow(QWidget* parent);

  QLabel* Heading() const { return heading_; }
  QTextBrowser* Text() const { return text_; }

 private:
  QLabel* heading_;
  QTextBrowser* text_;
};
