// lumivpro: the screen saver program. "/s" plays the show, anything else opens setup;
// "--check" reads a show and reports what the player would find; "--help" and "--version"
// answer without a display. Those three run here, without the libraries of the modes with
// windows, which are loaded only for those modes (windowed_program.h).
#include "check_command.h"
#include "startup.h"
#include "windowed_program.h"

#include <app/program_options.h>
#include <app/state.h>

#include <iostream>

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  if (auto status = saver::AnswerFromCommandLine(arguments, std::cout, std::cerr)) return *status;
  if (saver::IsCheckCommand(arguments)) {
    saver::ProgramState& state = saver::Program();
    saver::PrepareState(state, {}, {}, false);
    return saver::RunCheck(state, {arguments.begin() + 1, arguments.end()}, std::cout, std::cerr);
  }
  return saver::RunWindowed(argc, argv);
}
