// What every transition promises, for every effect number: the rectangle ends as the new
// picture, nothing outside it is touched at any frame, every handle made is released, and the
// numbers without an effect draw nothing. Origins other than 0 on both sides throughout.
#include "effect_fixture.h"
#include "effect_table.h"
#include "zephyra2.h"

#include <gdi/surface.h>
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <filesystem>

namespace zephyra::test {
namespace {

constexpr int kScreenW = 80, kScreenH = 70, kPictureW = 90, kPictureH = 80;
constexpr int16_t kXDest = 9, kYDest = 11, kXSrc = 13, kYSrc = 5;

struct Call {
  int16_t width, height, grain;
};

struct Outcome {
  int16_t result;
  bool rectangleIsNew = true, outsideUntouched = true, presentsInside = true;
  size_t presents = 0, screenBlits = 0;
  bool screenUnchanged = true;
  int leakedHandles = 0;
};

Outcome RunCall(int16_t effect, Call call) {
  ScreenSurface screen(kScreenW, kScreenH, 1);
  MemorySurface picture(kPictureW, kPictureH, 2);
  const std::vector<uint32_t> before = screen.pixels();
  const int live = gdi::LiveHandleCount();
  Outcome out;
  {
    BlitRecorder recorder(screen.dc(), picture.dc());
    out.result = DOEFFECT(screen.dc(), kXDest, kYDest, call.width, call.height, picture.dc(),
                          kXSrc, kYSrc, effect, 0, call.grain);
    out.screenBlits = recorder.OnScreen().size();
  }
  out.leakedHandles = gdi::LiveHandleCount() - live;
  out.presents = screen.presents.size();
  out.screenUnchanged = screen.pixels() == before;
  for (const gdi::RECT& r : screen.presents) {
    if (r.left < kXDest || r.top < kYDest || r.right > kXDest + call.width ||
        r.bottom > kYDest + call.height)
      out.presentsInside = false;
  }
  for (int y = 0; y < kScreenH; ++y) {
    for (int x = 0; x < kScreenW; ++x) {
      const int px = x - kXDest, py = y - kYDest;
      const bool inside = px >= 0 && py >= 0 && px < call.width && py < call.height;
      if (inside && screen.At(x, y) != picture.At(kXSrc + px, kYSrc + py))
        out.rectangleIsNew = false;
      if (!inside && screen.At(x, y) != before[size_t(y) * kScreenW + x])
        out.outsideUntouched = false;
    }
  }
  return out;
}

class EveryEffect : public ::testing::TestWithParam<int> {};

TEST_P(EveryEffect, EndsAsTheNewPictureInsideTheRectangleOnly) {
  const auto effect = int16_t(GetParam());
  // Odd sizes, partial slats and squares, grain above the height, grain equal to and above
  // the width.
  const Call calls[] = {{40, 30, 7}, {37, 23, 5}, {24, 10, 13}, {16, 16, 16}, {31, 9, 40}};
  for (const Call& call : calls) {
    SCOPED_TRACE(testing::Message() << "effect " << effect << ", " << call.width << "x"
                                    << call.height << " grain " << call.grain);
    const Outcome out = RunCall(effect, call);
    EXPECT_EQ(out.result, 1);
    EXPECT_EQ(out.leakedHandles, 0);
    if (!FindEffect(effect)) {
      EXPECT_TRUE(out.screenUnchanged);
      EXPECT_EQ(out.presents, 0u);
      continue;
    }
    EXPECT_TRUE(out.rectangleIsNew);
    EXPECT_TRUE(out.outsideUntouched);
    EXPECT_TRUE(out.presentsInside);
    // Every screen blit is presented once (none of them is empty).
    EXPECT_EQ(out.presents, out.screenBlits);
  }
}

INSTANTIATE_TEST_SUITE_P(Numbers, EveryEffect, ::testing::Range(0, kHighestEffect + 1));

TEST(DoEffect, NumbersOutsideTheTableDrawNothing) {
  for (int16_t effect : {int16_t(47), int16_t(66), int16_t(67), int16_t(69), int16_t(300),
                         int16_t(-1), int16_t(-32768)}) {
    SCOPED_TRACE(effect);
    const Outcome out = RunCall(effect, {40, 30, 7});
    EXPECT_EQ(out.result, 1);
    EXPECT_TRUE(out.screenUnchanged);
    EXPECT_EQ(out.leakedHandles, 0);
  }
}

TEST(DoEffect, NoEffectIsOneCopyOfTheWholePicture) {
  ScreenSurface screen(kScreenW, kScreenH, 1);
  MemorySurface picture(kPictureW, kPictureH, 2);
  BlitRecorder recorder(screen.dc(), picture.dc());
  DOEFFECT(screen.dc(), kXDest, kYDest, 40, 30, picture.dc(), kXSrc, kYSrc, kNoEffect, 1000, 7);
  EXPECT_EQ(recorder.all, (std::vector<Blit>{ScreenCopy(kXDest, kYDest, 40, 30, kXSrc, kYSrc)}));
}

// A grain below 1 would divide by zero: the picture comes in with the final copy alone. An empty
// rectangle draws nothing at all.
TEST(DoEffect, UnusableArgumentsAreRefusedWithoutHarm) {
  for (int e = 0; e <= kHighestEffect; ++e) {
    const auto effect = int16_t(e);
    if (!FindEffect(effect)) continue;
    SCOPED_TRACE(testing::Message() << "effect " << e);
    for (int16_t grain : {int16_t(0), int16_t(-4), int16_t(-32768)}) {
      const Outcome out = RunCall(effect, {40, 30, grain});
      EXPECT_TRUE(out.rectangleIsNew && out.outsideUntouched);
      EXPECT_EQ(out.screenBlits, 1u) << "grain " << grain;
      EXPECT_EQ(out.leakedHandles, 0);
    }
    for (Call empty : {Call{0, 30, 7}, Call{40, 0, 7}, Call{-5, 30, 7}, Call{40, -1, 7}}) {
      const Outcome out = RunCall(effect, empty);
      EXPECT_EQ(out.result, 1);
      EXPECT_TRUE(out.screenUnchanged);
      EXPECT_EQ(out.leakedHandles, 0);
    }
  }
}

// The grain is cut to the width, so a slide across shows one whole frame before the final copy.
TEST(DoEffect, GrainAboveTheWidthActsAsTheWidth) {
  ScreenSurface screen(kScreenW, kScreenH, 1);
  MemorySurface picture(kPictureW, kPictureH, 2);
  BlitRecorder recorder(screen.dc(), picture.dc());
  DOEFFECT(screen.dc(), 0, 0, 40, 30, picture.dc(), 0, 0, 0, 0, 1000);
  EXPECT_EQ(recorder.OnScreen(),
            (std::vector<Blit>{ScreenCopy(0, 0, 40, 30, 0, 0), ScreenCopy(0, 0, 40, 30, 0, 0)}));
}

TEST(Exports, TheBuiltLibraryOffersItsEntryPointsByName) {
  void* library = dlopen(LUMI_BINARY_DIR "/lib/libzephyra2.so", RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  auto wep = reinterpret_cast<int16_t (*)(int16_t)>(dlsym(library, "WEP"));
  auto doEffect = reinterpret_cast<ZephyraDoEffectFn>(dlsym(library, "DOEFFECT"));
  ASSERT_NE(wep, nullptr);
  ASSERT_NE(doEffect, nullptr);
  EXPECT_EQ(wep(0), 1);
  // The library's own copy draws on the same device contexts as this program.
  ScreenSurface screen(kScreenW, kScreenH, 1);
  MemorySurface picture(kPictureW, kPictureH, 2);
  EXPECT_EQ(doEffect(screen.dc(), 0, 0, 40, 30, picture.dc(), 0, 0, 0, 0, 7), 1);
  EXPECT_EQ(screen.At(39, 29), picture.At(39, 29));
  if (std::filesystem::exists(LUMI_SOURCE_DIR "/effects/src/floattext.cpp")) {
    EXPECT_NE(dlsym(library, "FLOATTEXT"), nullptr);
    EXPECT_NE(dlsym(library, "SETSHADOWDROPS"), nullptr);
  }
  // Only the entry points are exported, not the effects' own routines.
  EXPECT_EQ(dlsym(library, "_ZN7zephyra10FindEffectEs"), nullptr);
  dlclose(library);
}

}  // namespace
}  // namespace zephyra::test
