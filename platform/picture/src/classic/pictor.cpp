// PC Paint / Pictor pictures: a 17-byte header (magic 0x1234, sides, offsets, the plane layout
// byte with planes-1 in the high nibble and bits per plane in the low one, the video mode, the
// palette type and size), the palette, then blocks of run-length data (each with its packed and
// unpacked sizes and its own escape byte). Planes follow one another whole; rows run bottom-up.
#include "classic_formats.h"
#include "pixels.h"

#include <cstring>
#include <vector>

namespace picture::classic {

namespace {

constexpr std::size_t kHeader = 17;

struct Header {
  int width = 0, height = 0, bitsPerPlane = 0, planes = 0;
  uint16_t paletteType = 0, paletteSize = 0;
};

// The four colours of the CGA's 320x200 modes, by the palette byte's selection.
constexpr uint8_t kCgaModes[6][4] = {{0, 3, 5, 7}, {0, 2, 4, 6}, {0, 3, 4, 7}, {0, 11, 13, 15}, {0, 10, 12, 14}, {0, 10, 12, 15}};

Header ReadHeader(ByteReader& in) {
  if (in.u16le() != 0x1234) Fail(error::kBadHeader, "PC Paint: wrong magic");
  Header h;
  h.width = in.u16le();
  h.height = in.u16le();
  in.skip(4);
  const uint8_t layout = in.u8();
  h.bitsPerPlane = layout & 0x0F;
  h.planes = (layout >> 4) + 1;
  in.skip(2);  // 0xFF, video mode
  h.paletteType = in.u16le();
  h.paletteSize = in.u16le();
  const int depth = h.bitsPerPlane * h.planes;
  const bool valid = (h.bitsPerPlane == 1 || h.bitsPerPlane == 2 || h.bitsPerPlane == 4 || h.bitsPerPlane == 8) && depth <= 8 &&
                     (h.planes == 1 || h.bitsPerPlane == 1);
  if (!valid) Fail(error::kBadHeader, "PC Paint: " + std::to_string(h.planes) + " planes of " + std::to_string(h.bitsPerPlane) + " bits");
  CheckDimensions(h.width, h.height);
  return h;
}

Palette ReadPalette(Bytes pal, const Header& h) {
  Palette p{};
  const auto& cga = CgaColours();
  const int depth = h.bitsPerPlane * h.planes;
  if (h.paletteType == 1 && pal.size() >= 1 && pal[0] < 6) {
    for (int i = 0; i < 4; ++i) p[i] = cga[kCgaModes[pal[0]][i]];
  } else if (h.paletteType == 2) {
    for (std::size_t i = 0; i < std::min<std::size_t>(pal.size(), 16); ++i) p[i] = cga[std::min<unsigned>(pal[i], 15)];
  } else if (h.paletteType == 3) {
    for (std::size_t i = 0; i < std::min<std::size_t>(pal.size(), 16); ++i) p[i] = EgaColour(pal[i] & 63);
  } else if (h.paletteType == 4 || h.paletteType == 5) {
    // VGA DAC values of 6 bits.
    for (std::size_t i = 0; i < std::min<std::size_t>(pal.size() / 3, 256); ++i)
      p[i] = Rgb(Widen6(pal[3 * i]), Widen6(pal[3 * i + 1]), Widen6(pal[3 * i + 2]));
  } else if (depth == 1) {
    p[0] = kBlack, p[1] = kWhite;
  } else if (depth == 2) {
    for (int i = 0; i < 4; ++i) p[i] = cga[kCgaModes[0][i]];
  } else {
    for (int i = 0; i < 16; ++i) p[i] = cga[i];
  }
  return p;
}

// All run-length blocks, concatenated: the picture's planes as one byte stream.
void UnpackBlocks(ByteReader& in, std::vector<uint8_t>& out) {
  const unsigned blocks = in.u16le();
  if (blocks == 0) {  // stored without compression
    in.read(out.data(), std::min(out.size(), in.remaining()));
    return;
  }
  std::size_t at = 0;
  for (unsigned b = 0; b < blocks && at < out.size(); ++b) {
    const uint16_t packed = in.u16le();
    in.skip(2);  // the unpacked size is not trusted: the picture's size bounds the output
    const uint8_t marker = in.u8();
    if (packed < 5) Fail(error::kBadHeader, "PC Paint: a block shorter than its header");
    ByteReader block = in.sub(std::min<std::size_t>(packed - 5u, in.remaining()));
    while (!block.atEnd() && at < out.size()) {
      uint8_t value = block.u8();
      std::size_t run = 1;
      if (value == marker) {
        run = block.u8();
        if (run == 0) run = block.u16le();
        value = block.u8();
      }
      run = std::min(run, out.size() - at);
      std::memset(out.data() + at, value, run);
      at += run;
    }
  }
  if (at < out.size()) Fail(error::kReadFailed, "PC Paint: the picture data ends early");
}

Image DecodePictor(Bytes data, const std::filesystem::path&) {
  ByteReader in(data);
  const Header h = ReadHeader(in);
  const Palette palette = ReadPalette(in.bytes(h.paletteSize), h);
  const std::size_t planeRow = (std::size_t(h.width) * h.bitsPerPlane + 7) / 8;
  const std::size_t planeSize = planeRow * h.height;
  CheckByteCount(uint64_t(planeSize) * h.planes);
  // A run of the long form (5 bytes) writes at most 65535 bytes.
  if (uint64_t(planeSize) * h.planes > (uint64_t(in.remaining()) / 5 + 1) * 65535)
    Fail(error::kReadFailed, "PC Paint: the file is too short for its picture");
  std::vector<uint8_t> raw(planeSize * h.planes, 0);
  UnpackBlocks(in, raw);

  Image image = MakeImage(h.width, h.height, h.bitsPerPlane * h.planes);
  std::vector<uint8_t> indices(std::size_t(h.width));
  for (int y = 0; y < h.height; ++y) {
    const std::size_t line = std::size_t(h.height - 1 - y) * planeRow;
    uint32_t* out = image.row(y);
    if (h.planes == 1) {
      UnpackIndexedRow(raw.data() + line, h.bitsPerPlane, h.width, palette.data(), out);
      continue;
    }
    MergePlanes(raw.data() + line, planeSize, h.planes, h.width, indices.data());
    for (int x = 0; x < h.width; ++x) out[x] = palette[indices[x]];
  }
  return image;
}

Sniff SniffPictor(Bytes d) {
  return d.size() >= kHeader && d[0] == 0x34 && d[1] == 0x12 ? Sniff::Certain : Sniff::No;
}

constexpr std::string_view kExtensions[] = {"pic", "clp"};

}  // namespace

const FormatEntry kPictorFormat = {"PC Paint", kExtensions, SniffPictor, DecodePictor};

}  // namespace picture::classic
