// PNG, WebP and HEIF pictures made here with their libraries' encoders.
#include "picture_test_support.h"

#include <gtest/gtest.h>

#include <libheif/heif.h>
#include <png.h>
#include <webp/encode.h>
#include <webp/mux.h>

#include <algorithm>
#include <cstring>

namespace picture::test {
namespace {

// Gradient pictures are encoded in memory as PNG, WebP and HEIF, decoded with DecodeNamed, and
// compared with the same pixels computed by OverBlack. Exact formats must show a largest
// difference of 0, while lossy ones only have to stay under a mean error. Good files are then cut
// short or have header bytes patched, and DecodeErrorOf must give 20003 for the truncated ones,
// 20002 for huge dimensions and 20010 for invalid PNG headers. Each encoder helper returns a
// vector that owns its bytes, so library buffers are released before decoding starts.
struct Rgba {
  int width, height;
  std::vector<std::uint8_t> bytes;  // R, G, B, A
  // The picture over black, as the decoders must show it.
  Image OverBlack() const {
    Image image{width, height, 0, {}};
    for (std::size_t i = 0; i < bytes.size(); i += 4) {
      const unsigned a = bytes[i + 3];
      // Adding 127 rounds to the nearest value: c = 200 with a = 128 gives (25600 + 127) / 255 =
      // 100. Exact comparisons depend on the decoders rounding to the same results.
      auto over = [a](unsigned c) { return (c * a + 127) / 255; };
      image.pixels.push_back(Rgb(over(bytes[i]), over(bytes[i + 1]), over(bytes[i + 2])));
    }
    return image;
  }
};

// Red grows with x, green with y, and blue falls with x, so swapped channels or axes show up as
// errors. With alpha, the top left pixel is fully transparent and none is fully opaque: at 33 x 17
// the last pixel gets 48 * 255 / 50 = 244.
Rgba Gradient(int width, int height, bool withAlpha) {
  Rgba p{width, height, {}};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      p.bytes.push_back(std::uint8_t(x * 255 / width));
      p.bytes.push_back(std::uint8_t(y * 255 / height));
      p.bytes.push_back(std::uint8_t(255 - x * 127 / width));
      p.bytes.push_back(withAlpha ? std::uint8_t((x + y) * 255 / (width + height)) : 255);
    }
  return p;
}

// --- PNG -------------------------------------------------------------------------------------

std::vector<std::uint8_t> EncodePng(const void* pixels, int width, int height, png_uint_32 format) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = png_uint_32(width);
  png.height = png_uint_32(height);
  png.format = format;
  png_alloc_size_t size = 0;
  // With a null buffer libpng only reports the size needed; the second call does the writing. The
  // row stride of 0 means tightly packed rows.
  png_image_write_to_memory(&png, nullptr, &size, 0, pixels, 0, nullptr);
  std::vector<std::uint8_t> bytes(size);
  EXPECT_TRUE(png_image_write_to_memory(&png, bytes.data(), &size, 0, pixels, 0, nullptr)) << png.message;
  bytes.resize(size);
  return bytes;
}

// The signature, chunk length and chunk type take 16 bytes, so the big-endian width is at 16 and
// the height at 20. The checksum at 29 covers the 4 type bytes and 13 data bytes. It is recomputed
// so that the decoder gets past it and judges the dimensions themselves.
void SetIhdrSize(std::vector<std::uint8_t>& png, std::uint32_t width, std::uint32_t height) {
  for (int i = 0; i < 4; ++i) {
    png[16 + i] = std::uint8_t(width >> (24 - 8 * i));
    png[20 + i] = std::uint8_t(height >> (24 - 8 * i));
  }
  const std::uint32_t crc = Crc32(png.data() + 12, 17);
  for (int i = 0; i < 4; ++i) png[29 + i] = std::uint8_t(crc >> (24 - 8 * i));
}

TEST(Png, AlphaIsCompositedOverBlack) {
  const Rgba source = Gradient(33, 17, true);
  const DecodedPicture d = DecodeNamed(EncodePng(source.bytes.data(), 33, 17, PNG_FORMAT_RGBA), "a.png");
  EXPECT_EQ(d.info.bitsPerPixel, 32);
  int max = 0;
  // The mean is ignored here; max receives the largest single difference, so 0 means an exact
  // match.
  MeanAbsoluteError(d.image, source.OverBlack(), &max);
  EXPECT_EQ(max, 0);
}

TEST(Png, SixteenBitSamplesAreScaledToEight) {
  const Rgba source = Gradient(20, 10, false);
  std::vector<std::uint16_t> wide;
  // Multiplying by 257 repeats the byte in both halves: 200 becomes 51400, which scales back to
  // exactly 200. libpng takes this format as linear light, so the match also needs a decoder that
  // applies no gamma curve.
  for (std::size_t i = 0; i < source.bytes.size(); i += 4)
    for (int c = 0; c < 3; ++c) wide.push_back(std::uint16_t(source.bytes[i + std::size_t(c)] * 257));
  const DecodedPicture d = DecodeNamed(EncodePng(wide.data(), 20, 10, PNG_FORMAT_LINEAR_RGB), "a.png");
  EXPECT_EQ(d.info.bitsPerPixel, 48);
  int max = 0;
  MeanAbsoluteError(d.image, source.OverBlack(), &max);
  EXPECT_EQ(max, 0);
}

TEST(Png, DamagedAndOversizedFiles) {
  const Rgba source = Gradient(64, 64, false);
  const std::vector<std::uint8_t> good = EncodePng(source.bytes.data(), 64, 64, PNG_FORMAT_RGBA);
  // The closing IEND chunk is 12 bytes long, so cutting 30 also damages the chunk before it.
  EXPECT_EQ(DecodeErrorOf({good.begin(), good.end() - 30}, "a.png"), 20003);
  // Twenty bytes end right after the width, inside the header chunk.
  EXPECT_EQ(DecodeErrorOf({good.begin(), good.begin() + 20}, "a.png"), 20003);
  std::vector<std::uint8_t> badCrc = good;
  // This flips a bit in the height's top byte, turning 64 into 16777280, and leaves the checksum
  // stale. The expected code is the one for a bad header, not the one for an oversized picture.
  badCrc[20] ^= 1;
  EXPECT_EQ(DecodeErrorOf(badCrc, "a.png"), 20010);
  std::vector<std::uint8_t> huge = good;
  SetIhdrSize(huge, 65535, 65535);
  EXPECT_EQ(DecodeErrorOf(huge, "a.png"), 20002);
  std::vector<std::uint8_t> zero = good;
  SetIhdrSize(zero, 0, 64);
  EXPECT_EQ(DecodeErrorOf(zero, "a.png"), 20010);
}

// --- WebP ------------------------------------------------------------------------------------

std::vector<std::uint8_t> Owned(std::uint8_t* data, std::size_t size) {
  // The encoder's buffer belongs to libwebp's allocator, so it is copied and then released with
  // WebPFree; the caller must not use the pointer afterwards.
  std::vector<std::uint8_t> bytes(data, data + size);
  WebPFree(data);
  return bytes;
}

TEST(Webp, LosslessWithAlphaAndLossy) {
  const Rgba source = Gradient(40, 24, true);
  std::uint8_t* out = nullptr;
  std::size_t size = WebPEncodeLosslessRGBA(source.bytes.data(), 40, 24, 40 * 4, &out);
  const DecodedPicture lossless = DecodeNamed(Owned(out, size), "a.webp");
  EXPECT_EQ(lossless.info.type, "WebP");
  int max = 0;
  // The lossless encoder may change the colour of fully transparent pixels, but over black those
  // come out as 0 either way, so the match is still exact.
  MeanAbsoluteError(lossless.image, source.OverBlack(), &max);
  EXPECT_EQ(max, 0);

  const Rgba opaque = Gradient(40, 24, false);
  size = WebPEncodeRGBA(opaque.bytes.data(), 40, 24, 40 * 4, 95, &out);
  const std::vector<std::uint8_t> lossy = Owned(out, size);
  EXPECT_LE(MeanAbsoluteError(DecodeNamed(lossy, "a.webp").image, opaque.OverBlack()), 4.0);
  EXPECT_EQ(DecodeErrorOf({lossy.begin(), lossy.begin() + std::ptrdiff_t(lossy.size() / 2)}, "a.webp"), 20003);
  // The RIFF header takes 12 bytes, so this cut falls within the first chunk's tag.
  EXPECT_EQ(DecodeErrorOf({lossy.begin(), lossy.begin() + 14}, "a.webp"), 20003);
}

TEST(Webp, AnAnimationShowsItsFirstFrame) {
  WebPAnimEncoderOptions options;
  ASSERT_TRUE(WebPAnimEncoderOptionsInit(&options));
  WebPAnimEncoder* encoder = WebPAnimEncoderNew(16, 16, &options);
  WebPConfig config;
  WebPConfigInit(&config);
  config.lossless = 1;
  std::vector<Rgba> frames = {Gradient(16, 16, false), Gradient(16, 16, false)};
  // Without red the second frame differs by up to 15 * 255 / 16 = 239, so showing the wrong frame
  // cannot pass.
  for (std::size_t i = 0; i < frames[1].bytes.size(); i += 4) frames[1].bytes[i] = 0;  // no red
  int timestamp = 0;
  for (Rgba& frame : frames) {
    WebPPicture picture;
    WebPPictureInit(&picture);
    // This must be set before the import; otherwise the pixels would be converted to YUV and lose
    // exactness despite the lossless setting.
    picture.use_argb = 1;
    picture.width = picture.height = 16;
    WebPPictureImportRGBA(&picture, frame.bytes.data(), 16 * 4);
    WebPAnimEncoderAdd(encoder, &picture, timestamp, &config);
    WebPPictureFree(&picture);
    timestamp += 100;
  }
  // A null frame marks the end at 200 ms, which gives the second frame its 100 ms duration.
  WebPAnimEncoderAdd(encoder, nullptr, timestamp, nullptr);
  WebPData data;
  WebPDataInit(&data);
  WebPAnimEncoderAssemble(encoder, &data);
  // Copied first, because WebPDataClear frees the assembled file.
  const std::vector<std::uint8_t> bytes(data.bytes, data.bytes + data.size);
  WebPDataClear(&data);
  WebPAnimEncoderDelete(encoder);
  int max = 0;
  MeanAbsoluteError(DecodeNamed(bytes, "a.webp").image, frames[0].OverBlack(), &max);
  EXPECT_EQ(max, 0);
}

// --- HEIF ------------------------------------------------------------------------------------

struct MemoryWriter {
  std::vector<std::uint8_t> bytes;
  // libheif hands back the user pointer given to heif_context_write. Appending keeps the file
  // whole even if it arrives in several pieces.
  static heif_error Write(heif_context*, const void* data, size_t size, void* user) {
    auto* self = static_cast<MemoryWriter*>(user);
    self->bytes.insert(self->bytes.end(), static_cast<const std::uint8_t*>(data),
                       static_cast<const std::uint8_t*>(data) + size);
    return heif_error{heif_error_Ok, heif_suberror_Unspecified, "ok"};
  }
};

// Returns an empty vector when libheif has no HEVC encoder, which the test takes as a reason to
// skip.
std::vector<std::uint8_t> EncodeHeic(const Rgba& source) {
  heif_context* context = heif_context_alloc();
  heif_encoder* encoder = nullptr;
  if (heif_context_get_encoder_for_format(context, heif_compression_HEVC, &encoder).code != heif_error_Ok) {
    heif_context_free(context);
    return {};
  }
  heif_encoder_set_lossy_quality(encoder, 95);
  heif_image* image = nullptr;
  heif_image_create(source.width, source.height, heif_colorspace_RGB, heif_chroma_interleaved_RGB, &image);
  heif_image_add_plane(image, heif_channel_interleaved, source.width, source.height, 8);
  int stride = 0;
  std::uint8_t* plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
  // The plane's rows may be padded, so the target steps by stride while the source steps by width.
  // Copying 3 of each 4 bytes drops the alpha.
  for (int y = 0; y < source.height; ++y)
    for (int x = 0; x < source.width; ++x)
      std::memcpy(plane + y * stride + x * 3, &source.bytes[std::size_t(y * source.width + x) * 4], 3);
  heif_context_encode_image(context, image, encoder, nullptr, nullptr);
  MemoryWriter writer;
  heif_writer callbacks{1, MemoryWriter::Write};
  heif_context_write(context, &callbacks, &writer);
  heif_image_release(image);
  heif_encoder_release(encoder);
  heif_context_free(context);
  return writer.bytes;
}

TEST(Heif, DecodesThePrimaryImage) {
  const Rgba source = Gradient(64, 48, false);
  const std::vector<std::uint8_t> heic = EncodeHeic(source);
  if (heic.empty()) GTEST_SKIP() << "no HEVC encoder in this libheif";
  const DecodedPicture d = DecodeNamed(heic, "photo.heic");
  EXPECT_EQ(d.info.type, "HEIF");
  EXPECT_LE(MeanAbsoluteError(d.image, source.OverBlack()), 6.0);
  EXPECT_EQ(DecodeErrorOf({heic.begin(), heic.begin() + std::ptrdiff_t(heic.size() / 2)}, "photo.heic"), 20003);
  // An image item claiming 40000 x 40000 pixels.
  std::vector<std::uint8_t> huge = heic;
  const auto ispe = std::search(huge.begin(), huge.end(), std::begin("ispe"), std::begin("ispe") + 4);
  ASSERT_NE(ispe, huge.end());
  // After the 4 type bytes and 4 version and flag bytes come the width and height, big-endian.
  // Each becomes 00 00 9C 40, which is 40000.
  for (int i = 0; i < 8; ++i) ispe[8 + i] = std::uint8_t(i % 4 == 2 ? 0x9C : i % 4 == 3 ? 0x40 : 0);
  EXPECT_EQ(DecodeErrorOf(huge, "photo.heic"), 20002);
}

}  // namespace
}  // namespace picture::test
