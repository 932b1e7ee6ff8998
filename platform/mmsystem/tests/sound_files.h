#pragma once
// Small wave and MIDI files written by the tests themselves.
#include <cstdint>
#include <string>

namespace sound_files {

// A 16-bit mono PCM tone of `ms` milliseconds at `rate` samples per second.
void WriteTone(const std::string& path, int ms, int rate = 22050);

// A format-0 MIDI file with `notes` quarter notes at `bpm`, 480 ticks per quarter note.
void WriteTune(const std::string& path, int notes, int bpm);

std::string TempFolder();  // a fresh folder for one test program

}  // namespace sound_files
