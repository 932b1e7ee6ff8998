/*
 * Turns mouse, key and drag events of the playlist table into calls of the window's callbacks,
 * each of which may be left unset. A move travels as "row column" text under its own MIME type:
 * startMove begins the drag, the drag handlers check type and column, and dropEvent hands the
 * source and target rows to onDrop. The view itself never changes the model; it only tracks the
 * current cell and keeps its height to whole rows.
 */
#include "playlist_view.h"

#include <QAbstractButton>
#include <QDrag>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

namespace saver::setup {
namespace {

// Row 4, column 2 becomes "4 2", the form ReadMove splits at the space.
QByteArray MoveData(int row, int column) { return QByteArray::number(row) + ' ' + QByteArray::number(column); }

// Use row and column only after a true result: a failed parse may already have overwritten them.
bool ReadMove(const QMimeData* data, int& row, int& column) {
  if (!data || !data->hasFormat(kMoveMimeType)) return false;
  QList<QByteArray> parts = data->data(kMoveMimeType).split(' ');
  if (parts.size() != 2) return false;
  bool rowOk = false, columnOk = false;
  row = parts[0].toInt(&rowOk);
  column = parts[1].toInt(&columnOk);
  return rowOk && columnOk;
}

}  // namespace

PlaylistView::PlaylistView(QWidget* parent) : QTableView(parent) {
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  // Cells are not edited in place; double click and Enter go to onActivate instead.
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setContextMenuPolicy(Qt::NoContextMenu);
  setAcceptDrops(true);
  setDropIndicatorShown(false);
  // The view does not start drags by itself; a drag begins when startMove is called.
  setDragDropMode(QAbstractItemView::DropOnly);
  viewport()->setAcceptDrops(true);
  setCornerButtonEnabled(false);
  for (QAbstractButton* corner : findChildren<QAbstractButton*>()) corner->setAccessibleName("Playlist corner");
  setWordWrap(false);
  setTabKeyNavigation(false);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  verticalScrollBar()->setAccessibleName("Playlist scroll bar");
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
  // Fixed equal rows let updateGeometries work out the spare height from the default section size
  // alone.
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  startMove = [this](int row, int column, const QString& name) { RunDrag(row, column, name); };
}

// The list shows whole rows only: the height below the last whole row becomes a bottom margin
// of the viewport, so that no row is ever cut in half at the bottom.
void PlaylistView::updateGeometries() {
  if (fittingRows_) return;  // the margin change resizes the viewport, which comes back here
  fittingRows_ = true;
  QTableView::updateGeometries();
  const int rowHeight = verticalHeader()->defaultSectionSize();
  // A viewport of 207 pixels with rows of 20 leaves 7 spare. The test for a positive row height
  // avoids dividing by zero.
  const int spare = rowHeight > 0 ? viewport()->height() % rowHeight : 0;
  if (spare > 0) {
    const QMargins margins = viewportMargins();
    setViewportMargins(margins.left(), margins.top(), margins.right(), spare);
    // The base class sized the row header before the margin grew, so it is cut to the new viewport
    // height.
    QRect numbers = verticalHeader()->geometry();
    numbers.setHeight(viewport()->height());
    verticalHeader()->setGeometry(numbers);
  }
  fittingRows_ = false;
}

// Without a current cell the row is -1 but the column is 0, so SelectRow has a column to use.
int PlaylistView::CurrentRow() const { return currentIndex().isValid() ? currentIndex().row() : -1; }
int PlaylistView::CurrentColumn() const { return currentIndex().isValid() ? currentIndex().column() : 0; }

void PlaylistView::SelectRow(int row) {
  if (!model() || row < 0 || row >= model()->rowCount()) {
    // Clearing the selection does not change the current index, so CurrentRow can still give the
    // earlier row.
    clearSelection();
    return;
  }
  QModelIndex index = model()->index(row, CurrentColumn());
  // A change of current cell passes through currentChanged and so reaches onCurrentChanged.
  setCurrentIndex(index);
  scrollTo(index);
}

QPoint PlaylistView::CellPopupPosition() const {
  // An invalid index has an empty rectangle; the popup then opens at the viewport's top left
  // corner.
  QRect cell = visualRect(currentIndex());
  return viewport()->mapToGlobal(cell.isValid() ? cell.bottomLeft() : QPoint(0, 0));
}

void PlaylistView::mouseDoubleClickEvent(QMouseEvent* event) {
  QModelIndex index = indexAt(event->position().toPoint());
  // Below the last slide there is no index, so the row is reported as -1 and the column comes from
  // the x position alone.
  int column = index.isValid() ? index.column() : columnAt(int(event->position().x()));
  if (onActivate) onActivate(index.isValid() ? index.row() : -1, column);
}

void PlaylistView::mousePressEvent(QMouseEvent* event) {
  QModelIndex index = indexAt(event->position().toPoint());
  if (event->button() == Qt::RightButton) {
    // The clicked cell becomes current before the menu callback runs, so a handler that asks for
    // the current row gets the clicked one.
    if (index.isValid()) setCurrentIndex(index);
    if (onMenu) onMenu(index.isValid() ? index.row() : -1, index.isValid() ? index.column() : columnAt(int(event->position().x())), false);
    return;
  }
  QTableView::mousePressEvent(event);
}

void PlaylistView::keyPressEvent(QKeyEvent* event) {
  const bool ctrl = event->modifiers() & Qt::ControlModifier;
  const bool alt = event->modifiers() & Qt::AltModifier;
  // Ctrl together with Alt is left to the base class, since AltGr can arrive as that pair.
  if (ctrl && !alt) {
    switch (event->key()) {
      case Qt::Key_A: case Qt::Key_C: case Qt::Key_V: case Qt::Key_X: case Qt::Key_T: case Qt::Key_P:
        // Qt's letter key codes equal the capital ASCII letters, so the cast gives 'A', 'C' and so
        // on, with or without Shift.
        if (onCommandKey) onCommandKey(char(event->key()));
        event->accept();
        return;
      default: break;
    }
  }
  if (!ctrl && !alt) {
    switch (event->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter:
        if (onActivate) onActivate(CurrentRow(), CurrentColumn());
        event->accept();
        return;
      case Qt::Key_Menu:
      case Qt::Key_Space:
        if (onMenu) onMenu(CurrentRow(), CurrentColumn(), true);
        event->accept();
        return;
      default: break;
    }
  }
  QTableView::keyPressEvent(event);
}

void PlaylistView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QTableView::currentChanged(current, previous);
  // An invalid current cell, as when the model is emptied, is not passed on.
  if (current.isValid() && onCurrentChanged) onCurrentChanged(current.row(), current.column());
}

void PlaylistView::RunDrag(int row, int column, const QString& name) {
  auto* data = new QMimeData;
  data->setData(kMoveMimeType, MoveData(row, column));
  data->setText(name);
  // An empty name becomes a space so that the label still has a size to grab as the drag picture.
  QLabel label(name.isEmpty() ? QStringLiteral(" ") : name);
  label.setFrameShape(QFrame::Box);
  label.adjustSize();
  QDrag drag(this);
  drag.setMimeData(data);
  drag.setPixmap(label.grab());
  // Blocks until the drag ends, so onDrop may run before this returns. The result is ignored
  // because the move itself is done by the onDrop handler.
  drag.exec(Qt::MoveAction);
}

void PlaylistView::dragEnterEvent(QDragEnterEvent* event) {
  int row, column;
  // Any column is accepted on entry, since a refused entry would stop the move events that check
  // the column later.
  if (ReadMove(event->mimeData(), row, column)) event->acceptProposedAction();
  else event->ignore();
}

void PlaylistView::dragMoveEvent(QDragMoveEvent* event) {
  int row, column;
  // A drag from column 2 is refused over column 3 and accepted again once back over 2. The row is
  // not looked at until the drop.
  if (ReadMove(event->mimeData(), row, column) && columnAt(int(event->position().x())) == column)
    event->acceptProposedAction();
  else
    event->ignore();
}

void PlaylistView::dropEvent(QDropEvent* event) {
  int fromRow, column;
  if (!ReadMove(event->mimeData(), fromRow, column)) return event->ignore();
  QModelIndex target = indexAt(event->position().toPoint());
  event->acceptProposedAction();
  // A drop below the last slide, or on another column, does nothing.
  if (!target.isValid() || target.column() != column) return;
  if (onDrop) onDrop(fromRow, column, target.row());
}

}  // namespace saver::setup
