// StretchBlt and StretchPixels: scaling in the four stretch modes. Shrinking drops pixels
// (COLORONCOLOR), ANDs them together (BLACKONWHITE), ORs them together (WHITEONBLACK) or
// averages their areas (HALFTONE, halftone.cpp); enlarging repeats pixels, and HALFTONE blends
// the pixels that share a destination pixel by their covered area.
#include "raster.h"

namespace gdi::detail {
namespace {

// For one axis: which source pixels make destination pixel j, for j over the clipped part
// [first, last) of the destination span of length dn, from a source span of length sn at s0.
struct SpanMap {
  int first = 0, last = 0;     // clipped destination indices (relative to the span start)
  std::vector<int> begin, end;  // absolute source index range per destination index
};

// Destination indices outside [dstLo, dstHi), or whose source pixels lie outside [0, srcLimit)
// of the source, are dropped, so the result is clipped to both surfaces.
SpanMap MapAxis(int dstStart, int dn, int dstLo, int dstHi, int s0, int sn, int srcLimit) {
  SpanMap m;
  m.first = std::max(0, dstLo - dstStart);
  m.last = std::min(dn, dstHi - dstStart);
  if (m.last <= m.first) { m.last = m.first; return m; }
  int n = m.last - m.first;
  m.begin.resize(size_t(n));
  m.end.resize(size_t(n));
  int keptFirst = -1, keptLast = -1;
  for (int k = 0; k < n; ++k) {
    long long j = m.first + k;
    int b = int(j * sn / dn);
    int e = sn > dn ? int((j + 1) * sn / dn) : b + 1;
    b += s0, e += s0;
    b = std::max(b, 0), e = std::min(e, srcLimit);
    m.begin[size_t(k)] = b, m.end[size_t(k)] = e;
    if (b < e) { if (keptFirst < 0) keptFirst = k; keptLast = k; }
  }
  // Only a leading and a trailing run can fall outside the source: cut them off.
  if (keptFirst < 0) { m.last = m.first; m.begin.clear(); m.end.clear(); return m; }
  m.begin.erase(m.begin.begin() + keptLast + 1, m.begin.end());
  m.end.erase(m.end.begin() + keptLast + 1, m.end.end());
  m.begin.erase(m.begin.begin(), m.begin.begin() + keptFirst);
  m.end.erase(m.end.begin(), m.end.begin() + keptFirst);
  m.last = m.first + keptLast + 1;
  m.first += keptFirst;
  return m;
}

// Point sampling: each destination pixel takes the first source pixel of its span. Rows that
// sample the same source row (when enlarging) are copied from the row made before.
void StretchPoint(const PixelView& dst, int dx, int dy, const SpanMap& mx, const SpanMap& my,
                  const PixelView& src, Rop rop) {
  const int n = mx.last - mx.first;
  const int* xmap = mx.begin.data();
  std::vector<uint32_t> line(static_cast<size_t>(n));
  int previousY = -1;
  const uint32_t* previous = nullptr;
  for (int ky = 0; ky < my.last - my.first; ++ky) {
    const int y = my.begin[size_t(ky)];
    uint32_t* out = dst.row(dy + my.first + ky) + dx + mx.first;
    if (rop == Rop::Copy && y == previousY) {
      CopyRow(out, previous, n);
      continue;
    }
    const uint32_t* in = src.row(y);
    uint32_t* target = rop == Rop::Copy ? out : line.data();
    for (int kx = 0; kx < n; ++kx) target[kx] = in[xmap[kx]];
    if (rop != Rop::Copy) ApplyRow(rop, out, line.data(), n);
    previousY = y, previous = out;
  }
}

template <bool kAnd>
inline uint32_t Combine(uint32_t a, uint32_t b) { return kAnd ? (a & b) : (a | b); }

#if defined(__SSE2__)
template <bool kAnd>
inline __m128i Combine(__m128i a, __m128i b) { return kAnd ? _mm_and_si128(a, b) : _mm_or_si128(a, b); }
#endif

// acc[x] = acc[x] op in[x] over n pixels.
template <bool kAnd>
void CombineRow(uint32_t* __restrict acc, const uint32_t* __restrict in, int n) {
  int x = 0;
#if defined(__SSE2__)
  for (; x + 4 <= n; x += 4) {
    auto* p = reinterpret_cast<__m128i*>(acc + x);
    _mm_storeu_si128(p, Combine<kAnd>(_mm_loadu_si128(p), _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x))));
  }
#endif
  for (; x < n; ++x) acc[x] = Combine<kAnd>(acc[x], in[x]);
}

// One destination pixel per span of a row. When the axis shrinks, the spans are consecutive
// and cover the row, so one pass over the row makes them all.
template <bool kAnd>
void CombineSpans(uint32_t* out, const uint32_t* row, const SpanMap& mx, int xa, bool consecutive) {
  const int n = mx.last - mx.first;
  if (!consecutive) {
    for (int k = 0; k < n; ++k) out[k] = row[mx.begin[size_t(k)] - xa] | 0xFF000000;
    return;
  }
  int x = 0;
  for (int k = 0; k < n; ++k) {
    const int end = mx.end[size_t(k)] - xa;
    uint32_t v = row[x];
    for (++x; x < end; ++x) v = Combine<kAnd>(v, row[x]);
    out[k] = v | 0xFF000000;
  }
}

// Shrinking in BLACKONWHITE or WHITEONBLACK: the pixels of a span are ANDed or ORed together,
// first down the rows of the span (into one row), then along it.
template <bool kAnd>
void StretchCombine(const PixelView& dst, int dx, int dy, const SpanMap& mx, const SpanMap& my,
                    const PixelView& src, Rop rop, bool xShrinks) {
  const int n = mx.last - mx.first;
  const bool consecutive = xShrinks;
  const int xa = mx.begin.front(), xb = mx.end.back();
  std::vector<uint32_t> rows(static_cast<size_t>(xb - xa)), line(static_cast<size_t>(n));
  for (int ky = 0; ky < my.last - my.first; ++ky) {
    const int y0 = my.begin[size_t(ky)], y1 = my.end[size_t(ky)];
    const uint32_t* combined = src.row(y0) + xa;
    if (y1 - y0 > 1) {
      CopyRow(rows.data(), combined, xb - xa);
      for (int y = y0 + 1; y < y1; ++y) CombineRow<kAnd>(rows.data(), src.row(y) + xa, xb - xa);
      combined = rows.data();
    }
    CombineSpans<kAnd>(line.data(), combined, mx, xa, consecutive);
    ApplyRow(rop, dst.row(dy + my.first + ky) + dx + mx.first, line.data(), n);
  }
}

}  // namespace

// Scales the device rectangle s of src onto the device rectangle d of dst; returns what changed.
RECT StretchDevice(const PixelView& dst, const RECT& area, const RECT& d, const PixelView& src, const RECT& s, int mode, Rop rop) {
  const int dn = d.right - d.left, dm = d.bottom - d.top;
  const int sn = s.right - s.left, sm = s.bottom - s.top;
  if (dn <= 0 || dm <= 0 || sn <= 0 || sm <= 0 || !src.pixels || !dst.pixels) return RECT{};
  const SpanMap mx = MapAxis(d.left, dn, area.left, area.right, s.left, sn, src.width);
  const SpanMap my = MapAxis(d.top, dm, area.top, area.bottom, s.top, sm, src.height);
  if (mx.last <= mx.first || my.last <= my.first) return RECT{};
  // Within one surface the source is copied first, so no pixel is read after it was written.
  if (src.pixels == dst.pixels) {
    const RECT inside = Intersect(s, Bounds(src));
    if (IsEmpty(inside)) return RECT{};
    const int w = inside.right - inside.left, h = inside.bottom - inside.top;
    std::vector<uint32_t> copy(static_cast<size_t>(w) * size_t(h));
    for (int y = 0; y < h; ++y) CopyRow(copy.data() + size_t(y) * w, src.row(inside.top + y) + inside.left, w);
    // The copy holds only the part of the source inside the surface, so the source rectangle is
    // expressed relative to it; out-of-surface parts stay out of it.
    const PixelView view{copy.data(), w, h, std::ptrdiff_t(w) * 4};
    const RECT moved{s.left - inside.left, s.top - inside.top, s.right - inside.left, s.bottom - inside.top};
    return StretchDevice(dst, area, d, view, moved, mode, rop);
  }
  const bool shrinks = sn > dn || sm > dm;
  if (mode == HALFTONE)
    StretchHalftone(dst, d, mx.first, mx.last, my.first, my.last, src, s, rop);
  else if (mode == BLACKONWHITE && shrinks)
    StretchCombine<true>(dst, d.left, d.top, mx, my, src, rop, sn > dn);
  else if (mode == WHITEONBLACK && shrinks)
    StretchCombine<false>(dst, d.left, d.top, mx, my, src, rop, sn > dn);
  else
    StretchPoint(dst, d.left, d.top, mx, my, src, rop);
  return RECT{d.left + mx.first, d.top + my.first, d.left + mx.last, d.top + my.last};
}

static RECT DeviceRectOf(const DC& dc, int x, int y, int w, int h) {
  POINT a = ToDevice(dc, x, y), b = ToDevice(dc, x + w, y + h);
  return RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// The part shared by StretchBlt and StretchPixels once the source surface is known.
static BOOL StretchOnto(DC& dst, int x, int y, int width, int height, const PixelView& src, RECT s, DWORD rop) {
  const Rop op = DecodeRop(rop);
  if (op == Rop::Unknown) return 0;
  if (width <= 0 || height <= 0) return 1;
  const RECT d = DeviceRectOf(dst, x, y, width, height);
  const PixelView surface = SurfaceOf(dst);
  RECT changed;
  if (!UsesSource(op)) {
    bool hollow = false;
    uint32_t pattern = BrushPixel(dst, &hollow);
    if (hollow && (op == Rop::PatCopy || op == Rop::PatInvert)) return 1;
    changed = FillDeviceRect(surface, DrawArea(dst, surface), d, op, pattern);
  } else {
    changed = StretchDevice(surface, DrawArea(dst, surface), d, src, s, dst.stretchMode, op);
  }
  Present(dst, changed);
  return 1;
}

}  // namespace gdi::detail

namespace gdi {
using namespace detail;

BOOL StretchBlt(HDC hdcDest, int x, int y, int width, int height, HDC hdcSrc, int xSrc, int ySrc,
                int widthSrc, int heightSrc, DWORD rop) {
  x = S16(x), y = S16(y), width = S16(width), height = S16(height);
  xSrc = S16(xSrc), ySrc = S16(ySrc), widthSrc = S16(widthSrc), heightSrc = S16(heightSrc);
  if (TheBlitObserver())
    TheBlitObserver()(BlitCall{true, hdcDest, x, y, width, height, hdcSrc, xSrc, ySrc, widthSrc, heightSrc, rop});
  DC* dst = FindDC(hdcDest);
  if (!dst) return 0;
  const Rop op = DecodeRop(rop);
  if (!UsesSource(op)) return StretchOnto(*dst, x, y, width, height, PixelView{}, RECT{}, rop);
  DC* src = FindDC(hdcSrc);
  if (!src) return 0;
  if (widthSrc <= 0 || heightSrc <= 0) return op == Rop::Unknown ? 0 : 1;
  return StretchOnto(*dst, x, y, width, height, SurfaceOf(*src), DeviceRectOf(*src, xSrc, ySrc, widthSrc, heightSrc), rop);
}

int StretchPixels(HDC hdcDest, int x, int y, int width, int height, const PixelView& src, int xSrc, int ySrc,
                  int widthSrc, int heightSrc, DWORD rop) {
  DC* dst = FindDC(hdcDest);
  if (!dst) return 0;
  if (widthSrc <= 0 || heightSrc <= 0) return 0;
  if (!StretchOnto(*dst, S16(x), S16(y), S16(width), S16(height), src, RECT{xSrc, ySrc, xSrc + widthSrc, ySrc + heightSrc}, rop))
    return 0;
  return height;
}

}  // namespace gdi
