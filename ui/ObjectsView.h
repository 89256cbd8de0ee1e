// The zone window's objects table as shown: Tab and Shift+Tab go through
// the cells that may be edited as in a spreadsheet (the engine's order),
// an edit committed by them opening the next, and past the last (first)
// the keyboard goes on to the next control; Insert adds an object.
#pragma once

#include <QTableView>

class ObjectsModel;

class ObjectsView : public QTableView {
  Q_OBJECT
 public:
  ObjectsView(ObjectsModel* model, QWidget* parent);

  // The keyboard at the name of an object (its index in the situation),
  // its editor open: where a new one is typed.
  void EditName(int objectIndex);

 signals:
  void AddRequested();

 protected:
  QModelIndex moveCursor(CursorAction action,
                         Qt::KeyboardModifiers modifiers) override;
  void closeEditor(QWidget* editor,
                   QAbstractItemDelegate::EndEditHint hint) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  ObjectsModel* model_;
};
