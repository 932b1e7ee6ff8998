// Blinds and interlaces: the rectangle is cut into parallel slats that all change at once.
// Scratch A starts as the old picture and keeps what earlier frames drew into it; every frame
// is shown with one whole-rectangle blit.
#include "effect_table.h"
#include "int16_math.h"
#include "piece_batch.h"

namespace zephyra {
namespace {

constexpr Plane S = Plane::Screen;
constexpr Plane N = Plane::New;
constexpr Plane A = Plane::ScratchA;
constexpr Plane B = Plane::ScratchB;

// Frames i = 0 .. last; each draws every slat into A with slats(i, frame) and is shown whole.
template <class Slats>
void SlatFrames(const EffectFrame& f, int last, Slats slats) {
  for (int i = 0; i <= last; ++i) {
    PieceBatch frame(f, A);
    slats(i, frame);
    frame.FlushAndShowWhole();
    f.Wait();
  }
}

void HorizontalBlinds(const EffectFrame& f) {
  f.CopyWhole(A, S);
  const double gd = f.grain;
  const int slats = Div16(f.height, f.grain);
  SlatFrames(f, f.grain - 1, [&](int i, PieceBatch& frame) {
    for (int j = 0; j <= slats; ++j) {
      const int y = Trunc16(j * gd + i);
      frame.Copy(0, y, f.width, 1, N, 0, y);
    }
  });
}

void VerticalBlinds(const EffectFrame& f) {
  f.CopyWhole(A, S);
  const double gd = f.grain;
  const int slats = Div16(f.width, f.grain);
  SlatFrames(f, f.grain - 1, [&](int i, PieceBatch& frame) {
    for (int j = 0; j <= slats; ++j) {
      const int x = Trunc16(j * gd + i);
      frame.Copy(x, 0, 1, f.height, N, x, 0);
    }
  });
}

void VerticalPushBlind(const EffectFrame& f) {
  f.CopyWhole(A, S);
  f.CopyWhole(B, S);
  const double gd = f.grain;
  // One slat more than the whole ones, so that a partial slat at the right edge moves too.
  const int slats = Div16(f.width, f.grain);
  SlatFrames(f, f.grain - 1, [&](int i, PieceBatch& frame) {
    for (int j = 0; j <= slats; ++j) {
      const double x0 = j * gd;
      // The slat's old content moves right by i; the new slat's last i columns enter at its left.
      frame.Copy(Trunc16(x0 + i), 0, f.grain - i, f.height, B, Trunc16(x0), 0);
      frame.Copy(Trunc16(x0), 0, i, f.height, N, Trunc16((f.grain + x0) - i), 0);
    }
  });
}

void VerticalInterlace(const EffectFrame& f) {
  f.CopyWhole(A, S);
  const double gd = f.grain;
  const int slats = Div16(f.width, f.grain);
  SlatFrames(f, f.height / 2 - 1, [&](int i, PieceBatch& frame) {
    const int h = Mul16(2, i);
    for (int j = 0; j <= slats; ++j) {
      const int x = Trunc16(gd * 2.0 * j);
      const int odd = Trunc16(x + gd);
      frame.Copy(x, 0, Trunc16(gd), h, N, x, f.height - h);
      frame.Copy(odd, f.height - h, Trunc16(gd), h, N, odd, 0);
    }
  });
}

void HorizontalInterlace(const EffectFrame& f) {
  f.CopyWhole(A, S);
  const double gd = f.grain;
  const int slats = Div16(f.height, f.grain);
  SlatFrames(f, f.width / 2 - 1, [&](int i, PieceBatch& frame) {
    const int w = Mul16(2, i);
    for (int j = 0; j <= slats; ++j) {
      const int y = Trunc16(gd * 2.0 * j);
      const int odd = Trunc16(y + gd);
      frame.Copy(0, y, w, Trunc16(gd), N, f.width - w, y);
      frame.Copy(f.width - w, odd, w, Trunc16(gd), N, 0, odd);
    }
  });
}

constexpr EffectEntry kMembers[] = {
    {35, "Horz Blinds", HorizontalBlinds},
    {36, "Vert Blinds", VerticalBlinds},
    {39, "Vert Push Blind", VerticalPushBlind},
    {37, "Vert Interlace", VerticalInterlace},
    {38, "Horz Interlace", HorizontalInterlace},
};

}  // namespace

std::span<const EffectEntry> BlindEffects() { return kMembers; }

}  // namespace zephyra
