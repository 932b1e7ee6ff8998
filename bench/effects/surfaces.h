#pragma once
// Memory surfaces for the benchmark, and a clock that keeps the best of several runs.
#include <gdi/gdi.h>
#include <gdi/surface.h>

#include <chrono>
#include <cstdint>
#include <vector>

namespace bench {

// How far apart a surface's rows are: as in the player (a screen laid out as the picture box's,
// gdi::SurfaceRowPixels; any other surface a bitmap of the layer, CreateCompatibleBitmap),
// width*4 bytes, or an odd number of 64-byte cache lines (every width padded; to compare).
enum class RowRule { Layer, Plain, OddLines };

// A memory DC over a bitmap of its own, filled with a pattern that no copy can skip.
class MemorySurface {
 public:
  MemorySurface(int width, int height, uint32_t salt, RowRule rule = RowRule::Layer, bool screen = false);
  ~MemorySurface();
  MemorySurface(const MemorySurface&) = delete;
  MemorySurface& operator=(const MemorySurface&) = delete;
  gdi::HDC dc() const { return dc_; }
  gdi::PixelView view() const;
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  int width_, height_;
  gdi::HDC dc_;
  gdi::HBITMAP bitmap_;
  gdi::HGDIOBJ replaced_;
  void* own_ = nullptr;  // the pixels, for rules other than the layer's
};

// Seconds of the fastest of the runs of `work`: at least `minRuns`, and more until `minSeconds`
// have passed in all.
template <class Work>
double BestSeconds(Work work, int minRuns = 3, double minSeconds = 0.3) {
  using Clock = std::chrono::steady_clock;
  double best = 1e30, total = 0;
  for (int run = 0; run < minRuns || total < minSeconds; ++run) {
    const auto start = Clock::now();
    work();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    best = std::min(best, seconds);
    total += seconds;
  }
  return best;
}

}  // namespace bench
