#pragma once
// Helpers shared by the decoders: unaligned little-endian loads, masks, and the slow lookup that
// reads a table entry bit by bit through the io layer's reader.
#include <cstdint>
#include <cstring>

#include "codecs/io.h"
#include "huffman.h"

namespace korvex::detail {

inline uint64_t Load64(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return v;  // little-endian hosts only (x86-64, aarch64)
}
inline void Store64(uint8_t* p, uint64_t v) { std::memcpy(p, &v, 8); }

constexpr uint64_t Mask(unsigned n) { return (uint64_t{1} << n) - 1; }

// Looks a code up with only as many bits as it takes: first `need` bits (the width a plain
// two-level decoder would ask for), then more while the entry found is longer than what is held.
// Bits above the held ones are zero, so an entry no longer than the held bits is the right one.
// With `inverted` the code is sent complemented (implode). Returns the final entry; for a
// second-level entry the primary bits have already been dropped.
inline uint32_t SlowLookup(ExtractionIo& io, const uint32_t* table, unsigned primaryBits,
                           unsigned need, bool inverted) {
  using namespace huffman;
  io.NeedBits(need);
  for (;;) {
    uint64_t bits = inverted ? ~io.bitBuffer_ : io.bitBuffer_;
    uint32_t e = table[bits & Mask(primaryBits)];
    unsigned wanted;
    if (IsLink(e)) {
      uint32_t sub = table[EntryValue(e) + ((bits >> primaryBits) & Mask(EntryOp(e) - kOpLink))];
      wanted = primaryBits + EntryBits(sub);
      if (wanted <= io.bitCount_) {
        io.DropBits(primaryBits);
        return sub;
      }
    } else {
      wanted = EntryBits(e);
      if (wanted <= io.bitCount_) return e;
    }
    io.NeedBits(wanted);
  }
}

}  // namespace korvex::detail
