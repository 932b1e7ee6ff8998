// The entry of liblumivpro_windows.so: the modes with windows need a display, then the
// application object, then the start-up.
#include "startup.h"
#include "windowed_program.h"

#include <app/display_check.h>
#include <app/state.h>
#include <host/hosted_process.h>
#include <host/show_switches.h>

#include <QApplication>

#include <iostream>
#include <optional>
#include <string>
#include <vector>

extern "C" __attribute__((visibility("default"))) int lumivpro_run_windowed(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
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
