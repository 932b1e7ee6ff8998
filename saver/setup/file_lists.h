#pragma once
// The drive, folder and file lists of the sound and picture dialogs, as one widget: a drop-down
// of the mounted volumes (the drives of this platform), the folder list (the way up, then the
// sub-folders) and the file list of the files in the folder that match the patterns.
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QListWidget;
class QListWidgetItem;

namespace saver::setup {

// The names of the files in `folder` that match any of the patterns ("*.wav" or
// "*.mid;*.rmi"), without regard to letter case, in name order.
std::vector<std::string> MatchingFiles(const std::string& folder, const std::string& patterns);

class FolderBrowser : public QWidget {
public:
  explicit FolderBrowser(QWidget* parent, bool multipleSelection);

  // Moves to a folder; false (and no move) when it cannot be read.
  bool SetFolder(const std::string& folder);
  const std::string& Folder() const { return folder_; }
  void SetPatterns(const std::string& patterns);
  // Selects the file of that name (exact match); false when the list has none.
  bool SelectFile(const std::string& name);
  // The selected names in list order.
  std::vector<std::string> SelectedFiles() const;

  QListWidget& FolderList() { return *folders_; }
  QListWidget& FileList() { return *files_; }
  QComboBox& DriveList() { return *drives_; }

  std::function<void()> onFolderChanged;
  std::function<void(const std::string& name)> onFileClicked;
  std::function<void(const std::string& name)> onFileDoubleClicked;
  std::function<void(const std::string& name)> onFileRightClicked;
  std::function<void(int error)> onError;  // a drive that cannot be read

private:
  void FillFolders();
  void FillFiles();
  void ChooseDrive(int index);
  void SyncDrive();

  std::string folder_;
  std::string patterns_ = "*";
  QComboBox* drives_;
  QLabel* path_;
  QListWidget* folders_;
  QListWidget* files_;
};

}  // namespace saver::setup
