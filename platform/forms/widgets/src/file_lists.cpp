/*
 * Three linked kinds of list for choosing a file: drives, folders and files. The drives are the
 * home folder and the mount points read from the system's mount table; the folder tree and the
 * file list each show a file system model of their own. Those models read folders in the
 * background, so both lists remember what should be current and try again whenever a folder has
 * been loaded. The lists don't know each other: their owner passes a choice on through the
 * callbacks and setters.
 */
#include <forms/widgets/file_lists.h>

#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTextStream>

namespace forms {

// Each line holds the device, the mount point and the type, in that order. "/dev/sdb1
// /media/My\040Disk vfat rw" gives "/media/My Disk", while a "proc" or "tmpfs" line is passed
// over. The root comes first even when the table is empty.
QStringList MountPointsFrom(const QString& mountTable) {
  static const QStringList kNetworkTypes = {"nfs", "nfs4", "cifs", "smb3", "fuse.sshfs", "9p", "virtiofs"};
  QStringList points{"/"};
  for (const QString& line : mountTable.split('\n', Qt::SkipEmptyParts)) {
    QStringList parts = line.split(' ', Qt::SkipEmptyParts);
    if (parts.size() < 3) continue;
    bool real = parts[0].startsWith("/dev/") || kNetworkTypes.contains(parts[2]);
    if (!real) continue;
    // The table writes blanks, tabs, line feeds and backslashes as octal escapes.
    QString point = parts[1];
    // The backslash is decoded last. A folder really named "a\040" stands in the table as
    // "a\134040"; decoding \134 first would make a new "\040" out of it and then a blank.
    point.replace("\\040", " ").replace("\\011", "\t").replace("\\012", "\n").replace("\\134", "\\");
    if (point.startsWith("/boot") || points.contains(point)) continue;
    points << point;
  }
  return points;
}

QStringList Drives() {
  QFile table("/proc/self/mounts");
  QString text;
  if (table.open(QIODevice::ReadOnly)) text = QString::fromUtf8(table.readAll());
  QStringList drives{QDir::homePath()};
  for (const QString& point : MountPointsFrom(text))
    if (!drives.contains(point)) drives << point;
  return drives;
}

// The longest drive that contains the folder wins: with "/", "/media" and "/media/usb", the folder
// "/media/usb/pics" belongs to "/media/usb". Comparing with a slash at the end keeps "/media/usb2"
// out of "/media/usb". A folder inside none of them gets "/".
QString DriveOf(const QString& folder, const QStringList& drives) {
  QString clean = QDir::cleanPath(folder);
  QString best = "/";
  for (const QString& drive : drives) {
    QString root = QDir::cleanPath(drive);
    bool inside = clean == root || clean.startsWith(root.endsWith('/') ? root : root + '/');
    if (inside && root.size() > best.size()) best = root;
  }
  return best;
}

DriveList::DriveList(QWidget* parent) : QComboBox(parent) {
  addItems(Drives());
  setSizeAdjustPolicy(QComboBox::AdjustToContents);
  setAccessibleName("Drives");
  connect(this, &QComboBox::activated, this, [this](int) {
    if (onChange) onChange(Drive());
  });
}

void DriveList::SelectDriveOf(const QString& folder) {
  QStringList drives;
  for (int i = 0; i < count(); ++i) drives << itemText(i);
  QString drive = DriveOf(folder, drives);
  // DriveOf answers with a cleaned path or its default "/", which need not be an entry yet;
  // without the entry, the index below would be -1 and nothing would be selected.
  if (findText(drive) < 0) addItem(drive);
  QSignalBlocker block(this);
  setCurrentIndex(findText(drive));
}

FolderList::FolderList(QWidget* parent) : QTreeView(parent), model_(new QFileSystemModel(this)) {
  model_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
  model_->setReadOnly(true);
  setModel(model_);
  for (int column = 1; column < model_->columnCount(); ++column) hideColumn(column);
  header()->hide();
  setAccessibleName("Folders");
  connect(this, &QAbstractItemView::activated, this, &FolderList::Open);
  connect(this, &QAbstractItemView::clicked, this, &FolderList::Open);
  // Folders are read in the background: open the way to the current folder as they arrive.
  connect(model_, &QFileSystemModel::directoryLoaded, this, [this](const QString&) { ShowFolder(); });
}

// Runs again after every loaded folder. Expanding a parent can start further loading, which leads
// back here, so the way down opens step by step.
void FolderList::ShowFolder() {
  QModelIndex index = model_->index(folder_);
  if (!index.isValid()) return;
  for (QModelIndex up = index.parent(); up.isValid(); up = up.parent()) expand(up);
  if (currentIndex() != index) setCurrentIndex(index);
  scrollTo(index, QAbstractItemView::PositionAtCenter);
}

void FolderList::SetRoot(const QString& root) {
  model_->setRootPath(root);
  setRootIndex(model_->index(root));
}

void FolderList::SetFolder(const QString& folder) {
  folder_ = QDir::cleanPath(folder);
  ShowFolder();
  expand(model_->index(folder_));
}

void FolderList::Open(const QModelIndex& index) {
  if (!index.isValid()) return;
  // Set before expanding, so that a load started by the expansion brings the new folder into view
  // and not the previous one.
  folder_ = model_->filePath(index);
  expand(index);
  if (onChange) onChange(folder_);
}

void FolderList::keyPressEvent(QKeyEvent* event) {
  // These keys choose the current folder and go no further, so the tree's own handling doesn't see
  // them.
  if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    Open(currentIndex());
    event->accept();
    return;
  }
  QTreeView::keyPressEvent(event);
}

FileList::FileList(QWidget* parent) : QListView(parent), model_(new QFileSystemModel(this)) {
  model_->setFilter(QDir::Files);
  // Files that don't match the pattern are hidden; by default the model would show them greyed
  // out.
  model_->setNameFilterDisables(false);
  model_->setReadOnly(true);
  setModel(model_);
  setAccessibleName("Files");
  setSelectionMode(QAbstractItemView::SingleSelection);
  connect(model_, &QFileSystemModel::directoryLoaded, this, [this](const QString& path) {
    // Compared in cleaned form because folder_ is stored that way; a late report about a folder
    // left meanwhile is ignored.
    if (QDir::cleanPath(path) != folder_) return;
    loaded_ = true;
    ApplyPendingSelection();
  });
  connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
    if (onClick) onClick(model_->fileName(index));
  });
  connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
    if (onDoubleClick) onDoubleClick(model_->fileName(index));
  });
  connect(this, &QAbstractItemView::activated, this, [this](const QModelIndex& index) {
    if (onClick) onClick(model_->fileName(index));
  });
}

void FileList::SetFolder(const QString& folder) {
  folder_ = QDir::cleanPath(folder);
  loaded_ = false;
  setRootIndex(model_->setRootPath(folder_));
}

// "*.jpg;*.png" becomes two filters; empty pieces are dropped.
void FileList::SetPattern(const QString& pattern) { model_->setNameFilters(pattern.split(';', Qt::SkipEmptyParts)); }

void FileList::SelectName(const QString& name) {
  pendingName_ = name;
  ApplyPendingSelection();
}

// A name not found stays pending and is tried again when the folder has loaded. Once found it is
// cleared, so a later load doesn't pull the selection back from where the user moved it.
void FileList::ApplyPendingSelection() {
  if (pendingName_.isEmpty()) return;
  QModelIndex root = rootIndex();
  for (int row = 0; row < model_->rowCount(root); ++row) {
    QModelIndex index = model_->index(row, 0, root);
    if (model_->fileName(index).compare(pendingName_, Qt::CaseInsensitive) == 0) {
      setCurrentIndex(index);
      scrollTo(index);
      pendingName_.clear();
      return;
    }
  }
}

QString FileList::CurrentName() const { return currentIndex().isValid() ? model_->fileName(currentIndex()) : QString(); }

QStringList FileList::Names() const {
  QStringList names;
  QModelIndex root = rootIndex();
  for (int row = 0; row < model_->rowCount(root); ++row) names << model_->fileName(model_->index(row, 0, root));
  // Sorted here, so the result doesn't depend on the model's row order.
  names.sort(Qt::CaseInsensitive);
  return names;
}

}  // namespace forms
