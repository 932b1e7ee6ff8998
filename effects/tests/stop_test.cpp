// A screen whose host asks the drawing to stop: a transition ends at the end of the frame that
// saw the request, without its final copy, and a flying text ends after its frame; both leave
// no handle behind.
#include "effect_fixture.h"
#include "zephyra2.h"

#include <gdi/surface.h>
#include <gtest/gtest.h>

namespace zephyra::test {
namespace {

constexpr int kW = 96, kH = 64;
constexpr size_t kStopAfter = 3;  // presents before the host asks for the stop

struct Case {
  const char* name;
  int16_t effect, grain;
};

class StoppedEffect : public ::testing::TestWithParam<Case> {};

TEST_P(StoppedEffect, EndsAtTheFrameThatSawTheStop) {
  const Case c = GetParam();
  const int live = gdi::LiveHandleCount();
  size_t unstopped = 0;
  {
    ScreenSurface screen(kW, kH, 1);
    MemorySurface picture(kW, kH, 2);
    DOEFFECT(screen.dc(), 0, 0, kW, kH, picture.dc(), 0, 0, c.effect, 0, c.grain);
    unstopped = screen.presents.size();
  }
  ASSERT_GT(unstopped, 4 * kStopAfter) << "the effect needs more frames to show a stop";

  ScreenSurface screen(kW, kH, 1);
  MemorySurface picture(kW, kH, 2);
  gdi::SetSurfaceStopHook(screen.dc(), [&] { return screen.presents.size() >= kStopAfter; });
  EXPECT_EQ(DOEFFECT(screen.dc(), 0, 0, kW, kH, picture.dc(), 0, 0, c.effect, 0, c.grain), 1);
  // One frame may take a few blits; the rest of the effect and its final copy never come.
  EXPECT_GE(screen.presents.size(), kStopAfter);
  EXPECT_LE(screen.presents.size(), 2 * kStopAfter);
  int asNew = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) asNew += (screen.At(x, y) & 0xFFFFFF) == (picture.At(x, y) & 0xFFFFFF);
  EXPECT_LT(asNew, kW * kH) << "the final copy was made after the stop";
  gdi::SetSurfaceStopHook(screen.dc(), {});
  EXPECT_EQ(gdi::LiveHandleCount(), live + 3) << "only the test's own surfaces are left";
}

INSTANTIATE_TEST_SUITE_P(Families, StoppedEffect,
                         ::testing::Values(Case{"SlideRight", 0, 2}, Case{"StretchDown", 15, 2},
                                           Case{"PushLeft", 25, 2}, Case{"HorzBlinds", 35, 16},
                                           Case{"DripDown", 64, 2}, Case{"RandomBlocks", 46, 8}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StoppedFlight, EndsAfterTheFrameThatSawTheStop) {
  ScreenSurface screen(320, 80, 1);
  const int live = gdi::LiveHandleCount();
  gdi::SetSurfaceStopHook(screen.dc(), [&] { return screen.presents.size() >= kStopAfter; });
  FLOATTEXT(screen.dc(), 10, 30, 210, 30, "Going", "Arial", 20, gdi::RGB(255, 0, 0), 0, 0, 0, 0.0);
  EXPECT_EQ(screen.presents.size(), kStopAfter);  // one blit per frame
  EXPECT_EQ(gdi::LiveHandleCount(), live);
  gdi::SetSurfaceStopHook(screen.dc(), {});
}

}  // namespace
}  // namespace zephyra::test
