// Font matching and loading. A face name is matched by fontconfig with the weight and slant
// asked for ("Arial", "Times New Roman" and "Courier New" resolve to their metric-compatible
// Liberation faces), and sized as GDI sizes fonts: a positive height is the cell height (ascent
// plus descent from the face's Windows metrics), a negative one the character height (em size).
#include "fonts.h"

#include <fontconfig/fontconfig.h>
#include <kernel/charset.h>
#include FT_OUTLINE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <cmath>
#include <map>
#include <tuple>

#if defined(__SANITIZE_ADDRESS__)
#define GDI_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GDI_LEAK_CHECKED 1
#endif
#endif
#if defined(GDI_LEAK_CHECKED)
#include <sanitizer/lsan_interface.h>
#endif

namespace gdi::detail {
namespace {

FT_Library Library() {
  static FT_Library library = [] {
    FT_Library l = nullptr;
    if (FT_Init_FreeType(&l) != 0) l = nullptr;
    return l;
  }();
  return library;
}

struct FontFile {
  std::string path;
  int index = 0;
  bool bold = false, italic = false;
};

// The old platform's raster "System" font has no file here: a sans face stands in for it.
std::string FamilyFor(const std::string& faceName) {
  if (faceName.empty() || faceName == "System" || faceName == "MS Sans Serif") return "sans-serif";
  if (faceName == "MS Serif") return "serif";
  return faceName;
}

// Loads fontconfig's configuration once. Its parser loses a few hundred bytes that nothing can
// free; the leak checker is told to look away while it runs.
void InitFontconfig() {
  static const bool done = [] {
#if defined(GDI_LEAK_CHECKED)
    __lsan_disable();
#endif
    FcInit();
#if defined(GDI_LEAK_CHECKED)
    __lsan_enable();
#endif
    return true;
  }();
  (void)done;
}

FontFile MatchFile(const std::string& faceName, bool bold, bool italic) {
  InitFontconfig();
  static std::map<std::tuple<std::string, bool, bool>, FontFile> cache;
  auto key = std::make_tuple(faceName, bold, italic);
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  FontFile file;
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(FamilyFor(faceName).c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) {
    FcChar8* path = nullptr;
    int index = 0, weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
    if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) file.path = reinterpret_cast<char*>(path);
    if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) file.index = index;
    FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
    FcPatternGetInteger(match, FC_SLANT, 0, &slant);
    file.bold = weight >= FC_WEIGHT_DEMIBOLD;
    file.italic = slant != FC_SLANT_ROMAN;
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pattern);
  cache[key] = file;
  return file;
}

// Windows metrics of a face in font units: the ascent and descent that make GDI's cell.
void WindowsMetrics(FT_Face face, int* ascent, int* descent) {
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  if (os2 && os2->usWinAscent + os2->usWinDescent > 0) {
    *ascent = os2->usWinAscent;
    *descent = os2->usWinDescent;
  } else {
    *ascent = face->ascender;
    *descent = -face->descender;
  }
  if (*ascent + *descent <= 0) *ascent = face->units_per_EM, *descent = 0;
}

std::shared_ptr<FontFace> LoadFace(const Font& font, int height) {
  const bool bold = font.weight >= 600;
  const FontFile file = MatchFile(font.faceName, bold, font.italic);
  if (file.path.empty() || !Library()) return nullptr;
  auto loaded = std::make_shared<FontFace>();
  if (FT_New_Face(Library(), file.path.c_str(), file.index, &loaded->face) != 0) {
    loaded->face = nullptr;
    return nullptr;
  }
  FT_Face face = loaded->face;
  FT_Select_Charmap(face, FT_ENCODING_UNICODE);
  loaded->emboldenSynthetic = bold && !file.bold;
  loaded->slantSynthetic = font.italic && !file.italic;
  int asc = 0, desc = 0;
  WindowsMetrics(face, &asc, &desc);
  const int upem = face->units_per_EM > 0 ? face->units_per_EM : 2048;
  double ppem;
  int cell = height;
  if (cell == 0) cell = 16;
  if (cell > 0) {
    ppem = double(cell) * upem / (asc + desc);
    loaded->ascent = int(std::lround(double(cell) * asc / (asc + desc)));
    loaded->descent = cell - loaded->ascent;
  } else {
    ppem = -cell;
    loaded->ascent = int(std::lround(ppem * asc / upem));
    loaded->descent = int(std::lround(ppem * desc / upem));
  }
  ppem = std::clamp(ppem, 1.0, 4000.0);
  loaded->internalLeading = std::max(0, loaded->ascent + loaded->descent - int(std::lround(ppem)));
  double ppemX = ppem;
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  const double average = os2 && os2->xAvgCharWidth > 0 ? os2->xAvgCharWidth * ppem / upem : ppem / 2;
  if (font.width > 0) ppemX = std::clamp(ppem * font.width / average, 1.0, 4000.0);
  FT_Set_Char_Size(face, FT_F26Dot6(std::lround(ppemX * 64)), FT_F26Dot6(std::lround(ppem * 64)), 72, 72);
  loaded->averageWidth = int(std::lround(average * ppemX / ppem));
  loaded->maxWidth = int(std::lround(double(face->max_advance_width) * ppemX / upem));
  return loaded;
}

}  // namespace

FontFace::~FontFace() {
  if (face) FT_Done_Face(face);
}

FontFace* FaceOf(Font& font) {
  if (!font.face) font.face = LoadFace(font, font.height);
  return font.face.get();
}

FontFace* DeviceFaceOf(const DC& dc, Font& font) {
  const int height = ScaleY(dc, font.height);
  const int device = font.height < 0 ? -std::abs(height) : std::abs(height);
  if (device == font.height || font.height == 0) return FaceOf(font);
  if (!font.scaledFace || font.scaledHeight != device) {
    font.scaledFace = LoadFace(font, device);
    font.scaledHeight = device;
  }
  return font.scaledFace.get();
}

// A shear of about 12 degrees, the slant GDI gives a face that has no italic.
FT_Matrix SlantMatrix() { return FT_Matrix{0x10000, 0x0366A, 0, 0x10000}; }

bool LoadGlyph(FontFace& face, FT_UInt glyph, bool render) {
  if (FT_Load_Glyph(face.face, glyph, FT_LOAD_TARGET_MONO | FT_LOAD_NO_BITMAP) != 0) return false;
  FT_GlyphSlot slot = face.face->glyph;
  if (slot->format == FT_GLYPH_FORMAT_OUTLINE && face.emboldenSynthetic) FT_GlyphSlot_Embolden(slot);
  if (render && slot->format != FT_GLYPH_FORMAT_BITMAP) return FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) == 0;
  return true;
}

std::vector<int> Advances(FontFace& face, const std::vector<char32_t>& chars) {
  std::vector<int> out;
  out.reserve(chars.size());
  FT_Set_Transform(face.face, nullptr, nullptr);
  for (char32_t c : chars) {
    int advance = 0;
    if (LoadGlyph(face, FT_Get_Char_Index(face.face, c), false))
      advance = int((face.face->glyph->advance.x + 32) >> 6);
    out.push_back(advance);
  }
  return out;
}

std::vector<char32_t> DecodeText(const char* text, int count) {
  std::vector<char32_t> out;
  if (!text || count <= 0) return out;
  const auto* s = reinterpret_cast<const unsigned char*>(text);
  // UTF-8 first; any malformed sequence makes the whole text Windows-1252.
  bool valid = true;
  for (int i = 0; i < count && valid;) {
    const unsigned char c = s[i];
    const int n = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
    if (n < 0 || i + n >= count) {
      valid = false;
      break;
    }
    char32_t cp = n == 0 ? c : c & (0x3F >> n);
    for (int k = 1; k <= n; ++k) {
      if ((s[i + k] & 0xC0) != 0x80) { valid = false; break; }
      cp = (cp << 6) | (s[i + k] & 0x3F);
    }
    if (!valid) break;
    out.push_back(cp);
    i += n + 1;
  }
  if (valid) return out;
  out.clear();
  for (int i = 0; i < count; ++i) {
    const char32_t mapped = kernel::AnsiToUnicode(s[i]);
    out.push_back(mapped ? mapped : char32_t(s[i]));  // an unassigned byte stays a control code
  }
  return out;
}

}  // namespace gdi::detail
