#pragma once
// The three method decoders. Each runs on the io layer after ExtractionIo::BeginEntry, resets the
// reader itself, writes through the window and returns a DecodeResult:
//   Inflate   (method 8): 0, 1, -2, -3, -4, -5
//   Explode   (method 6): 0, -2, -3, -4, -5; flag bit 1 = 8192-byte dictionary,
//                         flag bit 2 = literal tree (taken from EntrySetup::flags)
//   Unshrink  (method 1): 0, -2, -4, -5, -6 (-6 when the compressed size is deferred)
// Each ends by flushing what its window (unshrink: its 767-byte staging block) still holds, also
// when that is nothing, so the block report always sees a last call (possibly Written = 0).
#include <cstddef>
#include <cstdint>

#include "codecs/io.h"

namespace korvex {

inline constexpr uint16_t kFlagEncrypted = 0x0001;
inline constexpr uint16_t kFlagLargeDictionary = 0x0002;  // explode: 8192-byte dictionary
inline constexpr uint16_t kFlagLiteralTree = 0x0004;      // explode: three trees
inline constexpr uint16_t kFlagDataDescriptor = 0x0008;

int16_t Inflate(ExtractionIo& io);
// Inflate straight into `out` (`size` bytes, the entry's declared size) for an entry kept whole in
// memory: no window, and one report and one CRC pass over the whole output at the end (the
// EntrySetup's output is not written). Output beyond `size` fails with -2; *produced tells how
// many bytes were decoded, also when the stream ends short of `size`. When the buffer has
// kInflateIntoSlack bytes after those `size` (`slack`), the decoder may scribble on them, which
// lets its fast loop run up to the end of a small entry; they hold nothing afterwards.
inline constexpr std::size_t kInflateIntoSlack = 272;
int16_t InflateInto(ExtractionIo& io, uint8_t* out, std::size_t size, std::size_t* produced, std::size_t slack = 0);
// Inflate's fast loop is built for every x86-64 processor and again for those with BMI2, and the
// best one is picked at start. Tests and the fuzz target can run the plain one everywhere with
// this; call it only while no inflate runs.
void UsePlainInflateLoop(bool plain);
int16_t Explode(ExtractionIo& io);
int16_t Unshrink(ExtractionIo& io);

}  // namespace korvex
