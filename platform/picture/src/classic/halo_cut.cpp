// Dr. Halo CUT: a 6-byte header (width, height, a reserved word), then each line as a 16-bit byte
// count and run-length data (a count byte: 0 ends the line, with the top bit set the next byte
// repeats, otherwise that many literal bytes follow) of 8-bit indices. The colours live in a
// .PAL file of the same name beside it ("AH" header, entries in 512-byte blocks); without one
// the indices are greys, the ramp of the file's depth: 8 bits, so each index is its own level,
// except in a file of only indices 0 and 1, which is black and white (as other readers show them).
#include "classic_formats.h"
#include "halo_palette.h"
#include "pixels.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

namespace picture::classic {

namespace {

void DecodeLine(Bytes packed, uint8_t* out, std::size_t width) {
  ByteReader in(packed);
  std::size_t at = 0;
  while (!in.atEnd()) {
    const uint8_t code = in.u8();
    if (code == 0) break;
    const std::size_t count = code & 0x7F;
    const std::size_t n = std::min(count, width - at);
    if (code & 0x80) {
      std::memset(out + at, in.u8(), n);
    } else {
      in.read(out + at, n);
      in.skip(count - n);
    }
    at += n;
  }
}

// The grey levels of a file without its palette: 2 for a bilevel picture, else 256.
unsigned RampLevels(uint8_t largest) { return largest < 2 ? 2 : 256; }

Image DecodeCut(Bytes data, const std::filesystem::path& path) {
  ByteReader in(data);
  const int width = in.u16le(), height = in.u16le();
  in.skip(2);
  CheckDimensions(width, height);
  CheckByteCount(uint64_t(width) * uint64_t(height));
  // Every line has at least its byte count.
  if (uint64_t(height) * 2 > in.remaining()) Fail(error::kReadFailed, "CUT: the lines end early");
  std::vector<uint8_t> indices(std::size_t(width) * height, 0);
  for (int y = 0; y < height; ++y) {
    const uint16_t length = in.u16le();
    DecodeLine(in.bytes(length), indices.data() + std::size_t(y) * width, std::size_t(width));
  }
  Palette palette = GreyRamp(256);
  auto side = ReadSidePalette(path);
  if (!side || !ApplyHaloPalette(*side, palette, HaloPaletteKind::Any))
    palette = GreyRamp(RampLevels(*std::max_element(indices.begin(), indices.end())));
  Image image = MakeImage(width, height, 8);
  for (std::size_t i = 0; i < indices.size(); ++i) image.pixels[i] = palette[indices[i]];
  return image;
}

// No magic number: the sides must be sensible and the first line's data must fit the file.
Sniff SniffCut(Bytes d) {
  if (d.size() < 8) return Sniff::No;
  const unsigned width = d[0] | d[1] << 8, height = d[2] | d[3] << 8, first = d[6] | d[7] << 8;
  return width > 0 && height > 0 && first > 0 && first + 8u <= d.size() ? Sniff::Plausible : Sniff::No;
}

constexpr std::string_view kExtensions[] = {"cut"};

}  // namespace

const FormatEntry kHaloCutFormat = {"Dr. Halo CUT", kExtensions, SniffCut, DecodeCut};

}  // namespace picture::classic
