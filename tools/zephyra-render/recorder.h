#pragma once
// The window the render tool draws on, and what it keeps of a run: every presented state as a
// numbered PNG, chosen states for a contact sheet, and a log line per blit onto the window.
#include "pictures.h"

#include <gdi/gdi.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace render {

// A window surface of the rectangle's size plus `margin` on every side, grey around the
// rectangle, which starts out showing `old`.
class Stage {
 public:
  Stage(const Picture& old, int margin_x, int margin_y);
  ~Stage();
  Stage(const Stage&) = delete;
  Stage& operator=(const Stage&) = delete;

  gdi::HDC dc() const { return dc_; }
  const Picture& surface() const { return surface_; }
  // Called after every present, with the number of presents so far (1 for the first).
  std::function<void(int presents)> onPresent;
  int presents() const { return presents_; }

 private:
  Picture surface_;
  gdi::HDC dc_ = 0;
  int presents_ = 0;
};

// A memory DC holding a picture, for the new picture of a transition.
class PictureDC {
 public:
  explicit PictureDC(const Picture& picture);
  ~PictureDC();
  PictureDC(const PictureDC&) = delete;
  PictureDC& operator=(const PictureDC&) = delete;
  gdi::HDC dc() const { return dc_; }

 private:
  gdi::HDC dc_;
  gdi::HBITMAP bitmap_;
  gdi::HGDIOBJ replaced_;
};

// Writes one line per BitBlt or StretchBlt onto `screen` while it lives:
// "BitBlt x y w h SRC sx sy ROP" or "StretchBlt x y w h SRC sx sy sw sh ROP", where SRC is src
// for the new picture, dest for the window itself and mem for any other (scratch) surface.
class BlitLog {
 public:
  BlitLog(std::FILE* out, gdi::HDC screen, gdi::HDC picture);
  ~BlitLog();

 private:
  std::FILE* out_;
  gdi::HDC screen_, picture_;
};

// The states of a run to put on a contact sheet: state 0 is the window before the call, state
// k the window after present k; `count` of them evenly spaced from the first to the last.
std::vector<int> EvenlySpacedStates(int presents, int count);

}  // namespace render
