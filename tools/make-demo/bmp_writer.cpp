// Windows bitmaps: 24 bits per pixel uncompressed, and 8 bits per pixel run-length encoded.
#include "bytes.h"
#include "writers.h"

namespace demo {
namespace {

constexpr uint32_t kFileHeaderSize = 14;
constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kBiRgb = 0;
constexpr uint32_t kBiRle8 = 1;

// imageSize must equal the byte count of the pixel data the caller appends, because the file size
// field is derived from it.
void PutHeaders(Bytes& out, const Raster& picture, uint16_t bits, uint32_t compression, uint32_t paletteSize,
                uint32_t imageSize) {
  // Palette entries take 4 bytes each, so pixel data starts at 54 without a palette and at 14 + 40
  // + 256 * 4 = 1078 with 256 entries.
  uint32_t offset = kFileHeaderSize + kInfoHeaderSize + paletteSize * 4;
  PutText(out, "BM");
  PutLe32(out, offset + imageSize);
  PutLe32(out, 0);
  PutLe32(out, offset);
  PutLe32(out, kInfoHeaderSize);
  PutLe32(out, static_cast<uint32_t>(picture.width));
  PutLe32(out, static_cast<uint32_t>(picture.height));  // positive: bottom row first
  PutLe16(out, 1);
  PutLe16(out, bits);
  PutLe32(out, compression);
  PutLe32(out, imageSize);
  PutLe32(out, 3780);  // 96 dots per inch, in pixels per metre
  PutLe32(out, 3780);
  PutLe32(out, paletteSize);
  PutLe32(out, 0);
}

// One row as encoded runs of at most 255 equal indices, then the end-of-line marker.
void PutRle8Row(Bytes& out, const uint8_t* row, int width) {
  // A row of 300 equal indices becomes the pairs (255, v) and (45, v). The cap keeps the count in
  // one byte, and starting at 1 avoids a count of 0, which the format reads as an escape.
  for (int x = 0; x < width;) {
    int run = 1;
    while (x + run < width && run < 255 && row[x + run] == row[x]) ++run;
    Put8(out, static_cast<unsigned>(run));
    Put8(out, row[x]);
    x += run;
  }
  Put8(out, 0), Put8(out, 0);
}

}  // namespace

bool WriteBmp24(const std::string& path, const Raster& picture) {
  // Rows are padded to a multiple of 4 bytes: width 5 needs 15, and (15 + 3) & ~3 gives 16.
  uint32_t stride = (static_cast<uint32_t>(picture.width) * 3 + 3) & ~3u;
  Bytes out;
  PutHeaders(out, picture, 24, kBiRgb, 0, stride * static_cast<uint32_t>(picture.height));
  for (int y = picture.height - 1; y >= 0; --y) {
    size_t start = out.size();
    for (int x = 0; x < picture.width; ++x) {
      const Rgb& p = picture.at(x, y);
      Put8(out, p.b), Put8(out, p.g), Put8(out, p.r);
    }
    while (out.size() - start < stride) Put8(out, 0);
  }
  return WriteFile(path, out);
}

bool WriteBmpRle8(const std::string& path, const Raster& picture) {
  IndexedRaster indexed = Quantize(picture);
  // Encoded into its own buffer first, since the headers need the compressed size.
  Bytes image;
  for (int y = picture.height - 1; y >= 0; --y)
    PutRle8Row(image, &indexed.indices[static_cast<size_t>(y) * picture.width], picture.width);
  Put8(image, 0), Put8(image, 1);  // end of bitmap
  Bytes out;
  // The palette must hold exactly 256 entries, or the pixel offset written here would not match.
  PutHeaders(out, picture, 8, kBiRle8, 256, static_cast<uint32_t>(image.size()));
  for (const Rgb& c : indexed.palette) Put8(out, c.b), Put8(out, c.g), Put8(out, c.r), Put8(out, 0);
  out.insert(out.end(), image.begin(), image.end());
  return WriteFile(path, out);
}

}  // namespace demo
