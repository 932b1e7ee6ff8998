// Sun raster file, standard type: 24 bits per pixel in blue, green, red order, rows padded to 16 bits.
#include "bytes.h"
#include "writers.h"

namespace demo {

bool WriteSunRaster(const std::string& path, const Raster& picture) {
  uint32_t stride = (static_cast<uint32_t>(picture.width) * 3 + 1) & ~1u;
  Bytes out;
  PutBe32(out, 0x59A66A95);
  PutBe32(out, static_cast<uint32_t>(picture.width));
  PutBe32(out, static_cast<uint32_t>(picture.height));
  PutBe32(out, 24);
  PutBe32(out, stride * static_cast<uint32_t>(picture.height));
  PutBe32(out, 1);  // RT_STANDARD
  PutBe32(out, 0);  // no colour map
  PutBe32(out, 0);
  for (int y = 0; y < picture.height; ++y) {
    size_t start = out.size();
    for (int x = 0; x < picture.width; ++x) {
      const Rgb& p = picture.at(x, y);
      Put8(out, p.b), Put8(out, p.g), Put8(out, p.r);
    }
    while (out.size() - start < stride) Put8(out, 0);
  }
  return WriteFile(path, out);
}

}  // namespace demo
