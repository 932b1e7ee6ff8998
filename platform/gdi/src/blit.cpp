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

// Copies h rows of w > 16 pixels between surfaces. Each row starts a screen row away from the
// last, where the hardware prefetcher, which follows a stream within a page, starts over; the
// first lines of the rows a few ahead are asked for here, and the prefetcher takes the rest of
// each row from there. Rows of a whole page or more find it on their own.
static void CopyRows(uint32_t* out, std::ptrdiff_t outStride, const uint32_t* in, std::ptrdiff_t inStride, int w, int h) {
  constexpr int kAhead = 4, kLines = 2;
  const bool ahead = w * 4 < 4096;
  for (int y = 0; y < h; ++y, in = Step(in, inStride), out = Step(out, outStride)) {
    if (ahead && y + kAhead < h) {
      const char* i = reinterpret_cast<const char*>(in) + kAhead * inStride;
      char* o = reinterpret_cast<char*>(out) + kAhead * outStride;
      for (int line = 0; line < kLines; ++line) __builtin_prefetch(i + 64 * line), __builtin_prefetch(o + 64 * line, 1);
    }
    CopyRow(out, in, w);
  }
}

// Tall narrow strips are walked down and up by turns. Effects copy one strip frame after frame
// over nearly the same rows; a strip of screen rows a power of two apart fills the few cache
// sets it falls into long before its end, so a walk in the same order finds none of its first
// rows left, while a walk back starts on the rows the last one ended on, which are still there.
constexpr int kTallStrip = 64;
static bool NextTallStripGoesUp() {
  thread_local bool up = false;
  up = !up;
  return up;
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
      const int h = d.bottom - d.top;
      if (h >= kTallStrip && NextTallStripGoesUp()) {
        CopyNarrowRows(Step(out, (h - 1) * dst.stride), -dst.stride, Step(in, (h - 1) * src.stride), -src.stride, w, h);
      } else {
        CopyNarrowRows(out, dst.stride, in, src.stride, w, h);
      }
    } else {
      CopyRows(out, dst.stride, in, src.stride, w, d.bottom - d.top);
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
                          std::vector<ClippedPiece>* out, std::vector<const uint32_t*>* sources = nullptr) {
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
      if (src && sources) sources->push_back(from.pixels);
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

// Makes the pieces row by row, top to bottom; within a row the pieces go in their order, so a
// pixel that two of them cover ends as the later one left it. Only the pieces that cover a row
// are looked at for it. A piece's source row is worked out from its first one, so nothing about
// a piece is written back between rows; slats one pixel wide over the same rows (vertical
// blinds: a hundred and more to a row) take a loop of their own.
class RowComposer {
 public:
  explicit RowComposer(const std::vector<ClippedPiece>& pieces) : pieces_(pieces) {
    if (pieces.empty()) return;
    top_ = pieces[0].d.top, bottom_ = pieces[0].d.bottom;
    bool single = true;
    for (const ClippedPiece& p : pieces) {
      sameRows_ &= p.d.top == pieces[0].d.top && p.d.bottom == pieces[0].d.bottom;
      single &= p.d.right - p.d.left == 1 && p.inStride == pieces[0].inStride;
      top_ = std::min(top_, int(p.d.top)), bottom_ = std::max(bottom_, int(p.d.bottom));
    }
    if (sameRows_ && single) {
      stride_ = pieces[0].inStride;
      for (const ClippedPiece& p : pieces) pixels_.push_back({p.d.left, p.in});
      return;
    }
    if (sameRows_) return;
    byTop_.resize(pieces.size());
    for (size_t i = 0; i < pieces.size(); ++i) byTop_[i] = int(i);
    std::stable_sort(byTop_.begin(), byTop_.end(), [&](int a, int b) { return pieces[size_t(a)].d.top < pieces[size_t(b)].d.top; });
  }
  int top() const { return top_; }
  int bottom() const { return bottom_; }

  // Row y of the surface; rows come one after the other from top() on.
  void Row(uint32_t* row, int y) {
    if (!pixels_.empty()) {
      const std::ptrdiff_t down = (y - top_) * stride_;
      for (const SinglePixel& p : pixels_) row[p.x] = *Step(p.in, down);
      return;
    }
    if (sameRows_) {
      for (const ClippedPiece& p : pieces_) Make(row, p, y);
      return;
    }
    bool added = false;
    for (; next_ < byTop_.size() && pieces_[size_t(byTop_[next_])].d.top <= y; ++next_) active_.push_back(byTop_[next_]), added = true;
    if (added) std::sort(active_.begin(), active_.end());
    bool ended = false;
    for (int i : active_) {
      const ClippedPiece& p = pieces_[size_t(i)];
      Make(row, p, y);
      ended |= p.d.bottom <= y + 1;
    }
    if (ended)
      active_.erase(std::remove_if(active_.begin(), active_.end(), [&](int i) { return pieces_[size_t(i)].d.bottom <= y + 1; }),
                    active_.end());
  }

 private:
  struct SinglePixel {
    int x;
    const uint32_t* in;  // the source pixel of the first row
  };
  static void Make(uint32_t* row, const ClippedPiece& p, int y) {
    CopyShort(row + p.d.left, Step(p.in, (y - p.d.top) * p.inStride), p.d.right - p.d.left);
  }
  const std::vector<ClippedPiece>& pieces_;
  int top_ = 0, bottom_ = 0;
  bool sameRows_ = true;
  std::vector<SinglePixel> pixels_;
  std::ptrdiff_t stride_ = 0;
  std::vector<int> byTop_, active_;  // piece indices: by first row; covering the current row, in order
  size_t next_ = 0;
};

constexpr int64_t kStreamedShowBytes = int64_t(4) << 20;

// CopyRow with stores that bypass the cache (the caller fences after the last row).
static void StreamRow(uint32_t* d, const uint32_t* s, int n) {
#if defined(__SSE2__)
  int i = 0;
  // Plain stores up to the first 16-byte boundary of the destination.
  for (; i < n && (reinterpret_cast<uintptr_t>(d + i) & 15) != 0; ++i) d[i] = s[i];
  for (; i + 16 <= n; i += 16) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i + 4));
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i + 8));
    const __m128i e = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i + 12));
    _mm_stream_si128(reinterpret_cast<__m128i*>(d + i), a);
    _mm_stream_si128(reinterpret_cast<__m128i*>(d + i + 4), b);
    _mm_stream_si128(reinterpret_cast<__m128i*>(d + i + 8), c);
    _mm_stream_si128(reinterpret_cast<__m128i*>(d + i + 12), e);
  }
  CopyRow(d + i, s + i, n - i);
#else
  CopyRow(d, s, n);
#endif
}

// Copies rect r of dst from src at r shifted by (shiftX, shiftY), past the cache; r lies inside
// both surfaces. The stores are made visible to other processes before this returns.
static void StreamRect(const PixelView& dst, const RECT& r, const PixelView& src, int shiftX, int shiftY) {
  for (int y = r.top; y < r.bottom; ++y) StreamRow(dst.row(y) + r.left, src.row(y + shiftY) + r.left + shiftX, r.right - r.left);
#if defined(__SSE2__)
  _mm_sfence();
#endif
}

static void CopyPiecesByRows(const PixelView& surface, std::vector<ClippedPiece>& pieces) {
  RowComposer composer(pieces);
  for (int y = composer.top(); y < composer.bottom(); ++y) composer.Row(surface.row(y), y);
}

// As CopyPiecesByRows, and row r of `shown` (rows of the composed surface, already clipped)
// copied onto `screen` at (shown.left - shiftX, r - shiftY) once the pieces of row r are made.
static void CopyPiecesAndShow(const PixelView& surface, std::vector<ClippedPiece>& pieces,
                              const PixelView& screen, const RECT& shown, int shiftX, int shiftY) {
  RowComposer composer(pieces);
  const int top = pieces.empty() ? shown.top : composer.top();
  const int bottom = pieces.empty() ? shown.top : composer.bottom();
  const int first = std::min(top, int(shown.top)), last = std::max(bottom, int(shown.bottom));
  const int w = shown.right - shown.left;
  // A shown frame larger than the cache goes past it to the screen: nothing during the frames
  // reads the screen back, and a store that bypasses the cache need not fetch the line first.
  const bool stream = int64_t(w) * (shown.bottom - shown.top) * 4 >= kStreamedShowBytes;
  for (int y = first; y < last; ++y) {
    uint32_t* row = surface.row(y);
    if (y >= top && y < bottom) composer.Row(row, y);
    if (y >= shown.top && y < shown.bottom) {
      uint32_t* out = screen.row(y - shiftY) + shown.left - shiftX;
      stream ? StreamRow(out, row + shown.left, w) : CopyRow(out, row + shown.left, w);
    }
  }
#if defined(__SSE2__)
  if (stream) _mm_sfence();
#endif
}

}  // namespace gdi::detail

namespace gdi {
using namespace detail;

// A copy this large onto a window with a band hook goes in bands of about kBandBytes: the host
// sends each band while the next is copied.
constexpr int64_t kBandedCopyBytes = int64_t(1) << 20;
constexpr int64_t kBandBytes = int64_t(512) << 10;

// SRCCOPY of d from another surface (sx, sy at its corner), top to bottom in bands; each band
// but the last goes to `band` as soon as it is drawn, and the last is returned for the present.
static RECT CopyInBands(const PixelView& dst, const RECT& area, const RECT& d, const PixelView& src, int sx, int sy,
                        const BandHook& band) {
  const int shiftX = sx - d.left, shiftY = sy - d.top;
  const RECT srcInDest{-shiftX, -shiftY, src.width - shiftX, src.height - shiftY};
  const RECT whole = Intersect(Intersect(d, area), srcInDest);
  const int64_t w = whole.right - whole.left, h = whole.bottom - whole.top;
  if (IsEmpty(whole) || w * h * 4 < kBandedCopyBytes) return CopyDeviceRect(dst, area, d, src, sx, sy, Rop::Copy);
  const int rows = int(std::max<int64_t>(8, kBandBytes / (w * 4)));
  // A frame larger than the cache goes past it: the server then reads each band from memory
  // instead of taking its lines one by one from the cache of the core that drew them.
  const bool stream = w * h * 4 >= kStreamedShowBytes;
  for (int top = whole.top;; top += rows) {
    const RECT part{whole.left, top, whole.right, std::min<int>(whole.bottom, top + rows)};
    if (stream) {
      StreamRect(dst, part, src, shiftX, shiftY);
    } else {
      CopyDeviceRect(dst, area, part, src, part.left + shiftX, part.top + shiftY, Rop::Copy);
    }
    if (part.bottom == whole.bottom) return part;
    band(part);
  }
}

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
    if ((op == Rop::Black || op == Rop::White || op == Rop::PatCopy) && !dst->clipped) WillWrite(*dst, d);
    const PixelView surface = SurfaceOf(*dst);
    changed = FillDeviceRect(surface, DrawArea(*dst, surface), d, op, pattern);
  } else {
    DC* src = FindDC(hdcSrc);
    if (!src) return 0;
    const RECT s = DeviceRect(*src, xSrc, ySrc, width, height);
    if (s.right - s.left != d.right - d.left || s.bottom - s.top != d.bottom - d.top)
      return StretchBlt(hdcDest, x, y, width, height, hdcSrc, xSrc, ySrc, width, height, rop);
    // The source first: a bitmap copied onto itself is made ready before it is written.
    const PixelView from = SurfaceOf(*src);
    if (op == Rop::Copy || op == Rop::NotCopy) {
      // What the copy writes, clipped to the source as CopyDeviceRect clips it; the clip rectangle
      // of the destination only ever makes that smaller.
      const RECT inSource{d.left - s.left, d.top - s.top, d.left - s.left + from.width, d.top - s.top + from.height};
      if (!dst->clipped) WillWrite(*dst, Intersect(d, inSource));
    }
    const PixelView surface = SurfaceOf(*dst);
    const BandHook* band = op == Rop::Copy && from.pixels != surface.pixels ? BandHookOf(*dst) : nullptr;
    changed = band && *band ? CopyInBands(surface, DrawArea(*dst, surface), d, from, s.left, s.top, *band)
                            : CopyDeviceRect(surface, DrawArea(*dst, surface), d, from, s.left, s.top, op);
  }
  Present(*dst, changed);
  return 1;
}

static void ObservePieces(HDC hdcDest, const CopyPiece* pieces, int count) {
  if (!TheBlitObserver()) return;
  for (int i = 0; i < count; ++i) {
    const CopyPiece& p = pieces[i];
    TheBlitObserver()(BlitCall{false, hdcDest, S16(p.x), S16(p.y), S16(p.width), S16(p.height), p.src,
                               S16(p.xSrc), S16(p.ySrc), 0, 0, SRCCOPY});
  }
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
  ObservePieces(hdcDest, pieces, count);
  CopyPiecesByRows(SurfaceOf(*dst), resolved);
  return 1;
}

BOOL BitBltPiecesAndShow(HDC hdcDest, const CopyPiece* pieces, int count, const ShowRect& show) {
  auto apart = [&] {
    const BOOL composed = BitBltPieces(hdcDest, pieces, count);
    return BOOL(composed & BitBlt(show.hdc, show.x, show.y, show.width, show.height, hdcDest, show.xSrc,
                                  show.ySrc, SRCCOPY));
  };
  DC* dst = FindDC(hdcDest);
  DC* screen = FindDC(show.hdc);
  const int w = S16(show.width), h = S16(show.height);
  if (!dst || !screen || dst->kind != DCKind::Memory || w <= 0 || h <= 0) return apart();
  const PixelView surface = SurfaceOf(*dst), shownOn = SurfaceOf(*screen);
  std::vector<ClippedPiece> resolved;
  std::vector<const uint32_t*> sources;
  if (!shownOn.pixels || shownOn.pixels == surface.pixels ||
      !ResolvePieces(*dst, surface, pieces, count, &resolved, &sources) ||
      std::find(sources.begin(), sources.end(), shownOn.pixels) != sources.end())
    return apart();
  // The show as BitBlt clips it, in rows of the composed surface.
  const RECT d = DeviceRect(*screen, S16(show.x), S16(show.y), w, h);
  const RECT s = DeviceRect(*dst, S16(show.xSrc), S16(show.ySrc), w, h);
  if (s.right - s.left != d.right - d.left || s.bottom - s.top != d.bottom - d.top) return apart();
  const int shiftX = s.left - d.left, shiftY = s.top - d.top;
  const RECT onScreen = Intersect(Intersect(d, DrawArea(*screen, shownOn)),
                                  RECT{-shiftX, -shiftY, surface.width - shiftX, surface.height - shiftY});
  ObservePieces(hdcDest, pieces, count);
  if (TheBlitObserver())
    TheBlitObserver()(BlitCall{false, show.hdc, S16(show.x), S16(show.y), w, h, hdcDest, S16(show.xSrc),
                               S16(show.ySrc), 0, 0, SRCCOPY});
  if (IsEmpty(onScreen)) {
    CopyPiecesByRows(surface, resolved);
    return 1;
  }
  const RECT shown{onScreen.left + shiftX, onScreen.top + shiftY, onScreen.right + shiftX, onScreen.bottom + shiftY};
  CopyPiecesAndShow(surface, resolved, shownOn, shown, shiftX, shiftY);
  Present(*screen, onScreen);
  return 1;
}

void PrefetchRect(HDC hdc, int x, int y, int width, int height, bool write) {
  const DC* dc = FindDC(hdc);
  if (!dc || S16(width) <= 0 || S16(height) <= 0) return;
  const PixelView surface = SurfaceOf(*dc);
  const RECT r = Intersect(DeviceRect(*dc, S16(x), S16(y), S16(width), S16(height)), Bounds(surface));
  if (IsEmpty(r)) return;
  for (int row = r.top; row < r.bottom; ++row) {
    // Every cache line the row's pixels touch, from the line holding the first one.
    uintptr_t line = reinterpret_cast<uintptr_t>(surface.row(row) + r.left) & ~uintptr_t(63);
    const uintptr_t last = reinterpret_cast<uintptr_t>(surface.row(row) + r.right - 1);
    for (; line <= last; line += 64) {
      const void* p = reinterpret_cast<const void*>(line);
      write ? __builtin_prefetch(p, 1) : __builtin_prefetch(p);
    }
  }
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
