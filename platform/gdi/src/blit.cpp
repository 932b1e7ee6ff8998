// BitBlt and PatBlt: rectangle copies clipped to both surfaces, with the raster operations
// the effects and metafiles use. Overlapping copies on one surface come out as if the source had
// been read first.
#include "raster.h"

namespace gdi::detail {

BlitObserver& TheBlitObserver() {
  static BlitObserver observer;
  return observer;
}

Rop DecodeRop(DWORD rop) {
  switch (rop) {
    case SRCCOPY: return Rop::Copy;
    case SRCAND: return Rop::And;
    case SRCPAINT: return Rop::Paint;
    case SRCINVERT: return Rop::Invert;
    case NOTSRCCOPY: return Rop::NotCopy;
    case DSTINVERT: return Rop::DstInvert;
    case BLACKNESS: return Rop::Black;
    case WHITENESS: return Rop::White;
    case PATCOPY: return Rop::PatCopy;
    case PATINVERT: return Rop::PatInvert;
    default: return Rop::Unknown;
  }
}

RECT FillDeviceRect(const PixelView& surface, const RECT& area, RECT r, Rop rop, uint32_t pattern) {
  r = Intersect(r, area);
  if (IsEmpty(r)) return RECT{};
  const int w = r.right - r.left;
#if defined(__SSE2__)
  // Small squares and narrow strips of one colour, as the effects fill them: each row takes a
  // fixed set of possibly overlapping 16-byte stores, and the rows of a square are asked for at
  // once so that their cache misses overlap.
  const bool solid = rop == Rop::Black || rop == Rop::White || rop == Rop::PatCopy;
  if (solid && w >= 4 && w <= 16) {
    const uint32_t pixel = rop == Rop::Black ? kBlack : rop == Rop::White ? kWhite : pattern;
    const __m128i v = _mm_set1_epi32(int(pixel));
    if (r.bottom - r.top <= 16)
      for (int y = r.top; y < r.bottom; ++y) __builtin_prefetch(surface.row(y) + r.left, 1);
    // Pixel offsets of the stores: 0 and w - 4, and 4 and w - 8 when w is 8 or more.
    const int second = w >= 8 ? 4 : 0, third = w >= 8 ? w - 8 : 0;
    for (int y = r.top; y < r.bottom; ++y) {
      uint32_t* d = surface.row(y) + r.left;
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d), v);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + second), v);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + third), v);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + w - 4), v);
    }
    return r;
  }
#endif
  for (int y = r.top; y < r.bottom; ++y) FillRow(rop, surface.row(y) + r.left, w, pattern);
  return r;
}

static uint32_t* Step(uint32_t* p, std::ptrdiff_t stride) { return reinterpret_cast<uint32_t*>(reinterpret_cast<char*>(p) + stride); }
static const uint32_t* Step(const uint32_t* p, std::ptrdiff_t stride) {
  return reinterpret_cast<const uint32_t*>(reinterpret_cast<const char*>(p) + stride);
}

// Copies h rows of w <= 16 pixels between surfaces, for the strips and squares of the effects.
// Each row is moved by a fixed set of possibly overlapping 16-byte moves chosen once for the
// blit, where the general row loop would spend more on its loop than on the pixels. Strips step
// through memory a row apart, which the hardware prefetcher does not follow; fetching a few rows
// ahead keeps them from waiting on every row.
static void CopyNarrowRows(uint32_t* out, std::ptrdiff_t outStride, const uint32_t* in, std::ptrdiff_t inStride, int w, int h) {
  constexpr int kAhead = 8;
  // The first rows are asked for at once, so that a small square waits for its rows' cache
  // misses together rather than one after the other.
  for (int y = 0; y < std::min(h, kAhead); ++y) {
    __builtin_prefetch(reinterpret_cast<const char*>(in) + y * inStride);
    __builtin_prefetch(reinterpret_cast<char*>(out) + y * outStride, 1);
  }
  auto prefetch = [&](int y, const uint32_t* i, uint32_t* o) {
    if (y + kAhead < h) {
      __builtin_prefetch(reinterpret_cast<const char*>(i) + kAhead * inStride);
      __builtin_prefetch(reinterpret_cast<char*>(o) + kAhead * outStride, 1);
    }
  };
#if defined(__SSE2__)
  auto load = [](const uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
  auto store = [](uint32_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); };
  if (w >= 8) {
    for (int y = 0; y < h; ++y, in = Step(in, inStride), out = Step(out, outStride)) {
      prefetch(y, in, out);
      const __m128i a = load(in), b = load(in + 4), c = load(in + w - 8), e = load(in + w - 4);
      store(out, a), store(out + 4, b), store(out + w - 8, c), store(out + w - 4, e);
    }
    return;
  }
  if (w >= 4) {
    for (int y = 0; y < h; ++y, in = Step(in, inStride), out = Step(out, outStride)) {
      prefetch(y, in, out);
      const __m128i a = load(in), b = load(in + w - 4);
      store(out, a), store(out + w - 4, b);
    }
    return;
  }
#endif
  for (int y = 0; y < h; ++y, in = Step(in, inStride), out = Step(out, outStride)) {
    prefetch(y, in, out);
    for (int x = 0; x < w; ++x) out[x] = in[x];
  }
}

// Copies the device rectangle `d` of `dst` from (sx, sy) of `src`, clipped to `area` of the
// destination and to the source surface.
static RECT CopyDeviceRect(const PixelView& dst, const RECT& area, RECT d, const PixelView& src, int sx, int sy, Rop rop) {
  const int shiftX = sx - d.left, shiftY = sy - d.top;
  RECT srcInDest{-shiftX, -shiftY, src.width - shiftX, src.height - shiftY};
  d = Intersect(Intersect(d, area), srcInDest);
  if (IsEmpty(d)) return RECT{};
  const int w = d.right - d.left;
  const bool sameRows = dst.pixels == src.pixels && dst.stride == src.stride;
  if (rop == Rop::Copy && !sameRows) {
    uint32_t* out = dst.row(d.top) + d.left;
    const uint32_t* in = src.row(d.top + shiftY) + d.left + shiftX;
    if (w <= 16) {
      CopyNarrowRows(out, dst.stride, in, src.stride, w, d.bottom - d.top);
    } else {
      for (int y = d.top; y < d.bottom; ++y) CopyRow(dst.row(y) + d.left, src.row(y + shiftY) + d.left + shiftX, w);
    }
    return d;
  }
  // On one surface, a copy downwards runs bottom-up so no row is overwritten before it is read;
  // within one row memmove does that for SRCCOPY, and a copy of the row for the other operations.
  if (sameRows && shiftY == 0 && shiftX < 0 && rop != Rop::Copy) {
    std::vector<uint32_t> row(static_cast<size_t>(w));
    for (int y = d.top; y < d.bottom; ++y) {
      std::memcpy(row.data(), src.row(y) + d.left + shiftX, size_t(w) * 4);
      ApplyRow(rop, dst.row(y) + d.left, row.data(), w);
    }
  } else if (sameRows && shiftY < 0) {
    for (int y = d.bottom - 1; y >= d.top; --y) ApplyRow(rop, dst.row(y) + d.left, src.row(y + shiftY) + d.left + shiftX, w);
  } else {
    for (int y = d.top; y < d.bottom; ++y) ApplyRow(rop, dst.row(y) + d.left, src.row(y + shiftY) + d.left + shiftX, w);
  }
  return d;
}

// Logical rectangle to a device rectangle with left <= right and top <= bottom.
static RECT DeviceRect(const DC& dc, int x, int y, int w, int h) {
  POINT a = ToDevice(dc, x, y), b = ToDevice(dc, x + w, y + h);
  return RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

uint32_t BrushPixel(const DC& dc, bool* hollow) {
  const Brush* brush = FindBrush(dc.brush);
  *hollow = !brush || brush->hollow;
  return brush ? PixelFromColor(brush->color) : kBlack;
}

// A piece clipped to both surfaces, in device pixels of the destination, with the source pixel
// under the start of its current row.
struct ClippedPiece {
  RECT d;
  const uint32_t* in;
  std::ptrdiff_t inStride;
};

// The pieces resolved for one pass over the rows, or false when some piece needs BitBlt's own
// handling (a stretch by the mapping modes, a source that is the destination's surface).
static bool ResolvePieces(const DC& dst, const PixelView& surface, const CopyPiece* pieces, int count,
                          std::vector<ClippedPiece>* out) {
  const RECT area = DrawArea(dst, surface);
  HDC lastSrc = 0;
  const DC* src = nullptr;
  PixelView from;
  for (int i = 0; i < count; ++i) {
    const CopyPiece& p = pieces[i];
    const int w = S16(p.width), h = S16(p.height);
    if (w <= 0 || h <= 0) continue;
    if (p.src != lastSrc || !src) {
      src = FindDC(p.src);
      lastSrc = p.src;
      if (src) from = SurfaceOf(*src);
    }
    if (!src) continue;  // BitBlt draws nothing for it
    if (from.pixels == surface.pixels) return false;
    const RECT d = DeviceRect(dst, S16(p.x), S16(p.y), w, h);
    const RECT sr = DeviceRect(*src, S16(p.xSrc), S16(p.ySrc), w, h);
    if (sr.right - sr.left != d.right - d.left || sr.bottom - sr.top != d.bottom - d.top) return false;
    const int shiftX = sr.left - d.left, shiftY = sr.top - d.top;
    const RECT srcInDest{-shiftX, -shiftY, from.width - shiftX, from.height - shiftY};
    const RECT c = Intersect(Intersect(d, area), srcInDest);
    if (IsEmpty(c)) continue;
    out->push_back({c, from.row(c.top + shiftY) + c.left + shiftX, from.stride});
  }
  return true;
}

// n pixels of a short piece of a row: a few possibly overlapping 16-byte moves inside it.
static inline void CopyShort(uint32_t* d, const uint32_t* s, int n) {
#if defined(__SSE2__)
  auto load = [](const uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
  auto store = [](uint32_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); };
  if (n >= 4) {
    if (n <= 8) {
      const __m128i a = load(s), b = load(s + n - 4);
      store(d, a), store(d + n - 4, b);
    } else if (n <= 16) {
      const __m128i a = load(s), b = load(s + 4), c = load(s + n - 8), e = load(s + n - 4);
      store(d, a), store(d + 4, b), store(d + n - 8, c), store(d + n - 4, e);
    } else {
      CopyRow(d, s, n);
    }
    return;
  }
#endif
  for (int i = 0; i < n; ++i) d[i] = s[i];
}

// Row by row over the union of the pieces; within a row the pieces go in their order, so a
// pixel that two of them cover ends as the later one left it.
static void CopyPiecesByRows(const PixelView& surface, std::vector<ClippedPiece>& pieces) {
  if (pieces.empty()) return;
  int top = pieces[0].d.top, bottom = pieces[0].d.bottom;
  bool sameRows = true;
  for (const ClippedPiece& p : pieces) {
    sameRows &= p.d.top == top && p.d.bottom == bottom;
    top = std::min(top, int(p.d.top)), bottom = std::max(bottom, int(p.d.bottom));
  }
  for (int y = top; y < bottom; ++y) {
    uint32_t* row = surface.row(y);
    for (ClippedPiece& p : pieces) {
      if (!sameRows && (y < p.d.top || y >= p.d.bottom)) continue;
      CopyShort(row + p.d.left, p.in, p.d.right - p.d.left);
      p.in = Step(p.in, p.inStride);
    }
  }
}

}  // namespace gdi::detail

namespace gdi {
using namespace detail;

void SetBlitObserver(BlitObserver observer) { TheBlitObserver() = std::move(observer); }

BOOL BitBlt(HDC hdcDest, int x, int y, int width, int height, HDC hdcSrc, int xSrc, int ySrc, DWORD rop) {
  x = S16(x), y = S16(y), width = S16(width), height = S16(height), xSrc = S16(xSrc), ySrc = S16(ySrc);
  if (TheBlitObserver()) TheBlitObserver()(BlitCall{false, hdcDest, x, y, width, height, hdcSrc, xSrc, ySrc, 0, 0, rop});
  DC* dst = FindDC(hdcDest);
  const Rop op = DecodeRop(rop);
  if (!dst || op == Rop::Unknown) return 0;
  if (width <= 0 || height <= 0) return 1;
  const RECT d = DeviceRect(*dst, x, y, width, height);
  RECT changed;
  if (!UsesSource(op)) {
    bool hollow = false;
    uint32_t pattern = BrushPixel(*dst, &hollow);
    if (hollow && (op == Rop::PatCopy || op == Rop::PatInvert)) return 1;
    const PixelView surface = SurfaceOf(*dst);
    changed = FillDeviceRect(surface, DrawArea(*dst, surface), d, op, pattern);
  } else {
    DC* src = FindDC(hdcSrc);
    if (!src) return 0;
    const RECT s = DeviceRect(*src, xSrc, ySrc, width, height);
    if (s.right - s.left != d.right - d.left || s.bottom - s.top != d.bottom - d.top)
      return StretchBlt(hdcDest, x, y, width, height, hdcSrc, xSrc, ySrc, width, height, rop);
    const PixelView surface = SurfaceOf(*dst);
    changed = CopyDeviceRect(surface, DrawArea(*dst, surface), d, SurfaceOf(*src), s.left, s.top, op);
  }
  Present(*dst, changed);
  return 1;
}

BOOL BitBltPieces(HDC hdcDest, const CopyPiece* pieces, int count) {
  DC* dst = FindDC(hdcDest);
  std::vector<ClippedPiece> resolved;
  // A window's surface is presented blit by blit; there the pieces stay separate blits.
  const bool onePass = dst && dst->kind == DCKind::Memory && count > 1 &&
                       ResolvePieces(*dst, SurfaceOf(*dst), pieces, count, &resolved);
  if (!onePass) {
    BOOL all = 1;
    for (int i = 0; i < count; ++i) {
      const CopyPiece& p = pieces[i];
      all &= BitBlt(hdcDest, p.x, p.y, p.width, p.height, p.src, p.xSrc, p.ySrc, SRCCOPY);
    }
    return all;
  }
  if (TheBlitObserver()) {
    for (int i = 0; i < count; ++i) {
      const CopyPiece& p = pieces[i];
      TheBlitObserver()(BlitCall{false, hdcDest, S16(p.x), S16(p.y), S16(p.width), S16(p.height), p.src,
                                 S16(p.xSrc), S16(p.ySrc), 0, 0, SRCCOPY});
    }
  }
  CopyPiecesByRows(SurfaceOf(*dst), resolved);
  return 1;
}

BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop) {
  x = S16(x), y = S16(y), width = S16(width), height = S16(height);
  DC* dc = FindDC(hdc);
  const Rop op = DecodeRop(rop);
  if (!dc || op == Rop::Unknown || UsesSource(op)) return 0;
  // PatBlt, unlike BitBlt, accepts negative sizes as a rectangle drawn the other way.
  if (width == 0 || height == 0) return 1;
  bool hollow = false;
  uint32_t pattern = BrushPixel(*dc, &hollow);
  if (hollow && (op == Rop::PatCopy || op == Rop::PatInvert)) return 1;
  const PixelView surface = SurfaceOf(*dc);
  Present(*dc, FillDeviceRect(surface, DrawArea(*dc, surface), DeviceRect(*dc, x, y, width, height), op, pattern));
  return 1;
}

COLORREF GetPixel(HDC hdc, int x, int y) {
  DC* dc = FindDC(hdc);
  if (!dc) return CLR_INVALID;
  POINT p = ToDevice(*dc, S16(x), S16(y));
  PixelView v = SurfaceOf(*dc);
  if (p.x < 0 || p.y < 0 || p.x >= v.width || p.y >= v.height) return CLR_INVALID;
  return ColorFromPixel(v.row(p.y)[p.x]);
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color) {
  DC* dc = FindDC(hdc);
  if (!dc) return CLR_INVALID;
  POINT p = ToDevice(*dc, S16(x), S16(y));
  PixelView v = SurfaceOf(*dc);
  const RECT area = DrawArea(*dc, v);
  if (p.x < area.left || p.y < area.top || p.x >= area.right || p.y >= area.bottom) return CLR_INVALID;
  v.row(p.y)[p.x] = PixelFromColor(color);
  Present(*dc, RECT{p.x, p.y, p.x + 1, p.y + 1});
  return color & kColorBits;
}

int FillRect(HDC hdc, const RECT* rect, HBRUSH brush) {
  DC* dc = FindDC(hdc);
  const Brush* b = FindBrush(brush);
  if (!dc || !rect || !b) return 0;
  if (b->hollow) return 1;
  POINT a = ToDevice(*dc, S16(rect->left), S16(rect->top));
  POINT c = ToDevice(*dc, S16(rect->right), S16(rect->bottom));
  const PixelView surface = SurfaceOf(*dc);
  const RECT r{std::min(a.x, c.x), std::min(a.y, c.y), std::max(a.x, c.x), std::max(a.y, c.y)};
  Present(*dc, FillDeviceRect(surface, DrawArea(*dc, surface), r, Rop::PatCopy, PixelFromColor(b->color)));
  return 1;
}

}  // namespace gdi
