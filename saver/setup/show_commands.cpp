// The setup window's show commands: open, save, help, Preview, About, OK, Cancel and the
// window's close button.
#include "data_file_dialog.h"
#include "help_window.h"
#include "hourglass.h"
#include "playlist_view.h"
#include "setup_window.h"
#include "setup_window_parts.h"
#include "show_settings.h"
#include "slide_table_model.h"
#include "texts.h"
#include "volume_slider.h"

#include <app/product.h>
#include <app/volumes.h>
#include <forms/msgbox.h>
#include <show/show_file.h>
#include <show_player.h>

#include <QApplication>
#include <QCloseEvent>

namespace saver::setup {

bool SetupWindow::AskToSaveChanges(bool withCancel, bool& cancelled) {
  cancelled = false;
  if (!ShowChanged(program_.show)) return false;
  int buttons = withCancel ? forms::MB_YESNOCANCEL : forms::MB_YESNO;
  int answer = forms::MsgBox(text::SaveChangesFirst(program_.settings.DataFileName), buttons | forms::MB_ICONQUESTION,
                             text::kTitleSaveChanges);
  if (answer == forms::IDCANCEL) {
    cancelled = true;
    return false;
  }
  return answer == forms::IDYES;
}

void SetupWindow::OpenShow() {
  bool cancelled = false;
  if (AskToSaveChanges(false, cancelled) && WriteShow(program_)) RememberSaved(program_.show);
  DataFileRequest request{DataFileMode::Open, program_.settings.DataFilePath, program_.settings.DataFileName,
                          text::kOpenCaption, text::kDataPattern};
  DataFileChoice choice = RunDataFileDialog(this, request);
  if (choice.cancelled) return;

  // Read into a copy, so that a damaged or foreign file leaves the open show as it was.
  Hourglass hourglass;
  ProgramState candidate = program_;
  candidate.settings.DataFilePath = choice.folder;
  candidate.settings.DataFileName = choice.name;
  int error = ReadShow(candidate);
  if (error == 0) {
    ValidateShow(candidate);
    program_.show = std::move(candidate.show);
    program_.settings.DataFilePath = choice.folder;
    program_.settings.DataFileName = choice.name;
    if (program_.show.header.SlideDelay == 0) program_.show.header.SlideDelay = 1000;
    current_ = 0;
    RefreshLists();
    RememberSaved(program_.show);
    SetControlsFromShow();
  }
}

void SetupWindow::SaveShow() {
  DataFileRequest request{DataFileMode::Save, program_.settings.DataFilePath, program_.settings.DataFileName, {}, {}};
  DataFileChoice choice = RunDataFileDialog(this, request);
  if (choice.cancelled) return;
  std::string oldPath = program_.settings.DataFilePath, oldName = program_.settings.DataFileName;
  program_.settings.DataFilePath = choice.folder;
  program_.settings.DataFileName = choice.name;
  if (!WriteShow(program_)) {
    // The show was not written (the failure has been reported): it stays the show it was.
    program_.settings.DataFilePath = oldPath;
    program_.settings.DataFileName = oldName;
    return;
  }
  RememberSaved(program_.show);
  WriteSettings(program_);
  showNameLabel().setText(" " + QString::fromStdString(choice.name));
}

void SetupWindow::ShowHelp() { ShowHelpWindow(this); }

void SetupWindow::Preview() {
  StopListening();
  model_->SetEnabled(false);
  ShowPlayer(program_);
  model_->SetEnabled(true);
  UpdateEnabling();
  activateWindow();
  RefreshLists();
}

void SetupWindow::About() {
  forms::MsgBox(std::string(kProductTitle) +
                    "\r\rA slide-show screen saver: pictures with transitions, flying text, sounds and music.",
                forms::MB_OK | forms::MB_ICONINFORMATION, std::string("About ") + kProductTitle);
}

void SetupWindow::EndSetup(bool accepted) {
  StopListening();
  accepted_ = accepted;
  ended_ = true;
  hide();
}

void SetupWindow::Ok() { EndSetup(true); }

void SetupWindow::Cancel() {
  // Back to the volumes in force when setup started (the saved ones, or the system's own when
  // none was saved), and to the settings as they were.
  program_.settings = startSettings_;
  const SoundDevices& sound = program_.sound;
  if (sound.wavePresent) {
    if (startSettings_.WaveVol != 0) SetWaveVolume(startSettings_.WaveVol, startSettings_.WaveVol);
    else if (sound.waveVolumeReadable) SetWaveVolume(sound.waveLeft, sound.waveRight);
  }
  if (sound.midiPresent) {
    if (startSettings_.MidiVol != 0) SetMidiVolume(startSettings_.MidiVol, startSettings_.MidiVol);
    else if (sound.midiVolumeReadable) SetMidiVolume(sound.midiLeft, sound.midiRight);
  }
  EndSetup(false);
}

void SetupWindow::closeEvent(QCloseEvent* event) {
  if (ended_) {
    event->accept();
    return;
  }
  // The window manager's close button: ask about unsaved changes, as "open" does.
  bool cancelled = false;
  bool save = AskToSaveChanges(true, cancelled);
  if (cancelled) {
    event->ignore();
    return;
  }
  event->accept();
  if (save) Ok();
  else Cancel();
}

}  // namespace saver::setup
