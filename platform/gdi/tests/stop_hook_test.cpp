// Stop hooks of window and surface DCs, and a present hook that changes the window's binding
// while it runs (as a host that lets events run during a transition may).
#include <gdi/surface.h>

#include "fixture.h"

#include <vector>

namespace gdi {
namespace {

using testing::MemDC;

TEST(StopHook, AnswersForItsOwnWindowOrSurfaceOnly) {
  std::vector<uint32_t> pixels(8 * 8, 0xFF000000), other(8 * 8, 0xFF000000);
  const HWND window = 91;
  BindWindowSurface(window, PixelView{pixels.data(), 8, 8, 32}, {});
  HDC windowDC = GetDC(window);
  HDC surfaceDC = CreateSurfaceDC(PixelView{other.data(), 8, 8, 32}, {});
  MemDC memory(4, 4);
  bool stop = false;

  EXPECT_FALSE(DrawingStopRequested(windowDC)) << "no hook yet";
  SetWindowStopHook(window, [&] { return stop; });
  SetSurfaceStopHook(surfaceDC, [] { return true; });
  EXPECT_FALSE(DrawingStopRequested(windowDC));
  stop = true;
  EXPECT_TRUE(DrawingStopRequested(windowDC));
  EXPECT_TRUE(DrawingStopRequested(surfaceDC));
  EXPECT_FALSE(DrawingStopRequested(memory.dc));
  EXPECT_FALSE(DrawingStopRequested(0));

  // A new surface after a resize keeps the hook; unbinding drops it.
  BindWindowSurface(window, PixelView{pixels.data(), 4, 4, 32}, {});
  EXPECT_TRUE(DrawingStopRequested(windowDC));
  UnbindWindowSurface(window);
  BindWindowSurface(window, PixelView{pixels.data(), 8, 8, 32}, {});
  EXPECT_FALSE(DrawingStopRequested(windowDC));

  SetSurfaceStopHook(surfaceDC, {});
  EXPECT_FALSE(DrawingStopRequested(surfaceDC));
  ReleaseDC(window, windowDC);
  DeleteDC(surfaceDC);
  UnbindWindowSurface(window);
}

TEST(StopHook, PresentHookMayRebindItsWindowWhileItRuns) {
  std::vector<uint32_t> small(4 * 4, 0xFF000000), large(16 * 16, 0xFF000000);
  const HWND window = 92;
  int presents = 0;
  // The hook replaces itself (a resize while events run): the running one must stay alive.
  std::function<void(const RECT&)> rebind = [&](const RECT&) {
    const int seen = ++presents;
    BindWindowSurface(window, PixelView{large.data(), 16, 16, 64}, [&](const RECT&) { ++presents; });
    EXPECT_EQ(seen, presents);
  };
  BindWindowSurface(window, PixelView{small.data(), 4, 4, 16}, rebind);
  HDC dc = GetDC(window);
  MemDC source(16, 16, RGB(9, 9, 9));
  BitBlt(dc, 0, 0, 16, 16, source.dc, 0, 0, SRCCOPY);
  BitBlt(dc, 0, 0, 16, 16, source.dc, 0, 0, SRCCOPY);
  EXPECT_EQ(presents, 2);
  EXPECT_EQ(large[15 * 16 + 15] & 0xFFFFFF, 0x090909u) << "the second blit drew on the new surface";
  ReleaseDC(window, dc);
  UnbindWindowSurface(window);
}

}  // namespace
}  // namespace gdi
