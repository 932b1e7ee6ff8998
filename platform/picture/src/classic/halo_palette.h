#pragma once
// Dr. Halo palette files (.PAL beside a .CUT or .PIC of the same name): an "AH" header with the
// highest index and the largest red, green and blue values, then six-byte entries that never
// straddle a 512-byte block.
#include "pixels.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace picture::classic {

// The bytes of the .PAL with the picture's stem (extension in lower, upper or mixed case), or
// nothing when there is none or it is too large to be a palette.
std::optional<std::vector<uint8_t>> ReadSidePalette(const std::filesystem::path& picture);

enum class HaloPaletteKind { Any, GenericOnly };

// Lays the palette's entries over `palette`; false (and `palette` untouched) when the bytes are
// not a Dr. Halo palette of that kind, so that a stray .PAL never keeps the picture from showing.
// Board-specific palettes (subtype other than 0x0A) have no known layout: GenericOnly skips them.
bool ApplyHaloPalette(Bytes pal, Palette& palette, HaloPaletteKind kind);

}  // namespace picture::classic
