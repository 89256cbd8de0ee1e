#include "SaveDialog.h"

#include <QFileInfo>
#include <QMessageBox>
#include <QStringList>

#include "SafeSave.h"

TSaveDialog::TSaveDialog(QWidget* parent) : QFileDialog(parent) {
  setWindowTitle(QStringLiteral("Сохранить..."));
  // The list shows the description alone, as the filter "Текстовый
  // файл|*.txt" does; the pattern still filters.
  setNameFilter(QStringLiteral("Текстовый файл (*.txt)"));
  setOption(QFileDialog::HideNameFilterDetails, true);
  setDefaultSuffix(QStringLiteral("txt"));
  setAcceptMode(QFileDialog::AcceptSave);
  setFileMode(QFileDialog::AnyFile);
  // Qt's own dialog: it speaks the interface's language, adds the default
  // extension and asks before overwriting on every desktop.
  setOption(QFileDialog::DontUseNativeDialog, true);
  setOption(QFileDialog::DontConfirmOverwrite, false);
}

void TSaveDialog::accept() {
  const QStringList files = selectedFiles();
  // The name already carries the default extension here. Read-only is what
  // the file's permission bits say, whoever saves: root could write it.
  if (!files.isEmpty() && safesave::IsReadOnly(files.first())) {
    QMessageBox::warning(
        this, windowTitle(),
        QStringLiteral("Файл «%1» доступен только для чтения.\n"
                       "Выберите другое имя.")
            .arg(QFileInfo(files.first()).fileName()));
    return;
  }
  QFileDialog::accept();
}
