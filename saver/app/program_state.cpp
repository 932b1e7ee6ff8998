/*
 * Holds the one shared program state and derives its file paths on each call, so they follow later
 * changes.
 */
#include <app/paths.h>
#include <app/product.h>
#include <app/state.h>

namespace saver {

std::string ProgramState::settingsFile() const { return programFolder + kSettingsFileName; }

std::string ProgramState::dataFile() const {
  return BuildPath(settings.DataFilePath, settings.DataFileName);
}

ProgramState& Program() {
  static ProgramState state;
  return state;
}

}  // namespace saver
