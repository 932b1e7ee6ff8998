#pragma once
// Surfaces and a blit recorder for the effects tests: a screen (a window DC whose presents are
// recorded), pictures in memory DCs filled with patterns in which every pixel differs, and the
// list of blits an effect made, labelled as the render tool labels them.
#include <gdi/gdi.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace zephyra::test {

// A deterministic pattern in which neighbouring pixels and different salts differ.
uint32_t PatternPixel(int x, int y, uint32_t salt);

// A memory DC over its own bitmap, filled with a pattern.
class MemorySurface {
 public:
  MemorySurface(int width, int height, uint32_t salt);
  ~MemorySurface();
  MemorySurface(const MemorySurface&) = delete;
  MemorySurface& operator=(const MemorySurface&) = delete;
  gdi::HDC dc() const { return dc_; }
  uint32_t At(int x, int y) const;
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  int width_, height_;
  gdi::HDC dc_;
  gdi::HBITMAP bitmap_;
  gdi::HGDIOBJ replaced_;
};

// A window DC on pixels of its own; every present is recorded, and `snapshots` keeps a copy of
// the whole surface after each present when asked to.
class ScreenSurface {
 public:
  ScreenSurface(int width, int height, uint32_t salt, bool keepSnapshots = false);
  ~ScreenSurface();
  ScreenSurface(const ScreenSurface&) = delete;
  ScreenSurface& operator=(const ScreenSurface&) = delete;
  gdi::HDC dc() const { return dc_; }
  uint32_t At(int x, int y) const { return pixels_[size_t(y) * width_ + x]; }
  const std::vector<uint32_t>& pixels() const { return pixels_; }
  int width() const { return width_; }
  int height() const { return height_; }

  std::vector<gdi::RECT> presents;
  std::vector<std::vector<uint32_t>> snapshots;

 private:
  int width_, height_;
  bool keep_;
  std::vector<uint32_t> pixels_;
  gdi::HDC dc_;
};

// One blit as the effect gave it. Surfaces are "S" (the screen), "N" (the new picture) and
// "M" (any scratch surface).
struct Blit {
  bool stretch;
  std::string to, from;
  int x, y, w, h, sx, sy;
  gdi::DWORD rop;
  bool operator==(const Blit&) const = default;
};
std::string Describe(const Blit& blit);
void PrintTo(const Blit& blit, std::ostream* os);  // for GoogleTest messages

// Records every blit made while it lives.
class BlitRecorder {
 public:
  BlitRecorder(gdi::HDC screen, gdi::HDC picture);
  ~BlitRecorder();
  std::vector<Blit> all;
  // The blits onto the screen, the last one (the final copy) included.
  std::vector<Blit> OnScreen() const;

 private:
  gdi::HDC screen_, picture_;
};

// A screen blit from the new picture (SRCCOPY), for expected lists.
Blit ScreenCopy(int x, int y, int w, int h, int sx, int sy);
Blit ScratchCopy(const char* from, int x, int y, int w, int h, int sx, int sy);

}  // namespace zephyra::test
