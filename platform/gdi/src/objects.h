#pragma once
// The handle table and the objects behind the handles. Internal to lumi_gdi.
#include <gdi/gdi.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <variant>

namespace gdi::detail {

constexpr uint32_t kBlack = 0xFF000000;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kColorBits = 0x00FFFFFF;


// The old platform's int: every coordinate argument is cut to signed 16 bits.
inline int S16(int v) { return int16_t(uint16_t(unsigned(v))); }

// Pixels the layer allocates itself, uninitialised. Buffers of 2 MiB or more are aligned to
// 2 MiB and asked for huge pages: the narrow strips of the effects step through memory a row at a
// time, and with 4 KiB pages nearly every row would miss the TLB.
class PixelBuffer {
 public:
  PixelBuffer() = default;
  static PixelBuffer Allocate(size_t count);  // empty when the memory is not there
  PixelBuffer(PixelBuffer&& other) noexcept : data_(other.data_), count_(other.count_) {
    other.data_ = nullptr, other.count_ = 0;
  }
  PixelBuffer& operator=(PixelBuffer&& other) noexcept {
    std::swap(data_, other.data_), std::swap(count_, other.count_);
    return *this;
  }
  PixelBuffer(const PixelBuffer&) = delete;
  PixelBuffer& operator=(const PixelBuffer&) = delete;
  ~PixelBuffer() { std::free(data_); }
  uint32_t* data() const { return data_; }
  size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }

 private:
  uint32_t* data_ = nullptr;
  size_t count_ = 0;
};

// Large buffers of deleted bitmaps, kept for the next bitmap of about that size: the effects make
// and free two screen-sized bitmaps on every call, and fresh memory costs page faults each time.
PixelBuffer TakePooledPixels(size_t count);
void PoolPixels(PixelBuffer&& pixels);

struct Bitmap {
  PixelView view;
  PixelBuffer buffer;              // pixels the layer allocated (maybe more than needed, pooled)
  std::vector<uint32_t> adopted;   // or pixels handed over by CreateBitmapFromPixels
  std::function<void()> release;   // or pixels borrowed, given back through this
  HDC selectedInto = 0;
  bool clearPending = false;  // black on first access: a bitmap nobody draws on costs no fill
  Bitmap() = default;
  // Moves must keep the pixels where they are (views point into them), so there is no copy.
  Bitmap(Bitmap&& other) noexcept
      : view(other.view), buffer(std::move(other.buffer)), adopted(std::move(other.adopted)),
        release(std::move(other.release)), selectedInto(other.selectedInto), clearPending(other.clearPending) {
    other.release = nullptr;
  }
  Bitmap(const Bitmap&) = delete;
  Bitmap& operator=(const Bitmap&) = delete;
  Bitmap& operator=(Bitmap&&) = delete;
  ~Bitmap() {
    if (release) release();
    if (!buffer.empty()) PoolPixels(std::move(buffer));
  }
  // The pixels, black if nothing has touched them yet.
  const PixelView& Pixels() {
    if (clearPending) {
      std::fill_n(buffer.data(), size_t(view.stride / 4) * size_t(view.height), kBlack);
      clearPending = false;
    }
    return view;
  }
};

struct Brush {
  bool hollow = false;
  COLORREF color = 0;
};

struct Pen {
  int style = PS_SOLID;
  int width = 1;
  COLORREF color = 0;
};

struct FontFace;  // a loaded FreeType face at one pixel size (fonts.cpp)

struct Font {
  int height = 0, width = 0, escapement = 0, weight = FW_NORMAL;
  bool italic = false, underline = false, strikeOut = false;
  std::string faceName;
  std::shared_ptr<FontFace> face;  // loaded on first use
  // The face at a device height other than `height` (text under a scaling mapping mode).
  int scaledHeight = 0;
  std::shared_ptr<FontFace> scaledFace;
};

enum class DCKind : uint8_t { Memory, Window, Surface, Desktop };

struct DC {
  DCKind kind = DCKind::Memory;
  HBITMAP bitmap = 0;        // Memory
  HWND hwnd = 0;             // Window
  PixelView surface;         // Surface
  PresentHook present;       // Surface
  StopHook stop;             // Surface
  HPEN pen = 0;
  HBRUSH brush = 0;
  HFONT font = 0;
  HPALETTE palette = 0;
  int stretchMode = BLACKONWHITE;
  int bkMode = OPAQUE;
  COLORREF bkColor = RGB(255, 255, 255);
  COLORREF textColor = RGB(0, 0, 0);
  int mapMode = MM_TEXT;
  int polyFillMode = ALTERNATE;
  POINT windowOrg, viewportOrg;
  SIZE windowExt{1, 1}, viewportExt{1, 1};
  POINT position;
  int textAlign = 0;
  bool clipped = false;
  RECT clip;                 // device coordinates, when clipped
  std::vector<DC> saved;     // SaveDC's stack
};

struct Palette {};

using Object = std::variant<std::monostate, DC, Bitmap, Brush, Pen, Font, Palette>;

// Lookups; null on a bad handle or a handle of another kind.
DC* FindDC(HDC hdc);
Bitmap* FindBitmap(HBITMAP h);
Brush* FindBrush(HBRUSH h);
Pen* FindPen(HPEN h);
Font* FindFont(HFONT h);
bool IsPalette(HPALETTE h);

// Puts an object into the table; 0 when the table is full.
HANDLE16 AddObject(Object&& object, bool stock = false);
void RemoveObject(HANDLE16 h);
// The 1x1 black bitmap every new memory DC starts with sits in the stock table at a number the
// API's stock objects leave free.
constexpr int kDefaultBitmap = 9;
HGDIOBJ StockObject(int index);
bool IsStock(HANDLE16 h);
// Selection counts of pens, brushes and fonts (a deleted object goes at its last Unselect).
void Retain(HGDIOBJ h);
// SelectObject, which RestoreDC may also use for an object deleted while a saved state held it.
HGDIOBJ Select(HDC hdc, HGDIOBJ object, bool evenIfDeleted);
void Unselect(HGDIOBJ h);

// The pixels a DC draws on (empty view when it draws on nothing).
PixelView SurfaceOf(const DC& dc);
// Tells a memory DC's bitmap that a drawing call is about to write every pixel of the device
// rectangle `written`: when that is the whole bitmap, its pending clear to black is dropped, as
// nothing could ever see it.
void WillWrite(const DC& dc, const RECT& written);
// Calls the DC's present hook, if any, with `dirty` clipped to the surface.
void Present(const DC& dc, RECT dirty);
// The band hook of a window DC (see SetWindowBandHook), or null.
const BandHook* BandHookOf(const DC& dc);

// Logical to device coordinates by the DC's mapping mode.
POINT ToDevice(const DC& dc, int x, int y);
// A logical length along x or y in device units (sign kept).
int ScaleX(const DC& dc, int length);
int ScaleY(const DC& dc, int length);

inline RECT Intersect(const RECT& a, const RECT& b) {
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
         std::min(a.bottom, b.bottom)};
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  return r;
}
inline bool IsEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }
inline RECT Bounds(const PixelView& v) { return RECT{0, 0, v.width, v.height}; }

// The part of the surface a DC may draw on: the surface, cut by the DC's clip rectangle.
inline RECT DrawArea(const DC& dc, const PixelView& surface) {
  return dc.clipped ? Intersect(dc.clip, Bounds(surface)) : Bounds(surface);
}

}  // namespace gdi::detail
