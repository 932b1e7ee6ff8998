// The start-up steps that need no window: shared by the program's modes and the --check command,
// and linked into the part of the program that starts without the window system's libraries.
#include "startup.h"

#include <app/command_line.h>
#include <app/paths.h>
#include <app/product.h>
#include <app/report_error.h>
#include <app/settings.h>
#include <app/state.h>
#include <forms/error_numbers.h>

namespace saver {

forms::Trap StartupTrap() {
  return forms::Trap({forms::err::IllegalFunctionCall, forms::err::TypeMismatch}, ReportError);
}

void PrepareState(ProgramState& state, const std::vector<std::string>& arguments, const std::string& executable,
                  bool createFolder) {
  forms::Trap trap = StartupTrap();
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

}  // namespace saver
