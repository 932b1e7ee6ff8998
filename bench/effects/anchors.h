#pragma once
// The references the benchmark measures against in the same run: memcpy of the same bytes
// (whole, or row by row as a strip copy moves them) and pixman's box-filtered scaling.
#include <cstddef>
#include <cstdint>

namespace bench {

// Seconds for one memcpy of `bytes` between two buffers of that size (best of several).
double MemcpySeconds(size_t bytes);

// Seconds to copy every strip of a width x height surface row by row with memcpy: horizontal
// strips `strip` rows high, or vertical strips `strip` columns wide.
double RowMemcpySeconds(int width, int height, int strip, bool vertical);

// Seconds for pixman to scale a srcW x srcH picture onto dstW x dstH with a box filter.
double PixmanBoxSeconds(const uint32_t* src, int srcW, int srcH, uint32_t* dst, int dstW, int dstH);

}  // namespace bench
