/*
 * Turns packed or planar pixel data into palette indices and 32-bit colours, and supplies the
 * fixed palettes used on the way. A planar row takes two steps: MergePlanes gives one index per
 * byte, and UnpackIndexedRow can then map that result as an 8-bit row. PackBitsStream carries its
 * run state from call to call, so its reads have to follow stream order.
 */
#include "pixels.h"

#include <algorithm>
#include <cstring>

namespace picture::classic {

const std::array<uint32_t, 16>& CgaColours() {
  static const std::array<uint32_t, 16> colours = {
      0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
      0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
  return colours;
}

uint32_t EgaColour(unsigned index) {
  // Bits 0-2 are blue, green, red at two thirds; bits 3-5 add one third of each.
  auto channel = [index](int high, int low) {
    // Index 0x14 sets bits 2 and 4: red gets 0xAA, green 0x55 and blue 0, which makes 0xAA5500,
    // the CGA brown.
    return uint32_t(((index >> high) & 1) * 0xAA + ((index >> low) & 1) * 0x55);
  };
  return Rgb(channel(2, 5), channel(1, 4), channel(0, 3));
}

Palette GreyRamp(unsigned count) {
  Palette palette{};
  // The lower bound keeps count - 1 from being zero below, the upper one keeps i inside the
  // palette. A count of 4 gives 0, 85, 170 and 255.
  count = std::clamp(count, 2u, 256u);
  for (unsigned i = 0; i < count; ++i) palette[i] = Grey(i * 255 / (count - 1));
  return palette;
}

void PackBitsStream::Read(uint8_t* out, std::size_t count) {
  while (count > 0) {
    // A new code byte is read only when both counters are zero, so at most one of them is ever
    // non-zero.
    if (repeat_ > 0) {
      std::size_t n = std::min(repeat_, count);
      std::memset(out, value_, n);
      out += n, count -= n, repeat_ -= n;
    } else if (literal_ > 0) {
      std::size_t n = std::min(literal_, count);
      in_.read(out, n);
      out += n, count -= n, literal_ -= n;
    } else {
      uint8_t code = in_.u8();
      if (code < 128) {
        literal_ = std::size_t(code) + 1;
      } else if (code > 128) {
        // Code 254 gives 3 copies; the range is 2 (code 255) to 128 (code 129).
        repeat_ = 257 - std::size_t(code);
        value_ = in_.u8();
      }
    }
  }
}

void UnpackIndexedRow(const uint8_t* row, int bits, int width, const uint32_t* palette, uint32_t* out) {
  switch (bits) {
    case 8:
      for (int x = 0; x < width; ++x) out[x] = palette[row[x]];
      break;
    case 4:
      for (int x = 0; x < width; ++x) out[x] = palette[(row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0x0F];
      break;
    case 2:
      // Pixel 5 is in byte 1 at shift 4, that is bits 5-4.
      for (int x = 0; x < width; ++x) out[x] = palette[(row[x >> 2] >> (6 - 2 * (x & 3))) & 0x03];
      break;
    case 1:
      for (int x = 0; x < width; ++x) out[x] = palette[(row[x >> 3] >> (7 - (x & 7))) & 0x01];
      break;
    default:
      break;
  }
}

namespace {
// Each bit of a byte spread into its own byte of a 64-bit word: bit 7 (the leftmost pixel) into
// the lowest byte, so that byte i of the word is pixel i.
const std::array<uint64_t, 256>& SpreadTable() {
  static const std::array<uint64_t, 256> table = [] {
    std::array<uint64_t, 256> t{};
    for (unsigned b = 0; b < 256; ++b)
      for (unsigned i = 0; i < 8; ++i)
        if (b & (0x80u >> i)) t[b] |= uint64_t(1) << (8 * i);
    return t;
  }();
  return table;
}
}  // namespace

void MergePlanes(const uint8_t* planes, std::size_t planeStride, int planeCount, int width, uint8_t* indices) {
  const auto& spread = SpreadTable();
  const int wholeBytes = width / 8;
  for (int xb = 0; xb < wholeBytes; ++xb) {
    uint64_t eight = 0;
    // The shift stays inside each pixel's byte only up to 8 planes; a ninth would spill into the
    // next pixel.
    for (int p = 0; p < planeCount; ++p) eight |= spread[planes[std::size_t(p) * planeStride + xb]] << p;
    for (int i = 0; i < 8; ++i) indices[xb * 8 + i] = uint8_t(eight >> (8 * i));
  }
  // The last width % 8 pixels go bit by bit, so nothing is written past indices[width - 1].
  for (int x = wholeBytes * 8; x < width; ++x) {
    uint8_t index = 0;
    for (int p = 0; p < planeCount; ++p)
      if (planes[std::size_t(p) * planeStride + (x >> 3)] & (0x80 >> (x & 7))) index |= uint8_t(1u << p);
    indices[x] = index;
  }
}

}  // namespace picture::classic
