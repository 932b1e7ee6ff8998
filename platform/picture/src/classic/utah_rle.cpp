// Utah Raster Toolkit RLE: a 15-byte header (magic 0xCC52), an optional background colour, colour
// maps and comments, then a stream of two-byte opcodes (skip lines, set channel, skip pixels,
// byte data, run data, end) that paint channels of scanlines counted from the bottom.
#include "classic_formats.h"
#include "pixels.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace picture::classic {

namespace {

enum Flag : uint8_t { kClearFirst = 1, kNoBackground = 2, kAlpha = 4, kComment = 8 };
enum Op : uint8_t { kSkipLines = 1, kSetColour = 2, kSkipPixels = 3, kByteData = 5, kRunData = 6, kEof = 7 };
constexpr uint8_t kLong = 0x40;

struct Header {
  int xpos = 0, ypos = 0, width = 0, height = 0;
  uint8_t flags = 0, channels = 0, bits = 0, maps = 0, mapLengthLog = 0;
  std::vector<uint8_t> background;
  std::vector<uint16_t> colourMap;  // maps * (1 << mapLengthLog) entries
};

Header ReadHeader(ByteReader& in) {
  if (in.u16le() != 0xCC52) Fail(error::kBadHeader, "Utah RLE: wrong magic");
  Header h;
  h.xpos = in.s16le();
  h.ypos = in.s16le();
  h.width = in.u16le();
  h.height = in.u16le();
  h.flags = in.u8();
  h.channels = in.u8();
  h.bits = in.u8();
  h.maps = in.u8();
  h.mapLengthLog = in.u8();
  if (h.bits != 8 || h.channels == 0 || h.mapLengthLog > 8)
    Fail(error::kBadHeader, "Utah RLE: " + std::to_string(h.channels) + " channels of " + std::to_string(h.bits) + " bits");
  CheckDimensions(h.width, h.height);
  if (h.flags & kNoBackground) {
    in.skip(1);
  } else {
    Bytes bg = in.bytes(h.channels);
    h.background.assign(bg.begin(), bg.end());
    if (h.channels % 2 == 0) in.skip(1);  // the header so far is odd; pad it to 16 bits
  }
  const std::size_t mapEntries = std::size_t(h.maps) << h.mapLengthLog;
  for (std::size_t i = 0; i < mapEntries; ++i) h.colourMap.push_back(in.u16le());
  if (h.flags & kComment) {
    uint16_t length = in.u16le();
    in.skip(length + (length & 1));
  }
  return h;
}

// The channel values of one picture, then turned into pixels through the colour maps.
Image Compose(const Header& h, const std::vector<uint8_t>& planes) {
  Image image = MakeImage(h.width, h.height, 8 * std::min<int>(h.channels, 3));
  const std::size_t size = std::size_t(h.width) * std::size_t(h.height);
  const std::size_t mapLength = std::size_t(1) << h.mapLengthLog;
  // Each channel's 256 values through its map (the identity without one).
  uint8_t lookup[3][256];
  for (int c = 0; c < 3; ++c)
    for (unsigned v = 0; v < 256; ++v)
      lookup[c][v] = c < h.maps ? uint8_t(h.colourMap[std::size_t(c) * mapLength + std::min<std::size_t>(v, mapLength - 1)] >> 8) : uint8_t(v);
  const uint8_t* r = planes.data();
  const uint8_t* g = h.channels >= 3 ? r + size : r;  // one channel: grey, or three maps of one index
  const uint8_t* b = h.channels >= 3 ? r + 2 * size : r;
  const bool grey = h.channels < 3 && h.maps < 3;
  for (std::size_t i = 0; i < size; ++i)
    image.pixels[i] = grey ? Grey(lookup[0][r[i]]) : Rgb(lookup[0][r[i]], lookup[1][g[i]], lookup[2][b[i]]);
  return image;
}

Image DecodeUtah(Bytes data, const std::filesystem::path&) {
  ByteReader in(data);
  Header h = ReadHeader(in);
  const int kept = std::min<int>(h.channels, 3);
  const std::size_t size = std::size_t(h.width) * std::size_t(h.height);
  CheckByteCount(uint64_t(size) * kept);
  std::vector<uint8_t> planes(size * kept, 0);
  if (!h.background.empty())
    for (int c = 0; c < kept; ++c) std::fill_n(planes.begin() + c * size, size, h.background[c]);

  int64_t line = 0, x = 0;  // line counts up from the bottom of the picture
  int channel = 0;
  // Where the current row's [x, ...) lies in the channel planes, or null when it is not kept.
  auto target = [&]() -> uint8_t* {
    if (channel >= kept || line >= h.height || x >= h.width) return nullptr;
    return planes.data() + std::size_t(channel) * size + std::size_t(h.height - 1 - line) * h.width + std::size_t(x);
  };
  auto fits = [&](uint32_t count) { return std::size_t(std::min<int64_t>(count, h.width - x)); };
  while (true) {
    uint8_t code = in.u8();
    uint32_t operand = in.u8();
    if (code & kLong) operand = in.u16le();
    switch (code & ~kLong) {
      case kSkipLines: line += operand, x = 0; break;
      case kSetColour: channel = int(operand), x = 0; break;
      case kSkipPixels: x += operand; break;
      case kByteData: {
        const uint32_t count = operand + 1;
        Bytes bytes = in.bytes(count);
        if (uint8_t* to = target()) std::memcpy(to, bytes.data(), fits(count));
        x += count;
        if (count & 1) in.skip(1);
        break;
      }
      case kRunData: {
        const uint32_t count = operand + 1;
        const uint8_t v = uint8_t(in.u16le());
        if (uint8_t* to = target()) std::memset(to, v, fits(count));
        x += count;
        break;
      }
      case kEof: return Compose(h, planes);
      default: Fail(error::kBadHeader, "Utah RLE: unknown opcode " + std::to_string(code));
    }
    if (line >= h.height) return Compose(h, planes);
  }
}

Sniff SniffUtah(Bytes d) {
  return d.size() >= 15 && d[0] == 0x52 && d[1] == 0xCC ? Sniff::Certain : Sniff::No;
}

constexpr std::string_view kExtensions[] = {"rle"};

}  // namespace

const FormatEntry kUtahRleFormat = {"Utah RLE", kExtensions, SniffUtah, DecodeUtah};

}  // namespace picture::classic
