// bench-gdi: how fast the raster layer moves pixels, as ratios against anchors measured in the
// same run (above 1.0 is faster than the anchor):
//   BitBlt SRCCOPY of a whole 1920x1080 surface against one memcpy of the same bytes;
//   strip copies (columns 8 wide, rows 8 high) against a row-by-row memcpy of the same rows;
//   the halftone shrink of 4000x3000 onto 1920x1080 against pixman's box-filter scaling.
// Each figure is the best of several runs. `bench-gdi --quick` runs fewer rounds.
#include <gdi/gdi.h>

#include <pixman.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

using namespace gdi;

namespace {

// BestSeconds reads this at each call, so a change applies to all later measurements. It must stay
// at 1 or more, or the 1e30 start value comes back as the result.
int g_rounds = 15;

// Keeps the minimum of the wall-clock times, because interruptions and cold caches only add time
// to a run.
double BestSeconds(const std::function<void()>& run) {
  double best = 1e30;
  for (int i = 0; i < g_rounds; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    run();
    const auto t1 = std::chrono::steady_clock::now();
    best = std::min(best, std::chrono::duration<double>(t1 - t0).count());
  }
  return best;
}

// A memory DC with its own noise-filled bitmap. Blits go through `dc`, while the anchors reach the
// same pixels directly through `view`.
struct Surface {
  HDC dc;
  HBITMAP bitmap, old;
  PixelView view;
  Surface(int w, int h, uint32_t seed) {
    dc = CreateCompatibleDC(0);
    bitmap = CreateCompatibleBitmap(dc, w, h);
    old = SelectObject(dc, bitmap);
    GetBitmapPixels(bitmap, &view);
    // A fixed seed gives the same pixels in each run, and filling the bitmap here touches its
    // memory before a timer starts.
    std::mt19937 random(seed);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) view.row(y)[x] = 0xFF000000 | (random() & 0xFFFFFF);
  }
  ~Surface() {
    // GDI wants a bitmap out of its DC before it is deleted, so the previous one goes back first.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
};

// Takes seconds, anchor first, but prints milliseconds, ours first: 3 ms for the anchor and 2 ms
// for ours give a ratio of 1.50x.
void Report(const char* what, double anchor, double ours, const char* anchorName) {
  std::printf("%-44s %8.3f ms  %-22s %8.3f ms  ratio %.2fx\n", what, ours * 1e3, anchorName, anchor * 1e3, anchor / ours);
}

void WholeSurfaceCopy() {
  const int w = 1920, h = 1080;
  Surface a(w, h, 1), b(w, h, 2);
  const size_t bytes = size_t(w) * h * 4;
  // One call moves 1920 * 1080 * 4 = 8,294,400 bytes, which relies on the rows lying back to back
  // without padding.
  const double memcpyTime = BestSeconds([&] { std::memcpy(b.view.pixels, a.view.pixels, bytes); });
  const double blitTime = BestSeconds([&] { BitBlt(b.dc, 0, 0, w, h, a.dc, 0, 0, SRCCOPY); });
  Report("BitBlt SRCCOPY 1920x1080", memcpyTime, blitTime, "memcpy");
}

void StripCopies() {
  const int w = 1920, h = 1080, strip = 8;
  Surface a(w, h, 3), b(w, h, 4);
  // The anchor for strips: one memcpy per row of `cw` pixels at 4 bytes each, with no DC or
  // clipping work.
  auto rowCopies = [&](int x, int y, int cw, int ch) {
    for (int r = 0; r < ch; ++r) std::memcpy(b.view.row(y + r) + x, a.view.row(y + r) + x, size_t(cw) * 4);
  };
  // 240 strips of 1080 rows make 259,200 copies of only 32 bytes, so overhead per strip and per
  // row shows up here.
  const double columnAnchor = BestSeconds([&] { for (int x = 0; x < w; x += strip) rowCopies(x, 0, strip, h); });
  const double columns = BestSeconds([&] { for (int x = 0; x < w; x += strip) BitBlt(b.dc, x, 0, strip, h, a.dc, x, 0, SRCCOPY); });
  Report("BitBlt column strips 8x1080 (240)", columnAnchor, columns, "row memcpy");
  const double rowAnchor = BestSeconds([&] { for (int y = 0; y < h; y += strip) rowCopies(0, y, w, strip); });
  const double rows = BestSeconds([&] { for (int y = 0; y < h; y += strip) BitBlt(b.dc, 0, y, w, strip, a.dc, 0, y, SRCCOPY); });
  Report("BitBlt row strips 1920x8 (135)", rowAnchor, rows, "row memcpy");
  // A strip moved across a surface with an offset, as the slide effects do.
  const double offsetAnchor = BestSeconds([&] {
    for (int y = 0; y < h; ++y) std::memcpy(b.view.row(y) + 100, a.view.row(y), size_t(w - 100) * 4);
  });
  // Asks for all 1920 columns at x = 100, so the blit has to clip the last 100 itself; the anchor
  // copies just the 1820 that fit.
  const double offset = BestSeconds([&] { BitBlt(b.dc, 100, 0, w, h, a.dc, 0, 0, SRCCOPY); });
  Report("BitBlt shifted 1820x1080 (clipped)", offsetAnchor, offset, "row memcpy");
}

double PixmanBoxShrink(const PixelView& src, PixelView& dst) {
  pixman_image_t* s = pixman_image_create_bits(PIXMAN_x8r8g8b8, src.width, src.height, src.pixels, int(src.stride));
  pixman_image_t* d = pixman_image_create_bits(PIXMAN_x8r8g8b8, dst.width, dst.height, dst.pixels, int(dst.stride));
  // Pixman's transform maps destination to source, so a shrink has factors above 1: 4000 / 1920 is
  // about 2.08 and 3000 / 1080 about 2.78.
  const double sx = double(src.width) / dst.width, sy = double(src.height) / dst.height;
  pixman_transform_t t;
  pixman_transform_init_scale(&t, pixman_double_to_fixed(sx), pixman_double_to_fixed(sy));
  pixman_image_set_transform(s, &t);
  int n = 0;
  pixman_fixed_t* params = pixman_filter_create_separable_convolution(
      &n, pixman_double_to_fixed(sx), pixman_double_to_fixed(sy), PIXMAN_KERNEL_BOX, PIXMAN_KERNEL_BOX,
      PIXMAN_KERNEL_BOX, PIXMAN_KERNEL_BOX, 4, 4);
  pixman_image_set_filter(s, PIXMAN_FILTER_SEPARABLE_CONVOLUTION, params, n);
  // Near the border the box can reach past the source; padding repeats the edge pixels there
  // instead of mixing in transparent black.
  pixman_image_set_repeat(s, PIXMAN_REPEAT_PAD);
  const double seconds = BestSeconds([&] {
    pixman_image_composite32(PIXMAN_OP_SRC, s, nullptr, d, 0, 0, 0, 0, 0, 0, dst.width, dst.height);
  });
  // The image holds its own copy of the filter values, so this block is still the caller's to
  // free.
  free(params);
  pixman_image_unref(s);
  pixman_image_unref(d);
  return seconds;
}

void HalftoneShrink() {
  Surface big(4000, 3000, 5), small(1920, 1080, 6), reference(1920, 1080, 7);
  // The stretch mode belongs to the destination DC, so it is set on `small` and not on `big`.
  SetStretchBltMode(small.dc, HALFTONE);
  const int saved = g_rounds;
  // Each pass reads 12 million source pixels, so a third of the rounds must do: 15 become 5, while
  // the 3 of --quick stay 3.
  g_rounds = std::max(3, g_rounds / 3);
  const double pixman = PixmanBoxShrink(big.view, reference.view);
  const double ours = BestSeconds([&] { StretchBlt(small.dc, 0, 0, 1920, 1080, big.dc, 0, 0, 4000, 3000, SRCCOPY); });
  g_rounds = saved;
  // Both compute an area average, so the pictures agree up to rounding.
  int worst = 0;
  for (int y = 0; y < 1080; ++y)
    for (int x = 0; x < 1920; ++x) {
      const uint32_t p = small.view.row(y)[x], q = reference.view.row(y)[x];
      // Shifts 0, 8 and 16 cover the three colour channels; the top byte is left out because
      // x8r8g8b8 gives it no meaning.
      for (int shift = 0; shift < 24; shift += 8) worst = std::max(worst, std::abs(int((p >> shift) & 0xFF) - int((q >> shift) & 0xFF)));
    }
  Report("StretchBlt HALFTONE 4000x3000 -> 1920x1080", pixman, ours, "pixman box filter");
  std::printf("%-44s largest channel difference from pixman: %d\n", "", worst);
}

}  // namespace

int main(int argc, char** argv) {
  // Has to come before the first benchmark, since the count is read when a measurement starts.
  if (argc > 1 && std::string(argv[1]) == "--quick") g_rounds = 3;
  WholeSurfaceCopy();
  StripCopies();
  HalftoneShrink();
  return 0;
}
