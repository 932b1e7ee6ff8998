// Every frame of every effect, pinned: a hash of the screen after each present, for fixed
// pictures, sizes and origins. The hashes were taken from the plain blit-by-blit composition;
// the faster paths that replaced it for some effects must show the very same frames.
#include "effect_fixture.h"
#include "effect_table.h"
#include "random_blocks.h"
#include "zephyra2.h"

#include <gtest/gtest.h>

#include <array>
#include <map>

namespace zephyra::test {
namespace {

// Runs an effect over fixed patterns, with the screen recording a snapshot after each present, and
// folds the snapshots into one hash that is compared, together with their number, with a stored
// table. The test walks the effect numbers up to the highest, skips those that have no effect, and
// runs the others once per case on fresh surfaces, so nothing carries over from one run to the
// next. The table's entries are matched to the cases by index. Hash function, surface patterns,
// sizes and origins all feed the stored values, so changing one of them invalidates the whole
// table.
constexpr int kScreenW = 72, kScreenH = 56;
// The source and destination origins differ, so mixing them up shifts the picture and changes the
// hash. The larger rectangle covers columns 3 to 66 and rows 2 to 49 of the 72 x 56 screen, which
// leaves a margin on all four sides; the margin is hashed too, so a blit that strays outside the
// rectangle shows up.
constexpr int16_t kXDest = 3, kYDest = 2, kXSrc = 5, kYSrc = 1;

// With grain 7, 61 is 8 x 7 + 5 and 37 is 5 x 7 + 2, so the second case has a remainder in both
// directions.
struct Case {
  int16_t width, height, grain;
};
// A size that divides by the grain, and one that leaves partial slats, bands and squares.
constexpr Case kCases[] = {{64, 48, 8}, {61, 37, 7}};

// FNV-1a over the colour bits of every snapshot, in order.
uint64_t HashFrames(const std::vector<std::vector<uint32_t>>& frames) {
  // With no frames the result is this start value. The multiplications wrap modulo 2^64, which is
  // well defined for unsigned integers.
  uint64_t h = 1469598103934665603ull;
  for (const auto& frame : frames) {
    for (uint32_t p : frame) {
      // A pixel goes in as one 24-bit unit, not byte by byte; the top byte is masked off because
      // it carries no colour and must not affect the result.
      h ^= p & 0x00FFFFFF;
      h *= 1099511628211ull;
    }
    // Without this step, the same pixels divided differently into frames would give the same hash.
    h ^= 0xFF;  // frame boundary
    h *= 1099511628211ull;
  }
  return h;
}

struct Frames {
  // Counts presents, not animation steps, and includes the final copy. Effect 10 at width 64 and
  // grain 8 has 8 steps of two strips each, so 8 x 2 + 1 = 17.
  size_t count;
  uint64_t hash;
};

Frames RunEffect(int16_t effect, Case c) {
  // The last argument turns on the snapshots. The old and the new picture get different pattern
  // numbers, so the hash can tell which of them a pixel came from.
  ScreenSurface screen(kScreenW, kScreenH, 1, true);
  MemorySurface picture(kScreenW, kScreenH, 2);
  if (effect == 46) {
    // Random Blocks seeds itself from the clock; a fixed seed makes its order repeatable.
    MemorySurface a(c.width, c.height, 3), b(c.width, c.height, 4);
    // This path bypasses DOEFFECT, so the frame must be filled in here, including two scratch
    // surfaces of the rectangle's size.
    EffectFrame frame;
    frame.hdcDest = screen.dc();
    frame.xDest = kXDest, frame.yDest = kYDest;
    frame.hdcSrc = picture.dc();
    frame.xSrc = kXSrc, frame.ySrc = kYSrc;
    frame.width = c.width, frame.height = c.height, frame.grain = c.grain;
    frame.scratchA = a.dc(), frame.scratchB = b.dc();
    RandomBlocksSeeded(frame, 777);
    // RandomBlocksSeeded draws only the squares, so the final copy is made here to match what
    // DOEFFECT shows for the other effects. For 64 x 48 with grain 8 that gives 8 x 6 squares + 1
    // = 49 presents; for 61 x 37 with grain 7, 8 x 5 + 1 = 41.
    frame.FinalCopy();
  } else {
    DOEFFECT(screen.dc(), kXDest, kYDest, c.width, c.height, picture.dc(), kXSrc, kYSrc, effect,
             0, c.grain);
  }
  return {screen.snapshots.size(), HashFrames(screen.snapshots)};
}

// effect -> {frames, hash} for each case, in the order of kCases.
const std::map<int, std::array<Frames, 2>> kExpected = {
    {0, {{{9, 0xeb3a0f96d20d6092ull}, {9, 0x930788ce84ab3d97ull}}}},
    {1, {{{7, 0xbaeba8e949ef186aull}, {6, 0x5a375d4bbeaea158ull}}}},
    {2, {{{9, 0x2cd968c880d13471ull}, {9, 0x1d15c65ff0d0aba0ull}}}},
    {3, {{{9, 0x01815c64c09ea596ull}, {9, 0x733ce02aa51fc164ull}}}},
    {4, {{{9, 0x860a801604e24a51ull}, {9, 0x6ee6089544425b99ull}}}},
    {5, {{{7, 0x497e8573600d1bcbull}, {6, 0xf57af2d0d85f2f6aull}}}},
    {6, {{{9, 0xf3df0a4dc4fefd79ull}, {9, 0x719b7807036994e1ull}}}},
    {7, {{{9, 0x6a4ebf59a0e21fa0ull}, {9, 0x498cd33cfd739e96ull}}}},
    {8, {{{1, 0xa9197b11bafff8f6ull}, {1, 0xf1e212d9590e9fa1ull}}}},
    {9, {{{9, 0x24da77e6dcfd41e7ull}, {9, 0x5dbe6da3409506b7ull}}}},
    {10, {{{17, 0x8ac75e3d417f52d5ull}, {17, 0x425b723d294d84edull}}}},
    {11, {{{17, 0x82cf97ca0e37d86dull}, {17, 0x68875fe3093df896ull}}}},
    {12, {{{17, 0x55ecc49992a4feebull}, {17, 0x111b3d5ee1460aadull}}}},
    {13, {{{9, 0x688501bdf70c9776ull}, {9, 0x23f52db61795a3b0ull}}}},
    {14, {{{9, 0x23048f95070c883aull}, {9, 0x398e5fa6b8d0d865ull}}}},
    {15, {{{7, 0x0b45838b366ba6b7ull}, {6, 0xdc778079f80e8564ull}}}},
    {16, {{{7, 0xeec9d16e8285482full}, {6, 0x8900d17153c65d54ull}}}},
    {17, {{{9, 0x6d291704ef85e3ecull}, {9, 0x0f58a50241da4778ull}}}},
    {18, {{{7, 0xe2863e2bcd2958baull}, {6, 0x36794fee9294ce1cull}}}},
    {19, {{{7, 0x01be373fd1d0dbafull}, {6, 0x9d0439e5d23e4a4aull}}}},
    {20, {{{9, 0x233e8028dd57ea2aull}, {9, 0x6d3a7445cc24fafcull}}}},
    {21, {{{9, 0x0e8d4cdfab852984ull}, {9, 0xa1ee7a3304873702ull}}}},
    {22, {{{9, 0xcf903271736694e2ull}, {9, 0x88eafa968ca8a2c1ull}}}},
    {23, {{{9, 0x440881a6b55918a7ull}, {9, 0x2c603a2552458769ull}}}},
    {24, {{{9, 0xbc13b4a4107e19c2ull}, {9, 0x4ca387f9f5137ef0ull}}}},
    {25, {{{9, 0xbbd598e0c58330e5ull}, {9, 0xbc3fb9ee36e856d8ull}}}},
    {26, {{{7, 0x404e3718c2972c06ull}, {6, 0x6b3ab4fd8a9810f8ull}}}},
    {27, {{{7, 0x0f9d8a48e954c1f3ull}, {6, 0x16ec0ddc7520676aull}}}},
    {28, {{{9, 0x123bd9ccb5f04756ull}, {9, 0x452377c3ded27c1dull}}}},
    {29, {{{9, 0x8aecafe399c7d7ddull}, {9, 0x75a925b74cff15c7ull}}}},
    {30, {{{7, 0x1a37204e61a36c1eull}, {6, 0xef6c498d6609dc30ull}}}},
    {31, {{{7, 0x22fb5efdefedf6fbull}, {6, 0xcf68254a5a0b263aull}}}},
    {32, {{{13, 0xc95f56726708ae04ull}, {11, 0x8df2bebdc35981afull}}}},
    {33, {{{13, 0x7fd5f8971e4d5e16ull}, {11, 0x767c1cf994e096f1ull}}}},
    {34, {{{9, 0x421e1c3cc702764dull}, {9, 0xc8a519fd3070e0c2ull}}}},
    {35, {{{9, 0x378b6287a6499b9bull}, {8, 0x8d243221b022daa7ull}}}},
    {36, {{{9, 0x457f7b3fcac6ed0full}, {8, 0xfa16f686f91823deull}}}},
    {37, {{{25, 0x55600a06ddf101d6ull}, {19, 0x248cd69b1730583eull}}}},
    {38, {{{33, 0x6099e1ae6cc06253ull}, {31, 0x400e1adde06fc0e0ull}}}},
    {39, {{{9, 0xf1eefab655c169d3ull}, {8, 0x4d855f57d6f141ebull}}}},
    {40, {{{10, 0xc670df5f9a423addull}, {10, 0xca6bfb87e2efe822ull}}}},
    {41, {{{10, 0x4ef07110e184baedull}, {10, 0xb3e362642433d531ull}}}},
    {42, {{{10, 0x8c716ff5bffbc34full}, {10, 0x3cd80c9ecd63921bull}}}},
    {43, {{{10, 0x59e6279db4d11fecull}, {10, 0xa175bd856ce5774eull}}}},
    {44, {{{5, 0xa587db2ec5fbb603ull}, {5, 0x368192a12fe015feull}}}},
    {45, {{{4, 0xf979c888dc76b336ull}, {3, 0xae16c1826756a0f3ull}}}},
    {46, {{{49, 0x29a53f23541308eeull}, {41, 0x11fa85a8700f4f8dull}}}},
    {48, {{{109, 0x843a75e4cad67263ull}, {75, 0x96f4200fae0aa113ull}}}},
    {49, {{{85, 0x023c52eb483410f6ull}, {58, 0xfc446b68b9d11b06ull}}}},
    {50, {{{177, 0x223ec4444f4a9484ull}, {173, 0x6812889a308f1035ull}}}},
    {51, {{{145, 0x414f494db9d3b699ull}, {147, 0x8062fca28f675af5ull}}}},
    {52, {{{193, 0x962a6ddd24e8c0ffull}, {181, 0x9b8f9f956812d8e2ull}}}},
    {53, {{{193, 0x039b2965d9b5ce5full}, {151, 0x4b4ba1d7dc2d5edaull}}}},
    {54, {{{193, 0x05c6b59f4307e792ull}, {163, 0xa7e63099bde288c8ull}}}},
    {55, {{{193, 0x19d48a32e56df92eull}, {145, 0xd8e731b5c7581c26ull}}}},
    {56, {{{193, 0x534c77a4cae5f5a2ull}, {181, 0xc295a500e94d656aull}}}},
    {57, {{{193, 0xa7cd3819a7dbc8adull}, {163, 0x3702c87180cef3c2ull}}}},
    {58, {{{193, 0xe3330cb124516f96ull}, {151, 0x51f1943fdb3c9c63ull}}}},
    {59, {{{193, 0x9af6e89502bbd2d1ull}, {145, 0xc45807ccd5e40b74ull}}}},
    {60, {{{6, 0xfc148f6de2ae2d55ull}, {6, 0x9c5ad3f46f6492e3ull}}}},
    {61, {{{7, 0x06da5ff8db4b26e9ull}, {7, 0x26c1e74d60bd34bbull}}}},
    {62, {{{7, 0x066253e9444e6644ull}, {6, 0x89128aa36c2067bfull}}}},
    {63, {{{9, 0x505df4f026829659ull}, {9, 0xc8ea0a4e581429ddull}}}},
    {64, {{{22, 0xc7d8813f5602065aull}, {16, 0x6d7d42f88bbff896ull}}}},
    {65, {{{28, 0xc3e8fdfda59d5933ull}, {21, 0x8b3677924f5ae947ull}}}},
    {68, {{{7, 0xd3b5837d3dcd3134ull}, {6, 0x330eea1cb85cb531ull}}}},
};

TEST(FrameIdentity, EveryEffectShowsTheFramesItAlwaysShowed) {
  for (int e = 0; e <= kHighestEffect; ++e) {
    // Numbers may have gaps. The table has no rows for 47, 66 and 67, so the test passes only if
    // no effect is found there.
    if (!FindEffect(int16_t(e))) continue;
    for (size_t i = 0; i < std::size(kCases); ++i) {
      const Frames got = RunEffect(int16_t(e), kCases[i]);
      const auto want = kExpected.find(e);
      // The loop follows the effects rather than the table, so a newly added effect fails here
      // until its row exists. The continue keeps the end iterator from being dereferenced below.
      if (want == kExpected.end()) {
        ADD_FAILURE() << "effect " << e << " has no expected frames";
        continue;
      }
      // Count and hash are checked separately and without aborting: a wrong count points to the
      // frame scheme, a wrong hash alone to the pixels, and one run reports every effect that
      // differs.
      EXPECT_EQ(got.count, want->second[i].count) << "effect " << e << " case " << i;
      EXPECT_EQ(got.hash, want->second[i].hash) << "effect " << e << " case " << i;
    }
  }
}

}  // namespace
}  // namespace zephyra::test
