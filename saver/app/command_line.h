#pragma once
// The command line: the data file it names and the mode it asks for.
#include <string>

namespace saver {

struct ProgramState;

// Looks for ".lvd" (any case); the last word up to its end is the command-line data file, and
// DataFilePath / DataFileName are taken from it (no separator: the program folder).
void ParseCommandLine(ProgramState& state);
// "/S" in any case as the first two characters runs the show; anything else runs setup.
bool RequestsShow(const std::string& commandLine);

}  // namespace saver
