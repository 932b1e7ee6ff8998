// Batched copies (BitBltPieces, BitBltPiecesAndShow) against the same blits made one by one:
// pieces that overlap, start and end on different rows, reach past either surface, come from
// several sources or from the destination itself, and a show with origins and clipping.
#include "fixture.h"

#include <gdi/surface.h>

#include <vector>

namespace gdi::testing {
namespace {

std::vector<COLORREF> Pixels(const MemDC& m) {
  std::vector<COLORREF> out;
  for (int y = 0; y < m.height; ++y)
    for (int x = 0; x < m.width; ++x) out.push_back(m.At(x, y));
  return out;
}

void Paint(MemDC& m, int salt) {
  for (int y = 0; y < m.height; ++y)
    for (int x = 0; x < m.width; ++x) SetPixel(m.dc, x, y, RGB(x * 7 + salt, y * 5 + salt, x ^ y ^ salt));
}

struct Sources {
  MemDC a{40, 30}, b{33, 25};
  Sources() { Paint(a, 1), Paint(b, 90); }
};

// Overlapping pieces (a later one must win), different rows, one past every edge, one empty,
// one wholly outside, a later piece that starts higher than one it covers, and pieces of one width alternating between the two sources.
std::vector<CopyPiece> Pieces(const Sources& s) {
  std::vector<CopyPiece> p = {
      {2, 3, 20, 10, s.a.dc, 5, 4},    {10, 5, 6, 12, s.b.dc, 0, 0},  {-4, -3, 9, 8, s.a.dc, 30, 20},
      {30, 20, 20, 20, s.b.dc, 1, 2},  {12, 0, 1, 30, s.a.dc, 12, 0}, {5, 5, 0, 4, s.a.dc, 0, 0},
      {50, 50, 4, 4, s.a.dc, 0, 0},    {0, 26, 40, 3, s.b.dc, 0, 22}, {3, 1, 16, 2, s.a.dc, 38, 1},
      {11, 2, 4, 20, s.b.dc, 3, 3},  // starts above piece 1, which it covers in part
  };
  for (int x = 0; x < 36; x += 6) p.push_back({x, 14, 3, 9, x % 12 ? s.a.dc : s.b.dc, x, 2});
  return p;
}

void OneByOne(HDC to, const std::vector<CopyPiece>& pieces) {
  for (const CopyPiece& p : pieces) BitBlt(to, p.x, p.y, p.width, p.height, p.src, p.xSrc, p.ySrc, SRCCOPY);
}

TEST(BitBltPieces, EndsAsTheBlitsOneByOneAndReportsEachOfThem) {
  Sources s;
  MemDC batched(36, 28), single(36, 28);
  Paint(batched, 200), Paint(single, 200);
  const std::vector<CopyPiece> pieces = Pieces(s);
  std::vector<BlitCall> seen;
  SetBlitObserver([&](const BlitCall& c) { seen.push_back(c); });
  EXPECT_EQ(BitBltPieces(batched.dc, pieces.data(), int(pieces.size())), 1);
  SetBlitObserver({});
  OneByOne(single.dc, pieces);
  EXPECT_EQ(Pixels(batched), Pixels(single));
  ASSERT_EQ(seen.size(), pieces.size());
  for (size_t i = 0; i < pieces.size(); ++i) {
    EXPECT_EQ(seen[i].x, pieces[i].x);
    EXPECT_EQ(seen[i].src, pieces[i].src);
    EXPECT_EQ(seen[i].rop, DWORD(SRCCOPY));
  }
}

TEST(BitBltPieces, PiecesFromTheirOwnSurfaceReadItAsEachBlitFindsIt) {
  MemDC batched(30, 20), single(30, 20);
  Paint(batched, 3), Paint(single, 3);
  // The second piece reads what the first one wrote.
  const std::vector<CopyPiece> pieces = {{0, 0, 10, 10, batched.dc, 15, 5}, {12, 2, 10, 10, batched.dc, 0, 0}};
  std::vector<CopyPiece> same = pieces;
  for (CopyPiece& p : same) p.src = single.dc;
  BitBltPieces(batched.dc, pieces.data(), int(pieces.size()));
  OneByOne(single.dc, same);
  EXPECT_EQ(Pixels(batched), Pixels(single));
}

TEST(BitBltPiecesAndShow, ShowsTheComposedFrameWithOriginsAndClipping) {
  Sources s;
  const std::vector<CopyPiece> pieces = Pieces(s);
  struct Case {
    int x, y, width, height, xSrc, ySrc;
  };
  // Inside, cut by every edge of the screen, cut by the composed surface, and wholly outside.
  for (const Case& c : {Case{3, 2, 30, 20, 0, 0}, Case{-5, -4, 36, 28, 0, 0}, Case{10, 8, 36, 28, 0, 0},
                        Case{0, 0, 20, 20, 25, 15}, Case{60, 60, 5, 5, 0, 0}}) {
    SCOPED_TRACE(::testing::Message() << c.x << "," << c.y << " " << c.width << "x" << c.height);
    MemDC batched(36, 28), single(36, 28);
    Paint(batched, 200), Paint(single, 200);
    std::vector<COLORREF> screenPixels[2];
    std::vector<RECT> presents[2];
    for (int k = 0; k < 2; ++k) {
      std::vector<uint32_t> pixels(size_t(41) * 31, 0xFF123456);
      const PixelView view{pixels.data(), 41, 31, 41 * 4};
      const HDC screen = CreateSurfaceDC(view, [&presents, k](const RECT& r) { presents[k].push_back(r); });
      const ShowRect show{screen, c.x, c.y, c.width, c.height, c.xSrc, c.ySrc};
      if (k == 0) {
        BitBltPiecesAndShow(batched.dc, pieces.data(), int(pieces.size()), show);
      } else {
        OneByOne(single.dc, pieces);
        BitBlt(screen, c.x, c.y, c.width, c.height, single.dc, c.xSrc, c.ySrc, SRCCOPY);
      }
      for (uint32_t p : pixels) screenPixels[k].push_back(p & 0xFFFFFF);
      DeleteDC(screen);
    }
    EXPECT_EQ(Pixels(batched), Pixels(single));
    EXPECT_EQ(screenPixels[0], screenPixels[1]);
    ASSERT_EQ(presents[0].size(), presents[1].size());
    for (size_t i = 0; i < presents[0].size(); ++i) {
      EXPECT_EQ(presents[0][i].left, presents[1][i].left);
      EXPECT_EQ(presents[0][i].top, presents[1][i].top);
      EXPECT_EQ(presents[0][i].right, presents[1][i].right);
      EXPECT_EQ(presents[0][i].bottom, presents[1][i].bottom);
    }
  }
}

// A frame of several MiB, shown with stores that bypass the cache, at a place where the screen's
// rows do not start on a 16-byte boundary and with a width that leaves a tail.
TEST(BitBltPiecesAndShow, ALargeFrameShowsAsTheBlitsOneByOne) {
  constexpr int kW = 1101, kH = 1001;
  MemDC source(kW, kH), batched(kW, kH), single(kW, kH);
  PixelView from;
  ASSERT_TRUE(GetDCPixels(source.dc, &from));
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) from.row(y)[x] = 0xFF000000u | uint32_t(x * 2654435761u ^ y * 40503u);
  const std::vector<CopyPiece> pieces = {{0, 0, kW, kH, source.dc, 0, 0}, {7, 9, 3, kH - 20, source.dc, 500, 3}};
  std::vector<uint32_t> screens[2];
  for (int k = 0; k < 2; ++k) {
    screens[k].assign(size_t(kW + 3) * (kH + 2), 0xFF123456);
    const PixelView view{screens[k].data(), kW + 3, kH + 2, (kW + 3) * 4};
    const HDC screen = CreateSurfaceDC(view, {});
    const ShowRect show{screen, 1, 1, kW - 2, kH, 0, 0};
    if (k == 0) {
      BitBltPiecesAndShow(batched.dc, pieces.data(), int(pieces.size()), show);
    } else {
      OneByOne(single.dc, pieces);
      BitBlt(screen, show.x, show.y, show.width, show.height, single.dc, 0, 0, SRCCOPY);
    }
    for (uint32_t& p : screens[k]) p &= 0xFFFFFF;
    DeleteDC(screen);
  }
  EXPECT_TRUE(screens[0] == screens[1]);
}

}  // namespace
}  // namespace gdi::testing
