// Where each effect's first frames take their pixels from: the new picture entering from the
// right edge, the old one leaving toward the right corner, a band coming from the right side.
// A probe names a presented state, a point of the rectangle, and the picture point it must show.
#include "effect_fixture.h"
#include "zephyra2.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace zephyra::test {
namespace {

// 64 x 48, grain 8: one step is 8 across and 6 down; mx = 32, my = 24.
constexpr int kW = 64, kH = 48, kGrain = 8;
constexpr uint32_t kOldSalt = 1, kNewSalt = 2;

enum Source { Old, New };

struct Probe {
  int16_t effect;
  int present;  // 0 is the state after the first present
  int x, y;
  Source source;
  int sx, sy;
};

const Probe kProbes[] = {
    // Slides and rolls.
    {4, 0, 60, 10, New, 4, 10},     {4, 0, 55, 10, Old, 55, 10},
    {1, 0, 10, 3, New, 10, 43},     {5, 0, 10, 45, New, 10, 5},
    {3, 0, 60, 10, New, 60, 10},    {18, 0, 10, 45, New, 10, 45},
    {19, 0, 10, 3, New, 10, 3},     {9, 0, 30, 10, New, 30, 10},
    {9, 0, 27, 10, Old, 27, 10},    {12, 1, 1, 10, New, 29, 10},
    {12, 1, 61, 10, New, 33, 10},   {32, 1, 5, 1, New, 5, 21},
    {32, 1, 5, 45, New, 5, 25},     {33, 1, 5, 21, New, 5, 1},
    {33, 1, 5, 25, New, 5, 45},     {22, 0, 57, 43, New, 1, 1},
    {23, 0, 57, 1, New, 1, 43},
    // Stretches grow from their own edge: the far side is still old.
    {14, 0, 5, 10, Old, 5, 10},     {15, 0, 10, 45, Old, 10, 45},
    {16, 0, 10, 3, Old, 10, 3},     {6, 0, 60, 45, Old, 60, 45},
    {17, 0, 2, 2, Old, 2, 2},
    // Pushes and reveals.
    {25, 0, 0, 10, Old, 8, 10},     {25, 0, 60, 10, New, 4, 10},
    {26, 0, 10, 8, Old, 10, 0},     {26, 0, 10, 3, New, 10, 43},
    {27, 0, 10, 0, Old, 10, 8},     {27, 0, 10, 45, New, 10, 5},
    {28, 0, 0, 10, Old, 8, 10},     {28, 0, 60, 10, New, 60, 10},
    {29, 0, 8, 10, Old, 0, 10},     {29, 0, 3, 10, New, 3, 10},
    {30, 0, 10, 0, Old, 10, 8},     {30, 0, 10, 45, New, 10, 45},
    {31, 0, 10, 8, Old, 10, 0},     {31, 0, 10, 3, New, 10, 3},
    {40, 1, 8, 0, Old, 0, 6},       {40, 1, 2, 45, New, 2, 45},
    {41, 1, 0, 0, Old, 8, 6},       {41, 1, 60, 45, New, 60, 45},
    {42, 1, 8, 6, Old, 0, 0},       {42, 1, 2, 2, New, 2, 2},
    {43, 1, 0, 6, Old, 8, 0},       {43, 1, 60, 2, New, 60, 2},
    {45, 0, 10, 0, Old, 10, 8},     {45, 0, 10, 32, Old, 10, 24},
    {45, 0, 10, 20, New, 10, 20},   {62, 0, 5, 8, Old, 5, 0},
    {62, 0, 40, 0, Old, 40, 8},     {62, 0, 5, 3, New, 5, 3},
    {62, 0, 40, 45, New, 40, 45},   {63, 0, 8, 5, Old, 0, 5},
    {63, 0, 0, 30, Old, 8, 30},     {63, 0, 3, 5, New, 3, 5},
    {63, 0, 60, 30, New, 60, 30},   {68, 0, 5, 3, New, 5, 3},
    {68, 0, 5, 8, Old, 5, 8},       {68, 0, 40, 45, New, 40, 45},
    {68, 0, 40, 0, Old, 40, 0},     {61, 2, 0, 0, New, 24, 18},
    {61, 2, 63, 47, New, 39, 29},
    // Slats.
    {38, 5, 0, 0, New, 54, 0},      {38, 5, 60, 10, New, 6, 10},
    {35, 0, 5, 8, New, 5, 8},       {35, 0, 5, 9, Old, 5, 9},
    // Drops and band slides.
    {50, 10, 4, 10, New, 56, 10},   {50, 10, 3, 10, Old, 3, 10},
    {51, 1, 62, 10, New, 0, 10},    {51, 1, 61, 10, Old, 61, 10},
    {54, 0, 3, 1, New, 3, 47},      {55, 0, 60, 1, New, 60, 47},
    {57, 24, 10, 47, New, 10, 1},   {58, 0, 63, 45, New, 1, 45},
    {59, 0, 60, 47, New, 60, 1},    {53, 0, 1, 45, New, 63, 45},
};

TEST(EffectMotion, FirstFramesTakeTheirPixelsFromWhereTheEffectMovesThem) {
  std::map<int16_t, std::vector<std::vector<uint32_t>>> runs;
  for (const Probe& p : kProbes) {
    if (!runs.count(p.effect)) {
      ScreenSurface screen(kW, kH, kOldSalt, true);
      MemorySurface picture(kW, kH, kNewSalt);
      DOEFFECT(screen.dc(), 0, 0, kW, kH, picture.dc(), 0, 0, p.effect, 0, kGrain);
      runs[p.effect] = std::move(screen.snapshots);
    }
    const auto& states = runs[p.effect];
    SCOPED_TRACE(testing::Message() << "effect " << p.effect << ", present " << p.present
                                    << ", point " << p.x << "," << p.y);
    ASSERT_LT(size_t(p.present), states.size());
    const uint32_t shown = states[p.present][p.y * kW + p.x] & 0x00FFFFFF;
    EXPECT_EQ(shown, PatternPixel(p.sx, p.sy, p.source == New ? kNewSalt : kOldSalt));
  }
}

// A picture that does not reach across the rectangle: blits from it are clipped to its surface,
// so the part of a band beyond it keeps what the screen showed.
TEST(EffectMotion, ColumnBandsBeyondAPictureTooSmallLeaveTheOldPicture) {
  struct Case {
    int16_t effect;
    int pictureW, pictureH;
    int present;  // -1: the last frame before the final copy
    int x, y;
    Source source;
    int sx, sy;
  };
  // Slides: nine bands of 24 frames; band 7 is columns 56 to 63, and its last frame shows it whole.
  const Case cases[] = {
      {54, 60, 48, 7 * 24 + 23, 57, 10, New, 57, 10}, {54, 60, 48, 7 * 24 + 23, 61, 10, Old, 61, 10},
      {57, 60, 48, 7 * 24 + 23, 57, 30, New, 57, 30}, {57, 60, 48, 7 * 24 + 23, 61, 30, Old, 61, 30},
      {54, 64, 40, -1, 3, 10, New, 3, 10},            {54, 64, 40, -1, 3, 45, Old, 3, 45},
      {55, 64, 40, -1, 60, 45, Old, 60, 45},
      // The first band of a drop to the right, columns 56 to 63, at x = 4.
      {50, 60, 48, 10, 5, 10, New, 57, 10},           {50, 60, 48, 10, 9, 10, Old, 9, 10},
  };
  for (const Case& c : cases) {
    ScreenSurface screen(kW, kH, kOldSalt, true);
    MemorySurface picture(c.pictureW, c.pictureH, kNewSalt);
    DOEFFECT(screen.dc(), 0, 0, kW, kH, picture.dc(), 0, 0, c.effect, 0, kGrain);
    SCOPED_TRACE(testing::Message() << "effect " << c.effect << " from " << c.pictureW << "x" << c.pictureH
                                    << ", present " << c.present << ", point " << c.x << "," << c.y);
    ASSERT_GE(screen.snapshots.size(), 2u);
    const size_t present = c.present < 0 ? screen.snapshots.size() - 2 : size_t(c.present);
    ASSERT_LT(present, screen.snapshots.size());
    const uint32_t shown = screen.snapshots[present][size_t(c.y * kW + c.x)] & 0x00FFFFFF;
    EXPECT_EQ(shown, PatternPixel(c.sx, c.sy, c.source == New ? kNewSalt : kOldSalt));
  }
}

// A new picture on the screen's own surface changes as the frames draw: every frame of a column
// slide or drop reads the band as the frames before it left it.
TEST(EffectMotion, ColumnBandsFromTheScreenItselfReadWhatEarlierFramesDrew) {
  for (int16_t effect : {54, 57}) {
    SCOPED_TRACE(testing::Message() << "effect " << effect);
    ScreenSurface screen(kW, kH, kOldSalt);
    DOEFFECT(screen.dc(), 0, 0, kW, kH, screen.dc(), 0, 0, effect, 0, kGrain);
    // The same blits one by one: band b slides in from the top (from the bottom for odd b of 57).
    MemorySurface model(kW, kH, kOldSalt);
    for (int b = 0; b <= kW / kGrain; ++b) {
      const int p = b * kGrain;
      const bool fromBottom = effect == 57 && b % 2 == 1;
      for (int j = 1; j <= kH / 2; ++j) {
        const int d = 2 * j, w = std::min(kGrain, kW - p);
        if (w <= 0) continue;
        if (fromBottom) {
          gdi::BitBlt(model.dc(), p, kH - d, w, d, model.dc(), p, 0, gdi::SRCCOPY);
        } else {
          gdi::BitBlt(model.dc(), p, 0, w, d, model.dc(), p, kH - d, gdi::SRCCOPY);
        }
      }
    }
    int differ = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) differ += (screen.At(x, y) & 0xFFFFFF) != (model.At(x, y) & 0xFFFFFF);
    EXPECT_EQ(differ, 0);
  }
}

}  // namespace
}  // namespace zephyra::test
