// HEIC/HEIF (and AVIF, the same container) through libheif: the primary image, with the
// rotation and mirroring its properties ask for; alpha is composited over black.
#include "module_decoders.h"

#include "signatures.h"

#include <algorithm>
#include <cmath>
#include <libheif/heif.h>

namespace picture {

namespace {

Sniff SniffHeif(Bytes data) {
  if (!HasFileTypeBox(data)) return Sniff::No;
  const heif_filetype_result result = heif_check_filetype(data.data(), int(std::min<std::size_t>(data.size(), 1 << 20)));
  return result == heif_filetype_yes_supported || result == heif_filetype_yes_unsupported ? Sniff::Certain
                                                                                          : Sniff::No;
}

struct Context {
  heif_context* context = heif_context_alloc();
  heif_image_handle* handle = nullptr;
  heif_image* image = nullptr;
  ~Context() {
    heif_image_release(image);
    heif_image_handle_release(handle);
    heif_context_free(context);
  }
  Context() = default;
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;
};

[[noreturn]] void FailWith(const heif_error& e, int number) {
  if (e.code == heif_error_Memory_allocation_error || e.subcode == heif_suberror_Security_limit_exceeded)
    number = error::kNoMemory;
  else if (e.code == heif_error_Invalid_input && e.subcode == heif_suberror_End_of_data)
    number = error::kReadFailed;
  Fail(number, std::string("HEIF: ") + (e.message ? e.message : "error"));
}

Image DecodeHeif(Bytes data, const std::filesystem::path&) {
  Context c;
  if (!c.context) Fail(error::kNoMemory, "HEIF: no decoder context");
  // libheif allocates every image item (grid tiles too) at the size its header claims; a side
  // limit is all this libheif offers. Twice the side of a square picture of MaxPixels() keeps a
  // panorama readable and a lying tile below a gigabyte.
  const double side = std::sqrt(4.0 * double(MaxPixels()));
  heif_context_set_maximum_image_size_limit(c.context, int(std::min<double>(kMaxSide, side)));
  heif_error e = heif_context_read_from_memory_without_copy(c.context, data.data(), data.size(), nullptr);
  if (e.code != heif_error_Ok) FailWith(e, error::kBadHeader);
  e = heif_context_get_primary_image_handle(c.context, &c.handle);
  if (e.code != heif_error_Ok) FailWith(e, error::kBadHeader);
  CheckDimensions(heif_image_handle_get_width(c.handle), heif_image_handle_get_height(c.handle));

  const bool alpha = heif_image_handle_has_alpha_channel(c.handle) != 0;
  e = heif_decode_image(c.handle, &c.image, heif_colorspace_RGB,
                        alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, nullptr);
  if (e.code == heif_error_Unsupported_feature || e.code == heif_error_Unsupported_filetype)
    Fail(error::kUnsupportedType, std::string("HEIF: ") + e.message);
  if (e.code != heif_error_Ok) FailWith(e, error::kReadFailed);

  // The decoded image is already turned as its properties say, so its size may differ from the
  // handle's.
  const int width = heif_image_get_width(c.image, heif_channel_interleaved);
  const int height = heif_image_get_height(c.image, heif_channel_interleaved);
  int stride = 0;
  const std::uint8_t* plane = heif_image_get_plane_readonly(c.image, heif_channel_interleaved, &stride);
  if (!plane) Fail(error::kReadFailed, "HEIF: no pixels decoded");
  const int luma = heif_image_handle_get_luma_bits_per_pixel(c.handle);
  Image image = MakeImage(width, height, std::max(luma, 8) * (alpha ? 4 : 3));
  const int channels = alpha ? 4 : 3;
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* src = plane + std::ptrdiff_t(y) * stride;
    uint32_t* out = image.row(y);
    for (int x = 0; x < width; ++x, src += channels) {
      const unsigned a = alpha ? src[3] : 255;
      auto mix = [a](unsigned v) { return (v * a + 127) / 255; };
      out[x] = (mix(src[0]) << 16) | (mix(src[1]) << 8) | mix(src[2]);
    }
  }
  return image;
}

}  // namespace

const FormatEntry kHeifDecoder{"HEIF", kHeifExtensions, SniffHeif, DecodeHeif};

}  // namespace picture
