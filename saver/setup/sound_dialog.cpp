/*
 * Lets the user pick and hear a wave file per slide, or one midi file for the show, by sending MCI
 * command strings. A click in the browser goes through FileClicked into the show at once, and
 * Listen then plays whatever the show holds. While a file plays, a timer follows its position and
 * notices the end. File details are read under a second alias, apart from the one that plays. Both
 * done() and the destructor stop playback.
 */
#include "sound_dialog.h"

#include <app/paths.h>
#include <app/report_error.h>
#include <app/state.h>
#include <forms/error_numbers.h>
#include <forms/msgbox.h>
#include <forms/numbers.h>
#include <forms/trap.h>
#include <forms/widgets/application.h>
#include <mmsystem/mmsystem.h>

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include <cmath>

#include "file_lists.h"

namespace saver::setup {
namespace {

constexpr const char* kAlias = "dlgWave";
constexpr const char* kInfoAlias = "tName";
constexpr int kPollMilliseconds = 100;

// One MCI command; the reply in `reply` (32 characters at most, as the dialog asks).
unsigned Mci(const std::string& command, std::string* reply = nullptr) {
  // Starts as zeros, so a command that writes no reply reads back as an empty string.
  char buffer[32] = {};
  unsigned error = mmsystem::mciSendString(command.c_str(), buffer, sizeof buffer, 0);
  if (reply) *reply = buffer;
  return error;
}

}  // namespace

std::string SoundCaption(const Show& show, int row) {
  const std::string& picture = show.slides[static_cast<std::size_t>(row)][field::ImageFile];
  return std::string(text::kSelectWaveFor) + (picture.empty() ? text::kSlideNumber + std::to_string(row) : picture);
}

std::string MidiCaption(bool repeat) { return repeat ? text::kSelectMidiDirectory : text::kSelectMidiFile; }

std::string FormatSeconds(double seconds) {
  // Rounding to tenths before splitting lets a carry reach the whole part: 59.96 becomes 600
  // tenths and shows as 60.0, not 59.10.
  const long long tenths = std::llround(seconds * 10);
  std::string whole = std::to_string(tenths / 10);
  // Commas go in from the right, so the positions still to come do not shift: 1234567 gets one at
  // 4, then one at 1, giving 1,234,567.
  for (int at = int(whole.size()) - 3; at > 0; at -= 3) whole.insert(std::size_t(at), ",");
  return whole + "." + std::to_string(tenths % 10);
}

std::string WaveInfoText(double lengthMs, const std::string& bitsPerSample, const std::string& samplesPerSec) {
  std::string khz = forms::NumberText(forms::Val(samplesPerSec) / 1000);
  return text::kLength + FormatSeconds(lengthMs / 1000) + text::kSeconds + ", " + bitsPerSample + text::kBitSuffix +
         ", " + khz + text::kKhz;
}

std::string MidiInfoText(double lengthMs, const std::string& tempo) {
  return text::kLength + FormatSeconds(lengthMs / 1000) + text::kSeconds + text::kTempo + tempo;
}

std::string WithoutTrailingBlanks(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

SoundDialog::SoundDialog(QWidget* parent, ProgramState& program, int& currentRow, SoundMode mode)
    : DialogForm(parent, text::kSoundDesignCaption), program_(program), row_(currentRow), mode_(mode) {
  const bool sound = mode == SoundMode::Sound;
  word_ = sound ? text::kSoundWord : text::kMidiWord;
  // The blanks on both sides are needed, because the word is pasted between "type" and "alias" in
  // the open commands.
  deviceWord_ = sound ? " waveaudio " : " sequencer ";

  browser_ = new FolderBrowser(this, false);
  browser_->setMinimumSize(380, 320);
  SetHelp(&browser_->FolderList(), text::SoundFolderHelp(word_));
  SetHelp(&browser_->FileList(), text::SoundFileListHelp(word_));
  browser_->SetPatterns(sound ? text::kWavePattern : text::kMidiPattern);
  Body().addWidget(browser_, 1);
  fileLabel_ = Label({}, "File");
  SetHelp(fileLabel_, sound ? text::kCurrentSoundFile : text::kCurrentMidiFile);
  info_ = Label({}, "Information");
  Body().addWidget(fileLabel_);
  Body().addWidget(info_);

  auto* buttons = new QHBoxLayout;
  if (sound) {
    previous_ = Button(text::kSoundPrevious, text::SoundNavigationHelp(false), [this] { Step(-1); });
    next_ = Button(text::kSoundNext, text::SoundNavigationHelp(true), [this] { Step(1); });
    previous_->setAccessibleName(QStringLiteral("Previous"));
    next_->setAccessibleName(QStringLiteral("Next"));
    buttons->addWidget(previous_);
    buttons->addWidget(next_);
  } else {
    repeat_ = CheckBox(text::kRepeat, text::kRepeatHelp);
    buttons->addWidget(repeat_);
    // On is stored as -1, but the code that reads the switch takes any nonzero value as on.
    connect(repeat_, &QCheckBox::toggled, this, [this](bool on) { program_.show.header.MidiRepeat = on ? -1 : 0; });
  }
  test_ = Button(text::kTest, text::SoundTestHelp(word_, DevicePresent()), [this] { Listen(); });
  test_->setAccessibleName(QStringLiteral("Test"));
  buttons->addWidget(test_);
  buttons->addWidget(Button(text::kClear, text::kClearHelp, [this] { ClearChoice(); }));
  buttons->addWidget(Button(text::kOK, text::kSaveSettings, [this] { Accept(); }));
  Body().addLayout(buttons);

  browser_->onFileClicked = [this](const std::string& name) { FileClicked(name); };
  browser_->onFileDoubleClicked = [this](const std::string& name) {
    // The file must be stored in the show before Accept closes the dialog.
    FileClicked(name);
    Accept();
  };
  browser_->onFileRightClicked = [this](const std::string& name) {
    // Listen plays what the show holds, so the clicked file is stored first. If something is
    // already playing, Listen stops it instead of starting this file.
    FileClicked(name);
    Listen();
  };
  browser_->onError = [](int error) { ReportError(error); };
  // In Midi mode, moving to a folder where the stored file name can be selected makes that folder
  // the show's MidiFolder, without a click on the file.
  browser_->onFolderChanged = [this] {
    if (mode_ == SoundMode::Midi && !program_.show.header.MidiFile.empty() && browser_->SelectFile(program_.show.header.MidiFile)) {
      program_.show.header.MidiFolder = browser_->Folder();
      fileLabel_->setText(Q(text::kFileSpaceColon + program_.show.header.MidiFile));
    }
  };
  poll_.setInterval(kPollMilliseconds);
  connect(&poll_, &QTimer::timeout, this, [this] { Poll(); });

  forms::Trap trap({422, forms::err::PathNotFound, forms::err::InvalidPropertyValue}, ReportError);
  if (sound) {
    // row_ refers to the caller's variable, so this correction and later steps are seen there too.
    // The loop then appends blank slides until the row exists, because CurrentSlide indexes
    // without a check.
    if (row_ < 0) row_ = 0;
    while (static_cast<int>(program_.show.slides.size()) <= row_) program_.show.slides.push_back(Slide{});
    trap([&] {
      const std::string& wavePath = CurrentSlide()[field::WavePath];
      std::string last = WithoutTrailingBlanks(program_.settings.LastPath2);
      // The slide's own folder comes first. The last used folder is tried when the slide has none
      // or it could not be set, and the program folder when the browser still has none.
      if (!(wavePath.empty() ? false : browser_->SetFolder(wavePath)) && !last.empty()) browser_->SetFolder(last);
      if (browser_->Folder().empty()) browser_->SetFolder(program_.programFolder);
    });
    ShowSlide();
  } else {
    const ShowHeader& header = program_.show.header;
    trap([&] {
      if (header.MidiFolder.empty() || !browser_->SetFolder(header.MidiFolder)) browser_->SetFolder(program_.programFolder);
    });
    fileLabel_->setText(Q(text::kMidiLabel + header.MidiFile));
    // Checking the box fires the toggled handler connected above, so a stored value such as 1 is
    // rewritten as -1 here.
    repeat_->setChecked(header.MidiRepeat != 0);
    setWindowTitle(Q(MidiCaption(header.MidiRepeat != 0)));
    browser_->SelectFile(header.MidiFile);
  }
  Centre();
}

// Covers a dialog destroyed without passing through done(). The button that StopListening touches
// still exists, since child widgets go later, in the base class destructor.
SoundDialog::~SoundDialog() { StopListening(); }

bool SoundDialog::DevicePresent() const {
  return mode_ == SoundMode::Sound ? program_.sound.wavePresent : program_.sound.midiPresent;
}

// row_ must be a valid index; the constructor makes sure of that in Sound mode, and Step keeps it
// below SlideCount().
Slide& SoundDialog::CurrentSlide() { return program_.show.slides[static_cast<std::size_t>(row_)]; }

void SoundDialog::ShowSlide() {
  setWindowTitle(Q(SoundCaption(program_.show, row_)));
  const Slide& slide = CurrentSlide();
  // A slide without a folder leaves the browser where it is, so neighbouring slides can be filled
  // from the same folder.
  if (!slide[field::WavePath].empty() && slide[field::WavePath] != browser_->Folder()) browser_->SetFolder(slide[field::WavePath]);
  fileLabel_->setText(Q(slide[field::WaveFile]));
  // Cleared first, so a slide without a wave file does not keep the highlight of the slide shown
  // before.
  browser_->FileList().clearSelection();
  if (!slide[field::WaveFile].empty()) browser_->SelectFile(slide[field::WaveFile]);
  previous_->setEnabled(row_ > 0);
  next_->setEnabled(row_ < program_.show.SlideCount() - 1);
}

void SoundDialog::Step(int by) {
  const int row = row_ + by;
  if (row < 0 || row > program_.show.SlideCount() - 1) return;
  row_ = row;
  ShowSlide();
}

void SoundDialog::FileClicked(const std::string& name) {
  if (mode_ == SoundMode::Sound) {
    CurrentSlide()[field::WavePath] = browser_->Folder();
    CurrentSlide()[field::WaveFile] = name;
    fileLabel_->setText(Q(text::kFileColon + name));
  } else {
    program_.show.header.MidiFile = name;
    program_.show.header.MidiFolder = browser_->Folder();
    fileLabel_->setText(Q(text::kFileSpaceColon + name));
  }
  // During playback the info label belongs to Poll, which writes the running position there.
  if (!playing_) ShowFileInfo(BuildPath(browser_->Folder(), name));
}

void SoundDialog::ShowFileInfo(const std::string& path) {
  if (!DevicePresent()) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const std::string alias = kInfoAlias;
  std::string length, first, second;
  // The chain stops at the first failure: once ok is false, no further status command is sent and
  // the label ends up empty.
  bool ok = Mci("open " + mmsystem::QuoteCommandArgument(path) + " type" + deviceWord_ + "alias " + alias) == 0;
  ok = ok && Mci("set " + alias + " time format milliseconds") == 0;
  ok = ok && Mci("status " + alias + " length", &length) == 0;
  if (mode_ == SoundMode::Sound) {
    ok = ok && Mci("status " + alias + " bitspersample", &first) == 0 && Mci("status " + alias + " samplespersec", &second) == 0;
    if (ok) info_->setText(Q(WaveInfoText(forms::Val(length), first, second)));
  } else {
    ok = ok && Mci("status " + alias + " tempo", &first) == 0;
    if (ok) info_->setText(Q(MidiInfoText(forms::Val(length), first)));
  }
  if (!ok) info_->clear();
  // Sent whether or not the queries worked, so the alias is free for the next file clicked.
  Mci("close " + alias);
  QApplication::restoreOverrideCursor();
}

std::string SoundDialog::ChosenPath() const {
  if (mode_ == SoundMode::Sound) {
    // CurrentSlide() is not const, so this const method indexes the list itself.
    const Slide& slide = program_.show.slides[static_cast<std::size_t>(row_)];
    return slide[field::WaveFile].empty() ? std::string() : BuildPath(slide[field::WavePath], slide[field::WaveFile]);
  }
  const ShowHeader& header = program_.show.header;
  return header.MidiFile.empty() ? std::string() : BuildPath(header.MidiFolder, header.MidiFile);
}

void SoundDialog::Listen() {
  // A second call works as the stop button, whichever file is selected by then.
  if (playing_) {
    StopListening();
    return;
  }
  const std::string path = ChosenPath();
  if (!DevicePresent() || path.empty()) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  unsigned error = Mci("open " + mmsystem::QuoteCommandArgument(path) + " type" + deviceWord_ + "alias " + kAlias);
  if (!error) error = Mci(std::string("play ") + kAlias);
  if (error) {
    // If open worked but play failed, the alias would stay taken and block the next open. The wait
    // cursor is also put back before the message box appears.
    Mci(std::string("close ") + kAlias);
    QApplication::restoreOverrideCursor();
    ShowMciError(error);
    return;
  }
  playing_ = true;
  test_->setText(Q(text::kStop));
  Mci(std::string("set ") + kAlias + " timeformat milliseconds");
  QApplication::restoreOverrideCursor();
  // Being below zero by more than the 0.1 threshold, this makes the first poll write the label
  // even at position 0.
  shownSeconds_ = -1;
  poll_.start();
}

void SoundDialog::Poll() {
  std::string position, mode;
  Mci(std::string("status ") + kAlias + " position", &position);
  const double seconds = forms::Val(position) / 1000;
  if (seconds - shownSeconds_ > 0.1) {
    shownSeconds_ = seconds;
    info_->setText(Q(FormatSeconds(seconds) + text::kSeconds));
  }
  // A failed status request counts as the end of playback, just like any mode other than playing.
  if (Mci(std::string("status ") + kAlias + " mode", &mode) != 0 || mode.find("playing") == std::string::npos) StopListening();
}

void SoundDialog::StopListening() {
  // The timer stops first, so no later tick asks about a closed alias. Calling this twice is
  // expected, as done() and the destructor both do: the second call finds playing_ false, sends
  // only a close and leaves the button alone.
  poll_.stop();
  if (!playing_) {
    Mci(std::string("close ") + kAlias);
    return;
  }
  Mci(std::string("stop ") + kAlias);
  Mci(std::string("close ") + kAlias);
  playing_ = false;
  test_->setText(Q(text::kTest));
}

void SoundDialog::ShowMciError(unsigned error) {
  if (error == mmsystem::MCIERR_INVALID_DEVICE_NAME) return;
  char message[128] = {};
  mmsystem::mciGetErrorString(error, message, sizeof message);
  forms::MsgBox(text::kErrorSpace + std::string(message));
}

void SoundDialog::ClearChoice() {
  if (mode_ == SoundMode::Sound) {
    // Folder and file are emptied together, after which ChosenPath returns an empty string and
    // Listen has nothing to start.
    CurrentSlide()[field::WavePath].clear();
    CurrentSlide()[field::WaveFile].clear();
  } else {
    program_.show.header.MidiFolder.clear();
    program_.show.header.MidiFile.clear();
  }
  fileLabel_->clear();
  browser_->FileList().clearSelection();
}

void SoundDialog::Accept() {
  // The constructor falls back on this folder for slides without one. Midi mode needs no such
  // memory, since its folder is kept in the show's header.
  if (mode_ == SoundMode::Sound) program_.settings.LastPath2 = browser_->Folder();
  accept();
}

void SoundDialog::done(int result) {
  // QDialog sends both accept and reject through done(), so playback ends here however the user
  // leaves.
  StopListening();
  DialogForm::done(result);
}

}  // namespace saver::setup
