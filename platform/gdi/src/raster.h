#pragma once
// Raster operations on rows of XRGB pixels, and the clipped rectangle copy under BitBlt.
// Internal to lumi_gdi.
#include "objects.h"

#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace gdi::detail {

enum class Rop : uint8_t { Copy, And, Paint, Invert, NotCopy, DstInvert, Black, White, PatCopy, PatInvert, Unknown };

Rop DecodeRop(DWORD rop);
// The observer SetBlitObserver installed (empty when none).
BlitObserver& TheBlitObserver();
// The pixel of the DC's brush; *hollow tells that it paints nothing.
uint32_t BrushPixel(const DC& dc, bool* hollow);
inline bool UsesSource(Rop r) { return r <= Rop::NotCopy; }

// Copies n pixels between rows that do not overlap. A loop of our own rather than memcpy: for
// the narrow strips of the effects a call costs more than the copy, and for rows of a few KiB
// glibc picks `rep movsb`, which runs at a third of the speed for some relative alignments of the
// two buffers (surfaces meet in every alignment).
inline void CopyRow(uint32_t* __restrict d, const uint32_t* __restrict s, int n) {
  int i = 0;
#if defined(__SSE2__)
  for (; i + 16 <= n; i += 16) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i + 4));
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i + 8));
    const __m128i e = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i + 12));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), a);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i + 4), b);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i + 8), c);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i + 12), e);
  }
  for (; i + 4 <= n; i += 4)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i)));
#endif
  for (; i < n; ++i) d[i] = s[i];
}

// d = op(d, s) over n pixels; the top byte of d stays what the layer writes (0xFF).
inline void ApplyRow(Rop rop, uint32_t* d, const uint32_t* s, int n) {
  switch (rop) {
    case Rop::Copy: std::memmove(d, s, size_t(n) * 4); break;
    case Rop::And: for (int i = 0; i < n; ++i) d[i] &= s[i] | 0xFF000000; break;
    case Rop::Paint: for (int i = 0; i < n; ++i) d[i] |= s[i] & kColorBits; break;
    case Rop::Invert: for (int i = 0; i < n; ++i) d[i] ^= s[i] & kColorBits; break;
    case Rop::NotCopy: for (int i = 0; i < n; ++i) d[i] = ~s[i] | 0xFF000000; break;
    default: break;
  }
}

// Operations without a source: `pattern` is the brush pixel for PatCopy and PatInvert.
inline void FillRow(Rop rop, uint32_t* d, int n, uint32_t pattern) {
  switch (rop) {
    case Rop::Black: std::fill_n(d, n, kBlack); break;
    case Rop::White: std::fill_n(d, n, kWhite); break;
    case Rop::PatCopy: std::fill_n(d, n, pattern); break;
    case Rop::DstInvert: for (int i = 0; i < n; ++i) d[i] ^= kColorBits; break;
    case Rop::PatInvert: for (int i = 0; i < n; ++i) d[i] ^= pattern & kColorBits; break;
    default: break;
  }
}

// Area-average scaling of device rectangle s of src onto d of dst, for the destination indices
// [firstX, lastX) x [firstY, lastY) of d that the caller has clipped to both surfaces.
RECT StretchDevice(const PixelView& dst, const RECT& area, const RECT& d, const PixelView& src, const RECT& s, int mode, Rop rop);
void StretchHalftone(const PixelView& dst, const RECT& d, int firstX, int lastX, int firstY, int lastY,
                     const PixelView& src, const RECT& s, Rop rop);

// Fills a device rectangle, clipped to `area`, with a source-less operation; returns what changed.
RECT FillDeviceRect(const PixelView& surface, const RECT& area, RECT r, Rop rop, uint32_t pattern);

}  // namespace gdi::detail
