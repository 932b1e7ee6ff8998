#pragma once
// `lumivpro --check [FILE.lvd] [--json]`: reads a show as the player would (the rows ReadShow
// and ValidateShow give, one at a time) and prints the header and every slide, with the pictures and sounds it would
// look for and whether they exist. Messages ReadShow would show in a box go to standard error.
// It writes nothing. Exit code 0 when the file was read, 1 when it could not be or was damaged
// (what could be read of a damaged file is reported all the same).
#include <iosfwd>
#include <string>
#include <vector>

namespace saver {

struct ProgramState;

// True when the arguments ask for the check (the first one is "--check").
bool IsCheckCommand(const std::vector<std::string>& arguments);

// Runs the check on `arguments` (after "--check"): an optional file and an optional "--json".
// `state` must hold the program folder and the settings (for the current data file).
int RunCheck(ProgramState& state, const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

}  // namespace saver
