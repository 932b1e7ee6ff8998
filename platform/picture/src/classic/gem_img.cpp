// GEM bit images: a big-endian header of at least eight words (version, header length in words,
// planes, pattern length, pixel size in microns, line width, line count), an optional "XIMG"
// extension with an RGB palette (0..1000 per channel), then each scan line's planes in turn,
// compressed with pattern runs, solid runs, literal strings and a prefix that repeats a line.
// Monochrome pictures draw 1 bits black; colour ones without a palette use the VDI colours.
#include "classic_formats.h"
#include "pixels.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace picture::classic {

namespace {

struct Header {
  int version = 0, headerWords = 0, planes = 0, patternLength = 0, width = 0, height = 0;
};

Header ReadHeader(ByteReader& in) {
  Header h;
  h.version = in.u16be();
  h.headerWords = in.u16be();
  h.planes = in.u16be();
  h.patternLength = in.u16be();
  in.skip(4);  // pixel width and height in microns
  h.width = in.u16be();
  h.height = in.u16be();
  if (h.headerWords < 8 || h.planes < 1 || h.planes > 8 || h.patternLength < 1 || h.patternLength > 8)
    Fail(error::kBadHeader, "GEM image: impossible header fields");
  CheckDimensions(h.width, h.height);
  return h;
}

// The VDI's first sixteen colours, and which of them each pixel value of a 4-plane screen shows.
constexpr uint32_t kVdiColours[16] = {0xFFFFFF, 0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0x00FFFF, 0xFFFF00, 0xFF00FF,
                                      0xC0C0C0, 0x808080, 0x800000, 0x008000, 0x000080, 0x008080, 0x808000, 0x800080};
constexpr uint8_t kVdiOfPixel[16] = {0, 2, 3, 6, 4, 7, 5, 8, 9, 10, 11, 14, 12, 15, 13, 1};

Palette DefaultPalette(int planes) {
  if (planes == 1) return {kWhite, kBlack};
  Palette p = GreyRamp(1u << planes);
  if (planes == 2) p = {kVdiColours[0], kVdiColours[2], kVdiColours[3], kVdiColours[1]};
  if (planes == 4)
    for (int i = 0; i < 16; ++i) p[i] = kVdiColours[kVdiOfPixel[i]];
  return p;
}

// The XIMG palette, when the header holds one for RGB.
Palette ReadPalette(ByteReader& in, const Header& h) {
  Palette p = DefaultPalette(h.planes);
  const std::size_t extra = std::size_t(h.headerWords - 8) * 2;
  ByteReader ext = in.sub(extra);
  if (extra < 6 || std::memcmp(ext.bytes(4).data(), "XIMG", 4) != 0 || ext.u16be() != 0) return p;
  const int colours = std::min(1 << h.planes, int(ext.remaining() / 6));
  auto level = [&ext]() { return uint32_t(std::min<int>(ext.u16be(), 1000) * 255 + 500) / 1000; };
  for (int i = 0; i < colours; ++i) {
    uint32_t r = level(), g = level(), b = level();
    p[i] = Rgb(r, g, b);
  }
  return p;
}

// One plane of one scan line. Runs that would pass the end of the line are cut there.
void DecodePlaneLine(ByteReader& in, const Header& h, uint8_t* out, std::size_t lineBytes) {
  std::size_t at = 0;
  auto emit = [&](const uint8_t* bytes, std::size_t n) {
    n = std::min(n, lineBytes - at);
    std::memcpy(out + at, bytes, n);
    at += n;
  };
  while (at < lineBytes) {
    const uint8_t b = in.u8();
    if (b == 0x00) {
      const uint8_t count = in.u8();
      Bytes pattern = in.bytes(std::size_t(h.patternLength));
      for (int i = 0; i < count && at < lineBytes; ++i) emit(pattern.data(), pattern.size());
    } else if (b == 0x80) {
      const uint8_t count = in.u8();
      emit(in.bytes(count).data(), count);
    } else {
      const std::size_t n = std::min<std::size_t>(b & 0x7F, lineBytes - at);
      std::memset(out + at, (b & 0x80) ? 0xFF : 0x00, n);
      at += n;
    }
  }
}

// The prefix 00 00 FF n before a line says that the next line appears n times.
int ReadRepeat(ByteReader& in) {
  Bytes d = in.all();
  const std::size_t p = in.position();
  if (d.size() - p >= 4 && d[p] == 0 && d[p + 1] == 0 && d[p + 2] == 0xFF) {
    in.skip(3);
    return std::max<int>(in.u8(), 1);
  }
  return 1;
}

Image DecodeGemImage(Bytes data, const std::filesystem::path&) {
  ByteReader in(data);
  const Header h = ReadHeader(in);
  const Palette palette = ReadPalette(in, h);
  in.seek(std::size_t(h.headerWords) * 2);
  const std::size_t lineBytes = (std::size_t(h.width) + 7) / 8;
  // The densest coding is a repeat of 255 lines, each plane a pattern run of 255 patterns (the
  // run's two bytes plus the pattern): a file shorter than that cannot hold the picture.
  const uint64_t runsPerPlane = (lineBytes + 255u * h.patternLength - 1) / (255u * h.patternLength);
  const uint64_t groups = (uint64_t(h.height) + 254) / 255;
  if (groups * (4 + h.planes * runsPerPlane * (2 + h.patternLength)) > in.remaining() + 4)
    Fail(error::kReadFailed, "GEM image: the lines end early");
  std::vector<uint8_t> planes(lineBytes * h.planes);
  std::vector<uint8_t> indices(std::size_t(h.width));
  Image image = MakeImage(h.width, h.height, h.planes);
  int y = 0;
  while (y < h.height) {
    const int repeat = ReadRepeat(in);
    for (int p = 0; p < h.planes; ++p) DecodePlaneLine(in, h, planes.data() + p * lineBytes, lineBytes);
    MergePlanes(planes.data(), lineBytes, h.planes, h.width, indices.data());
    uint32_t* row = image.row(y);
    for (int x = 0; x < h.width; ++x) row[x] = palette[indices[x]];
    for (int r = 1; r < repeat && y + r < h.height; ++r) std::memcpy(image.row(y + r), row, std::size_t(h.width) * 4);
    y += repeat;
  }
  return image;
}

Sniff SniffGemImage(Bytes d) {
  if (d.size() < 16) return Sniff::No;
  const int version = d[0] << 8 | d[1], words = d[2] << 8 | d[3], planes = d[4] << 8 | d[5], pattern = d[6] << 8 | d[7];
  const bool consistent = version <= 3 && words >= 8 && words <= 2048 && planes >= 1 && planes <= 8 && pattern >= 1 && pattern <= 8;
  if (!consistent) return Sniff::No;
  return d.size() >= 22 && std::memcmp(d.data() + 16, "XIMG", 4) == 0 ? Sniff::Certain : Sniff::Plausible;
}

constexpr std::string_view kExtensions[] = {"img", "ximg"};

}  // namespace

const FormatEntry kGemImageFormat = {"GEM IMG", kExtensions, SniffGemImage, DecodeGemImage};

}  // namespace picture::classic
