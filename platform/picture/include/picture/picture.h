#pragma once
// The picture layer: the one entry point through which the program, its thumbnails and its
// previews load picture files. A file is decoded at its own pixel size into a platform/gdi
// bitmap, or the call throws forms::RuntimeError with one of the load errors 20001-20015:
//   20001 cannot open   20002 too large to hold (checked before allocating)   20003 read failed
//   or the file ends early   20007-20009 damaged GIF   20010 bad header   20011 a metafile that
//   draws nothing   20013 type not supported   20015 TIFF compression not supported.
// 20012 and 20014 never arise (32-bit surfaces need no palette; the JPEG library is linked in).
//
// The format is chosen by the file's content first and its extension second, so a .PCX that is
// really a BMP decodes as a BMP. Read: BMP/DIB/RLE (and Utah RLE), PCX, TGA, Sun raster, GIF,
// JPEG (EXIF orientation applied), TIFF, MacPaint, MSP, GEM IMG, Dr. Halo CUT/PIC, IFF/LBM, HRZ,
// PC Paint PIC, PFS ART, GEM and Windows metafiles (drawn through platform/gdi), PNG, WebP, HEIC.
// TIFF, WebP and HEIF (and AVIF) are decoded by modules beside liblumi_picture.so, loaded the
// first time a file of theirs is decoded, so that their libraries cost nothing until then; when
// a module is missing or cannot be loaded, such a file fails with 20013 naming the module.
//
// Threads: the raster decoders keep all their state in the call, so any thread may decode them,
// several at once. Metafiles draw through platform/gdi, whose object tables are not locked: like
// that layer they belong to the window thread. DecodesOnAnyThread tells the two apart. The
// first decoder of a module's format loads it; the others wait for it.
#include <gdi/types.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace picture {

// Decoded pixels: width*height values 0x00RRGGBB (the gdi surface layout), top row first, no
// padding. bitsPerPixel is the depth the file stored (1, 4, 8, 24, ...); it does not change the
// layout of `pixels`.
struct Image {
  int width = 0;
  int height = 0;
  int bitsPerPixel = 0;
  std::vector<uint32_t> pixels;

  uint32_t* row(int y) { return pixels.data() + std::size_t(y) * std::size_t(width); }
  const uint32_t* row(int y) const { return pixels.data() + std::size_t(y) * std::size_t(width); }
};

// What was found in a file: the format's name ("JPEG", "BMP", "Utah RLE", ...), its size and
// the depth it stored.
struct PictureInfo {
  std::string type;
  int width = 0;
  int height = 0;
  int bitsPerPixel = 0;
};

struct DecodedPicture {
  PictureInfo info;
  Image image;
};

// Decodes a file into pixels. Throws forms::RuntimeError (20001-20015).
DecodedPicture DecodeFile(const std::filesystem::path& path);

// What DecodeFile(path).info would tell, read from the header alone for JPEG, PNG, GIF, TIFF and
// WebP (other formats are decoded). Damage past the header goes unseen. Throws as DecodeFile.
PictureInfo ReadPictureInfo(const std::filesystem::path& path);

// The surface a picture will be shown on, scaled: the screen, for the player.
struct TargetSize {
  int width = 0;
  int height = 0;
};

// As DecodeFile, for a picture that will be scaled to `target` (when given) to be shown. A JPEG
// at least twice the target's size both ways decodes at libjpeg's smallest scale (1/8 to 7/8)
// that still covers the target, for a fraction of the memory and time; the caller scales it
// the rest of the way as it scales any picture. The pixel limit then applies to the size
// decoded, so a photograph larger than the limit still shows on a screen. Other formats decode
// at their own size, as DecodeFile does. `info` tells the file's own size either way.
DecodedPicture DecodeFile(const std::filesystem::path& path, std::optional<TargetSize> target);
// The same, letting the pixels take over `storage` (the pixels of a picture no longer shown)
// where the format decodes for the target: a show of photographs then decodes each into the
// memory of the one before it, with no new pages to fault in and no pass to clear them.
DecodedPicture DecodeFile(const std::filesystem::path& path, std::optional<TargetSize> target,
                          std::vector<uint32_t>&& storage);

// Decodes a file into a new bitmap of the picture's size that owns the pixels (no copy). The
// caller deletes it with gdi::DeleteObject. `info` (may be null) receives what was found.
gdi::HBITMAP LoadPicture(const std::filesystem::path& path, PictureInfo* info = nullptr);
// The same for a picture that will be scaled to `target` to be shown (see DecodeFile above).
gdi::HBITMAP LoadPicture(const std::filesystem::path& path, std::optional<TargetSize> target,
                         PictureInfo* info = nullptr);

// False when the file would be played as a metafile (decode it on the window thread); true for
// every other file, including one that cannot be read (its decode fails the same anywhere).
// Reads the first bytes only.
bool DecodesOnAnyThread(const std::filesystem::path& path);

// The extensions the layer reads, lower case without the dot, in the order of its formats.
std::vector<std::string> SupportedExtensions();

}  // namespace picture
