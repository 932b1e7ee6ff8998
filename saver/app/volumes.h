#pragma once
// The sound devices and volumes: found and taken over at start, put back at the end. Without
// the multimedia layer in the build these do nothing (no devices).
#include <cstdint>

namespace saver {

struct ProgramState;

// Both channels of output device 0; a level outside 0..65535 is ignored, as are all errors.
void SetWaveVolume(int64_t left, int64_t right);
void SetMidiVolume(int64_t left, int64_t right);

// Counts the devices, reads the system volumes and applies WaveVol / MidiVol when not 0.
void TakeOverVolumes(ProgramState& state);
// Puts back the levels found at start, for each volume that could be read.
void RestoreVolumes(const ProgramState& state);

}  // namespace saver
