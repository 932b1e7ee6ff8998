#pragma once
// Small pieces the classic raster decoders share: packing a colour into the surface layout,
// widening 5- and 6-bit channels, the fixed palettes of the PC display adapters, a PackBits
// (ByteRun1) stream, and unpacking of bit planes and packed pixel rows.
#include "../byte_reader.h"
#include "../decoder.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace picture::classic {

constexpr uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) {
  return ((r & 0xFF) << 16) | ((g & 0xFF) << 8) | (b & 0xFF);
}
constexpr uint32_t Grey(uint32_t v) { return Rgb(v, v, v); }
constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kWhite = 0xFFFFFF;

// Bit replication, so that the largest value of the narrow channel becomes 255.
constexpr uint8_t Widen5(uint32_t v) { return uint8_t(((v & 31) << 3) | ((v & 31) >> 2)); }
constexpr uint8_t Widen6(uint32_t v) { return uint8_t(((v & 63) << 2) | ((v & 63) >> 4)); }

using Palette = std::array<uint32_t, 256>;

// The 16 colours of the CGA (and the EGA's default palette), in the adapter's index order.
const std::array<uint32_t, 16>& CgaColours();
// The EGA's 64 colours, indexed by the 6-bit rgbRGB value its palette registers hold.
uint32_t EgaColour(unsigned index);
// A palette of `count` greys from black to white (count >= 2), the rest black.
Palette GreyRamp(unsigned count);

// PackBits as MacPaint, IFF (ByteRun1) and TIFF use it: a count byte n, then n+1 literal bytes
// (n < 128) or one byte repeated 257-n times (n > 128); 128 is a no-op. A run may cross the end
// of one output row into the next, so the stream keeps what is left of a run between calls.
class PackBitsStream {
public:
  explicit PackBitsStream(ByteReader& in) : in_(in) {}
  // Fills `count` bytes; 20003 when the data ends first.
  void Read(uint8_t* out, std::size_t count);

private:
  ByteReader& in_;
  std::size_t literal_ = 0;  // literal bytes still to copy
  std::size_t repeat_ = 0;   // copies of value_ still to write
  uint8_t value_ = 0;
};

// One row of packed pixels (1, 2, 4 or 8 bits, the leftmost pixel in the high bits) through a
// palette into `out`.
void UnpackIndexedRow(const uint8_t* row, int bits, int width, const uint32_t* palette, uint32_t* out);
// Bit planes of one row (plane 0 the lowest bit of the index, each `planeStride` bytes after the
// last) into indices.
void MergePlanes(const uint8_t* planes, std::size_t planeStride, int planeCount, int width, uint8_t* indices);

}  // namespace picture::classic
