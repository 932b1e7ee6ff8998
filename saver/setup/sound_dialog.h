#pragma once
// SoundDialog: in "Sound" mode the wave file of each slide (stepping through the playlist), in
// "Midi" mode the show's background music and its repeat switch. A file can be heard before it
// is chosen (through the MCI layer, alias dlgWave), and a click on a file shows its length and
// format. Choices go straight into the show; there is nothing to cancel.
#include <QTimer>

#include <string>

#include "dialog_form.h"
#include "setup_dialogs.h"

namespace saver {
struct ProgramState;
}

namespace saver::setup {

class FolderBrowser;

std::string SoundCaption(const Show& show, int row);
std::string MidiCaption(bool repeat);
// Seconds as the dialog shows them: thousands grouped, one decimal ("1,234.5", "0.5").
std::string FormatSeconds(double seconds);
// The info label for a wave file and a midi file from the MCI status replies.
std::string WaveInfoText(double lengthMs, const std::string& bitsPerSample, const std::string& samplesPerSec);
std::string MidiInfoText(double lengthMs, const std::string& tempo);
// Text after a folder name, for the starting folder of a dialog: trailing blanks go.
std::string WithoutTrailingBlanks(std::string text);

class SoundDialog : public DialogForm {
public:
  SoundDialog(QWidget* parent, ProgramState& program, int& currentRow, SoundMode mode);
  ~SoundDialog() override;

  bool Playing() const { return playing_; }
  FolderBrowser& Browser() { return *browser_; }
  void Listen();  // "&TEST" or a right click: play, or stop what plays

protected:
  void done(int result) override;

private:
  void ShowSlide();
  void Step(int by);
  void FileClicked(const std::string& name);
  void ShowFileInfo(const std::string& path);
  void StopListening();
  void Poll();
  void ClearChoice();
  void Accept();
  std::string ChosenPath() const;
  void ShowMciError(unsigned error);
  bool DevicePresent() const;
  Slide& CurrentSlide();

  ProgramState& program_;
  int& row_;
  SoundMode mode_;
  std::string word_;        // "Sound" or "Midi"
  std::string deviceWord_;  // " waveaudio " or " sequencer "
  FolderBrowser* browser_;
  QLabel* fileLabel_;
  QLabel* info_;
  QPushButton* previous_ = nullptr;
  QPushButton* next_ = nullptr;
  QCheckBox* repeat_ = nullptr;
  QPushButton* test_;
  QTimer poll_;
  bool playing_ = false;
  double shownSeconds_ = -1;
};

}  // namespace saver::setup
