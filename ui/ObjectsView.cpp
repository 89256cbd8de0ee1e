#include "ObjectsView.h"

#include <QHeaderView>
#include <QKeyEvent>

#include "ObjectsModel.h"

ObjectsView::ObjectsView(ObjectsModel* model, QWidget* parent)
    : QTableView(parent), model_(model) {
  setModel(model);
  setTabKeyNavigation(true);
  // A key typed on a cell replaces its text, as in a spreadsheet.
  setEditTriggers(DoubleClicked | EditKeyPressed | AnyKeyPressed |
                  SelectedClicked);
}

void ObjectsView::EditName(int objectIndex) {
  const std::optional<int> row =
      sdyav::RowOfObject(model_->Table(), objectIndex);
  if (!row) {
    return;
  }
  const QModelIndex name =
      model_->index(*row, static_cast<int>(sdyav::ObjectColumn::Name));
  setFocus(Qt::OtherFocusReason);
  setCurrentIndex(name);
  scrollTo(name);
  edit(name);
}

QModelIndex ObjectsView::moveCursor(CursorAction action,
                                    Qt::KeyboardModifiers modifiers) {
  if (action != MoveNext && action != MovePrevious) {
    return QTableView::moveCursor(action, modifiers);
  }
  const bool forward = action == MoveNext;
  const QModelIndex at = currentIndex();
  // From before the first cell, or after the last.
  const sdyav::TableCell from =
      at.isValid() ? sdyav::TableCell{at.row(), at.column()}
      : forward    ? sdyav::TableCell{0, -1}
                   : sdyav::TableCell{model_->rowCount(), 0};
  const std::optional<sdyav::TableCell> next =
      sdyav::NextEditableCell(model_->Table(), from, forward);
  return next ? model_->index(next->Row, next->Column) : QModelIndex();
}

void ObjectsView::closeEditor(QWidget* editor,
                              QAbstractItemDelegate::EndEditHint hint) {
  const bool tab = hint == QAbstractItemDelegate::EditNextItem ||
                   hint == QAbstractItemDelegate::EditPreviousItem;
  const bool forward = hint == QAbstractItemDelegate::EditNextItem;
  if (tab && !moveCursor(forward ? MoveNext : MovePrevious, Qt::NoModifier)
                  .isValid()) {
    QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    QWidget::focusNextPrevChild(forward);
    return;
  }
  QTableView::closeEditor(editor, hint);
}

void ObjectsView::keyPressEvent(QKeyEvent* event) {
  const bool plain =
      (event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) == 0;
  if (plain &&
      (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab)) {
    const bool forward = event->key() == Qt::Key_Tab &&
                         !(event->modifiers() & Qt::ShiftModifier);
    const QModelIndex next =
        moveCursor(forward ? MoveNext : MovePrevious, event->modifiers());
    if (!next.isValid()) {
      event->ignore();  // and the keyboard goes on
      return;
    }
    setCurrentIndex(next);
    event->accept();
    return;
  }
  if (plain && event->key() == Qt::Key_Insert) {
    emit AddRequested();
    event->accept();
    return;
  }
  QTableView::keyPressEvent(event);
}
