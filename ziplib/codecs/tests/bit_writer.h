#pragma once
// Builds compressed streams bit by bit, least significant bit first, for hand-made test inputs.
#include <algorithm>
#include <cstdint>
#include <vector>

namespace korvex::test {

class BitWriter {
 public:
  // `n` bits of `value`, low bit first (header fields, extra bits, raw codes).
  BitWriter& Bits(uint32_t value, unsigned n) {
    for (unsigned i = 0; i < n; ++i) Bit((value >> i) & 1);
    return *this;
  }
  // A prefix code of `length` bits, most significant bit first (deflate's Huffman codes).
  BitWriter& Code(uint32_t code, unsigned length) {
    for (unsigned i = length; i-- > 0;) Bit((code >> i) & 1);
    return *this;
  }
  BitWriter& AlignToByte() {
    while (count_ % 8) Bit(0);
    return *this;
  }
  BitWriter& Byte(uint8_t b) { return AlignToByte().Bits(b, 8); }
  std::vector<uint8_t> Finish() {
    AlignToByte();
    return bytes_;
  }

 private:
  void Bit(uint32_t bit) {
    if (count_ % 8 == 0) bytes_.push_back(0);
    bytes_.back() |= static_cast<uint8_t>(bit << (count_ % 8));
    ++count_;
  }
  std::vector<uint8_t> bytes_;
  std::size_t count_ = 0;
};

// Canonical codes (shortest first, then by symbol) for a list of code lengths.
inline std::vector<uint32_t> CanonicalCodes(const std::vector<unsigned>& lengths) {
  unsigned maxLength = 0;
  for (unsigned l : lengths) maxLength = std::max(maxLength, l);
  std::vector<unsigned> count(maxLength + 2, 0);
  for (unsigned l : lengths)
    if (l) ++count[l];
  std::vector<uint32_t> next(maxLength + 2, 0);
  uint32_t code = 0;
  for (unsigned len = 1; len <= maxLength; ++len) {
    code = (code + count[len - 1]) << 1;
    if (len == 1) code = 0;
    next[len] = code;
  }
  std::vector<uint32_t> codes(lengths.size(), 0);
  for (std::size_t s = 0; s < lengths.size(); ++s)
    if (lengths[s]) codes[s] = next[lengths[s]]++;
  return codes;
}

}  // namespace korvex::test
