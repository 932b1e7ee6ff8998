// PNG through libpng: every colour type and depth expanded to 8-bit BGRA rows written straight
// into the picture, alpha (and tRNS) then composited over black in place; an eXIf chunk's
// orientation is applied. Gamma chunks are not
// applied: the stored values are shown, as the other viewers of our pictures show them.
#include "library_formats.h"

#include "alpha.h"
#include "exif_orientation.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <png.h>

namespace picture {

namespace {

constexpr std::string_view kExtensions[] = {"png"};

Sniff SniffPng(Bytes data) {
  return data.size() >= 8 && png_sig_cmp(data.data(), 0, 8) == 0 ? Sniff::Certain : Sniff::No;
}

struct Decoder {
  Bytes data;
  std::size_t position = 0;
  png_structp png = nullptr;
  png_infop info = nullptr;
  Image image;
  std::vector<png_bytep> rows;  // here, not in a frame that a longjmp could leave
  bool headerRead = false;
  bool endedEarly = false;
  char message[256] = {};

  ~Decoder() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t length) {
  auto* d = static_cast<Decoder*>(png_get_io_ptr(png));
  if (length > d->data.size() - d->position) {
    d->endedEarly = true;
    png_error(png, "the file ends early");
  }
  std::memcpy(out, d->data.data() + d->position, length);
  d->position += length;
}

// libpng reports a fatal error by calling this, which must not return: it jumps back to the
// setjmp in RunDecoder. Throwing through libpng's C frames instead is not safe.
void OnError(png_structp png, png_const_charp message) {
  auto* d = static_cast<Decoder*>(png_get_error_ptr(png));
  std::snprintf(d->message, sizeof d->message, "%s", message);
  png_longjmp(png, 1);
}
void OnWarning(png_structp, png_const_charp) {}

int StoredDepth(png_structp png, png_infop info) {
  return png_get_bit_depth(png, info) * png_get_channels(png, info);
}

void ExpandToBgra(png_structp png, png_infop info) {
  png_set_expand(png);  // palette to RGB, grey below 8 bits to 8, tRNS to alpha
  png_set_scale_16(png);
  png_set_gray_to_rgb(png);
  png_set_bgr(png);
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
}

// Everything that can make libpng call OnError runs here; nothing in this frame needs a
// destructor. False when libpng failed.
bool RunDecoder(Decoder& d) {
  if (setjmp(png_jmpbuf(d.png))) return false;
  png_set_read_fn(d.png, &d, ReadFromMemory);
  png_set_user_limits(d.png, 0x7FFFFFFF, 0x7FFFFFFF);  // our own limits decide, with 20002
  png_read_info(d.png, d.info);
  d.headerRead = true;
  d.image = MakeImage(png_get_image_width(d.png, d.info), png_get_image_height(d.png, d.info),
                      StoredDepth(d.png, d.info));
  ExpandToBgra(d.png, d.info);
  d.rows.resize(std::size_t(d.image.height));
  for (int y = 0; y < d.image.height; ++y) d.rows[std::size_t(y)] = reinterpret_cast<png_bytep>(d.image.row(y));
  png_read_image(d.png, d.rows.data());
  png_read_end(d.png, d.info);  // into info: an eXIf chunk may follow the pixels
  return true;
}

bool RunHeader(Decoder& d) {
  if (setjmp(png_jmpbuf(d.png))) return false;
  png_set_read_fn(d.png, &d, ReadFromMemory);
  png_set_user_limits(d.png, 0x7FFFFFFF, 0x7FFFFFFF);
  png_read_info(d.png, d.info);
  d.headerRead = true;
  return true;
}

void Start(Decoder& d, Bytes data) {
  d.data = data;
  d.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &d, OnError, OnWarning);
  if (d.png) d.info = png_create_info_struct(d.png);
  if (!d.png || !d.info) Fail(error::kNoMemory, "PNG: no decoder");
}

[[noreturn]] void FailFrom(const Decoder& d) {
  Fail(d.headerRead || d.endedEarly ? error::kReadFailed : error::kBadHeader, std::string("PNG: ") + d.message);
}

std::uint32_t BigEndian32(const std::uint8_t* p) { return std::uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]; }

// The orientation in the file's eXIf chunk, before or after the pixels, found by walking the
// chunk headers (nothing is decompressed); 0 without one.
int ExifChunkOrientation(Bytes data) {
  std::size_t at = 8;
  while (at + 12 <= data.size()) {
    const std::size_t length = BigEndian32(data.data() + at);
    if (length > data.size() - at - 12) return 0;
    if (std::memcmp(data.data() + at + 4, "eXIf", 4) == 0) return ExifBlockOrientation(data.subspan(at + 8, length));
    if (std::memcmp(data.data() + at + 4, "IEND", 4) == 0) return 0;
    at += 12 + length;
  }
  return 0;
}

HeaderInfo InfoPng(Bytes data) {
  Decoder d;
  Start(d, data);
  if (!RunHeader(d)) FailFrom(d);
  const int width = int(png_get_image_width(d.png, d.info)), height = int(png_get_image_height(d.png, d.info));
  const bool turned = ExifChunkOrientation(data) >= 5;
  return {turned ? height : width, turned ? width : height, StoredDepth(d.png, d.info)};
}

Image DecodePng(Bytes data, const std::filesystem::path&) {
  Decoder d;
  Start(d, data);
  if (!RunDecoder(d)) FailFrom(d);
  for (uint32_t& p : d.image.pixels) p = OverBlack(p);
  png_uint_32 exifSize = 0;
  png_bytep exif = nullptr;
  const int orientation =
      png_get_eXIf_1(d.png, d.info, &exifSize, &exif) ? ExifBlockOrientation(Bytes(exif, exifSize)) : 0;
  return orientation > 1 ? ApplyOrientation(d.image, orientation) : std::move(d.image);
}

}  // namespace

const FormatEntry kPngFormat{"PNG", kExtensions, SniffPng, DecodePng, nullptr, false, InfoPng};

}  // namespace picture
