// The demo's pictures read back through the picture layer as they were drawn: exactly for the
// true-colour formats, as their palette colour for the 256-colour ones, closely for JPEG.
#include <forms/runtime_error.h>
#include <picture/picture.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>

#include "../patterns.h"
#include "../writers.h"

namespace demo {
namespace {

uint32_t Packed(const Rgb& c) { return uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b; }

class WritersTest : public ::testing::Test {
protected:
  void SetUp() override {
    folder = std::filesystem::temp_directory_path() / ("make-demo-" + std::to_string(std::random_device()()));
    std::filesystem::create_directories(folder);
  }
  void TearDown() override { std::filesystem::remove_all(folder); }
  std::filesystem::path folder;
};

TEST_F(WritersTest, PicturesReadBackAsDrawn) {
  // Odd sizes exercise row padding and runs that end at the row's end.
  Raster picture = Plasma(203, 77, 1.0);
  for (int x = 0; x < 203; ++x) picture.at(x, 10) = {255, 255, 255};  // a long run
  IndexedRaster indexed = Quantize(picture);
  struct Case {
    const char* name;
    std::function<bool(const std::string&, const Raster&)> write;
    bool paletted;
    int tolerance;
  } cases[] = {
      {"a.bmp", WriteBmp24, false, 0},   {"b.bmp", WriteBmpRle8, true, 0}, {"c.pcx", WritePcx256, true, 0},
      {"d.tga", WriteTgaRle, false, 0},  {"e.ras", WriteSunRaster, false, 0}, {"f.gif", WriteGif, true, 0},
      {"g.jpg", [](const std::string& p, const Raster& r) { return WriteJpeg(p, r, 95); }, false, 4},
  };
  for (const Case& c : cases) {
    std::filesystem::path file = folder / c.name;
    ASSERT_TRUE(c.write(file.string(), picture)) << c.name;
    picture::DecodedPicture decoded;
    try {
      decoded = picture::DecodeFile(file);
    } catch (const forms::RuntimeError& e) {
      FAIL() << c.name << ": error " << e.number();
    }
    ASSERT_EQ(decoded.image.width, 203) << c.name;
    ASSERT_EQ(decoded.image.height, 77) << c.name;
    int worst = 0;
    double total = 0;
    for (int y = 0; y < 77; ++y)
      for (int x = 0; x < 203; ++x) {
        Rgb want = c.paletted ? indexed.palette[indexed.indices[size_t(y) * 203 + x]] : picture.at(x, y);
        uint32_t got = decoded.image.row(y)[x] & 0xFFFFFF, expected = Packed(want);
        for (int shift : {0, 8, 16}) {
          int difference = std::abs(int((got >> shift) & 0xFF) - int((expected >> shift) & 0xFF));
          worst = std::max(worst, difference);
          total += difference;
        }
      }
    if (c.tolerance == 0) {
      EXPECT_EQ(worst, 0) << c.name;
    } else {
      EXPECT_LE(total / (203 * 77 * 3), c.tolerance) << c.name;  // lossy: the mean difference
    }
  }
}

TEST_F(WritersTest, GifCodesGrowPastTheTableLimit) {
  // Noise fills the LZW table several times, so the code size grows to 12 bits and clears.
  Raster noise(300, 200);
  std::mt19937 random(3);
  for (Rgb& p : noise.pixels) p = {uint8_t(random()), uint8_t(random()), uint8_t(random())};
  IndexedRaster indexed = Quantize(noise);
  std::filesystem::path file = folder / "noise.gif";
  ASSERT_TRUE(WriteGif(file.string(), noise));
  picture::DecodedPicture decoded = picture::DecodeFile(file);
  int wrong = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 300; ++x)
      wrong += (decoded.image.row(y)[x] & 0xFFFFFF) != Packed(indexed.palette[indexed.indices[size_t(y) * 300 + x]]);
  EXPECT_EQ(wrong, 0);
}

}  // namespace
}  // namespace demo
