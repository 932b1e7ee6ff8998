#pragma once
// Pictures drawn by arithmetic alone, so the demo needs no artwork from anywhere.
#include <string>

#include "raster.h"

namespace demo {

Raster Gradient(int w, int h, Rgb topLeft, Rgb bottomRight);
Raster Plasma(int w, int h, double phase);
Raster Tiles(int w, int h, int tile);
Raster Rings(int w, int h);
Raster Mandelbrot(int w, int h);
Raster Starfield(int w, int h, unsigned seed);
Raster Sunset(int w, int h);
// Large block letters (A-Z, 0-9, blank and a few signs) on a gradient.
Raster Banner(int w, int h, const std::string& text);

}  // namespace demo
