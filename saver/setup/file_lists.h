#pragma once
// The drive, folder and file lists of the sound and picture dialogs, as one widget: the shared
// drive and folder lists of the forms layer, and a file list of the files in the folder that
// match the patterns, listed at once, with multiple selection and a right click of its own.
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class QLabel;
class QListWidget;
class QListWidgetItem;

namespace forms {
class DriveList;
class FolderList;
}  // namespace forms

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

  QWidget& FolderList();
  QListWidget& FileList() { return *files_; }
  QWidget& DriveList();

  std::function<void()> onFolderChanged;
  std::function<void(const std::string& name)> onFileClicked;
  std::function<void(const std::string& name)> onFileDoubleClicked;
  std::function<void(const std::string& name)> onFileRightClicked;
  std::function<void(int error)> onError;  // a drive that cannot be read

protected:
  void showEvent(QShowEvent* event) override;

private:
  void FillFiles();
  void ChooseDrive(const std::string& drive);

  std::string folder_;
  std::string patterns_ = "*";
  forms::DriveList* drives_;
  QLabel* path_;
  forms::FolderList* folders_;
  QListWidget* files_;
};

}  // namespace saver::setup
