// Dr. Halo's .PIC screen files. No real sample exists here and no installed program reads them,
// so the files are made byte by byte as the reverse-engineered format note lays them out (header, then
// one packed stream per plane, each closed by a 0 control byte and padded to 512 bytes) and the
// decoded pixels are checked against the picture that went in.
#include "classic/classic_formats.h"
#include "classic_test_support.h"

#include <forms/runtime_error.h>
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <ostream>

namespace picture::classic_test {
namespace {

constexpr uint32_t kCga[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                               0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

struct PicMode {
  const char* name;
  uint8_t board;
  uint16_t mode;
  int width, height, planes, bits;
  std::size_t header, planeSize;
  int banks;  // rows spread over this many 8 KiB banks (1: row after row)
};

const PicMode kModes[] = {
    {"Cga4", 0x01, 0, 320, 200, 1, 2, 16, 16384, 2},   {"Cga2", 0x01, 1, 640, 200, 1, 1, 16, 16384, 2},
    {"Hercules", 0x07, 0, 720, 348, 1, 1, 10, 32768, 4}, {"Ega320", 0x15, 2, 320, 200, 4, 1, 12, 8192, 1},
    {"Ega640x200", 0x15, 3, 640, 200, 4, 1, 12, 16384, 1}, {"Ega640x350", 0x15, 4, 640, 350, 4, 1, 12, 28000, 1},
    {"Vga4", 0x3C, 0, 320, 200, 1, 2, 16, 16384, 2},   {"Vga2x480", 0x3C, 2, 640, 480, 1, 1, 16, 40960, 1},
    {"Vga256", 0x3C, 3, 320, 200, 1, 8, 16, 65536, 1}, {"Vga16x480", 0x47, 7, 640, 480, 4, 1, 12, 38400, 1},
};

void PrintTo(const PicMode& m, std::ostream* os) { *os << m.name; }

std::size_t RowOffset(const PicMode& m, int y) {
  const std::size_t row = std::size_t(m.width) * m.bits / 8;
  return std::size_t(y % m.banks) * 8192 + std::size_t(y / m.banks) * row;
}

// The video memory of the mode holding these indices: each plane `planeSize` bytes.
std::vector<uint8_t> VideoMemory(const PicMode& m, const std::vector<uint8_t>& indices) {
  std::vector<uint8_t> memory(m.planeSize * m.planes, 0);
  for (int y = 0; y < m.height; ++y)
    for (int x = 0; x < m.width; ++x) {
      const unsigned index = indices[std::size_t(y) * m.width + x];
      for (int p = 0; p < m.planes; ++p) {
        const unsigned value = m.planes == 1 ? index : (index >> p) & 1;
        const std::size_t bit = std::size_t(x) * m.bits;
        uint8_t& byte = memory[p * m.planeSize + RowOffset(m, y) + bit / 8];
        byte |= uint8_t(value << (8 - m.bits - bit % 8));
      }
    }
  return memory;
}

// Runs of three or more equal bytes as repeats, the rest as literal strings, 127 at most each.
void Pack(const uint8_t* data, std::size_t size, std::vector<uint8_t>& out) {
  std::size_t at = 0;
  while (at < size) {
    std::size_t run = 1;
    while (at + run < size && run < 127 && data[at + run] == data[at]) ++run;
    if (run >= 3) {
      out.push_back(uint8_t(0x80 | run)), out.push_back(data[at]);
      at += run;
      continue;
    }
    std::size_t literal = 0;
    while (at + literal < size && literal < 127 &&
           !(at + literal + 2 < size && data[at + literal] == data[at + literal + 1] &&
             data[at + literal] == data[at + literal + 2]))
      ++literal;
    out.push_back(uint8_t(literal));
    out.insert(out.end(), data + at, data + at + literal);
    at += literal;
  }
}

// Pads to the next 512-byte boundary with bytes that would be read as literal counts if a
// decoder did not skip them.
void PadToBlock(std::vector<uint8_t>& out) { out.resize((out.size() + 511) / 512 * 512, 0x05); }

std::vector<uint8_t> Header(const PicMode& m, uint8_t select = 0, uint8_t set = 0) {
  std::vector<uint8_t> out = {'A', 'H', 0x01, 0x00, 0x00, 0x00, 0x02, m.board, 0x00, 0x00};
  if (m.header >= 12) out.push_back(uint8_t(m.mode)), out.push_back(uint8_t(m.mode >> 8));
  if (m.header >= 16) out.insert(out.end(), {select, 0x00, set, 0x00});
  return out;
}

// The whole file. Each plane's stream is split in two by an 0x80 control, which sends the
// reader on to the next 512-byte boundary mid-plane.
std::vector<uint8_t> EncodePic(const PicMode& m, const std::vector<uint8_t>& indices, uint8_t select = 0, uint8_t set = 0) {
  std::vector<uint8_t> out = Header(m, select, set);
  const std::vector<uint8_t> memory = VideoMemory(m, indices);
  for (int p = 0; p < m.planes; ++p) {
    const uint8_t* plane = memory.data() + p * m.planeSize;
    const std::size_t half = m.planeSize / 2;
    Pack(plane, half, out);
    out.push_back(0x80);
    PadToBlock(out);
    Pack(plane + half, m.planeSize - half, out);
    out.push_back(0x00);
    PadToBlock(out);
  }
  return out;
}

// Stripes, blocks and a noisy band (so that both repeats and literal strings occur) over
// `colours` indices.
std::vector<uint8_t> Indices(int width, int height, int colours) {
  std::vector<uint8_t> indices;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const unsigned noise = unsigned(x * 7 + y * 13 + (x * y) % 5);
      indices.push_back(uint8_t((y % 16 < 4 ? noise : unsigned((x / 9) ^ (y / 5))) % unsigned(colours)));
    }
  return indices;
}

Image Expected(int width, int height, const std::vector<uint8_t>& indices, const std::vector<uint32_t>& palette) {
  Image image;
  image.width = width, image.height = height;
  for (uint8_t i : indices) image.pixels.push_back(palette[i]);
  return image;
}

std::vector<uint32_t> StandardColours(const PicMode& m) {
  switch (m.planes * m.bits) {
    case 1: return {0x000000, 0xFFFFFF};
    case 2: return {kCga[0], kCga[2], kCga[4], kCga[6]};  // header bytes 12 and 14 zero
    case 4: return {std::begin(kCga), std::end(kCga)};
    default: return {};
  }
}

int DecodeErrorDirect(const std::vector<uint8_t>& bytes) {
  try {
    classic::kHaloPicFormat.decode(bytes, {});
    return 0;
  } catch (const forms::RuntimeError& e) {
    return e.number();
  }
}

class HaloPicModes : public testing::TestWithParam<PicMode> {};

TEST_P(HaloPicModes, DecodeToThePictureTheyHold) {
  const PicMode& m = GetParam();
  const int colours = 1 << (m.planes * m.bits);
  std::vector<uint32_t> palette = StandardColours(m);
  std::vector<uint8_t> indices = Indices(m.width, m.height, colours);
  if (colours == 256) {
    // The VGA's power-on colours at indices whose values are well known: the CGA set, the
    // ends of the grey ramp, the pure hues of the brightest band, the darkest band's blue,
    // and the blacks at the end.
    const std::vector<std::pair<uint8_t, uint32_t>> known = {
        {1, 0x0000AA},  {14, 0xFFFF55}, {16, 0x000000}, {31, 0xFFFFFF}, {32, 0x0000FF}, {36, 0xFF00FF},
        {40, 0xFF0000}, {44, 0xFFFF00}, {48, 0x00FF00}, {52, 0x00FFFF}, {56, 0x7D7DFF}, {176, 0x000041},
        {255, 0x000000}};
    palette.assign(256, 0);
    for (auto& i : indices) i = known[i % known.size()].first;
    for (const auto& [index, colour] : known) palette[index] = colour;
  }
  const std::vector<uint8_t> file = EncodePic(m, indices);
  Image got = DecodeBytesAs(file, "pic");
  EXPECT_EQ(got.bitsPerPixel, m.planes * m.bits);
  std::string where;
  EXPECT_EQ(MaxChannelDifference(got, Expected(m.width, m.height, indices, palette), &where), 0) << where;
}

INSTANTIATE_TEST_SUITE_P(Modes, HaloPicModes, testing::ValuesIn(kModes),
                         [](const testing::TestParamInfo<PicMode>& info) { return std::string(info.param.name); });

TEST(HaloPic, CgaColoursFollowTheColourSelectBytes) {
  const PicMode& m = kModes[0];
  struct Case { uint8_t select, set; std::vector<uint32_t> colours; };
  const Case cases[] = {
      {0x00, 0x00, {kCga[0], kCga[2], kCga[4], kCga[6]}},
      {0x01, 0x01, {kCga[1], kCga[3], kCga[5], kCga[7]}},
      {0x1C, 0x00, {kCga[12], kCga[10], kCga[12], kCga[14]}},
      {0x1F, 0x01, {kCga[15], kCga[11], kCga[13], kCga[15]}},
  };
  const std::vector<uint8_t> indices = Indices(m.width, m.height, 4);
  for (const Case& c : cases) {
    Image got = DecodeBytesAs(EncodePic(m, indices, c.select, c.set), "pic");
    EXPECT_EQ(MaxChannelDifference(got, Expected(m.width, m.height, indices, c.colours)), 0)
        << "select " << int(c.select) << " set " << int(c.set);
  }
}

// A generic Dr. Halo palette file of 6-bit triples: 40-byte header, entries in 512-byte blocks.
using Triple = std::array<unsigned, 3>;
std::vector<uint8_t> EncodePalette(const std::vector<Triple>& entries, uint8_t subtype = 0) {
  std::vector<uint8_t> out = {'A', 'H', 0xE3, 0x00, 0x00, 0x00, 0x0A, subtype, 0x3C, 0x00, 0x03, 0x00};
  auto le16 = [&](unsigned v) { out.push_back(uint8_t(v)), out.push_back(uint8_t(v >> 8)); };
  le16(unsigned(entries.size() - 1)), le16(63), le16(63), le16(63);
  for (char c : std::string("Dr. Halo")) out.push_back(uint8_t(c));
  out.resize(40, 0);
  for (const Triple& t : entries) {
    if (512 - out.size() % 512 < 6) out.resize((out.size() / 512 + 1) * 512, 0);
    for (unsigned v : t) le16(v);
  }
  PadToBlock(out);
  return out;
}

TEST(HaloPic, TakesTheColoursFromAGenericPaletteBesideIt) {
  const PicMode& m = kModes[8];  // 256 colours: the entries run over several 512-byte blocks
  std::vector<Triple> entries;
  std::vector<uint32_t> palette;
  for (unsigned i = 0; i < 256; ++i) {
    const Triple t = {i % 64, 63 - i / 4, (i * 9) % 64};
    entries.push_back(t);
    palette.push_back((t[0] * 255 / 63) << 16 | (t[1] * 255 / 63) << 8 | (t[2] * 255 / 63));
  }
  const std::vector<uint8_t> indices = Indices(m.width, m.height, 256);
  ScratchDir dir;
  WriteBytes(dir / "SCREEN.PIC", EncodePic(m, indices));
  WriteBytes(dir / "SCREEN.PAL", EncodePalette(entries));
  DecodedPicture got = DecodeFile(dir / "SCREEN.PIC");
  EXPECT_EQ(got.info.type, "Dr. Halo PIC");
  std::string where;
  EXPECT_EQ(MaxChannelDifference(got.image, Expected(m.width, m.height, indices, palette), &where), 0) << where;

  // A palette tied to one board (subtype 1, no known layout) and a palette of another program are passed
  // over: the mode's own colours show.
  const PicMode& ega = kModes[3];
  const std::vector<uint8_t> egaIndices = Indices(ega.width, ega.height, 16);
  const Image standard = Expected(ega.width, ega.height, egaIndices, StandardColours(ega));
  const std::vector<std::vector<uint8_t>> foreign = {EncodePalette(entries, 0x01), {'J', 'A', 'S', 'C', 0, 1, 2, 3}};
  for (const auto& pal : foreign) {
    WriteBytes(dir / "ega.pic", EncodePic(ega, egaIndices));
    WriteBytes(dir / "ega.pal", pal);
    EXPECT_EQ(MaxChannelDifference(DecodeFile(dir / "ega.pic").image, standard), 0);
  }
}

TEST(HaloPic, OverlongPlanesAreCutAndAFinalEndMarkerMayBeMissing) {
  // Plane 0 gives 300 bytes more than its 8 KiB: they must not spill into plane 1. The last
  // plane runs to the end of the file without its 0 control byte.
  const PicMode& m = kModes[3];
  const std::vector<uint8_t> indices = Indices(m.width, m.height, 16);
  const std::vector<uint8_t> memory = VideoMemory(m, indices);
  std::vector<uint8_t> file = Header(m);
  for (int p = 0; p < m.planes; ++p) {
    Pack(memory.data() + p * m.planeSize, m.planeSize, file);
    if (p == 0) file.insert(file.end(), {0xFF, 0xAA, 0xFF, 0x55, 0xAE, 0xFF});
    if (p == m.planes - 1) break;
    file.push_back(0x00);
    PadToBlock(file);
  }
  std::string where;
  EXPECT_EQ(MaxChannelDifference(DecodeBytesAs(file, "pic"), Expected(m.width, m.height, indices, StandardColours(m)), &where), 0) << where;
}

TEST(HaloPic, DamagedFilesFailWithTheirNumber) {
  const PicMode& ega = kModes[5];
  const std::vector<uint8_t> good = EncodePic(ega, Indices(ega.width, ega.height, 16));
  ASSERT_EQ(DecodeError(good, "pic"), 0);
  auto with = [&](std::size_t at, uint8_t value) {
    std::vector<uint8_t> f = good;
    f[at] = value;
    return f;
  };
  auto cut = [&](std::size_t size) { return std::vector<uint8_t>(good.begin(), good.begin() + size); };
  // The first plane closed right after the header: nothing of the picture is there.
  std::vector<uint8_t> empty = Header(ega);
  empty.push_back(0x00);
  PadToBlock(empty);
  empty.resize(empty.size() + 4 * 512, 0x00);
  // A literal string that runs past the end of the file.
  std::vector<uint8_t> literal = Header(ega);
  literal.insert(literal.end(), {0x7F, 0x01, 0x02});

  struct Case { const char* name; std::vector<uint8_t> bytes; int error; };
  const Case cases[] = {
      {"header cut before the mode", cut(11), 20003},
      {"cut in the first plane", cut(300), 20003},
      {"cut in the last plane", cut(good.size() - 700), 20003},
      {"first plane empty", empty, 20003},
      {"literal past the end", literal, 20003},
      {"not a picture file type", with(6, 0x03), 20010},
      {"unknown board", with(7, 0x99), 20013},
      {"unknown mode of a known board", with(10, 0x0A), 20013},
      {"mode word with a high byte", with(11, 0x01), 20013},
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeErrorDirect(c.bytes), c.error) << c.name;
  // Through the registry, an "AH" file that is no picture falls to PC Paint, which refuses it.
  EXPECT_EQ(DecodeError(with(6, 0x03), "pic"), 20010);
  EXPECT_EQ(DecodeErrorDirect({'P', 'K', 0, 0, 0, 0, 2, 1}), 20010);
}

}  // namespace
}  // namespace picture::classic_test
