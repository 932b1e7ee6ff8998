// Opens one setup dialog or preview on a show through the installed dialogs, as the setup
// window does, then writes the show back and says what the password and settings became:
//   dialog_host KIND SHOW.lvd [ROW]
// KIND: transitions, overlay, sound, midi, pictures, password, preview-picture,
// preview-transition, preview-overlay. For end-to-end runs under a virtual display.
#include <app/password.h>
#include <app/state.h>
#include <forms/widgets/application.h>
#include <mmsystem/mmsystem.h>
#include <setup/setup_dialogs.h>
#include <show/show_file.h>

#include <QApplication>
#include <QFileInfo>

#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: dialog_host KIND SHOW.lvd [ROW]\n");
    return 2;
  }
  QApplication app(argc, argv);
  forms::InstallHostHooks();
  const std::string kind = argv[1];
  saver::ProgramState state;
  const QFileInfo show(QString::fromLocal8Bit(argv[2]));
  state.programFolder = show.absolutePath().toStdString() + "/";
  state.settings.DataFilePath = state.programFolder;
  state.settings.DataFileName = show.fileName().toStdString();
  state.settings.LastPath1 = state.settings.LastPath2 = state.programFolder;
  saver::ReadShow(state);
  state.sound.wavePresent = mmsystem::waveOutGetNumDevs() > 0;
  state.sound.midiPresent = mmsystem::midiOutGetNumDevs() > 0;
  int row = argc > 3 ? std::atoi(argv[3]) : 0;

  auto& dialogs = saver::setup::InstalledDialogs();
  bool opened = true;
  if (kind == "transitions") opened = dialogs.EditTransitions(nullptr, state, row);
  else if (kind == "overlay") opened = dialogs.EditOverlayText(nullptr, state, row);
  else if (kind == "sound") opened = dialogs.ChooseSound(nullptr, state, row, saver::setup::SoundMode::Sound);
  else if (kind == "midi") opened = dialogs.ChooseSound(nullptr, state, row, saver::setup::SoundMode::Midi);
  else if (kind == "pictures") opened = dialogs.ChoosePictures(nullptr, state, row);
  else if (kind == "password") opened = dialogs.SetPassword(nullptr, state);
  else if (kind == "preview-picture") dialogs.PreviewPicture(nullptr, state, row);
  else if (kind == "preview-transition") dialogs.PreviewTransition(nullptr, state, row);
  else if (kind == "preview-overlay") dialogs.PreviewOverlay(nullptr, state, row);
  else {
    std::fprintf(stderr, "dialog_host: unknown kind %s\n", kind.c_str());
    return 2;
  }
  const bool written = saver::WriteShow(state);
  std::printf("opened=%d written=%d row=%d password=%s lastpicturefolder=%s\n", opened, written, row,
              saver::PasswordIsSet(state.settings) ? "set" : "none", state.settings.LastPath1.c_str());
  return opened && written ? 0 : 1;
}
