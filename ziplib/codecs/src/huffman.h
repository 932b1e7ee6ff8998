#pragma once
// Two-level lookup tables for prefix codes read least significant bit first (deflate's Huffman
// codes; the implode Shannon-Fano codes are the same codes sent inverted).
//
// An entry is 32 bits: value in bits 16-31, operation in bits 8-15, code bits in bits 0-7.
// Operations: 0..13 a length or distance base (value) followed by that many extra bits,
// kOpEndOfBlock, kOpLiteral (value is the byte), kOpLink + n a second-level table of n bits at
// offset value, kOpInvalid a bit pattern that is no code.
#include <cstddef>
#include <cstdint>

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

// Builds the table for `count` code lengths (0 = symbol unused, at most `maxLength`).
// `symbolEntry[s]` gives symbol s's value and operation (its code bits are filled in).
// Unused bit patterns get kOpInvalid entries. Returns the shape of the code; the table is only
// usable for kComplete, kIncomplete and kEmpty (an empty code makes every pattern invalid).
Shape BuildTable(const uint8_t* lengths, unsigned count, unsigned maxLength, unsigned primaryBits,
                 const uint32_t* symbolEntry, uint32_t* table, std::size_t capacity);

}  // namespace korvex::huffman
