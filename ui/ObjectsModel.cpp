#include "ObjectsModel.h"

#include <algorithm>
#include <utility>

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
  const int before = rowCount();
  const int after = static_cast<int>(table.Rows.size());
  const int kept = std::min(before, after);
  // Told cell by cell: a view redraws only what changed.
  QList<QModelIndex> touched;
  for (int r = 0; r < kept; ++r) {
    const sdyav::ObjectsTableRow& was =
        table_.Rows[static_cast<std::size_t>(r)];
    const sdyav::ObjectsTableRow& now = table.Rows[static_cast<std::size_t>(r)];
    for (int c = 0; c < columnCount(); ++c) {
      const auto cell = static_cast<std::size_t>(c);
      if (was.Cells[cell] != now.Cells[cell]) {
        changed << index(r, c);
        touched << index(r, c);
      } else if (was.Editable[cell] != now.Editable[cell]) {
        touched << index(r, c);
      }
    }
  }
  if (after > before) {
    beginInsertRows({}, before, after - 1);
    table_ = std::move(table);
    endInsertRows();
    for (int r = before; r < after; ++r) {
      for (int c = 0; c < columnCount(); ++c) {
        changed << index(r, c);
      }
    }
  } else if (after < before) {
    beginRemoveRows({}, after, before - 1);
    table_ = std::move(table);
    endRemoveRows();
  } else {
    table_ = std::move(table);
  }
  for (const QModelIndex& i : touched) {
    emit dataChanged(i, i);
  }
  return changed;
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
