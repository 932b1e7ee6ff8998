// lumivpro: the screen saver program. "/s" plays the show, anything else opens setup;
// "--check" reads a show and reports what the player would find.
#include "check_command.h"
#include "startup.h"

#include <app/state.h>
#include <host/hosted_process.h>
#include <host/show_switches.h>

#include <QApplication>

#include <iostream>

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  if (saver::IsCheckCommand(arguments)) {
    saver::ProgramState& state = saver::Program();
    saver::PrepareState(state, {}, {}, false);
    return saver::RunCheck(state, {arguments.begin() + 1, arguments.end()}, std::cout, std::cerr);
  }
  if (saver::ParseShowSwitches(arguments).hosted) saver::PrepareHostedProcess();
  QApplication application(argc, argv);
  return saver::RunProgram(saver::Program(), arguments);
}
