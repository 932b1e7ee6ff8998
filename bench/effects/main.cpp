// bench-effects: how close Zephyra2 and the blits under it come to moving bytes at memcpy speed.
//
// Every effect number runs once at the given size (grain 8, delay 0) onto a memory DC, which
// presents nothing; its bound is the bytes its blits must write, clipped to the surfaces, at the
// speed of memcpy measured in the same run. Beside it: BitBlt SRCCOPY of a whole surface and of
// strips against memcpy of the same bytes, and the halftone StretchBlt of 4000x3000 onto the
// size against pixman's box filter.
#include "anchors.h"
#include "surfaces.h"
#include "zephyra2.h"

#include <gdi/gdi.h>
#include <gdi/surface.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>

namespace bench {
namespace {

struct Settings {
  int width = 1920, height = 1080, grain = 8;
  std::set<int> effects;  // empty: all of them
  bool blitsOnly = false, effectsOnly = false;
};

bool ParseArgs(int argc, char** argv, Settings* s) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    if (arg == "--size" && value && std::sscanf(value, "%dx%d", &s->width, &s->height) == 2 &&
        s->width > 0 && s->height > 0 && s->width <= 32767 && s->height <= 32767) {
      ++i;
    } else if (arg == "--grain" && value && std::sscanf(value, "%d", &s->grain) == 1) {
      ++i;
    } else if (arg == "--effects" && value) {
      for (const char* p = value; *p;) {
        char* end = nullptr;
        s->effects.insert(int(std::strtol(p, &end, 10)));
        if (end == p) return false;
        p = *end == ',' ? end + 1 : end;
      }
      ++i;
    } else if (arg == "--blits-only") {
      s->blitsOnly = true;
    } else if (arg == "--effects-only") {
      s->effectsOnly = true;
    } else {
      return false;
    }
  }
  return true;
}

// The bytes a memcpy would move for the same work as one blit: half the pixels it must read
// and write, 4 bytes each (a memcpy of n bytes reads n and writes n). A copy reads what it writes,
// a fill only writes, and a stretch that is not COLORONCOLOR combines every source pixel under
// the visible part of its rectangle. Everything is clipped to the surfaces, which all have the
// picture's size in an effect run.
struct ByteCounter {
  int width, height;
  uint64_t bytes = 0;
  size_t calls = 0;

  static int64_t Overlap(int a0, int a1, int b0, int b1) {
    return std::max(0, std::min(a1, b1) - std::max(a0, b0));
  }

  void Count(const gdi::BlitCall& c) {
    ++calls;
    if (c.stretch) {
      const int64_t shown = Overlap(c.x, c.x + c.width, 0, width) *
                            Overlap(c.y, c.y + c.height, 0, height);
      const int64_t whole = int64_t(std::abs(c.width)) * std::abs(c.height);
      int64_t read = Overlap(c.xSrc, c.xSrc + c.widthSrc, 0, width) *
                     Overlap(c.ySrc, c.ySrc + c.heightSrc, 0, height);
      if (whole > 0) read = read * shown / whole;
      if (gdi::GetStretchBltMode(c.dest) == gdi::COLORONCOLOR) read = std::min(read, shown);
      bytes += uint64_t(read + shown) * 2;
      return;
    }
    int x0 = std::max(c.x, 0), y0 = std::max(c.y, 0);
    int x1 = std::min(c.x + c.width, width), y1 = std::min(c.y + c.height, height);
    const bool fill = c.rop == gdi::BLACKNESS || c.rop == gdi::WHITENESS;
    if (!fill) {
      x0 = std::max(x0, c.x - c.xSrc);
      y0 = std::max(y0, c.y - c.ySrc);
      x1 = std::min(x1, c.x - c.xSrc + width);
      y1 = std::min(y1, c.y - c.ySrc + height);
    }
    if (x1 > x0 && y1 > y0) bytes += uint64_t(x1 - x0) * uint64_t(y1 - y0) * (fill ? 2 : 4);
  }
};

void BenchBlits(const Settings& s, double memcpyPerByte) {
  const int w = s.width, h = s.height;
  MemorySurface from(w, h, 1), to(w, h, 2);
  const size_t bytes = size_t(w) * h * 4;
  const double memcpySeconds = memcpyPerByte * double(bytes);
  const double whole = BestSeconds([&] { gdi::BitBlt(to.dc(), 0, 0, w, h, from.dc(), 0, 0, gdi::SRCCOPY); });
  std::printf("BitBlt SRCCOPY %dx%d: %.3f ms, memcpy %.3f ms: %.2fx memcpy speed (aim 0.9x or better)\n",
              w, h, whole * 1e3, memcpySeconds * 1e3, memcpySeconds / whole);

  for (bool vertical : {false, true}) {
    const int strip = s.grain;
    const double blits = BestSeconds([&] {
      if (vertical) {
        for (int x = 0; x < w; x += strip) gdi::BitBlt(to.dc(), x, 0, strip, h, from.dc(), x, 0, gdi::SRCCOPY);
      } else {
        for (int y = 0; y < h; y += strip) gdi::BitBlt(to.dc(), 0, y, w, strip, from.dc(), 0, y, gdi::SRCCOPY);
      }
    });
    const double rows = RowMemcpySeconds(from.view(), to.view(), strip, vertical);
    std::printf("BitBlt SRCCOPY strips %dx%d over the surface: %.3f ms, row-wise memcpy %.3f ms: "
                "%.2fx (aim 0.8x or better)\n",
                vertical ? strip : w, vertical ? h : strip, blits * 1e3, rows * 1e3, rows / blits);
  }

  MemorySurface big(4000, 3000, 3);
  gdi::SetStretchBltMode(to.dc(), gdi::HALFTONE);
  const double halftone = BestSeconds(
      [&] { gdi::StretchBlt(to.dc(), 0, 0, w, h, big.dc(), 0, 0, 4000, 3000, gdi::SRCCOPY); }, 3, 0.5);
  std::vector<uint32_t> pixmanOut(size_t(w) * h);
  const double pixman = PixmanBoxSeconds(big.view(), pixmanOut.data(), w, h);
  std::printf("StretchBlt HALFTONE 4000x3000 onto %dx%d: %.2f ms, pixman box filter %.2f ms: "
              "%.2fx pixman's speed (aim 5x or better)\n",
              w, h, halftone * 1e3, pixman * 1e3, pixman / halftone);
}

void BenchEffects(const Settings& s, double memcpyPerByte) {
  const int w = s.width, h = s.height;
  MemorySurface screen(w, h, 4), picture(w, h, 5);
  double worst = 0;
  int worstEffect = -1;
  std::printf("effect  time ms   moved MB   bound ms   time/bound (aim 2 or less)\n");
  for (int effect = 0; effect <= 68; ++effect) {
    if (!s.effects.empty() && !s.effects.count(effect)) continue;
    ByteCounter counter{w, h};
    gdi::SetBlitObserver([&](const gdi::BlitCall& c) { counter.Count(c); });
    // The first run counts the bytes (the observer costs next to nothing beside a blit); short
    // effects then run again without it, and the best time counts.
    double seconds = BestSeconds([&] {
      DOEFFECT(screen.dc(), 0, 0, int16_t(w), int16_t(h), picture.dc(), 0, 0, int16_t(effect), 0,
               int16_t(s.grain));
      gdi::SetBlitObserver({});
    }, 1, 0.0);
    if (seconds < 0.2) {
      seconds = std::min(seconds, BestSeconds([&] {
        DOEFFECT(screen.dc(), 0, 0, int16_t(w), int16_t(h), picture.dc(), 0, 0, int16_t(effect), 0,
                 int16_t(s.grain));
      }));
    }
    const double bound = double(counter.bytes) * memcpyPerByte;
    const double ratio = bound > 0 ? seconds / bound : 0;
    if (ratio > worst) worst = ratio, worstEffect = effect;
    std::printf("%6d  %8.2f  %9.1f  %9.2f   %6.2f   (%zu blits)\n", effect, seconds * 1e3,
                double(counter.bytes) / 1e6, bound * 1e3, ratio, counter.calls);
    std::fflush(stdout);
  }
  if (worstEffect >= 0) std::printf("slowest against its bound: effect %d at %.2fx\n", worstEffect, worst);
}

}  // namespace
}  // namespace bench

int main(int argc, char** argv) {
  using namespace bench;
  Settings s;
  if (!ParseArgs(argc, argv, &s)) {
    std::fprintf(stderr,
                 "usage: bench-effects [--size WxH] [--grain G] [--effects N,N,...] [--blits-only | --effects-only]\n");
    return 2;
  }
  const size_t bytes = size_t(s.width) * s.height * 4;
  const double memcpySeconds = MemcpySeconds(bytes);
  const double perByte = memcpySeconds / double(bytes);
  std::printf("memcpy of %dx%d pixels (%.1f MB): %.3f ms, %.1f GB/s\n", s.width, s.height,
              double(bytes) / 1e6, memcpySeconds * 1e3, double(bytes) / memcpySeconds / 1e9);
  if (!s.effectsOnly) BenchBlits(s, perByte);
  if (!s.blitsOnly) BenchEffects(s, perByte);
  return 0;
}
