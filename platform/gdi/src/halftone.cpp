// HALFTONE stretching: every destination pixel is the average of the source area it covers,
// each source pixel weighted by the part of it that lies inside. The weights of one axis are
// exact coverages scaled to 2^14; the picture is filtered down the columns first (one pass over
// the source rows, into 16-bit sums per channel), then along each row. With SSE2 both passes
// multiply two taps per instruction (pmaddwd); the portable path does the same integer sums.
#include "raster.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

#include <sched.h>
#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define LUMI_GDI_AVX2_HALFTONE 1
#endif

namespace gdi::detail {
namespace {

constexpr int kOneBits = 14;
constexpr int kOne = 1 << kOneBits;
constexpr int kMidShift = 7;  // column sums (value << 14) become value << 7, which fits int16

// The taps of one axis, padded to pairs: per destination index `pairs` pairs of source indices
// and weights, the weights of one destination index summing to kOne.
struct AxisTaps {
  std::vector<int> firstPair, pairs;
  std::vector<int> index;      // two per pair
  std::vector<int16_t> weight;  // two per pair
};

AxisTaps BuildTaps(int dstFirst, int dstLast, int dn, int s0, int sn, int srcLimit) {
  AxisTaps t;
  for (long long j = dstFirst; j < dstLast; ++j) {
    // Destination pixel j covers [j*sn, (j+1)*sn) in units where source pixel i is [i*dn, (i+1)*dn).
    const long long lo = j * sn, hi = (j + 1) * sn;
    const int i0 = int(lo / dn), i1 = int((hi + dn - 1) / dn);
    t.firstPair.push_back(int(t.index.size() / 2));
    int given = 0;
    for (int i = i0; i < i1; ++i) {
      const long long cover = std::min(hi, (long long)(i + 1) * dn) - std::max(lo, (long long)i * dn);
      const int w = i + 1 == i1 ? kOne - given : int((cover * kOne + sn / 2) / sn);
      given += w;
      t.index.push_back(std::clamp(s0 + i, 0, srcLimit - 1));
      t.weight.push_back(int16_t(w));
    }
    if ((i1 - i0) % 2) {
      t.index.push_back(t.index.back());
      t.weight.push_back(0);
    }
    t.pairs.push_back(int(t.index.size() / 2) - t.firstPair.back());
  }
  return t;
}

bool SameTaps(const AxisTaps& t, int a, int b) {
  const int pa = t.pairs[size_t(a)], pb = t.pairs[size_t(b)];
  if (pa != pb) return false;
  const size_t fa = size_t(2 * t.firstPair[size_t(a)]), fb = size_t(2 * t.firstPair[size_t(b)]);
  return std::equal(t.index.begin() + long(fa), t.index.begin() + long(fa + 2 * size_t(pa)), t.index.begin() + long(fb)) &&
         std::equal(t.weight.begin() + long(fa), t.weight.begin() + long(fa + 2 * size_t(pa)), t.weight.begin() + long(fb));
}

// The row taps again, laid out for a vector kernel: every destination pixel reads the same
// number of 4-pixel chunks of the column sums, starting at `base`, with a weight for each pixel
// of the window (zero outside its taps; a source pixel named twice, at a clamped edge, gets both
// its weights). The sums are the same integers in another order, so the pixels come out the same.
struct RowWindows {
  int chunks = 0;  // 0: the row is too narrow for the windows, the taps are used as they are
  std::vector<int> base;
  std::vector<int16_t> weight;  // 4 * chunks per pixel
};

[[maybe_unused]] RowWindows BuildRowWindows(const AxisTaps& tx, const std::vector<int>& local, int midPixels) {
  RowWindows w;
  const int n = int(tx.pairs.size());
  int span = 1;
  for (int x = 0; x < n; ++x) {
    const auto first = local.begin() + 2 * tx.firstPair[size_t(x)];
    const auto [lo, hi] = std::minmax_element(first, first + 2 * tx.pairs[size_t(x)]);
    span = std::max(span, *hi - *lo + 1);
  }
  const int chunks = (span + 3) / 4;
  if (4 * chunks > midPixels) return w;
  w.chunks = chunks;
  w.base.resize(size_t(n));
  w.weight.assign(size_t(n) * 4 * size_t(chunks), 0);
  for (int x = 0; x < n; ++x) {
    const int first = 2 * tx.firstPair[size_t(x)], taps = 2 * tx.pairs[size_t(x)];
    const int lowest = *std::min_element(local.begin() + first, local.begin() + first + taps);
    const int base = std::min(lowest, midPixels - 4 * chunks);
    w.base[size_t(x)] = base;
    int16_t* weights = w.weight.data() + size_t(x) * 4 * size_t(chunks);
    for (int k = first; k < first + taps; ++k) weights[local[size_t(k)] - base] += tx.weight[size_t(k)];
  }
  return w;
}

// A test compares the vector row kernel with the pixel-by-pixel one; the program never turns it off.
std::atomic<bool> vectorRows{true};

#if defined(LUMI_GDI_AVX2_HALFTONE)
// The vector part of FilterColumns with 256-bit registers: 16 bytes widened to 16-bit lanes per
// row, so that interleaving within each 128-bit half and packing back leaves the channels in
// order. Returns how many bytes it made (a multiple of 16).
__attribute__((target("avx2"))) int FilterColumnsAvx2(int16_t* mid, const uint8_t* const* rows, const int16_t* weights,
                                                      int pairs, int bytes) {
  const __m256i round = _mm256_set1_epi32(1 << (kMidShift - 1));
  int c = 0;
  for (; c + 16 <= bytes; c += 16) {
    __m256i s0 = _mm256_setzero_si256(), s1 = _mm256_setzero_si256();
    for (int p = 0; p < pairs; ++p) {
      const __m256i a = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[2 * p] + c)));
      const __m256i b = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[2 * p + 1] + c)));
      const __m256i w = _mm256_set1_epi32(int(uint16_t(weights[2 * p])) | (int(weights[2 * p + 1]) << 16));
      s0 = _mm256_add_epi32(s0, _mm256_madd_epi16(_mm256_unpacklo_epi16(a, b), w));
      s1 = _mm256_add_epi32(s1, _mm256_madd_epi16(_mm256_unpackhi_epi16(a, b), w));
    }
    s0 = _mm256_srai_epi32(_mm256_add_epi32(s0, round), kMidShift);
    s1 = _mm256_srai_epi32(_mm256_add_epi32(s1, round), kMidShift);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(mid + c), _mm256_packs_epi32(s0, s1));
  }
  return c;
}

bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

// A destination pixel's sums before the final add: the low lane holds the two left pixels of
// each chunk weighted, the high lane the two right ones. `chunks` is a constant for the usual
// counts, so that the loop goes.
__attribute__((target("avx2"))) inline __m256i RowSumsAvx2(const int16_t* pixels, const int16_t* weights, int chunks) {
  // Per 128-bit lane, channel c of the lane's two pixels side by side, for pmaddwd.
  const __m256i pairUp = _mm256_setr_epi8(0, 1, 8, 9, 2, 3, 10, 11, 4, 5, 12, 13, 6, 7, 14, 15,  //
                                          0, 1, 8, 9, 2, 3, 10, 11, 4, 5, 12, 13, 6, 7, 14, 15);
  const __m256i spread = _mm256_setr_epi32(0, 0, 0, 0, 1, 1, 1, 1);
  __m256i sum = _mm256_setzero_si256();
  for (int c = 0; c < chunks; ++c) {
    const __m256i v = _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(pixels + 16 * c)), pairUp);
    const __m256i k = _mm256_permutevar8x32_epi32(
        _mm256_castsi128_si256(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(weights + 4 * c))), spread);
    sum = _mm256_add_epi32(sum, _mm256_madd_epi16(v, k));
  }
  return sum;
}

// Two pixels' lane sums made final: the first pixel's channels in the low lane, the second's in
// the high one.
__attribute__((target("avx2"))) inline __m256i RowTotalsAvx2(__m256i a, __m256i b, __m256i round) {
  const __m256i t = _mm256_add_epi32(_mm256_permute2x128_si256(a, b, 0x20), _mm256_permute2x128_si256(a, b, 0x31));
  return _mm256_srai_epi32(_mm256_add_epi32(t, round), kOneBits + kMidShift);
}

// FilterRow for the n pixels of a row, four at a time.
template <int kChunks>
__attribute__((target("avx2"))) void FilterRowAvx2(uint32_t* __restrict out, const int16_t* __restrict mid,
                                                   const int* __restrict base, const int16_t* __restrict weight,
                                                   int chunks, int n) {
  if constexpr (kChunks > 0) chunks = kChunks;
  const int stride = 4 * chunks;
  const __m256i round = _mm256_set1_epi32(1 << (kOneBits + kMidShift - 1));
  const __m128i opaque = _mm_set1_epi32(int(0xFF000000u));
  auto sums = [&](int x) __attribute__((target("avx2"))) {
    return RowSumsAvx2(mid + 4 * base[x], weight + size_t(x) * size_t(stride), chunks);
  };
  int x = 0;
  for (; x + 4 <= n; x += 4) {
    const __m256i ab = RowTotalsAvx2(sums(x), sums(x + 1), round);
    const __m256i cd = RowTotalsAvx2(sums(x + 2), sums(x + 3), round);
    const __m256i bytes = _mm256_packus_epi16(_mm256_packs_epi32(ab, cd), _mm256_setzero_si256());
    // Low lane: a then c; high lane: b then d.
    const __m128i abcd = _mm_unpacklo_epi32(_mm256_castsi256_si128(bytes), _mm256_extracti128_si256(bytes, 1));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_or_si128(abcd, opaque));
  }
  for (; x < n; ++x) {
    const __m128i sum = _mm256_castsi256_si128(RowTotalsAvx2(sums(x), _mm256_setzero_si256(), round));
    out[x] = uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(_mm_packs_epi32(sum, sum), sum))) | 0xFF000000u;
  }
}

void FilterRowAvx2(uint32_t* out, const int16_t* mid, const RowWindows& w, int n) {
  const int* base = w.base.data();
  const int16_t* weight = w.weight.data();
  switch (w.chunks) {
    case 1: return FilterRowAvx2<1>(out, mid, base, weight, 1, n);
    case 2: return FilterRowAvx2<2>(out, mid, base, weight, 2, n);
    default: return FilterRowAvx2<0>(out, mid, base, weight, w.chunks, n);
  }
}
#endif

// mid[c] = (sum of weight * row byte c + 64) >> 7 over the tap pairs of one destination row.
void FilterColumns(int16_t* mid, const uint8_t* const* rows, const int16_t* weights, int pairs, int bytes) {
  int c = 0;
#if defined(LUMI_GDI_AVX2_HALFTONE)
  if (HasAvx2()) c = FilterColumnsAvx2(mid, rows, weights, pairs, bytes);
#endif
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128(), round = _mm_set1_epi32(1 << (kMidShift - 1));
  for (; c + 16 <= bytes; c += 16) {
    __m128i s0 = zero, s1 = zero, s2 = zero, s3 = zero;
    for (int p = 0; p < pairs; ++p) {
      const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[2 * p] + c));
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[2 * p + 1] + c));
      const __m128i w = _mm_set1_epi32(int(uint16_t(weights[2 * p])) | (int(weights[2 * p + 1]) << 16));
      const __m128i lo = _mm_unpacklo_epi8(a, b), hi = _mm_unpackhi_epi8(a, b);
      s0 = _mm_add_epi32(s0, _mm_madd_epi16(_mm_unpacklo_epi8(lo, zero), w));
      s1 = _mm_add_epi32(s1, _mm_madd_epi16(_mm_unpackhi_epi8(lo, zero), w));
      s2 = _mm_add_epi32(s2, _mm_madd_epi16(_mm_unpacklo_epi8(hi, zero), w));
      s3 = _mm_add_epi32(s3, _mm_madd_epi16(_mm_unpackhi_epi8(hi, zero), w));
    }
    s0 = _mm_srai_epi32(_mm_add_epi32(s0, round), kMidShift);
    s1 = _mm_srai_epi32(_mm_add_epi32(s1, round), kMidShift);
    s2 = _mm_srai_epi32(_mm_add_epi32(s2, round), kMidShift);
    s3 = _mm_srai_epi32(_mm_add_epi32(s3, round), kMidShift);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(mid + c), _mm_packs_epi32(s0, s1));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(mid + c + 8), _mm_packs_epi32(s2, s3));
  }
#endif
  for (; c < bytes; ++c) {
    int sum = 0;
    for (int k = 0; k < 2 * pairs; ++k) sum += weights[k] * rows[k][c];
    mid[c] = int16_t((sum + (1 << (kMidShift - 1))) >> kMidShift);
  }
}

// One destination pixel from the column sums: (sum of weight * mid + 2^20) >> 21 per channel.
uint32_t FilterRow(const int16_t* mid, const int* index, const int16_t* weights, int pairs) {
  constexpr int shift = kOneBits + kMidShift;
#if defined(__SSE2__)
  __m128i sum = _mm_set1_epi32(1 << (shift - 1));
  for (int p = 0; p < pairs; ++p) {
    const __m128i a = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(mid + 4 * index[2 * p]));
    const __m128i b = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(mid + 4 * index[2 * p + 1]));
    const __m128i w = _mm_set1_epi32(int(uint16_t(weights[2 * p])) | (int(weights[2 * p + 1]) << 16));
    sum = _mm_add_epi32(sum, _mm_madd_epi16(_mm_unpacklo_epi16(a, b), w));
  }
  sum = _mm_srai_epi32(sum, shift);
  const __m128i packed = _mm_packus_epi16(_mm_packs_epi32(sum, sum), sum);
  return uint32_t(_mm_cvtsi128_si32(packed)) | 0xFF000000;
#else
  uint32_t out = 0xFF000000;
  for (int ch = 0; ch < 3; ++ch) {
    int sum = 1 << (shift - 1);
    for (int k = 0; k < 2 * pairs; ++k) sum += weights[k] * mid[4 * index[k] + ch];
    out |= uint32_t(std::clamp(sum >> shift, 0, 255)) << (8 * ch);
  }
  return out;
#endif
}

// Destination rows [rowBegin, rowEnd) of the clipped part, with their own scratch.
void HalftoneRows(const PixelView& dst, const RECT& d, int firstX, int lastX, int firstY, const PixelView& src,
                  const AxisTaps& tx, const AxisTaps& ty, const std::vector<int>& local, const RowWindows& windows,
                  int xa, int bytes, Rop rop, int rowBegin, int rowEnd) {
  std::vector<int16_t> mid(static_cast<size_t>(bytes));
  std::vector<const uint8_t*> rows;
  const int n = lastX - firstX;
  std::vector<uint32_t> line(static_cast<size_t>(n));
  const uint32_t* previous = nullptr;
  for (int ky = rowBegin; ky < rowEnd; ++ky) {
    const int first = ty.firstPair[size_t(ky)], pairs = ty.pairs[size_t(ky)];
    uint32_t* out = dst.row(d.top + firstY + ky) + d.left + firstX;
    // When enlarging, neighbouring rows often have the same taps, and so the same pixels.
    if (rop == Rop::Copy && previous && SameTaps(ty, ky - 1, ky)) {
      CopyRow(out, previous, n);
      previous = out;
      continue;
    }
    rows.clear();
    for (int k = 2 * first; k < 2 * (first + pairs); ++k)
      rows.push_back(reinterpret_cast<const uint8_t*>(src.row(ty.index[size_t(k)]) + xa));
    FilterColumns(mid.data(), rows.data(), ty.weight.data() + 2 * first, pairs, bytes);
    uint32_t* filtered = rop == Rop::Copy ? out : line.data();
#if defined(LUMI_GDI_AVX2_HALFTONE)
    if (windows.chunks > 0) {
      FilterRowAvx2(filtered, mid.data(), windows, n);
    } else
#endif
      for (int kx = 0; kx < n; ++kx) {
        const int fx = tx.firstPair[size_t(kx)];
        filtered[kx] = FilterRow(mid.data(), local.data() + 2 * fx, tx.weight.data() + 2 * fx, tx.pairs[size_t(kx)]);
      }
    if (rop != Rop::Copy) ApplyRow(rop, out, line.data(), n);
    previous = out;
  }
}

// The processors this process may run on (fewer than the machine's under taskset or a cgroup).
long long UsableCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
  return std::max(1u, std::thread::hardware_concurrency());
}

// How many threads share the rows: one for ordinary sizes, more when the taps of both passes
// come to several million (a photograph fitted to the screen), each with a fair share of the rows.
int HalftoneThreads(const AxisTaps& tx, const AxisTaps& ty, int columns, int rowCount) {
  constexpr long long kPixelsPerThread = 1 << 19;
  const long long work = (long long)ty.index.size() * columns + (long long)tx.index.size() * rowCount;
  if (work < 2 * kPixelsPerThread || rowCount < 32) return 1;
  static const long long cores = UsableCores();
  return int(std::min({work / kPixelsPerThread, cores, 8LL, (long long)rowCount / 16}));
}

// Threads that wait for the bands of the next large scale: starting seven threads for every
// photograph costs about a quarter of a millisecond. One scale uses them at a time; another
// one meanwhile (or one in a child process, which has none of them) starts threads of its own.
class BandWorkers {
public:
  static BandWorkers& Get() {
    static BandWorkers* workers = new BandWorkers;  // never joined: they wait until the process ends
    return *workers;
  }

  // Runs work(0) on this thread and work(1) .. work(count - 1) on the workers, and returns once
  // all are done; false, having run nothing, when the workers are busy or not this process's.
  bool TryRun(int count, const std::function<void(int)>& work) {
    std::unique_lock busy(busy_, std::try_to_lock);
    if (!busy || getpid() != owner_) return false;
    {
      std::lock_guard lock(mutex_);
      while (int(threads_.size()) < count - 1) threads_.emplace_back(&BandWorkers::Serve, this, int(threads_.size()) + 1);
      work_ = &work;
      count_ = count;
      pending_ = count - 1;
      ++round_;
    }
    wake_.notify_all();
    work(0);
    std::unique_lock lock(mutex_);
    done_.wait(lock, [this] { return pending_ == 0; });
    work_ = nullptr;
    return true;
  }

private:
  BandWorkers() : owner_(getpid()) {}

  void Serve(int index) {
    uint64_t seen = 0;
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [&] { return round_ != seen; });
      seen = round_;
      if (index >= count_) continue;
      const std::function<void(int)>* work = work_;
      lock.unlock();
      (*work)(index);
      lock.lock();
      if (--pending_ == 0) done_.notify_one();
    }
  }

  const pid_t owner_;
  std::mutex busy_;  // held by the scale using the workers
  std::mutex mutex_;
  std::condition_variable wake_, done_;
  std::vector<std::thread> threads_;
  const std::function<void(int)>* work_ = nullptr;
  int count_ = 0, pending_ = 0;
  uint64_t round_ = 0;
};

}  // namespace

void UseVectorHalftoneRows(bool on) { vectorRows.store(on, std::memory_order_relaxed); }

void StretchHalftone(const PixelView& dst, const RECT& d, int firstX, int lastX, int firstY, int lastY,
                     const PixelView& src, const RECT& s, Rop rop) {
  const AxisTaps tx = BuildTaps(firstX, lastX, d.right - d.left, s.left, s.right - s.left, src.width);
  const AxisTaps ty = BuildTaps(firstY, lastY, d.bottom - d.top, s.top, s.bottom - s.top, src.height);
  // Only the source columns the clipped destination needs are filtered.
  const auto [lo, hi] = std::minmax_element(tx.index.begin(), tx.index.end());
  const int xa = *lo, xb = *hi + 1;
  std::vector<int> local(tx.index.size());
  for (size_t i = 0; i < local.size(); ++i) local[i] = tx.index[i] - xa;
  const int bytes = (xb - xa) * 4;
  RowWindows windows;
#if defined(LUMI_GDI_AVX2_HALFTONE)
  if (HasAvx2() && vectorRows.load(std::memory_order_relaxed)) windows = BuildRowWindows(tx, local, xb - xa);
#endif
  const int rowCount = lastY - firstY;
  const int threads = HalftoneThreads(tx, ty, xb - xa, rowCount);
  auto band = [&](int t) {
    HalftoneRows(dst, d, firstX, lastX, firstY, src, tx, ty, local, windows, xa, bytes, rop,
                 int((long long)rowCount * t / threads), int((long long)rowCount * (t + 1) / threads));
  };
  if (threads == 1) return band(0);
  // Every band writes its own destination rows; the source is only read.
  if (BandWorkers::Get().TryRun(threads, band)) return;
  std::vector<std::jthread> helpers;
  for (int t = 1; t < threads; ++t) helpers.emplace_back(band, t);
  band(0);
}

}  // namespace gdi::detail
