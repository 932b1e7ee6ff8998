#pragma once
// The decoders built as modules (see format_module.h), one module each. The fuzz targets link
// them directly.
#include "decoder.h"

namespace picture {

extern const FormatEntry kTiffDecoder;  // tiff.cpp: libtiff, first directory
extern const FormatEntry kWebpDecoder;  // webp.cpp: libwebp, alpha over black
extern const FormatEntry kHeifDecoder;  // heif.cpp: libheif, primary image

}  // namespace picture
