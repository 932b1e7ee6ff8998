// The process-wide handle table: every DC, bitmap, brush, pen, font and palette has a 16-bit
// handle here. Handles are reused only after the rest of the table has been handed out once,
// so a stale handle rarely names a new object.
#include "objects.h"

#include <array>
#include <cstdlib>

#if __has_include(<sys/mman.h>)
#include <sys/mman.h>
#endif

namespace gdi::detail {
namespace {

struct Slot {
  std::unique_ptr<Object> object;
  bool stock = false;
  int selections = 0;          // DCs that have this pen, brush or font selected
  bool deletePending = false;  // deleted while selected: goes when the last DC lets go
};

constexpr int kTableSize = 65536;
// 1 GiB of pixels: far beyond any screen, so a bitmap larger than this is a size gone wrong
// (such as a flight area computed from far-off points) and is refused rather than allocated.
constexpr long long kMaxBitmapPixels = 1ll << 28;

struct Table {
  std::vector<Slot> slots = std::vector<Slot>(kTableSize);
  uint32_t next = 1;
  int live = 0;
};

// The table and the pool live until the process ends and are never destroyed: objects still
// alive at exit must not run their clean-up (release callbacks into their owners) after those
// owners are gone, nor meet a pool that was destroyed before them.
Table& TheTable() {
  static Table& table = *new Table;
  return table;
}

template <typename T>
T* Find(HANDLE16 h) {
  const auto& object = TheTable().slots[h].object;
  if (h == 0 || !object) return nullptr;
  return std::get_if<T>(object.get());
}

std::array<HGDIOBJ, SYSTEM_FONT + 1>& StockTable() {
  static std::array<HGDIOBJ, SYSTEM_FONT + 1> stock = [] {
    std::array<HGDIOBJ, SYSTEM_FONT + 1> s{};
    auto brush = [](bool hollow, uint8_t v) { return AddObject(Brush{hollow, RGB(v, v, v)}, true); };
    s[WHITE_BRUSH] = brush(false, 255);
    s[LTGRAY_BRUSH] = brush(false, 192);
    s[GRAY_BRUSH] = brush(false, 128);
    s[DKGRAY_BRUSH] = brush(false, 64);
    s[BLACK_BRUSH] = brush(false, 0);
    s[NULL_BRUSH] = brush(true, 0);
    s[WHITE_PEN] = AddObject(Pen{PS_SOLID, 1, RGB(255, 255, 255)}, true);
    s[BLACK_PEN] = AddObject(Pen{PS_SOLID, 1, RGB(0, 0, 0)}, true);
    s[NULL_PEN] = AddObject(Pen{PS_NULL, 1, 0}, true);
    Font system;
    system.height = 16;
    system.weight = FW_BOLD;
    system.faceName = "System";
    s[SYSTEM_FONT] = AddObject(std::move(system), true);
    // The default bitmap of a new memory DC: one black pixel.
    Bitmap one;
    one.buffer = PixelBuffer::Allocate(1);
    one.buffer.data()[0] = kBlack;
    one.view = PixelView{one.buffer.data(), 1, 1, 4};
    s[kDefaultBitmap] = AddObject(std::move(one), true);
    return s;
  }();
  return stock;
}

// At most four buffers of 1 MiB or more, 256 MiB in all.
struct PixelPool {
  std::vector<PixelBuffer> buffers;
  size_t bytes = 0;
  static constexpr size_t kSmallest = (1u << 20) / 4, kMostBuffers = 4, kMostBytes = size_t(256) << 20;
};

PixelPool& ThePool() {
  static PixelPool& pool = *new PixelPool;
  return pool;
}

}  // namespace

PixelBuffer PixelBuffer::Allocate(size_t count) {
  constexpr size_t kHuge = size_t(2) << 20;
  const size_t bytes = count * 4;
  PixelBuffer b;
  if (bytes >= kHuge) {
    const size_t rounded = (bytes + kHuge - 1) / kHuge * kHuge;
    b.data_ = static_cast<uint32_t*>(std::aligned_alloc(kHuge, rounded));
#if defined(MADV_HUGEPAGE)
    if (b.data_) madvise(b.data_, rounded, MADV_HUGEPAGE);  // a hint; nothing depends on it
#endif
  } else {
    b.data_ = static_cast<uint32_t*>(std::aligned_alloc(64, (bytes + 63) / 64 * 64));
  }
  if (b.data_) b.count_ = count;
  return b;
}

PixelBuffer TakePooledPixels(size_t count) {
  PixelPool& pool = ThePool();
  if (count < PixelPool::kSmallest) return {};
  // A buffer that fits without wasting more than half of itself.
  for (auto it = pool.buffers.begin(); it != pool.buffers.end(); ++it) {
    if (it->size() >= count && it->size() / 2 <= count) {
      PixelBuffer found = std::move(*it);
      pool.buffers.erase(it);
      pool.bytes -= found.size() * 4;
      return found;
    }
  }
  return {};
}

void PoolPixels(PixelBuffer&& pixels) {
  PixelPool& pool = ThePool();
  if (pixels.size() < PixelPool::kSmallest || pixels.size() * 4 > PixelPool::kMostBytes) return;
  pool.buffers.push_back(std::move(pixels));
  pool.bytes += pool.buffers.back().size() * 4;
  // The oldest buffers go first.
  while (pool.buffers.size() > PixelPool::kMostBuffers || pool.bytes > PixelPool::kMostBytes) {
    pool.bytes -= pool.buffers.front().size() * 4;
    pool.buffers.erase(pool.buffers.begin());
  }
}

HANDLE16 AddObject(Object&& object, bool stock) {
  Table& t = TheTable();
  for (int tries = 1; tries < kTableSize; ++tries) {
    uint32_t h = t.next;
    t.next = t.next + 1 >= uint32_t(kTableSize) ? 1 : t.next + 1;
    Slot& slot = t.slots[h];
    if (!slot.object) {
      slot.object = std::make_unique<Object>(std::move(object));
      slot.stock = stock;
      slot.selections = 0;
      slot.deletePending = false;
      if (!stock) ++t.live;
      // An adopted vector's pixels stay where they were through the moves; point at them.
      if (auto* b = std::get_if<Bitmap>(slot.object.get()); b && !b->adopted.empty()) b->view.pixels = b->adopted.data();
      return HANDLE16(h);
    }
  }
  return 0;
}

void RemoveObject(HANDLE16 h) {
  Table& t = TheTable();
  if (h == 0 || !t.slots[h].object || t.slots[h].stock) return;
  t.slots[h].object.reset();
  --t.live;
}

void Retain(HGDIOBJ h) {
  if (h != 0) ++TheTable().slots[h].selections;
}

void Unselect(HGDIOBJ h) {
  if (h == 0) return;
  Slot& slot = TheTable().slots[h];
  if (slot.selections > 0) --slot.selections;
  if (slot.selections == 0 && slot.deletePending) RemoveObject(h);
}

bool IsStock(HANDLE16 h) { return h != 0 && TheTable().slots[h].stock; }

HGDIOBJ StockObject(int index) {
  if (index < 0 || index > SYSTEM_FONT) return 0;
  return StockTable()[index];
}

DC* FindDC(HDC h) { return Find<DC>(h); }
Bitmap* FindBitmap(HBITMAP h) { return Find<Bitmap>(h); }
Brush* FindBrush(HBRUSH h) { return Find<Brush>(h); }
Pen* FindPen(HPEN h) { return Find<Pen>(h); }
Font* FindFont(HFONT h) { return Find<Font>(h); }
bool IsPalette(HPALETTE h) { return Find<Palette>(h) != nullptr; }

}  // namespace gdi::detail

namespace gdi {
using namespace detail;

int LiveHandleCount() { return TheTable().live; }

HGDIOBJ GetStockObject(int object) {
  if (object == kDefaultBitmap) return 0;  // not a stock object of the API
  return StockObject(object);
}

// Only rows a multiple of 2 KiB apart are padded: there a column's rows share a few cache sets
// and 4 KiB apart their loads and stores alias. Other widths (1280, 1920, 3840) keep their rows,
// as a padded screen costs every present a narrower copy out of a wider image.
int SurfaceRowPixels(int width, int height) {
  if (width <= 0 || height <= 0 || size_t(width) * size_t(height) < PixelPool::kSmallest) return std::max(width, 0);
  constexpr int kPadPixels = 16;  // one cache line
  return width % 512 == 0 ? width + kPadPixels : width;
}

// The row length, in pixels, of a bitmap the layer allocates. Large bitmaps get rows of an odd
// number of cache lines: with rows of an even number (1920 pixels are 120 lines) a column's rows
// fall into a fraction of the cache's sets, and a column blit of a full-height strip finds none of
// it cached from the frame before. Nothing presents a bitmap, so the padding costs nothing there.
static int BitmapRowPixels(int width, int height) {
  if (size_t(width) * size_t(height) < PixelPool::kSmallest) return width;
  return ((width + 15) / 16 | 1) * 16;
}

HBITMAP CreateCompatibleBitmap(HDC, int width, int height) {
  width = S16(width);
  height = S16(height);
  if (width <= 0 || height <= 0 || (long long)width * height > kMaxBitmapPixels) return 0;
  Bitmap b;
  const int row = BitmapRowPixels(width, height);
  const size_t count = size_t(row) * size_t(height);
  b.buffer = TakePooledPixels(count);
  if (b.buffer.empty()) b.buffer = PixelBuffer::Allocate(count);
  if (b.buffer.empty()) return 0;
  b.clearPending = true;
  b.view = PixelView{b.buffer.data(), width, height, std::ptrdiff_t(row) * 4};
  return AddObject(std::move(b));
}

// Asks the kernel to back the whole 2 MiB pages inside a large adopted picture with huge pages,
// in place: effects walk pictures column by column, a row apart, and on 4 KiB pages every such
// step misses the TLB. A hint; the pixels stay where they are whatever the answer.
static void PreferHugePages(uint32_t* pixels, size_t count) {
#if defined(MADV_HUGEPAGE)
  constexpr uintptr_t kHuge = uintptr_t(2) << 20;
  const uintptr_t begin = (reinterpret_cast<uintptr_t>(pixels) + kHuge - 1) & ~(kHuge - 1);
  const uintptr_t end = (reinterpret_cast<uintptr_t>(pixels + count)) & ~(kHuge - 1);
  if (end <= begin) return;
  void* start = reinterpret_cast<void*>(begin);
  madvise(start, end - begin, MADV_HUGEPAGE);
#if defined(MADV_COLLAPSE)
  madvise(start, end - begin, MADV_COLLAPSE);
#endif
#else
  (void)pixels, (void)count;
#endif
}

HBITMAP CreateBitmapFromPixels(int width, int height, std::vector<uint32_t>&& pixels) {
  if (width <= 0 || height <= 0 || width > 32767 || height > 32767) return 0;
  if (pixels.size() < size_t(width) * size_t(height)) return 0;
  Bitmap b;
  b.adopted = std::move(pixels);
  if (b.adopted.size() >= PixelPool::kSmallest) PreferHugePages(b.adopted.data(), b.adopted.size());
  b.view = PixelView{nullptr, width, height, std::ptrdiff_t(width) * 4};
  return AddObject(std::move(b));
}

HBITMAP CreateBitmapOverPixels(const PixelView& view, std::function<void()> release) {
  if (view.pixels == nullptr || view.width <= 0 || view.height <= 0 || view.width > 32767 ||
      view.height > 32767 || std::abs(view.stride) < std::ptrdiff_t(view.width) * 4) {
    if (release) release();
    return 0;
  }
  Bitmap b;
  b.view = view;
  b.release = std::move(release);
  return AddObject(std::move(b));
}

bool GetBitmapPixels(HBITMAP bitmap, PixelView* view) {
  Bitmap* b = FindBitmap(bitmap);
  if (!b || !view) return false;
  *view = b->Pixels();
  return true;
}

HBRUSH CreateSolidBrush(COLORREF color) { return AddObject(Brush{false, color & 0xFFFFFF}); }

HPEN CreatePen(int style, int width, COLORREF color) {
  if (style < PS_SOLID || style > PS_INSIDEFRAME) style = PS_SOLID;
  return AddObject(Pen{style, std::max(1, S16(width)), color & 0xFFFFFF});
}

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight,
                 uint8_t italic, uint8_t underline, uint8_t strikeOut, uint8_t, uint8_t, uint8_t,
                 uint8_t, uint8_t, const char* faceName) {
  Font f;
  f.height = S16(height);
  f.width = S16(width);
  f.escapement = S16(escapement);
  f.weight = weight;
  f.italic = italic != 0;
  f.underline = underline != 0;
  f.strikeOut = strikeOut != 0;
  f.faceName = faceName ? faceName : "";
  return AddObject(std::move(f));
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object) { return detail::Select(hdc, object, false); }

}  // namespace gdi

namespace gdi::detail {

HGDIOBJ Select(HDC hdc, HGDIOBJ object, bool evenIfDeleted) {
  DC* dc = FindDC(hdc);
  if (!dc || object == 0) return 0;
  HGDIOBJ old = 0;
  if (Bitmap* b = FindBitmap(object)) {
    if (dc->kind != DCKind::Memory) return 0;
    if (b->selectedInto != 0 && b->selectedInto != hdc && !IsStock(object)) return 0;
    old = dc->bitmap;
    if (Bitmap* previous = FindBitmap(old)) previous->selectedInto = 0;
    if (!IsStock(object)) b->selectedInto = hdc;
    dc->bitmap = object;
    return old;
  }
  HGDIOBJ* field = FindBrush(object) ? &dc->brush
                   : FindPen(object) ? &dc->pen
                   : FindFont(object) ? &dc->font
                                      : nullptr;
  if (!field || (TheTable().slots[object].deletePending && !evenIfDeleted)) return 0;
  old = *field;
  *field = object;
  Retain(object);
  Unselect(old);
  return old;
}

}  // namespace gdi::detail

namespace gdi {

// A bitmap selected into a DC cannot go (the DC would draw on freed pixels). A pen, brush or
// font deleted while selected goes when the last DC that holds it selects another or is deleted,
// so the DC never draws with a dangling handle and nothing is left behind.
BOOL DeleteObject(HGDIOBJ object) {
  if (object == 0 || IsStock(object) || FindDC(object)) return 0;
  if (Bitmap* b = FindBitmap(object)) {
    if (b->selectedInto != 0) return 0;
    RemoveObject(object);
    return 1;
  }
  if (!FindBrush(object) && !FindPen(object) && !FindFont(object) && !IsPalette(object)) return 0;
  Slot& slot = TheTable().slots[object];
  if (slot.deletePending) return 0;
  if (slot.selections > 0) {
    slot.deletePending = true;
    return 1;
  }
  RemoveObject(object);
  return 1;
}

HPALETTE SelectPalette(HDC hdc, HPALETTE palette, BOOL) {
  DC* dc = FindDC(hdc);
  if (!dc) return 0;
  HPALETTE old = dc->palette;
  dc->palette = palette;
  return old;
}

int RealizePalette(HDC) { return 0; }

}  // namespace gdi
