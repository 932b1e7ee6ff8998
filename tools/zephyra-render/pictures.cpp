/*
 * Produces pictures of exactly the size asked for, either computed pixel by pixel from a pattern
 * function or read and fitted through QImage, and saves them as PNG. Both sources fill the same
 * layout: rows packed without gaps, pixel (x, y) at y * width + x, and the top byte zero.
 */
#include "pictures.h"

#include <QImage>

#include <cmath>
#include <cstring>

namespace render {
namespace {

uint32_t Rgb(int r, int g, int b) { return uint32_t(r & 255) << 16 | uint32_t(g & 255) << 8 | uint32_t(b & 255); }

// Four coloured quarters under a grid, with a diagonal: where each part of the picture goes
// is easy to follow in the frames.
uint32_t Quarters(int x, int y, int w, int h) {
  const bool right = x >= w / 2, bottom = y >= h / 2;
  static const uint32_t colours[4] = {Rgb(200, 40, 40), Rgb(40, 160, 60), Rgb(40, 70, 200),
                                      Rgb(220, 190, 40)};
  if (x % 32 == 0 || y % 32 == 0) return Rgb(250, 250, 250);
  // The diagonal's equation multiplied out to avoid division. At 320x240 the limit is 560 and a
  // step in x adds 240, so the line reaches two pixels to either side.
  if (std::abs(x * h - y * w) < w + h) return Rgb(0, 0, 0);
  const uint32_t c = colours[(bottom ? 2 : 0) + (right ? 1 : 0)];
  // Rises from 1 to 38 across a grid cell; the lowest channel above is 40, so none drops below
  // zero.
  const int shade = 40 * (x % 32) / 32;
  return Rgb(int(c >> 16) - shade, int(c >> 8 & 255) - shade, int(c & 255) - shade);
}

// Rings about the centre over a vertical rainbow, framed in black.
uint32_t Rings(int x, int y, int w, int h) {
  if (x < 3 || y < 3 || x >= w - 3 || y >= h - 3) return 0;
  const double d = std::hypot(x - w / 2.0, y - h / 2.0);
  if (int(d) % 24 < 4) return Rgb(255, 255, 255);
  // Splits the height into six colour bands, with f rising from 0 to 255 inside each. At h = 240
  // and y = 100, t is 2.5, so band 2 with f = 127 gives (0, 255, 127), dimmed to (0, 191, 95).
  const double t = 6.0 * y / h;
  const int band = int(t) % 6;
  const int f = int(255 * (t - std::floor(t)));
  const int rgb[6][3] = {{255, f, 0}, {255 - f, 255, 0}, {0, 255, f},
                         {0, 255 - f, 255}, {f, 0, 255}, {255, 0, 255 - f}};
  return Rgb(rgb[band][0] * 3 / 4, rgb[band][1] * 3 / 4, rgb[band][2] * 3 / 4);
}

uint32_t Stripes(int x, int, int w, int) {
  static const uint32_t colours[8] = {Rgb(255, 255, 255), Rgb(255, 255, 0), Rgb(0, 255, 255),
                                      Rgb(0, 255, 0),     Rgb(255, 0, 255), Rgb(255, 0, 0),
                                      Rgb(0, 0, 255),     Rgb(0, 0, 0)};
  return colours[std::min(7, x * 8 / w)];
}

uint32_t Ramp(int x, int y, int w, int) {
  // The max keeps a picture one pixel wide from dividing by zero.
  const int v = 255 * x / std::max(1, w - 1);
  return (y / 16) % 2 ? Rgb(v, v, v) : Rgb(255 - v, 255 - v, 255 - v);
}

bool MakePattern(int n, int w, int h, Picture* p) {
  using Maker = uint32_t (*)(int, int, int, int);
  static const Maker makers[] = {Quarters, Rings, Stripes, Ramp};
  // The range must match the table above, whose index is the pattern's number.
  if (n < 0 || n > 3) return false;
  p->width = w;
  p->height = h;
  p->pixels.resize(size_t(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) p->pixels[size_t(y) * w + x] = makers[n](x, y, w, h);
  return true;
}

}  // namespace

bool LoadPicture(const std::string& name, int width, int height, Picture* picture,
                 std::string* error) {
  if (name.rfind("pattern:", 0) == 0) {
    const std::string number = name.substr(8);
    // The length is checked first so that number[0] exists; a character that is no digit falls
    // outside 0 to 3 and is refused by MakePattern.
    if (number.size() != 1 || !MakePattern(number[0] - '0', width, height, picture)) {
      *error = "no such pattern: " + name + " (there are pattern:0 to pattern:3)";
      return false;
    }
    return true;
  }
  QImage image;
  if (!image.load(QString::fromStdString(name))) {
    *error = "cannot read picture " + name;
    return false;
  }
  // Scales until both sides cover the target. A 400x200 file for 320x240 becomes 480x240, and the
  // copy then cuts 80 columns from each side.
  image = image.scaled(width, height, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation)
              .convertToFormat(QImage::Format_RGB32);
  const QImage fitted =
      image.copy((image.width() - width) / 2, (image.height() - height) / 2, width, height);
  picture->width = width;
  picture->height = height;
  picture->pixels.resize(size_t(width) * height);
  for (int y = 0; y < height; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(fitted.constScanLine(y));
    // Format_RGB32 keeps 0xFF in the top byte, which the mask clears to match the generated
    // patterns.
    for (int x = 0; x < width; ++x) picture->pixels[size_t(y) * width + x] = row[x] & 0x00FFFFFF;
  }
  return true;
}

bool SavePng(const Picture& picture, const std::string& path, std::string* error) {
  QImage image(picture.width, picture.height, QImage::Format_RGB32);
  // Copies row by row because QImage lays out its own scan lines.
  for (int y = 0; y < picture.height; ++y)
    std::memcpy(image.scanLine(y), picture.pixels.data() + size_t(y) * picture.width,
                size_t(picture.width) * 4);
  if (!image.save(QString::fromStdString(path), "PNG")) {
    *error = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace render
