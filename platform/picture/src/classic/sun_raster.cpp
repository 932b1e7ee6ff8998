// Sun raster files: a 32-byte big-endian header (magic 0x59A66A95, sides, depth, length, type,
// colour map type and length), a colour map of three planes (all red, all green, all blue), and
// rows padded to 16 bits. Type 2 run-length encodes the whole byte stream with the escape 0x80.
#include "classic_formats.h"
#include "pixels.h"

#include <cstring>
#include <vector>

namespace picture::classic {

namespace {

constexpr uint32_t kMagic = 0x59A66A95;
constexpr uint32_t kByteEncoded = 2, kRgbFormat = 3;  // 0 and 1 are plain rows

struct Header {
  int64_t width = 0, height = 0;
  uint32_t depth = 0, length = 0, type = 0, mapType = 0, mapLength = 0;
};

void UnpackRle(ByteReader& in, std::vector<uint8_t>& out) {
  std::size_t at = 0;
  while (at < out.size()) {
    // Plain bytes up to the next escape are copied in one piece.
    const Bytes rest = in.all().subspan(in.position());
    const std::size_t window = std::min(rest.size(), out.size() - at);
    const void* escape = std::memchr(rest.data(), 0x80, window);
    const std::size_t plain = escape ? std::size_t(static_cast<const uint8_t*>(escape) - rest.data()) : window;
    in.read(out.data() + at, plain);
    at += plain;
    if (at == out.size()) break;
    in.skip(1);  // the escape
    const std::size_t count = std::size_t(in.u8()) + 1;
    if (count == 1) {  // 0x80 0x00 is a literal 0x80
      out[at++] = 0x80;
      continue;
    }
    const uint8_t value = in.u8();
    const std::size_t n = std::min(count, out.size() - at);
    std::memset(out.data() + at, value, n);
    at += n;
  }
}

Image DecodeRaster(Bytes data, const std::filesystem::path&) {
  ByteReader in(data);
  if (in.u32be() != kMagic) Fail(error::kBadHeader, "Sun raster: wrong magic");
  Header h;
  h.width = in.u32be();
  h.height = in.u32be();
  h.depth = in.u32be();
  h.length = in.u32be();
  h.type = in.u32be();
  h.mapType = in.u32be();
  h.mapLength = in.u32be();
  if (h.depth != 1 && h.depth != 8 && h.depth != 24 && h.depth != 32)
    Fail(error::kBadHeader, "Sun raster: depth " + std::to_string(h.depth));
  if (h.type > kRgbFormat) Fail(error::kUnsupportedType, "Sun raster: type " + std::to_string(h.type) + " is not supported");
  if (h.mapType > 1 && h.mapLength != 0) Fail(error::kUnsupportedType, "Sun raster: raw colour maps are not supported");
  CheckDimensions(h.width, h.height);

  Palette palette = h.depth == 1 ? Palette{kWhite, kBlack} : GreyRamp(256);
  if (h.mapLength > 0) {
    Bytes map = in.bytes(h.mapLength);
    const std::size_t n = std::min<std::size_t>(h.mapLength / 3, 256);
    palette.fill(kBlack);
    for (std::size_t i = 0; i < n; ++i) palette[i] = Rgb(map[i], map[n + i], map[2 * n + i]);
  }

  const std::size_t stride = ((std::size_t(h.width) * h.depth + 15) / 16) * 2;
  CheckByteCount(uint64_t(stride) * uint64_t(h.height));
  std::vector<uint8_t> raw(stride * std::size_t(h.height));
  if (h.type == kByteEncoded) {
    // Each escape expands to at most 256 bytes.
    if (raw.size() > (in.remaining() / 3 + 1) * 256) Fail(error::kReadFailed, "Sun raster: the pixels end early");
    UnpackRle(in, raw);
  } else {
    in.read(raw.data(), raw.size());
  }

  Image image = MakeImage(h.width, h.height, int(h.depth));
  const bool rgbOrder = h.type == kRgbFormat;
  for (int y = 0; y < image.height; ++y) {
    const uint8_t* src = raw.data() + std::size_t(y) * stride;
    uint32_t* out = image.row(y);
    if (h.depth <= 8) {
      UnpackIndexedRow(src, int(h.depth), image.width, palette.data(), out);
      continue;
    }
    const int bytes = int(h.depth / 8);
    for (int x = 0; x < image.width; ++x, src += bytes) {
      const uint8_t* p = bytes == 4 ? src + 1 : src;  // 32 bits: a pad byte, then the colour
      out[x] = rgbOrder ? Rgb(p[0], p[1], p[2]) : Rgb(p[2], p[1], p[0]);
    }
  }
  return image;
}

Sniff SniffRaster(Bytes d) {
  return d.size() >= 4 && d[0] == 0x59 && d[1] == 0xA6 && d[2] == 0x6A && d[3] == 0x95 ? Sniff::Certain : Sniff::No;
}

constexpr std::string_view kExtensions[] = {"ras", "sun"};

}  // namespace

const FormatEntry kSunRasterFormat = {"Sun raster", kExtensions, SniffRaster, DecodeRaster};

}  // namespace picture::classic
