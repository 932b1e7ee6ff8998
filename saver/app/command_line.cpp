// The command line's data file and mode.
#include <app/command_line.h>
#include <app/paths.h>
#include <app/state.h>

#include <algorithm>
#include <cctype>

namespace saver {
namespace {

// The unsigned char parameter matters: tolower is undefined for negative values, which bytes above
// 127 can be as plain char.
std::string lowered(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return text;
}

void useDataFile(ProgramState& state, const std::string& word) {
  state.commandLineDataFile = word;

  auto separator = word.rfind(kSeparator);
  if (separator != std::string::npos) {
    // The folder keeps its trailing separator. With '/', "shows/trip.lvd" splits into "shows/" and
    // "trip.lvd".
    state.settings.DataFilePath = word.substr(0, separator + 1);
    state.settings.DataFileName = word.substr(separator + 1);
  } else {
    state.settings.DataFilePath = state.programFolder;
    state.settings.DataFileName = word;
  }
}

bool namesDataFile(const std::string& argument) { return lowered(argument).ends_with(".lvd"); }

}  // namespace

void ParseCommandLine(ProgramState& state) {
  const std::string& line = state.commandLine;
  // Only the search uses the lowered copy. It has the same length, so the position also fits the
  // original line, whose case is kept. "/s my trip.LVD x" is cut to "/s my trip.LVD", then to
  // "trip.LVD".
  auto found = lowered(line).find(".lvd");
  if (found == std::string::npos) return;
  std::string word = line.substr(0, found + 4);
  auto blank = word.rfind(' ');
  if (blank != std::string::npos) word.erase(0, blank + 1);
  useDataFile(state, word);
}

void ParseArguments(ProgramState& state, const std::vector<std::string>& arguments) {
  state.commandLine.clear();
  // The joined line is stored before any search, because ParseCommandLine reads it from the state.
  for (const std::string& argument : arguments) state.commandLine += (state.commandLine.empty() ? "" : " ") + argument;
  for (const std::string& argument : arguments) {
    if (namesDataFile(argument)) {
      useDataFile(state, argument);
      return;
    }
  }
  // Reached when no argument ends in ".lvd"; "trip.lvd.bak" still yields "trip.lvd" this way.
  ParseCommandLine(state);
}

bool RequestsShow(const std::string& commandLine) {
  // Only two characters are looked at, so "/show" counts as well.
  return commandLine.size() >= 2 && commandLine[0] == '/' && (commandLine[1] == 's' || commandLine[1] == 'S');
}

bool RequestsShow(const std::vector<std::string>& arguments) {
  // Here a data file's path starts with "/" too: "/srv/shows/trip.lvd" names a file, not "/s".
  return !arguments.empty() && !namesDataFile(arguments.front()) && RequestsShow(arguments.front());
}

}  // namespace saver
