#include "file_lists.h"

#include <forms/error_numbers.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QStorageInfo>
#include <QVBoxLayout>

#include <algorithm>

namespace saver::setup {
namespace {

QStringList Patterns(const std::string& patterns) {
  return QString::fromStdString(patterns).split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

// The file list reports a right click as its own event (it listens to the sound).
class FileListWidget : public QListWidget {
public:
  using QListWidget::QListWidget;
  std::function<void(QListWidgetItem*)> onRightClick;

protected:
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
  dir.setFilter(QDir::Files | QDir::Readable | QDir::Hidden);
  dir.setSorting(QDir::Name | QDir::IgnoreCase);
  std::vector<std::string> names;
  for (const QString& name : dir.entryList()) names.push_back(name.toStdString());
  return names;
}

FolderBrowser::FolderBrowser(QWidget* parent, bool multipleSelection) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  drives_ = new QComboBox(this);
  drives_->setAccessibleName(QStringLiteral("Drive list"));
  for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
    if (!volume.isValid() || !volume.isReady()) continue;
    const QString root = volume.rootPath();
    if (root.startsWith(QStringLiteral("/proc")) || root.startsWith(QStringLiteral("/sys")) ||
        root.startsWith(QStringLiteral("/dev")) || root.startsWith(QStringLiteral("/run")))
      continue;
    if (drives_->findData(root) < 0) drives_->addItem(root, root);
  }
  if (drives_->findData(QStringLiteral("/")) < 0) drives_->insertItem(0, QStringLiteral("/"), QStringLiteral("/"));
  path_ = new QLabel(this);
  path_->setAccessibleName(QStringLiteral("Folder"));
  path_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  path_->setWordWrap(true);
  folders_ = new QListWidget(this);
  folders_->setAccessibleName(QStringLiteral("Folder list"));
  auto* files = new FileListWidget(this);
  files_ = files;
  files_->setAccessibleName(QStringLiteral("File list"));
  files_->setSelectionMode(multipleSelection ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
  files_->setUniformItemSizes(true);  // thousands of names list at once
  layout->addWidget(drives_);
  layout->addWidget(path_);
  layout->addWidget(folders_, 1);
  layout->addWidget(files_, 2);

  connect(drives_, &QComboBox::activated, this, [this](int index) { ChooseDrive(index); });
  connect(folders_, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
    SetFolder(item->data(Qt::UserRole).toString().toStdString());
  });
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
  if (folder.empty() || !dir.exists() || !dir.isReadable()) return false;
  folder_ = QDir::cleanPath(dir.absolutePath()).toStdString();
  path_->setText(QString::fromStdString(folder_));
  FillFolders();
  FillFiles();
  SyncDrive();
  if (onFolderChanged) onFolderChanged();
  return true;
}

void FolderBrowser::SetPatterns(const std::string& patterns) {
  patterns_ = patterns;
  FillFiles();
}

void FolderBrowser::FillFolders() {
  folders_->clear();
  QDir dir(QString::fromStdString(folder_));
  if (!dir.isRoot()) {
    QDir up = dir;
    up.cdUp();
    auto* item = new QListWidgetItem(QStringLiteral(".."), folders_);
    item->setData(Qt::UserRole, up.absolutePath());
  }
  for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase)) {
    auto* item = new QListWidgetItem(name, folders_);
    item->setData(Qt::UserRole, dir.absoluteFilePath(name));
  }
}

void FolderBrowser::FillFiles() {
  files_->clear();
  if (folder_.empty()) return;
  QStringList names;
  for (const std::string& name : MatchingFiles(folder_, patterns_)) names << QString::fromStdString(name);
  files_->addItems(names);
}

bool FolderBrowser::SelectFile(const std::string& name) {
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
  for (int i = 0; i < files_->count(); ++i)
    if (files_->item(i)->isSelected()) names.push_back(files_->item(i)->text().toStdString());
  return names;
}

void FolderBrowser::ChooseDrive(int index) {
  const std::string root = drives_->itemData(index).toString().toStdString();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const bool moved = SetFolder(root);
  QApplication::restoreOverrideCursor();
  if (!moved) {
    SyncDrive();
    if (onError) onError(forms::err::DeviceUnavailable);
  }
}

void FolderBrowser::SyncDrive() {
  // The drive of a folder: the longest mounted root that it lies under.
  int best = -1, bestLength = -1;
  const QString folder = QString::fromStdString(folder_);
  for (int i = 0; i < drives_->count(); ++i) {
    QString root = drives_->itemData(i).toString();
    bool under = root == QStringLiteral("/") || folder == root || folder.startsWith(root + QLatin1Char('/'));
    if (under && root.size() > bestLength) {
      best = i;
      bestLength = int(root.size());
    }
  }
  if (best >= 0) drives_->setCurrentIndex(best);
}

}  // namespace saver::setup
