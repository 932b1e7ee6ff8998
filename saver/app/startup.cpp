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
#include <forms/error_numbers.h>
#include <forms/msgbox.h>
#include <forms/trap.h>
#include <host/run_show.h>
#include <host/show_switches.h>
#include <host/sound_owner.h>
#include <show/show_file.h>
#include <user/user.h>

#include <QApplication>
#include <QGuiApplication>

#include <filesystem>

namespace saver {
namespace {

forms::Trap startupTrap() {
  return forms::Trap({forms::err::IllegalFunctionCall, forms::err::TypeMismatch}, ReportError);
}

void showHourglass() {
  user::SetCursor(user::LoadCursor(user::IDC_WAIT));
  if (qApp) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

void restorePointer() {
  user::SetCursor(user::LoadCursor(user::IDC_ARROW));
  if (qApp)
    while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
}

}  // namespace

void PrepareState(ProgramState& state, const std::vector<std::string>& arguments, const std::string& executable,
                  bool createFolder) {
  forms::Trap trap = startupTrap();
  trap([&] {
    state.programFolder = FindProgramFolder(executable, createFolder);
    state.helpFile = state.programFolder + kHelpFileName;
  });
  trap([&] {
    state.commandLineDataFile.clear();
    ParseArguments(state, arguments);
  });
  trap([&] { ReadSettings(state, createFolder); });
}

int RunProgram(ProgramState& state, const std::vector<std::string>& arguments, const StartupOptions& options) {
  forms::Trap trap = startupTrap();
  trap([] {
    showHourglass();
    forms::SetAppTitle(kProductTitle);
    QGuiApplication::setApplicationDisplayName(kProductTitle);
  });

  const ShowSwitches switches = ParseShowSwitches(arguments);
  SingleInstance instance(QString::fromStdString(options.instanceName));
  bool anotherCopy = false;
  if (!switches.hosted) trap([&] { anotherCopy = instance.AnotherCopyIsRunning(); });
  if (anotherCopy) return 0;

  PrepareState(state, arguments, options.executable);
  trap([&] {
    if (!switches.folder.empty() && !std::filesystem::exists(state.dataFile())) return;  // a folder show needs none
    ReadShow(state);
    ValidateShow(state);
  });
  if (!switches.hosted || TakeSoundOwnership()) trap([&] { TakeOverVolumes(state); });

  int exitCode = 0;
  trap([&] {
    if (switches.RequestsShow() || RequestsShow(state.commandLine)) {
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

  trap([] { restorePointer(); });
  trap([&] { RestoreVolumes(state); });
  return exitCode;
}

}  // namespace saver
