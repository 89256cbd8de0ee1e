// The save dialogs of the window and the zone window, made in one place:
// the text file's (the window's member Save), the report's PDF and the
// picture's PNG or SVG.
#pragma once

#include <QFileDialog>
#include <QList>
#include <QString>
#include <functional>

#include "SafeSave.h"
#include "sdyav/texts.h"

// One kind of file a dialog offers: its filter, "Документ PDF (*.pdf)", and
// the extension a name without one gets.
struct SaveKind {
  QString Filter;
  QString Suffix;
};
// One of the engine's kinds of file.
SaveKind SaveKindOf(const sdyav::texts::FileKind& kind);

// Qt's own dialog, on every desktop: it speaks the interface's language,
// adds the chosen kind's extension and asks before overwriting. It refuses
// a read-only file, as a save over it must not quietly replace it.
class TSaveDialog : public QFileDialog {
  Q_OBJECT
 public:
  TSaveDialog(QWidget* parent, const QString& title,
              const QList<SaveKind>& kinds);
  void accept() override;

  // Shows the dialog and writes the name accepted with write. A file that
  // write finds read-only (made so while the question before overwriting
  // was open) is told as accept() tells it, and the dialog comes back; any
  // other failure shows the write error box. False when the dialog was
  // cancelled.
  bool SaveWith(const std::function<safesave::Result(const QString&)>& write);

 private:
  void TellReadOnly(QWidget* parent, const QString& path);
  QList<SaveKind> kinds_;
};

// The dialog of "Сохранить...": the five lines as a text file.
TSaveDialog* MakeResultsDialog(QWidget* parent);
