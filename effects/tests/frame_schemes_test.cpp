// The frame counts and the blits of chosen frames, against values worked out by hand from the
// frame schemes: the even and diagonal slides, the stretches, the composed pushes and reveals,
// the slats, the bands and the drips.
#include "effect_fixture.h"
#include "zephyra2.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace zephyra::test {
namespace {

struct Recorded {
  std::vector<Blit> all, screen;
  std::vector<std::vector<uint32_t>> snapshots;  // the screen after each present
};

// Runs one effect at origin 0 on a memory-free screen of the rectangle's size.
Recorded Record(int16_t effect, int16_t width, int16_t height, int16_t grain,
                bool snapshots = false) {
  ScreenSurface screen(width, height, 1, snapshots);
  MemorySurface picture(width, height, 2);
  BlitRecorder recorder(screen.dc(), picture.dc());
  DOEFFECT(screen.dc(), 0, 0, width, height, picture.dc(), 0, 0, effect, 0, grain);
  return {recorder.all, recorder.OnScreen(), std::move(screen.snapshots)};
}

// The blits made between one screen blit and the one before it: the composition of a frame.
std::vector<Blit> Composition(const Recorded& r, size_t frame) {
  std::vector<Blit> out;
  size_t seen = 0;
  for (const Blit& b : r.all) {
    if (b.to == "S") {
      if (seen++ == frame) return out;
      out.clear();
    } else {
      out.push_back(b);
    }
  }
  return {};
}

const Blit kFinal640 = ScreenCopy(0, 0, 640, 480, 0, 0);

TEST(SlideAndRoll, EvenSchemeShowsGrowingStripsUntilTheFinalCopy) {
  // 640 div 7 = 91 frames of 7, 14 ... 637 columns; the last 3 columns wait for the final copy.
  const Recorded r = Record(0, 640, 480, 7);
  ASSERT_EQ(r.screen.size(), 92u);
  EXPECT_EQ(r.screen[0], ScreenCopy(0, 0, 7, 480, 633, 0));
  EXPECT_EQ(r.screen[90], ScreenCopy(0, 0, 637, 480, 3, 0));
  EXPECT_EQ(r.screen[91], kFinal640);

  // grain 300: two frames of 320 and 640 columns (u = 640 div 2).
  const Recorded roll = Record(2, 640, 480, 300);
  EXPECT_EQ(roll.screen, (std::vector<Blit>{ScreenCopy(0, 0, 320, 480, 0, 0),
                                            ScreenCopy(0, 0, 640, 480, 0, 0), kFinal640}));
}

TEST(SlideAndRoll, DiagonalSchemeTruncatesEachExpressionOnItsOwn) {
  // n = 64, gy = 7.5: frame 1 is 10 x 7 taken from (630, 472).
  const Recorded r = Record(21, 640, 480, 10);
  ASSERT_EQ(r.screen.size(), 65u);
  EXPECT_EQ(r.screen[0], ScreenCopy(0, 0, 10, 7, 630, 472));
  EXPECT_EQ(r.screen[1], ScreenCopy(0, 0, 20, 15, 620, 465));
  EXPECT_EQ(r.screen[63], ScreenCopy(0, 0, 640, 480, 0, 0));
  // The bottom-left slide starts its rows at trunc(480 - 7.5) = 472.
  EXPECT_EQ(Record(20, 640, 480, 10).screen[0], ScreenCopy(0, 472, 10, 7, 630, 0));
}

TEST(SlideAndRoll, TwoSidedEffectsUseHalfTheFrameSize) {
  // Roll In on 21 columns, grain 7: u = 7, so frame 1 has h = 3.5, strips of 3 columns at 0 and
  // at trunc(21 - 3.5) = 17, which leaves column 20 and the middle for later frames.
  const Recorded r = Record(10, 21, 10, 7);
  ASSERT_EQ(r.screen.size(), 7u);
  EXPECT_EQ(r.screen[0], ScreenCopy(0, 0, 3, 10, 0, 0));
  EXPECT_EQ(r.screen[1], ScreenCopy(17, 0, 3, 10, 17, 0));
  // Slide Horz Out grows both halves from the centre column mx = 10.
  const Recorded out = Record(11, 21, 10, 7);
  EXPECT_EQ(out.screen[0], ScreenCopy(7, 0, 3, 10, 0, 0));
  EXPECT_EQ(out.screen[1], ScreenCopy(10, 0, 3, 10, 18, 0));
}

TEST(SlideAndRoll, VerticalEffectsWithGrainAboveTheHeightShowOnlyTheFinalCopy) {
  for (int16_t effect : {1, 5, 18, 19, 32, 33}) {
    EXPECT_EQ(Record(effect, 64, 20, 30).screen.size(), 1u) << effect;
  }
}

TEST(Stretch, ExplodeGrowsTheWholePictureOutOfTheCentre) {
  const Recorded r = Record(7, 640, 480, 10);
  ASSERT_EQ(r.screen.size(), 65u);
  // Each frame: the old picture into A, the new picture stretched into A, A to the screen.
  const std::vector<Blit> first = Composition(r, 0);
  ASSERT_EQ(first.size(), 3u);  // after the copy of the old picture into B
  EXPECT_EQ(first[1], ScratchCopy("M", 0, 0, 640, 480, 0, 0));
  EXPECT_EQ(first[2], (Blit{true, "M", "N", 315, 236, 10, 7, 0, 0, gdi::SRCCOPY}));
  EXPECT_EQ(Composition(r, 63).back(), (Blit{true, "M", "N", 0, 0, 640, 480, 0, 0, gdi::SRCCOPY}));
  EXPECT_EQ(r.screen[0], (Blit{false, "S", "M", 0, 0, 640, 480, 0, 0, gdi::SRCCOPY}));
}

TEST(Stretch, ImplodeStartsOneStepLargerThanTheRectangle) {
  const Recorded r = Record(34, 640, 480, 10);
  ASSERT_EQ(r.screen.size(), 65u);  // i = 65 down to 2
  EXPECT_EQ(Composition(r, 0).back(), (Blit{true, "M", "M", -5, -3, 650, 487, 0, 0, gdi::SRCCOPY}));
  EXPECT_EQ(Composition(r, 63).back(), (Blit{true, "M", "M", 310, 232, 20, 15, 0, 0, gdi::SRCCOPY}));
}

TEST(Stretch, DirectMembersSqueezeTheWholePictureIntoTheStrip) {
  const Recorded r = Record(13, 100, 40, 30);
  auto stretch = [](int x, int y, int w, int h) {
    return Blit{true, "S", "N", x, y, w, h, 0, 0, gdi::SRCCOPY};
  };
  EXPECT_EQ(r.screen, (std::vector<Blit>{stretch(0, 0, 30, 40), stretch(0, 0, 60, 40),
                                         stretch(0, 0, 90, 40), ScreenCopy(0, 0, 100, 40, 0, 0)}));
  // The diagonal stretch grows down by trunc(i x 30 / 100 x 40).
  EXPECT_EQ(Record(17, 100, 40, 30).screen[1], stretch(40, 0, 60, 24));
  // Stretch Up has no frame when the grain exceeds the height.
  EXPECT_EQ(Record(16, 100, 20, 30).screen.size(), 1u);
}

TEST(PushReveal, PushMovesBothPicturesTogether) {
  const Recorded r = Record(24, 640, 480, 64, true);
  ASSERT_EQ(r.screen.size(), 11u);
  EXPECT_EQ(Composition(r, 0), (std::vector<Blit>{ScratchCopy("S", 0, 0, 640, 480, 0, 0),
                                                  ScratchCopy("M", 64, 0, 576, 480, 0, 0),
                                                  ScratchCopy("N", 0, 0, 64, 480, 576, 0)}));
  // Frame 1 on the screen: the new picture's last 64 columns at the left, the old one shifted.
  MemorySurface picture(640, 480, 2);
  const auto& shown = r.snapshots[0];
  EXPECT_EQ(shown[10 * 640 + 0], picture.At(576, 10));
  EXPECT_EQ(shown[10 * 640 + 64], PatternPixel(0, 10, 1));
}

TEST(PushReveal, MembersWhoseCountComesOutZeroShowOnlyTheFinalCopy) {
  // Counts of the height (64 x 20, grain 30), the half width (mx 32, grain 40) or the half
  // height (my 24, grain 30) that come out 0 leave no frame, and no frame is run backwards.
  struct Case {
    int16_t effect, width, height, grain;
  };
  for (const Case c : {Case{26, 64, 20, 30}, Case{27, 64, 20, 30}, Case{30, 64, 20, 30},
                       Case{31, 64, 20, 30}, Case{62, 64, 20, 30}, Case{68, 64, 20, 30},
                       Case{44, 64, 48, 40}, Case{45, 64, 48, 30}, Case{15, 64, 20, 30},
                       Case{48, 64, 20, 30}, Case{64, 64, 20, 30}, Case{65, 64, 20, 30}}) {
    EXPECT_EQ(Record(c.effect, c.width, c.height, c.grain).screen,
              (std::vector<Blit>{ScreenCopy(0, 0, c.width, c.height, 0, 0)}))
        << "effect " << c.effect;
  }
  // Reveal 4 Corner counts from frame 0, which still shows the old picture.
  EXPECT_EQ(Record(60, 64, 48, 40).screen.size(), 2u);
}

TEST(PushReveal, FrameZeroOfTheDiagonalAndCornerRevealsShowsTheOldPicture) {
  for (int16_t effect : {40, 41, 42, 43, 60}) {
    SCOPED_TRACE(effect);
    const Recorded r = Record(effect, 64, 48, 8, true);
    const size_t frames = effect == 60 ? 32 / 8 + 1 : 64 / 8 + 1;
    ASSERT_EQ(r.screen.size(), frames + 1);
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 64; ++x) ASSERT_EQ(r.snapshots[0][y * 64 + x], PatternPixel(x, y, 1));
  }
}

TEST(PushReveal, RevealOpenShowsTheOddLastColumnAtOnce) {
  const Recorded r = Record(44, 41, 20, 4, true);
  MemorySurface picture(41, 20, 2);
  ASSERT_EQ(r.screen.size(), 20u / 4 + 1);
  EXPECT_EQ(r.snapshots[0][5 * 41 + 40], picture.At(40, 5));
  // The right half moves right by one grain, and the centre shows the new picture.
  EXPECT_EQ(r.snapshots[0][5 * 41 + 39], PatternPixel(35, 5, 1));
  EXPECT_EQ(r.snapshots[0][5 * 41 + 20], picture.At(20, 5));
}

TEST(PushReveal, SlideFourCornerEndsOnTheNewPictureInPlace) {
  const Recorded r = Record(61, 64, 48, 8, true);
  ASSERT_EQ(r.screen.size(), 32u / 8 + 2 + 1);  // frames 5 down to 0, then the final copy
  MemorySurface picture(64, 48, 2);
  // Frame 5 has quarters of no size: the old picture alone.
  EXPECT_EQ(r.snapshots[0][0], PatternPixel(0, 0, 1));
  const auto& last = r.snapshots[r.snapshots.size() - 2];
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) ASSERT_EQ(last[y * 64 + x], picture.At(x, y));
}

TEST(Blinds, SlatsChangeTogetherOneLinePerFrame) {
  // grain 1: one frame in which every row is copied.
  const Recorded one = Record(35, 20, 12, 1);
  EXPECT_EQ(one.screen.size(), 2u);
  EXPECT_EQ(Composition(one, 0).size(), 1u + 13u);  // the old picture, then rows 0 .. 12
  // Width 100, grain 30: slats at 0, 30, 60 and 90, 30 frames.
  const Recorded r = Record(36, 100, 10, 30);
  ASSERT_EQ(r.screen.size(), 31u);
  const std::vector<Blit> frame3 = Composition(r, 3);
  std::vector<int> xs;
  for (const Blit& b : frame3) xs.push_back(b.x);
  EXPECT_EQ(xs, (std::vector<int>{3, 33, 63, 93}));
}

TEST(Blinds, InterlaceRunsHalfTheHeightWhateverTheGrain) {
  const Recorded r = Record(37, 64, 480, 16);
  ASSERT_EQ(r.screen.size(), 241u);
  // Frame 5, strip 1: the odd column slides up from the bottom, 10 rows of it shown.
  const std::vector<Blit> frame5 = Composition(r, 5);
  EXPECT_EQ(frame5[0], ScratchCopy("N", 0, 0, 16, 10, 0, 470));
  EXPECT_EQ(frame5[1], ScratchCopy("N", 16, 470, 16, 10, 16, 0));
}

TEST(Blinds, PushBlindFrameZeroKeepsTheOldPicture) {
  const Recorded r = Record(39, 50, 10, 8, true);
  ASSERT_EQ(r.screen.size(), 9u);
  for (int x = 0; x < 50; ++x) ASSERT_EQ(r.snapshots[0][3 * 50 + x], PatternPixel(x, 3, 1));
  // Frame 3 of slat 1: the old slat moved right by 3, then the new slat's last 3 columns.
  const std::vector<Blit> frame3 = Composition(r, 3);
  EXPECT_EQ(frame3[2], ScratchCopy("M", 11, 0, 5, 10, 8, 0));
  EXPECT_EQ(frame3[3], ScratchCopy("N", 8, 0, 3, 10, 13, 0));
}

TEST(Bands, DropDownFallsFromTwoGrainsAboveItsPlace) {
  const Recorded r = Record(48, 64, 480, 60);
  // Band 1: j = -60 .. 209, drawn at y = 2j, taken from row 420.
  for (size_t f = 0; f < 270; ++f) {
    const std::vector<Blit> c = Composition(r, f);
    ASSERT_EQ(c.back(), ScratchCopy("N", 0, 2 * (int(f) - 60), 64, 60, 0, 420));
  }
  // Band 1 is fixed before band 2 falls.
  EXPECT_EQ(Composition(r, 270).front(), ScratchCopy("N", 0, 420, 64, 120, 0, 420));
  size_t frames = 0;
  for (int k = 1; k <= 8; ++k) frames += size_t(60 + (480 - 60 * k) / 2);
  EXPECT_EQ(r.screen.size(), frames + 1);
}

TEST(Bands, DropUpStartsEachBandAtTheBottomEdge) {
  const Recorded r = Record(49, 20, 60, 20);
  // Bands k = 0 .. 3 with 30, 20, 10 and 0 frames; frame j = 0 of each lies at y = 60.
  ASSERT_EQ(r.screen.size(), 60u + 1);
  EXPECT_EQ(Composition(r, 0).back(), ScratchCopy("N", 0, 60, 20, 20, 0, 0));
  EXPECT_EQ(Composition(r, 30).back(), ScratchCopy("N", 0, 60, 20, 20, 0, 20));
  EXPECT_EQ(Composition(r, 50).back(), ScratchCopy("N", 0, 60, 20, 20, 0, 40));
}

TEST(Bands, WeavesAlternateTheirDirection) {
  const Recorded r = Record(56, 20, 30, 10);
  // 4 bands of 10 frames: band 0 from the left, band 1 from the right, band 2 from the left.
  ASSERT_EQ(r.screen.size(), 31u);  // band 3 lies below the rectangle and draws nothing
  EXPECT_EQ(r.screen[0], ScreenCopy(0, 0, 2, 10, 18, 0));
  EXPECT_EQ(r.screen[10], ScreenCopy(18, 10, 2, 10, 0, 10));
  EXPECT_EQ(r.screen[29], ScreenCopy(0, 20, 20, 10, 0, 20));
}

// A band that reaches past the rectangle is cut at its edge; band 0 of the upward slides lies
// wholly below it and is not drawn.
TEST(Bands, SlidingBandsStayInsideTheRectangle) {
  const Recorded down = Record(52, 20, 25, 10);
  EXPECT_EQ(down.screen[20], ScreenCopy(0, 20, 2, 5, 18, 20));
  const Recorded up = Record(53, 20, 25, 10);
  ASSERT_EQ(up.screen.size(), 2u * 10 + 1);  // bands at 15 and 5; band 0 at 25 is outside
  EXPECT_EQ(up.screen[0], ScreenCopy(0, 15, 2, 10, 18, 15));
  for (const Blit& b : up.screen) EXPECT_LE(b.y + b.h, 25);
}

TEST(Bands, DripsSmearEachStripOnItsWayToItsPlace) {
  auto stamps = [](const Recorded& r) {
    std::vector<std::pair<int, int>> out;  // (y, source row) of every stamp
    for (size_t f = 0; f + 1 < r.screen.size(); ++f) {
      const Blit b = Composition(r, f).back();
      out.emplace_back(b.y, b.sy);
    }
    return out;
  };
  using Stamps = std::vector<std::pair<int, int>>;
  EXPECT_EQ(stamps(Record(64, 160, 480, 160)),
            (Stamps{{0, 320}, {160, 320}, {320, 320}, {0, 160}, {160, 160}, {0, 0}}));
  EXPECT_EQ(stamps(Record(65, 160, 480, 160)),
            (Stamps{{480, 0}, {320, 0}, {160, 0}, {0, 0}, {480, 160}, {320, 160}, {160, 160},
                    {480, 320}, {320, 320}}));
}

}  // namespace
}  // namespace zephyra::test
