// bench-effects: how close Zephyra2 and the blits under it come to moving bytes at memcpy speed.
//
// Every effect number runs at 1024x768 and 1920x1080 (grain 8, delay 0) onto a memory DC, which
// presents nothing, paired round by round with its own bound: a memcpy of the bytes its blits
// must move, clipped to the surfaces, between two buffers of the picture's size. The 1920x1080
// column is also the time a transition takes on today's screens at a stored grain of 8. Beside
// it: BitBlt SRCCOPY of a whole surface and of strips against memcpy of the same bytes, and the
// halftone StretchBlt of 4000x3000 onto the size against pixman's box filter.
//
// The screen and the new picture are laid out as the player's are: the screen's rows as far apart
// as the picture box's (gdi::SurfaceRowPixels), the picture a bitmap of the raster layer
// (CreateCompatibleBitmap, as the compose picture is), so the figures describe the player. `--rows`
// lays out those two by another rule, to compare: `plain` (width*4 bytes apart) or `odd` (an
// odd number of 64-byte cache lines, whatever the width). The effects' own scratch bitmaps
// always follow the layer.
#include "anchors.h"
#include "replay.h"
#include "surfaces.h"
#include "zephyra2.h"

#include <gdi/gdi.h>
#include <gdi/surface.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace bench {
namespace {

struct Settings {
  std::vector<std::pair<int, int>> sizes{{1024, 768}, {1920, 1080}};
  int grain = 8, rounds = 5;
  std::set<int> effects;  // empty: all of them
  bool blitsOnly = false, effectsOnly = false;
  RowRule rows = RowRule::Layer;
};

bool ParseArgs(int argc, char** argv, Settings* s) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    int w = 0, h = 0;
    if (arg == "--size" && value && std::sscanf(value, "%dx%d", &w, &h) == 2 && w > 0 && h > 0 &&
        w <= 32767 && h <= 32767) {
      s->sizes = {{w, h}};
      ++i;
    } else if (arg == "--rounds" && value && std::sscanf(value, "%d", &s->rounds) == 1 && s->rounds > 0) {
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
    } else if (arg == "--rows" && value && (std::strcmp(value, "layer") == 0 || std::strcmp(value, "plain") == 0 ||
                                            std::strcmp(value, "odd") == 0)) {
      s->rows = std::strcmp(value, "layer") == 0   ? RowRule::Layer
                : std::strcmp(value, "plain") == 0 ? RowRule::Plain
                                                   : RowRule::OddLines;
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

void BenchBlits(int w, int h, int grain, RowRule rows, double memcpyPerByte) {
  MemorySurface from(w, h, 1, rows), to(w, h, 2, rows);
  const size_t bytes = size_t(w) * h * 4;
  const double memcpySeconds = memcpyPerByte * double(bytes);
  const double whole = BestSeconds([&] { gdi::BitBlt(to.dc(), 0, 0, w, h, from.dc(), 0, 0, gdi::SRCCOPY); });
  std::printf("BitBlt SRCCOPY %dx%d: %.3f ms, memcpy %.3f ms: %.2fx memcpy speed (aim 0.9x or better)\n",
              w, h, whole * 1e3, memcpySeconds * 1e3, memcpySeconds / whole);

  for (bool vertical : {false, true}) {
    const int strip = grain;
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

// One picture size with its screen, new picture and the memcpy anchor's two buffers.
struct SizeRun {
  int width, height;
  MemorySurface screen, picture;
  MemcpyAnchor anchor;
  BlitReplay replay;
  SizeRun(int w, int h, RowRule rows)
      : width(w), height(h), screen(w, h, 4, rows, true), picture(w, h, 5, rows), anchor(size_t(w) * h * 4),
        replay(screen.dc(), picture.dc(), w, h) {}
};

struct Paired {
  double seconds = 0, bound = 0, ratio = 0;  // medians over the rounds
  double limit = 0;                           // the blits replayed as row copies, against the bound
  uint64_t bytes = 0;
  size_t blits = 0, shown = 0;  // all blits, and those onto the screen: the frames, final copy included
};

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

template <class Work>
double Seconds(Work work, int repeats) {
  const auto start = std::chrono::steady_clock::now();
  for (int r = 0; r < repeats; ++r) work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / repeats;
}

// The effect against a memcpy of the bytes its blits move, in rounds that alternate which of the
// two runs first; each round gives a ratio, and the median of the rounds counts. Short effects
// repeat within a round (both sides the same number of times) so that a round lasts about 20 ms.
Paired PairEffect(SizeRun& run, int effect, int grain, int rounds) {
  auto doEffect = [&] {
    DOEFFECT(run.screen.dc(), 0, 0, int16_t(run.width), int16_t(run.height), run.picture.dc(), 0, 0,
             int16_t(effect), 0, int16_t(grain));
  };
  ByteCounter counter{run.width, run.height};
  run.replay.Clear();
  size_t shown = 0;
  gdi::SetBlitObserver([&](const gdi::BlitCall& c) {
    counter.Count(c);
    run.replay.Record(c);
    shown += c.dest == run.screen.dc();
  });
  const double first = Seconds(doEffect, 1);
  gdi::SetBlitObserver({});
  Paired out;
  out.bytes = counter.bytes;
  out.blits = counter.calls;
  out.shown = shown;
  if (counter.bytes == 0) return out;
  const int repeats = first < 0.02 ? std::min(1000, int(0.02 / std::max(first, 1e-6)) + 1) : 1;
  // Transitions of several seconds keep to three rounds.
  if (first > 2.0) rounds = std::min(rounds, 3);
  auto copy = [&] { run.anchor.Copy(counter.bytes); };
  auto replay = [&] { run.replay.Run(); };
  std::vector<double> times, bounds, ratios, limits;
  for (int r = 0; r < rounds; ++r) {
    double t, b, l;
    if (r % 2 == 0) {
      t = Seconds(doEffect, repeats), b = Seconds(copy, repeats), l = Seconds(replay, repeats);
    } else {
      l = Seconds(replay, repeats), b = Seconds(copy, repeats), t = Seconds(doEffect, repeats);
    }
    times.push_back(t), bounds.push_back(b), ratios.push_back(t / b), limits.push_back(l / b);
  }
  out.seconds = Median(times), out.bound = Median(bounds), out.ratio = Median(ratios);
  out.limit = Median(limits);
  return out;
}

void BenchEffects(const Settings& s) {
  std::vector<std::unique_ptr<SizeRun>> runs;
  for (const auto& [w, h] : s.sizes) runs.push_back(std::make_unique<SizeRun>(w, h, s.rows));
  std::printf("Transitions at grain %d, delay 0, onto a memory screen (nothing presented). Each against\n"
              "a memcpy of the bytes its blits move, paired in %d rounds; ratio = median of the\n"
              "rounds' time/bound. Goal: every effect within 2x of its bound. limit = the same blits\n"
              "replayed as plain row copies on the same surfaces (a shrink that combines its pixels\n"
              "first reads its whole source rectangle), against the bound: what the shape of the\n"
              "frames costs before any effect code runs. frames = blits onto the screen (the\n"
              "final copy included); the 1920x1080 time is what a transition of stored grain %d takes\n"
              "on such a screen with delay 0, before presenting.\n",
              s.grain, s.rounds, s.grain);
  for (const auto& run : runs)
    std::printf("%dx%d: screen rows %td bytes apart, picture rows %td\n", run->width, run->height,
                run->screen.view().stride, run->picture.view().stride);
  std::printf("effect");
  for (const auto& run : runs)
    std::printf(" | %4dx%-4d frames  time ms  bound ms  ratio  limit", run->width, run->height);
  std::printf(" | goal\n");
  int measured = 0, passed = 0, worstEffect = -1;
  double worst = 0;
  for (int effect = 0; effect <= 68; ++effect) {
    if (!s.effects.empty() && !s.effects.count(effect)) continue;
    std::printf("%6d", effect);
    std::fflush(stdout);
    double effectWorst = 0;
    bool drawn = false;
    for (const auto& run : runs) {
      const Paired p = PairEffect(*run, effect, s.grain, s.rounds);
      if (p.bytes == 0) {
        std::printf(" | %16s  %7s  %8s  %5s  %5s", "-", "-", "-", "-", "-");
        continue;
      }
      drawn = true;
      effectWorst = std::max(effectWorst, p.ratio);
      std::printf(" | %16zu  %7.2f  %8.2f  %5.2f  %5.2f", p.shown, p.seconds * 1e3, p.bound * 1e3, p.ratio, p.limit);
      std::fflush(stdout);
    }
    if (!drawn) {
      std::printf(" | no effect\n");
      continue;
    }
    ++measured;
    if (effectWorst <= 2.0) {
      ++passed;
      std::printf(" | PASS\n");
    } else {
      std::printf(" | %.2fx\n", effectWorst);
    }
    if (effectWorst > worst) worst = effectWorst, worstEffect = effect;
    std::fflush(stdout);
  }
  std::printf("%d of %d effects within 2x of their bound", passed, measured);
  if (worstEffect >= 0) std::printf("; slowest against its bound: effect %d at %.2fx", worstEffect, worst);
  std::printf("\n");
}

}  // namespace
}  // namespace bench

int main(int argc, char** argv) {
  using namespace bench;
  Settings s;
  if (!ParseArgs(argc, argv, &s)) {
    std::fprintf(stderr,
                 "usage: bench-effects [--size WxH] [--grain G] [--rounds R] [--effects N,N,...]\n"
                 "                     [--rows layer|plain|odd] [--blits-only | --effects-only]\n");
    return 2;
  }
  if (!s.effectsOnly) {
    // The blits at the largest size, each against memcpy measured right before it.
    const auto [w, h] = s.sizes.back();
    const size_t bytes = size_t(w) * h * 4;
    const double memcpySeconds = MemcpySeconds(bytes);
    std::printf("memcpy of %dx%d pixels (%.1f MB): %.3f ms, %.1f GB/s\n", w, h, double(bytes) / 1e6,
                memcpySeconds * 1e3, double(bytes) / memcpySeconds / 1e9);
    BenchBlits(w, h, s.grain, s.rows, memcpySeconds / double(bytes));
  }
  if (!s.blitsOnly) BenchEffects(s);
  return 0;
}
