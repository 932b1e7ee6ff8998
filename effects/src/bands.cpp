// Drops, band slides, weaves and drips: the new picture cut into bands `grain` thick that come
// in one at a time. A dropped band travels across the old picture to its place, composed in
// scratch A over scratch B (the old picture and the bands already fixed); a sliding band grows in
// from an edge straight onto the screen, 2 pixels per frame; a drip stamps a strip again and
// again on its way, leaving a trail in scratch A.
#include "effect_table.h"
#include "int16_math.h"

#include <algorithm>

namespace zephyra {
namespace {

constexpr Plane S = Plane::Screen;
constexpr Plane N = Plane::New;
constexpr Plane A = Plane::ScratchA;
constexpr Plane B = Plane::ScratchB;

// Whether the new picture holds the columns [left, right) of the rectangle whole, pixel for
// pixel, on a surface the screen's frames do not draw on: then a copy of them, made once, shows
// what copies from the picture itself would. A copy from the picture is clipped to its surface,
// and what a copy would hold outside that is not it.
bool PictureHoldsColumns(const EffectFrame& f, int left, int right) {
  gdi::PixelView picture, screen;
  if (right <= left || !gdi::GetDCPixels(f.hdcSrc, &picture) || gdi::GetMapMode(f.hdcSrc) != gdi::MM_TEXT)
    return false;
  if (gdi::GetDCPixels(f.hdcDest, &screen) && screen.pixels == picture.pixels) return false;
  return f.xSrc + left >= 0 && f.xSrc + right <= picture.width && f.ySrc >= 0 &&
         f.ySrc + f.height <= picture.height;
}

// A column band of the new picture, `grain` wide and as high as the picture, in a surface of its
// own rows: a drop copies the same band into scratch A at every frame, and the picture's rows
// lie a power of two apart at common widths (4096 bytes at 1024 pixels), where a strip's rows
// fall into a few cache sets and come from memory anew at every frame.
class ColumnBand {
 public:
  explicit ColumnBand(const EffectFrame& f) : f_(f) {}
  ~ColumnBand() {
    if (!dc_) return;
    gdi::SelectObject(dc_, replaced_);
    gdi::DeleteObject(bitmap_);
    gdi::DeleteDC(dc_);
  }
  ColumnBand(const ColumnBand&) = delete;
  ColumnBand& operator=(const ColumnBand&) = delete;

  // Takes the band at picture column sx; false when it stays in the picture (see
  // PictureHoldsColumns), and copies are to be made from there.
  bool Load(int sx) {
    loaded_ = false;
    if (!PictureHoldsColumns(f_, sx, sx + f_.grain) || !Surface()) return false;
    gdi::BitBlt(dc_, 0, 0, f_.grain, f_.height, f_.hdcSrc, Add16(f_.xSrc, sx), f_.ySrc, gdi::SRCCOPY);
    return loaded_ = true;
  }
  // What f.Copy(A, x, y, w, h, N, sx, sy) does for the band last asked for at column sx: from
  // the copy when it was loaded.
  void CopyIntoA(int x, int y, int w, int h, int sx, int sy) const {
    if (loaded_) {
      gdi::BitBlt(f_.scratchA, x, y, Low16(w), Low16(h), dc_, 0, sy, gdi::SRCCOPY);
    } else {
      f_.Copy(Plane::ScratchA, x, y, w, h, Plane::New, sx, sy);
    }
  }

 private:
  bool Surface() {
    if (dc_) return true;
    bitmap_ = gdi::CreateCompatibleBitmap(f_.hdcDest, f_.grain, f_.height);
    if (!bitmap_) return false;
    dc_ = gdi::CreateCompatibleDC(f_.hdcDest);
    replaced_ = gdi::SelectObject(dc_, bitmap_);
    return true;
  }
  const EffectFrame& f_;
  gdi::HDC dc_ = 0;
  gdi::HBITMAP bitmap_ = 0;
  gdi::HGDIOBJ replaced_ = 0;
  bool loaded_ = false;
};

// The frames of a drop. Scratch A holds what the screen shows; a frame differs from the one
// before only where the band was and where it is now, so only that strip is put back from B,
// the band drawn into A, and the strip shown. After the fixed bands in B change, and at the
// first frame, the whole of A is composed and shown.
class DropFrames {
 public:
  explicit DropFrames(const EffectFrame& f) : f_(f), band_(f) {}
  void FixedBandsChanged() { whole_ = true; }
  // The column band at picture column sx comes next: its frames take it from a copy.
  void NextColumnBand(int sx) { band_.Load(sx); }

  // One frame with the band at (x, y, w, h) of A, taken from (sx, sy) of the new picture.
  void Show(int x, int y, int w, int h, int sx, int sy) {
    const Area band = Clip({x, y, x + w, y + h});
    if (whole_) {
      f_.CopyWhole(A, B);
      band_.CopyIntoA(x, y, w, h, sx, sy);
      f_.CopyWhole(S, A);
    } else {
      Area strip = Union(shown_, band);
      // Nothing visible moved; the frame is still shown, with one pixel that stays the same.
      if (strip.Empty()) strip = {0, 0, 1, 1};
      f_.Copy(A, strip.left, strip.top, strip.Width(), strip.Height(), B, strip.left, strip.top);
      band_.CopyIntoA(x, y, w, h, sx, sy);
      f_.Copy(S, strip.left, strip.top, strip.Width(), strip.Height(), A, strip.left, strip.top);
    }
    shown_ = band;
    whole_ = false;
    f_.Wait();
  }

 private:
  struct Area {
    int left, top, right, bottom;
    bool Empty() const { return right <= left || bottom <= top; }
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
  };
  Area Clip(Area a) const {
    a = {std::max(a.left, 0), std::max(a.top, 0), std::min(a.right, int(f_.width)),
         std::min(a.bottom, int(f_.height))};
    return a.Empty() ? Area{0, 0, 0, 0} : a;
  }
  static Area Union(Area a, Area b) {
    if (a.Empty()) return b;
    if (b.Empty()) return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
  }

  const EffectFrame& f_;
  ColumnBand band_;
  bool whole_ = true;
  Area shown_{0, 0, 0, 0};
};

void DropDown(const EffectFrame& f) {
  f.CopyWhole(B, S);
  DropFrames frames(f);
  const int g = f.grain, bands = Div16(f.height, g);
  for (int k = 1; k <= bands; ++k) {
    const int kg = Mul16(k, g);
    if (k > 1) {
      const int y = Sub16(f.height, Mul16(k - 1, g));
      f.Copy(B, 0, y, f.width, kg, N, 0, y);
      frames.FixedBandsChanged();
    }
    // From 2 x grain above the top edge down to just above the band's place.
    for (int j = -g; j <= (f.height - kg) / 2 - 1; ++j)
      frames.Show(0, Mul16(2, j), f.width, g, 0, f.height - kg);
  }
}

void DropUp(const EffectFrame& f) {
  f.CopyWhole(B, S);
  DropFrames frames(f);
  const int g = f.grain, bands = Div16(f.height, g);
  for (int k = 0; k <= bands; ++k) {
    const int kg = Mul16(k, g);
    if (k > 0) {
      f.Copy(B, 0, 0, f.width, kg, N, 0, 0);
      frames.FixedBandsChanged();
    }
    for (int j = 0; j <= (f.height - kg) / 2 - 1; ++j)
      frames.Show(0, f.height - Mul16(2, j), f.width, g, 0, kg);
  }
}

void DropRight(const EffectFrame& f) {
  f.CopyWhole(B, S);
  DropFrames frames(f);
  const int g = f.grain, bands = Div16(f.width, g);
  for (int k = 1; k <= bands; ++k) {
    const int kg = Mul16(k, g);
    if (k > 1) {
      const int x = Sub16(f.width, Mul16(k - 1, g));
      f.Copy(B, x, 0, kg, f.height, N, x, 0);
      frames.FixedBandsChanged();
    }
    frames.NextColumnBand(f.width - kg);
    for (int j = -g; j <= (f.width - kg) / 2 - 1; ++j)
      frames.Show(Mul16(2, j), 0, g, f.height, f.width - kg, 0);
  }
}

void DropLeft(const EffectFrame& f) {
  f.CopyWhole(B, S);
  DropFrames frames(f);
  const int g = f.grain, bands = Div16(f.width, g);
  for (int k = 0; k <= bands; ++k) {
    const int kg = Mul16(k, g);
    if (k > 0) {
      f.Copy(B, 0, 0, kg, f.height, N, 0, 0);
      frames.FixedBandsChanged();
    }
    frames.NextColumnBand(kg);
    for (int j = 0; j <= (f.width - kg) / 2 - 1; ++j)
      frames.Show(f.width - Mul16(2, j), 0, g, f.height, kg, 0);
  }
}

enum class From { Left, Right, Top, Bottom };

// Where the frames of a column slide take the band from: scratch A, whose rows are laid out
// apart from the screen-wide pattern (see ColumnBand), holds a copy of it when the picture has
// the band whole.
Plane ColumnBandSource(const EffectFrame& f, int p) {
  const int left = std::max(p, 0), right = std::min(p + int(f.grain), int(f.width));
  if (!PictureHoldsColumns(f, left, right)) return N;
  f.Copy(A, left, 0, right - left, f.height, N, left, 0);
  return A;
}

// Slides one band at position p in from `from`, 2 pixels per frame, straight onto the screen.
void SlideBand(const EffectFrame& f, int p, From from) {
  const int g = f.grain;
  const bool rows = from == From::Left || from == From::Right;
  const int frames = rows ? f.width / 2 : f.height / 2;
  const Plane band = rows ? N : ColumnBandSource(f, p);
  for (int j = 1; j <= frames; ++j) {
    const int d = Mul16(2, j);
    switch (from) {
      case From::Left: f.Copy(S, 0, p, d, g, N, f.width - d, p); break;
      case From::Right: f.Copy(S, f.width - d, p, d, g, N, 0, p); break;
      case From::Top: f.Copy(S, p, 0, g, d, band, p, f.height - d); break;
      case From::Bottom: f.Copy(S, p, f.height - d, g, d, band, p, 0); break;
    }
    f.Wait();
  }
}

// Bands b = 0 .. size div grain at position(b); a weave alternates between the two directions.
template <class Position>
void SlideBands(const EffectFrame& f, bool rows, Position position, From first, From second) {
  const int bands = Div16(rows ? f.height : f.width, f.grain);
  double r = 1.0;
  for (int b = 0; b <= bands; ++b) {
    SlideBand(f, position(b), r > 0 ? first : second);
    r *= -1.0;
  }
}

int Forward(const EffectFrame& f, int b) { return Mul16(b, f.grain); }
int BackwardRows(const EffectFrame& f, int b) { return Sub16(f.height, Mul16(b, f.grain)); }
int BackwardColumns(const EffectFrame& f, int b) { return Sub16(f.width, Mul16(b, f.grain)); }

void RowSlideDown(const EffectFrame& f) {
  SlideBands(f, true, [&](int b) { return Forward(f, b); }, From::Left, From::Left);
}
void RowSlideUp(const EffectFrame& f) {
  SlideBands(f, true, [&](int b) { return BackwardRows(f, b); }, From::Left, From::Left);
}
void ColumnSlideRight(const EffectFrame& f) {
  SlideBands(f, false, [&](int b) { return Forward(f, b); }, From::Top, From::Top);
}
void ColumnSlideLeft(const EffectFrame& f) {
  SlideBands(f, false, [&](int b) { return BackwardColumns(f, b); }, From::Top, From::Top);
}
void RowWeaveDown(const EffectFrame& f) {
  SlideBands(f, true, [&](int b) { return Forward(f, b); }, From::Left, From::Right);
}
void ColumnWeaveRight(const EffectFrame& f) {
  SlideBands(f, false, [&](int b) { return Forward(f, b); }, From::Top, From::Bottom);
}
void RowWeaveUp(const EffectFrame& f) {
  SlideBands(f, true, [&](int b) { return BackwardRows(f, b); }, From::Left, From::Right);
}
void ColumnWeaveLeft(const EffectFrame& f) {
  SlideBands(f, false, [&](int b) { return BackwardColumns(f, b); }, From::Top, From::Bottom);
}

// Scratch A starts as the old picture once and is never refreshed, so every stamp stays.
void StartDrip(const EffectFrame& f) {
  f.CopyWhole(B, S);
  f.CopyWhole(A, B);
}

// A holds what the screen shows from the start on, so a frame changes only where its stamp lands:
// that strip is shown. A stamp wholly outside the rectangle changes nothing; its frame is still
// shown, with one pixel that stays the same.
void DripStamp(const EffectFrame& f, int y, int sy) {
  f.Copy(A, 0, y, f.width, f.grain, N, 0, sy);
  const int top = std::max(y, 0), bottom = std::min(y + int(f.grain), int(f.height));
  if (bottom > top) {
    f.Copy(S, 0, top, f.width, bottom - top, A, 0, top);
  } else {
    f.Copy(S, 0, 0, 1, 1, A, 0, 0);
  }
  f.Wait();
}

void DripDown(const EffectFrame& f) {
  StartDrip(f);
  const double gd = f.grain;
  const int strips = Div16(f.height, f.grain);
  for (int i = 1; i <= strips; ++i) {
    const int y0 = Trunc16(i * gd);
    for (int j = 0; j <= (f.height - y0) / f.grain; ++j) {
      DripStamp(f, Mul16(j, f.grain), f.height - y0);
    }
  }
}

void DripUp(const EffectFrame& f) {
  StartDrip(f);
  const double gd = f.grain;
  const int strips = Div16(f.height, f.grain);
  for (int i = 0; i <= strips - 1; ++i) {
    const int y0 = Trunc16(i * gd);
    for (int j = 0; j <= (f.height - y0) / f.grain; ++j) {
      DripStamp(f, Sub16(f.height, Mul16(j, f.grain)), y0);
    }
  }
}

constexpr EffectEntry kMembers[] = {
    {48, "Drop Down", DropDown},
    {49, "Drop Up", DropUp},
    {50, "Drop Right", DropRight},
    {51, "Drop Left", DropLeft},
    {52, "Row Slide Down", RowSlideDown},
    {53, "Row Slide Up", RowSlideUp},
    {54, "Column Slide Right", ColumnSlideRight},
    {55, "Column Slide Left", ColumnSlideLeft},
    {56, "Row Weave Down", RowWeaveDown},
    {57, "Column Weave Right", ColumnWeaveRight},
    {58, "Row Weave Up", RowWeaveUp},
    {59, "Column Weave Left", ColumnWeaveLeft},
    {64, "Drip Down", DripDown},
    {65, "Drip up", DripUp},
};

}  // namespace

std::span<const EffectEntry> BandEffects() { return kMembers; }

}  // namespace zephyra
