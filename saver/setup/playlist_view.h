#pragma once
// The one view of the six playlist columns. It turns the pointer and the keys into the
// playlist's actions (per column) and lets the window handle them: double click or Enter,
// right click or the menu key / space, Ctrl+A/C/V/X (with or without Shift), Ctrl+T and Ctrl+P.
// A "Move" drag ends in a drop on a row of the column it started from.
#include <QTableView>

#include <functional>

namespace saver::setup {

inline constexpr const char* kMoveMimeType = "application/x-lumivpro-move";

class PlaylistView : public QTableView {
public:
  explicit PlaylistView(QWidget* parent = nullptr);

  int CurrentRow() const;
  int CurrentColumn() const;
  // Makes `row` current in every column (keeping the column), and keeps it visible.
  void SelectRow(int row);
  // Where a popup opened by a key appears: below the current cell.
  QPoint CellPopupPosition() const;

  std::function<void(int row, int column)> onActivate;     // double click, Enter
  std::function<void(int row, int column, bool byKey)> onMenu;  // right click, menu key
  std::function<void(char letter)> onCommandKey;           // Ctrl + A, C, V, X, T, P
  std::function<void(int row, int column)> onCurrentChanged;
  std::function<void(int fromRow, int column, int toRow)> onDrop;

  // Starts the drag of a "Move" (replaceable, for tests).
  std::function<void(int row, int column, const QString& name)> startMove;

protected:
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void updateGeometries() override;

private:
  void RunDrag(int row, int column, const QString& name);
  bool fittingRows_ = false;
};

}  // namespace saver::setup
