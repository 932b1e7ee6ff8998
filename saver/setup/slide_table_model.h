#pragma once
// The six playlist columns as one table model over the show's slides (the spare row is not
// shown). Refresh() is RefreshLists; RefreshRow() is the one-row refresh. Columns whose feature
// is switched off draw in grey.
#include "list_rules.h"

#include <show/show.h>

#include <QAbstractTableModel>

#include <vector>

namespace saver::setup {

class SlideTableModel : public QAbstractTableModel {
public:
  explicit SlideTableModel(Show& show, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  void Refresh();
  void RefreshRow(int row);
  // Re-colours the columns after a switch changed.
  void SwitchesChanged();
  // Greys every column while a dialog or preview runs (false), back to the switches (true).
  void SetEnabled(bool enabled);

  const RowTexts& Row(int row) const { return rows_[std::size_t(row)]; }

private:
  bool ColumnOn(int column) const;
  Show& show_;
  std::vector<RowTexts> rows_;
  bool enabled_ = true;
};

}  // namespace saver::setup
