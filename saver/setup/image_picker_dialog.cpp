/*
 * Picks picture files and writes them into the show's slides. A click in the folder browser sets
 * picturePath_, from which the thumbnail and the preview work; OK takes the browser's whole
 * selection instead and hands it to InsertPictures. Thumbnails are asked for from the loader and
 * come back later through onReady. The file type and the thumbnail switch go into the settings as
 * soon as they change, and the folder when the dialog ends, so Cancel keeps them too; the slides'
 * pictures change only on OK.
 */
#include "image_picker_dialog.h"

#include <app/paths.h>
#include <app/report_error.h>
#include <app/state.h>
#include <forms/msgbox.h>
#include <forms/numbers.h>
#include <picture/picture.h>

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include <algorithm>

#include "file_lists.h"
#include "preview_window.h"
#include "sound_dialog.h"
#include "thumbnail_loader.h"

namespace saver::setup {
namespace {

constexpr QSize kThumbnailBox(200, 150);

std::string Upper(std::string text) {
  // toupper is undefined for negative values, so the characters are passed as unsigned char.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::toupper(c)); });
  return text;
}

}  // namespace

// The position in this list is what the SelSpec setting stores, so a changed order would change
// the meaning of a saved setting. The picture layer's extra types go after the classic ones, and
// those already present are skipped.
std::vector<PictureTypeEntry> PictureTypeList() {
  std::vector<std::string> types = text::PictureTypes();
  for (const std::string& extension : picture::SupportedExtensions())
    if (std::find(types.begin(), types.end(), extension) == types.end()) types.push_back(extension);
  std::vector<PictureTypeEntry> list{{text::kAllFormats, {}}};
  for (const std::string& type : types) {
    // The first entry collects every pattern: after "bmp" and "gif" it holds "*.bmp;*.gif". It is
    // reached by index each time because push_back may move the entries.
    list[0].pattern += (list[0].pattern.empty() ? "*." : ";*.") + type;
    list.push_back({"." + Upper(type) + " Files", "*." + type});
  }
  return list;
}

void InsertPictures(Show& show, int row, const std::string& folder, const std::vector<std::string>& names) {
  if (names.empty() || row < 0 || row >= static_cast<int>(show.slides.size())) return;
  // Asked before anything is inserted, because the slide count changes with the insertion.
  const bool onSpareRow = row == show.SlideCount();
  auto at = show.slides.begin() + row;
  if (names.size() == 1) {
    (*at)[field::ImagePath] = folder;
    (*at)[field::ImageFile] = names.front();
  } else {
    // Three names at row 2 insert two empty slides after it; rows 2, 3 and 4 are then filled and
    // the old row 3 becomes row 5. The insertion invalidates the iterator, so the loop goes by
    // index.
    show.slides.insert(at + 1, names.size() - 1, Slide{});
    for (std::size_t i = 0; i < names.size(); ++i) {
      Slide& slide = show.slides[static_cast<std::size_t>(row) + i];
      slide = Slide{};
      slide[field::ImagePath] = folder;
      slide[field::ImageFile] = names[i];
    }
  }
  // Pictures put on the spare row become slides: the table keeps an empty row at its end.
  if (onSpareRow) show.slides.push_back(Slide{});
}

ImagePickerDialog::ImagePickerDialog(QWidget* parent, ProgramState& program, int& currentRow)
    : DialogForm(parent, text::kPickerCaption), program_(program), row_(currentRow) {
  // row_ refers to the caller's variable, so the corrected row is seen there as well: with 5 rows,
  // 9 becomes 4. The show must have at least one row, or the upper limit would lie below the lower
  // one.
  row_ = std::clamp(row_, 0, static_cast<int>(program.show.slides.size()) - 1);
  loader_ = new ThumbnailLoader(this);
  auto* columns = new QHBoxLayout;
  browser_ = new FolderBrowser(this, true);
  browser_->setMinimumSize(360, 380);
  SetHelp(&browser_->FolderList(), text::kFolderListHelp);
  SetHelp(&browser_->FileList(), text::kFileListHelp);
  columns->addWidget(browser_, 1);

  auto* side = new QVBoxLayout;
  thumbnail_ = Label({}, "Thumbnail");
  thumbnail_->setFixedSize(kThumbnailBox + QSize(4, 4));
  thumbnail_->setAlignment(Qt::AlignCenter);
  thumbnail_->setFrameShape(QFrame::Box);
  // A QLabel has no click signal; eventFilter catches the mouse press that opens the preview.
  thumbnail_->installEventFilter(this);
  SetHelp(thumbnail_, text::kThumbnailHelp);
  thumbs_ = CheckBox(text::kThumbNails, text::kThumbSwitchHelp);
  fileLabel_ = Label({}, "Selected file");
  fileLabel_->setWordWrap(true);
  SetHelp(fileLabel_, text::kFileLabelHelp);
  types_ = DropDown("File type", text::kTypeListHelp);
  for (const PictureTypeEntry& entry : PictureTypeList()) types_->addItem(Q(entry.caption), Q(entry.pattern));
  side->addWidget(thumbnail_);
  side->addWidget(thumbs_);
  side->addWidget(fileLabel_);
  side->addStretch(1);
  side->addWidget(types_);
  columns->addLayout(side);
  Body().addLayout(columns, 1);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(Button(text::kOK, text::kSaveSelections, [this] { Accept(); }));
  buttons->addWidget(Button(text::kCancel, text::kDontSaveSelections, [this] { reject(); }));
  preview_ = Button(text::kPreview, text::kPickerPreviewHelp, [this] { Preview(); });
  // Stays off until FileClicked has set a path to preview.
  preview_->setEnabled(false);
  buttons->addWidget(preview_);
  Body().addLayout(buttons);

  loader_->onReady = [this](const std::string&, const QImage& image, int error) {
    // A result can arrive after the switch was turned off and is then dropped.
    if (!thumbs_->isChecked()) return;
    if (image.isNull()) {
      thumbnail_->clear();
      if (error) ReportError(error);
      return;
    }
    thumbnail_->setPixmap(QPixmap::fromImage(image));
  };
  browser_->onFileClicked = [this](const std::string& name) { FileClicked(name); };
  browser_->onFileDoubleClicked = [this](const std::string& name) {
    FileClicked(name);
    Accept();
  };
  browser_->onError = [](int error) { ReportError(error); };
  // Connected only after the types are in the box: adding the first item makes it current, and the
  // signal would overwrite the remembered SelSpec before it is read.
  connect(types_, &QComboBox::currentIndexChanged, this, [this](int index) { ChooseType(index); });
  connect(thumbs_, &QCheckBox::toggled, this, [this](bool on) {
    program_.settings.ShowThumbs = on ? -1 : 0;
    if (on) ShowThumbnail();
    else {
      loader_->Cancel();
      thumbnail_->clear();
    }
  });

  // Opening: the remembered type, the slide's folder (or the last picture folder), its file.
  const int remembered = program.settings.SelSpec;
  types_->setCurrentIndex(remembered >= 0 && remembered < types_->count() ? remembered : 0);
  // Called directly because setCurrentIndex sends no signal when the index is already current, as
  // with 0, and the patterns would stay unset.
  ChooseType(types_->currentIndex());
  const Slide& slide = program.show.slides[static_cast<std::size_t>(row_)];
  const std::string last = WithoutTrailingBlanks(program.settings.LastPath1);
  // SetFolder returns false for a folder it cannot read, and the next candidate is tried: the
  // slide's folder, the last one used, then the program folder.
  if (!(!slide[field::ImagePath].empty() && browser_->SetFolder(slide[field::ImagePath])) &&
      !(!last.empty() && browser_->SetFolder(last)))
    browser_->SetFolder(program.programFolder.empty() ? std::string("/") : program.programFolder);
  browser_->SelectFile(slide[field::ImageFile]);
  // This may fire the toggled handler, but no file has been clicked yet, so picturePath_ is empty
  // and ShowThumbnail asks for nothing. The box stays empty until the first click.
  thumbs_->setChecked(program.settings.ShowThumbs != 0);
  picturePath_.clear();
  setMinimumSize(640, 480);
  Centre();
}

// The loader is a child object and is deleted only after this body, by the base class, so its
// request is cancelled while the dialog's members still exist.
ImagePickerDialog::~ImagePickerDialog() { loader_->Cancel(); }

bool ImagePickerDialog::ThumbnailPending() const { return loader_->Busy(); }

void ImagePickerDialog::ChooseType(int index) {
  if (index < 0) return;
  program_.settings.SelSpec = static_cast<int16_t>(index);
  browser_->SetPatterns(S(types_->itemData(index).toString()));
}

void ImagePickerDialog::FileClicked(const std::string& name) {
  fileLabel_->setText(Q(name));
  picturePath_ = BuildPath(browser_->Folder(), name);
  preview_->setEnabled(true);
  if (thumbs_->isChecked()) ShowThumbnail();
}

void ImagePickerDialog::ShowThumbnail() {
  if (picturePath_.empty()) return;
  loader_->Request(picturePath_, kThumbnailBox);
}

bool ImagePickerDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == thumbnail_ && event->type() == QEvent::MouseButtonPress && preview_->isEnabled()) Preview();
  return DialogForm::eventFilter(watched, event);
}

void ImagePickerDialog::Accept() {
  const std::vector<std::string> names = browser_->SelectedFiles();
  // With nothing selected the dialog stays open after the message.
  if (names.empty()) {
    forms::MsgBox(text::kNothingSelected);
    return;
  }
  InsertPictures(program_.show, row_, browser_->Folder(), names);
  accept();
}

void ImagePickerDialog::Preview() {
  if (picturePath_.empty()) return;
  // No result leaves the slide's old load time in place.
  if (auto seconds = ShowPicturePreview(this, program_, picturePath_))
    program_.show.slides[static_cast<std::size_t>(row_)][field::LoadTime] = forms::NumberText(*seconds);
}

// accept(), reject() and closing the window all pass through here, so the folder is remembered
// however the dialog ends.
void ImagePickerDialog::done(int result) {
  loader_->Cancel();
  program_.settings.LastPath1 = browser_->Folder();
  DialogForm::done(result);
}

}  // namespace saver::setup
