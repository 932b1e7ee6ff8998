// The orientation tag outside JPEG: a TIFF's own tag, a PNG's eXIf chunk (before or after the
// pixels) and a WebP's EXIF chunk, each written here with the format's own library and shown
// turned or mirrored as the tag asks, as other viewers show them.
#include "picture_test_support.h"

#include "exif_orientation.h"
#include "registry.h"

#include <gtest/gtest.h>

#include <png.h>
#include <tiffio.h>
#include <webp/encode.h>
#include <webp/mux.h>

#include <cstring>
#include <functional>

namespace picture::test {
namespace {

// Every pixel a colour of its own, so any turn or mirror shows.
Image Distinct(int width, int height) {
  Image image{width, height, 24, {}};
  // For the 5x3 picture used below i runs from 0 to 14 and no channel wraps: pixel 1 is (17, 240,
  // 7), pixel 14 is (238, 45, 98). Because 17 is odd, the red byte alone stays unique up to 256
  // pixels; a larger picture needs the other channels to tell pixels apart.
  for (int i = 0; i < width * height; ++i) image.pixels.push_back(Rgb(unsigned(i * 17) & 0xFF, unsigned(255 - i * 15) & 0xFF, unsigned(i * 7) & 0xFF));
  return image;
}

// Rows come out top first with no padding, so callers use a stride of width * channels. Any
// `channels` other than 4 gives three bytes a pixel.
std::vector<std::uint8_t> RgbBytes(const Image& image, int channels) {
  std::vector<std::uint8_t> bytes;
  for (std::uint32_t p : image.pixels) {
    bytes.push_back(std::uint8_t(p >> 16)), bytes.push_back(std::uint8_t(p >> 8)), bytes.push_back(std::uint8_t(p));
    if (channels == 4) bytes.push_back(255);
  }
  return bytes;
}

// An EXIF block (a little-endian TIFF structure) holding only the orientation; with the APP1
// signature in front when `signed_`.
std::vector<std::uint8_t> ExifBlock(int orientation, bool signed_ = false) {
  ByteWriter w;
  // The signature sits in front of the TIFF structure and is not counted by the offsets inside it.
  if (signed_) w.u8('E').u8('x').u8('i').u8('f').u16(0);
  // Offset 8 puts the directory straight after this 8-byte header, and it has one entry.
  w.u8('I').u8('I').u16(42).u32(8).u16(1);
  // One SHORT fills only the first half of the entry's four-byte value field, so a zero word pads
  // it.
  w.u16(0x0112).u16(3).u32(1).u16(unsigned(orientation)).u16(0);
  // No further directory follows; the block is 26 bytes, or 32 with the signature.
  w.u32(0);
  return w.bytes;
}

std::vector<std::uint8_t> TiffTagged(const Image& image, int orientation) {
  ScratchFolder folder;
  const auto path = folder.path() / "a.tif";
  TIFF* t = TIFFOpen(path.c_str(), "w");
  TIFFSetField(t, TIFFTAG_IMAGEWIDTH, image.width);
  TIFFSetField(t, TIFFTAG_IMAGELENGTH, image.height);
  TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
  TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
  TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  // The tag is only a label: the rows below are written in the source's own order, leaving the
  // turning to the decoder.
  TIFFSetField(t, TIFFTAG_ORIENTATION, orientation);
  const std::vector<std::uint8_t> rgb = RgbBytes(image, 3);
  // Row y starts at y * width * 3, every 15 bytes for a width of 5. The cast is there because
  // libtiff takes a non-const buffer.
  for (int y = 0; y < image.height; ++y)
    TIFFWriteScanline(t, const_cast<std::uint8_t*>(rgb.data()) + std::size_t(y) * std::size_t(image.width) * 3, std::uint32_t(y), 0);
  // Closing writes out the directory, so it must come before the file is read back.
  TIFFClose(t);
  return ReadBytes(path);
}

std::vector<std::uint8_t> Chunk(const char* type, const std::vector<std::uint8_t>& data) {
  ByteWriter w;
  // PNG numbers are big-endian, unlike ByteWriter's own words. The length counts the data alone:
  // 26 bytes give 00 00 00 1A.
  for (int shift = 24; shift >= 0; shift -= 8) w.u8((data.size() >> shift) & 0xFF);
  std::vector<std::uint8_t> typed(type, type + 4);
  typed.insert(typed.end(), data.begin(), data.end());
  w.append(typed);
  // The CRC covers the type and the data but not the length, which is why the two are joined
  // first.
  const std::uint32_t crc = Crc32(typed.data(), typed.size());
  for (int shift = 24; shift >= 0; shift -= 8) w.u8((crc >> shift) & 0xFF);
  return w.bytes;
}

// The eXIf chunk goes after IHDR, or (as the PNG rules also allow) just before IEND.
std::vector<std::uint8_t> PngTagged(const Image& image, int orientation, bool afterPixels) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = png_uint_32(image.width);
  png.height = png_uint_32(image.height);
  png.format = PNG_FORMAT_RGB;
  const std::vector<std::uint8_t> rgb = RgbBytes(image, 3);
  png_alloc_size_t size = 0;
  // With no buffer this call only reports the size needed; the second call writes. A row stride of
  // 0 means tightly packed rows.
  png_image_write_to_memory(&png, nullptr, &size, 0, rgb.data(), 0, nullptr);
  std::vector<std::uint8_t> bytes(size);
  png_image_write_to_memory(&png, bytes.data(), &size, 0, rgb.data(), 0, nullptr);
  bytes.resize(size);
  const std::vector<std::uint8_t> exif = Chunk("eXIf", ExifBlock(orientation));
  // IEND is 12 bytes (length, type, CRC, no data). The signature takes 8 and IHDR 25, of which 13
  // are data. Each chunk has its own CRC, so inserting a whole chunk leaves the others valid.
  const std::size_t at = afterPixels ? bytes.size() - 12 : 8 + 25;  // before IEND, after IHDR
  bytes.insert(bytes.begin() + std::ptrdiff_t(at), exif.begin(), exif.end());
  return bytes;
}

std::vector<std::uint8_t> WebpTagged(const Image& image, int orientation, bool signed_) {
  const std::vector<std::uint8_t> rgba = RgbBytes(image, 4);
  std::uint8_t* encoded = nullptr;
  // Lossless encoding lets the test compare pixels exactly.
  const std::size_t size = WebPEncodeLosslessRGBA(rgba.data(), image.width, image.height, image.width * 4, &encoded);
  WebPData plain{encoded, size}, assembled{};
  WebPMux* mux = WebPMuxCreate(&plain, 1);
  const std::vector<std::uint8_t> exif = ExifBlock(orientation, signed_);
  const WebPData exifData{exif.data(), exif.size()};
  WebPMuxSetChunk(mux, "EXIF", &exifData, 1);
  WebPMuxAssemble(mux, &assembled);
  // Copied out before the mux's output buffer is released; `encoded` belongs to the encoder and is
  // freed separately.
  std::vector<std::uint8_t> bytes(assembled.bytes, assembled.bytes + assembled.size);
  WebPDataClear(&assembled);
  WebPMuxDelete(mux);
  WebPFree(encoded);
  return bytes;
}

TEST(Orientation, TiffPngAndWebpAreTurnedAsTheirTagSays) {
  // Unequal sides make a missed quarter turn show in the size as well as in the pixels.
  const Image source = Distinct(5, 3);
  struct Maker { const char* what; const char* name; std::function<std::vector<std::uint8_t>(int)> make; };
  const Maker makers[] = {
      {"TIFF tag 274", "a.tif", [&](int o) { return TiffTagged(source, o); }},
      {"PNG eXIf before the pixels", "a.png", [&](int o) { return PngTagged(source, o, false); }},
      {"PNG eXIf after the pixels", "a.png", [&](int o) { return PngTagged(source, o, true); }},
      {"WebP EXIF", "a.webp", [&](int o) { return WebpTagged(source, o, false); }},
      {"WebP EXIF with the APP1 signature", "a.webp", [&](int o) { return WebpTagged(source, o, true); }},
  };
  for (const Maker& m : makers)
    for (int orientation = 1; orientation <= 8; ++orientation) {
      const std::vector<std::uint8_t> file = m.make(orientation);
      const Image shown = DecodeNamed(file, m.name).image;
      // Orientation 6 makes 5x3 into 3x5, its first row being source pixels 10, 5, 0: the left
      // column read upwards.
      const Image expected = orientation == 1 ? source : ApplyOrientation(source, orientation);
      ASSERT_EQ(shown.width, expected.width) << m.what << ", orientation " << orientation;
      // The size reported without the pixels must be the turned one too, 3 wide for orientations 5
      // to 8.
      EXPECT_EQ(InfoOfBytes(file, m.name).width, expected.width) << m.what << ", the header, orientation " << orientation;
      EXPECT_EQ(shown.pixels, expected.pixels) << m.what << ", orientation " << orientation;
    }
}

}  // namespace
}  // namespace picture::test
