// Slides and rolls: each frame copies a growing part of the new picture straight onto the
// screen. A slide shows the part nearest the edge it moves toward, so the picture travels in; a
// roll shows the part at its own place, so the picture is uncovered where it stands.
#include "effect_table.h"
#include "int16_math.h"

namespace zephyra {
namespace {

constexpr Plane S = Plane::Screen;
constexpr Plane N = Plane::New;

// Even scheme: n = size div grain frames, each u = size div n larger than the one before;
// draw(i, k) gets the frame number and its size k = i x u.
template <class Draw>
void EvenFrames(const EffectFrame& f, int size, Draw draw) {
  const int n = Div16(size, f.grain);
  if (n <= 0) return;  // grain above the size along this axis: no frames
  const int u = Div16(size, n);
  for (int i = 1; i <= n; ++i) {
    draw(i, Mul16(i, u));
    f.Wait();
  }
}

// Diagonal scheme: n = width div grain frames; the frame grows by grain across and by
// grain / width x height down, both kept as doubles.
template <class Draw>
void DiagonalFrames(const EffectFrame& f, Draw draw) {
  const int n = Div16(f.width, f.grain);
  const double gx = f.grain;
  const double gy = double(f.grain) / double(f.width) * double(f.height);
  for (int i = 1; i <= n; ++i) {
    draw(i * gx, i * gy);
    f.Wait();
  }
}

void SlideRight(const EffectFrame& f) {
  EvenFrames(f, f.width, [&](int, int k) { f.Copy(S, 0, 0, k, f.height, N, f.width - k, 0); });
}

void SlideLeft(const EffectFrame& f) {
  EvenFrames(f, f.width, [&](int, int k) { f.Copy(S, f.width - k, 0, k, f.height, N, 0, 0); });
}

void SlideDown(const EffectFrame& f) {
  EvenFrames(f, f.height, [&](int, int k) { f.Copy(S, 0, 0, f.width, k, N, 0, f.height - k); });
}

void SlideUp(const EffectFrame& f) {
  EvenFrames(f, f.height, [&](int, int k) { f.Copy(S, 0, f.height - k, f.width, k, N, 0, 0); });
}

void SlideTopLeft(const EffectFrame& f) {
  DiagonalFrames(f, [&](double cx, double cy) {
    f.Copy(S, 0, 0, Trunc16(cx), Trunc16(cy), N, Trunc16(f.width - cx), Trunc16(f.height - cy));
  });
}

void SlideTopRight(const EffectFrame& f) {
  DiagonalFrames(f, [&](double cx, double cy) {
    f.Copy(S, Trunc16(f.width - cx), 0, Trunc16(cx), Trunc16(cy), N, 0, Trunc16(f.height - cy));
  });
}

void SlideBottomLeft(const EffectFrame& f) {
  DiagonalFrames(f, [&](double cx, double cy) {
    f.Copy(S, 0, Trunc16(f.height - cy), Trunc16(cx), Trunc16(cy), N, Trunc16(f.width - cx), 0);
  });
}

void SlideBottomRight(const EffectFrame& f) {
  DiagonalFrames(f, [&](double cx, double cy) {
    f.Copy(S, Trunc16(f.width - cx), Trunc16(f.height - cy), Trunc16(cx), Trunc16(cy), N, 0, 0);
  });
}

void SlideHorzOut(const EffectFrame& f) {
  const int mx = f.width / 2;
  EvenFrames(f, f.width, [&](int, int k) {
    const int w = Trunc16(k / 2.0);
    f.Copy(S, mx - w, 0, w, f.height, N, 0, 0);
    f.Copy(S, mx, 0, w, f.height, N, f.width - w, 0);
  });
}

void SlideHorzIn(const EffectFrame& f) {
  const int mx = f.width / 2;
  EvenFrames(f, f.width, [&](int, int k) {
    const int w = Trunc16(k / 2.0);
    f.Copy(S, 0, 0, w, f.height, N, mx - w, 0);
    f.Copy(S, f.width - w, 0, w, f.height, N, mx, 0);
  });
}

void SlideVertIn(const EffectFrame& f) {
  const int my = f.height / 2;
  EvenFrames(f, f.height, [&](int, int k) {
    const int w = Trunc16(k / 2.0);
    f.Copy(S, 0, 0, f.width, w, N, 0, my - w);
    f.Copy(S, 0, f.height - w, f.width, w, N, 0, my);
  });
}

void SlideVertOut(const EffectFrame& f) {
  const int my = f.height / 2;
  EvenFrames(f, f.height, [&](int, int k) {
    const int w = Trunc16(k / 2.0);
    f.Copy(S, 0, my - w, f.width, w, N, 0, 0);
    f.Copy(S, 0, my, f.width, w, N, 0, f.height - w);
  });
}

void RollRight(const EffectFrame& f) {
  EvenFrames(f, f.width, [&](int, int k) { f.Copy(S, 0, 0, k, f.height, N, 0, 0); });
}

void RollLeft(const EffectFrame& f) {
  EvenFrames(f, f.width,
             [&](int, int k) { f.Copy(S, f.width - k, 0, k, f.height, N, f.width - k, 0); });
}

void RollDown(const EffectFrame& f) {
  EvenFrames(f, f.height, [&](int, int k) { f.Copy(S, 0, 0, f.width, k, N, 0, 0); });
}

void RollUp(const EffectFrame& f) {
  EvenFrames(f, f.height,
             [&](int, int k) { f.Copy(S, 0, f.height - k, f.width, k, N, 0, f.height - k); });
}

void RollOut(const EffectFrame& f) {
  EvenFrames(f, f.width, [&](int, int k) {
    const int x = Trunc16((f.width - k) / 2.0);
    f.Copy(S, x, 0, k, f.height, N, x, 0);
  });
}

void RollIn(const EffectFrame& f) {
  EvenFrames(f, f.width, [&](int, int k) {
    const double h = k / 2.0;
    const int right = Trunc16(f.width - h);
    f.Copy(S, 0, 0, Trunc16(h), f.height, N, 0, 0);
    f.Copy(S, right, 0, Trunc16(h), f.height, N, right, 0);
  });
}

constexpr EffectEntry kMembers[] = {
    {0, "Slide Right", SlideRight},
    {1, "Slide Down", SlideDown},
    {4, "Slide Left", SlideLeft},
    {5, "Slide Up", SlideUp},
    {20, "Slide Bot Left", SlideBottomLeft},
    {21, "Slide Top Left", SlideTopLeft},
    {22, "Slide Bot Right", SlideBottomRight},
    {23, "Slide Top Right", SlideTopRight},
    {11, "Slide Horz Out", SlideHorzOut},
    {12, "Slide Horz In", SlideHorzIn},
    {32, "Slide Vert In", SlideVertIn},
    {33, "Slide Vert Out", SlideVertOut},
    {2, "Roll Right", RollRight},
    {3, "Roll Left", RollLeft},
    {18, "Roll Up", RollUp},
    {19, "Roll Down", RollDown},
    {9, "Roll Out", RollOut},
    {10, "Roll In", RollIn},
};

}  // namespace

std::span<const EffectEntry> SlideRollEffects() { return kMembers; }

}  // namespace zephyra
