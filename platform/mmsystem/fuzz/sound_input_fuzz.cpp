// Untrusted input of the multimedia layer: MIDI files read for their timing, and command strings
// (which hold file names from show files).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "mci_parser.h"
#include "midi_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  mmsystem::detail::ReadMidiTiming(bytes);
  uint32_t error = 0;
  mmsystem::detail::ParseCommand(std::string(reinterpret_cast<const char*>(data), size), error);
  return 0;
}
