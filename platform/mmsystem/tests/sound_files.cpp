/*
 * Builds small, well-formed wave and MIDI files in memory and saves each in one write. RIFF
 * numbers go out low byte first through Le, MIDI numbers high byte first through Be.
 */
#include "sound_files.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <vector>

namespace sound_files {
namespace {

void Le(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}
void Be(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}
void Save(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

void WriteTone(const std::string& path, int ms, int rate) {
  // 600 ms at 22050 samples per second give 13230 samples, or 26460 bytes of data.
  uint32_t samples = static_cast<uint32_t>(rate) * static_cast<uint32_t>(ms) / 1000;
  std::vector<uint8_t> out;
  out.insert(out.end(), {'R', 'I', 'F', 'F'});
  // The 36 bytes are "WAVE" (4), the whole fmt chunk (24) and the data chunk's header (8).
  Le(out, 36 + samples * 2, 4);
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  Le(out, 16, 4);
  Le(out, 1, 2);  // PCM
  Le(out, 1, 2);  // mono
  Le(out, static_cast<uint32_t>(rate), 4);
  Le(out, static_cast<uint32_t>(rate) * 2, 4);
  Le(out, 2, 2);
  Le(out, 16, 2);
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  Le(out, samples * 2, 4);
  for (uint32_t i = 0; i < samples; ++i)
    Le(out, static_cast<uint16_t>(static_cast<int16_t>(8000 * std::sin(i * 2 * M_PI * 440 / rate))), 2);
  Save(path, out);
}

void WriteTune(const std::string& path, int notes, int bpm) {
  std::vector<uint8_t> track;
  Be(track, 0x00FF5103, 4);  // delta 0, tempo
  // Microseconds per quarter note: 120 bpm gives 500000.
  Be(track, 60000000u / static_cast<uint32_t>(bpm), 3);
  track.insert(track.end(), {0x00, 0xC0, 0x00});  // piano
  for (int i = 0; i < notes; ++i) {
    track.insert(track.end(), {0x00, 0x90, static_cast<uint8_t>(60 + i % 12), 0x60});
    // 0x83 0x60 is the delta in 7-bit groups: 3 * 128 + 96 = 480.
    track.insert(track.end(), {0x83, 0x60, 0x80, static_cast<uint8_t>(60 + i % 12), 0x00});  // 480 ticks later
  }
  // End of track at delta 0, so the song ends exactly with its last note.
  track.insert(track.end(), {0x00, 0xFF, 0x2F, 0x00});
  std::vector<uint8_t> out{'M', 'T', 'h', 'd'};
  Be(out, 6, 4);
  Be(out, 0, 2);
  Be(out, 1, 2);
  Be(out, 480, 2);
  out.insert(out.end(), {'M', 'T', 'r', 'k'});
  Be(out, static_cast<uint32_t>(track.size()), 4);
  out.insert(out.end(), track.begin(), track.end());
  Save(path, out);
}

std::string TempFolder() {
  std::string pattern = "/tmp/lumi-mmsystem-XXXXXX";
  // mkdtemp replaces the X's in place, so `pattern` then holds the new folder's name.
  if (!mkdtemp(pattern.data())) std::abort();
  return pattern;
}

}  // namespace sound_files
