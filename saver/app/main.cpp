// lumivpro: the screen saver program. "/s" plays the show, anything else opens setup;
// "--check" reads a show and reports what the player would find; "--help" and "--version"
// answer without a display.
#include "check_command.h"
#include "startup.h"

#include <app/display_check.h>
#include <app/program_options.h>
#include <app/state.h>
#include <host/hosted_process.h>
#include <host/show_switches.h>

#include <QApplication>

#include <iostream>

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  if (auto status = saver::AnswerFromCommandLine(arguments, std::cout, std::cerr)) return *status;
  if (saver::IsCheckCommand(arguments)) {
    saver::ProgramState& state = saver::Program();
    saver::PrepareState(state, {}, {}, false);
    return saver::RunCheck(state, {arguments.begin() + 1, arguments.end()}, std::cout, std::cerr);
  }
  if (!saver::DisplayNamed()) {
    std::cerr << saver::kNoDisplayMessage << "\n";
    return 1;
  }
  if (saver::ParseShowSwitches(arguments).hosted) saver::PrepareHostedProcess();
  std::optional<saver::NoDisplayGuard> noDisplay(std::in_place);
  QApplication application(argc, argv);
  noDisplay.reset();
  return saver::RunProgram(saver::Program(), arguments);
}
