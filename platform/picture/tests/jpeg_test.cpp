// JPEG: colour spaces, the EXIF orientation, and damaged or oversized files.
#include "picture_test_support.h"

#include "exif_orientation.h"
#include "registry.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <utility>
#include <jpeglib.h>

namespace picture::test {
namespace {

// A small picture whose every pixel differs, so turns and mirrors show.
Image Numbered(int width, int height) {
  Image image{width, height, 24, {}};
  for (int i = 0; i < width * height; ++i) image.pixels.push_back(std::uint32_t(i + 1));
  return image;
}

TEST(ExifOrientation, EachValueTurnsOrMirrorsAsTheTagDefines) {
  // The 3x2 picture  1 2 3 / 4 5 6  as each orientation asks it to be seen.
  struct Case { int orientation, width, height; std::vector<std::uint32_t> pixels; };
  const Case cases[] = {
      {2, 3, 2, {3, 2, 1, 6, 5, 4}}, {3, 3, 2, {6, 5, 4, 3, 2, 1}}, {4, 3, 2, {4, 5, 6, 1, 2, 3}},
      {5, 2, 3, {1, 4, 2, 5, 3, 6}}, {6, 2, 3, {4, 1, 5, 2, 6, 3}}, {7, 2, 3, {6, 3, 5, 2, 4, 1}},
      {8, 2, 3, {3, 6, 2, 5, 1, 4}},
  };
  for (const Case& c : cases) {
    const Image turned = ApplyOrientation(Numbered(3, 2), c.orientation);
    EXPECT_EQ(turned.width, c.width) << c.orientation;
    EXPECT_EQ(turned.height, c.height) << c.orientation;
    EXPECT_EQ(turned.pixels, c.pixels) << "orientation " << c.orientation;
  }
}

std::vector<std::uint8_t> ExifSegment(int orientation, bool bigEndian) {
  ByteWriter w;
  for (char c : std::string("Exif")) w.u8(c);
  w.u16(0);
  auto u16 = [&](unsigned v) { bigEndian ? w.u8(v >> 8).u8(v & 0xFF) : w.u16(v); };
  auto u32 = [&](std::uint32_t v) { bigEndian ? (u16(v >> 16), u16(v & 0xFFFF)) : (void)w.u32(v); };
  w.u8(bigEndian ? 'M' : 'I').u8(bigEndian ? 'M' : 'I');
  u16(42), u32(8);
  u16(2);                                  // two entries: a resolution, then the orientation
  u16(0x011A), u16(5), u32(1), u32(38);    // XResolution, RATIONAL, out of line
  u16(0x0112), u16(3), u32(1), u16(unsigned(orientation)), u16(0);
  u32(0);
  u32(72), u32(1);
  return w.bytes;
}


// A JPEG of the picture (quality 100, no subsampling), in `space`, with an optional APP1.
std::vector<std::uint8_t> EncodeJpeg(const Image& image, J_COLOR_SPACE space,
                                     const std::vector<std::uint8_t>& app1 = {}) {
  jpeg_compress_struct c{};
  jpeg_error_mgr errors{};
  c.err = jpeg_std_error(&errors);
  jpeg_create_compress(&c);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &out, &size);
  c.image_width = JDIMENSION(image.width);
  c.image_height = JDIMENSION(image.height);
  const bool cmyk = space == JCS_CMYK || space == JCS_YCCK;
  c.input_components = space == JCS_GRAYSCALE ? 1 : cmyk ? 4 : 3;
  c.in_color_space = space == JCS_GRAYSCALE ? JCS_GRAYSCALE : cmyk ? JCS_CMYK : JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_set_colorspace(&c, space == JCS_RGB ? JCS_YCbCr : space);
  jpeg_set_quality(&c, 100, TRUE);
  for (int i = 0; i < c.num_components; ++i) c.comp_info[i].h_samp_factor = c.comp_info[i].v_samp_factor = 1;
  jpeg_start_compress(&c, TRUE);
  if (!app1.empty()) jpeg_write_marker(&c, JPEG_APP0 + 1, app1.data(), unsigned(app1.size()));
  std::vector<JSAMPLE> row(std::size_t(image.width) * 4);
  while (c.next_scanline < c.image_height) {
    const uint32_t* p = image.row(int(c.next_scanline));
    for (int x = 0; x < image.width; ++x) {
      const unsigned r = (p[x] >> 16) & 0xFF, g = (p[x] >> 8) & 0xFF, b = p[x] & 0xFF;
      JSAMPLE* o = row.data() + std::size_t(x) * c.input_components;
      if (space == JCS_GRAYSCALE) o[0] = JSAMPLE(g);
      else if (cmyk) o[0] = JSAMPLE(r), o[1] = JSAMPLE(g), o[2] = JSAMPLE(b), o[3] = 255;  // inverted CMYK, no black
      else o[0] = JSAMPLE(r), o[1] = JSAMPLE(g), o[2] = JSAMPLE(b);
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&c, rows, 1);
  }
  jpeg_finish_compress(&c);
  std::vector<std::uint8_t> bytes(out, out + size);
  jpeg_destroy_compress(&c);
  std::free(out);
  return bytes;
}

// Smooth colours, which JPEG keeps within a level or two at quality 100.
Image Smooth(int width, int height) {
  Image image{width, height, 24, {}};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      image.pixels.push_back(Rgb(unsigned(x * 255 / width), unsigned(y * 255 / height), 128));
  return image;
}

TEST(Jpeg, DecodesColourGreyAndAdobeCmykAndYcck) {
  const Image source = Smooth(48, 32);
  for (J_COLOR_SPACE space : {JCS_RGB, JCS_CMYK, JCS_YCCK}) {
    const DecodedPicture d = DecodeNamed(EncodeJpeg(source, space), "a.jpg");
    EXPECT_LE(MeanAbsoluteError(d.image, source), 1.5) << "colour space " << space;
    EXPECT_EQ(d.info.bitsPerPixel, space == JCS_RGB ? 24 : 32);
  }
  Image grey = source;
  for (uint32_t& p : grey.pixels) p = ((p >> 8) & 0xFF) * 0x010101;
  const DecodedPicture d = DecodeNamed(EncodeJpeg(source, JCS_GRAYSCALE), "a.jpg");
  EXPECT_LE(MeanAbsoluteError(d.image, grey), 1.0);
  EXPECT_EQ(d.info.bitsPerPixel, 8);
  for (uint32_t p : d.image.pixels) ASSERT_EQ(p >> 24, 0u) << "the X byte is cleared";
}

TEST(Jpeg, HonoursTheExifOrientationInEitherByteOrder) {
  const Image source = Smooth(40, 24);
  const Image plain = DecodeNamed(EncodeJpeg(source, JCS_RGB), "a.jpg").image;
  for (int orientation = 1; orientation <= 8; ++orientation)
    for (bool bigEndian : {false, true}) {
      const Image turned = DecodeNamed(EncodeJpeg(source, JCS_RGB, ExifSegment(orientation, bigEndian)), "a.jpg").image;
      const Image expected = orientation == 1 ? plain : ApplyOrientation(plain, orientation);
      ASSERT_EQ(turned.width, expected.width);
      EXPECT_EQ(turned.pixels, expected.pixels) << "orientation " << orientation << (bigEndian ? " MM" : " II");
    }
}

// Decoded for a screen: a picture at least twice the screen's size both ways comes out at the
// smallest eighth that still covers it (the screen turned as the EXIF tag turns the picture),
// looking like the whole picture scaled down; smaller pictures and other formats keep their
// size. The file's own size is what `info` tells.
TEST(Jpeg, ForATargetALargePictureDecodesAtTheSmallestCoveringScale) {
  const Image source = Smooth(800, 600);
  const std::vector<std::uint8_t> jpeg = EncodeJpeg(source, JCS_RGB);
  const std::vector<std::uint8_t> turned = EncodeJpeg(source, JCS_RGB, ExifSegment(6, false));
  struct Case { const char* what; const std::vector<std::uint8_t>* file; TargetSize target; int width, height, infoWidth; };
  const Case cases[] = {
      {"a quarter", &jpeg, {200, 150}, 200, 150, 800},
      {"three eighths, to cover the height", &jpeg, {200, 220}, 300, 225, 800},
      {"less than twice the target", &jpeg, {500, 300}, 800, 600, 800},
      {"turned by its tag", &turned, {150, 200}, 150, 200, 600},
      {"turned, against a landscape target", &turned, {200, 150}, 225, 300, 600},
  };
  for (const Case& c : cases) {
    const DecodedPicture d = DecodeBytes(*c.file, "a.jpg", c.target);
    EXPECT_EQ(d.image.width, c.width) << c.what;
    EXPECT_EQ(d.image.height, c.height) << c.what;
    EXPECT_EQ(d.info.width, c.infoWidth) << c.what;
  }
  const DecodedPicture quarter = DecodeBytes(jpeg, "a.jpg", TargetSize{200, 150});
  EXPECT_LE(MeanAbsoluteError(quarter.image, Resized(source, 200, 150)), 1.5);
}

// Memory left by another picture (filled here with a value no decode gives) is taken over
// whole, grown, or refused when too small; the pixels are those of a decode into new memory.
TEST(Jpeg, ForATargetReusedMemoryGivesTheSamePixelsAsNewMemory) {
  const std::vector<std::uint8_t> colour = EncodeJpeg(Smooth(800, 600), JCS_RGB);
  const std::vector<std::uint8_t> cmyk = EncodeJpeg(Smooth(800, 600), JCS_CMYK);
  const std::vector<std::uint8_t> turned = EncodeJpeg(Smooth(800, 600), JCS_RGB, ExifSegment(6, false));
  struct Case { const char* what; const std::vector<std::uint8_t>* file; std::size_t size, capacity; };
  const Case cases[] = {
      {"the same size", &colour, 300 * 225, 300 * 225},
      {"larger", &colour, 800 * 600, 800 * 600},
      {"smaller, with room to grow", &colour, 100, 300 * 225},
      {"too small", &colour, 100, 100},
      {"CMYK", &cmyk, 300 * 225, 300 * 225},
      {"turned by its tag", &turned, 300 * 225, 300 * 225},
  };
  for (const Case& c : cases) {
    const DecodedPicture fresh = DecodeBytes(*c.file, "a.jpg", TargetSize{200, 220});
    std::vector<std::uint32_t> storage;
    storage.reserve(c.capacity);
    storage.assign(c.size, 0xFFABCDEFu);
    const std::uint32_t* memory = storage.data();
    const DecodedPicture reused = DecodeBytes(*c.file, "a.jpg", TargetSize{200, 220}, &storage);
    ASSERT_EQ(reused.image.width, fresh.image.width) << c.what;
    EXPECT_EQ(reused.image.pixels, fresh.image.pixels) << c.what;
    if (c.capacity >= fresh.image.pixels.size() && c.file != &turned) {
      EXPECT_EQ(reused.image.pixels.data(), memory) << c.what << ": no new memory";
    }
  }
}

// The header of a large file is read from its first bytes; one that ends past them (a colour
// profile of several segments before the EXIF tag) is read from the whole file.
TEST(Jpeg, InfoOfALargeFileComesFromItsHeaderWhereverItEnds) {
  const std::vector<std::uint8_t> turned = EncodeJpeg(Numbered(1024, 768), JCS_RGB, ExifSegment(6, false));
  ASSERT_GT(turned.size(), 256u * 1024) << "the file must be larger than the bytes a header is looked for in";
  std::vector<std::uint8_t> padded(turned.begin(), turned.begin() + 2);
  for (int segment = 0; segment < 5; ++segment) {
    padded.insert(padded.end(), {0xFF, 0xE2, 0xFF, 0xFF});
    padded.insert(padded.end(), 0xFFFF - 2, std::uint8_t(segment));
  }
  padded.insert(padded.end(), turned.begin() + 2, turned.end());
  ScratchFolder folder;
  for (const auto& [name, bytes] : {std::pair{"header-first.jpg", &turned}, std::pair{"header-late.jpg", &std::as_const(padded)}}) {
    const PictureInfo info = ReadPictureInfo(folder.Write(name, *bytes));
    EXPECT_EQ(info.type, "JPEG") << name;
    EXPECT_EQ(info.width, 768) << name << ": turned by its tag";
    EXPECT_EQ(info.height, 1024) << name;
  }
}

TEST(Jpeg, ForATargetThePixelLimitHoldsForTheSizeDecoded) {
  const std::vector<std::uint8_t> jpeg = EncodeJpeg(Smooth(800, 600), JCS_RGB);
  SetMaxPixels(100000);
  EXPECT_EQ(DecodeErrorOf(jpeg, "a.jpg"), 20002);
  EXPECT_EQ(ErrorOf([&] { DecodeBytes(jpeg, "a.jpg", TargetSize{200, 150}); }), 0);
  EXPECT_EQ(ErrorOf([&] { DecodeBytes(jpeg, "a.jpg", TargetSize{400, 300}); }), 20002) << "a quarter million pixels";
  SetMaxPixels(0);
}

TEST(Jpeg, IgnoresDamagedOrForeignApp1Segments) {
  EXPECT_EQ(ExifOrientation(std::vector<std::uint8_t>{'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42, 0, 0xFF, 0xFF, 0, 0}), 0);
  EXPECT_EQ(ExifOrientation(std::vector<std::uint8_t>{'h', 't', 't', 'p', ':'}), 0);
  std::vector<std::uint8_t> nine = ExifSegment(9, false);
  EXPECT_EQ(ExifOrientation(nine), 0);
}

std::size_t FrameHeaderAt(const std::vector<std::uint8_t>& jpeg) {
  for (std::size_t i = 2; i + 9 < jpeg.size(); ++i)
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) return i;
  return 0;
}

TEST(Jpeg, DamagedFilesGiveTheirErrors) {
  const std::vector<std::uint8_t> good = EncodeJpeg(Smooth(64, 64), JCS_RGB);
  // Cut in the middle of the scan: the file ends early.
  EXPECT_EQ(DecodeErrorOf({good.begin(), good.begin() + std::ptrdiff_t(good.size() / 2)}, "a.jpg"), 20003);
  // Cut inside the headers.
  EXPECT_EQ(DecodeErrorOf({good.begin(), good.begin() + 40}, "a.jpg"), 20003);
  // A frame header claiming 65535x65535 fails at once, before any pixel is allocated.
  std::vector<std::uint8_t> huge = good;
  const std::size_t sof = FrameHeaderAt(huge);
  ASSERT_NE(sof, 0u);
  huge[sof + 5] = huge[sof + 6] = huge[sof + 7] = huge[sof + 8] = 0xFF;
  EXPECT_EQ(DecodeErrorOf(huge, "a.jpg"), 20002);
  // A frame header with a zero width is no JPEG libjpeg will read.
  std::vector<std::uint8_t> zero = good;
  zero[sof + 7] = zero[sof + 8] = 0;
  EXPECT_EQ(DecodeErrorOf(zero, "a.jpg"), 20010);
}

}  // namespace
}  // namespace picture::test
