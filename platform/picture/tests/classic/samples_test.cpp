// The classic decoders against real files made by other programs, pixel for pixel against the
// decoding that independent decoders agree on (see testdata/pictures/README.md).
#include "classic_test_support.h"

#include <forms/runtime_error.h>
#include <gtest/gtest.h>

#include <filesystem>

namespace picture::classic_test {
namespace {

// Each table row becomes one test: the sample is decoded, its reference picture is decoded through
// the same DecodeFile, and the two images are compared channel by channel. A new sample needs only
// a row here and its two files on disk.
struct Sample {
  const char* file;
  // Must equal the decoder's reported info.type. The extension does not settle it: .rle rows
  // expect both BMP and Utah RLE.
  const char* type;
  int tolerance;  // largest channel difference allowed
};

// 16-bit channels widen by one rounding or another (1 level); HRZ keeps 6 bits where the
// reference multiplies by 4 (3 levels); HAM decoders disagree on the smearing of channel edits.
const Sample kSamples[] = {
    {"art/gm-input.art", "PFS ART", 0},
    {"bmp/pal1.bmp", "BMP", 0},
    {"bmp/pal8os2.bmp", "BMP", 0},
    {"bmp/pal8topdown.bmp", "BMP", 0},
    {"bmp/rgb16-565.bmp", "BMP", 1},
    {"bmp/rgb32bf.bmp", "BMP", 0},
    {"dib/clipboard.dib", "BMP", 0},
    {"dib/gm-input.dib", "BMP", 0},
    {"doubtful/utah-input.rle", "Utah RLE", 0},
    {"hrz/gm-input.hrz", "HRZ", 3},
    {"iff/crater-ham6.iff", "IFF", 0},
    {"iff/enterprise.iff", "IFF", 0},
    {"iff/rt32.iff", "IFF", 0},
    {"img/grafprog.img", "GEM IMG", 0},
    {"img/tiger.img", "GEM IMG", 0},
    {"lbm/rockdudes.lbm", "IFF", 0},
    {"lbm/stone_circle.lbm", "IFF", 0},
    {"mac/gm-input.mac", "MacPaint", 0},
    {"msp/hopper.msp", "MSP", 0},
    {"msp/mexhat2.msp", "MSP", 0},
    {"msp/VENUS.MSP", "MSP", 0},
    {"pcx/CGA_TST1.PCX", "PCX", 0},
    {"pcx/lena.pcx", "PCX", 0},
    {"pcx/lena4.pcx", "PCX", 0},
    {"pcx/pil184.pcx", "PCX", 0},
    {"pcx/SW0024.PCX", "PCX", 0},
    {"pic/ASUNSET.PIC", "PC Paint", 0},
    {"pic/LEYES.PIC", "PC Paint", 0},
    {"pic/MFISH.PIC", "PC Paint", 0},
    {"pic/OWALDO.PIC", "PC Paint", 0},
    {"ras/32bpp.ras", "Sun raster", 0},
    {"ras/hopper.ras", "Sun raster", 0},
    {"ras/lena-1bit-rle.ras", "Sun raster", 0},
    {"ras/lena-8bit-rle.ras", "Sun raster", 0},
    {"rle/hopper_rle8.rle", "BMP", 0},
    {"rle/pal4rle.rle", "BMP", 0},
    {"rle/pal8rle.rle", "BMP", 0},
    {"rle/pal8rletrns.rle", "BMP", 0},
    {"tga/200x32_l_tl_rle.tga", "TGA", 0},
    {"tga/200x32_p_bl_rle.tga", "TGA", 0},
    {"tga/200x32_rgb_bl_raw.tga", "TGA", 0},
    {"tga/200x32_rgba_tl_rle.tga", "TGA", 0},
    {"tga/gm-input_16rle.tga", "TGA", 1},
};

class RealSample : public testing::TestWithParam<Sample> {};

TEST_P(RealSample, MatchesTheReferenceDecoding) {
  const Sample& s = GetParam();
  const auto file = TestData(s.file);
  const auto ref = samples::ReferenceOf(file);
  // Either file being absent skips the test instead of failing it, so a run without the samples
  // still passes but proves nothing about them.
  if (!std::filesystem::exists(file) || !std::filesystem::exists(ref)) GTEST_SKIP() << samples::Missing(s.file);
  DecodedPicture got = DecodeFile(file);
  EXPECT_EQ(got.info.type, s.type);
  Image want = DecodeFile(ref).image;
  std::string where;
  const int difference = MaxChannelDifference(got.image, want, &where);
  // A negative difference signals images of unequal size. Without this check it would slip under
  // the tolerance below and pass.
  EXPECT_GE(difference, 0) << "size " << where;
  // The limit is inclusive: with tolerance 3, channel values 252 and 255 pass, 251 and 255 fail.
  EXPECT_LE(difference, s.tolerance) << where;
}

// GoogleTest accepts only letters, digits and underscores in these names, and they must be unique:
// "bmp/pal1.bmp" becomes "bmp_pal1_bmp". Paths differing only in punctuation would collide.
INSTANTIATE_TEST_SUITE_P(Classic, RealSample, testing::ValuesIn(kSamples), [](const auto& info) {
  std::string name = info.param.file;
  for (char& c : name)
    if (!isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
});

}  // namespace
}  // namespace picture::classic_test
