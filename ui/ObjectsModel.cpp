#include "ObjectsModel.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace {

QString Qs(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

ObjectsModel::ObjectsModel(sdyav::SituationEditor* editor, QObject* parent)
    : QAbstractTableModel(parent), editor_(editor) {}

QList<QModelIndex> ObjectsModel::SetTable(sdyav::ObjectsTableView table) {
  QList<QModelIndex> changed;
  // A column more or less (the clock times) first, the others keeping
  // their widths; its cells come with the rows below.
  const int columnsBefore = columnCount();
  const int columnsAfter = static_cast<int>(table.Headings.size());
  const auto resizeRows = [this, columnsAfter] {
    for (sdyav::ObjectsTableRow& row : table_.Rows) {
      row.Cells.resize(static_cast<std::size_t>(columnsAfter));
      row.Editable.resize(static_cast<std::size_t>(columnsAfter));
    }
  };
  if (columnsAfter > columnsBefore) {
    beginInsertColumns({}, columnsBefore, columnsAfter - 1);
    table_.Headings = table.Headings;
    resizeRows();
    endInsertColumns();
  } else if (columnsAfter < columnsBefore) {
    beginRemoveColumns({}, columnsAfter, columnsBefore - 1);
    table_.Headings = table.Headings;
    resizeRows();
    endRemoveColumns();
  } else if (table.Headings != table_.Headings) {
    table_.Headings = table.Headings;
    emit headerDataChanged(Qt::Horizontal, 0, columnsAfter - 1);
  }
  // The rows by the object each shows: whatever becomes of the order,
  // the cursor and an open editor stay with their object.
  const auto key = [](const sdyav::ObjectsTableRow& row) {
    return row.Row.Index;
  };
  std::set<int> wanted;
  for (const sdyav::ObjectsTableRow& row : table.Rows) {
    wanted.insert(key(row));
  }
  for (int r = rowCount() - 1; r >= 0; --r) {
    if (!wanted.contains(key(table_.Rows[static_cast<std::size_t>(r)]))) {
      beginRemoveRows({}, r, r);
      table_.Rows.erase(table_.Rows.begin() + r);
      endRemoveRows();
    }
  }
  std::map<int, int> placeOf;  // of those kept, in the new order
  for (const sdyav::ObjectsTableRow& row : table.Rows) {
    bool kept = false;
    for (const sdyav::ObjectsTableRow& was : table_.Rows) {
      kept = kept || key(was) == key(row);
    }
    if (kept) {
      const int place = static_cast<int>(placeOf.size());
      placeOf[key(row)] = place;
    }
  }
  bool moved = false;
  for (int r = 0; r < rowCount(); ++r) {
    moved =
        moved || placeOf[key(table_.Rows[static_cast<std::size_t>(r)])] != r;
  }
  if (moved) {
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<int> to(table_.Rows.size());
    for (std::size_t r = 0; r < table_.Rows.size(); ++r) {
      to[r] = placeOf[key(table_.Rows[r])];
    }
    std::vector<sdyav::ObjectsTableRow> rows(table_.Rows.size());
    for (std::size_t r = 0; r < table_.Rows.size(); ++r) {
      rows[static_cast<std::size_t>(to[r])] = std::move(table_.Rows[r]);
    }
    table_.Rows = std::move(rows);
    QModelIndexList from = persistentIndexList();
    QModelIndexList now;
    for (const QModelIndex& i : from) {
      now << index(to[static_cast<std::size_t>(i.row())], i.column());
    }
    changePersistentIndexList(from, now);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
  }
  for (int r = 0; r < static_cast<int>(table.Rows.size()); ++r) {
    const sdyav::ObjectsTableRow& row = table.Rows[static_cast<std::size_t>(r)];
    if (!placeOf.contains(key(row))) {
      beginInsertRows({}, r, r);
      table_.Rows.insert(table_.Rows.begin() + r, row);
      endInsertRows();
      for (int c = 0; c < columnCount(); ++c) {
        changed << index(r, c);
      }
    }
  }
  // Told cell by cell: a view redraws only what changed.
  QList<QModelIndex> touched;
  for (int r = 0; r < rowCount(); ++r) {
    const sdyav::ObjectsTableRow& was =
        table_.Rows[static_cast<std::size_t>(r)];
    const sdyav::ObjectsTableRow& now = table.Rows[static_cast<std::size_t>(r)];
    for (int c = 0; c < columnCount(); ++c) {
      const auto cell = static_cast<std::size_t>(c);
      if (was.Cells[cell] != now.Cells[cell]) {
        if (!changed.contains(index(r, c))) {
          changed << index(r, c);
        }
        touched << index(r, c);
      } else if (was.Editable[cell] != now.Editable[cell]) {
        touched << index(r, c);
      }
    }
  }
  table_ = std::move(table);
  for (const QModelIndex& i : touched) {
    emit dataChanged(i, i);
  }
  return changed;
}

void ObjectsModel::ObjectRemoved(int objectIndex) {
  for (int r = 0; r < rowCount(); ++r) {
    if (ObjectIndex(r) == objectIndex) {
      beginRemoveRows({}, r, r);
      table_.Rows.erase(table_.Rows.begin() + r);
      endRemoveRows();
      break;
    }
  }
  // Those after it in the situation are one place nearer its start.
  for (sdyav::ObjectsTableRow& row : table_.Rows) {
    if (row.Row.Index > objectIndex) {
      --row.Row.Index;
    }
  }
}

int ObjectsModel::ObjectIndex(int row) const {
  return row >= 0 && row < rowCount()
             ? table_.Rows[static_cast<std::size_t>(row)].Row.Index
             : -1;
}

int ObjectsModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(table_.Rows.size());
}

int ObjectsModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(table_.Headings.size());
}

QVariant ObjectsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) {
    return {};
  }
  return Qs(table_.Rows[static_cast<std::size_t>(index.row())]
                .Cells[static_cast<std::size_t>(index.column())]);
}

QVariant ObjectsModel::headerData(int section, Qt::Orientation orientation,
                                  int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
      section >= columnCount()) {
    return QAbstractTableModel::headerData(section, orientation, role);
  }
  return Qs(table_.Headings[static_cast<std::size_t>(section)]);
}

Qt::ItemFlags ObjectsModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) {
    return Qt::NoItemFlags;
  }
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (table_.Rows[static_cast<std::size_t>(index.row())]
          .Editable[static_cast<std::size_t>(index.column())]) {
    flags |= Qt::ItemIsEditable;
  }
  return flags;
}

bool ObjectsModel::setData(const QModelIndex& index, const QVariant& value,
                           int role) {
  if (!index.isValid() || role != Qt::EditRole) {
    return false;
  }
  const std::string text = value.toString().toStdString();
  const bool taken =
      editor_->EditCell(ObjectIndex(index.row()), index.column(), text);
  emit Edited();
  // A blank name goes back without a word, as any refused number does.
  if (const std::string problem = sdyav::SituationEditor::NameProblem(text);
      !taken && index.column() == static_cast<int>(sdyav::ObjectColumn::Name) &&
      !problem.empty() && !QString::fromStdString(text).trimmed().isEmpty()) {
    emit Refused(QString::fromStdString(problem));
  }
  return taken;
}
