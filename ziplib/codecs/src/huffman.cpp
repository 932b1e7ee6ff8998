#include "huffman.h"

#include <algorithm>

namespace korvex::huffman {
namespace {

constexpr unsigned kMaxLength = 16;
constexpr unsigned kMaxSymbols = 320;

// Steps a code of `length` bits, held bit-reversed, to the next canonical code.
uint32_t NextReversedCode(uint32_t code, unsigned length) {
  uint32_t increment = uint32_t{1} << (length - 1);
  while (code & increment) increment >>= 1;
  if (increment == 0) return 0;
  return (code & (increment - 1)) + increment;
}

void Replicate(uint32_t* table, uint32_t index, unsigned step, std::size_t size, uint32_t entry) {
  for (std::size_t i = index; i < size; i += step) table[i] = entry;
}

}  // namespace

Shape BuildTable(const uint8_t* lengths, unsigned count, unsigned maxLength, unsigned primaryBits,
                 const uint32_t* symbolEntry, uint32_t* table, std::size_t capacity) {
  unsigned lengthCount[kMaxLength + 1] = {};
  for (unsigned s = 0; s < count; ++s) ++lengthCount[lengths[s]];
  lengthCount[0] = 0;

  int left = 1;
  unsigned longest = 0;
  for (unsigned len = 1; len <= maxLength; ++len) {
    left = (left << 1) - static_cast<int>(lengthCount[len]);
    if (left < 0) return Shape::kOversubscribed;
    if (lengthCount[len]) longest = len;
  }

  std::size_t primarySize = std::size_t{1} << primaryBits;
  if (primarySize > capacity) return Shape::kTooLarge;
  std::fill(table, table + primarySize, MakeEntry(0, kOpInvalid, primaryBits));
  if (longest == 0) return Shape::kEmpty;

  // Symbols in canonical order: by length, then by symbol.
  unsigned offset[kMaxLength + 2] = {};
  for (unsigned len = 1; len <= maxLength; ++len) offset[len + 1] = offset[len] + lengthCount[len];
  uint16_t sorted[kMaxSymbols];
  for (unsigned s = 0; s < count; ++s)
    if (lengths[s]) sorted[offset[lengths[s]]++] = static_cast<uint16_t>(s);
  unsigned used = offset[maxLength];  // after the loop offset[len] is the end of its run

  uint32_t code = 0;
  std::size_t next = primarySize;      // where the next second-level table goes
  uint32_t openPrefix = UINT32_MAX;    // primary index of the second-level table being filled
  std::size_t subStart = 0;
  unsigned subBits = 0;
  for (unsigned i = 0; i < used; ++i) {
    unsigned s = sorted[i];
    unsigned len = lengths[s];
    uint32_t base = symbolEntry[s] & 0xFFFFFF00u;
    if (len <= primaryBits) {
      Replicate(table, code, 1u << len, primarySize, base | len);
    } else {
      uint32_t prefix = code & (primarySize - 1);
      if (prefix != openPrefix) {
        // Size the new table for the codes that share this prefix, as they come in order.
        unsigned bits = len - primaryBits;
        int room = 1 << bits;
        while (bits + primaryBits < longest) {
          room -= static_cast<int>(lengthCount[bits + primaryBits]);
          if (room <= 0) break;
          ++bits;
          room <<= 1;
        }
        subBits = bits;
        subStart = next;
        next += std::size_t{1} << subBits;
        if (next > capacity) return Shape::kTooLarge;
        std::fill(table + subStart, table + next, MakeEntry(0, kOpInvalid, subBits));
        table[prefix] = MakeEntry(static_cast<unsigned>(subStart), kOpLink + subBits, primaryBits);
        openPrefix = prefix;
      }
      unsigned subLen = len - primaryBits;
      Replicate(table + subStart, code >> primaryBits, 1u << subLen, std::size_t{1} << subBits,
                base | subLen);
    }
    --lengthCount[len];
    code = NextReversedCode(code, len);
  }
  return left == 0 ? Shape::kComplete : Shape::kIncomplete;
}

}  // namespace korvex::huffman
