#pragma once
// Fonts: face names matched through fontconfig, faces loaded by FreeType at the cell or character
// height that CreateFont asked for, and characters the face lacks drawn from the faces that
// fontconfig ranks next for the same request. Internal to lumi_gdi.
#include "objects.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace gdi::detail {

struct FontFace;

// A character's glyph: the face that has it and its index there (0, the face's own "missing"
// glyph, when no face has the character).
struct Glyph {
  FontFace* face = nullptr;
  FT_UInt index = 0;
};

struct FontFace {
  FT_Face face = nullptr;
  std::string path;  // the file and face index it was loaded from
  int fileIndex = 0;
  int ascent = 0, descent = 0;  // pixels; ascent + descent is the cell height
  int internalLeading = 0;
  int averageWidth = 0, maxWidth = 0;
  double ppem = 0, ppemX = 0;  // the em size, and the em width that a requested width makes
  bool emboldenSynthetic = false, slantSynthetic = false;
  // Faces whose table maps Symbol codes, not Unicode: reached through UnicodeToSymbol, plus
  // `symbolBase` (0xF000 in a Microsoft symbol table).
  bool symbolCodes = false;
  FT_ULong symbolBase = 0;
  // What the font asked fontconfig for, to find the faces that fill in missing characters.
  std::string family;
  bool wantBold = false, wantItalic = false;
  std::vector<std::unique_ptr<FontFace>> fallbacks;  // loaded at this face's size on first need
  std::unordered_map<char32_t, Glyph> fallbackGlyphs;
  FontFace() = default;
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;
  ~FontFace();
};

// The face of a font, loaded on first use; null when no font file can be found at all.
FontFace* FaceOf(Font& font);
// The face at the height the font has on the device under the DC's mapping mode.
FontFace* DeviceFaceOf(const DC& dc, Font& font);

// Characters of a text: UTF-8 when the bytes are valid UTF-8, otherwise Windows-1252. The text of
// a Symbol font is in the Symbol set: its bytes, or in UTF-8 its ASCII characters, are Symbol
// codes (characters beyond ASCII are taken as already mapped).
std::vector<char32_t> DecodeText(const char* text, int count, bool symbolFont = false);

// The glyph of each character: from the face itself, or from the first face in fontconfig's
// ranking for the same request that has it.
std::vector<Glyph> GlyphsOf(FontFace& face, const std::vector<char32_t>& chars);

// Loads a glyph (hinted, monochrome) with its face's synthetic styles; false when it fails.
// A synthetic slant is left to the caller's transform (SlantMatrix), so it composes with rotation.
bool LoadGlyph(const Glyph& glyph, bool render);
FT_Matrix SlantMatrix();

// The unrotated advance of each glyph in whole pixels.
std::vector<int> Advances(const std::vector<Glyph>& glyphs);

}  // namespace gdi::detail
