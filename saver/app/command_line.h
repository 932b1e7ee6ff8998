#pragma once
// The command line: the data file it names and the mode it asks for.
#include <string>
#include <vector>

namespace saver {

struct ProgramState;

// Looks for ".lvd" (any case); the last word up to its end is the command-line data file, and
// DataFilePath / DataFileName are taken from it (no separator: the program folder).
void ParseCommandLine(ProgramState& state);
// The command line from the program's arguments, joined by blanks, and its data file: the first
// argument ending in ".lvd" (any case) is the data file whole, blanks and all, as the shell
// passed it ("/s 'My Shows/summer 2026.lvd'"); without one, as ParseCommandLine finds it.
void ParseArguments(ProgramState& state, const std::vector<std::string>& arguments);
// "/S" in any case as the first two characters runs the show; anything else runs setup.
bool RequestsShow(const std::string& commandLine);
// The same for the program's arguments: the first one asks, unless it is the data file itself.
bool RequestsShow(const std::vector<std::string>& arguments);

}  // namespace saver
