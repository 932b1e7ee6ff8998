/*
 * Runs a modal dialog that picks a folder and file name, either to open or save a data file or to
 * choose an editor program. The widgets report changes through callbacks that update folder_ and
 * name_, and Accept() turns those two values into the result. In Save mode the name first passes
 * through CheckSaveName(), which completes it and decides between refusing, asking and accepting.
 * RunDataFileDialog() hands back the caller's own folder and name when the dialog is cancelled.
 */
#include "data_file_dialog.h"

#include "texts.h"

#include <app/paths.h>
#include <forms/msgbox.h>
#include <forms/widgets/file_lists.h>
#include <forms/widgets/modal_form.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <filesystem>

namespace saver::setup {
namespace {

bool IsEditorMode(DataFileMode mode) { return mode == DataFileMode::SoundEditor || mode == DataFileMode::ImageEditor; }

// The cast to unsigned char matters: toupper is undefined for negative values, which bytes above
// 127 can be where char is signed.
std::string Upper(std::string text) {
  for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

std::string DataFileCaption(DataFileMode mode) {
  switch (mode) {
    case DataFileMode::Open: return std::string(text::kDialogOpen) + text::kSlideShowDataFile;
    case DataFileMode::Save: return std::string(text::kDialogSave) + text::kSlideShowDataFile;
    case DataFileMode::SoundEditor: return text::kChooseSoundEditor;
    case DataFileMode::ImageEditor: return text::kChooseImageEditor;
  }
  // Reached only if mode holds a value outside the four enumerators.
  return {};
}

// Judges a typed name without showing anything; the caller displays the message. An empty name
// comes back with no message, which Accept() treats as a silent refusal. For example, "show"
// becomes "show.lvd", "a.b.LVD" passes unchanged, and "show.txt" or "show." is refused for its
// extension.
SaveNameVerdict CheckSaveName(const std::string& folder, const std::string& typed) {
  SaveNameVerdict verdict;
  std::string name = typed;
  // Names this platform cannot use: a separator inside, the two folder names, or longer
  // than a file name may be.
  if (name.empty()) return verdict;
  if (name.find('/') != std::string::npos || name == "." || name == ".." || name.size() > 255) {
    verdict.message = text::BadFileName(name);
    return verdict;
  }
  if (name.find('.') == std::string::npos) name += ".lvd";
  // A dot is certain to exist by now, so rfind cannot return npos. The last dot decides the
  // extension.
  std::size_t dot = name.rfind('.');
  if (Upper(name.substr(dot + 1)) != "LVD") {
    verdict.message = text::BadExtension();
    return verdict;
  }
  verdict.name = name;
  std::string path = BuildPath(folder, name);
  std::error_code error;
  // Tested before exists(), because a directory also exists and would otherwise be offered for
  // overwriting. The overloads taking an error_code return false on failure instead of throwing.
  if (std::filesystem::is_directory(path, error)) {
    verdict.message = text::BadFileName(name);
    return verdict;
  }
  if (std::filesystem::exists(path, error)) {
    verdict.kind = SaveNameVerdict::AskOverwrite;
    verdict.message = text::Overwrite(path);
    return verdict;
  }
  verdict.kind = SaveNameVerdict::Accept;
  return verdict;
}

namespace {

// Keeps the chosen folder and name in folder_ and name_, apart from the widgets that show them, so
// every handler that changes one must update both sides.
class DataFileDialog : public forms::ModalForm {
public:
  DataFileDialog(QWidget* parent, const DataFileRequest& request) : forms::ModalForm(parent), request_(request) {
    folder_ = QDir::cleanPath(QString::fromStdString(request.folder.empty() ? QDir::homePath().toStdString() : request.folder));
    // A start folder that is missing or is not a directory falls back to the home folder.
    if (!QFileInfo(folder_).isDir()) folder_ = QDir::homePath();
    name_ = QString::fromStdString(request.name);
    // Must come before everything below, since the widget pointers are null until Build() has run.
    Build();
    SetModeTexts();
    drives_->SelectDriveOf(folder_);
    // The drive is selected first because its value becomes the root of the folder list.
    folders_->SetRoot(drives_->Drive());
    folders_->SetFolder(folder_);
    files_->SetFolder(folder_);
    nameBox_->setText(name_);
    folderPath_->setText(folder_);
    files_->SelectName(name_);
  }

  // Filled in by Accept() just before the dialog closes, and read by RunDataFileDialog() after
  // exec().
  DataFileChoice choice;

private:
  void Build() {
    auto* grid = new QGridLayout(body());
    const int ch = fontMetrics().averageCharWidth();
    nameBox_ = new QLineEdit(body());
    nameBox_->setAccessibleName("File name");
    nameBox_->setMinimumWidth(ch * 28);
    drives_ = new forms::DriveList(body());
    folders_ = new forms::FolderList(body());
    folders_->setMinimumSize(ch * 32, fontMetrics().height() * 12);
    files_ = new forms::FileList(body());
    files_->setMinimumSize(ch * 28, fontMetrics().height() * 12);
    auto* buttons = new QDialogButtonBox(body());
    ok_ = buttons->addButton(QString(text::kOkButton), QDialogButtonBox::AcceptRole);
    cancel_ = buttons->addButton(QString(text::kCancelButton), QDialogButtonBox::RejectRole);
    ok_->setAccessibleName("OK");
    cancel_->setAccessibleName("Cancel");
    auto* nameLabel = new QLabel("File &name:", body());
    nameLabel->setBuddy(nameBox_);
    auto* folderLabel = new QLabel("&Folders:", body());
    folderLabel->setBuddy(folders_);
    folderPath_ = new QLabel(body());
    folderPath_->setAccessibleName("Current folder");
    folderPath_->setTextFormat(Qt::PlainText);
    auto* driveLabel = new QLabel("&Drive:", body());
    driveLabel->setBuddy(drives_);
    grid->addWidget(nameLabel, 0, 0);
    grid->addWidget(nameBox_, 1, 0);
    // The file list spans rows 2 to 4, beside the folder list, the drive label and the drive list.
    // Row 2 takes the extra height when the dialog grows.
    grid->addWidget(files_, 2, 0, 3, 1);
    grid->addWidget(folderLabel, 0, 1);
    grid->addWidget(folderPath_, 1, 1);
    grid->addWidget(folders_, 2, 1);
    grid->addWidget(driveLabel, 3, 1);
    grid->addWidget(drives_, 4, 1);
    grid->addWidget(buttons, 5, 0, 1, 2);
    grid->setRowStretch(2, 1);

    connect(ok_, &QPushButton::clicked, this, [this] { Accept(); });
    connect(cancel_, &QPushButton::clicked, this, [this] { reject(); });
    // textEdited fires only for the user's typing, not for setText(), so code that fills the box
    // has to set name_ itself.
    connect(nameBox_, &QLineEdit::textEdited, this, [this](const QString& typed) { name_ = typed; });
    drives_->onChange = [this](const QString& drive) { DriveChosen(drive); };
    folders_->onChange = [this](const QString& folder) {
      folder_ = folder;
      folderPath_->setText(folder);
      files_->SetFolder(folder);
    };
    files_->onClick = [this](const QString& name) {
      name_ = name;
      nameBox_->setText(name);
    };
    // A double click sets the name and then takes the same path as OK, including the checks of
    // Save mode.
    files_->onDoubleClick = [this](const QString& name) {
      name_ = name;
      nameBox_->setText(name);
      Accept();
    };
  }

  // Caption and pattern from the request win over the defaults for the mode. The name box can be
  // edited only in Save mode; in the others the name comes from the request or from a click in the
  // file list.
  void SetModeTexts() {
    DataFileMode mode = request_.mode;
    setWindowTitle(QString::fromStdString(request_.caption.empty() ? DataFileCaption(mode) : request_.caption));
    files_->SetPattern(QString::fromStdString(request_.pattern.empty() ? text::kDataPattern : request_.pattern));
    nameBox_->setReadOnly(mode != DataFileMode::Save);
    nameBox_->setEnabled(mode == DataFileMode::Save);
    if (IsEditorMode(mode)) {
      SetHelp(folders_, mode == DataFileMode::SoundEditor ? text::kHelpSoundEditorFolder : text::kHelpImageEditorFolder);
      SetHelp(files_, text::kHelpEditorFiles);
      SetHelp(ok_, QString(text::kHelpEditorOk) + text::kReturnToSetup);
      SetHelp(cancel_, QString(text::kHelpEditorCancel) + text::kReturnToSetup);
    } else {
      SetHelp(folders_, text::kHelpFolderList);
      SetHelp(files_, text::kHelpFileList);
      SetHelp(ok_, text::kHelpDialogOk);
      SetHelp(cancel_, text::kHelpDialogCancel);
    }
  }

  // Moves the whole dialog to the root of the new drive, but only after checking that it can be
  // listed and entered. On failure folder_ has not changed yet, so the drive list can be set back
  // from it.
  void DriveChosen(const QString& drive) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QFileInfo info(drive);
    bool readable = info.isDir() && info.isReadable() && info.isExecutable();
    // Restored before the message box, so that the user does not answer it under a wait cursor.
    QApplication::restoreOverrideCursor();
    if (!readable) {
      forms::MsgBox(text::DriveError(drive.toStdString()), forms::MB_OK | forms::MB_ICONEXCLAMATION, text::kTitleDriveError);
      drives_->SelectDriveOf(folder_);
      return;
    }
    folder_ = drive;
    folderPath_->setText(drive);
    folders_->SetRoot(drive);
    folders_->SetFolder(drive);
    files_->SetFolder(drive);
  }

  // Closes the dialog only when the name is usable; each early return leaves it open for another
  // try.
  void Accept() {
    std::string folder = WithTrailingSeparator(folder_.toStdString());
    std::string name = name_.toStdString();
    if (request_.mode == DataFileMode::Save) {
      SaveNameVerdict verdict = CheckSaveName(folder, name);
      if (verdict.kind == SaveNameVerdict::Refuse) {
        if (!verdict.message.empty()) forms::MsgBox(verdict.message, forms::MB_OK | forms::MB_ICONEXCLAMATION);
        return;
      }
      // The completed name is shown before the overwrite question, so after a No the box holds
      // "show.lvd" where "show" was typed.
      nameBox_->setText(QString::fromStdString(verdict.name));
      name_ = nameBox_->text();
      if (verdict.kind == SaveNameVerdict::AskOverwrite &&
          forms::MsgBox(verdict.message, forms::MB_YESNO | forms::MB_ICONQUESTION, text::kTitleOverwrite) != forms::IDYES)
        return;
      name = verdict.name;
    } else if (name.empty()) {
      // Outside Save mode, OK does nothing while no name is chosen.
      return;
    }
    // The folder is returned with a trailing separator, so the name can be appended directly.
    choice = {false, folder, name};
    accept();
  }

  // A copy, so the dialog does not depend on the caller's object.
  DataFileRequest request_;
  QString folder_;
  QString name_;
  // Plain pointers without ownership: Qt deletes the widgets through their parents.
  QLineEdit* nameBox_ = nullptr;
  QLabel* folderPath_ = nullptr;
  forms::DriveList* drives_ = nullptr;
  forms::FolderList* folders_ = nullptr;
  forms::FileList* files_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
};

}  // namespace

DataFileChoice RunDataFileDialog(QWidget* parent, const DataFileRequest& request) {
  DataFileDialog dialog(parent, request);
  dialog.setObjectName("DataFileDialog");
  dialog.CenterOnScreen(-250, -150);
  // Prepared from the request, so a cancelled dialog loses any browsing or typing done in it.
  DataFileChoice cancelled{true, request.folder, request.name};
  if (dialog.exec() != QDialog::Accepted || dialog.choice.cancelled) return cancelled;
  return dialog.choice;
}

}  // namespace saver::setup
