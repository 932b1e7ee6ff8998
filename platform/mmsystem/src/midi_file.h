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

std::optional<MidiTiming> ReadMidiTiming(const std::vector<uint8_t>& bytes);
std::optional<MidiTiming> ReadMidiTimingFile(const std::string& path);

}  // namespace mmsystem::detail
