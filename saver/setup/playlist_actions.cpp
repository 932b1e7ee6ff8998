// The setup window's playlist: buttons, column actions, popup menus, in-place editors, Listen,
// the thumbnail and the Move drag.
#include "hourglass.h"
#include "playlist_view.h"
#include "setup_window.h"
#include "setup_window_parts.h"
#include "slide_table_model.h"
#include "texts.h"
#include "time_summary.h"

#include <app/paths.h>
#include <app/report_error.h>
#include <forms/msgbox.h>
#include <forms/numbers.h>
#include <forms/runtime_error.h>
#include <forms/widgets/popup.h>
#include <picture/picture.h>

#ifdef LUMI_HAVE_MMSYSTEM
#include <mmsystem/mmsystem.h>
#endif

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QImage>
#include <QKeyEvent>
#include <QPixmap>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace saver::setup {
namespace {

// Anything but Yes counts as no.
bool AskYesNo(const std::string& question, const char* title) {
  return forms::MsgBox(question, forms::MB_YESNO | forms::MB_ICONQUESTION, title) == forms::IDYES;
}

void Tell(const std::string& message) { forms::MsgBox(message, forms::MB_OK | forms::MB_ICONEXCLAMATION); }

// One alias serves open, play, stop and close, so one sound at most is open, and it must be closed
// before the next is opened.
const char* kWaveAlias = "wnWave";

}  // namespace

void SetupWindow::SetCurrentRow(int row) {
  current_ = row;
  view_->SelectRow(row);
}

// Pulls the current row back into the list after the model has been refilled. If the last of three
// slides is removed, current_ is 2 and count is 2, so it becomes 1. With no slides it becomes -1,
// and once there are slides again it returns to 0.
void SetupWindow::RefreshLists() {
  model_->Refresh();
  int count = program_.show.SlideCount();
  if (current_ >= count) current_ = count - 1;
  if (current_ < 0 && count > 0) current_ = 0;
  view_->SelectRow(current_);
}

// Enough for a change that shows in this row alone. An offset also enters the times of later rows
// and needs RefreshLists.
void SetupWindow::RefreshRow(int row) { model_->RefreshRow(row); }

// AddSlide returns the row to go on with, which has to be in current_ before RefreshLists selects
// it.
void SetupWindow::Add() {
  Hourglass hourglass;
  current_ = AddSlide(program_.show, current_);
  RefreshLists();
}

// Without a valid row nothing happens and the buffer keeps its content; unlike Paste and Remove,
// it shows no message.
void SetupWindow::Copy() {
  Hourglass hourglass;
  if (IsValidRow(program_.show, current_)) copyBuffer_ = program_.show.slides[std::size_t(current_)];
}

void SetupWindow::Paste() {
  if (IsEmpty(copyBuffer_)) {
    Tell(text::kNothingToPaste);
    return;
  }
  if (!IsValidRow(program_.show, current_)) {
    Tell(text::kSelectIndex);
    return;
  }
  // Rows count from 0 but the question counts from 1, so row 0 is asked about as slide 1.
  if (!AskYesNo(text::PasteIntoSlide(current_ + 1), text::kTitlePasteItem)) return;
  Hourglass hourglass;
  PasteSlide(program_.show, current_, copyBuffer_);
  RefreshLists();
}

// The removed slide replaces the copy buffer, so Paste can bring it back, but whatever was copied
// before is lost.
void SetupWindow::Remove() {
  if (!IsValidRow(program_.show, current_)) {
    Tell(text::kSelectIndex);
    return;
  }
  if (!AskYesNo(text::RemoveSlide(current_ + 1), text::kTitleDeleteItem)) return;
  Hourglass hourglass;
  copyBuffer_ = RemoveSlide(program_.show, current_);
  RefreshLists();
}

void SetupWindow::Clear() {
  if (!AskYesNo(text::EraseThePlaylist(), text::kTitleClearPlaylist)) return;
  Hourglass hourglass;
  ClearPlaylist(program_.show);
  // RefreshLists turns this into -1 if the cleared playlist has no slides.
  current_ = 0;
  RefreshLists();
}

// The callback returns false when no dialog was run, which leads to the help line instead of a
// refresh. The columns are enabled again before either path, so both leave the window usable.
void SetupWindow::RunDialog(const std::function<bool()>& open) {
  // The columns grey while the dialog runs; the dialog is modal, so nothing else reacts.
  model_->SetEnabled(false);
  bool opened = open();
  model_->SetEnabled(true);
  UpdateEnabling();
  if (!opened) {
    SayNoSlideSelected();
    return;
  }
  AfterDialog();
}

// The dialogs get the program state and current_ by reference, so the controls, the rows and the
// selection may all be out of date afterwards.
void SetupWindow::AfterDialog() {
  SetControlsFromShow();
  RefreshLists();
}

// A negative row means the current one. Passing current_ by reference lets a dialog that steps
// through the slides leave the selection on the slide it ended with.
void SetupWindow::ActivateColumn(int row, int column) {
  if (row >= 0) current_ = row;
  if (!IsValidRow(program_.show, current_)) {
    Tell(text::kSelectIndex);
    return;
  }
  switch (column) {
    case PictureColumn:
      RunDialog([this] { return dialogs_.ChoosePictures(this, program_, current_); });
      break;
    case SoundColumn:
      RunDialog([this] { return dialogs_.ChooseSound(this, program_, current_, SoundMode::Sound); });
      break;
    case TransitionColumn:
      RunDialog([this] { return dialogs_.EditTransitions(this, program_, current_); });
      break;
    case TextColumn:
      RunDialog([this] { return dialogs_.EditOverlayText(this, program_, current_); });
      break;
    case TimeColumn: {
      QRect cell = view_->visualRect(model_->index(current_, TimeColumn));
      // The cell's corner is in viewport coordinates, while the summary is placed on the screen.
      QPoint beside = view_->viewport()->mapToGlobal(cell.topRight());
      ShowTimeSummary(this, program_.show.slides[std::size_t(current_)], beside);
      break;
    }
    case PositionColumn: {
      // A reference into the slide, so the assignment below changes the show itself.
      std::string& position = program_.show.slides[std::size_t(current_)][field::Position];
      position = NextPosition(position);
      RefreshRow(current_);
      break;
    }
    default:
      break;
  }
}

std::string SetupWindow::CurrentFileName(FilePair pair) const { return FileName(program_.show, current_, pair); }

// Opened by key, the menu appears at the cell, since the mouse pointer may be anywhere. The text
// and time columns open their in-place editor instead of a menu.
void SetupWindow::ShowColumnMenu(int row, int column, bool byKey) {
  if (row >= 0) current_ = row;
  if (!IsValidRow(program_.show, current_)) return;
  QPoint where = byKey ? view_->CellPopupPosition() : QCursor::pos();
  switch (column) {
    case PictureColumn: {
      bool has = !CurrentFileName(FilePair::Picture).empty();
      for (QAction* action : {c_->pictureView, c_->pictureEdit, c_->pictureChange, c_->pictureMove, c_->pictureCopy,
                              c_->pictureClear})
        action->setEnabled(has);
      // Depends on the buffer alone, so a file can be pasted into a slide that has none yet.
      c_->picturePaste->setEnabled(!pictureBuffer_[1].empty());
      forms::PopupMenuAt(*pictureMenu_, where);
      break;
    }
    case SoundColumn: {
      bool has = !CurrentFileName(FilePair::Sound).empty();
      for (QAction* action : {c_->soundListen, c_->soundEdit, c_->soundChange, c_->soundMove, c_->soundCopy,
                              c_->soundClear})
        action->setEnabled(has);
      c_->soundPaste->setEnabled(!soundBuffer_[1].empty());
      forms::PopupMenuAt(*soundMenu_, where);
      break;
    }
    case TransitionColumn:
      forms::PopupMenuAt(*transitionMenu_, where);
      // A row refresh also turns an out-of-range effect number into "0".
      RefreshRow(current_);
      break;
    case TextColumn:
      EditMessage();
      break;
    case TimeColumn:
      EditOffset();
      break;
    case PositionColumn:
      forms::PopupMenuAt(*positionMenu_, where);
      break;
    default:
      break;
  }
}

void SetupWindow::CopyFilesOf(FilePair pair) {
  (pair == FilePair::Picture ? pictureBuffer_ : soundBuffer_) = CopyFiles(program_.show, current_, pair);
}

// Pictures and sounds have separate buffers, so copying one does not disturb the other. Element 1
// is the file name: empty means nothing was copied, and the question shows it beside the name it
// would replace.
void SetupWindow::PasteFilesInto(FilePair pair) {
  const FileFields& buffer = pair == FilePair::Picture ? pictureBuffer_ : soundBuffer_;
  if (buffer[1].empty()) {
    Tell(text::kNothingToPaste);
    return;
  }
  if (!IsValidRow(program_.show, current_)) return;
  const char* title = pair == FilePair::Picture ? text::kTitlePasteImage : text::kTitlePasteWave;
  if (!AskYesNo(text::PasteFile(buffer[1], CurrentFileName(pair)), title)) return;
  PasteFiles(program_.show, current_, pair, buffer);
  RefreshRow(current_);
}

// Clears without asking, unlike pasting and moving.
void SetupWindow::ClearFilesOf(FilePair pair) {
  ClearFiles(program_.show, current_, pair);
  RefreshRow(current_);
}

// Only starts the drag. The files change in DropMove, after the question there is answered with
// Yes.
void SetupWindow::StartMove(FilePair pair) {
  if (!IsValidRow(program_.show, current_)) return;
  int column = pair == FilePair::Picture ? PictureColumn : SoundColumn;
  view_->startMove(current_, column, QString::fromStdString(CurrentFileName(pair)));
}

// Takes the source row from the drag rather than from current_. Dropping on the same row or
// outside the two file columns does nothing. Two rows change, hence the full refresh.
void SetupWindow::DropMove(int fromRow, int column, int toRow) {
  if (column != PictureColumn && column != SoundColumn) return;
  if (!IsValidRow(program_.show, toRow) || !IsValidRow(program_.show, fromRow) || fromRow == toRow) return;
  bool picture = column == PictureColumn;
  if (!AskYesNo(picture ? text::kMoveImageHere : text::kMoveWaveHere, picture ? text::kTitleMoveImage : text::kTitleMoveWave))
    return;
  MoveFiles(program_.show, fromRow, toRow, picture ? FilePair::Picture : FilePair::Sound);
  RefreshLists();
}

void SetupWindow::SetPosition(const std::string& code) {
  if (!IsValidRow(program_.show, current_)) return;
  program_.show.slides[std::size_t(current_)][field::Position] = code;
  RefreshRow(current_);
}

// Can change every row after the current one, so a single row refresh would not do.
void SetupWindow::DupeToEnd() {
  if (!IsValidRow(program_.show, current_)) return;
  if (!AskYesNo(text::DupePosition(), text::kTitleDupePosition)) return;
  DupePositionToEnd(program_.show, current_);
  RefreshLists();
}

// Stored as decimal text; the row refresh replaces a number that is out of range with "0".
void SetupWindow::SetEffect(int number) {
  if (!IsValidRow(program_.show, current_)) return;
  program_.show.slides[std::size_t(current_)][field::EffectNumber] = std::to_string(number);
  RefreshRow(current_);
}

void SetupWindow::Listen() {
  if (!program_.sound.wavePresent) {
    Say(text::kNoWaveDevice);
    return;
  }
  if (!IsValidRow(program_.show, current_)) return;
  const Slide& slide = program_.show.slides[std::size_t(current_)];
  if (slide[field::WaveFile].empty()) return;
  Hourglass hourglass;
  // Comes before the file check, so the previous sound ends even when the new file is not found.
  StopListening();
  std::string path = BuildPath(slide[field::WavePath], slide[field::WaveFile]);
  std::error_code error;
  // With the error_code overload a path that cannot be examined gives false instead of throwing,
  // and is reported as not found.
  if (!std::filesystem::is_regular_file(path, error)) {
    Tell(text::WaveNotFound(path));
    return;
  }
#ifdef LUMI_HAVE_MMSYSTEM
  // The path goes in quotes; one with a quote of its own could end the name early.
  if (path.find('"') != std::string::npos) {
    Tell(text::WaveNotFound(path));
    return;
  }
  auto send = [](const std::string& command) { return mmsystem::mciSendString(command.c_str(), nullptr, 0, 0); };
  mmsystem::MCIERROR failure = send("open \"" + path + "\" type waveaudio alias " + kWaveAlias);
  // Without "wait" the command returns at once and the sound plays on, so the device stays open
  // until StopListening closes it.
  if (failure == 0) failure = send(std::string("play ") + kWaveAlias);
  if (failure != 0) {
    char message[256] = {};
    mmsystem::mciGetErrorString(failure, message, sizeof message);
    // If open worked but play failed, the alias would stay taken and block the next Listen.
    send(std::string("close ") + kWaveAlias);
    Tell(message);
    return;
  }
  // Set only when open and play both succeeded. It stays true after the sound has run out, because
  // the device is still open then.
  wavePlaying_ = true;
#endif
}

// Can be called at any time; when nothing was opened it sends no command.
void SetupWindow::StopListening() {
#ifdef LUMI_HAVE_MMSYSTEM
  if (!wavePlaying_) return;
  mmsystem::mciSendString((std::string("stop ") + kWaveAlias).c_str(), nullptr, 0, 0);
  mmsystem::mciSendString((std::string("close ") + kWaveAlias).c_str(), nullptr, 0, 0);
#endif
  wavePlaying_ = false;
}

void SetupWindow::LeaveColumn(int column) {
  if (column == SoundColumn) StopListening();
}

// Decodes the picture for the thumbnail and stores the time this took as the slide's load time,
// which is why the lists are refreshed at the end.
void SetupWindow::ShowThumbnail() {
  if (!IsValidRow(program_.show, current_)) return;
  Slide& slide = program_.show.slides[std::size_t(current_)];
  if (slide[field::ImageFile].empty()) {
    Tell(text::kNoImage);
    return;
  }
  Hourglass hourglass;
  std::string path = BuildPath(slide[field::ImagePath], slide[field::ImageFile]);
  QElapsedTimer clock;
  clock.start();
  picture::DecodedPicture decoded;
  try {
    decoded = picture::DecodeFile(path);
  } catch (const forms::RuntimeError& error) {
    // Returns before anything is set, so the old thumbnail and the old load time remain.
    ReportError(error.number());
    return;
  }
  const picture::Image& image = decoded.image;
  // The image only refers to the decoded pixels, four bytes each, without copying them, so decoded
  // must live until the pixmap has been made.
  QImage frame(reinterpret_cast<const uchar*>(image.pixels.data()), image.width, image.height, image.width * 4,
               QImage::Format_RGB32);
  QPixmap scaled = QPixmap::fromImage(frame.scaled(thumbnail_->contentsRect().size(), Qt::KeepAspectRatio,
                                                   Qt::SmoothTransformation));
  thumbnail_->setPixmap(scaled);
  double seconds = clock.elapsed() / 1000.0;
  // Rounds to hundredths of a second: 1234 ms is 1.234, times 100 and rounded is 123, stored as
  // 1.23.
  slide[field::LoadTime] = forms::NumberText(std::round(seconds * 100) / 100);
  RefreshLists();
}

void SetupWindow::PreviewPictureOfCurrent() {
  if (!IsValidRow(program_.show, current_)) return;
  if (program_.show.slides[std::size_t(current_)][field::ImageFile].empty()) {
    Tell(text::kNoImage);
    return;
  }
  dialogs_.PreviewPicture(this, program_, current_);
}

// The in-place editors.

void SetupWindow::PlaceEditor(QLineEdit& editor, int row, int column, const QString& value) {
  // Two pixels more above and below, so the editor's frame does not cut into the text.
  QRect cell = view_->visualRect(model_->index(row, column)).adjusted(0, -2, 0, 2);
  // A message is longer than its column shows: give the editor room to the right.
  if (&editor == messageEditor_) {
    // About 32 characters wide but never past the viewport's right edge. With a cell at 300, 80
    // wide, 7 pixels per character and a viewport of 500, 224 is wanted and 200 is given.
    int wide = editor.fontMetrics().averageCharWidth() * 32;
    cell.setWidth(std::min(std::max(cell.width(), wide), view_->viewport()->width() - cell.left()));
  }
  editor.setGeometry(cell);
  editor.setText(value);
  editor.show();
  editor.raise();
  editor.setFocus();
  editor.selectAll();
}

void SetupWindow::EditMessage() {
  if (!IsValidRow(program_.show, current_)) return;
  // Has to come before PlaceEditor, which takes the cell's position as it is on the screen at that
  // moment.
  view_->scrollTo(model_->index(current_, TextColumn));
  PlaceEditor(*messageEditor_, current_, TextColumn,
              QString::fromStdString(program_.show.slides[std::size_t(current_)][field::OverlayText]));
}

// The first slide's offset cannot be edited here, so row 0 is left out.
void SetupWindow::EditOffset() {
  if (!IsValidRow(program_.show, current_) || current_ == 0) return;
  view_->scrollTo(model_->index(current_, TimeColumn));
  PlaceEditor(*offsetEditor_, current_, TimeColumn,
              QString::fromStdString(program_.show.slides[std::size_t(current_)][field::TimeOffset]));
}

// Visibility is the only record of an open editor, so hiding one is all it takes to close it.
QLineEdit* SetupWindow::ActiveEditor() const {
  if (messageEditor_->isVisible()) return messageEditor_;
  if (offsetEditor_->isVisible()) return offsetEditor_;
  return nullptr;
}

// Writes to the slide at current_, so the row must not change while an editor is open. An empty
// offset is accepted and removes the old one; a non-numeric one keeps the editor open with its
// text.
bool SetupWindow::CommitEditor() {
  QLineEdit* editor = ActiveEditor();
  if (!editor || !IsValidRow(program_.show, current_)) return false;
  std::string value = editor->text().toStdString();
  Slide& slide = program_.show.slides[std::size_t(current_)];
  if (editor == offsetEditor_) {
    if (!value.empty() && !forms::IsNumeric(value)) {
      forms::MsgBox(text::kOffsetNotNumeric, forms::MB_OK | forms::MB_ICONEXCLAMATION);
      editor->setFocus();
      return false;
    }
    slide[field::TimeOffset] = value;
  } else {
    slide[field::OverlayText] = value;
  }
  // The value is already in the slide, so the loss of focus that follows cannot drop it.
  editor->hide();
  view_->setFocus();
  RefreshLists();
  return true;
}

// Nothing was written while typing, so hiding the editor is enough to keep the old value.
void SetupWindow::CancelEditor() {
  if (QLineEdit* editor = ActiveEditor()) {
    editor->hide();
    view_->setFocus();
  }
}

// Serves the two in-place editors first; other watched objects only reach the last test. Events
// that are not consumed return false and go on to their widget.
bool SetupWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == messageEditor_ || watched == offsetEditor_) {
    auto* editor = static_cast<QLineEdit*>(watched);
    switch (event->type()) {
      case QEvent::KeyPress: {
        // The editor's keys stop here: Enter must not reach the playlist, where it would open
        // the column's dialog.
        int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Escape) {
          CancelEditor();
          return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
          CommitEditor();
          return true;
        }
        break;
      }
      case QEvent::MouseButtonDblClick:
        CommitEditor();
        return true;
      case QEvent::FocusOut:
        // Leaving the editor drops what was typed, unless a refusal's message took the focus.
        if (editor->isVisible() && !QApplication::activeModalWidget()) editor->hide();
        break;
      default:
        break;
    }
    return false;
  }
  // loading_ holds the refresh back while the window is loading.
  if (event->type() == QEvent::FocusOut && !loading_) RefreshLists();  // the two show switches
  return false;
}

}  // namespace saver::setup
