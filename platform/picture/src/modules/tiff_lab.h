#pragma once
// CIE L*a*b* TIFFs (CIELab, and Adobe's ICCLab with unsigned a* and b*), strips of 8 or 16 bits:
// libtiff converts each sample to XYZ against the file's white point (its WhitePoint tag, or
// libtiff's D50 default), and XYZ becomes sRGB here exactly (Bradford-adapted to D65, with the
// sRGB curve). libtiff's own RGBA reader stops at a display model with a plain gamma, a few
// levels off what other readers show.
#include "decoder.h"

#include <tiffio.h>

namespace picture {

// True for a Lab file this reader takes: CIELab or ICCLab, three samples of 8 or 16 bits,
// interleaved, in strips. Others (tiled, with extra samples) go through libtiff's RGBA reader.
bool IsStripLab(TIFF* tiff);

// The pixels, top row first as stored; 20003 when a strip cannot be read.
Image ReadLab(TIFF* tiff, std::uint32_t width, std::uint32_t height);

}  // namespace picture
