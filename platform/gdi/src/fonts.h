#pragma once
// Fonts: face names matched through fontconfig, faces loaded by FreeType at the cell or character
// height that CreateFont asked for. Internal to lumi_gdi.
#include "objects.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>
#include <vector>

namespace gdi::detail {

struct FontFace {
  FT_Face face = nullptr;
  int ascent = 0, descent = 0;  // pixels; ascent + descent is the cell height
  int internalLeading = 0;
  int averageWidth = 0, maxWidth = 0;
  bool emboldenSynthetic = false, slantSynthetic = false;
  FontFace() = default;
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;
  ~FontFace();
};

// The face of a font, loaded on first use; null when no font file can be found at all.
FontFace* FaceOf(Font& font);
// The face at the height the font has on the device under the DC's mapping mode.
FontFace* DeviceFaceOf(const DC& dc, Font& font);

// Characters of a text: UTF-8 when the bytes are valid UTF-8, otherwise Windows-1252.
std::vector<char32_t> DecodeText(const char* text, int count);

// Loads a glyph (hinted, monochrome) with the face's synthetic styles; false when it fails.
// A synthetic slant is left to the caller's transform (SlantMatrix), so it composes with rotation.
bool LoadGlyph(FontFace& face, FT_UInt glyph, bool render);
FT_Matrix SlantMatrix();

// The unrotated advance of each character in whole pixels.
std::vector<int> Advances(FontFace& face, const std::vector<char32_t>& chars);

}  // namespace gdi::detail
