#include "SaveDialog.h"

#include <QFileInfo>
#include <QMessageBox>
#include <QStringList>

#include "ErrorBoxes.h"
#include "Texts.h"

TSaveDialog::TSaveDialog(QWidget* parent, const QString& title,
                         const QList<SaveKind>& kinds)
    : QFileDialog(parent), kinds_(kinds) {
  setWindowTitle(title);
  QStringList filters;
  for (const SaveKind& kind : kinds_) {
    filters << kind.Filter;
  }
  setNameFilters(filters);
  // The list shows the description alone, as the filter "Текстовый
  // файл|*.txt" does; the pattern still filters.
  setOption(QFileDialog::HideNameFilterDetails, true);
  if (!kinds_.isEmpty()) {
    setDefaultSuffix(kinds_.first().Suffix);
  }
  // The dialog holds one default suffix at a time, so it must follow the chosen filter. Without
  // this, a name typed after switching from PNG to SVG would still get "png".
  connect(this, &QFileDialog::filterSelected, this,
          [this](const QString& filter) {
            for (const SaveKind& kind : kinds_) {
              if (kind.Filter == filter) {
                setDefaultSuffix(kind.Suffix);
              }
            }
          });
  setAcceptMode(QFileDialog::AcceptSave);
  setFileMode(QFileDialog::AnyFile);
  setOption(QFileDialog::DontUseNativeDialog, true);
  setOption(QFileDialog::DontConfirmOverwrite, false);
}

void TSaveDialog::TellReadOnly(QWidget* parent, const QString& path) {
  QMessageBox::warning(parent, windowTitle(),
                       QStringLiteral("Файл «%1» доступен только для чтения.\n"
                                      "Выберите другое имя.")
                           .arg(QFileInfo(path).fileName()));
}

void TSaveDialog::accept() {
  const QStringList files = selectedFiles();
  // The name already carries the default extension here. Read-only is what
  // the file's permission bits say, whoever saves: root could write it.
  if (!files.isEmpty() && safesave::IsReadOnly(files.first())) {
    TellReadOnly(this, files.first());
    // Returning before the base accept() keeps the dialog open and skips the overwrite question.
    return;
  }
  QFileDialog::accept();
}

bool TSaveDialog::SaveWith(
    const std::function<safesave::Result(const QString&)>& write) {
  for (;;) {
    if (exec() != QDialog::Accepted || selectedFiles().isEmpty()) {
      return false;
    }
    const QString path = selectedFiles().first();
    switch (write(path)) {
      case safesave::Result::Written:
        return true;
      case safesave::Result::ReadOnly:
        // exec() has hidden the dialog by now, so the box belongs to its parent. The continue then
        // runs exec() again on the same dialog.
        TellReadOnly(parentWidget(), path);
        continue;
      case safesave::Result::Failed:
        ShowWriteError(parentWidget());
        // True means a name was accepted, not that the file was written.
        return true;
    }
  }
}

SaveKind SaveKindOf(const sdyav::texts::FileKind& kind) {
  return {UiText(sdyav::texts::FileFilter(kind)), UiText(kind.Extension)};
}

TSaveDialog* MakeResultsDialog(QWidget* parent) {
  return new TSaveDialog(parent, UiText(sdyav::texts::kSaveResultsTitle),
                         {SaveKindOf(sdyav::texts::kTextFile)});
}
