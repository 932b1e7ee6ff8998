// Real files made by other programs, decoded through the entry point and compared with the
// independent decodings beside them: exactly for the lossless formats, by mean error for JPEG.
#include "picture_test_support.h"

#include <gtest/gtest.h>

namespace picture::test {
namespace {

struct RealFile {
  const char* file;
  const char* type;
  double maxMeanError;  // 0: identical
};

const RealFile kFiles[] = {
    {"jpg/hopper.jpg", "JPEG", 0},
    {"jpg/hopper_gray.jpg", "JPEG", 0},
    {"jpg/hopper_orientation_6.jpg", "JPEG", 0},  // turned as its EXIF tag says
    {"jpg/pil_sample_cmyk.jpg", "JPEG", 0},
    {"jpg/testorig.jpg", "JPEG", 0},
    {"jpg/testorig-progressive.jpg", "JPEG", 0},
    {"gif/chi.gif", "GIF", 0},  // the first of 31 frames
    {"gif/hopper.gif", "GIF", 0},
    {"gif/text_mono.gif", "GIF", 0},  // interlaced
    {"png/pil123p.png", "PNG", 0},    // palette with tRNS, Adam7, gAMA 1.0 not applied
    {"png/pil123rgba.png", "PNG", 0},
    {"tif/copyleft-packbits.tif", "TIFF", 0},
    {"tif/hopper_g4.tif", "TIFF", 0},
    {"tif/hopper_jpg.tif", "TIFF", 0},
    {"tif/hopper_lzw.tif", "TIFF", 0},
    {"tif/tiff_adobe_deflate.tif", "TIFF", 0},
};

class RealFileTest : public testing::TestWithParam<RealFile> {};

TEST_P(RealFileTest, MatchesItsReference) {
  const RealFile& f = GetParam();
  const auto file = Sample(f.file), ref = samples::ReferenceOf(file);
  if (!std::filesystem::exists(file)) GTEST_SKIP() << samples::Missing(f.file);
  const DecodedPicture decoded = DecodeFile(file);
  EXPECT_EQ(decoded.info.type, f.type);
  int max = 0;
  const double mae = MeanAbsoluteError(decoded.image, ReadReferencePng(ref), &max);
  if (f.maxMeanError == 0)
    EXPECT_EQ(max, 0) << "mean error " << mae;
  else
    EXPECT_LE(mae, f.maxMeanError);
}

INSTANTIATE_TEST_SUITE_P(LibraryFormats, RealFileTest, testing::ValuesIn(kFiles), [](const auto& info) {
  std::string name = info.param.file;
  for (char& c : name) if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
});

// What the headers tell is what decoding finds, for every sample that decodes.
TEST(RealFiles, TheHeaderTellsWhatDecodingFinds) {
  if (!std::filesystem::exists(samples::Folder())) GTEST_SKIP() << samples::Missing("");
  int compared = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(samples::Folder())) {
    const std::string name = entry.path().filename().string();
    if (!entry.is_regular_file() || name.ends_with(".ref.png") || name == "README.md") continue;
    DecodedPicture decoded;
    if (ErrorOf([&] { decoded = DecodeFile(entry.path()); }) != 0) continue;
    const PictureInfo header = ReadPictureInfo(entry.path());
    EXPECT_EQ(header.type, decoded.info.type) << name;
    EXPECT_EQ(header.width, decoded.info.width) << name;
    EXPECT_EQ(header.height, decoded.info.height) << name;
    EXPECT_EQ(header.bitsPerPixel, decoded.info.bitsPerPixel) << name;
    ++compared;
  }
  EXPECT_GT(compared, 20);
}

// The same picture as hopper_lzw.tif, compressed with LZMA (lossless) and WebP (lossy).
TEST(RealFiles, TiffWithLzmaAndWebpCompressionLooksLikeItsLzwTwin) {
  if (!std::filesystem::exists(Sample("tif/hopper_lzw.tif"))) GTEST_SKIP() << samples::Missing("tif/hopper_lzw.tif");
  const Image lzw = DecodeFile(Sample("tif/hopper_lzw.tif")).image;
  for (const auto& [file, maxMeanError] : {std::pair{"tif/hopper_lzma.tif", 0.0}, std::pair{"tif/hopper_webp.tif", 5.0}}) {
    if (!std::filesystem::exists(Sample(file))) continue;
    EXPECT_LE(MeanAbsoluteError(DecodeFile(Sample(file)).image, lzw), maxMeanError) << file;
  }
}

// Metafile renderers agree neither on size nor on framing (the reference is cropped to the
// drawing), so both drawings are cut to their ink, scaled to a quarter of the reference's size
// (fonts and antialiasing differ in detail) and compared by the correlation of their brightness:
// the shapes must be where the reference has them. drawing.wmf is left out: its drawing lies
// partly outside the window its records set, and we show what the window shows where the
// reference shows the whole drawing.
TEST(RealFiles, WindowsMetafilesLookLikeTheirReferences) {
  struct Case { const char* file; int width, height; double minCorrelation; };
  for (const Case& c : {Case{"wmf/ant.wmf", 211, 137, 0.95}, Case{"wmf/p0000001.wmf", 1024, 382, 0.6}}) {
    if (!std::filesystem::exists(Sample(c.file))) GTEST_SKIP() << samples::Missing(c.file);
    const DecodedPicture decoded = DecodeFile(Sample(c.file));
    EXPECT_EQ(decoded.info.type, "WMF");
    EXPECT_EQ(decoded.image.width, c.width) << c.file;
    EXPECT_EQ(decoded.image.height, c.height) << c.file;
    const Image ref = CroppedToInk(ReadReferencePng(samples::ReferenceOf(Sample(c.file))));
    const int width = std::max(1, ref.width / 4), height = std::max(1, ref.height / 4);
    const Image ours = Resized(CroppedToInk(decoded.image), width, height);
    EXPECT_GE(BrightnessCorrelation(ours, Resized(ref, width, height)), c.minCorrelation) << c.file;
  }
}

}  // namespace
}  // namespace picture::test
