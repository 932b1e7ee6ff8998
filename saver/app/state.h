#pragma once
// The program's shared state: program folder, help file, command line, settings, the show
// and the sound devices found at start. One instance, `Program()`, lives for the whole run;
// the routines take the state they work on, so tests can use their own.
#include <app/settings.h>
#include <show/show.h>

#include <cstdint>
#include <string>

namespace saver {

// Filled at start-up (sound devices and the system volumes found then).
struct SoundDevices {
  bool wavePresent = false;
  bool midiPresent = false;
  bool waveVolumeReadable = false;
  bool midiVolumeReadable = false;
  uint16_t waveLeft = 0, waveRight = 0;  // the levels found at start
  uint16_t midiLeft = 0, midiRight = 0;
};

struct ProgramState {
  std::string programFolder;  // always with its trailing separator
  std::string helpFile;       // program folder + "lumivpro.hlp"
  std::string commandLine;    // the arguments joined by blanks
  // The data file named on the command line; while it is not empty, DataFilePath and
  // DataFileName are neither read from nor written to the settings file.
  std::string commandLineDataFile;
  Settings settings;
  Show show;
  SoundDevices sound;

  std::string settingsFile() const;  // program folder + "lumivpro.ini"
  std::string dataFile() const;      // BuildPath(DataFilePath, DataFileName)
};

ProgramState& Program();

}  // namespace saver
