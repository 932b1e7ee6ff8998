#pragma once
// The drive, folder and file lists of a file chooser on this platform. The "drives" are the
// mounted file systems a person keeps files on, and the home folder; the folder list is a tree
// of folders under the chosen drive; the file list shows the files of one folder that match a
// pattern such as "*.lvd" (ignoring case). Folders and files come from Qt's file system model.
#include <QComboBox>
#include <QListView>
#include <QTreeView>

#include <functional>

class QFileSystemModel;
class QSortFilterProxyModel;

namespace forms {

// Mount points of real file systems in a mount table in the format of /proc/self/mounts
// (device nodes and network file systems), "/" always first.
QStringList MountPointsFrom(const QString& mountTable);
// The drives of this machine: the home folder, then the mount points.
QStringList Drives();
// The drive a folder lies on: the longest drive that holds it ("/" at worst).
QString DriveOf(const QString& folder, const QStringList& drives);

class DriveList : public QComboBox {
public:
  explicit DriveList(QWidget* parent = nullptr);
  QString Drive() const { return currentText(); }
  // Chooses the drive that holds `folder`, quietly.
  void SelectDriveOf(const QString& folder);
  std::function<void(const QString& drive)> onChange;  // the user chose a drive
};

class FolderList : public QTreeView {
public:
  explicit FolderList(QWidget* parent = nullptr);
  // Shows the folders under `root` with `folder` open and current.
  void SetRoot(const QString& root);
  void SetFolder(const QString& folder);
  QString Folder() const { return folder_; }
  std::function<void(const QString& folder)> onChange;  // the user opened a folder

protected:
  void keyPressEvent(QKeyEvent* event) override;

private:
  void Open(const QModelIndex& index);
  void ShowFolder();
  QFileSystemModel* model_;
  QString folder_;
};

class FileList : public QListView {
public:
  explicit FileList(QWidget* parent = nullptr);
  void SetFolder(const QString& folder);
  void SetPattern(const QString& pattern);  // "*.lvd"; several separated by ";"
  QString Folder() const { return folder_; }
  // Highlights the file of this name (ignoring case) once the folder is read.
  void SelectName(const QString& name);
  QString CurrentName() const;
  // The names shown, once the folder has been read (for tests and screen readers).
  QStringList Names() const;
  bool Loaded() const { return loaded_; }

  std::function<void(const QString& name)> onClick;
  std::function<void(const QString& name)> onDoubleClick;

private:
  void ApplyPendingSelection();
  QFileSystemModel* model_;
  QString folder_;
  QString pendingName_;
  bool loaded_ = false;
};

}  // namespace forms
