// Variants no installed encoder writes, made here byte by byte and checked against the picture
// they encode and, where one is installed, against an independent decoder: Dr. Halo CUT with and
// without its palette, colour GEM images with an XIMG palette and repeated lines, top-down
// bitmaps, extra half-bright IFF, and the escapes of Windows RLE.
#include "classic_test_support.h"
#include "registry.h"

#include <gtest/gtest.h>

#include <cstring>

namespace picture::classic_test {
namespace {

void Le16(std::vector<uint8_t>& out, unsigned v) { out.push_back(uint8_t(v)), out.push_back(uint8_t(v >> 8)); }
void Be16(std::vector<uint8_t>& out, unsigned v) { out.push_back(uint8_t(v >> 8)), out.push_back(uint8_t(v)); }
void Le32(std::vector<uint8_t>& out, uint32_t v) { Le16(out, v & 0xFFFF), Le16(out, v >> 16); }
void Be32(std::vector<uint8_t>& out, uint32_t v) { Be16(out, v >> 16), Be16(out, v & 0xFFFF); }
void Text(std::vector<uint8_t>& out, const char* s) { out.insert(out.end(), s, s + std::strlen(s)); }

// ---- Dr. Halo CUT -------------------------------------------------------------------------

// Rows of indices, each as a byte count and runs (repeats where three or more bytes agree).
std::vector<uint8_t> EncodeCut(const std::vector<uint8_t>& indices, int width, int height) {
  std::vector<uint8_t> out;
  Le16(out, width), Le16(out, height), Le16(out, 0);
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = indices.data() + std::size_t(y) * width;
    std::vector<uint8_t> line;
    int x = 0;
    while (x < width) {
      int run = 1;
      while (x + run < width && run < 127 && row[x + run] == row[x]) ++run;
      if (run >= 3) {
        line.push_back(uint8_t(0x80 | run)), line.push_back(row[x]);
        x += run;
        continue;
      }
      int literal = 0;
      while (x + literal < width && literal < 127 &&
             !(x + literal + 2 < width && row[x + literal] == row[x + literal + 1] && row[x + literal] == row[x + literal + 2]))
        ++literal;
      line.push_back(uint8_t(literal));
      line.insert(line.end(), row + x, row + x + literal);
      x += literal;
    }
    line.push_back(0);
    Le16(out, unsigned(line.size()));
    out.insert(out.end(), line.begin(), line.end());
  }
  return out;
}

// A palette file of `colours` entries of 0..255 per channel, laid out in 512-byte blocks.
std::vector<uint8_t> EncodeHaloPalette(const std::vector<uint32_t>& colours) {
  std::vector<uint8_t> out;
  Text(out, "AH");
  Le16(out, 0xE3), Le16(out, 0);  // version, size
  out.push_back(0x0A), out.push_back(0);
  Le16(out, 0), Le16(out, 0);     // board, mode
  Le16(out, unsigned(colours.size() - 1)), Le16(out, 255), Le16(out, 255), Le16(out, 255);
  Text(out, "Dr. Halo");
  out.resize(40, 0);
  for (uint32_t c : colours) {
    if (512 - out.size() % 512 < 6) out.resize((out.size() / 512 + 1) * 512, 0);
    Le16(out, (c >> 16) & 0xFF), Le16(out, (c >> 8) & 0xFF), Le16(out, c & 0xFF);
  }
  out.resize((out.size() + 511) / 512 * 512, 0);
  return out;
}

struct IndexedPicture {
  int width, height;
  std::vector<uint8_t> indices;
  std::vector<uint32_t> palette;
  Image Expected() const {
    Image image;
    image.width = width, image.height = height;
    for (uint8_t i : indices) image.pixels.push_back(palette[i]);
    return image;
  }
};

IndexedPicture MakeIndexed(int width, int height, int colours) {
  IndexedPicture p{width, height, {}, {}};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) p.indices.push_back(uint8_t(((x / 4) ^ (y / 3)) % colours));
  for (int i = 0; i < colours; ++i) p.palette.push_back(uint32_t((i * 37) % 256) << 16 | uint32_t((i * 91) % 256) << 8 | uint32_t(255 - i * 3));
  return p;
}

TEST(HaloCut, TakesTheColoursFromThePaletteBesideIt) {
  ScratchDir dir;
  // 100 colours push the entries past the first 512-byte block of the palette file.
  const IndexedPicture p = MakeIndexed(150, 41, 100);
  WriteBytes(dir / "pic.cut", EncodeCut(p.indices, p.width, p.height));
  WriteBytes(dir / "pic.pal", EncodeHaloPalette(p.palette));
  DecodedPicture got = DecodeFile(dir / "pic.cut");
  EXPECT_EQ(got.info.type, "Dr. Halo CUT");
  std::string where;
  EXPECT_EQ(MaxChannelDifference(got.image, p.Expected(), &where), 0) << where;

  if (HaveProgram("convert") && RunCommand("convert CUT:" + (dir / "pic.cut").string() + " -depth 8 PPM:" + (dir / "im.ppm").string())) {
    EXPECT_EQ(MaxChannelDifference(got.image, DecodePpm(ReadBytes(dir / "im.ppm")), &where), 0) << "ImageMagick: " << where;
  }
}

// Without its palette a file's indices are the greys of its 8 bits, each index its own level,
// and a file of only 0 and 1 is black and white, as ImageMagick shows them.
TEST(HaloCut, WithoutAPaletteShowsTheGreyRampOfTheFilesDepth) {
  struct Case { int colours; unsigned step; };
  for (const Case& c : {Case{2, 255}, Case{5, 1}, Case{100, 1}}) {
    ScratchDir dir;
    IndexedPicture p = MakeIndexed(33, 9, c.colours);
    p.palette.clear();
    for (int i = 0; i < c.colours; ++i) p.palette.push_back(uint32_t(i) * c.step * 0x010101u);
    WriteBytes(dir / "lonely.cut", EncodeCut(p.indices, p.width, p.height));
    const DecodedPicture got = DecodeFile(dir / "lonely.cut");
    EXPECT_EQ(MaxChannelDifference(got.image, p.Expected()), 0) << c.colours << " colours";
    if (HaveProgram("convert") &&
        RunCommand("convert CUT:" + (dir / "lonely.cut").string() + " -depth 8 PPM:" + (dir / "im.ppm").string())) {
      EXPECT_EQ(MaxChannelDifference(got.image, DecodePpm(ReadBytes(dir / "im.ppm"))), 0)
          << "ImageMagick, " << c.colours << " colours";
    }
  }
}

TEST(HaloCut, AForeignPalFileIsIgnored) {
  ScratchDir dir;
  IndexedPicture p = MakeIndexed(20, 4, 2);
  p.palette = {0x000000, 0xFFFFFF};
  WriteBytes(dir / "x.cut", EncodeCut(p.indices, p.width, p.height));
  WriteBytes(dir / "x.pal", {'J', 'A', 'S', 'C', 0, 1, 2, 3});
  EXPECT_EQ(MaxChannelDifference(DecodeFile(dir / "x.cut").image, p.Expected()), 0);
}

// ---- GEM IMG --------------------------------------------------------------------------------

// A 4-plane XIMG: the first line uses a pattern run, a solid run and a literal string per plane;
// the second is written once with a repeat count of 3.
TEST(GemImage, DecodesPlanarColourWithItsXimgPaletteAndRepeatedLines) {
  const int width = 32, height = 4, planes = 4;
  std::vector<uint8_t> file;
  Be16(file, 1), Be16(file, 11 + 3 * 16), Be16(file, planes), Be16(file, 2);
  Be16(file, 85), Be16(file, 85), Be16(file, width), Be16(file, height);
  Text(file, "XIMG");
  Be16(file, 0);
  std::vector<uint32_t> palette;
  for (int i = 0; i < 16; ++i) {
    const unsigned r = unsigned(i * 1000 / 15), g = unsigned((15 - i) * 1000 / 15), b = (i % 2) ? 1000u : 0u;
    Be16(file, r), Be16(file, g), Be16(file, b);
    palette.push_back(uint32_t((r * 255 + 500) / 1000) << 16 | uint32_t((g * 255 + 500) / 1000) << 8 | (b * 255 + 500) / 1000);
  }
  // Line 0, plane p: the pattern {a, ~a} once, one solid byte, one literal byte.
  std::vector<std::vector<uint8_t>> line0(planes), line1(planes);
  for (int p = 0; p < planes; ++p) {
    const uint8_t a = uint8_t(0x11 << p), b = uint8_t(~a);
    file.insert(file.end(), {0x00, 0x01, a, b});      // pattern run: the 2-byte pattern once
    file.push_back(uint8_t((p & 1) ? 0x81 : 0x01));   // a solid byte of ones or zeros
    file.insert(file.end(), {0x80, 0x01, uint8_t(0xC3 ^ p)});  // one literal byte
    line0[p] = {a, b, uint8_t((p & 1) ? 0xFF : 0x00), uint8_t(0xC3 ^ p)};
  }
  file.insert(file.end(), {0x00, 0x00, 0xFF, 0x03});  // the next line appears three times
  for (int p = 0; p < planes; ++p) {
    file.insert(file.end(), {0x80, 0x04, uint8_t(p * 50), uint8_t(p * 50 + 1), uint8_t(0xF0 >> p), uint8_t(p)});
    line1[p] = {uint8_t(p * 50), uint8_t(p * 50 + 1), uint8_t(0xF0 >> p), uint8_t(p)};
  }
  Image want;
  want.width = width, want.height = height;
  for (int y = 0; y < height; ++y) {
    const auto& line = y == 0 ? line0 : line1;
    for (int x = 0; x < width; ++x) {
      unsigned index = 0;
      for (int p = 0; p < planes; ++p)
        if (line[p][x / 8] & (0x80 >> (x % 8))) index |= 1u << p;
      want.pixels.push_back(palette[index]);
    }
  }
  DecodedPicture got = DecodeBytes(file, "colour.img");
  EXPECT_EQ(got.info.type, "GEM IMG");
  std::string where;
  EXPECT_EQ(MaxChannelDifference(got.image, want, &where), 0) << where;

  // ffmpeg's gem decoder reads the same bytes to the same colours.
  ScratchDir dir;
  WriteBytes(dir / "colour.img", file);
  if (HaveProgram("ffmpeg") &&
      RunCommand("ffmpeg -loglevel error -y -f image2 -c:v gem -i " + (dir / "colour.img").string() + " -pix_fmt rgb24 " + (dir / "ff.ppm").string())) {
    EXPECT_LE(MaxChannelDifference(got.image, DecodePpm(ReadBytes(dir / "ff.ppm")), &where), 1) << "ffmpeg: " << where;
  }
}

// ---- BMP ------------------------------------------------------------------------------------

std::vector<uint8_t> Bmp(int width, int height, int bits, uint32_t compression, const std::vector<uint32_t>& palette,
                         const std::vector<uint8_t>& pixels) {
  std::vector<uint8_t> out;
  const uint32_t offset = 14 + 40 + uint32_t(palette.size()) * 4;
  Text(out, "BM");
  Le32(out, offset + uint32_t(pixels.size())), Le32(out, 0), Le32(out, offset);
  Le32(out, 40), Le32(out, uint32_t(width)), Le32(out, uint32_t(height));
  Le16(out, 1), Le16(out, unsigned(bits)), Le32(out, compression), Le32(out, uint32_t(pixels.size()));
  Le32(out, 2835), Le32(out, 2835), Le32(out, uint32_t(palette.size())), Le32(out, 0);
  for (uint32_t c : palette) Le32(out, c);
  out.insert(out.end(), pixels.begin(), pixels.end());
  return out;
}

TEST(Bmp, TopDownRowsWhenTheHeightIsNegative) {
  // Two rows of 24-bit pixels, three pixels each (9 bytes, padded to 12).
  std::vector<uint8_t> rows = {0, 0, 255, 0, 255, 0, 255, 0, 0, 0, 0, 0,
                               255, 255, 255, 0, 0, 0, 10, 20, 30, 0, 0, 0};
  Image top = DecodeBytes(Bmp(3, -2, 24, 0, {}, rows), "t.bmp").image;
  Image bottom = DecodeBytes(Bmp(3, 2, 24, 0, {}, rows), "b.bmp").image;
  EXPECT_EQ(top.pixels, (std::vector<uint32_t>{0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x000000, 0x1E140A}));
  EXPECT_EQ(bottom.pixels, (std::vector<uint32_t>{0xFFFFFF, 0x000000, 0x1E140A, 0xFF0000, 0x00FF00, 0x0000FF}));
}

TEST(Bmp, Rle4OddRunsDeltaAndEndOfLine) {
  const std::vector<uint32_t> palette = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
  // Bottom line: a run of 5 alternating 1,2; then end of line. Next line: a literal of 3 (odd,
  // padded), a delta of 2 right and 1 up, then a run of 1 of colour 3, end of bitmap.
  const std::vector<uint8_t> data = {5, 0x12, 0, 0, 0, 3, 0x31, 0x20, 0, 2, 2, 1, 1, 0x30, 0, 1};
  Image got = DecodeBytes(Bmp(7, 3, 4, 2, palette, data), "r.rle").image;
  const uint32_t o = 0x0000FF, r = 0xFF0000, g = 0x00FF00, b = 0x000000;  // unset pixels show entry 0
  EXPECT_EQ(got.pixels, (std::vector<uint32_t>{b, b, b, b, b, o, b,
                                               o, r, g, b, b, b, b,
                                               r, g, r, g, r, b, b}));
}

// ---- PCX ------------------------------------------------------------------------------------

// Found by fuzzing: a palette size was once computed for 32 bits per pixel.
TEST(Pcx, FourPlanesOfEightBitsAreColourWithTheFourthIgnored) {
  std::vector<uint8_t> file = {0x0A, 5, 1, 8};
  Le16(file, 0), Le16(file, 0), Le16(file, 1), Le16(file, 0);  // 2x1
  file.resize(65, 0);
  file.push_back(4);
  Le16(file, 2);
  file.resize(128, 0);
  // Plane by plane: red, green, blue, alpha; 0xC1 escapes a value of 0xC0 or more.
  file.insert(file.end(), {0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0xC1, 0xFF, 0x00});
  Image got = DecodeBytesAs(file, "pcx");
  EXPECT_EQ(got.pixels, (std::vector<uint32_t>{0x103050, 0x204060}));
}

// ---- IFF ------------------------------------------------------------------------------------

TEST(Iff, ExtraHalfBrightDoublesThePaletteAtHalfLevel) {
  // 16x1, 6 planes, uncompressed: pixel x has index x*4 (0..60), so both halves are used.
  std::vector<uint8_t> form;
  Text(form, "ILBM");
  Text(form, "BMHD"), Be32(form, 20);
  Be16(form, 16), Be16(form, 1), Be32(form, 0);
  form.insert(form.end(), {6, 0, 0, 0}), Be16(form, 0), form.insert(form.end(), {1, 1}), Be16(form, 16), Be16(form, 1);
  Text(form, "CMAP"), Be32(form, 96);
  std::vector<uint32_t> colours;
  for (int i = 0; i < 32; ++i) {
    const uint32_t c = uint32_t(i * 8) << 16 | uint32_t(255 - i * 8) << 8 | uint32_t((i * 50) % 256);
    colours.push_back(c);
    form.insert(form.end(), {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)});
  }
  Text(form, "CAMG"), Be32(form, 4), Be32(form, 0x80);
  Text(form, "BODY"), Be32(form, 12);
  for (int p = 0; p < 6; ++p) {
    unsigned bits = 0;
    for (int x = 0; x < 16; ++x)
      if (((x * 4) >> p) & 1) bits |= 0x8000u >> x;
    Be16(form, bits);
  }
  std::vector<uint8_t> file;
  Text(file, "FORM"), Be32(file, uint32_t(form.size()));
  file.insert(file.end(), form.begin(), form.end());
  Image got = DecodeBytes(file, "ehb.iff").image;
  ASSERT_EQ(got.pixels.size(), 16u);
  for (int x = 0; x < 16; ++x) {
    const int index = x * 4;
    const uint32_t want = index < 32 ? colours[index] : (colours[index - 32] >> 1) & 0x7F7F7F;
    EXPECT_EQ(got.pixels[x], want) << "pixel " << x;
  }
}

// Found by fuzzing: several CMAP chunks once piled up past the 256 palette entries.
TEST(Iff, ALaterCmapReplacesAnEarlierOne) {
  std::vector<uint8_t> form;
  Text(form, "ILBM");
  Text(form, "BMHD"), Be32(form, 20);
  Be16(form, 16), Be16(form, 1), Be32(form, 0);
  form.insert(form.end(), {1, 0, 0, 0}), Be16(form, 0), form.insert(form.end(), {1, 1}), Be16(form, 16), Be16(form, 1);
  for (uint8_t level : {0x11, 0x22, 0x33}) {
    Text(form, "CMAP"), Be32(form, 768);
    for (int i = 0; i < 768; ++i) form.push_back(uint8_t(level + (i % 3 == 0 && i / 3 == 1 ? 0x40 : 0)));
  }
  Text(form, "CAMG"), Be32(form, 4), Be32(form, 0x80);
  Text(form, "BODY"), Be32(form, 2), Be16(form, 0x8000);  // pixel 0 has index 1, the rest 0
  std::vector<uint8_t> file;
  Text(file, "FORM"), Be32(file, uint32_t(form.size()));
  file.insert(file.end(), form.begin(), form.end());
  Image got = DecodeBytesAs(file, "iff");
  ASSERT_EQ(got.pixels.size(), 16u);
  EXPECT_EQ(got.pixels[0], 0x733333u);
  EXPECT_EQ(got.pixels[1], 0x333333u);
}

}  // namespace
}  // namespace picture::classic_test
