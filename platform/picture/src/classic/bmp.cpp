// Windows and OS/2 bitmaps: the 14-byte file header ("BM") when present, then one of the info
// headers (12 bytes OS/2 1.x; 16 to 64 bytes OS/2 2.x; 40, 52, 56, 108, 124 bytes Windows), the
// colour masks or palette, and the pixels: uncompressed at 1/4/8/16/24/32 bits, BI_BITFIELDS, or
// run-length encoded (RLE8, RLE4). Rows run bottom-up unless the height is negative.
#include "classic_formats.h"
#include "pixels.h"

#include <algorithm>
#include <bit>

namespace picture::classic {

namespace {

constexpr uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2, kBitfields = 3, kAlphaBitfields = 6;

struct Header {
  std::size_t fileStart = 0;   // where the info header begins (0 or 14)
  uint32_t headerSize = 0;
  int64_t width = 0, height = 0;
  bool topDown = false;
  int bits = 0;
  uint32_t compression = kRgb;
  uint32_t coloursUsed = 0;
  uint32_t dataOffset = 0;     // from the file header; 0 when there is none
  uint32_t masks[3] = {0, 0, 0};
  bool core = false;           // OS/2 1.x: 16-bit sides, 3-byte palette entries
};

bool KnownHeaderSize(uint32_t size) {
  return size == 12 || size == 40 || size == 52 || size == 56 || size == 108 || size == 124 ||
         (size >= 16 && size <= 64 && size % 4 == 0);
}

bool ValidBits(int bits) {
  return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

uint32_t LoadLe32(Bytes d, std::size_t at) {
  return d.size() < at + 4 ? 0 : uint32_t(d[at]) | uint32_t(d[at + 1]) << 8 | uint32_t(d[at + 2]) << 16 | uint32_t(d[at + 3]) << 24;
}
uint32_t LoadLe16(Bytes d, std::size_t at) { return d.size() < at + 2 ? 0 : uint32_t(d[at]) | uint32_t(d[at + 1]) << 8; }

// An info header at `at` whose size, planes and depth make sense.
bool LooksLikeInfoHeader(Bytes d, std::size_t at) {
  uint32_t size = LoadLe32(d, at);
  if (!KnownHeaderSize(size) || d.size() < at + 16) return false;
  uint32_t planes = size == 12 ? LoadLe16(d, at + 8) : LoadLe16(d, at + 12);
  uint32_t bits = size == 12 ? LoadLe16(d, at + 10) : LoadLe16(d, at + 14);
  return planes == 1 && ValidBits(int(bits));
}

Header ReadHeader(ByteReader& in) {
  Header h;
  if (in.size() >= 2 && in.all()[0] == 'B' && in.all()[1] == 'M') {
    in.skip(10);
    h.dataOffset = in.u32le();
    h.fileStart = 14;
  }
  h.headerSize = in.u32le();
  if (!KnownHeaderSize(h.headerSize)) Fail(error::kBadHeader, "BMP: unknown info header size " + std::to_string(h.headerSize));
  ByteReader info = in.sub(h.headerSize - 4);
  h.core = h.headerSize == 12;
  uint32_t planes;
  if (h.core) {
    h.width = info.u16le();
    h.height = info.s16le();
    planes = info.u16le();
    h.bits = info.u16le();
  } else {
    h.width = info.s32le();
    h.height = info.s32le();
    planes = info.u16le();
    h.bits = info.u16le();
    // OS/2 2.x headers may stop after any field; what is missing is zero.
    if (info.remaining() >= 4) h.compression = info.u32le();
    if (info.remaining() >= 12) info.skip(12);  // image size, resolution
    if (info.remaining() >= 4) h.coloursUsed = info.u32le();
    if (info.remaining() >= 4) info.skip(4);
    if (h.headerSize >= 52 && h.headerSize != 64)
      for (uint32_t& mask : h.masks) mask = info.u32le();
  }
  if (planes != 1 || !ValidBits(h.bits)) Fail(error::kBadHeader, "BMP: " + std::to_string(h.bits) + " bits in " + std::to_string(planes) + " planes");
  if (h.height < 0) {
    h.topDown = true;
    h.height = -h.height;
  }
  // OS/2 2.x used 3 and 4 for Huffman 1D and RLE24, Windows for BI_BITFIELDS and BI_JPEG.
  const bool windows = h.headerSize == 40 || h.headerSize == 52 || h.headerSize == 56 || h.headerSize >= 108;
  const bool os2v2 = !h.core && !windows;
  switch (h.compression) {
    case kRgb: break;
    case kRle8: if (h.bits != 8) Fail(error::kBadHeader, "BMP: RLE8 needs 8 bits"); break;
    case kRle4: if (h.bits != 4) Fail(error::kBadHeader, "BMP: RLE4 needs 4 bits"); break;
    case kBitfields:
    case kAlphaBitfields:
      if (os2v2) Fail(error::kUnsupportedType, "BMP: OS/2 Huffman compression is not supported");
      if (h.bits != 16 && h.bits != 32) Fail(error::kBadHeader, "BMP: bit fields need 16 or 32 bits");
      if (h.headerSize < 52)
        for (uint32_t& mask : h.masks) mask = in.u32le();
      if (h.compression == kAlphaBitfields && h.headerSize < 56) in.skip(4);
      break;
    default:
      Fail(error::kUnsupportedType, "BMP: compression " + std::to_string(h.compression) + " is not supported");
  }
  CheckDimensions(h.width, h.height);
  return h;
}

Palette ReadPalette(ByteReader& in, const Header& h) {
  Palette palette{};
  if (h.bits > 8) return palette;
  const std::size_t entrySize = h.core ? 3 : 4;
  std::size_t count = h.coloursUsed == 0 ? std::size_t(1) << h.bits : std::min<std::size_t>(h.coloursUsed, 256);
  // Some writers claim more entries than fit before the pixels; keep what is there.
  if (h.dataOffset > in.position())
    count = std::min(count, (h.dataOffset - in.position()) / entrySize);
  for (std::size_t i = 0; i < count; ++i) {
    Bytes e = in.bytes(entrySize);
    palette[i] = Rgb(e[2], e[1], e[0]);
  }
  return palette;
}

// A channel given by a mask: its value scaled to 8 bits.
struct Channel {
  uint32_t mask = 0;
  int shift = 0;
  int width = 0;
  explicit Channel(uint32_t m) : mask(m) {
    if (m == 0) return;
    shift = std::countr_zero(m);
    width = std::min(std::popcount(m >> shift), 32 - shift);
  }
  uint32_t operator()(uint32_t pixel) const {
    if (width == 0) return 0;
    uint32_t v = (pixel & mask) >> shift;
    if (width >= 8) return v >> (width - 8);
    // Replicate the bits down to fill eight.
    uint32_t out = 0;
    for (int filled = 0; filled < 8; filled += width) out |= (v << 8 >> width) >> filled;
    return out & 0xFF;
  }
};

void DecodeUncompressed(ByteReader& in, const Header& h, const Palette& palette, Image& image) {
  const int w = image.width, height = image.height;
  const std::size_t stride = ((std::size_t(w) * std::size_t(h.bits) + 31) / 32) * 4;
  CheckByteCount(uint64_t(stride) * uint64_t(height));
  if (uint64_t(stride) * uint64_t(height - 1) + (std::size_t(w) * h.bits + 7) / 8 > in.remaining())
    Fail(error::kReadFailed, "BMP: the pixels end early");
  uint32_t masks[3] = {h.masks[0], h.masks[1], h.masks[2]};
  if (h.compression == kRgb || (masks[0] | masks[1] | masks[2]) == 0) {
    if (h.bits == 16) masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
    if (h.bits == 32) masks[0] = 0xFF0000, masks[1] = 0x00FF00, masks[2] = 0x0000FF;
  }
  const Channel red(masks[0]), green(masks[1]), blue(masks[2]);
  const bool plain32 = h.bits == 32 && masks[0] == 0xFF0000 && masks[1] == 0xFF00 && masks[2] == 0xFF;
  const uint8_t* base = in.all().data() + in.position();
  for (int y = 0; y < height; ++y) {
    const uint8_t* src = base + std::size_t(h.topDown ? y : height - 1 - y) * stride;
    uint32_t* out = image.row(y);
    if (h.bits <= 8) {
      UnpackIndexedRow(src, h.bits, w, palette.data(), out);
    } else if (h.bits == 24) {
      for (int x = 0; x < w; ++x, src += 3) out[x] = Rgb(src[2], src[1], src[0]);
    } else if (plain32) {
      for (int x = 0; x < w; ++x, src += 4) out[x] = Rgb(src[2], src[1], src[0]);
    } else {
      const int bytes = h.bits / 8;
      for (int x = 0; x < w; ++x, src += bytes) {
        uint32_t p = bytes == 2 ? uint32_t(src[0] | src[1] << 8)
                                : uint32_t(src[0]) | uint32_t(src[1]) << 8 | uint32_t(src[2]) << 16 | uint32_t(src[3]) << 24;
        out[x] = Rgb(red(p), green(p), blue(p));
      }
    }
  }
}

// RLE8 and RLE4: runs and literal strings, with escapes for end of line, end of bitmap and a
// jump (delta). Pixels the data never reaches show palette entry 0, as other decoders show them.
void DecodeRunLength(ByteReader& in, const Header& h, const Palette& palette, Image& image) {
  const bool four = h.compression == kRle4;
  const int w = image.width, height = image.height;
  int x = 0, line = 0;  // line 0 is the bottom row unless the bitmap is top-down
  std::fill(image.pixels.begin(), image.pixels.end(), palette[0]);
  auto put = [&](uint8_t index) {
    if (x < w && line < height) image.row(h.topDown ? line : height - 1 - line)[x] = palette[index];
    ++x;
  };
  while (line < height) {
    // Data that runs out before the end-of-bitmap escape or the last line is a short file.
    uint8_t count = in.u8();
    uint8_t value = in.u8();
    if (count > 0) {
      for (int i = 0; i < count; ++i) put(four ? ((i & 1) ? value & 0x0F : value >> 4) : value);
      continue;
    }
    switch (value) {
      case 0: x = 0, ++line; break;        // end of line
      case 1: return;                      // end of bitmap
      case 2: x += in.u8(), line += in.u8(); break;
      default: {
        const std::size_t bytes = four ? (value + 1u) / 2 : value;
        Bytes run = in.bytes(bytes);
        for (int i = 0; i < value; ++i) put(four ? ((i & 1) ? run[i / 2] & 0x0F : run[i / 2] >> 4) : run[i]);
        if (bytes & 1) in.skip(1);         // literal strings end on a 16-bit boundary
      }
    }
  }
}

Image DecodeBmp(Bytes data, const std::filesystem::path&) {
  ByteReader in(data);
  Header h = ReadHeader(in);
  Palette palette = ReadPalette(in, h);
  Image image = MakeImage(h.width, h.height, h.bits);
  // The file header says where the pixels are; without it (a DIB) they follow the palette.
  if (h.dataOffset != 0 && h.dataOffset < data.size() && h.dataOffset >= h.fileStart + h.headerSize)
    in.seek(h.dataOffset);
  else if (h.dataOffset != 0 && h.dataOffset >= data.size())
    Fail(error::kReadFailed, "BMP: the pixels lie past the end of the file");
  if (h.compression == kRle8 || h.compression == kRle4)
    DecodeRunLength(in, h, palette, image);
  else
    DecodeUncompressed(in, h, palette, image);
  return image;
}

Sniff SniffBmp(Bytes d) {
  if (d.size() >= 18 && d[0] == 'B' && d[1] == 'M') return LooksLikeInfoHeader(d, 14) ? Sniff::Certain : Sniff::Plausible;
  return LooksLikeInfoHeader(d, 0) ? Sniff::Certain : Sniff::No;
}

constexpr std::string_view kExtensions[] = {"bmp", "dib", "rle"};

}  // namespace

const FormatEntry kBmpFormat = {"BMP", kExtensions, SniffBmp, DecodeBmp};

}  // namespace picture::classic
