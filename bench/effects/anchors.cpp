/*
 * Supplies the yardstick times: plain memcpy in bulk, memcpy row by row over strips, and pixman's
 * box-filtered scaling. The timing functions hand a closure to BestSeconds and return its fastest
 * run, with buffers and filters prepared outside the timed part. MemcpyAnchor holds only the
 * buffers and leaves the timing to its caller.
 */
#include "anchors.h"

#include "surfaces.h"

#include <pixman.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace bench {

MemcpyAnchor::MemcpyAnchor(size_t pictureBytes)
    : from_(pictureBytes / 4 + 1, 0x12345678), to_(pictureBytes / 4 + 1, 0) {}

void MemcpyAnchor::Copy(uint64_t bytes) {
  // Leaves out the spare element the constructor adds, so a full pass moves exactly one picture.
  // The picture needs at least 4 bytes, since a zero here would never bring the count down.
  const size_t whole = (from_.size() - 1) * 4;
  while (bytes > 0) {
    const size_t n = size_t(std::min<uint64_t>(bytes, whole));
    std::memcpy(to_.data(), from_.data(), n);
    // The empty asm makes the compiler assume the buffer is read here, so it cannot drop the copy.
    asm volatile("" : : "r"(to_.data()) : "memory");
    bytes -= n;
  }
}

double MemcpySeconds(size_t bytes) {
  std::vector<uint32_t> from(bytes / 4 + 1, 0x12345678), to(bytes / 4 + 1, 0);
  return BestSeconds([&] {
    std::memcpy(to.data(), from.data(), bytes);
    asm volatile("" : : "r"(to.data()) : "memory");
  });
}

double RowMemcpySeconds(const gdi::PixelView& from, const gdi::PixelView& to, int strip, bool vertical) {
  const int width = from.width, height = from.height;
  return BestSeconds([&] {
    if (vertical) {
      for (int x = 0; x < width; x += strip) {
        // The last strip may be narrower: width 1024 with strips of 100 leaves 24 columns, 96
        // bytes.
        const size_t bytes = size_t(std::min(strip, width - x)) * 4;
        for (int y = 0; y < height; ++y) std::memcpy(to.row(y) + x, from.row(y) + x, bytes);
        asm volatile("" : : "r"(to.pixels) : "memory");
      }
    } else {
      for (int y0 = 0; y0 < height; y0 += strip) {
        for (int y = y0; y < std::min(height, y0 + strip); ++y)
          std::memcpy(to.row(y), from.row(y), size_t(width) * 4);
        asm volatile("" : : "r"(to.pixels) : "memory");
      }
    }
  });
}

double PixmanBoxSeconds(const gdi::PixelView& src, uint32_t* dst, int dstW, int dstH) {
  const int srcW = src.width, srcH = src.height;
  pixman_image_t* from = pixman_image_create_bits(PIXMAN_x8r8g8b8, srcW, srcH, src.pixels, int(src.stride));
  pixman_image_t* to = pixman_image_create_bits(PIXMAN_x8r8g8b8, dstW, dstH, dst, dstW * 4);
  // Pixman transforms map destination to source, so a shrink has a scale above 1: 4000 onto 1920
  // gives about 2.08.
  const double sx = double(srcW) / dstW, sy = double(srcH) / dstH;
  pixman_transform_t scale;
  pixman_transform_init_scale(&scale, pixman_double_to_fixed(sx), pixman_double_to_fixed(sy));
  pixman_image_set_transform(from, &scale);
  int count = 0;
  pixman_fixed_t* params = pixman_filter_create_separable_convolution(
      &count, pixman_double_to_fixed(sx), pixman_double_to_fixed(sy), PIXMAN_KERNEL_BOX,
      PIXMAN_KERNEL_BOX, PIXMAN_KERNEL_BOX, PIXMAN_KERNEL_BOX, 4, 4);
  pixman_image_set_filter(from, PIXMAN_FILTER_SEPARABLE_CONVOLUTION, params, count);
  // The image keeps its own copy of the filter parameters, so they can be freed before the timed
  // runs.
  std::free(params);
  const double seconds = BestSeconds([&] {
    pixman_image_composite32(PIXMAN_OP_SRC, from, nullptr, to, 0, 0, 0, 0, 0, 0, dstW, dstH);
  }, 2, 0.5);
  pixman_image_unref(from);
  pixman_image_unref(to);
  return seconds;
}

}  // namespace bench
