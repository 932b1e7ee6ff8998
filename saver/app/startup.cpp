/*
 * Takes the program from its arguments to its exit code. RunProgram looks for another copy,
 * prepares the state, settles which show to play, reads and validates it, takes over the volumes,
 * then runs the show or the setup window. The steps share one ProgramState and depend on their
 * order: the settings must be in place before the show's path is used, and the volumes are put
 * back last.
 */
#include "startup.h"

#include "single_instance.h"

#include <app/command_line.h>
#include <app/paths.h>
#include <app/player_entry.h>
#include <app/product.h>
#include <app/report_error.h>
#include <app/setup_entry.h>
#include <app/state.h>
#include <app/volumes.h>
#include <forms/msgbox.h>
#include <forms/trap.h>
#include <host/run_show.h>
#include <host/show_switches.h>
#include <host/sound_font_setting.h>
#include <host/sound_owner.h>
#include <show/show_file.h>
#include <user/user.h>

#include <QApplication>
#include <QGuiApplication>

#include <filesystem>

namespace saver {
namespace {

void showHourglass() {
  user::SetCursor(user::LoadCursor(user::IDC_WAIT));
  if (qApp) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

void restorePointer() {
  user::SetCursor(user::LoadCursor(user::IDC_ARROW));
  // Qt stacks override cursors, so a single restore could uncover an earlier one; the loop empties
  // the stack.
  if (qApp)
    while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
}

bool isFile(const std::string& path) {
  std::error_code ec;
  // The error_code form turns a failed lookup into false instead of an exception.
  return !NamesNoFile(path) && std::filesystem::is_regular_file(path, ec);
}

constexpr const char* kNoShowToPlay =
    "There is no slide show to play.  Start Lumivane Pro without /s to make a new show or open one, then start "
    "the show again.";

// With /s, no show named and no current show on disk, the demo show that comes with the program
// plays. False when there is none either: the user is told how to make a show.
bool chooseShowToPlay(ProgramState& state, const std::string& executable) {
  if (!state.commandLineDataFile.empty() || isFile(state.dataFile())) return true;
  std::string demo = FindDemoShow(executable);
  if (demo.empty()) {
    forms::MsgBox(kNoShowToPlay, forms::MB_OK | forms::MB_ICONINFORMATION, kProductTitle);
    return false;
  }
  // Named as on the command line, so the settings keep the user's own current show.
  auto slash = demo.rfind('/');
  state.commandLineDataFile = demo;
  // The cut falls after the last slash: "/a/demo.lvd" gives "/a/" and "demo.lvd". Without a slash,
  // npos + 1 wraps to 0, which leaves the folder empty and the name whole.
  state.settings.DataFilePath = demo.substr(0, slash + 1);
  state.settings.DataFileName = demo.substr(slash + 1);
  return true;
}

}  // namespace

int RunProgram(ProgramState& state, const std::vector<std::string>& arguments, const StartupOptions& options) {
  forms::Trap trap = StartupTrap();
  trap([] {
    showHourglass();
    forms::SetAppTitle(kProductTitle);
    QGuiApplication::setApplicationDisplayName(kProductTitle);
  });

  const ShowSwitches switches = ParseShowSwitches(arguments);
  SingleInstance instance(QString::fromStdString(options.instanceName));
  bool anotherCopy = false;
  // A hosted copy skips the question, so it neither ends in favour of a running copy nor takes the
  // name.
  if (!switches.hosted) trap([&] { anotherCopy = instance.AnotherCopyIsRunning(); });
  if (anotherCopy) return 0;

  PrepareState(state, arguments, options.executable);
  ApplySoundFontSetting(state.settingsFile());  // the setup window's preview plays music too
  bool showToPlay = true;
  if (RequestsShow(arguments)) trap([&] { showToPlay = chooseShowToPlay(state, options.executable); });
  if (!showToPlay) {
    trap([] { restorePointer(); });
    return 1;
  }
  const bool playing = switches.RequestsShow() || RequestsShow(arguments);
  trap([&] {
    if (!switches.folder.empty() && !std::filesystem::exists(state.dataFile())) return;  // a folder show needs none
    playing ? ReadShowToPlay(state) : ReadShow(state);
    ValidateShow(state);
  });
  // A hosted copy that gets no sound ownership leaves state.sound unfilled; with the readable
  // flags still false, RestoreVolumes changes nothing at the end.
  if (!switches.hosted || TakeSoundOwnership()) trap([&] { TakeOverVolumes(state); });

  int exitCode = 0;
  trap([&] {
    if (playing) {
      restorePointer();
      exitCode = RunShow(state, switches);
    } else {
      restorePointer();
      if (RunSetup()) {
        WriteSettings(state);
        WriteShow(state);
      }
    }
  });

  // Repeated in case an error ended the step above before its own restorePointer; with the stack
  // already empty the loop does nothing.
  trap([] { restorePointer(); });
  trap([&] { RestoreVolumes(state); });
  return exitCode;
}

}  // namespace saver
