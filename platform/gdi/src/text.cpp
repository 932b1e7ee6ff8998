// Text: extents and TextOut. Glyphs are hinted and rendered without antialiasing, so every
// pixel is either the text colour or untouched; that lets mask and invert blits replace exactly
// the pixels of the glyphs. Rotated text turns about the cell's top-left reference point.
#include "canvas.h"
#include "fonts.h"
#include <gdi/symbol_encoding.h>

#include FT_GLYPH_H

#include <cmath>
#include <cstring>
#include <numbers>

namespace gdi::detail {
namespace {

struct Layout {
  std::vector<Glyph> glyphs;
  std::vector<int> advances;
  int width = 0;
};

Layout LayOut(const Font& font, FontFace& face, const char* text, int count) {
  Layout l;
  l.glyphs = GlyphsOf(face, DecodeText(text, count, IsSymbolFaceName(font.faceName)));
  l.advances = Advances(l.glyphs);
  for (int a : l.advances) l.width += a;
  return l;
}

int TextLength(const char* text, int count) {
  if (!text) return 0;
  return count < 0 ? int(std::strlen(text)) : count;
}

// A rectangle along the text, (u0, v0)-(u1, v1) in text space (u along the baseline, v down
// from the cell top), filled after rotating it about the reference point.
void FillTextSpaceRect(Canvas& canvas, double rx, double ry, double c, double s, double u0, double v0,
                       double u1, double v1, uint32_t pixel) {
  auto at = [&](double u, double v) {
    return POINT{int(std::lround(rx + u * c + v * s)), int(std::lround(ry - u * s + v * c))};
  };
  if (std::abs(s) < 1e-12 && c > 0) {
    for (int y = int(std::lround(ry + v0)); y < int(std::lround(ry + v1)); ++y)
      canvas.Span(y, int(std::lround(rx + u0)), int(std::lround(rx + u1)), pixel);
    return;
  }
  const POINT pts[4] = {at(u0, v0), at(u1, v0), at(u1, v1), at(u0, v1)};
  const int n = 4;
  FillPolygons(canvas, pts, &n, 1, ALTERNATE, pixel);
}

void DrawGlyphBitmap(Canvas& canvas, const FT_Bitmap& bitmap, int left, int top, uint32_t pixel) {
  for (unsigned r = 0; r < bitmap.rows; ++r) {
    const unsigned char* row = bitmap.buffer + std::ptrdiff_t(r) * bitmap.pitch;
    for (unsigned col = 0; col < bitmap.width; ++col)
      if (row[col >> 3] & (0x80 >> (col & 7))) canvas.Plot(left + int(col), top + int(r), pixel);
  }
}

}  // namespace
}  // namespace gdi::detail

namespace gdi {
using namespace detail;

BOOL GetTextExtentPoint(HDC hdc, const char* text, int count, SIZE* size) {
  DC* dc = FindDC(hdc);
  Font* font = dc ? FindFont(dc->font) : nullptr;
  if (!font || !size) return 0;
  FontFace* face = FaceOf(*font);
  if (!face) return 0;
  const Layout l = LayOut(*font, *face, text, TextLength(text, count));
  *size = SIZE{l.width, face->ascent + face->descent};
  return 1;
}

BOOL GetTextMetrics(HDC hdc, TEXTMETRIC* metrics) {
  DC* dc = FindDC(hdc);
  Font* font = dc ? FindFont(dc->font) : nullptr;
  if (!font || !metrics) return 0;
  FontFace* face = FaceOf(*font);
  if (!face) return 0;
  metrics->tmHeight = face->ascent + face->descent;
  metrics->tmAscent = face->ascent;
  metrics->tmDescent = face->descent;
  metrics->tmInternalLeading = face->internalLeading;
  metrics->tmExternalLeading = 0;
  metrics->tmAveCharWidth = face->averageWidth;
  metrics->tmMaxCharWidth = face->maxWidth;
  metrics->tmWeight = font->weight == FW_DONTCARE ? FW_NORMAL : font->weight;
  return 1;
}

BOOL TextOut(HDC hdc, int x, int y, const char* text, int count) {
  DC* dc = FindDC(hdc);
  Font* font = dc ? FindFont(dc->font) : nullptr;
  if (!font) return 0;
  const int length = TextLength(text, count);
  if (length == 0) return 1;
  FontFace* face = DeviceFaceOf(*dc, *font);
  if (!face) return 0;
  const Layout l = LayOut(*font, *face, text, length);
  const bool updateCP = dc->textAlign & TA_UPDATECP;
  const POINT ref = updateCP ? ToDevice(*dc, dc->position.x, dc->position.y) : ToDevice(*dc, S16(x), S16(y));
  const double angle = font->escapement / 10.0 * std::numbers::pi / 180.0;
  const double c = std::cos(angle), s = std::sin(angle);
  const bool rotated = font->escapement % 3600 != 0;
  Canvas canvas(*dc);
  const int cell = face->ascent + face->descent;
  // The alignment moves the reference point along the text (u) and down the cell (v).
  const int horizontal = dc->textAlign & TA_CENTER, vertical = dc->textAlign & TA_BASELINE;
  const double u0 = horizontal == TA_CENTER ? -l.width / 2.0 : horizontal == TA_RIGHT ? -l.width : 0.0;
  const double v0 = vertical == TA_BASELINE ? -face->ascent : vertical == TA_BOTTOM ? -cell : 0.0;
  if (dc->bkMode == OPAQUE)
    FillTextSpaceRect(canvas, ref.x, ref.y, c, s, u0, v0, u0 + l.width, v0 + cell, PixelFromColor(dc->bkColor));

  FT_Matrix rotation{0x10000, 0, 0, 0x10000};
  if (rotated) {
    const auto fc = FT_Fixed(std::lround(c * 0x10000)), fs = FT_Fixed(std::lround(s * 0x10000));
    rotation = FT_Matrix{fc, -fs, fs, fc};
  }
  // Each glyph's own face gets the rotation, and its synthetic slant if it has one.
  auto transform = [&](FontFace& glyphFace) {
    FT_Matrix matrix = rotation;
    if (glyphFace.slantSynthetic) {
      FT_Matrix slant = SlantMatrix();
      FT_Matrix_Multiply(&matrix, &slant);
      matrix = slant;
    }
    const bool transformed = rotated || glyphFace.slantSynthetic;
    FT_Set_Transform(glyphFace.face, transformed ? &matrix : nullptr, nullptr);
  };
  const uint32_t ink = PixelFromColor(dc->textColor);
  int pen = 0;
  for (size_t i = 0; i < l.glyphs.size(); ++i) {
    // The glyph origin: `pen` along the baseline, which lies `ascent` below the reference point.
    const double ox = ref.x + (u0 + pen) * c + (v0 + face->ascent) * s;
    const double oy = ref.y - (u0 + pen) * s + (v0 + face->ascent) * c;
    pen += l.advances[i];
    const Glyph& glyph = l.glyphs[i];
    transform(*glyph.face);
    const bool loaded = LoadGlyph(glyph, true);
    FT_Set_Transform(glyph.face->face, nullptr, nullptr);
    if (!loaded) continue;
    const FT_GlyphSlot slot = glyph.face->face->glyph;
    DrawGlyphBitmap(canvas, slot->bitmap, int(std::lround(ox)) + slot->bitmap_left,
                    int(std::lround(oy)) - slot->bitmap_top, ink);
  }

  const double thickness = std::max(1.0, std::round(cell / 20.0));
  if (font->underline) {
    const double v = v0 + face->ascent + std::max(1.0, std::round(face->descent / 2.0));
    FillTextSpaceRect(canvas, ref.x, ref.y, c, s, u0, v, u0 + l.width, v + thickness, ink);
  }
  if (font->strikeOut) {
    const double v = v0 + face->ascent - std::round((face->ascent - face->internalLeading) / 3.0);
    FillTextSpaceRect(canvas, ref.x, ref.y, c, s, u0, v, u0 + l.width, v + thickness, ink);
  }
  if (updateCP) dc->position.x += horizontal == TA_LEFT ? l.width : 0;
  Present(*dc, canvas.Changed());
  return 1;
}

}  // namespace gdi
