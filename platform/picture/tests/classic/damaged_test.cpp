// Damaged files: cut short, with impossible header fields, or claiming sides no memory can hold.
// Each must fail with its load error (20003 short, 20010 bad header, 20002 too large, checked
// before anything is allocated) and never crash or read outside the file (the sanitizer build
// runs these too).
#include "classic_test_support.h"

#include <gtest/gtest.h>

#include <cstring>

namespace picture::classic_test {
namespace {

const char* const kSamples[] = {
    "art/gm-input.art",      "bmp/pal1.bmp",          "bmp/pal8os2.bmp",        "bmp/rgb16-565.bmp",
    "dib/clipboard.dib",     "dib/gm-input.dib",      "doubtful/utah-input.rle", "hrz/gm-input.hrz",
    "iff/crater-ham6.iff",   "iff/rt32.iff",          "img/grafprog.img",       "lbm/stone_circle.lbm",
    "mac/gm-input.mac",      "msp/hopper.msp",        "msp/VENUS.MSP",          "pcx/lena.pcx",
    "pcx/lena4.pcx",         "pcx/SW0024.PCX",        "pic/ASUNSET.PIC",        "pic/LEYES.PIC",
    "pic/MFISH.PIC",         "ras/hopper.ras",        "ras/lena-8bit-rle.ras",  "rle/pal4rle.rle",
    "rle/pal8rle.rle",       "tga/200x32_p_bl_rle.tga", "tga/200x32_rgb_bl_raw.tga", "tga/gm-input_16rle.tga",
};

std::string Extension(const std::string& file) { return file.substr(file.rfind('.') + 1); }

class CutShort : public testing::TestWithParam<const char*> {};

// Cut in the header, in the middle of the pixels, and a byte before the end: the first two
// lose what the header promises; a file one byte short may still hold every pixel (a trailing
// pad or end marker), but must never decode to anything else than the whole picture.
TEST_P(CutShort, FailsWithAShortReadOrABadHeader) {
  const std::string file = GetParam();
  std::vector<uint8_t> whole = ReadBytes(TestData(file));
  if (whole.empty()) GTEST_SKIP() << samples::Missing(file);
  const std::string ext = Extension(file);
  for (std::size_t length : {std::size_t(0), std::size_t(7), std::size_t(20)}) {
    std::vector<uint8_t> cut(whole.begin(), whole.begin() + std::min(length, whole.size()));
    const int error = DecodeError(cut, ext);
    EXPECT_TRUE(error == 20003 || error == 20010) << file << " cut to " << length << " bytes gave " << error;
  }
  std::vector<uint8_t> half(whole.begin(), whole.begin() + whole.size() / 2);
  EXPECT_EQ(DecodeError(half, ext), 20003) << file << " cut in half";

  std::vector<uint8_t> almost(whole.begin(), whole.end() - 1);
  const int error = DecodeError(almost, ext);
  if (error == 0) {
    Image full = DecodeBytesAs(whole, ext), shorter = DecodeBytesAs(almost, ext);
    EXPECT_EQ(MaxChannelDifference(full, shorter), 0) << file << " one byte short decodes differently";
  } else {
    EXPECT_TRUE(error == 20003 || error == 20010) << file << " one byte short gave " << error;
  }
}

INSTANTIATE_TEST_SUITE_P(Classic, CutShort, testing::ValuesIn(kSamples), [](const auto& info) {
  std::string name = info.param;
  for (char& c : name)
    if (!isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
});

void Le16(std::vector<uint8_t>& out, unsigned v) { out.push_back(uint8_t(v)), out.push_back(uint8_t(v >> 8)); }
void Be16(std::vector<uint8_t>& out, unsigned v) { out.push_back(uint8_t(v >> 8)), out.push_back(uint8_t(v)); }
void Le32(std::vector<uint8_t>& out, uint32_t v) { Le16(out, v & 0xFFFF), Le16(out, v >> 16); }
void Be32(std::vector<uint8_t>& out, uint32_t v) { Be16(out, v >> 16), Be16(out, v & 0xFFFF); }
void Text(std::vector<uint8_t>& out, const char* s) { out.insert(out.end(), s, s + std::strlen(s)); }
void Pad(std::vector<uint8_t>& out, std::size_t size) { out.resize(std::max(out.size(), size), 0); }

std::vector<uint8_t> BmpHeader(int32_t width, int32_t height, int bits, uint32_t compression = 0) {
  std::vector<uint8_t> b;
  Text(b, "BM"), Le32(b, 0), Le32(b, 0), Le32(b, 54);
  Le32(b, 40), Le32(b, uint32_t(width)), Le32(b, uint32_t(height)), Le16(b, 1), Le16(b, unsigned(bits)), Le32(b, compression);
  Pad(b, 54 + 64);
  return b;
}
std::vector<uint8_t> PcxHeader(unsigned xmax, unsigned ymax, int bits, int planes, unsigned bytesPerLine) {
  std::vector<uint8_t> b = {0x0A, 5, 1, uint8_t(bits)};
  Le16(b, 0), Le16(b, 0), Le16(b, xmax), Le16(b, ymax);
  Pad(b, 65);
  b.push_back(uint8_t(planes));
  Le16(b, bytesPerLine);
  Pad(b, 128 + 64);
  return b;
}
std::vector<uint8_t> TgaHeader(unsigned width, unsigned height, int type, int bits) {
  std::vector<uint8_t> b = {0, 0, uint8_t(type), 0, 0, 0, 0, 0, 0, 0, 0, 0};
  Le16(b, width), Le16(b, height), b.push_back(uint8_t(bits)), b.push_back(0);
  Pad(b, 18 + 64);
  return b;
}
std::vector<uint8_t> RasHeader(uint32_t width, uint32_t height, uint32_t depth, uint32_t type = 1) {
  std::vector<uint8_t> b;
  Be32(b, 0x59A66A95), Be32(b, width), Be32(b, height), Be32(b, depth), Be32(b, 0), Be32(b, type), Be32(b, 0), Be32(b, 0);
  Pad(b, 32 + 64);
  return b;
}
std::vector<uint8_t> IffFile(unsigned width, unsigned height, int planes, int compression) {
  std::vector<uint8_t> b;
  Text(b, "FORM"), Be32(b, 4 + 8 + 20 + 8 + 64), Text(b, "ILBM");
  Text(b, "BMHD"), Be32(b, 20), Be16(b, width), Be16(b, height), Be32(b, 0);
  b.insert(b.end(), {uint8_t(planes), 0, uint8_t(compression), 0}), Pad(b, b.size() + 8);
  Text(b, "BODY"), Be32(b, 64), Pad(b, b.size() + 64);
  return b;
}
std::vector<uint8_t> GemHeader(unsigned width, unsigned height, int planes) {
  std::vector<uint8_t> b;
  Be16(b, 1), Be16(b, 8), Be16(b, unsigned(planes)), Be16(b, 2), Be16(b, 85), Be16(b, 85), Be16(b, width), Be16(b, height);
  Pad(b, 16 + 64);
  return b;
}
std::vector<uint8_t> PictorHeader(unsigned width, unsigned height, uint8_t layout) {
  std::vector<uint8_t> b;
  Le16(b, 0x1234), Le16(b, width), Le16(b, height), Le32(b, 0), b.push_back(layout), b.push_back(0xFF), b.push_back('A');
  Le16(b, 0), Le16(b, 0), Le16(b, 1);
  Le16(b, 64), Le16(b, 60000), b.push_back(0x99), Pad(b, b.size() + 64);
  return b;
}
std::vector<uint8_t> MspHeader(const char* magic, unsigned width, unsigned height) {
  std::vector<uint8_t> b;
  Text(b, magic), Le16(b, width), Le16(b, height);
  Pad(b, 32 + 64);
  return b;
}
std::vector<uint8_t> CutHeader(unsigned width, unsigned height) {
  std::vector<uint8_t> b;
  Le16(b, width), Le16(b, height), Le16(b, 0), Le16(b, 3), b.insert(b.end(), {0x81, 0x05, 0x00});
  return b;
}
std::vector<uint8_t> ArtHeader(unsigned width, unsigned height) {
  std::vector<uint8_t> b;
  Le16(b, 0), Le16(b, width), Le16(b, 0), Le16(b, height);
  Pad(b, 8 + 64);
  return b;
}
std::vector<uint8_t> UtahHeader(unsigned width, unsigned height, int channels, int bits) {
  std::vector<uint8_t> b;
  Le16(b, 0xCC52), Le16(b, 0), Le16(b, 0), Le16(b, width), Le16(b, height);
  b.insert(b.end(), {0x02, uint8_t(channels), uint8_t(bits), 0, 0, 0});
  b.insert(b.end(), {0x07, 0x00});
  return b;
}

struct Damage {
  const char* name;
  std::vector<uint8_t> bytes;
  const char* extension;
  int error;
};

std::vector<Damage> Damages() {
  return {
      // Sides beyond what can be held.
      {"BmpHugeSides", BmpHeader(65535, 65535, 24), "bmp", 20002},
      {"BmpTwoGigapixels", BmpHeader(32000, 32000, 32), "bmp", 20002},
      {"BmpNegativeWidth", BmpHeader(-5, 10, 24), "bmp", 20010},
      {"PcxHugeSides", PcxHeader(65534, 65534, 8, 1, 65535), "pcx", 20002},
      {"TgaHugeSides", TgaHeader(65535, 65535, 2, 24), "tga", 20002},
      {"RasHugeSides", RasHeader(0x80000000u, 0x80000000u, 24), "ras", 20002},
      {"RasHugeRle", RasHeader(30000, 30000, 24, 2), "ras", 20002},
      {"IffHugeSides", IffFile(65535, 65535, 8, 1), "iff", 20002},
      {"GemHugeSides", GemHeader(65535, 65535, 4), "img", 20002},
      {"PictorHugeSides", PictorHeader(65535, 65535, 0x08), "pic", 20002},
      {"MspHugeSides", MspHeader("LinS", 65535, 65535), "msp", 20002},
      {"CutHugeSides", CutHeader(65535, 65535), "cut", 20002},
      {"ArtHugeSides", ArtHeader(65535, 65535), "art", 20002},
      {"UtahHugeSides", UtahHeader(65535, 65535, 3, 8), "rle", 20002},
      // Fields the format does not allow.
      {"BmpSevenBits", BmpHeader(10, 10, 7), "bmp", 20010},
      {"BmpRle8AtFourBits", BmpHeader(10, 10, 4, 1), "bmp", 20010},
      {"BmpUnknownCompression", BmpHeader(10, 10, 24, 9), "bmp", 20013},
      {"PcxFivePlanes", PcxHeader(9, 9, 1, 5, 2), "pcx", 20010},
      {"PcxLinesTooShort", PcxHeader(99, 9, 8, 1, 10), "pcx", 20010},
      {"TgaImageTypeFour", TgaHeader(10, 10, 4, 24), "tga", 20010},
      {"TgaTrueColourAtSevenBits", TgaHeader(10, 10, 2, 7), "tga", 20010},
      {"RasDepthFive", RasHeader(10, 10, 5), "ras", 20010},
      {"RasZeroWidth", RasHeader(0, 10, 8), "ras", 20010},
      {"IffNinePlanes", IffFile(10, 10, 9, 0), "iff", 20010},
      {"IffUnknownCompression", IffFile(10, 10, 4, 2), "iff", 20013},
      {"GemZeroPlanes", GemHeader(10, 10, 0), "img", 20010},
      {"PictorThreeBits", PictorHeader(10, 10, 0x03), "pic", 20010},
      {"MspWrongMagic", MspHeader("Dan?", 10, 10), "msp", 20010},
      {"UtahSixteenBits", UtahHeader(10, 10, 3, 16), "rle", 20010},
      {"MacPaintUnknownVersion", [] { std::vector<uint8_t> b = {0, 0, 0, 9}; Pad(b, 2000); return b; }(), "mac", 20010},
      {"ArtNotZeroWords", [] { std::vector<uint8_t> b = ArtHeader(10, 10); b[0] = 0x4A; b[1] = 0x47; return b; }(), "art", 20010},
  };
}

// The huge ones carry only a few bytes of pixels: 20002 rather than 20003 shows that the size
// was refused before any reading or allocating began.
TEST(DamagedHeaders, FailWithTheirNumber) {
  for (const Damage& d : Damages()) EXPECT_EQ(DecodeError(d.bytes, d.extension), d.error) << d.name;
}

TEST(DamagedHeaders, ContentDecidesOverTheExtension) {
  // A BMP named .pcx still decodes as a BMP; a PC Paint header named .tga as PC Paint.
  std::vector<uint8_t> bmp = BmpHeader(2, 2, 24);
  bmp.resize(54 + 16);
  EXPECT_EQ(DecodeError(bmp, "pcx"), 0);
  EXPECT_EQ(DecodeError(PictorHeader(65535, 65535, 0x08), "tga"), 20002);
  // Dr. Halo's own screen files share .PIC with PC Paint: told apart by content, and a graphics
  // mode we do not know is refused as a type we cannot decode rather than misread.
  std::vector<uint8_t> halo = {'A', 'H', 0x01, 0x00, 0x00, 0x00, 0x02, 0x15, 0x00, 0x00, 0x0A, 0x00};
  Pad(halo, 200);
  EXPECT_EQ(DecodeError(halo, "pic"), 20013);
}

}  // namespace
}  // namespace picture::classic_test
