// Truevision TGA, image type 10: 24-bit colour, run-length encoded, bottom row first.
#include "bytes.h"
#include "writers.h"

namespace demo {
namespace {

bool Same(const Rgb& a, const Rgb& b) { return a.r == b.r && a.g == b.g && a.b == b.b; }
void PutBgr(Bytes& out, const Rgb& p) { Put8(out, p.b), Put8(out, p.g), Put8(out, p.r); }

// Packets never cross a row, which the format recommends.
void PutRow(Bytes& out, const Raster& picture, int y) {
  for (int x = 0; x < picture.width;) {
    int run = 1;
    while (x + run < picture.width && run < 128 && Same(picture.at(x + run, y), picture.at(x, y))) ++run;
    if (run > 1) {
      Put8(out, 0x80 | (run - 1));
      PutBgr(out, picture.at(x, y));
      x += run;
      continue;
    }
    int raw = 1;
    while (x + raw < picture.width && raw < 128 &&
           (x + raw + 1 >= picture.width || !Same(picture.at(x + raw, y), picture.at(x + raw + 1, y))))
      ++raw;
    Put8(out, static_cast<unsigned>(raw - 1));
    for (int i = 0; i < raw; ++i) PutBgr(out, picture.at(x + i, y));
    x += raw;
  }
}

}  // namespace

bool WriteTgaRle(const std::string& path, const Raster& picture) {
  Bytes out;
  Put8(out, 0), Put8(out, 0), Put8(out, 10);
  for (int i = 0; i < 5; ++i) Put8(out, 0);  // no colour map
  PutLe16(out, 0), PutLe16(out, 0);
  PutLe16(out, static_cast<unsigned>(picture.width)), PutLe16(out, static_cast<unsigned>(picture.height));
  Put8(out, 24), Put8(out, 0);  // bits per pixel; descriptor: origin at the bottom left
  for (int y = picture.height - 1; y >= 0; --y) PutRow(out, picture, y);
  return WriteFile(path, out);
}

}  // namespace demo
