#pragma once
// Today's formats decoded through well-kept libraries, and the two vector metafiles played
// through platform/gdi. One source file each; the registry lists them before the classic ones.
#include "decoder.h"

namespace picture {

extern const FormatEntry kJpegFormat;  // jpeg.cpp: libjpeg-turbo, EXIF orientation applied
extern const FormatEntry kPngFormat;   // png.cpp: libpng, alpha over black
extern const FormatEntry kGifFormat;   // gif.cpp: giflib, first image, transparency over black
// module_formats.cpp: decoded in modules loaded on first use (format_module.h)
extern const FormatEntry kTiffFormat;  // modules/tiff.cpp: libtiff, first directory
extern const FormatEntry kWebpFormat;  // modules/webp.cpp: libwebp, alpha over black
extern const FormatEntry kHeifFormat;  // modules/heif.cpp: libheif, primary image
extern const FormatEntry kWmfFormat;   // wmf.cpp: Windows metafile, placeable or not
extern const FormatEntry kGemFormat;   // gem_metafile.cpp: GEM vector metafile

}  // namespace picture
