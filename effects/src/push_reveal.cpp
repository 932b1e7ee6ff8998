// Pushes, reveals and splits: the old picture (kept in scratch B), the new one, or both move,
// so every frame is composed in scratch A and shown with one whole-rectangle blit. In a push the
// new picture shoves the old one out; in a reveal the old picture, whole or cut into halves or
// quarters, slides or is wiped away from the new one standing behind it.
#include "effect_table.h"
#include "int16_math.h"
#include "piece_batch.h"

namespace zephyra {
namespace {

constexpr Plane S = Plane::Screen;
constexpr Plane N = Plane::New;
constexpr Plane A = Plane::ScratchA;
constexpr Plane B = Plane::ScratchB;

double VerticalStep(const EffectFrame& f) {
  return double(f.grain) / double(f.width) * double(f.height);
}

// Saves the old picture, then runs frames i = first, first + step ... up to (or, for a negative
// step, down to) last, composing each in scratch A with compose(i) and showing it. The direction
// is the member's own, never guessed from the bounds: a count that comes out below its first
// frame (a grain above the height, the half width or the half height) means no frames.
// A frame's blits into A are made row by row, and each row of A goes to the screen as soon as
// it is made, while it is still in the cache: on a large screen the four surfaces do not fit in
// it together, and a frame composed whole before it is shown would read all of A back.
template <class Compose>
void SteppedFrames(const EffectFrame& f, int first, int last, int step, Compose compose) {
  f.CopyWhole(B, S);
  for (int i = first; (step > 0 ? i <= last : i >= last); i += step) {
    PieceBatch frame(f, A);
    compose(i, frame);
    frame.FlushAndShowWhole();
    f.Wait();
  }
}

template <class Compose>
void ComposedFrames(const EffectFrame& f, int first, int last, Compose compose) {
  SteppedFrames(f, first, last, 1, compose);
}

int Across(const EffectFrame& f) { return Div16(f.width, f.grain); }
int Down(const EffectFrame& f) { return Div16(f.height, f.grain); }

void PushRight(const EffectFrame& f) {
  ComposedFrames(f, 1, Across(f), [&](int i, PieceBatch& a) {
    const int k = Mul16(i, f.grain);
    a.Copy(k, 0, f.width - k, f.height, B, 0, 0);
    a.Copy(0, 0, k, f.height, N, f.width - k, 0);
  });
}

void PushLeft(const EffectFrame& f) {
  ComposedFrames(f, 1, Across(f), [&](int i, PieceBatch& a) {
    const int k = Mul16(i, f.grain);
    a.Copy(0, 0, f.width - k, f.height, B, k, 0);
    a.Copy(f.width - k, 0, k, f.height, N, 0, 0);
  });
}

void PushDown(const EffectFrame& f) {
  ComposedFrames(f, 1, Down(f), [&](int i, PieceBatch& a) {
    const int k = Mul16(i, f.grain);
    a.Copy(0, k, f.width, f.height - k, B, 0, 0);
    a.Copy(0, 0, f.width, k, N, 0, f.height - k);
  });
}

void PushUp(const EffectFrame& f) {
  ComposedFrames(f, 1, Down(f), [&](int i, PieceBatch& a) {
    const int k = Mul16(i, f.grain);
    a.Copy(0, 0, f.width, f.height - k, B, 0, k);
    a.Copy(0, f.height - k, f.width, k, N, 0, 0);
  });
}

void RevealLeft(const EffectFrame& f) {
  ComposedFrames(f, 1, Across(f), [&](int i, PieceBatch& a) {
    const int k = Mul16(i, f.grain);
    a.Copy(0, 0, f.width - k, f.height, B, k, 0);
    a.Copy(f.width - k, 0, k, f.height, N, f.width - k, 0);
  });
}

void RevealRight(const EffectFrame& f) {
  ComposedFrames(f, 1, Across(f), [&](int i, PieceBatch& a) {
    const int k = Mul16(i, f.grain);
    a.Copy(k, 0, f.width - k, f.height, B, 0, 0);
    a.Copy(0, 0, k, f.height, N, 0, 0);
  });
}

void RevealUp(const EffectFrame& f) {
  ComposedFrames(f, 1, Down(f), [&](int i, PieceBatch& a) {
    const int k = Mul16(i, f.grain);
    a.Copy(0, 0, f.width, f.height - k, B, 0, k);
    a.Copy(0, f.height - k, f.width, k, N, 0, f.height - k);
  });
}

void RevealDown(const EffectFrame& f) {
  ComposedFrames(f, 1, Down(f), [&](int i, PieceBatch& a) {
    const int k = Mul16(i, f.grain);
    a.Copy(0, k, f.width, f.height - k, B, 0, 0);
    a.Copy(0, 0, f.width, k, N, 0, 0);
  });
}

// The diagonal reveals: frame 0 shows the old picture whole; the old picture then leaves by
// grain across and grain / width x height down per frame. place(a, dx, dy, w, h) draws the old
// picture into the frame.
template <class Place>
void DiagonalReveal(const EffectFrame& f, Place place) {
  const double gy = VerticalStep(f);
  ComposedFrames(f, 0, Across(f), [&](int i, PieceBatch& a) {
    const double dx = i * double(f.grain), dy = i * gy;
    a.Copy(0, 0, f.width, f.height, N, 0, 0);
    place(a, dx, dy, Trunc16(f.width - dx), Trunc16(f.height - dy));
  });
}

void RevealDiagUpRight(const EffectFrame& f) {
  DiagonalReveal(f, [&](PieceBatch& a, double dx, double dy, int w, int h) {
    a.Copy(Trunc16(dx), 0, w, h, B, 0, Trunc16(dy));
  });
}

void RevealDiagUpLeft(const EffectFrame& f) {
  DiagonalReveal(f, [&](PieceBatch& a, double dx, double dy, int w, int h) {
    a.Copy(0, 0, w, h, B, Trunc16(dx), Trunc16(dy));
  });
}

void RevealDiagBottomRight(const EffectFrame& f) {
  DiagonalReveal(f, [&](PieceBatch& a, double dx, double dy, int w, int h) {
    a.Copy(Trunc16(dx), Trunc16(dy), w, h, B, 0, 0);
  });
}

void RevealDiagBottomLeft(const EffectFrame& f) {
  DiagonalReveal(f, [&](PieceBatch& a, double dx, double dy, int w, int h) {
    a.Copy(0, Trunc16(dy), w, h, B, Trunc16(dx), 0);
  });
}

void RevealOpenHorizontal(const EffectFrame& f) {
  const int mx = f.width / 2;
  ComposedFrames(f, 1, Div16(mx, f.grain), [&](int i, PieceBatch& a) {
    const int k = Mul16(i, f.grain);
    a.Copy(0, 0, f.width, f.height, N, 0, 0);
    a.Copy(0, 0, mx - k, f.height, B, k, 0);
    a.Copy(mx + k, 0, mx - k, f.height, B, mx, 0);
  });
}

void RevealOpenVertical(const EffectFrame& f) {
  const int my = f.height / 2;
  ComposedFrames(f, 1, Div16(my, f.grain), [&](int i, PieceBatch& a) {
    const int k = Mul16(i, f.grain);
    a.Copy(0, 0, f.width, f.height, N, 0, 0);
    a.Copy(0, 0, f.width, my - k, B, 0, k);
    a.Copy(0, my + k, f.width, my - k, B, 0, my);
  });
}

// The four quarters of `from` into the frame, each pushed out of the centre toward its corner by (dx, dy).
void FourQuarters(const EffectFrame& f, PieceBatch& a, int i, Plane from) {
  const int mx = f.width / 2, my = f.height / 2;
  const double dx = i * double(f.grain), dy = i * VerticalStep(f);
  const int cw = Trunc16(mx - dx), ch = Trunc16(my - dy);
  a.Copy(0, 0, cw, ch, from, Trunc16(dx), Trunc16(dy));
  a.Copy(Trunc16(mx + dx), 0, cw, ch, from, mx, Trunc16(dy));
  a.Copy(0, Trunc16(my + dy), cw, ch, from, Trunc16(dx), my);
  a.Copy(Trunc16(mx + dx), Trunc16(my + dy), cw, ch, from, mx, my);
}

void Reveal4Corner(const EffectFrame& f) {
  ComposedFrames(f, 0, Div16(f.width / 2, f.grain), [&](int i, PieceBatch& a) {
    a.Copy(0, 0, f.width, f.height, N, 0, 0);
    FourQuarters(f, a, i, B);
  });
}

void Slide4Corner(const EffectFrame& f) {
  // Counts down to frame 0, whose quarters are the new picture in place.
  SteppedFrames(f, Div16(f.width / 2, f.grain) + 1, 0, -1, [&](int i, PieceBatch& a) {
    a.Copy(0, 0, f.width, f.height, B, 0, 0);
    FourQuarters(f, a, i, N);
  });
}

void RevealSplitVertical(const EffectFrame& f) {
  const int mx = f.width / 2;
  ComposedFrames(f, 1, Down(f), [&](int i, PieceBatch& a) {
    const int k = Mul16(i, f.grain);
    a.Copy(0, 0, f.width, f.height, N, 0, 0);
    a.Copy(0, k, mx, f.height - k, B, 0, 0);
    a.Copy(mx, 0, mx, f.height - k, B, mx, k);
  });
}

void RevealSplitHorizontal(const EffectFrame& f) {
  const int my = f.height / 2;
  ComposedFrames(f, 1, Across(f), [&](int i, PieceBatch& a) {
    const int k = Mul16(i, f.grain);
    a.Copy(0, 0, f.width, f.height, N, 0, 0);
    a.Copy(k, 0, f.width - k, my, B, 0, 0);
    a.Copy(0, my, f.width - k, my, B, k, my);
  });
}

void RevealRollVertical(const EffectFrame& f) {
  const int mx = f.width / 2;
  ComposedFrames(f, 1, Down(f), [&](int i, PieceBatch& a) {
    const int k = Mul16(i, f.grain);
    a.Copy(0, 0, f.width, f.height, N, 0, 0);
    a.Copy(0, k, mx, f.height - k, B, 0, k);
    a.Copy(mx, 0, mx, f.height - k, B, mx, 0);
  });
}

constexpr EffectEntry kMembers[] = {
    {24, "Push Right", PushRight},
    {25, "Push Left", PushLeft},
    {26, "Push Down", PushDown},
    {27, "Push Up", PushUp},
    {28, "Reveal Left", RevealLeft},
    {29, "Reveal Right", RevealRight},
    {30, "Reveal Up", RevealUp},
    {31, "Reveal Down", RevealDown},
    {40, "Reveal Diag UR", RevealDiagUpRight},
    {41, "Reveal Diag UL", RevealDiagUpLeft},
    {42, "Reveal Diag BR", RevealDiagBottomRight},
    {43, "Reveal Diag BL", RevealDiagBottomLeft},
    {44, "Reveal Open H", RevealOpenHorizontal},
    {45, "Reveal Open V", RevealOpenVertical},
    {60, "Reveal 4 Corner", Reveal4Corner},
    {61, "Slide 4 Corner", Slide4Corner},
    {62, "Reveal Splt Vrt", RevealSplitVertical},
    {63, "Reveal Splt Hrz", RevealSplitHorizontal},
    {68, "Reveal Roll Vrt", RevealRollVertical},
};

}  // namespace

std::span<const EffectEntry> PushRevealEffects() { return kMembers; }

}  // namespace zephyra
