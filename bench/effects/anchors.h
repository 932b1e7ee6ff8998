#pragma once
// The references the benchmark measures against in the same run: memcpy of the same bytes
// (whole, or row by row as a strip copy moves them) and pixman's box-filtered scaling.
#include <gdi/surface.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace bench {

// memcpy of a given number of bytes between two buffers of a picture's size, a whole buffer at a
// time and the rest in one last copy: what an effect's blits would cost if every byte moved at
// memcpy speed.
class MemcpyAnchor {
 public:
  explicit MemcpyAnchor(size_t pictureBytes);
  void Copy(uint64_t bytes);

 private:
  std::vector<uint32_t> from_, to_;
};

// Seconds for one memcpy of `bytes` between two buffers of that size (best of several).
double MemcpySeconds(size_t bytes);

// Seconds to copy every strip of `from` onto `to` (surfaces of one size) row by row with memcpy:
// horizontal strips `strip` rows high, or vertical strips `strip` columns wide. The rows are those
// of the surfaces the blits copy, so that both meet the same alignments and pages.
double RowMemcpySeconds(const gdi::PixelView& from, const gdi::PixelView& to, int strip, bool vertical);

// Seconds for pixman to scale the picture `src` onto dstW x dstH with a box filter.
double PixmanBoxSeconds(const gdi::PixelView& src, uint32_t* dst, int dstW, int dstH);

}  // namespace bench
