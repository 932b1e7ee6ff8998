// Stretches, Explode and Implode: the whole of one picture scaled into a growing (or, for
// Implode, shrinking) rectangle. The direct members squeeze the new picture onto the screen over
// the old one; Explode and Implode compose each frame in scratch A from the saved old picture,
// so the screen only ever receives whole frames.
#include "effect_table.h"
#include "int16_math.h"

namespace zephyra {
namespace {

constexpr Plane S = Plane::Screen;
constexpr Plane N = Plane::New;
constexpr Plane A = Plane::ScratchA;
constexpr Plane B = Plane::ScratchB;

// Growth per frame down the picture when the width grows by grain.
double VerticalStep(const EffectFrame& f) {
  return double(f.grain) / double(f.width) * double(f.height);
}

// Frames i = 1 .. size div grain with k = i x grain; draw(i, k).
template <class Draw>
void GrainFrames(const EffectFrame& f, int size, Draw draw) {
  const int n = Div16(size, f.grain);
  for (int i = 1; i <= n; ++i) {
    draw(i, Mul16(i, f.grain));
    f.Wait();
  }
}

void StretchRight(const EffectFrame& f) {
  GrainFrames(f, f.width, [&](int, int k) { f.StretchWhole(S, 0, 0, k, f.height, N); });
}

void StretchLeft(const EffectFrame& f) {
  GrainFrames(f, f.width, [&](int, int k) { f.StretchWhole(S, f.width - k, 0, k, f.height, N); });
}

void StretchDown(const EffectFrame& f) {
  GrainFrames(f, f.height, [&](int, int k) { f.StretchWhole(S, 0, 0, f.width, k, N); });
}

void StretchUp(const EffectFrame& f) {
  GrainFrames(f, f.height, [&](int, int k) { f.StretchWhole(S, 0, f.height - k, f.width, k, N); });
}

void StretchDiagonalLeft(const EffectFrame& f) {
  const double gy = VerticalStep(f);
  GrainFrames(f, f.width, [&](int i, int k) { f.StretchWhole(S, 0, 0, k, Trunc16(i * gy), N); });
}

void StretchDiagonalRight(const EffectFrame& f) {
  const double gy = VerticalStep(f);
  GrainFrames(f, f.width,
              [&](int i, int k) { f.StretchWhole(S, f.width - k, 0, k, Trunc16(i * gy), N); });
}

// Stretches the whole of `from` into scratch A, centred, at cw x ch.
void StretchCentred(const EffectFrame& f, double cw, double ch, Plane from) {
  const int x = Trunc16(f.width / 2 - cw / 2.0);
  const int y = Trunc16(f.height / 2 - ch / 2.0);
  f.StretchWhole(A, x, y, Trunc16(cw), Trunc16(ch), from);
}

void Explode(const EffectFrame& f) {
  f.CopyWhole(B, S);
  const double gy = VerticalStep(f);
  GrainFrames(f, f.width, [&](int i, int k) {
    f.CopyWhole(A, B);
    StretchCentred(f, k, i * gy, N);
    f.CopyWhole(S, A);
  });
}

void Implode(const EffectFrame& f) {
  f.CopyWhole(B, S);
  const double gx = f.grain, gy = VerticalStep(f);
  const int n = Div16(f.width, f.grain);
  // The first frame is one step larger than the rectangle; the last is two steps small.
  for (int i = n + 1; i >= 2; --i) {
    f.CopyWhole(A, N);
    StretchCentred(f, i * gx, i * gy, B);
    f.CopyWhole(S, A);
    f.Wait();
  }
}

constexpr EffectEntry kMembers[] = {
    {13, "Stretch Right", StretchRight},
    {14, "Stretch Left", StretchLeft},
    {15, "Stretch Down", StretchDown},
    {16, "Stretch Up", StretchUp},
    {6, "Strtch Diag Lt", StretchDiagonalLeft},
    {17, "Strtch Diag Rt", StretchDiagonalRight},
    {7, "Explode", Explode},
    {34, "Implode", Implode},
};

}  // namespace

std::span<const EffectEntry> StretchEffects() { return kMembers; }

}  // namespace zephyra
