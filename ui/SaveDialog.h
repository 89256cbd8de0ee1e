// The dialog of "Сохранить...", the window's member Save.
#pragma once

#include <QFileDialog>

// It refuses a read-only file, as a save over it must not quietly replace
// it.
class TSaveDialog : public QFileDialog {
  Q_OBJECT
 public:
  explicit TSaveDialog(QWidget* parent);
  void accept() override;
};
