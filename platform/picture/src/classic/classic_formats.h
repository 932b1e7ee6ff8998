#pragma once
// The classic raster formats, one source file each. formats.cpp lists them for the registry.
#include "../decoder.h"

namespace picture::classic {

extern const FormatEntry kBmpFormat;        // bmp.cpp: BMP, DIB, RLE4/RLE8, OS/2
extern const FormatEntry kUtahRleFormat;    // utah_rle.cpp
extern const FormatEntry kPcxFormat;        // pcx.cpp
extern const FormatEntry kTgaFormat;        // tga.cpp
extern const FormatEntry kSunRasterFormat;  // sun_raster.cpp
extern const FormatEntry kMacPaintFormat;   // macpaint.cpp
extern const FormatEntry kMspFormat;        // msp.cpp
extern const FormatEntry kGemImageFormat;   // gem_img.cpp
extern const FormatEntry kHaloCutFormat;    // halo_cut.cpp
extern const FormatEntry kIffFormat;        // iff_ilbm.cpp: ILBM and PBM
extern const FormatEntry kHrzFormat;        // hrz.cpp
extern const FormatEntry kPictorFormat;     // pictor.cpp: PC Paint / Pictor
extern const FormatEntry kHaloPicFormat;    // halo_pic.cpp: CGA, Hercules, EGA and VGA modes
extern const FormatEntry kPfsArtFormat;     // pfs_art.cpp

}  // namespace picture::classic
