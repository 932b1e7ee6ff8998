/*
 * Puts a picture on an in-memory window surface and records what drawing does to it. Stage owns
 * the pixels and counts presents through the surface's callback, PictureDC serves a second picture
 * as a blit source, and BlitLog prints the blits whose destination is the window.
 * EvenlySpacedStates picks which present numbers to show.
 */
#include "recorder.h"

#include <gdi/surface.h>

#include <algorithm>
#include <cinttypes>

namespace render {

Stage::Stage(const Picture& old, int margin_x, int margin_y) {
  surface_.width = old.width + 2 * margin_x;
  surface_.height = old.height + 2 * margin_y;
  surface_.pixels.assign(size_t(surface_.width) * surface_.height, 0x00505050);
  for (int y = 0; y < old.height; ++y)
    std::copy_n(old.pixels.data() + size_t(y) * old.width, old.width,
                surface_.pixels.data() + size_t(y + margin_y) * surface_.width + margin_x);
  // The view points into surface_.pixels, so that vector must not be resized or reassigned while
  // dc_ exists.
  gdi::PixelView view{surface_.pixels.data(), surface_.width, surface_.height,
                      std::ptrdiff_t(surface_.width) * 4};
  // The callback captures this, so the Stage has to stay at one address for the life of the DC.
  dc_ = gdi::CreateSurfaceDC(view, [this](const gdi::RECT&) {
    ++presents_;
    if (onPresent) onPresent(presents_);
  });
}

Stage::~Stage() { gdi::DeleteDC(dc_); }

PictureDC::PictureDC(const Picture& picture) {
  std::vector<uint32_t> pixels = picture.pixels;
  bitmap_ = gdi::CreateBitmapFromPixels(picture.width, picture.height, std::move(pixels));
  dc_ = gdi::CreateCompatibleDC(0);
  replaced_ = gdi::SelectObject(dc_, bitmap_);
}

PictureDC::~PictureDC() {
  // GDI does not delete a bitmap that is still selected into a DC, so the former one goes back
  // first.
  gdi::SelectObject(dc_, replaced_);
  gdi::DeleteDC(dc_);
  gdi::DeleteObject(bitmap_);
}

namespace {

const char* RopName(gdi::DWORD rop) {
  switch (rop) {
    case gdi::SRCCOPY: return "SRCCOPY";
    case gdi::SRCAND: return "SRCAND";
    case gdi::SRCINVERT: return "SRCINVERT";
    case gdi::BLACKNESS: return "BLACKNESS";
    case gdi::WHITENESS: return "WHITENESS";
    default: return nullptr;
  }
}

}  // namespace

BlitLog::BlitLog(std::FILE* out, gdi::HDC screen, gdi::HDC picture)
    : out_(out), screen_(screen), picture_(picture) {
  gdi::SetBlitObserver([this](const gdi::BlitCall& c) {
    if (c.dest != screen_) return;
    // A null source DC is logged as "-".
    const char* src = c.src == picture_ ? "src" : c.src == screen_ ? "dest" : c.src ? "mem" : "-";
    char rop[16];
    if (const char* name = RopName(c.rop)) {
      std::snprintf(rop, sizeof rop, "%s", name);
    } else {
      std::snprintf(rop, sizeof rop, "0x%08" PRIX32, c.rop);
    }
    if (c.stretch) {
      std::fprintf(out_, "StretchBlt %d %d %d %d %s %d %d %d %d %s\n", c.x, c.y, c.width,
                   c.height, src, c.xSrc, c.ySrc, c.widthSrc, c.heightSrc, rop);
    } else {
      std::fprintf(out_, "BitBlt %d %d %d %d %s %d %d %s\n", c.x, c.y, c.width, c.height, src,
                   c.xSrc, c.ySrc, rop);
    }
  });
}

BlitLog::~BlitLog() { gdi::SetBlitObserver({}); }

std::vector<int> EvenlySpacedStates(int presents, int count) {
  std::vector<int> states;
  for (int i = 0; i < count; ++i) {
    // Adding (count - 1) / 2 rounds to the nearest state: 10 presents and count 4 give 0, 3, 7,
    // 10. A count of 1 takes the last state, which also avoids dividing by zero. When count
    // exceeds presents + 1, states repeat: 2 presents and count 5 give 0, 1, 1, 2, 2.
    const int state = count == 1 ? presents : int((int64_t(presents) * i + (count - 1) / 2) / (count - 1));
    states.push_back(state);
  }
  return states;
}

}  // namespace render
