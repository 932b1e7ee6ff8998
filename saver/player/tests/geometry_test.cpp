// The arithmetic of the player: effect numbers, where pictures and flying text go, which moves
// count, and the wait before each slide.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "../effect_map.h"
#include "../motion_check.h"
#include "../overlay_geometry.h"
#include "../placement.h"
#include "../slide_timing.h"

namespace saver {
namespace {

TEST(EffectMapTest, ListPositionsBecomeLibraryNumbers) {
  // 0 is both the number of list entry 2 and the answer for the positions 55, -1 and 99, so a
  // result of 0 alone does not tell a listed effect from an unlisted one.
  struct Case {
    int list, library;
  } cases[] = {{0, 8},   {1, 4},   {2, 0},   {13, 61}, {24, 6},  {39, 68}, {44, 35}, {49, 65},
               {52, 7},  {53, 46}, {54, 48}, {56, 50}, {58, 52}, {60, 54}, {55, 0},  {-1, 0}, {99, 0}};
  for (const Case& c : cases) EXPECT_EQ(EffectMap(c.list), c.library) << c.list;
}

TEST(EffectMapTest, EveryListedEffectHasItsOwnLibraryNumber) {
  std::set<int> seen;
  // Positions 0 to 53 are 54 entries. A set drops duplicates, so a size of 54 proves that no two
  // share a number.
  for (int list = 0; list <= 53; ++list) seen.insert(EffectMap(list));
  EXPECT_EQ(seen.size(), 54u);
  EXPECT_FALSE(seen.count(47) || seen.count(66) || seen.count(67));  // numbers without an effect
}

TEST(PlacementTest, CornersAndCentreOnAKnownScreen) {
  struct Case {
    const char* position;
    int x, y;
  } cases[] = {{"Ctr", 192, 144}, {"TL", 0, 0}, {"TR", 384, 0}, {"BL", 0, 288}, {"BR", 384, 288}, {"odd", 192, 144}};
  // For 640 x 480 on 1024 x 768 the free space is 384 x 288. The right and bottom positions use
  // all of it, the centre half of it (192, 144), and an unknown name such as "odd" is centred.
  for (const Case& c : cases) {
    Placement p = PlacementFor(c.position, 640, 480, 1024, 768);
    EXPECT_EQ(p.kind, Placement::Kind::Copy) << c.position;
    EXPECT_EQ(p.x, c.x) << c.position;
    EXPECT_EQ(p.y, c.y) << c.position;
    EXPECT_EQ(p.w, 640);
    EXPECT_EQ(p.h, 480);
  }
}

TEST(PlacementTest, TileStretchAndFitOnlyWhenTheSizesDiffer) {
  EXPECT_EQ(PlacementFor("Tile", 100, 80, 1024, 768).kind, Placement::Kind::Tile);
  EXPECT_EQ(PlacementFor("Tile", 1024, 768, 1024, 768).kind, Placement::Kind::Copy);  // drawn once at 0, 0
  // One side larger than the screen is enough to rule out tiling, even though 80 rows would fit
  // many times.
  EXPECT_EQ(PlacementFor("Tile", 2000, 80, 1024, 768).kind, Placement::Kind::Copy);
  EXPECT_EQ(PlacementFor("Str", 100, 80, 1024, 768).kind, Placement::Kind::Stretch);
  EXPECT_EQ(PlacementFor("Str", 1024, 768, 1024, 768).kind, Placement::Kind::Copy);
  EXPECT_EQ(PlacementFor("Fit", 1024, 768, 1024, 768).kind, Placement::Kind::Copy);
  Placement tile = PlacementFor("Tile", 100, 80, 1024, 768);
  EXPECT_EQ(tile.x, 0);
  EXPECT_EQ(tile.w, 100);  // the picture rectangle keeps the unscaled size
}

TEST(PlacementTest, FitKeepsTheProportionsAndTheWholePictureOnScreen) {
  struct Case {
    int w, h, W, H, x, y, fitW, fitH;
  } cases[] = {
      {320, 400, 1024, 768, 205, 0, 614, 768},      // the height limits, factor 1.92
      {4000, 3000, 1920, 1080, 240, 0, 1440, 1080},  // a 4:3 photo shrunk onto 16:9
      {100, 50, 1024, 768, 0, 128, 1024, 512},      // small and wide: the width limits
      {2000, 500, 1024, 768, 0, 256, 1024, 256},
      {500, 2000, 1024, 768, 416, 0, 192, 768},
  };
  // The factor is the smaller of W/w and H/h. For 320 x 400 on 1024 x 768 that is min(3.2, 1.92) =
  // 1.92, giving 614 x 768, and the 410 columns left over are split into 205 on each side.
  for (const Case& c : cases) {
    Placement p = PlacementFor("Fit", c.w, c.h, c.W, c.H);
    ASSERT_EQ(p.kind, Placement::Kind::Fit) << c.w << "x" << c.h;
    EXPECT_EQ(p.fitW, c.fitW) << c.w << "x" << c.h;
    EXPECT_EQ(p.fitH, c.fitH) << c.w << "x" << c.h;
    EXPECT_EQ(p.fitX, c.x) << c.w << "x" << c.h;
    EXPECT_EQ(p.fitY, c.y) << c.w << "x" << c.h;
    EXPECT_LE(p.fitW, c.W);
    EXPECT_LE(p.fitH, c.H);
  }
}

TEST(OverlayGeometryTest, ModesGiveTheirStartAndEndPoints) {
  // A text of 200 x 30 on 1024 x 768: cx = 412, cy = 369, out = -250, bottom = 738, right = 824.
  struct Case {
    int mode, xs, ys, xe, ye;
  } cases[] = {{0, 412, 0, 412, 0},       {1, 412, 369, 412, 369},  {8, 824, 738, 824, 738},
               {9, -250, 0, 1024, 0},     {14, 1024, 738, -250, 738}, {15, 412, -30, 412, 768},
               {20, 412, 369, 412, -30},  {24, 1024, 768, 412, 369}, {29, -250, -30, 1024, 768},
               {30, 1024, -30, -250, 798}, {36, 1024, 768, 412, 0},  {37, 412, -30, 412, 738},
               {38, 412, 768, 412, 0},    {39, 0, 0, 0, 0},         {-1, 0, 0, 0, 0}};
  // The points are top left corners of the text. cx is (1024 - 200) / 2 = 412 and cy is (768 - 30)
  // / 2 = 369; bottom and right are the screen size less the text size. At x = -250 a text 200
  // wide is wholly off the screen. Modes 39 and -1 give zeros.
  for (const Case& c : cases) {
    OverlayPoints p = OverlayPointsFor(c.mode, 200, 30, 1024, 768, 0);
    EXPECT_EQ(p.xs, c.xs) << c.mode;
    EXPECT_EQ(p.ys, c.ys) << c.mode;
    EXPECT_EQ(p.xe, c.xe) << c.mode;
    EXPECT_EQ(p.ye, c.ye) << c.mode;
  }
}

TEST(OverlayGeometryTest, AnAngleMovesOnlyTheEndHeight) {
  OverlayPoints flat = OverlayPointsFor(1, 200, 30, 1024, 768, 0);
  OverlayPoints tilted = OverlayPointsFor(1, 200, 30, 1024, 768, 90);
  // The shift is 157.08 before rounding, so the end height goes from 369 to 212.
  EXPECT_EQ(tilted.ye, flat.ye - 157);  // 100 x 90 x 3.141579 / 180, rounded
  EXPECT_EQ(tilted.xs, flat.xs);
  EXPECT_EQ(tilted.ys, flat.ys);
  EXPECT_EQ(tilted.xe, flat.xe);
  // These angles must leave the text level. Put into the formula above, 180 would move the end by
  // 314 and 0.4 by 0.698, which rounds to 1.
  for (double upright : {180.0, 360.0, 0.4})
    EXPECT_EQ(OverlayPointsFor(1, 200, 30, 1024, 768, upright).ye, flat.ye) << upright;
  // 201 / 2 is 100, and 100 x 45 x 3.141579 / 180 = 78.5, rounded to 79.
  EXPECT_EQ(OverlayPointsFor(1, 201, 30, 1024, 768, 45).ye, flat.ye - 79);  // half width by integer division
}

TEST(MotionCheckTest, SmallMovesAddUpAndTheFourthCountedMoveEndsTheShow) {
  MotionTracker tracker;
  // A move counts when it is more than 2 away from the last counted point, which starts at 0, 0.
  // So x = 1 and x = 2 do not count and x = 3 does; 6, 9 and 12 are each 3 further on.
  EXPECT_FALSE(tracker.Check(1, 0, 100));
  EXPECT_FALSE(tracker.Check(2, 0, 100));
  EXPECT_EQ(tracker.MoveCount(), 0);
  EXPECT_FALSE(tracker.Check(3, 0, 100));  // three 1-pixel moves: one counted move
  EXPECT_EQ(tracker.MoveCount(), 1);
  EXPECT_FALSE(tracker.Check(6, 0, 101));
  EXPECT_FALSE(tracker.Check(9, 0, 102));
  EXPECT_TRUE(tracker.Check(12, 0, 103));
}

TEST(MotionCheckTest, KeysCountByTheirCodes) {
  struct Case {
    const char* keys;
    bool ends;
  } cases[] = {{"AAAAAAAA", false}, {"ABCD", false}, {"AEIO", true}};
  for (const Case& c : cases) {
    MotionTracker tracker;
    bool ended = false;
    for (const char* k = c.keys; *k; ++k) ended = tracker.Check(*k, *k, 500);
    EXPECT_EQ(ended, c.ends) << c.keys;
  }
  MotionTracker tracker;
  for (char k : std::string("ABCD")) tracker.Check(k, k, 500);
  EXPECT_EQ(tracker.MoveCount(), 2);  // B and C are within 2 of A
}

TEST(MotionCheckTest, ARunStartsAgainAfterTenSeconds) {
  MotionTracker tracker;
  EXPECT_FALSE(tracker.Check(10, 10, 1000));
  // The late move only clears the count and is not counted itself. Four more are needed after it,
  // at 1012, 1015, 1016 and 1017, all within ten seconds.
  EXPECT_FALSE(tracker.Check(20, 20, 1011));  // more than 10 s after the run's first move
  EXPECT_EQ(tracker.MoveCount(), 0);
  EXPECT_FALSE(tracker.Check(30, 30, 1012));
  EXPECT_FALSE(tracker.Check(40, 40, 1015));
  EXPECT_FALSE(tracker.Check(50, 50, 1016));
  EXPECT_TRUE(tracker.Check(60, 60, 1017));
}

TEST(SlideTimingTest, OffsetOfTheRowAfterNextDelaysIt) {
  // The offset is in seconds and is added to the delay in milliseconds: 3000 + 2 x 1000 = 5000. An
  // empty offset adds nothing.
  EXPECT_EQ(NextTimerInterval(3, 10, 3000, "2"), 5000);  // row 5 five seconds after row 4
  EXPECT_EQ(NextTimerInterval(-1, 10, 3000, ""), 3000);
  EXPECT_EQ(NextTimerInterval(0, 10, 1000, "0.5"), 1500);
  EXPECT_EQ(NextTimerInterval(3, 10, 3000, "100"), std::nullopt);  // more than a timer holds
  // 3000 - 4000 is below zero, which no timer can wait.
  EXPECT_EQ(NextTimerInterval(3, 10, 3000, "-4"), std::nullopt);
  EXPECT_EQ(NextTimerInterval(9, 10, 3000, "1"), std::nullopt);    // row 11 does not exist
  EXPECT_EQ(NextTimerInterval(10, 10, 3000, "1"), std::nullopt);   // the spare row was shown
}

}  // namespace
}  // namespace saver
