// ZSoft PCX: a 128-byte header (0x0A, version, encoding, bits per pixel, window, a 16-colour
// palette, planes, bytes per plane line), the rows run-length encoded plane by plane (a byte of
// 0xC0 or more repeats the next byte), and for 8-bit pictures a 256-colour palette at the end.
#include "classic_formats.h"
#include "pixels.h"

#include <vector>

namespace picture::classic {

namespace {

struct Header {
  int version = 0, encoding = 0, bits = 0, planes = 0;
  int64_t width = 0, height = 0;
  std::size_t bytesPerLine = 0;
  Palette headerPalette{};
};

Header ReadHeader(ByteReader& in) {
  Header h;
  if (in.u8() != 0x0A) Fail(error::kBadHeader, "PCX: wrong magic");
  h.version = in.u8();
  h.encoding = in.u8();
  h.bits = in.u8();
  int xmin = in.u16le(), ymin = in.u16le(), xmax = in.u16le(), ymax = in.u16le();
  in.skip(4);  // resolution
  Bytes colours = in.bytes(48);
  for (int i = 0; i < 16; ++i) h.headerPalette[i] = Rgb(colours[3 * i], colours[3 * i + 1], colours[3 * i + 2]);
  in.skip(1);
  h.planes = in.u8();
  h.bytesPerLine = in.u16le();
  in.seek(128);
  h.width = int64_t(xmax) - xmin + 1;
  h.height = int64_t(ymax) - ymin + 1;
  const bool valid = (h.bits == 8 && (h.planes == 1 || h.planes == 3 || h.planes == 4)) ||
                     ((h.bits == 1 || h.bits == 2 || h.bits == 4) && h.planes == 1) ||
                     (h.bits == 1 && h.planes >= 2 && h.planes <= 4);
  if (!valid || h.encoding > 1) Fail(error::kBadHeader, "PCX: " + std::to_string(h.bits) + " bits in " + std::to_string(h.planes) + " planes");
  CheckDimensions(h.width, h.height);
  if (h.bytesPerLine * 8 < std::size_t(h.width) * h.bits) Fail(error::kBadHeader, "PCX: lines shorter than the picture");
  return h;
}

// The palette an indexed picture uses: for 8 bits the one after the pixels (0x0C, then 768
// bytes; a grey ramp when the pixels end the file), the header's for up to 16 colours. Version 3
// files carry no palette: the EGA default applies.
Palette ChoosePalette(const Header& h, Bytes data, std::size_t pixelsEnd) {
  if (h.bits == 8 && h.planes == 1) {
    const std::size_t after = data.size() - pixelsEnd;
    if (after == 0) return GreyRamp(256);
    if (after < 769) Fail(error::kReadFailed, "PCX: the 256-colour palette is cut short");
    const std::size_t at = data[data.size() - 769] == 0x0C ? data.size() - 768 : data[pixelsEnd] == 0x0C ? pixelsEnd + 1 : 0;
    if (at == 0) return GreyRamp(256);
    Palette p{};
    const uint8_t* c = data.data() + at;
    for (int i = 0; i < 256; ++i) p[i] = Rgb(c[3 * i], c[3 * i + 1], c[3 * i + 2]);
    return p;
  }
  if (h.bits * h.planes > 8) return {};  // true colour: no palette
  const int colours = 1 << (h.bits * h.planes);
  if (colours == 2) {
    // Monochrome files often leave the header palette blank: black ink on white then.
    if (h.headerPalette[0] == h.headerPalette[1]) return {kBlack, kWhite};
    return h.headerPalette;
  }
  if (h.version == 3) {
    Palette p{};
    for (int i = 0; i < 16; ++i) p[i] = CgaColours()[i];
    return p;
  }
  return h.headerPalette;
}

void DecodeScanlines(ByteReader& in, const Header& h, std::vector<uint8_t>& raw) {
  if (h.encoding == 0) {
    in.read(raw.data(), raw.size());
    return;
  }
  // Runs may cross from one plane or line into the next; decode the stream as a whole.
  std::size_t at = 0;
  while (at < raw.size()) {
    // Bytes below 0xC0 stand for themselves: copy a stretch of them at once.
    const Bytes rest = in.all().subspan(in.position());
    const std::size_t window = std::min(rest.size(), raw.size() - at);
    std::size_t plain = 0;
    while (plain < window && rest[plain] < 0xC0) ++plain;
    in.read(raw.data() + at, plain);
    at += plain;
    if (at == raw.size()) break;
    uint8_t b = in.u8();
    std::size_t count = 1;
    if (b >= 0xC0) {
      count = b & 0x3F;
      b = in.u8();
    }
    count = std::min(count, raw.size() - at);
    std::fill_n(raw.begin() + at, count, b);
    at += count;
  }
}

Image DecodePcx(Bytes data, const std::filesystem::path&) {
  ByteReader in(data);
  Header h = ReadHeader(in);
  const std::size_t lineBytes = h.bytesPerLine * h.planes;
  CheckByteCount(uint64_t(lineBytes) * uint64_t(h.height));
  // A run-length stream cannot hold more than 63 bytes per input byte: refuse what cannot fit.
  if (uint64_t(lineBytes) * uint64_t(h.height) > uint64_t(in.remaining()) * 63 + 63)
    Fail(error::kReadFailed, "PCX: the file is too short for its picture");
  std::vector<uint8_t> raw(lineBytes * std::size_t(h.height));
  DecodeScanlines(in, h, raw);

  Image image = MakeImage(h.width, h.height, h.bits * h.planes);
  const Palette palette = ChoosePalette(h, data, in.position());
  const int w = image.width;
  std::vector<uint8_t> indices(static_cast<std::size_t>(w));
  for (int y = 0; y < image.height; ++y) {
    const uint8_t* line = raw.data() + std::size_t(y) * lineBytes;
    uint32_t* out = image.row(y);
    if (h.bits == 8 && h.planes >= 3) {
      const uint8_t *r = line, *g = line + h.bytesPerLine, *b = line + 2 * h.bytesPerLine;
      for (int x = 0; x < w; ++x) out[x] = Rgb(r[x], g[x], b[x]);
    } else if (h.planes == 1) {
      UnpackIndexedRow(line, h.bits, w, palette.data(), out);
    } else {
      MergePlanes(line, h.bytesPerLine, h.planes, w, indices.data());
      for (int x = 0; x < w; ++x) out[x] = palette[indices[x]];
    }
  }
  return image;
}

Sniff SniffPcx(Bytes d) {
  if (d.size() < 128 || d[0] != 0x0A || d[1] > 5 || d[2] > 1) return Sniff::No;
  const int bits = d[3], planes = d[65];
  bool known = (bits == 1 || bits == 2 || bits == 4 || bits == 8) && planes >= 1 && planes <= 4;
  return known ? Sniff::Certain : Sniff::No;
}

constexpr std::string_view kExtensions[] = {"pcx"};

}  // namespace

const FormatEntry kPcxFormat = {"PCX", kExtensions, SniffPcx, DecodePcx};

}  // namespace picture::classic
