/*
 * Feeds Qt views from cached row texts, so drawing a cell does not read the slide itself. Code
 * that edits slides must call Refresh or RefreshRow before the table shows the change. The grey
 * colouring is not cached: it is worked out from the header's switches on each request, and
 * SwitchesChanged only tells the views to ask again.
 */
#include "slide_table_model.h"

#include "texts.h"

#include <QColor>

namespace saver::setup {

SlideTableModel::SlideTableModel(Show& show, QObject* parent) : QAbstractTableModel(parent), show_(show) {}

// Table cells have no children, so a valid parent gives 0 rows, as Qt expects of a flat table.
int SlideTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.size()); }
int SlideTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

bool SlideTableModel::ColumnOn(int column) const {
  if (!enabled_) return false;
  switch (column) {
    case SoundColumn: return show_.header.PlayWaves != 0;
    case TransitionColumn: return show_.header.UseTransitions != 0;
    case TextColumn: return show_.header.UseOverlay != 0;
    default: return true;
  }
}

QVariant SlideTableModel::data(const QModelIndex& index, int role) const {
  // Turns away invalid, foreign and out-of-range indexes before rows_ is subscripted.
  if (!checkIndex(index, CheckIndexOption::IndexIsValid)) return {};
  const RowTexts& row = rows_[std::size_t(index.row())];
  switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
      return QString::fromStdString(row[index.column()]);
    case Qt::ForegroundRole:
      return ColumnOn(index.column()) ? QColor(Qt::black) : QColor(128, 128, 128);
    case Qt::TextAlignmentRole:
      return index.column() == TimeColumn ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    default:
      return {};
  }
}

QVariant SlideTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Vertical) {
    if (role == Qt::DisplayRole && section >= 0 && section < rowCount()) return section + 1;
    return {};
  }
  if (section < 0 || section >= ColumnCount) return {};
  if (role == Qt::DisplayRole) return QString(text::kColumnHeaders[section]);
  if (role == Qt::ToolTipRole || role == Qt::AccessibleDescriptionRole) return QString(text::kColumnHelp[section]);
  return {};
}

Qt::ItemFlags SlideTableModel::flags(const QModelIndex& index) const {
  // The invalid index stands for the space outside the cells, so a drop is accepted there too.
  if (!index.isValid()) return Qt::ItemIsDropEnabled;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDropEnabled;
}

void SlideTableModel::Refresh() {
  std::vector<RowTexts> rows = RefreshLists(show_);
  // With an equal row count, dataChanged lets views keep their selection and scroll position,
  // which a model reset would drop.
  if (rows.size() == rows_.size()) {
    rows_ = std::move(rows);
    if (!rows_.empty()) emit dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1));
    return;
  }
  beginResetModel();
  rows_ = std::move(rows);
  endResetModel();
}

void SlideTableModel::RefreshRow(int row) {
  if (row < 0 || row >= rowCount()) return;
  // The qualified name reaches the free function, which the member of the same name would
  // otherwise hide.
  rows_[std::size_t(row)] = saver::setup::RefreshRow(show_, row);
  emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
}

void SlideTableModel::SwitchesChanged() {
  if (!rows_.empty()) emit dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1), {Qt::ForegroundRole});
}

void SlideTableModel::SetEnabled(bool enabled) {
  enabled_ = enabled;
  SwitchesChanged();
}

}  // namespace saver::setup
