// The zone window's objects table as a model: the engine's table of the
// forecast, each cell and whether it may be edited as the editor says, an
// edit handed to the editor.
#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QModelIndex>

#include "sdyav/situation_edit.h"

class ObjectsModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  ObjectsModel(sdyav::SituationEditor* editor, QObject* parent);

  // The table of a new forecast or situation, written over in place: a
  // key typed in the main window rewrites a cell or two. A row goes where
  // its object now stands, and the cursor and an open editor with it.
  // Returns the cells whose text changed, rows added included.
  QList<QModelIndex> SetTable(sdyav::ObjectsTableView table);
  // An object removed from the situation, before the table of the
  // situation without it: its row goes, the others keep their objects.
  void ObjectRemoved(int objectIndex);
  const sdyav::ObjectsTableView& Table() const { return table_; }
  // The situation's index of the object on a row; -1 for the main object.
  int ObjectIndex(int row) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  // Taken or refused by the editor; either way Edited follows.
  bool setData(const QModelIndex& index, const QVariant& value,
               int role) override;

 signals:
  // The editor was given an edit: the table is to be made again, a refused
  // text going back to what it was.
  void Edited();
  // A name refused for a reason worth telling (too long), with it.
  void Refused(const QString& reason);

 private:
  sdyav::SituationEditor* editor_;
  sdyav::ObjectsTableView table_;
};
