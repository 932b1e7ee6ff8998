#pragma once
// Reads what the sequencer device reports about a Standard MIDI File without playing it: its
// length in milliseconds (following the tempo map) and its first tempo.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace mmsystem::detail {

struct MidiTiming {
  uint32_t lengthMs = 0;
  uint32_t tempoBpm = 120;  // of the first tempo event, 120 when the file sets none
};

// The Standard MIDI File in `bytes`: the bytes themselves ("MThd"), or the "data" chunk of a
// RIFF MIDI file (.rmi: "RIFF" size "RMID"). None for anything else.
std::optional<std::vector<uint8_t>> StandardMidiBytes(const std::vector<uint8_t>& bytes);
std::optional<std::vector<uint8_t>> ReadStandardMidiFile(const std::string& path);

std::optional<MidiTiming> ReadMidiTiming(const std::vector<uint8_t>& bytes);
std::optional<MidiTiming> ReadMidiTimingFile(const std::string& path);

}  // namespace mmsystem::detail
