// A standard MIDI file, format 0: a tune of sixteen bars on a vibraphone over string chords.
#include <algorithm>

#include "bytes.h"
#include "writers.h"

namespace demo {
namespace {

constexpr unsigned kTicksPerQuarter = 96;

// Writes seven bits per byte, highest group first, with the top bit set on every byte but the
// last: 384 becomes 0x83 0x00. The do loop gives zero its one byte, and five groups are enough for
// 32 bits.
void PutVarLength(Bytes& out, uint32_t value) {
  uint8_t groups[5];
  int n = 0;
  do groups[n++] = value & 0x7F, value >>= 7;
  while (value);
  while (n-- > 0) Put8(out, groups[n] | (n ? 0x80 : 0));
}

// The tick counts from the start of the tune; WriteDemoTune turns it into the distance from the
// previous event when writing.
struct Event {
  uint32_t tick;
  uint8_t status, data1, data2;
};

}  // namespace

bool WriteDemoTune(const std::string& path) {
  // Melody in C major, one note per eighth (0 is a rest); the chords change every bar.
  static const uint8_t melody[] = {
      72, 76, 79, 76, 74, 72, 74, 0,  71, 74, 77, 74, 72, 71, 72, 0,  69, 72, 76, 72, 71, 69, 71, 0,
      65, 69, 72, 69, 67, 65, 67, 0,  72, 76, 79, 84, 83, 79, 76, 0,  74, 77, 81, 77, 76, 74, 72, 0,
      69, 72, 76, 77, 79, 77, 76, 74, 72, 0,  67, 0,  72, 0,  0,  0};
  static const uint8_t chords[][3] = {{48, 55, 64}, {43, 55, 62}, {45, 57, 64}, {41, 53, 60},
                                      {48, 55, 64}, {50, 57, 65}, {45, 57, 64}, {43, 55, 60}};
  const unsigned eighth = kTicksPerQuarter / 2, bar = kTicksPerQuarter * 4;
  std::vector<Event> events;
  for (unsigned i = 0; i < sizeof melody; ++i) {
    if (!melody[i]) continue;
    events.push_back({i * eighth, 0x90, melody[i], 96});
    // A note lasts 44 of its 48 ticks, so it has ended before the next one starts, even at the
    // same pitch.
    events.push_back({i * eighth + eighth - 4, 0x80, melody[i], 0});
  }
  for (unsigned b = 0; b < 8; ++b)
    for (uint8_t note : chords[b]) {
      events.push_back({b * bar, 0x91, note, 60});
      events.push_back({b * bar + bar - 2, 0x81, note, 0});
    }
  // Melody and chords were added one after the other. Without the sort, e.tick - now would wrap
  // below zero; a stable sort also keeps the melody first within a tick.
  std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.tick < b.tick; });

  Bytes track;
  PutVarLength(track, 0), Put8(track, 0xFF), Put8(track, 0x51), Put8(track, 3);  // tempo: 100 beats a minute
  // 0x0927C0 is 600000 microseconds per quarter note.
  Put8(track, 0x09), Put8(track, 0x27), Put8(track, 0xC0);
  PutVarLength(track, 0), Put8(track, 0xC0), Put8(track, 11);  // vibraphone
  PutVarLength(track, 0), Put8(track, 0xC1), Put8(track, 48);  // string ensemble
  uint32_t now = 0;
  for (const Event& e : events) {
    PutVarLength(track, e.tick - now);
    Put8(track, e.status), Put8(track, e.data1), Put8(track, e.data2);
    now = e.tick;
  }
  // The end-of-track event comes one quarter after the last release.
  PutVarLength(track, kTicksPerQuarter), Put8(track, 0xFF), Put8(track, 0x2F), Put8(track, 0);

  Bytes out;
  PutText(out, "MThd");
  PutBe32(out, 6), PutBe16(out, 0), PutBe16(out, 1), PutBe16(out, kTicksPerQuarter);
  PutText(out, "MTrk");
  // The length precedes the data, which is why the track is built in its own buffer first.
  PutBe32(out, static_cast<uint32_t>(track.size()));
  out.insert(out.end(), track.begin(), track.end());
  return WriteFile(path, out);
}

}  // namespace demo
