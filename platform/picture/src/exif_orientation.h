#pragma once
// The EXIF orientation tag (a JPEG's APP1 "Exif" segment, a PNG's eXIf chunk, a WebP's EXIF
// chunk; a TIFF's own tag 274) and the turn or mirror it asks for.
#include "decoder.h"

namespace picture {

// The orientation (1..8) stored in an APP1 segment's data, or 0 when it holds none (not EXIF,
// damaged, or a value outside 1..8).
int ExifOrientation(Bytes app1);
// The same for an EXIF block as PNG and WebP files hold it: the TIFF structure itself, or (as
// some writers store it) the APP1 segment's data with its "Exif" signature.
int ExifBlockOrientation(Bytes exif);

// The picture as the orientation says it is to be seen: 2 mirror, 3 turn 180, 4 flip,
// 5 transpose, 6 turn 90 clockwise, 7 transverse, 8 turn 90 anticlockwise.
Image ApplyOrientation(const Image& stored, int orientation);

}  // namespace picture
