#pragma once
// The show, as the switches ask for it: into a host's window, or full screen; from the data
// file (in its order, shuffled, or from a start slide) or from a folder or a ZIP picture pack.
namespace saver {

struct ProgramState;
struct ShowSwitches;

// Returns the program's exit code: 0 when the show ended (also on SIGTERM or SIGINT in hosted
// mode), 1 when it could not start, 2 for a switch that could not be read.
int RunShow(ProgramState& state, const ShowSwitches& switches);

}  // namespace saver
