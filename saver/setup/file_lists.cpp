/*
 * Keeps a drive list, a folder list and a file list on one current folder. A choice of drive or
 * folder ends in SetFolder, which checks the folder, stores its clean absolute path, moves both
 * lists to it, refills the file list and then calls onFolderChanged. The file list is what
 * MatchingFiles finds for folder_ and patterns_, so a change of either one refills it. Clicks on
 * files go out through callbacks that may stay unset.
 */
#include "file_lists.h"

#include <forms/error_numbers.h>
#include <forms/widgets/file_lists.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace saver::setup {
namespace {

// The parts are not trimmed, so the patterns must be written without blanks: "*.mid;*.rmi". A
// semicolon at the end adds no empty pattern.
QStringList Patterns(const std::string& patterns) {
  return QString::fromStdString(patterns).split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

// The file list reports a right click as its own event (it listens to the sound).
class FileListWidget : public QListWidget {
public:
  using QListWidget::QListWidget;
  std::function<void(QListWidgetItem*)> onRightClick;

protected:
  // A right press stops here and never reaches the base class. The item becomes the current one
  // before the callback runs; a press on empty space does nothing.
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() == Qt::RightButton) {
      if (QListWidgetItem* item = itemAt(event->position().toPoint())) {
        setCurrentItem(item);
        if (onRightClick) onRightClick(item);
      }
      return;
    }
    QListWidget::mousePressEvent(event);
  }
};

}  // namespace

std::vector<std::string> MatchingFiles(const std::string& folder, const std::string& patterns) {
  QDir dir(QString::fromStdString(folder));
  dir.setNameFilters(Patterns(patterns));
  // Hidden files are listed, unreadable ones are not. Without QDir::CaseSensitive in this filter
  // the patterns ignore letter case, so "*.wav" also finds "A.WAV".
  dir.setFilter(QDir::Files | QDir::Readable | QDir::Hidden);
  dir.setSorting(QDir::Name | QDir::IgnoreCase);
  std::vector<std::string> names;
  for (const QString& name : dir.entryList()) names.push_back(name.toStdString());
  return names;
}

FolderBrowser::FolderBrowser(QWidget* parent, bool multipleSelection) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  drives_ = new forms::DriveList(this);
  path_ = new QLabel(this);
  path_->setAccessibleName(QStringLiteral("Folder"));
  path_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  path_->setWordWrap(true);
  folders_ = new forms::FolderList(this);
  // The local pointer keeps the derived type, because onRightClick does not exist on the
  // QListWidget that files_ points to.
  auto* files = new FileListWidget(this);
  files_ = files;
  files_->setAccessibleName(QStringLiteral("File list"));
  files_->setSelectionMode(multipleSelection ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
  files_->setUniformItemSizes(true);  // thousands of names list at once
  layout->addWidget(drives_);
  layout->addWidget(path_);
  layout->addWidget(folders_, 1);
  layout->addWidget(files_, 2);

  drives_->onChange = [this](const QString& drive) { ChooseDrive(drive.toStdString()); };
  folders_->onChange = [this](const QString& folder) { SetFolder(folder.toStdString()); };
  connect(files_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    if (onFileClicked) onFileClicked(item->text().toStdString());
  });
  connect(files_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
    if (onFileDoubleClicked) onFileDoubleClicked(item->text().toStdString());
  });
  files->onRightClick = [this](QListWidgetItem* item) {
    if (onFileRightClicked) onFileRightClicked(item->text().toStdString());
  };
}

bool FolderBrowser::SetFolder(const std::string& folder) {
  QDir dir(QString::fromStdString(folder));
  // An empty name needs its own test: QDir takes it for the current directory, which would pass
  // the other two. Up to here nothing has changed, so a failed call leaves the lists as they were.
  if (folder.empty() || !dir.exists() || !dir.isReadable()) return false;
  folder_ = QDir::cleanPath(dir.absolutePath()).toStdString();
  const QString shown = QString::fromStdString(folder_);
  path_->setText(shown);
  folders_->SetRoot(forms::DriveOf(shown, forms::Drives()));
  folders_->SetFolder(shown);
  drives_->SelectDriveOf(shown);
  FillFiles();
  if (onFolderChanged) onFolderChanged();
  return true;
}

void FolderBrowser::SetPatterns(const std::string& patterns) {
  patterns_ = patterns;
  FillFiles();
}

// The folder tree reads its folders in the background: once it is on the screen, and again when
// the folders above the current one have had time to arrive, it scrolls to the current folder.
void FolderBrowser::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // folder_ is read when each timer fires, so a folder chosen in the meantime is kept and not
  // scrolled away from. With folders_ as context, no timer fires after the list is gone.
  for (int delay : {0, 250, 1000})
    QTimer::singleShot(delay, folders_, [this] {
      if (!folder_.empty()) folders_->SetFolder(QString::fromStdString(folder_));
    });
}

QWidget& FolderBrowser::FolderList() { return *folders_; }
QWidget& FolderBrowser::DriveList() { return *drives_; }

void FolderBrowser::FillFiles() {
  files_->clear();
  if (folder_.empty()) return;
  QStringList names;
  for (const std::string& name : MatchingFiles(folder_, patterns_)) names << QString::fromStdString(name);
  files_->addItems(names);
}

bool FolderBrowser::SelectFile(const std::string& name) {
  // Letter case counts here: "a.bmp" does not find "A.BMP". Selecting from code sends no
  // itemClicked, so onFileClicked is not called.
  const auto found = files_->findItems(QString::fromStdString(name), Qt::MatchExactly);
  if (found.isEmpty()) return false;
  files_->clearSelection();
  files_->setCurrentItem(found.front());
  found.front()->setSelected(true);
  files_->scrollToItem(found.front());
  return true;
}

std::vector<std::string> FolderBrowser::SelectedFiles() const {
  std::vector<std::string> names;
  // Walks the rows, since QListWidget::selectedItems() promises no order.
  for (int i = 0; i < files_->count(); ++i)
    if (files_->item(i)->isSelected()) names.push_back(files_->item(i)->text().toStdString());
  return names;
}

void FolderBrowser::ChooseDrive(const std::string& drive) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const bool moved = SetFolder(drive);
  QApplication::restoreOverrideCursor();
  if (!moved) {
    // SetFolder has kept the old folder, so the drive list goes back to that folder's drive. The
    // normal cursor is already restored when onError runs, which may open a message.
    drives_->SelectDriveOf(QString::fromStdString(folder_));
    if (onError) onError(forms::err::DeviceUnavailable);
  }
}

}  // namespace saver::setup
