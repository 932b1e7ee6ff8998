/*
 * Extracts a Standard MIDI File from raw or RIFF-wrapped bytes and works out its playing time.
 * Timing runs in two passes: WalkTrack goes through each track, collecting tempo changes in one
 * map shared by all tracks and finding the last tick, then ReadMidiTiming turns ticks into
 * milliseconds piece by piece along that map. Malformed or truncated input mostly surfaces as an
 * empty optional.
 */
#include "midi_file.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>

namespace mmsystem::detail {
namespace {

// A bounds-checked cursor over bytes it does not own. A read past the end yields zero and sets a
// sticky failure flag, so callers can read several fields and test failed() once. at_ never passes
// size_, which keeps the subtraction in Has from wrapping.
class Reader {
public:
  Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool Has(size_t n) const { return size_ - at_ >= n; }
  bool AtEnd() const { return at_ >= size_; }
  uint8_t U8() { return Has(1) ? data_[at_++] : (fail_ = true, 0); }
  uint32_t Be(int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v = v << 8 | U8();
    return v;
  }
  // Seven bits per byte, high bit set while more follow: 0x81 0x48 gives 1 * 128 + 72 = 200. A
  // fourth byte that still has the high bit set is a failure.
  uint32_t VarLen() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
      uint8_t b = U8();
      v = v << 7 | (b & 0x7F);
      if (!(b & 0x80)) return v;
    }
    fail_ = true;
    return v;
  }
  void Skip(size_t n) {
    if (!Has(n)) fail_ = true;
    at_ = std::min(size_, at_ + n);
  }
  bool failed() const { return fail_; }

private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
  bool fail_ = false;
};

// Walks one track's events; records tempo changes and returns the track's last tick.
std::optional<uint64_t> WalkTrack(Reader track, std::map<uint64_t, uint32_t>& tempos) {
  uint64_t tick = 0;
  uint8_t running = 0;
  while (!track.AtEnd()) {
    tick += track.VarLen();
    uint8_t status = track.U8();
    // Running status: a data byte where a status is expected reuses the last channel status. With
    // none seen yet the track is invalid.
    if (status < 0x80) {
      if (!running) return std::nullopt;
      status = running;
      track.Skip(((status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0) ? 0 : 1);  // first data byte was read
    } else if (status == 0xFF) {
      uint8_t type = track.U8();
      uint32_t length = track.VarLen();
      if (type == 0x51 && length == 3) {
        tempos.emplace(tick, track.Be(3));
      } else {
        track.Skip(length);
      }
      if (type == 0x2F) break;
    } else if (status == 0xF0 || status == 0xF7) {
      track.Skip(track.VarLen());
    } else {
      running = status;
      // Program change (0xC0) and channel pressure (0xD0) carry one data byte, other channel
      // messages two.
      track.Skip(((status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0) ? 1 : 2);
    }
    if (track.failed()) return std::nullopt;
  }
  return tick;
}

}  // namespace

std::optional<std::vector<uint8_t>> StandardMidiBytes(const std::vector<uint8_t>& bytes) {
  auto tag = [&](std::size_t at, const char* text) {
    return at + 4 <= bytes.size() && std::equal(text, text + 4, bytes.begin() + static_cast<std::ptrdiff_t>(at));
  };
  auto le32 = [&](std::size_t at) {
    return uint32_t{bytes[at]} | uint32_t{bytes[at + 1]} << 8 | uint32_t{bytes[at + 2]} << 16 |
           uint32_t{bytes[at + 3]} << 24;
  };
  if (tag(0, "MThd")) return bytes;
  if (!tag(0, "RIFF") || !tag(8, "RMID")) return std::nullopt;
  // Chunks after the form type, each padded to an even length; the song is the "data" chunk.
  for (std::size_t at = 12; at + 8 <= bytes.size();) {
    const uint32_t length = le32(at + 4);
    // Compared by subtraction, so a huge length cannot overflow the sum; the loop condition
    // guarantees at + 8 fits.
    if (length > bytes.size() - at - 8) return std::nullopt;
    if (tag(at, "data")) {
      auto begin = bytes.begin() + static_cast<std::ptrdiff_t>(at + 8);
      std::vector<uint8_t> song(begin, begin + length);
      if (song.size() < 4 || !std::equal(song.begin(), song.begin() + 4, "MThd")) return std::nullopt;
      return song;
    }
    // A chunk of length 5 advances 8 + 5 + 1 = 14 bytes.
    at += 8 + length + (length & 1);
  }
  return std::nullopt;
}

std::optional<std::vector<uint8_t>> ReadStandardMidiFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return StandardMidiBytes(bytes);
}

std::optional<MidiTiming> ReadMidiTiming(const std::vector<uint8_t>& given) {
  std::optional<std::vector<uint8_t>> song = StandardMidiBytes(given);
  if (!song) return std::nullopt;
  const std::vector<uint8_t>& bytes = *song;
  Reader file(bytes.data(), bytes.size());
  if (file.Be(4) != 0x4D546864u) return std::nullopt;  // "MThd"
  uint32_t headerLength = file.Be(4);
  // Also keeps headerLength - 6 below from wrapping.
  if (headerLength < 6) return std::nullopt;
  file.Be(2);  // format
  uint32_t tracks = file.Be(2);
  uint32_t division = file.Be(2);
  file.Skip(headerLength - 6);
  if (file.failed() || division == 0) return std::nullopt;

  std::map<uint64_t, uint32_t> tempos;  // tick -> microseconds per quarter note
  uint64_t lastTick = 0;
  size_t offset = 8 + headerLength;
  for (uint32_t t = 0; t < tracks; ++t) {
    if (offset + 8 > bytes.size()) return std::nullopt;  // cut short: tracks the header counts are missing
    Reader chunk(bytes.data() + offset, bytes.size() - offset);
    uint32_t id = chunk.Be(4), length = chunk.Be(4);
    if (length > bytes.size() - offset - 8) return std::nullopt;
    if (id == 0x4D54726Bu) {  // "MTrk"
      auto end = WalkTrack(Reader(bytes.data() + offset + 8, length), tempos);
      if (!end) return std::nullopt;
      lastTick = std::max(lastTick, *end);
    }
    offset += 8 + length;
  }

  MidiTiming timing;
  double ms = 0;
  if (division & 0x8000) {  // SMPTE: frames per second and ticks per frame
    // The high byte is a negative frame rate: 0xE728 gives 25 frames of 40 ticks, so 1000 ticks
    // per second.
    int fps = -static_cast<int8_t>(division >> 8);
    int perFrame = division & 0xFF;
    if (fps <= 0 || perFrame == 0) return std::nullopt;
    ms = static_cast<double>(lastTick) * 1000.0 / (fps * perFrame);
  } else {
    uint64_t tick = 0;
    uint32_t tempo = 500000;
    for (auto [at, next] : tempos) {
      if (at > lastTick) break;
      // Each stretch is charged at the tempo in force before the change. With division 480, 480
      // ticks at 500000 give 500 ms; 480 more at 250000 add 250 ms.
      ms += static_cast<double>(at - tick) * tempo / division / 1000.0;
      tick = at;
      tempo = next;
    }
    ms += static_cast<double>(lastTick - tick) * tempo / division / 1000.0;
    // A zero tempo would divide by zero, so the default BPM stays.
    if (!tempos.empty() && tempos.begin()->second) timing.tempoBpm = 60000000u / tempos.begin()->second;
  }
  // Rounds to the nearest millisecond; the cap keeps the value within uint32_t.
  timing.lengthMs = static_cast<uint32_t>(std::min(ms + 0.5, 4.0e9));
  return timing;
}

std::optional<MidiTiming> ReadMidiTimingFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return ReadMidiTiming(bytes);
}

}  // namespace mmsystem::detail
