// ZSoft PCX, version 5: one 8-bit plane, run-length encoded, the 256-colour palette at the end.
#include "bytes.h"
#include "writers.h"

namespace demo {

bool WritePcx256(const std::string& path, const Raster& picture) {
  IndexedRaster indexed = Quantize(picture);
  unsigned bytesPerLine = (static_cast<unsigned>(picture.width) + 1) & ~1u;  // even, as the format asks
  Bytes out;
  Put8(out, 0x0A), Put8(out, 5), Put8(out, 1), Put8(out, 8);
  PutLe16(out, 0), PutLe16(out, 0);
  PutLe16(out, static_cast<unsigned>(picture.width - 1)), PutLe16(out, static_cast<unsigned>(picture.height - 1));
  PutLe16(out, 96), PutLe16(out, 96);
  for (int i = 0; i < 48; ++i) Put8(out, 0);  // 16-colour palette, unused here
  Put8(out, 0), Put8(out, 1);                  // reserved, one plane
  PutLe16(out, bytesPerLine), PutLe16(out, 1);
  PutLe16(out, 0), PutLe16(out, 0);
  for (int i = 0; i < 54; ++i) Put8(out, 0);
  for (int y = 0; y < picture.height; ++y) {
    const uint8_t* row = &indexed.indices[static_cast<size_t>(y) * picture.width];
    auto value = [&](unsigned x) { return x < static_cast<unsigned>(picture.width) ? row[x] : uint8_t{0}; };
    for (unsigned x = 0; x < bytesPerLine;) {
      unsigned run = 1;
      while (x + run < bytesPerLine && run < 63 && value(x + run) == value(x)) ++run;
      if (run > 1 || value(x) >= 0xC0) Put8(out, 0xC0 | run);
      Put8(out, value(x));
      x += run;
    }
  }
  Put8(out, 0x0C);
  for (const Rgb& c : indexed.palette) Put8(out, c.r), Put8(out, c.g), Put8(out, c.b);
  return WriteFile(path, out);
}

}  // namespace demo
