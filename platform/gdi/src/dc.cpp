// Device contexts: memory DCs on bitmaps, window DCs on the surfaces windows bind, surface DCs
// of tools and tests, and the desktop's DC; their drawing state and mapping.
#include "objects.h"

#include <map>

namespace gdi::detail {
namespace {

// The view only points at pixels that the binder owns, so that memory has to stay valid until the
// window is bound again or unbound.
struct WindowSurface {
  PixelView surface;
  PresentHook present;
};

// Kept apart from the surfaces: binding a new surface after a resize keeps the window's hook.
std::map<HWND, StopHook>& WindowStopHooks() {
  static std::map<HWND, StopHook> hooks;
  return hooks;
}

std::map<HWND, BandHook>& WindowBandHooks() {
  static std::map<HWND, BandHook> hooks;
  return hooks;
}

std::map<HWND, WindowSurface>& Windows() {
  static std::map<HWND, WindowSurface> windows;
  return windows;
}

// `view` points into `pixels`, so whatever resizes or clears the vector must also rebuild the
// view, as SetDesktopPicture does.
struct Desktop {
  std::vector<uint32_t> pixels;
  PixelView view;
};

Desktop& TheDesktop() {
  static Desktop desktop;
  return desktop;
}

DC MakeDC(DCKind kind) {
  DC dc;
  dc.kind = kind;
  return dc;
}

// Only a memory DC starts with a bitmap. The other kinds find their pixels in SurfaceOf through
// the stored view, the window handle or the desktop.
HDC NewDC(DC&& dc) {
  dc.pen = StockObject(BLACK_PEN);
  dc.brush = StockObject(WHITE_BRUSH);
  dc.font = StockObject(SYSTEM_FONT);
  if (dc.kind == DCKind::Memory) dc.bitmap = StockObject(kDefaultBitmap);
  return AddObject(std::move(dc));
}

}  // namespace

// Resolved afresh on each call, so a window DC obtained before a resize draws on the newly bound
// surface. A window with nothing bound yields an empty view.
PixelView SurfaceOf(const DC& dc) {
  switch (dc.kind) {
    case DCKind::Memory:
      if (Bitmap* b = FindBitmap(dc.bitmap)) return b->Pixels();
      return {};
    case DCKind::Surface:
      return dc.surface;
    case DCKind::Window: {
      auto it = Windows().find(dc.hwnd);
      return it == Windows().end() ? PixelView{} : it->second.surface;
    }
    case DCKind::Desktop:
      return TheDesktop().view;
  }
  return {};
}

void WillWrite(const DC& dc, const RECT& written) {
  if (dc.kind != DCKind::Memory) return;
  Bitmap* b = FindBitmap(dc.bitmap);
  if (!b || !b->clearPending) return;
  // The flag drops only when a single write covers the whole bitmap. For a 100x50 bitmap,
  // {0,0,100,50} drops it, while {0,0,99,50} leaves it set because one column would keep its old
  // content.
  if (written.left <= 0 && written.top <= 0 && written.right >= b->view.width && written.bottom >= b->view.height)
    b->clearPending = false;
}

void Present(const DC& dc, RECT dirty) {
  const PresentHook* hook = nullptr;
  if (dc.kind == DCKind::Surface) hook = &dc.present;
  if (dc.kind == DCKind::Window) {
    auto it = Windows().find(dc.hwnd);
    if (it != Windows().end()) hook = &it->second.present;
  }
  if (!hook || !*hook) return;
  // The hook gets only coordinates inside the surface, and is not called when nothing of the
  // rectangle remains.
  dirty = Intersect(dirty, Bounds(SurfaceOf(dc)));
  if (IsEmpty(dirty)) return;
  // Called through a copy: a host that lets events run while it presents may bind a new surface
  // (a resize) or delete DCs, which would destroy the hook it is running.
  const PresentHook present = *hook;
  present(dirty);
}

// The pointer leads into the map and dangles once SetWindowBandHook or UnbindWindowSurface erases
// the entry, so don't hold it across calls that may do so.
const BandHook* BandHookOf(const DC& dc) {
  if (dc.kind != DCKind::Window) return nullptr;
  auto it = WindowBandHooks().find(dc.hwnd);
  return it == WindowBandHooks().end() ? nullptr : &it->second;
}

// Rounds num / den to nearest, halves away from zero.
static long long DivRound(long long num, long long den) {
  // The sign moves to the numerator so that half the divisor is added to a magnitude: 7 / -2
  // becomes -7 / 2, then -((7 + 1) / 2) = -4. `den` must not be zero.
  if (den < 0) num = -num, den = -den;
  return num >= 0 ? (num + den / 2) / den : -((-num + den / 2) / den);
}

// MM_TEXT is the identity; the other modes map through origin and extent.
static int MapAxis(int v, int windowOrg, int windowExt, int viewportOrg, int viewportExt) {
  if (windowExt == 0) return viewportOrg;
  // The product is formed in 64 bits before dividing. With window origin 5 and extent 100,
  // viewport origin 20 and extent 50, v = 15 gives 10 * 50 / 100 + 20 = 25.
  return int(DivRound((long long)(v - windowOrg) * viewportExt, windowExt)) + viewportOrg;
}

POINT ToDevice(const DC& dc, int x, int y) {
  if (dc.mapMode == MM_TEXT) return POINT{x, y};
  return POINT{MapAxis(x, dc.windowOrg.x, dc.windowExt.cx, dc.viewportOrg.x, dc.viewportExt.cx),
               MapAxis(y, dc.windowOrg.y, dc.windowExt.cy, dc.viewportOrg.y, dc.viewportExt.cy)};
}

// Lengths ignore the origins and are cut toward zero, not rounded as points are: 7 at 50/100 gives
// 3. Extents of opposite sign give a negative result, so callers that need a size take the
// absolute value.
int ScaleX(const DC& dc, int length) {
  if (dc.mapMode == MM_TEXT || dc.windowExt.cx == 0) return length;
  return int((long long)length * dc.viewportExt.cx / dc.windowExt.cx);
}

int ScaleY(const DC& dc, int length) {
  if (dc.mapMode == MM_TEXT || dc.windowExt.cy == 0) return length;
  return int((long long)length * dc.viewportExt.cy / dc.windowExt.cy);
}

}  // namespace gdi::detail

namespace gdi {
using namespace detail;

HDC CreateCompatibleDC(HDC) { return NewDC(MakeDC(DCKind::Memory)); }

BOOL DeleteDC(HDC hdc) {
  DC* dc = FindDC(hdc);
  if (!dc) return 0;
  // The bitmap is released only if it records this DC as its holder; RestoreDC reselects a bitmap
  // only while that mark is 0.
  if (Bitmap* b = FindBitmap(dc->bitmap); b && b->selectedInto == hdc) b->selectedInto = 0;
  // Everything still needed is taken out first, because `dc` is no longer valid after
  // RemoveObject. Each saved state then gives back the pen, brush and font that SaveDC retained
  // for it.
  HGDIOBJ pen = dc->pen, brush = dc->brush, font = dc->font;
  std::vector<DC> saved = std::move(dc->saved);
  RemoveObject(hdc);
  for (const DC& s : saved) Unselect(s.pen), Unselect(s.brush), Unselect(s.font);
  Unselect(pen);
  Unselect(brush);
  Unselect(font);
  return 1;
}

HWND GetDesktopWindow() { return 0; }

HDC GetDC(HWND hwnd) {
  DC dc = MakeDC(hwnd == 0 ? DCKind::Desktop : DCKind::Window);
  dc.hwnd = hwnd;
  return NewDC(std::move(dc));
}

int ReleaseDC(HWND, HDC hdc) {
  DC* dc = FindDC(hdc);
  if (!dc || dc->kind == DCKind::Memory || dc->kind == DCKind::Surface) return 0;
  return DeleteDC(hdc);
}

// The DC keeps the view, not a copy of the pixels, so the caller's buffer must outlive it. It is
// ended with DeleteDC, since ReleaseDC refuses this kind.
HDC CreateSurfaceDC(const PixelView& surface, PresentHook present) {
  DC dc = MakeDC(DCKind::Surface);
  dc.surface = surface;
  dc.present = std::move(present);
  return NewDC(std::move(dc));
}

// True means only that the DC exists; the view may still be empty, as for a window without a bound
// surface.
bool GetDCPixels(HDC hdc, PixelView* view) {
  DC* dc = FindDC(hdc);
  if (!dc || !view) return false;
  *view = SurfaceOf(*dc);
  return true;
}

void BindWindowSurface(HWND hwnd, const PixelView& surface, PresentHook present) {
  Windows()[hwnd] = WindowSurface{surface, std::move(present)};
}

// The stop and band hooks go too, so a host that binds the window again has to set them again.
void UnbindWindowSurface(HWND hwnd) {
  Windows().erase(hwnd);
  WindowStopHooks().erase(hwnd);
  WindowBandHooks().erase(hwnd);
}

// Hands back the previous hook so that a caller can put it back later. An empty `band` just
// removes the entry, so a pointer from BandHookOf never leads to an empty hook.
BandHook SetWindowBandHook(HWND hwnd, BandHook band) {
  BandHook replaced;
  auto it = WindowBandHooks().find(hwnd);
  if (it != WindowBandHooks().end()) {
    replaced = std::move(it->second);
    WindowBandHooks().erase(it);
  }
  if (band) WindowBandHooks()[hwnd] = std::move(band);
  return replaced;
}

void SetWindowStopHook(HWND hwnd, StopHook stop) {
  if (stop)
    WindowStopHooks()[hwnd] = std::move(stop);
  else
    WindowStopHooks().erase(hwnd);
}

void SetSurfaceStopHook(HDC hdc, StopHook stop) {
  DC* dc = FindDC(hdc);
  if (dc && dc->kind == DCKind::Surface) dc->stop = std::move(stop);
}

bool DrawingStopRequested(HDC hdc) {
  const DC* dc = FindDC(hdc);
  if (!dc) return false;
  // The hook runs from a copy, so it may replace itself or delete the DC while running. Memory and
  // desktop DCs leave it empty and report false.
  StopHook stop;
  if (dc->kind == DCKind::Surface) stop = dc->stop;
  if (dc->kind == DCKind::Window) {
    auto it = WindowStopHooks().find(dc->hwnd);
    if (it != WindowStopHooks().end()) stop = it->second;
  }
  return stop && stop();
}

// The picture is copied row by row into tightly packed storage, so the caller may free its own
// afterwards. A null or empty picture leaves the desktop without pixels.
void SetDesktopPicture(const PixelView* picture) {
  Desktop& d = TheDesktop();
  d.pixels.clear();
  d.view = {};
  if (!picture || !picture->pixels || picture->width <= 0 || picture->height <= 0) return;
  d.pixels.resize(size_t(picture->width) * picture->height);
  for (int y = 0; y < picture->height; ++y)
    std::copy_n(picture->row(y), picture->width, d.pixels.data() + size_t(y) * picture->width);
  // Built after the resize, which may move the storage. The stride is in bytes: 800 pixels make
  // 3200.
  d.view = PixelView{d.pixels.data(), picture->width, picture->height, std::ptrdiff_t(picture->width) * 4};
}

// An unknown handle gives T{}, which is 0. That can't be mistaken for a valid mode, but it is also
// the colour black, so the colour functions check the handle themselves and return CLR_INVALID.
template <typename T>
static T Swap(HDC hdc, T DC::*field, T value) {
  DC* dc = FindDC(hdc);
  if (!dc) return T{};
  T old = dc->*field;
  dc->*field = value;
  return old;
}

template <typename T>
static T Read(HDC hdc, T DC::*field) {
  DC* dc = FindDC(hdc);
  return dc ? dc->*field : T{};
}

int SetStretchBltMode(HDC hdc, int mode) {
  if (mode < BLACKONWHITE || mode > HALFTONE) return 0;
  return Swap(hdc, &DC::stretchMode, mode);
}
int GetStretchBltMode(HDC hdc) { return Read(hdc, &DC::stretchMode); }
int SetBkMode(HDC hdc, int mode) {
  if (mode != TRANSPARENT && mode != OPAQUE) return 0;
  return Swap(hdc, &DC::bkMode, mode);
}
int GetBkMode(HDC hdc) { return Read(hdc, &DC::bkMode); }
COLORREF SetBkColor(HDC hdc, COLORREF color) {
  // The mask keeps the three colour bytes and drops the top one: 0x02FF8000 is stored as
  // 0x00FF8000.
  return FindDC(hdc) ? Swap(hdc, &DC::bkColor, color & 0xFFFFFF) : CLR_INVALID;
}
COLORREF GetBkColor(HDC hdc) { return FindDC(hdc) ? Read(hdc, &DC::bkColor) : CLR_INVALID; }
COLORREF SetTextColor(HDC hdc, COLORREF color) {
  return FindDC(hdc) ? Swap(hdc, &DC::textColor, color & 0xFFFFFF) : CLR_INVALID;
}
COLORREF GetTextColor(HDC hdc) { return FindDC(hdc) ? Read(hdc, &DC::textColor) : CLR_INVALID; }
// Extents already stored are left as they are; switching to MM_ISOTROPIC evens out the scales only
// at the next call that sets an extent.
int SetMapMode(HDC hdc, int mode) {
  if (mode != MM_TEXT && mode != MM_ISOTROPIC && mode != MM_ANISOTROPIC) return 0;
  return Swap(hdc, &DC::mapMode, mode);
}
int GetMapMode(HDC hdc) { return Read(hdc, &DC::mapMode); }
int SetPolyFillMode(HDC hdc, int mode) {
  if (mode != ALTERNATE && mode != WINDING) return 0;
  return Swap(hdc, &DC::polyFillMode, mode);
}

BOOL SetWindowOrgEx(HDC hdc, int x, int y, POINT* previous) {
  DC* dc = FindDC(hdc);
  if (!dc) return 0;
  if (previous) *previous = dc->windowOrg;
  dc->windowOrg = POINT{S16(x), S16(y)};
  return 1;
}

BOOL SetViewportOrgEx(HDC hdc, int x, int y, POINT* previous) {
  DC* dc = FindDC(hdc);
  if (!dc) return 0;
  if (previous) *previous = dc->viewportOrg;
  dc->viewportOrg = POINT{S16(x), S16(y)};
  return 1;
}

// In MM_ISOTROPIC the viewport extent is narrowed so that both axes keep one scale.
static void MakeIsotropic(DC& dc) {
  if (dc.mapMode != MM_ISOTROPIC || dc.windowExt.cx == 0 || dc.windowExt.cy == 0) return;
  // The axis with the larger scale shrinks to the smaller one and keeps its direction. Window
  // 100x100 with viewport 200x-300 gives scales 2 and -3, so the viewport becomes 200x-200. The
  // wider value is lost, so set the window extent before the viewport extent.
  double sx = double(dc.viewportExt.cx) / dc.windowExt.cx;
  double sy = double(dc.viewportExt.cy) / dc.windowExt.cy;
  if (std::abs(sx) < std::abs(sy))
    dc.viewportExt.cy = int(std::abs(sx) * dc.windowExt.cy * (sy < 0 ? -1 : 1));
  else
    dc.viewportExt.cx = int(std::abs(sy) * dc.windowExt.cx * (sx < 0 ? -1 : 1));
}

// The mapping mode has to be set first, since MM_TEXT refuses extents. A zero extent is refused as
// well, because it would become a divisor; `previous` has been filled in by then.
BOOL SetWindowExtEx(HDC hdc, int x, int y, SIZE* previous) {
  DC* dc = FindDC(hdc);
  if (!dc || dc->mapMode == MM_TEXT) return 0;
  if (previous) *previous = dc->windowExt;
  if (S16(x) == 0 || S16(y) == 0) return 0;
  dc->windowExt = SIZE{S16(x), S16(y)};
  MakeIsotropic(*dc);
  return 1;
}

BOOL SetViewportExtEx(HDC hdc, int x, int y, SIZE* previous) {
  DC* dc = FindDC(hdc);
  if (!dc || dc->mapMode == MM_TEXT) return 0;
  // In MM_ISOTROPIC this can be the narrowed extent, not the one last passed in.
  if (previous) *previous = dc->viewportExt;
  if (S16(x) == 0 || S16(y) == 0) return 0;
  dc->viewportExt = SIZE{S16(x), S16(y)};
  MakeIsotropic(*dc);
  return 1;
}

BOOL LPtoDP(HDC hdc, POINT* points, int count) {
  DC* dc = FindDC(hdc);
  if (!dc || !points) return 0;
  for (int i = 0; i < count; ++i) points[i] = ToDevice(*dc, points[i].x, points[i].y);
  return 1;
}

}  // namespace gdi

namespace gdi {
using namespace detail;

int SetTextAlign(HDC hdc, int align) {
  DC* dc = FindDC(hdc);
  if (!dc) return 0;
  const int old = dc->textAlign;
  dc->textAlign = align;
  return old;
}

int GetTextAlign(HDC hdc) { return Read(hdc, &DC::textAlign); }

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
  DC* dc = FindDC(hdc);
  if (!dc) return 0;
  // The corners are mapped now and the clip is kept in device units, so later changes of origin or
  // extent don't move it.
  POINT a = ToDevice(*dc, S16(left), S16(top)), b = ToDevice(*dc, S16(right), S16(bottom));
  // Extents of opposite sign swap the corners, so they are put in order again; otherwise the
  // rectangle would count as empty.
  RECT r{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
  // Repeated calls can only shrink the clip; SelectClipRgn with region 0 lifts it.
  dc->clip = dc->clipped ? Intersect(dc->clip, r) : r;
  dc->clipped = true;
  return IsEmpty(dc->clip) ? 1 : 2;  // NULLREGION, SIMPLEREGION
}

int SelectClipRgn(HDC hdc, HANDLE16 region) {
  DC* dc = FindDC(hdc);
  if (!dc || region != 0) return 0;
  dc->clipped = false;
  return 2;
}

// The saved states hold their pens, brushes and fonts, so none of them goes while a state that
// RestoreDC may bring back still names it.
int SaveDC(HDC hdc) {
  DC* dc = FindDC(hdc);
  if (!dc) return 0;
  DC copy = *dc;
  // Without this each state would carry copies of all earlier ones. The hooks are dropped as well,
  // because RestoreDC leaves the DC's current ones in place.
  copy.saved.clear();
  copy.present = nullptr;
  copy.stop = nullptr;
  Retain(copy.pen), Retain(copy.brush), Retain(copy.font);
  dc->saved.push_back(std::move(copy));
  return int(dc->saved.size());
}

BOOL RestoreDC(HDC hdc, int level) {
  DC* dc = FindDC(hdc);
  if (!dc) return 0;
  const int depth = int(dc->saved.size());
  // With three states saved, -1 gives 3 and -2 gives 2; level 0 is rejected by the range check
  // below.
  const int target = level < 0 ? depth + level + 1 : level;  // -1 is the last SaveDC
  if (target < 1 || target > depth) return 0;
  // A copy, because the loop below destroys the saved entry while its fields are still needed.
  const DC state = dc->saved[size_t(target - 1)];
  // The state's pen, brush and font are alive: the saved states hold them until they are dropped.
  for (HGDIOBJ object : {state.pen, state.brush, state.font}) Select(hdc, object, true);
  // SaveDC doesn't retain bitmaps, so this one may have been deleted or selected into another DC
  // since; the current bitmap then stays.
  if (state.bitmap != dc->bitmap && FindBitmap(state.bitmap) && FindBitmap(state.bitmap)->selectedInto == 0)
    SelectObject(hdc, state.bitmap);
  // The target state goes along with those above it: restoring level 2 of 3 leaves one. This
  // follows the Select calls so that the objects are held by the DC before the states let go of
  // them.
  while (int(dc->saved.size()) >= target) {
    const DC& s = dc->saved.back();
    Unselect(s.pen), Unselect(s.brush), Unselect(s.font);
    dc->saved.pop_back();
  }
  dc = FindDC(hdc);
  // Fields are copied singly so that the live DC keeps its hooks, surface and remaining saved
  // states. A new drawing attribute in DC must be added here to be restored.
  dc->stretchMode = state.stretchMode, dc->bkMode = state.bkMode, dc->bkColor = state.bkColor;
  dc->textColor = state.textColor, dc->mapMode = state.mapMode, dc->polyFillMode = state.polyFillMode;
  dc->windowOrg = state.windowOrg, dc->viewportOrg = state.viewportOrg;
  dc->windowExt = state.windowExt, dc->viewportExt = state.viewportExt;
  dc->position = state.position, dc->textAlign = state.textAlign;
  dc->clipped = state.clipped, dc->clip = state.clip;
  return 1;
}

}  // namespace gdi
