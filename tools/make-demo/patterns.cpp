/*
 * Computes each picture pixel by pixel from its coordinates and returns it as a new Raster. The
 * functions share no state, and equal arguments give equal pictures, as even the random stars
 * start from a given seed. Mix blends two colours and Hue walks the colour wheel; both pass their
 * results through Clamp. Starfield and Banner first call Gradient for a background and then draw
 * over it.
 */
#include "patterns.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <random>

#include "tiny_font.h"

namespace demo {
namespace {

// Converting a double outside 0 to 255 to uint8_t is undefined, so the limit comes before the
// cast. Fractions are cut off.
uint8_t Clamp(double v) { return static_cast<uint8_t>(std::clamp(v, 0.0, 255.0)); }

Rgb Mix(Rgb a, Rgb b, double t) {
  return {Clamp(a.r + (b.r - a.r) * t), Clamp(a.g + (b.g - a.g) * t), Clamp(a.b + (b.b - a.b) * t)};
}

// A hue from 0 to 1 on the colour wheel at full saturation.
Rgb Hue(double h) {
  // Wraps any hue into one turn, so callers may pass any number: -0.25 becomes 0.75.
  h = h - std::floor(h);
  // The values run past 0 and 1 on purpose and Clamp flattens them: hue 0 gives 2, 0 and -2, which
  // is pure red.
  double r = std::fabs(h * 6 - 3) - 1, g = 2 - std::fabs(h * 6 - 2), b = 2 - std::fabs(h * 6 - 4);
  return {Clamp(r * 255), Clamp(g * 255), Clamp(b * 255)};
}

}  // namespace

Raster Gradient(int w, int h, Rgb topLeft, Rgb bottomRight) {
  Raster out(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      out.at(x, y) = Mix(topLeft, bottomRight, (static_cast<double>(x) / w + static_cast<double>(y) / h) / 2);
  return out;
}

Raster Plasma(int w, int h, double phase) {
  Raster out(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Both axes run from 0 to 8 at any size, so a larger picture shows the same pattern in more
      // detail.
      double u = static_cast<double>(x) / w * 8, v = static_cast<double>(y) / h * 8;
      double s = std::sin(u + phase) + std::sin(v * 1.3) + std::sin((u + v) * 0.7) +
                 std::sin(std::hypot(u - 4, v - 4) * 1.5 + phase);
      // Four sines add up to between -4 and 4, which s / 8 + 0.5 brings to 0 to 1.
      out.at(x, y) = Hue(s / 8 + 0.5 + phase / 10);
    }
  }
  return out;
}

Raster Tiles(int w, int h, int tile) {
  Raster out(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      bool dark = ((x / tile) + (y / tile)) % 2 == 0;
      bool edge = x % tile == 0 || y % tile == 0;
      Rgb base = dark ? Rgb{30, 60, 140} : Rgb{230, 200, 60};
      // The first row and column of a tile form the white grid; the rest darkens downwards to
      // almost half.
      out.at(x, y) = edge ? Rgb{255, 255, 255} : Mix(base, {0, 0, 0}, static_cast<double>(y % tile) / tile / 2);
    }
  }
  return out;
}

Raster Rings(int w, int h) {
  Raster out(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      double d = std::hypot(x - w / 2.0, y - h / 2.0);
      double t = 0.5 + 0.5 * std::sin(d / 12.0);
      out.at(x, y) = Mix(Rgb{10, 20, 60}, Hue(d / std::max(w, h)), t);
    }
  }
  return out;
}

Raster Mandelbrot(int w, int h) {
  Raster out(w, h);
  constexpr int kLimit = 96;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Covers -2.2 to 1.0 across and -1.2 to 1.2 down; z starts at zero.
      std::complex<double> c(-2.2 + 3.2 * x / w, -1.2 + 2.4 * y / h), z;
      int n = 0;
      while (n < kLimit && std::norm(z) < 4.0) z = z * z + c, ++n;
      // A point that lasts all 96 steps is black. The others are coloured by their step count, and
      // the hues repeat every 40 steps.
      out.at(x, y) = n == kLimit ? Rgb{0, 0, 0} : Hue(0.6 + n / 40.0);
    }
  }
  return out;
}

Raster Starfield(int w, int h, unsigned seed) {
  Raster out = Gradient(w, h, {0, 0, 20}, {20, 0, 60});
  // The standard fixes the output of mt19937, but not that of its distributions, so plain
  // remainders keep the stars the same with every library.
  std::mt19937 random(seed);
  for (int i = 0; i < w * h / 150; ++i) {
    int x = static_cast<int>(random() % w), y = static_cast<int>(random() % h);
    auto level = static_cast<uint8_t>(120 + random() % 136);
    // level + 30 is an int, so it can be capped before it is narrowed.
    out.at(x, y) = {level, level, static_cast<uint8_t>(std::min(255, level + 30))};
  }
  return out;
}

Raster Sunset(int w, int h) {
  Raster out(w, h);
  for (int y = 0; y < h; ++y) {
    double t = static_cast<double>(y) / h;
    Rgb sky = t < 0.6 ? Mix({40, 20, 90}, {250, 120, 40}, t / 0.6) : Mix({20, 40, 80}, {0, 10, 30}, (t - 0.6) / 0.4);
    for (int x = 0; x < w; ++x) {
      double d = std::hypot(x - w / 2.0, y - h * 0.6);
      bool sun = d < h * 0.15 && y < h * 0.6;
      // Below the horizon, stripes three rows high alternate with gaps and narrow towards the
      // bottom.
      bool glint = y >= h * 0.6 && std::fabs(x - w / 2.0) < h * 0.12 * (1 - t) && (y / 3) % 2 == 0;
      out.at(x, y) = sun || glint ? Rgb{255, 220, 120} : sky;
    }
  }
  return out;
}

Raster Banner(int w, int h, const std::string& text) {
  Raster out = Gradient(w, h, {20, 20, 20}, {60, 30, 90});
  const int cellW = kGlyphWidth + 1;
  // The largest whole scale that fits, at least 1: twelve characters on 600 x 200 give min(600 /
  // 74, 200 / 9) = 8.
  int scale = std::max(1, std::min(w / (static_cast<int>(text.size()) * cellW + 2), h / (kGlyphHeight + 2)));
  int x0 = (w - static_cast<int>(text.size()) * cellW * scale) / 2, y0 = (h - kGlyphHeight * scale) / 2;
  for (size_t i = 0; i < text.size(); ++i) {
    auto rows = Glyph(text[i]);
    for (int gy = 0; gy < kGlyphHeight; ++gy)
      for (int gx = 0; gx < kGlyphWidth; ++gx) {
        if (!(rows[gy] & (0x10 >> gx))) continue;
        for (int sy = 0; sy < scale; ++sy)
          for (int sx = 0; sx < scale; ++sx) {
            int x = x0 + (static_cast<int>(i) * cellW + gx) * scale + sx, y = y0 + gy * scale + sy;
            // Text too long even at scale 1 is cut off at both sides.
            if (x >= 0 && x < w && y >= 0 && y < h) out.at(x, y) = Hue(static_cast<double>(x) / w);
          }
      }
  }
  return out;
}

}  // namespace demo
