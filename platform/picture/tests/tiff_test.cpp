// TIFF: the compressions of the classic set over the common layouts, written here with libtiff's
// encoder and compared with the values that went in; the newer compressions and Lab files as
// ImageMagick writes and reads them.
#include "picture_test_support.h"

#include <gtest/gtest.h>

#include <tiffio.h>

namespace picture::test {
namespace {

enum class Layout { Bilevel, Grey4, Grey8, Grey16, Palette8, Rgb8, Rgba8, Rgb16, Cmyk8 };

// One file to write and decode. The name serves as both file name and test name, so it must be
// unique and hold only letters, digits and underscores. A maxMeanError of 0 asks for identical
// pixels.
struct TiffCase {
  const char* name;
  Layout layout;
  std::uint16_t compression;
  double maxMeanError = 0;
  std::uint16_t orientation = ORIENTATION_TOPLEFT;
};

constexpr int kWidth = 37, kHeight = 21;  // odd sizes: rows that end inside a byte

// A slanting ramp with a different offset per channel, so that swapped channels, rows or columns
// change the values. Column 1, row 2, channel 1 gives 7 + 26 + 91 = 124.
unsigned Level(int x, int y, int channel) { return unsigned((x * 7 + y * 13 + channel * 91) % 256); }

// The value of every channel stored, and the pixel the decoder must show for it.
struct Pixel {
  // One value per channel in the order the file stores them, at the layout's own depth.
  std::vector<unsigned> samples;
  std::uint32_t shown;
};

// Both the writer (PackRow) and the expected picture (Expected) take their values from here, so a
// change to a layout's pattern reaches the two together.
Pixel PixelAt(Layout layout, int x, int y) {
  const unsigned r = Level(x, y, 0), g = Level(x, y, 1), b = Level(x, y, 2);
  switch (layout) {
    // Blocks three columns wide and two rows high; a stored 1 is ink and shows black, which agrees
    // with the min-is-white tag set for this layout.
    case Layout::Bilevel: { const bool ink = (x / 3 + y / 2) % 2; return {{ink ? 1u : 0u}, ink ? 0u : 0xFFFFFFu}; }
    // Multiplying by 17 repeats the four bits: 10 becomes 170 (0xAA) and 15 becomes 255. The
    // second factor copies that grey into the three channels.
    case Layout::Grey4: { const unsigned v = r >> 4; return {{v}, (v * 17) * 0x010101u}; }
    case Layout::Grey8: return {{r}, r * 0x010101u};
    // Times 257 repeats the byte, so 0x12 is stored as 0x1212. Reducing it to 8 bits by taking the
    // high byte or by dividing by 257 then gives the same answer.
    case Layout::Grey16: return {{r * 257}, r * 0x010101u};
    case Layout::Palette8: { const unsigned i = (x + y) % 4; return {{i}, Rgb(i * 60, 255 - i * 60, i * 20)}; }
    case Layout::Rgb8: return {{r, g, b}, Rgb(r, g, b)};
    case Layout::Rgb16: return {{r * 257, g * 257, b * 257}, Rgb(r, g, b)};
    case Layout::Rgba8: {
      // Three vertical bands: columns 0 to 9 transparent, 10 to 19 about half, the rest opaque.
      const unsigned a = x < 10 ? 0 : x < 20 ? 128 : 255;
      // Blends over black, rounded to the nearest value: 200 at alpha 128 is (25600 + 127) / 255 =
      // 100.
      auto over = [a](unsigned c) { return (c * a + 127) / 255; };
      return {{r, g, b, a}, Rgb(over(r), over(g), over(b))};
    }
    // The inks are the inverted colours and black is 0, so the expected colour is simply the
    // inverse of the stored one.
    case Layout::Cmyk8: return {{255 - r, 255 - g, 255 - b, 0}, Rgb(r, g, b)};
  }
  return {};
}

int BitsOf(Layout l) {
  return l == Layout::Bilevel ? 1 : l == Layout::Grey4 ? 4 : (l == Layout::Grey16 || l == Layout::Rgb16) ? 16 : 8;
}
int SamplesOf(Layout l) {
  return l == Layout::Rgb8 || l == Layout::Rgb16 ? 3 : l == Layout::Rgba8 || l == Layout::Cmyk8 ? 4 : 1;
}

void SetLayoutTags(TIFF* t, Layout layout, std::uint16_t compression) {
  const int samples = SamplesOf(layout);
  TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, BitsOf(layout));
  TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, samples);
  TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  // A first choice by sample count, corrected below for the layouts it does not fit: CMYK with its
  // four samples would otherwise be tagged RGB.
  std::uint16_t photometric = samples >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK;
  if (layout == Layout::Bilevel) photometric = PHOTOMETRIC_MINISWHITE;
  if (layout == Layout::Palette8) photometric = PHOTOMETRIC_PALETTE;
  if (layout == Layout::Cmyk8) photometric = PHOTOMETRIC_SEPARATED;
  TIFFSetField(t, TIFFTAG_PHOTOMETRIC, photometric);
  if (layout == Layout::Rgba8) {
    // Unassociated means the stored colours are not yet multiplied by alpha; the decoder has to do
    // that, as PixelAt's blend expects.
    const std::uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
    TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, extra);
  }
  if (layout == Layout::Palette8) {
    // libtiff copies 256 entries from each array at 8 bits per sample, so they are full length
    // although the pattern uses only four.
    std::vector<std::uint16_t> red(256), green(256), blue(256);
    for (unsigned i = 0; i < 4; ++i) {
      // In row 0 the palette index of column i is i itself for i below 4, so this asks PixelAt for
      // the colour of entry i. Colour map values are 16 bits wide, hence the 257 below.
      const std::uint32_t c = PixelAt(layout, int(i), 0).shown;
      red[i] = std::uint16_t(((c >> 16) & 0xFF) * 257);
      green[i] = std::uint16_t(((c >> 8) & 0xFF) * 257);
      blue[i] = std::uint16_t((c & 0xFF) * 257);
    }
    TIFFSetField(t, TIFFTAG_COLORMAP, red.data(), green.data(), blue.data());
  }
  // The quality belongs to the JPEG codec, and libtiff knows the tag only after the compression is
  // set; WriteTiff therefore sets the compression before calling this.
  if (compression == COMPRESSION_JPEG) TIFFSetField(t, TIFFTAG_JPEGQUALITY, 100);
}

// Packs one row of samples at the layout's depth, most significant bits first.
std::vector<std::uint8_t> PackRow(Layout layout, int y, std::uint16_t orientation) {
  const int bits = BitsOf(layout), samples = SamplesOf(layout);
  // Rounded up to whole bytes: 37 bilevel pixels take (37 + 7) / 8 = 5 bytes, and 37 pixels of 4
  // bits take (148 + 7) / 8 = 19.
  std::vector<std::uint8_t> row((std::size_t(kWidth) * samples * bits + 7) / 8);
  std::size_t bit = 0;
  // A bottom-left file stores the lowest row first, so file row 0 gets picture row 20. The decoded
  // picture must then match the same upright Expected.
  const int sourceRow = orientation == ORIENTATION_BOTLEFT ? kHeight - 1 - y : y;
  for (int x = 0; x < kWidth; ++x)
    for (unsigned v : PixelAt(layout, x, sourceRow).samples) {
      if (bits == 16) {
        row[bit / 8] = std::uint8_t(v & 0xFF), row[bit / 8 + 1] = std::uint8_t(v >> 8);  // host order
      } else {
        // A 4-bit value 5 (0101) that starts at bit 4 of a byte sets the masks 0x04 and 0x01.
        for (int i = bits - 1; i >= 0; --i, ++bit)
          if ((v >> i) & 1) row[bit / 8] |= std::uint8_t(0x80 >> (bit % 8));
        // The loop above has already advanced `bit`; going on would add the 16-bit step as well.
        continue;
      }
      bit += 16;
    }
  return row;
}

std::filesystem::path WriteTiff(const ScratchFolder& folder, const TiffCase& c) {
  const auto path = folder.path() / (std::string(c.name) + ".tif");
  TIFF* t = TIFFOpen(path.c_str(), "w");
  TIFFSetField(t, TIFFTAG_IMAGEWIDTH, kWidth);
  TIFFSetField(t, TIFFTAG_IMAGELENGTH, kHeight);
  TIFFSetField(t, TIFFTAG_COMPRESSION, c.compression);
  TIFFSetField(t, TIFFTAG_ORIENTATION, c.orientation);
  SetLayoutTags(t, c.layout, c.compression);
  // JPEG strips must hold a multiple of the block height, except for the last one, so they get 16
  // rows and then 5. Otherwise the 21 rows make four strips of 5 and a last one of 1, which also
  // tests a short final strip.
  TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, c.compression == COMPRESSION_JPEG ? 16 : 5);
  for (int y = 0; y < kHeight; ++y) {
    std::vector<std::uint8_t> row = PackRow(c.layout, y, c.orientation);
    TIFFWriteScanline(t, row.data(), std::uint32_t(y), 0);
  }
  // Closing writes the directory; until then the file cannot be read back.
  TIFFClose(t);
  return path;
}

Image Expected(Layout layout) {
  // The depth of 0 does no harm, because MeanAbsoluteError compares only sizes and pixels.
  Image image{kWidth, kHeight, 0, {}};
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) image.pixels.push_back(PixelAt(layout, x, y).shown);
  return image;
}

// The tests of damaged files and of unknown compressions use kCases[2], the LZW case, by position:
// new cases must not go in before it.
const TiffCase kCases[] = {
    {"rgb_none", Layout::Rgb8, COMPRESSION_NONE},
    {"rgb_packbits", Layout::Rgb8, COMPRESSION_PACKBITS},
    {"rgb_lzw", Layout::Rgb8, COMPRESSION_LZW},
    {"rgb_deflate", Layout::Rgb8, COMPRESSION_ADOBE_DEFLATE},
    {"rgb_jpeg", Layout::Rgb8, COMPRESSION_JPEG, 3.0},
    {"bilevel_none", Layout::Bilevel, COMPRESSION_NONE},
    {"bilevel_ccitt_rle", Layout::Bilevel, COMPRESSION_CCITTRLE},
    {"bilevel_g3", Layout::Bilevel, COMPRESSION_CCITTFAX3},
    {"bilevel_g4", Layout::Bilevel, COMPRESSION_CCITTFAX4},
    {"grey4_packbits", Layout::Grey4, COMPRESSION_PACKBITS},
    {"grey8_lzw", Layout::Grey8, COMPRESSION_LZW},
    {"grey16_deflate", Layout::Grey16, COMPRESSION_ADOBE_DEFLATE},
    {"palette8_lzw", Layout::Palette8, COMPRESSION_LZW},
    {"rgba8_unassociated", Layout::Rgba8, COMPRESSION_LZW},
    {"rgb16_none", Layout::Rgb16, COMPRESSION_NONE},
    {"cmyk8_lzw", Layout::Cmyk8, COMPRESSION_LZW},
    {"rgb_bottom_left", Layout::Rgb8, COMPRESSION_NONE, 0, ORIENTATION_BOTLEFT},
};

class TiffLayouts : public testing::TestWithParam<TiffCase> {};

TEST_P(TiffLayouts, DecodeToTheValuesWritten) {
  const TiffCase& c = GetParam();
  ScratchFolder folder;
  const DecodedPicture d = DecodeFile(WriteTiff(folder, c));
  EXPECT_EQ(d.info.type, "TIFF");
  // The depth reported is that of the file, not of the decoded pixels: 32 for RGBA, 8 for the
  // palette, 1 for bilevel.
  EXPECT_EQ(d.info.bitsPerPixel, BitsOf(c.layout) * SamplesOf(c.layout));
  int max = 0;
  const double mae = MeanAbsoluteError(d.image, Expected(c.layout), &max);
  if (c.maxMeanError == 0)
    EXPECT_EQ(max, 0) << "mean " << mae;
  else
    EXPECT_LE(mae, c.maxMeanError);
}

INSTANTIATE_TEST_SUITE_P(Tiff, TiffLayouts, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Tiff, DamagedAndOversizedFiles) {
  ScratchFolder folder;
  const std::vector<std::uint8_t> good = ReadBytes(WriteTiff(folder, kCases[2]));
  // Strips that are not LZW data, a file cut inside its directory, a directory that is wrong.
  std::vector<std::uint8_t> noStrips = good;
  // libtiff puts the first strip straight after the 8-byte file header.
  const std::size_t stripStart = 8;
  // Read as 9-bit LZW codes, these bytes are 511, an entry the table does not hold at the start.
  std::fill(noStrips.begin() + stripStart, noStrips.begin() + stripStart + 16, 0xFF);
  EXPECT_EQ(DecodeErrorOf(noStrips, "a.tif"), 20003);
  // Six bytes end inside the header, before the directory's offset is complete.
  EXPECT_EQ(DecodeErrorOf({good.begin(), good.begin() + 6}, "a.tif"), 20003);
  // Bytes 4 to 7 of the header are the directory's offset, lowest byte first.
  const std::size_t directory = good[4] | good[5] << 8 | good[6] << 16 | std::size_t(good[7]) << 24;
  // Ten bytes take in the 2-byte entry count and only part of the first 12-byte entry. The check
  // makes sure that the cut below really shortens the file.
  ASSERT_LT(directory + 10, good.size());
  EXPECT_EQ(DecodeErrorOf({good.begin(), good.begin() + std::ptrdiff_t(directory + 10)}, "a.tif"), 20003);
  std::vector<std::uint8_t> badDirectory = good;
  // An entry count of 0: the file is whole, but its directory is empty, so this is a bad header
  // and not a short file.
  badDirectory[directory] = badDirectory[directory + 1] = 0;
  EXPECT_EQ(DecodeErrorOf(badDirectory, "a.tif"), 20010);

  // A directory claiming 65535 x 65535 pixels.
  const auto path = folder.path() / "huge.tif";
  TIFF* t = TIFFOpen(path.c_str(), "w");
  TIFFSetField(t, TIFFTAG_IMAGEWIDTH, 65535);
  TIFFSetField(t, TIFFTAG_IMAGELENGTH, 65535);
  TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
  TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
  TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, 65535);
  std::vector<std::uint8_t> row(65535);
  // Only one row is written, so the file stays small while its tags claim the full size; the
  // refusal has to come from the tags.
  TIFFWriteScanline(t, row.data(), 0, 0);
  TIFFClose(t);
  EXPECT_EQ(ErrorOf([&] { DecodeFile(path); }), 20002);
}

// What ImageMagick writes with the compressions and colour spaces beyond the classic set,
// decoded as ImageMagick itself decodes it (its sRGB reading written out as PNG).
TEST(Tiff, ImageMagicksLzmaZstdWebpJpegCmykAndLabFilesLookAsItReadsThem) {
  struct Case { const char* name; std::vector<std::string> options; double maxMeanError; int maxError; };
  const Case cases[] = {
      {"lzma", {"-compress", "lzma"}, 0, 0},
      {"zstd", {"-compress", "zstd"}, 0, 0},
      {"webp", {"-compress", "webp"}, 0, 0},
      {"jpeg", {"-compress", "jpeg"}, 0, 0},
      {"cmyk_jpeg", {"-colorspace", "CMYK", "-compress", "jpeg"}, 0, 0},
      {"lab8", {"-colorspace", "Lab", "-depth", "8", "-compress", "lzw"}, 1.5, 4},
      {"lab16", {"-colorspace", "Lab", "-depth", "16"}, 1.5, 8},
  };
  ScratchFolder folder;
  for (const Case& c : cases) {
    const std::string tif = (folder.path() / (std::string(c.name) + ".tif")).string();
    const std::string ref = (folder.path() / (std::string(c.name) + ".png")).string();
    // A colour gradient between four corners. The options of the case go after these and before
    // the output name, as convert applies its settings in order.
    std::vector<std::string> make = {"convert", "-size", "64x48", "xc:", "-sparse-color", "barycentric",
                                     "0,0 red 63,0 lime 0,47 blue 63,47 yellow", "-type", "TrueColor", "-depth", "8"};
    make.insert(make.end(), c.options.begin(), c.options.end());
    make.push_back(tif);
    const int made = RunProgram(make);
    // Only a program that could not run skips the test; when convert runs and reports an error,
    // the check below fails it.
    if (made == -1) GTEST_SKIP() << "ImageMagick's convert is not there to make the files";
    ASSERT_EQ(made, 0) << c.name;
    // The reference is read back from the finished TIFF, not from the gradient. What lossy
    // compression changed is in both pictures, which is why the WebP and JPEG cases can ask for no
    // difference.
    ASSERT_EQ(RunProgram({"convert", tif, "-colorspace", "sRGB", "-depth", "8", ref}), 0) << c.name;
    const DecodedPicture d = DecodeFile(tif);
    int max = 0;
    const double mean = MeanAbsoluteError(d.image, ReadReferencePng(ref), &max);
    EXPECT_LE(mean, c.maxMeanError) << c.name;
    // The largest error is bounded beside the mean, so that a few badly wrong pixels cannot hide
    // in a good average. Only the Lab cases are allowed some difference.
    EXPECT_LE(max, c.maxError) << c.name;
  }
}

TEST(Tiff, ACompressionThisLibtiffDoesNotKnowIs20015) {
  ScratchFolder folder;
  std::vector<std::uint8_t> bytes = ReadBytes(WriteTiff(folder, kCases[2]));
  const std::size_t directory = bytes[4] | bytes[5] << 8 | bytes[6] << 16 | std::size_t(bytes[7]) << 24;
  const unsigned entries = bytes[directory] | bytes[directory + 1] << 8;
  bool patched = false;
  for (unsigned i = 0; i < entries; ++i) {
    // The entries follow a 2-byte count and are 12 bytes long: tag in bytes 0 and 1, value from
    // byte 8. Entry 3 starts 2 + 36 = 38 bytes into the directory, with its value at 46.
    const std::size_t at = directory + 2 + i * 12;
    // The compression is a 16-bit value in the first two bytes of the value field, low byte first,
    // so it becomes 0x3039, or 12345.
    if ((bytes[at] | bytes[at + 1] << 8) == TIFFTAG_COMPRESSION) bytes[at + 8] = 0x39, bytes[at + 9] = 0x30, patched = true;
  }
  // Without the patch the file would still be a good LZW picture, and the check below would fail
  // for a misleading reason.
  ASSERT_TRUE(patched);
  EXPECT_EQ(DecodeErrorOf(bytes, "a.tif"), 20015);
}

}  // namespace
}  // namespace picture::test
