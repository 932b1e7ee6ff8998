#pragma once
// The program's start-up, mode choice and exit, in their order. Every step is trapped: errors 5
// and 13 are ignored, every other one goes to ReportError, and the next step runs all the same.
#include <forms/trap.h>

#include <string>
#include <vector>

namespace saver {

struct ProgramState;

struct StartupOptions {
  std::string executable;  // the program file, for the program folder (empty: this process's)
  std::string instanceName;  // the single-instance server name (empty: the per-user one)
};

// Runs the program on `arguments` (without the program name) and returns its exit code. "/s"
// with no show named and no current show on disk plays the demo show that comes with the
// program (FindDemoShow); when there is none, a message says how to make a show and the
// exit code is 1.
// Needs a QApplication.
int RunProgram(ProgramState& state, const std::vector<std::string>& arguments, const StartupOptions& options = {});

// The first start-up steps that prepare the state, shared with the --check command: program
// folder and help file, the command line's data file, the settings. With `createFolder` false
// nothing is written: a missing per-user program folder is not made, and a password in the old
// digit form is not rewritten.
void PrepareState(ProgramState& state, const std::vector<std::string>& arguments, const std::string& executable,
                  bool createFolder = true);

// The trap of every start-up step: errors 5 and 13 are ignored, every other one goes to ReportError.
forms::Trap StartupTrap();

}  // namespace saver
