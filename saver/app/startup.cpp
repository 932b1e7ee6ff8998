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
#include <show/show_file.h>
#include <user/user.h>

#include <QApplication>
#include <QGuiApplication>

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

  SingleInstance instance(QString::fromStdString(options.instanceName));
  bool anotherCopy = false;
  trap([&] { anotherCopy = instance.AnotherCopyIsRunning(); });
  if (anotherCopy) return 0;

  PrepareState(state, arguments, options.executable);
  trap([&] {
    ReadShow(state);
    ValidateShow(state);
  });
  trap([&] { TakeOverVolumes(state); });

  int exitCode = 0;
  trap([&] {
    if (RequestsShow(state.commandLine)) {
      restorePointer();
      exitCode = RunPlayer();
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
