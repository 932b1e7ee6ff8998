/*
 * Finds the orientation number in an EXIF block and rearranges a picture's pixels to suit it. Both
 * lookups pass the bytes after any signature to one TIFF reader, whose runtime errors become 0, so
 * damaged metadata does not stop a decode. ApplyOrientation works apart from them and builds a new
 * image.
 */
#include "exif_orientation.h"

#include "byte_reader.h"

#include <cstring>

namespace picture {

namespace {

constexpr std::uint16_t kOrientationTag = 0x0112;
constexpr std::uint16_t kTypeShort = 3;

int FindOrientation(Bytes tiff) {
  ByteReader r(tiff);
  // Both marks, 0x4949 and 0x4D4D, repeat one byte, so this read works before the byte order is
  // known.
  const std::uint16_t order = r.u16le();
  if (order != 0x4949 && order != 0x4D4D) return 0;
  const bool little = order == 0x4949;
  auto u16 = [&] { return little ? r.u16le() : r.u16be(); };
  auto u32 = [&] { return little ? r.u32le() : r.u32be(); };
  if (u16() != 42) return 0;
  // The offset counts from the start of the TIFF data, so the signature must be gone by now.
  r.seek(u32());
  const int entries = u16();
  for (int i = 0; i < entries; ++i) {
    const std::uint16_t tag = u16(), type = u16();
    const std::uint32_t count = u32();
    // A short fills the first two of the four value bytes; the skip completes the 12-byte entry.
    const std::uint16_t value = u16();
    r.skip(2);
    if (tag == kOrientationTag && type == kTypeShort && count == 1)
      return value >= 1 && value <= 8 ? value : 0;
  }
  return 0;
}

}  // namespace

namespace {

constexpr std::uint8_t kSignature[] = {'E', 'x', 'i', 'f', 0, 0};

bool HasSignature(Bytes data) {
  return data.size() >= sizeof kSignature && std::memcmp(data.data(), kSignature, sizeof kSignature) == 0;
}

int OrientationInTiff(Bytes tiff) {
  try {
    return FindOrientation(tiff);
  } catch (const forms::RuntimeError&) {
    return 0;  // a damaged EXIF block leaves the picture as stored
  }
}

}  // namespace

int ExifOrientation(Bytes app1) {
  return HasSignature(app1) ? OrientationInTiff(app1.subspan(sizeof kSignature)) : 0;
}

int ExifBlockOrientation(Bytes exif) {
  return OrientationInTiff(HasSignature(exif) ? exif.subspan(sizeof kSignature) : exif);
}

Image ApplyOrientation(const Image& stored, int orientation) {
  const bool swaps = orientation >= 5;
  const int w = stored.width, h = stored.height;
  Image out = MakeImage(swaps ? h : w, swaps ? w : h, stored.bitsPerPixel);
  for (int y = 0; y < h; ++y) {
    const uint32_t* src = stored.row(y);
    for (int x = 0; x < w; ++x) {
      int ox = x, oy = y;
      switch (orientation) {
        case 2: ox = w - 1 - x; break;
        case 3: ox = w - 1 - x; oy = h - 1 - y; break;
        case 4: oy = h - 1 - y; break;
        case 5: ox = y; oy = x; break;
        // In a picture 3 wide and 2 high, stored (0,0) lands at (1,0), the top right of the 2 by 3
        // result.
        case 6: ox = h - 1 - y; oy = x; break;
        case 7: ox = h - 1 - y; oy = w - 1 - x; break;
        case 8: ox = y; oy = w - 1 - x; break;
        default: break;
      }
      out.row(oy)[ox] = src[x];
    }
  }
  return out;
}

}  // namespace picture
