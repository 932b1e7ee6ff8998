// StretchBlt and StretchPixels: scaling in the four stretch modes. Shrinking drops pixels
// (COLORONCOLOR), ANDs them together (BLACKONWHITE), ORs them together (WHITEONBLACK) or
// averages their areas (HALFTONE, halftone.cpp); enlarging repeats pixels, and HALFTONE blends
// the pixels that share a destination pixel by their covered area.
#include "raster.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define LUMI_GDI_AVX2_KERNELS 1
#endif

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
  // j * sn / dn for j = first, first + 1, ... by stepping quotient and remainder.
  const long long start = (long long)m.first * sn;
  long long q = start / dn, r = start % dn;
  const long long stepQ = sn / dn, stepR = sn % dn;
  for (int k = 0; k < n; ++k) {
    int b = int(q);
    q += stepQ, r += stepR;
    if (r >= dn) r -= dn, ++q;
    int e = sn > dn ? int(q) : b + 1;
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
  bool contiguous = true;  // 1:1 across: whole rows are copied
  for (int kx = 1; kx < n && contiguous; ++kx) contiguous = xmap[kx] == xmap[kx - 1] + 1;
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
    if (contiguous)
      CopyRow(target, in + xmap[0], n);
    else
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

#if defined(LUMI_GDI_AVX2_KERNELS)
// An index 0 .. 15 into a window of 16 pixels as Pick16Avx2 takes it: the pixel within its half
// in the low 3 bits (all that vpermd looks at), the upper half flagged by the sign bit (all that
// blendv looks at).
inline int8_t PickIndex(int i) { return int8_t(uint8_t(i & 7) | (i >= 8 ? 0x80u : 0u)); }

// Eight pixels picked from the 16 in lo and hi by eight indices made by PickIndex.
__attribute__((target("avx2"))) inline __m256i Pick16Avx2(__m256i lo, __m256i hi, const int8_t* index) {
  const __m256i i = _mm256_cvtepi8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(index)));
  const __m256 fromLo = _mm256_castsi256_ps(_mm256_permutevar8x32_epi32(lo, i));
  const __m256 fromHi = _mm256_castsi256_ps(_mm256_permutevar8x32_epi32(hi, i));
  return _mm256_castps_si256(_mm256_blendv_ps(fromLo, fromHi, _mm256_castsi256_ps(i)));
}

// Eight destination pixels at a time, each `a op b` of two pixels picked from a window of 16
// consecutive pixels at row + start[q]; `first` and `last` hold the picks, 8 per block, relative
// to the window. Built for AVX2 and used only where the processor has it.
// With kPairs the window holds the pairs row[i] op row[i + 1], made here from 17 pixels.
template <bool kAnd, bool kPairs>
__attribute__((target("avx2"))) void PickBlocksAvx2(uint32_t* out, const uint32_t* row, const int* start,
                                                   const int8_t* first, const int8_t* last, int blocks,
                                                   int perBlock) {
  const __m256i alpha = _mm256_set1_epi32(int(0xFF000000));
  for (int q = 0; q < blocks; ++q) {
    const uint32_t* w = row + start[q];
    __m256i lo = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(w));
    __m256i hi = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(w + 8));
    if (kPairs) {
      const __m256i lo1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(w + 1));
      const __m256i hi1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(w + 9));
      lo = kAnd ? _mm256_and_si256(lo, lo1) : _mm256_or_si256(lo, lo1);
      hi = kAnd ? _mm256_and_si256(hi, hi1) : _mm256_or_si256(hi, hi1);
    }
    const __m256i a = Pick16Avx2(lo, hi, first + 8 * q), b = Pick16Avx2(lo, hi, last + 8 * q);
    const __m256i v = _mm256_or_si256(kAnd ? _mm256_and_si256(a, b) : _mm256_or_si256(a, b), alpha);
    if (perBlock == 8) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 8 * q), v);
    } else {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * q), _mm256_castsi256_si128(v));
    }
  }
}

bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

__attribute__((target("avx2"))) inline __m256i Load8(const uint32_t* p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

template <bool kAnd>
__attribute__((target("avx2"))) inline __m256i Combine8(__m256i a, __m256i b) {
  return kAnd ? _mm256_and_si256(a, b) : _mm256_or_si256(a, b);
}

inline const uint32_t* RowBelow(const uint32_t* row, std::ptrdiff_t stride, int down) {
  return reinterpret_cast<const uint32_t*>(reinterpret_cast<const char*>(row) + stride * down);
}

// out[x] = in[x] | alpha, 32 pixels at a time; returns how many it made. Whole rows of a shrink
// along the other axis alone go through here, at the speed of a copy.
__attribute__((target("avx2"))) int OrAlphaBlocksAvx2(uint32_t* __restrict out, const uint32_t* __restrict in, int n) {
  const __m256i alpha = _mm256_set1_epi32(int(0xFF000000));
  int x = 0;
  for (; x + 32 <= n; x += 32) {
    const __m256i a = Load8(in + x), b = Load8(in + x + 8), c = Load8(in + x + 16), d = Load8(in + x + 24);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), _mm256_or_si256(a, alpha));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x + 8), _mm256_or_si256(b, alpha));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x + 16), _mm256_or_si256(c, alpha));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x + 24), _mm256_or_si256(d, alpha));
  }
  return x;
}

// acc[x] = (fresh ? rows[0][x] : acc[x] op rows[0][x]) op rows[1][x] ... op rows[count - 1][x]
// over n pixels, the rows `stride` bytes apart: 32 pixels at a time held in registers down the
// rows, so the accumulator is loaded and stored once per group instead of once per row.
template <bool kAnd>
__attribute__((target("avx2"))) void ReduceGroupAvx2(uint32_t* acc, const uint32_t* first, std::ptrdiff_t stride,
                                                    int count, int n, bool fresh) {
  int x = 0;
  for (; x + 32 <= n; x += 32) {
    const uint32_t* r = first + x;
    __m256i a0 = Load8(r), a1 = Load8(r + 8), a2 = Load8(r + 16), a3 = Load8(r + 24);
    for (int y = 1; y < count; ++y) {
      r = RowBelow(r, stride, 1);
      a0 = Combine8<kAnd>(a0, Load8(r)), a1 = Combine8<kAnd>(a1, Load8(r + 8));
      a2 = Combine8<kAnd>(a2, Load8(r + 16)), a3 = Combine8<kAnd>(a3, Load8(r + 24));
    }
    uint32_t* out = acc + x;
    if (!fresh) {
      a0 = Combine8<kAnd>(a0, Load8(out)), a1 = Combine8<kAnd>(a1, Load8(out + 8));
      a2 = Combine8<kAnd>(a2, Load8(out + 16)), a3 = Combine8<kAnd>(a3, Load8(out + 24));
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), a0);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 8), a1);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 16), a2);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 24), a3);
  }
  for (; x < n; ++x) {
    const uint32_t* r = first + x;
    uint32_t v = fresh ? *r : Combine<kAnd>(acc[x], *r);
    for (int y = 1; y < count; ++y) r = RowBelow(r, stride, 1), v = Combine<kAnd>(v, *r);
    acc[x] = v;
  }
}

// Spans of 4 or more pixels, eight destination pixels at a time: each 256-bit register holds
// two spans, k in its low half and k + 4 in its high one, covered by `inner` 4-pixel loads from
// the span's start and one that ends at its end; both halves are then reduced within themselves
// and four registers blended into the eight pixels. Returns how many pixels it made.
template <bool kAnd>
__attribute__((target("avx2"))) int QuadBlocksAvx2(uint32_t* out, const uint32_t* row, const int* first,
                                                  const int* last, int n, int inner) {
  const __m256i alpha = _mm256_set1_epi32(int(0xFF000000));
  auto two = [row](int a, int b) __attribute__((target("avx2"))) {
    return _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + a))),
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + b)), 1);
  };
  int k = 0;
  for (; k + 8 <= n; k += 8) {
    __m256i v[4];
    for (int j = 0; j < 4; ++j) {
      const int a = k + j, b = k + j + 4;
      __m256i x = two(last[a], last[b]);
      for (int q = 0; q < inner; ++q) x = Combine8<kAnd>(x, two(first[a] + 4 * q, first[b] + 4 * q));
      x = Combine8<kAnd>(x, _mm256_shuffle_epi32(x, _MM_SHUFFLE(1, 0, 3, 2)));
      v[j] = Combine8<kAnd>(x, _mm256_shuffle_epi32(x, _MM_SHUFFLE(2, 3, 0, 1)));
    }
    __m256i r = _mm256_blend_epi32(v[0], v[1], 0x22);
    r = _mm256_blend_epi32(r, v[2], 0x44);
    r = _mm256_blend_epi32(r, v[3], 0x88);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + k), _mm256_or_si256(r, alpha));
  }
  return k;
}

// acc[x] = rows[0][x] op ... op rows[count - 1][x], in groups of rows few enough for the
// prefetcher to follow each of them.
template <bool kAnd>
__attribute__((target("avx2"))) void ReduceRowsAvx2(uint32_t* acc, const uint32_t* first, std::ptrdiff_t stride,
                                                   int count, int n) {
  constexpr int kGroup = 8;
  for (int y = 0; y < count; y += kGroup)
    ReduceGroupAvx2<kAnd>(acc, RowBelow(first, stride, y), stride, std::min(kGroup, count - y), n, y == 0);
}
#endif

// acc[x] = a[x] op b[x] over n pixels: the first two rows of a span in one pass.
template <bool kAnd>
void CombineTwoRows(uint32_t* __restrict acc, const uint32_t* __restrict a, const uint32_t* __restrict b, int n) {
  int x = 0;
#if defined(__SSE2__)
  for (; x + 4 <= n; x += 4) {
    const __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + x));
    const __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + x));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(acc + x), Combine<kAnd>(va, vb));
  }
#endif
  for (; x < n; ++x) acc[x] = Combine<kAnd>(a[x], b[x]);
}

// pairs[i] = row[i] op row[i + 1] for i < n.
template <bool kAnd>
void PairRow(uint32_t* __restrict pairs, const uint32_t* __restrict row, int n) {
  int x = 0;
#if defined(__SSE2__)
  for (; x + 4 <= n; x += 4) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x + 1));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(pairs + x), Combine<kAnd>(a, b));
  }
#endif
  for (; x < n; ++x) pairs[x] = Combine<kAnd>(row[x], row[x + 1]);
}

// acc[x] = the AND (or OR) of the `count` rows from `first` down, `stride` bytes apart.
template <bool kAnd>
void ReduceRows(uint32_t* __restrict acc, const uint32_t* first, std::ptrdiff_t stride, int count, int n) {
#if defined(LUMI_GDI_AVX2_KERNELS)
  if (HasAvx2()) return ReduceRowsAvx2<kAnd>(acc, first, stride, count, n);
#endif
  const auto below = [&](int y) {
    return reinterpret_cast<const uint32_t*>(reinterpret_cast<const char*>(first) + stride * y);
  };
  CombineTwoRows<kAnd>(acc, first, below(1), n);
  for (int y = 2; y < count; ++y) CombineRow<kAnd>(acc, below(y), n);
}

// Makes the destination pixels of one row from the row of combined source pixels, each the AND
// (or OR) of its span. Which way is chosen once per stretch from the span lengths L: because the
// operation is idempotent, a span may be covered by overlapping pieces, so spans of 1 or 2
// take their first and last pixel, spans of 2 to 4 the pairs starting at b and at e - 2, and
// spans of 4 or more a fixed number of 4-pixel loads ending at e - 4. None of these branches on
// the data, where walking every span pixel by pixel mispredicts at every span's end.
class SpanCombiner {
 public:
  enum class Way { Identity, Gather, Ends, Pairs, Quads, Walk };

  SpanCombiner(const SpanMap& mx, bool consecutive) : xa_(mx.begin.front()), n_(mx.last - mx.first) {
    const int count = int(mx.begin.size());
    first_.resize(size_t(count));
    last_.resize(size_t(count));
    ends_.resize(size_t(count));
    int shortest = 1 << 30, longest = 0;
    bool identity = true;
    for (int k = 0; k < count; ++k) {
      const int b = mx.begin[size_t(k)] - xa_, e = mx.end[size_t(k)] - xa_;
      first_[size_t(k)] = b, ends_[size_t(k)] = e;
      shortest = std::min(shortest, e - b), longest = std::max(longest, e - b);
      identity = identity && b == k;
    }
    if (!consecutive) {
      way_ = identity ? Way::Identity : Way::Gather;
      return;
    }
    if (longest <= 2) {
      way_ = Way::Ends, SetLast(1);
    } else if (shortest >= 2 && longest <= 4) {
      way_ = Way::Pairs, SetLast(2);
#if defined(__SSE2__)
    } else if (shortest >= 4 && 4 * ((longest + 3) / 4 - 1) <= shortest) {
      way_ = Way::Quads, quads_ = (longest + 3) / 4, SetLast(4);
#endif
    } else {
      way_ = Way::Walk;
    }
  }

  Way way() const { return way_; }

  // out[k] for the n destination pixels from `row`, which starts at the first span's source
  // pixel; `pairs` is scratch of the row's length.
  template <bool kAnd>
  void Make(uint32_t* out, const uint32_t* row, int rowLength, uint32_t* pairs) const {
    switch (way_) {
      case Way::Identity: OrAlphaRow(out, row, n_); break;
      case Way::Gather:
        for (int k = 0; k < n_; ++k) out[k] = row[first_[size_t(k)]] | 0xFF000000;
        break;
      case Way::Ends: Ends<kAnd>(out, row, PickBlocks<kAnd, false>(out, row)); break;
      case Way::Pairs: {
        // The vector kernel makes its pairs as it goes; the few pixels after its blocks walk.
        const int made = PickBlocks<kAnd, true>(out, row);
        if (made > 0) {
          Walk<kAnd>(out, row, made);
        } else {
          PairRow<kAnd>(pairs, row, rowLength - 1);
          Ends<kAnd>(out, pairs, 0);
        }
        break;
      }
      case Way::Quads: Quads<kAnd>(out, row); break;
      case Way::Walk: Walk<kAnd>(out, row); break;
    }
  }

 private:
  // last_ = span end - window; and for the two-pick ways, the blocks of the vector kernel over
  // a row of `pickLength` pixels (the row itself, or the pairs the kernel makes from it).
  void SetLast(int window) {
    for (size_t k = 0; k < ends_.size(); ++k) last_[k] = ends_[k] - window;
#if defined(LUMI_GDI_AVX2_KERNELS)
    if (window > 2 || !HasAvx2()) return;
    // A block's picks must lie in 16 pixels from its first pick: 8 spans of at most 2 pixels,
    // or 4 of at most 4.
    perBlock_ = window == 1 ? 8 : 4;
    const int pickLength = ends_.empty() ? 0 : ends_.back() - (window == 2 ? 1 : 0);
    for (int k0 = 0; k0 + perBlock_ <= n_; k0 += perBlock_) {
      const int b0 = first_[size_t(k0)];
      if (b0 + 16 > pickLength) break;
      start_.push_back(b0);
      for (int j = 0; j < 8; ++j) {
        const int k = k0 + std::min(j, perBlock_ - 1);
        blockFirst_.push_back(PickIndex(first_[size_t(k)] - b0));
        blockLast_.push_back(PickIndex(last_[size_t(k)] - b0));
      }
    }
#endif
  }

  // The outputs the vector kernel made; the scalar loops do the rest.
  template <bool kAnd, bool kPairs>
  int PickBlocks(uint32_t* out, const uint32_t* row) const {
#if defined(LUMI_GDI_AVX2_KERNELS)
    if (!start_.empty()) {
      PickBlocksAvx2<kAnd, kPairs>(out, row, start_.data(), blockFirst_.data(), blockLast_.data(), int(start_.size()), perBlock_);
      return int(start_.size()) * perBlock_;
    }
#endif
    (void)out, (void)row;
    return 0;
  }

  static void OrAlphaRow(uint32_t* __restrict out, const uint32_t* __restrict in, int n) {
    int i = 0;
#if defined(LUMI_GDI_AVX2_KERNELS)
    if (HasAvx2()) i = OrAlphaBlocksAvx2(out, in, n);
#endif
#if defined(__SSE2__)
    const __m128i alpha = _mm_set1_epi32(int(0xFF000000));
    for (; i + 4 <= n; i += 4)
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                       _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i)), alpha));
#endif
    for (; i < n; ++i) out[i] = in[i] | 0xFF000000;
  }

  template <bool kAnd>
  void Ends(uint32_t* out, const uint32_t* row, int from) const {
    const int* first = first_.data();
    const int* last = last_.data();
    for (int k = from; k < n_; ++k) out[k] = Combine<kAnd>(row[first[k]], row[last[k]]) | 0xFF000000;
  }

#if defined(__SSE2__)
  static __m128i Load4(const uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }

  template <bool kAnd>
  void Quads(uint32_t* out, const uint32_t* row) const {
    const int* first = first_.data();
    const int* last = last_.data();
    const int inner = quads_ - 1;  // loads from the span's start; one more ends at its end
    int k = 0;
#if defined(LUMI_GDI_AVX2_KERNELS)
    if (HasAvx2()) k = QuadBlocksAvx2<kAnd>(out, row, first, last, n_, inner);
#endif
    for (; k < n_; ++k) {
      const uint32_t* p = row + first[k];
      __m128i v = Load4(row + last[k]);
      for (int q = 0; q < inner; ++q) v = Combine<kAnd>(v, Load4(p + 4 * q));
      v = Combine<kAnd>(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 3, 2)));
      v = Combine<kAnd>(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(2, 3, 0, 1)));
      out[k] = uint32_t(_mm_cvtsi128_si32(v)) | 0xFF000000;
    }
  }
#else
  template <bool kAnd>
  void Quads(uint32_t* out, const uint32_t* row) const { Walk<kAnd>(out, row); }
#endif

  template <bool kAnd>
  void Walk(uint32_t* out, const uint32_t* row, int from = 0) const {
    for (int k = from; k < n_; ++k) {
      const int end = ends_[size_t(k)];
      int x = first_[size_t(k)];
      uint32_t v = row[x];
      for (++x; x < end; ++x) v = Combine<kAnd>(v, row[x]);
      out[k] = v | 0xFF000000;
    }
  }

  int xa_, n_;
  Way way_ = Way::Walk;
  int quads_ = 0;
  std::vector<int> first_, last_, ends_;  // per span, relative to the first span's start
  int perBlock_ = 0;
  std::vector<int> start_;
  std::vector<int8_t> blockFirst_, blockLast_;  // 8 picks per block
};

// Shrinking in BLACKONWHITE or WHITEONBLACK: the pixels of a span are ANDed or ORed together,
// first down the rows of the span (into one row), then along it.
template <bool kAnd>
void StretchCombine(const PixelView& dst, int dx, int dy, const SpanMap& mx, const SpanMap& my,
                    const PixelView& src, Rop rop, bool xShrinks) {
  const int n = mx.last - mx.first;
  const int xa = mx.begin.front(), xb = mx.end.back();
  const int length = xb - xa;
  const SpanCombiner combiner(mx, xShrinks);
  std::vector<uint32_t> rows(static_cast<size_t>(length)), pairs(static_cast<size_t>(length)),
      line(static_cast<size_t>(n));
  for (int ky = 0; ky < my.last - my.first; ++ky) {
    const int y0 = my.begin[size_t(ky)], y1 = my.end[size_t(ky)];
    const uint32_t* combined = src.row(y0) + xa;
    if (y1 - y0 > 1) {
      ReduceRows<kAnd>(rows.data(), combined, src.stride, y1 - y0, length);
      combined = rows.data();
    }
    uint32_t* out = dst.row(dy + my.first + ky) + dx + mx.first;
    // The source is another surface here, so a copy can be made in place.
    if (rop == Rop::Copy) {
      combiner.Make<kAnd>(out, combined, length, pairs.data());
    } else {
      combiner.Make<kAnd>(line.data(), combined, length, pairs.data());
      ApplyRow(rop, out, line.data(), n);
    }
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
