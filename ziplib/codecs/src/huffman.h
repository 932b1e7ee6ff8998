#pragma once
// Two-level lookup tables for prefix codes read least significant bit first (deflate's Huffman
// codes; the implode Shannon-Fano codes are the same codes sent inverted).
//
// An entry is 32 bits: value in bits 16-31, operation in bits 8-15, code bits in bits 0-7.
// Operations: 0..13 a length or distance base (value) followed by that many extra bits,
// kOpEndOfBlock, kOpLiteral (value is the byte), kOpLink + n a second-level table of n bits at
// offset value, kOpInvalid a bit pattern that is no code.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace korvex::huffman {

inline constexpr unsigned kOpEndOfBlock = 15;
inline constexpr unsigned kOpLiteral = 16;
inline constexpr unsigned kOpLink = 16;  // kOpLink + n, n >= 1
inline constexpr unsigned kOpInvalid = 99;

constexpr uint32_t MakeEntry(unsigned value, unsigned op, unsigned bits) {
  return (uint32_t{value} << 16) | (uint32_t{op} << 8) | bits;
}
constexpr unsigned EntryBits(uint32_t e) { return e & 0xFF; }
constexpr unsigned EntryOp(uint32_t e) { return (e >> 8) & 0xFF; }
constexpr unsigned EntryValue(uint32_t e) { return e >> 16; }
constexpr bool IsLink(uint32_t e) {
  unsigned op = EntryOp(e);
  return op > kOpLink && op != kOpInvalid;
}

enum class Shape { kComplete, kIncomplete, kEmpty, kOversubscribed, kTooLarge };

// How entries are written: a code's entry from its symbol's entry and its length in this
// level's table, a link to a second-level table, and an unused bit pattern. This is the layout
// above; a decoder with a layout of its own passes a class with the same three functions.
struct EntryFormat {
  static constexpr uint32_t Code(uint32_t symbolEntry, unsigned length) { return (symbolEntry & 0xFFFFFF00u) | length; }
  static constexpr uint32_t Link(unsigned offset, unsigned subBits, unsigned primaryBits) {
    return MakeEntry(offset, kOpLink + subBits, primaryBits);
  }
  static constexpr uint32_t Invalid(unsigned bits) { return MakeEntry(0, kOpInvalid, bits); }
};

// Builds the table for `count` code lengths (0 = symbol unused, at most `maxLength`).
// `symbolEntry[s]` gives symbol s's value and operation (its code bits are filled in).
// Unused bit patterns get invalid entries. Returns the shape of the code; the table is only
// usable for kComplete, kIncomplete and kEmpty (an empty code makes every pattern invalid).
// A decoder that has counted the lengths as it read them passes `lengthCounts` (how many symbols
// have each length, for lengths 1 to maxLength) and saves counting them again.
template <typename Format = EntryFormat>
Shape BuildTable(const uint8_t* lengths, unsigned count, unsigned maxLength, unsigned primaryBits,
                 const uint32_t* symbolEntry, uint32_t* table, std::size_t capacity,
                 const unsigned* lengthCounts = nullptr);

namespace building {

constexpr unsigned kMaxLength = 16;
constexpr unsigned kMaxSymbols = 320;

// Steps a code of `length` bits, held bit-reversed, to the next canonical code.
inline uint32_t NextReversedCode(uint32_t code, unsigned length) {
  uint32_t increment = uint32_t{1} << (length - 1);
  while (code & increment) increment >>= 1;
  if (increment == 0) return 0;
  return (code & (increment - 1)) + increment;
}

// Calls use(s) for each symbol s with a length other than 0, in order. Unused symbols come in
// runs (most byte values in text, for one), which are passed over eight at a time.
template <typename Use>
[[gnu::always_inline]] inline void ForEachUsed(const uint8_t* lengths, unsigned count, Use use) {
  unsigned s = 0;
  for (; s + 8 <= count; s += 8) {
    uint64_t group;
    std::memcpy(&group, lengths + s, 8);
    if (group == 0) continue;
    for (unsigned k = s; k < s + 8; ++k)
      if (lengths[k]) use(k);
  }
  for (; s < count; ++s)
    if (lengths[s]) use(s);
}

// counts[len] = how many of the `count` lengths are `len`, for len >= 1 (counts[0] = 0). Four
// histograms side by side: a run of one length would otherwise wait on the same counter.
inline void CountLengths(const uint8_t* lengths, unsigned count, unsigned* counts) {
  unsigned partial[4][kMaxLength + 1] = {};
  ForEachUsed(lengths, count, [&](unsigned s) { ++partial[s & 3][lengths[s]]; });
  for (unsigned len = 0; len <= kMaxLength; ++len)
    counts[len] = partial[0][len] + partial[1][len] + partial[2][len] + partial[3][len];
  counts[0] = 0;
}

inline void Replicate(uint32_t* table, uint32_t index, unsigned step, std::size_t size, uint32_t entry) {
  for (std::size_t i = index; i < size; i += step) table[i] = entry;
}

}  // namespace building

template <typename Format>
Shape BuildTable(const uint8_t* lengths, unsigned count, unsigned maxLength, unsigned primaryBits,
                 const uint32_t* symbolEntry, uint32_t* table, std::size_t capacity, const unsigned* lengthCounts) {
  unsigned lengthCount[building::kMaxLength + 1] = {};
  if (lengthCounts != nullptr) std::copy(lengthCounts + 1, lengthCounts + maxLength + 1, lengthCount + 1);
  else building::CountLengths(lengths, count, lengthCount);

  int left = 1;
  unsigned longest = 0;
  for (unsigned len = 1; len <= maxLength; ++len) {
    left = (left << 1) - static_cast<int>(lengthCount[len]);
    if (left < 0) return Shape::kOversubscribed;
    if (lengthCount[len]) longest = len;
  }

  std::size_t primarySize = std::size_t{1} << primaryBits;
  if (primarySize > capacity) return Shape::kTooLarge;
  // A complete code writes every entry of every table itself.
  bool complete = left == 0;
  if (!complete) std::fill(table, table + primarySize, Format::Invalid(primaryBits));
  if (longest == 0) return Shape::kEmpty;

  // Symbols in canonical order: by length, then by symbol.
  unsigned offset[building::kMaxLength + 2] = {};
  for (unsigned len = 1; len <= maxLength; ++len) offset[len + 1] = offset[len] + lengthCount[len];
  uint16_t sorted[building::kMaxSymbols];
  building::ForEachUsed(lengths, count, [&](unsigned s) { sorted[offset[lengths[s]]++] = static_cast<uint16_t>(s); });
  unsigned used = offset[maxLength];  // after the loop offset[len] is the end of its run

  // The primary entries of a complete code are written once each in the first 2^length entries,
  // which are copied up to twice as many as each longer length begins: table[0, 2^filledBits)
  // repeats over the whole table. An incomplete code's entries are spread out as they come.
  unsigned filledBits = complete ? std::min<unsigned>(lengths[sorted[0]], primaryBits) : primaryBits;
  auto growTo = [&](unsigned bits) {
    for (; filledBits < bits; ++filledBits)
      std::copy_n(table, std::size_t{1} << filledBits, table + (std::size_t{1} << filledBits));
  };

  uint32_t code = 0;
  std::size_t next = primarySize;      // where the next second-level table goes
  uint32_t openPrefix = UINT32_MAX;    // primary index of the second-level table being filled
  std::size_t subStart = 0;
  unsigned subBits = 0;
  for (unsigned i = 0; i < used; ++i) {
    unsigned s = sorted[i];
    unsigned len = lengths[s];
    uint32_t base = symbolEntry[s];
    if (len <= primaryBits) {
      growTo(len);
      building::Replicate(table, code, 1u << len, std::size_t{1} << filledBits, Format::Code(base, len));
    } else {
      growTo(primaryBits);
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
        if (!complete) std::fill(table + subStart, table + next, Format::Invalid(subBits));
        table[prefix] = Format::Link(static_cast<unsigned>(subStart), subBits, primaryBits);
        openPrefix = prefix;
      }
      unsigned subLen = len - primaryBits;
      building::Replicate(table + subStart, code >> primaryBits, 1u << subLen, std::size_t{1} << subBits,
                        Format::Code(base, subLen));
    }
    --lengthCount[len];
    code = building::NextReversedCode(code, len);
  }
  growTo(primaryBits);
  return complete ? Shape::kComplete : Shape::kIncomplete;
}

}  // namespace korvex::huffman
