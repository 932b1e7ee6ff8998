// Dr. Halo's own .PIC screen files: a header naming the display board and the mode the picture
// was drawn in, then a run-length packed copy of that mode's video memory, one stream per plane.
//
//   0   "AH"          signature
//   2   2 bytes       version (not needed here)
//   4   2 bytes       unused
//   6   1 byte        file type, always 2 (a palette file beside it has 0x0A)
//   7   1 byte        board: 0x01 CGA, 0x07 Hercules, 0x15 EGA, 0x3C VGA one plane, 0x47 VGA planar
//   8   2 bytes       unknown
//   10  2 bytes       mode within the board (the 10-byte Hercules header has none)
//   12  CGA-like 4-colour modes: bits 0-3 the background colour, bit 4 high intensity
//   14  CGA-like 4-colour modes: bit 0 selects cyan/magenta/white over green/red/brown
// The packed data starts after the header (10 bytes for Hercules, 12 for the planar boards, 16
// for CGA and one-plane VGA). Each plane is a stream of control bytes: 0 ends the plane and the
// next one starts at the following 512-byte boundary of the file; 0x80 skips to that boundary
// and goes on; 0x81-0xFF repeat the next byte (control & 0x7F) times; 1-0x7F copy that many
// bytes. A plane unpacks to the mode's video memory: CGA-like modes keep even rows in the first
// 8 KiB bank and odd rows in the second, Hercules spreads rows over four 8 KiB banks, the other
// modes store rows one after another.
//
// The vendor never published this format. All of the above comes from a reverse-engineered
// format note, and these parts of it are guesses that no sample file here confirms: the meaning
// of bytes 12 and 14, the width of the board and mode fields, the header size per board, the
// padded size of each plane, and the 512-byte alignment of the streams. Without a palette file
// the colours are our own choice: black and white for two colours, the adapter's 16 for 16,
// the VGA's power-on palette for 256. Boards and modes outside the table below are refused as a
// type we cannot decode.
//
// A Dr. Halo palette file of the same name (.PAL) replaces the mode's colours when it is of the
// generic kind (subtype 0: 40-byte header, 16-bit red, green, blue triples scaled by the maxima
// in the header, entries never crossing a 512-byte block). The kinds tied to one board (other
// subtypes) have no known layout and are passed over, as is any .PAL that is not Dr. Halo's.
#include "classic_formats.h"
#include "halo_palette.h"
#include "pixels.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace picture::classic {

namespace {

constexpr std::size_t kBlock = 512;   // the packed streams align to this
constexpr std::size_t kBank = 8192;   // one interleaved bank of CGA and Hercules memory

enum class Layout {
  Linear,    // row after row
  TwoBanks,  // CGA: row y at (y % 2) * 8 KiB + (y / 2) * bytes per row
  FourBanks  // Hercules: row y at (y % 4) * 8 KiB + (y / 4) * bytes per row
};

struct Mode {
  uint8_t board;
  uint16_t number;
  int width, height;
  int planes;
  int bitsPerPixel;       // per plane
  std::size_t header;     // bytes before the first plane
  std::size_t planeSize;  // bytes a plane unpacks to, padding after the visible rows included
  Layout layout;
  const char* name;
};

constexpr uint8_t kHercules = 0x07;

constexpr Mode kModes[] = {
    {0x01, 0, 320, 200, 1, 2, 16, 16384, Layout::TwoBanks, "CGA 320x200 4 colours"},
    {0x01, 1, 640, 200, 1, 1, 16, 16384, Layout::TwoBanks, "CGA 640x200 2 colours"},
    {kHercules, 0, 720, 348, 1, 1, 10, 32768, Layout::FourBanks, "Hercules 720x348"},
    {0x15, 2, 320, 200, 4, 1, 12, 8192, Layout::Linear, "EGA 320x200 16 colours"},
    {0x15, 3, 640, 200, 4, 1, 12, 16384, Layout::Linear, "EGA 640x200 16 colours"},
    {0x15, 4, 640, 350, 4, 1, 12, 28000, Layout::Linear, "EGA 640x350 16 colours"},
    {0x15, 5, 640, 800, 4, 1, 12, 64000, Layout::Linear, "EGA 640x800 16 colours"},
    {0x3C, 0, 320, 200, 1, 2, 16, 16384, Layout::TwoBanks, "VGA 320x200 4 colours"},
    {0x3C, 1, 640, 200, 1, 1, 16, 16384, Layout::TwoBanks, "VGA 640x200 2 colours"},
    {0x3C, 2, 640, 480, 1, 1, 16, 40960, Layout::Linear, "VGA 640x480 2 colours"},
    {0x3C, 3, 320, 200, 1, 8, 16, 65536, Layout::Linear, "VGA 320x200 256 colours"},
    {0x47, 4, 320, 200, 4, 1, 12, 8192, Layout::Linear, "VGA 320x200 16 colours"},
    {0x47, 5, 640, 200, 4, 1, 12, 16384, Layout::Linear, "VGA 640x200 16 colours"},
    {0x47, 6, 640, 350, 4, 1, 12, 28000, Layout::Linear, "VGA 640x350 16 colours"},
    {0x47, 7, 640, 480, 4, 1, 12, 38400, Layout::Linear, "VGA 640x480 16 colours"},
};

std::string Hex(unsigned v) {
  static const char digits[] = "0123456789ABCDEF";
  std::string s = "0x";
  for (int shift = v > 0xFF ? 12 : 4; shift >= 0; shift -= 4) s += digits[(v >> shift) & 0xF];
  return s;
}

// The board's header size, or nothing for a board we do not know.
std::optional<std::size_t> HeaderSize(uint8_t board) {
  for (const Mode& m : kModes)
    if (m.board == board) return m.header;
  return std::nullopt;
}

const Mode& FindMode(ByteReader& in) {
  in.seek(7);
  const uint8_t board = in.u8();
  const std::optional<std::size_t> header = HeaderSize(board);
  if (!header) Fail(error::kUnsupportedType, "Dr. Halo PIC: display board " + Hex(board) + " is not supported");
  uint16_t number = 0;
  if (*header >= 12) {
    in.seek(10);
    number = in.u16le();
  }
  for (const Mode& m : kModes)
    if (m.board == board && m.number == number) return m;
  Fail(error::kUnsupportedType,
       "Dr. Halo PIC: mode " + Hex(number) + " of display board " + Hex(board) + " is not supported");
}

std::size_t BytesPerRow(const Mode& m) { return std::size_t(m.width) * std::size_t(m.bitsPerPixel) / 8; }

std::size_t RowOffset(const Mode& m, int y) {
  const std::size_t row = BytesPerRow(m), line = std::size_t(y);
  switch (m.layout) {
    case Layout::TwoBanks: return (line % 2) * kBank + (line / 2) * row;
    case Layout::FourBanks: return (line % 4) * kBank + (line / 4) * row;
    case Layout::Linear: break;
  }
  return line * row;
}

// The bytes of a plane that hold visible rows: a stream that stops short of them is damaged.
std::size_t VisibleSize(const Mode& m) {
  std::size_t end = 0;
  for (int y = 0; y < m.height; ++y) end = std::max(end, RowOffset(m, y) + BytesPerRow(m));
  return end;
}

void SkipToBlock(ByteReader& in) {
  const std::size_t next = (in.position() + kBlock - 1) / kBlock * kBlock;
  in.seek(std::min(next, in.size()));
}

// Unpacks one plane's stream into `out`; returns how many bytes it gave. Whatever a stream gives
// past the end of the plane is dropped: the padded plane sizes are only known approximately.
std::size_t UnpackPlane(ByteReader& in, uint8_t* out, std::size_t size) {
  std::size_t at = 0;
  while (!in.atEnd()) {
    const uint8_t control = in.u8();
    if (control == 0x00) {
      SkipToBlock(in);
      break;
    }
    if (control == 0x80) {
      SkipToBlock(in);
      continue;
    }
    const std::size_t count = control & 0x7F;
    const std::size_t kept = std::min(count, size - at);
    if (control & 0x80) {
      std::memset(out + at, in.u8(), kept);
    } else {
      std::memcpy(out + at, in.bytes(count).data(), kept);
    }
    at += kept;
  }
  return at;
}

std::vector<uint8_t> UnpackPlanes(ByteReader& in, const Mode& m) {
  std::vector<uint8_t> memory(m.planeSize * std::size_t(m.planes), 0);
  const std::size_t visible = VisibleSize(m);
  for (int p = 0; p < m.planes; ++p) {
    const std::size_t got = UnpackPlane(in, memory.data() + std::size_t(p) * m.planeSize, m.planeSize);
    if (got < visible)
      Fail(error::kReadFailed, std::string("Dr. Halo PIC, ") + m.name + ": plane " + std::to_string(p) +
                                   " ends after " + std::to_string(got) + " of its " + std::to_string(visible) + " bytes");
  }
  return memory;
}

// The VGA's power-on palette: the 16 CGA colours, 16 greys, then 24 hues in each of three
// saturations at three brightnesses, and 8 blacks.
const Palette& VgaDefaultPalette() {
  static const Palette palette = [] {
    Palette p{};
    const auto& cga = CgaColours();
    std::copy(cga.begin(), cga.end(), p.begin());
    constexpr uint8_t greys[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
    for (int i = 0; i < 16; ++i) p[16 + i] = Grey(Widen6(greys[i]));
    // Levels from least to most of a channel, for each brightness and saturation.
    constexpr uint8_t levels[9][5] = {
        {0, 16, 31, 47, 63}, {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},
        {0, 7, 14, 21, 28},  {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},
        {0, 4, 8, 12, 16},   {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16}};
    std::size_t at = 32;
    for (const auto& l : levels) {
      // Around the wheel from blue: red rises, blue falls, green rises, red falls, blue rises,
      // green falls, four steps each.
      for (int hue = 0; hue < 24; ++hue) {
        const int step = hue % 4, side = hue / 4;
        int r = 0, g = 0, b = 0;
        switch (side) {
          case 0: r = step, g = 0, b = 4; break;
          case 1: r = 4, g = 0, b = 4 - step; break;
          case 2: r = 4, g = step, b = 0; break;
          case 3: r = 4 - step, g = 4, b = 0; break;
          case 4: r = 0, g = 4, b = step; break;
          default: r = 0, g = 4 - step, b = 4; break;
        }
        p[at++] = Rgb(Widen6(l[r]), Widen6(l[g]), Widen6(l[b]));
      }
    }
    return p;  // 248-255 stay black
  }();
  return palette;
}

// The colour select register of the CGA-like 4-colour modes, as the header keeps it.
Palette CgaFourColours(Bytes data) {
  const uint8_t select = data[12], set = data[14];
  const auto& cga = CgaColours();
  const unsigned intensity = (select & 0x10) ? 8 : 0;
  const unsigned first = (set & 0x01) ? 3 : 2;  // cyan, magenta, white or green, red, brown
  Palette p{};
  p[0] = cga[select & 0x0F];
  for (unsigned i = 1; i < 4; ++i) p[i] = cga[first + 2 * (i - 1) + intensity];
  return p;
}

Palette StandardPalette(const Mode& m, Bytes data) {
  const int colourBits = m.planes * m.bitsPerPixel;
  if (colourBits == 1) {
    Palette p{};
    p[1] = kWhite;
    return p;
  }
  if (colourBits == 2) return CgaFourColours(data);
  if (colourBits == 4) {
    Palette p{};
    std::copy(CgaColours().begin(), CgaColours().end(), p.begin());
    return p;
  }
  return VgaDefaultPalette();
}

Image ToImage(const Mode& m, const std::vector<uint8_t>& memory, const Palette& palette) {
  Image image = MakeImage(m.width, m.height, m.planes * m.bitsPerPixel);
  std::vector<uint8_t> indices(std::size_t(m.width));
  for (int y = 0; y < m.height; ++y) {
    const uint8_t* row = memory.data() + RowOffset(m, y);
    if (m.planes == 1) {
      UnpackIndexedRow(row, m.bitsPerPixel, m.width, palette.data(), image.row(y));
      continue;
    }
    MergePlanes(row, m.planeSize, m.planes, m.width, indices.data());
    uint32_t* out = image.row(y);
    for (int x = 0; x < m.width; ++x) out[x] = palette[indices[std::size_t(x)]];
  }
  return image;
}

Image DecodeHaloPic(Bytes data, const std::filesystem::path& path) {
  ByteReader in(data);
  if (in.u8() != 'A' || in.u8() != 'H') Fail(error::kBadHeader, "Dr. Halo PIC: no \"AH\" signature");
  in.seek(6);
  const uint8_t type = in.u8();
  if (type != 0x02) Fail(error::kBadHeader, "Dr. Halo PIC: file type " + Hex(type) + " is not a picture");
  const Mode& mode = FindMode(in);
  in.seek(mode.header);
  Palette palette = StandardPalette(mode, data);
  if (auto side = ReadSidePalette(path)) ApplyHaloPalette(*side, palette, HaloPaletteKind::GenericOnly);
  return ToImage(mode, UnpackPlanes(in, mode), palette);
}

Sniff SniffHaloPic(Bytes d) {
  return d.size() >= 8 && d[0] == 'A' && d[1] == 'H' && d[6] == 0x02 ? Sniff::Certain : Sniff::No;
}

constexpr std::string_view kExtensions[] = {"pic"};

}  // namespace

const FormatEntry kHaloPicFormat = {"Dr. Halo PIC", kExtensions, SniffHaloPic, DecodeHaloPic};

}  // namespace picture::classic
