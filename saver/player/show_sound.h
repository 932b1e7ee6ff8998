#pragma once
// The show's sound: a wave per slide through sndPlaySound, and the background music through MCI
// command strings on the device alias "scrMid", opened at the first activation, kept going per
// slide and closed with the show. File names go into the commands quoted.
#include <functional>
#include <string>

namespace saver {

struct ProgramState;

// Plays a wave file, or ends the wave that plays when `name` is "NoSound".
void PlayWave(const std::string& name);

// Opens the background music when the midi device is present and PlayMidi is on. The file is
// looked for in MidiFolder and then in the program folder; when it is in neither, PlayMidi is
// switched off for the rest of the run. An MCI error other than "unknown device name" is handed
// to `showError` as its text.
void OpenShowMusic(ProgramState& state, const std::function<void(const std::string&)>& showError);

// Per slide: starts the music on the first tick; later restarts it on every slide (MidiRepeat)
// or only when it has stopped.
void KeepMusicGoing(ProgramState& state, bool firstTick);

// The end of the show: silences the wave and closes the music.
void CloseShowSound(const ProgramState& state);

}  // namespace saver
