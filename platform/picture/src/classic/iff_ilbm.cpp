// Amiga IFF pictures: a FORM of type ILBM (interleaved bit planes) or 'PBM ' (chunky 8-bit, the PC
// form of Deluxe Paint) with the chunks BMHD (sides, planes, masking, compression), CMAP, CAMG
// (display mode: extra half-bright, hold-and-modify) and BODY (rows raw or ByteRun1-compressed).
// Chunks are big-endian and padded to even lengths; unknown ones are skipped.
#include "classic_formats.h"
#include "pixels.h"

#include <cstring>
#include <vector>

namespace picture::classic {

namespace {

constexpr uint32_t kCamgHalfBright = 0x80, kCamgHam = 0x800;
constexpr uint8_t kMaskPlane = 1;

struct Bitmap {
  int width = 0, height = 0, planes = 0, masking = 0, compression = 0;
};

struct Picture {
  bool chunky = false;
  bool haveHeader = false;
  Bitmap bmhd;
  std::vector<uint32_t> colours;
  uint32_t camg = 0;
  Bytes body;
  bool haveBody = false;
};

uint32_t Tag(const char* s) { return uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 | uint32_t(uint8_t(s[2])) << 8 | uint8_t(s[3]); }

Bitmap ReadBitmapHeader(ByteReader chunk) {
  Bitmap b;
  b.width = chunk.u16be();
  b.height = chunk.u16be();
  chunk.skip(4);  // position
  b.planes = chunk.u8();
  b.masking = chunk.u8();
  b.compression = chunk.u8();
  return b;
}

Picture ReadChunks(Bytes data) {
  ByteReader in(data);
  if (in.u32be() != Tag("FORM")) Fail(error::kBadHeader, "IFF: not a FORM");
  const uint32_t formSize = in.u32be();
  const uint32_t type = in.u32be();
  Picture pic;
  if (type == Tag("PBM ")) pic.chunky = true;
  else if (type != Tag("ILBM")) Fail(error::kUnsupportedType, "IFF: the FORM holds no bitmap");
  // A FORM size past the end is common in truncated files; read the chunks that are there.
  ByteReader form = in.sub(std::min<std::size_t>(formSize >= 4 ? formSize - 4 : 0, in.remaining()));
  while (form.remaining() >= 8) {
    const uint32_t id = form.u32be();
    const uint32_t size = form.u32be();
    if (id == Tag("BODY")) {
      // Keep what there is of the BODY; rows it does not reach are reported below.
      pic.body = form.bytes(std::min<std::size_t>(size, form.remaining()));
      pic.haveBody = true;
      break;
    }
    ByteReader chunk = form.sub(size);
    if (size & 1 && !form.atEnd()) form.skip(1);
    if (id == Tag("BMHD")) {
      pic.bmhd = ReadBitmapHeader(chunk);
      pic.haveHeader = true;
    } else if (id == Tag("CMAP")) {
      const std::size_t n = std::min<std::size_t>(size / 3, 256);
      pic.colours.clear();  // a later CMAP replaces an earlier one
      for (std::size_t i = 0; i < n; ++i) {
        Bytes c = chunk.bytes(3);
        pic.colours.push_back(Rgb(c[0], c[1], c[2]));
      }
    } else if (id == Tag("CAMG") && size >= 4) {
      pic.camg = chunk.u32be();
    }
  }
  if (!pic.haveHeader) Fail(error::kBadHeader, "IFF: no BMHD chunk");
  if (!pic.haveBody) Fail(error::kReadFailed, "IFF: no BODY chunk");
  return pic;
}

// The palette, with extra half-bright's second 32 colours (the first 32 at half level). Old
// 4-bit CMAPs (low nibbles zero) are taken as they stand, as the Amiga showed them.
Palette BuildPalette(const Picture& pic) {
  Palette p = GreyRamp(pic.bmhd.planes >= 1 && pic.bmhd.planes <= 8 ? 1u << pic.bmhd.planes : 256u);
  for (std::size_t i = 0; i < std::min<std::size_t>(pic.colours.size(), p.size()); ++i) p[i] = pic.colours[i];
  if ((pic.camg & kCamgHalfBright) && pic.bmhd.planes == 6)
    for (int i = 0; i < 32; ++i) p[32 + i] = (p[i] >> 1) & 0x7F7F7F;
  return p;
}

class RowSource {
public:
  RowSource(Bytes body, bool compressed) : in_(body), stream_(in_), compressed_(compressed) {}
  void Read(uint8_t* out, std::size_t n) {
    if (compressed_) stream_.Read(out, n);
    else in_.read(out, n);
  }

private:
  ByteReader in_;
  PackBitsStream stream_;
  bool compressed_;
};

// Hold-and-modify: the top two bits of each index choose between a palette colour and changing
// one channel of the previous pixel to the index's low bits.
void ApplyHam(const uint8_t* indices, int width, int planes, const Palette& palette, uint32_t* out) {
  const int bits = planes - 2;
  const unsigned lowMask = (1u << bits) - 1;
  uint32_t colour = palette[0];
  for (int x = 0; x < width; ++x) {
    const unsigned v = indices[x] & lowMask;
    uint32_t level = (v << (8 - bits)) | ((v << (8 - bits)) >> bits);
    switch (indices[x] >> bits) {
      case 0: colour = palette[v]; break;
      case 1: colour = (colour & 0xFFFF00) | level; break;
      case 2: colour = (colour & 0x00FFFF) | level << 16; break;
      default: colour = (colour & 0xFF00FF) | level << 8; break;
    }
    out[x] = colour;
  }
}

Image DecodeIff(Bytes data, const std::filesystem::path&) {
  const Picture pic = ReadChunks(data);
  const Bitmap& b = pic.bmhd;
  const bool deep = !pic.chunky && b.planes == 24;
  if (b.compression > 1) Fail(error::kUnsupportedType, "IFF: compression " + std::to_string(b.compression) + " is not supported");
  if (pic.chunky ? b.planes != 8 : !((b.planes >= 1 && b.planes <= 8) || deep))
    Fail(error::kBadHeader, "IFF: " + std::to_string(b.planes) + " planes");
  CheckDimensions(b.width, b.height);
  const bool ham = (pic.camg & kCamgHam) && (b.planes == 6 || b.planes == 8);
  const Palette palette = BuildPalette(pic);
  const std::size_t planeBytes = ((std::size_t(b.width) + 15) / 16) * 2;
  const int storedPlanes = b.planes + (b.masking == kMaskPlane ? 1 : 0);
  const std::size_t rowBytes = pic.chunky ? std::size_t(b.width) + (b.width & 1) : planeBytes * storedPlanes;
  // ByteRun1 expands at most 128 bytes per two bytes read.
  if (uint64_t(rowBytes) * b.height > (b.compression ? uint64_t(pic.body.size()) * 64 + 128 : pic.body.size()))
    Fail(error::kReadFailed, "IFF: the BODY ends early");

  Image image = MakeImage(b.width, b.height, b.planes);
  RowSource rows(pic.body, b.compression == 1);
  std::vector<uint8_t> row(rowBytes), indices(std::size_t(b.width));
  std::vector<uint8_t> channels[3];
  if (deep)
    for (auto& c : channels) c.resize(std::size_t(b.width));
  for (int y = 0; y < b.height; ++y) {
    rows.Read(row.data(), rowBytes);
    uint32_t* out = image.row(y);
    if (pic.chunky) {
      for (int x = 0; x < b.width; ++x) out[x] = palette[row[x]];
    } else if (deep) {
      // Planes 0-7 are red (lowest bit first), 8-15 green, 16-23 blue.
      for (int c = 0; c < 3; ++c) MergePlanes(row.data() + c * 8 * planeBytes, planeBytes, 8, b.width, channels[c].data());
      for (int x = 0; x < b.width; ++x) out[x] = Rgb(channels[0][x], channels[1][x], channels[2][x]);
    } else {
      MergePlanes(row.data(), planeBytes, b.planes, b.width, indices.data());
      if (ham) ApplyHam(indices.data(), b.width, b.planes, palette, out);
      else for (int x = 0; x < b.width; ++x) out[x] = palette[indices[x]];
    }
  }
  return image;
}

Sniff SniffIff(Bytes d) {
  if (d.size() < 12 || std::memcmp(d.data(), "FORM", 4) != 0) return Sniff::No;
  return std::memcmp(d.data() + 8, "ILBM", 4) == 0 || std::memcmp(d.data() + 8, "PBM ", 4) == 0 ? Sniff::Certain : Sniff::No;
}

constexpr std::string_view kExtensions[] = {"iff", "lbm", "ilbm"};

}  // namespace

const FormatEntry kIffFormat = {"IFF", kExtensions, SniffIff, DecodeIff};

}  // namespace picture::classic
