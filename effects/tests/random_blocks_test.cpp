// Random Blocks: the generator, the count of squares, the squares snapped to the grain and cut
// at the rectangle's edge, and the order that a seed fixes.
#include "effect_fixture.h"
#include "random_blocks.h"

#include <gdi/surface.h>
#include <gtest/gtest.h>

#include <set>

namespace zephyra::test {
namespace {

TEST(BlockRandom, SeededWithOneStartsAt346) {
  BlockRandom random(1);
  EXPECT_EQ(random.Next(), 346);
  // Only 15 bits ever come out.
  for (int i = 0; i < 100000; ++i) ASSERT_LT(random.Next(), 32768);
}

TEST(BlockRandom, TwoAtOnceAreTheNextTwo) {
  for (uint16_t seed : {0, 1, 346, 65535}) {
    BlockRandom one(seed), two(seed);
    for (int i = 0; i < 100000; ++i) {
      uint16_t first = 0, second = 0;
      two.NextTwo(&first, &second);
      ASSERT_EQ(first, one.Next()) << "seed " << seed << ", pair " << i;
      ASSERT_EQ(second, one.Next()) << "seed " << seed << ", pair " << i;
    }
  }
}

TEST(RandomBlocks, CountsWholeSquaresWithoutOverflow) {
  EXPECT_EQ(RandomBlockCount(100, 50, 30), 3);
  EXPECT_EQ(RandomBlockCount(640, 480, 2), 76800);
  EXPECT_EQ(RandomBlockCount(640, 480, 1), 307200);
  EXPECT_EQ(RandomBlockCount(10, 5, 20), 0);
}

// Runs the effect on a screen of the rectangle's size with its frame made by hand, so that the
// seed is the test's.
struct BlockRun {
  std::vector<Blit> screen;
  bool complete = true;  // the rectangle is the new picture after the final copy
  bool stopped = false;
  std::vector<uint32_t> scratchA;  // after the effect, row by row
};

// RunFrames takes a plain function, so the seed it runs with is handed over here.
uint16_t gStopSeed = 0;
void RunSeededForStop(const EffectFrame& f) { RandomBlocksSeeded(f, gStopSeed); }

// With stopAfter > 0 the screen's host asks for a stop once that many squares are shown, and
// no final copy follows.
BlockRun RunBlocks(int16_t width, int16_t height, int16_t grain, uint16_t seed, size_t stopAfter = 0) {
  ScreenSurface screen(width, height, 1);
  MemorySurface picture(width, height, 2);
  MemorySurface a(width, height, 3), b(width, height, 4);
  EffectFrame frame;
  frame.hdcDest = screen.dc();
  frame.hdcSrc = picture.dc();
  frame.width = width;
  frame.height = height;
  frame.grain = grain;
  frame.scratchA = a.dc();
  frame.scratchB = b.dc();
  BlockRun run;
  if (stopAfter > 0) gdi::SetSurfaceStopHook(screen.dc(), [&] { return screen.presents.size() >= stopAfter; });
  {
    BlitRecorder recorder(screen.dc(), picture.dc());
    gStopSeed = seed;
    run.stopped = !RunFrames(RunSeededForStop, frame);
    if (!run.stopped) frame.FinalCopy();
    run.screen = recorder.OnScreen();
  }
  gdi::SetSurfaceStopHook(screen.dc(), {});
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      if (screen.At(x, y) != picture.At(x, y)) run.complete = false;
      run.scratchA.push_back(a.At(x, y));
    }
  return run;
}

TEST(RandomBlocks, DrawsNDistinctSquaresCutAtTheEdgeThenTheFinalCopy) {
  for (uint16_t seed : {1, 2, 777, 65535}) {
    SCOPED_TRACE(seed);
    const BlockRun run = RunBlocks(100, 50, 30, seed);
    ASSERT_EQ(run.screen.size(), 3u + 1);
    std::set<std::pair<int, int>> squares;
    for (size_t i = 0; i < 3; ++i) {
      const Blit& s = run.screen[i];
      EXPECT_EQ(s.x % 30, 0);
      EXPECT_EQ(s.y % 30, 0);
      EXPECT_EQ(s.w, s.x == 90 ? 10 : 30);
      EXPECT_EQ(s.h, s.y == 30 ? 20 : 30);
      EXPECT_EQ(s.sx, s.x);
      EXPECT_EQ(s.sy, s.y);
      squares.emplace(s.x, s.y);
    }
    EXPECT_EQ(squares.size(), 3u);
    EXPECT_TRUE(run.complete);
  }
}

TEST(RandomBlocks, GrainOneDrawsEveryPixelOnce) {
  const BlockRun run = RunBlocks(12, 9, 1, 5);
  ASSERT_EQ(run.screen.size(), 12u * 9 + 1);
  std::set<std::pair<int, int>> pixels;
  for (size_t i = 0; i + 1 < run.screen.size(); ++i)
    pixels.emplace(run.screen[i].x, run.screen[i].y);
  EXPECT_EQ(pixels.size(), 12u * 9);
}

TEST(RandomBlocks, TheSeedFixesTheOrder) {
  EXPECT_EQ(RunBlocks(64, 48, 8, 42).screen, RunBlocks(64, 48, 8, 42).screen);
  EXPECT_NE(RunBlocks(64, 48, 8, 42).screen, RunBlocks(64, 48, 8, 43).screen);
}

// Each square is the one under the first pick (two generator values: x, then y) that lands in a
// square not drawn yet, partial squares at the edges included.
TEST(RandomBlocks, EachSquareIsTheFirstPickOnOneStillToCome) {
  struct Case { int16_t width, height, grain; uint16_t seed; };
  for (const Case& c : {Case{64, 48, 8, 42}, Case{100, 50, 30, 7}, Case{13, 7, 3, 1}, Case{50, 9, 4, 65535}}) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " grain " << c.grain);
    const BlockRun run = RunBlocks(c.width, c.height, c.grain, c.seed);
    BlockRandom random(c.seed);
    std::set<std::pair<int, int>> drawn;
    for (size_t i = 0; i + 1 < run.screen.size(); ++i) {
      std::pair<int, int> square;
      do {
        const int x = c.width * random.Next() / 32768;
        const int y = c.height * random.Next() / 32768;
        square = {x - x % c.grain, y - y % c.grain};
      } while (drawn.count(square));
      drawn.insert(square);
      ASSERT_EQ(std::pair(run.screen[i].x, run.screen[i].y), square) << "square " << i;
    }
  }
}

// Scratch A is left as the map of the squares: black where one was drawn, white where one is
// still to come, whether the effect ran to its end or was stopped with squares picked ahead.
TEST(RandomBlocks, ScratchAEndsAsTheMapOfTheSquaresDrawn) {
  struct Case { int16_t width, height, grain; size_t stopAfter; };
  for (const Case& c : {Case{64, 48, 8, 0}, Case{61, 37, 7, 0}, Case{61, 37, 7, 5}, Case{40, 30, 4, 1},
                        Case{13, 7, 1, 60}}) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " grain " << c.grain << " stop "
                                    << c.stopAfter);
    const BlockRun run = RunBlocks(c.width, c.height, c.grain, 321, c.stopAfter);
    ASSERT_EQ(run.stopped, c.stopAfter > 0);
    const size_t squares = run.screen.size() - (run.stopped ? 0 : 1);
    if (run.stopped) {
      ASSERT_EQ(squares, c.stopAfter);
    }
    std::vector<bool> drawn(size_t(c.width) * c.height);
    for (size_t i = 0; i < squares; ++i) {
      const Blit& b = run.screen[i];
      for (int y = b.y; y < b.y + b.h; ++y)
        for (int x = b.x; x < b.x + b.w; ++x) drawn[size_t(y) * c.width + x] = true;
    }
    for (size_t i = 0; i < drawn.size(); ++i)
      ASSERT_EQ(run.scratchA[i], drawn[i] ? 0x000000u : 0xFFFFFFu)
          << "pixel " << i % c.width << ", " << i / c.width;
  }
}

TEST(RandomBlocks, GrainAboveTheHeightStillDrawsOneSquare) {
  const BlockRun run = RunBlocks(40, 10, 20, 9);
  EXPECT_EQ(run.screen.size(), 2u);
  EXPECT_TRUE(run.complete);
}

}  // namespace
}  // namespace zephyra::test
