// Font matching and loading. A face name is matched by fontconfig with the weight and slant
// asked for ("Arial", "Times New Roman" and "Courier New" resolve to their metric-compatible
// Liberation faces), and sized as GDI sizes fonts: a positive height is the cell height (ascent
// plus descent from the face's Windows metrics), a negative one the character height (em size).
// A character the face lacks comes from the next face in fontconfig's ranking that has it, at the
// same em size on the same baseline, so text never shows a missing-glyph box for a character
// that some installed face can draw.
#include "fonts.h"

#include <gdi/symbol_encoding.h>

#include <fontconfig/fontconfig.h>
#include <kernel/charset.h>
#include FT_OUTLINE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <cmath>
#include <cstring>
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

// The request for a face name, weight and slant, with the configuration's substitutions made.
FcPattern* RequestPattern(const std::string& family, bool bold, bool italic) {
  InitFontconfig();
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  return pattern;
}

FontFile FileOf(FcPattern* font) {
  FontFile file;
  FcChar8* path = nullptr;
  int index = 0, weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
  if (FcPatternGetString(font, FC_FILE, 0, &path) == FcResultMatch) file.path = reinterpret_cast<char*>(path);
  if (FcPatternGetInteger(font, FC_INDEX, 0, &index) == FcResultMatch) file.index = index;
  FcPatternGetInteger(font, FC_WEIGHT, 0, &weight);
  FcPatternGetInteger(font, FC_SLANT, 0, &slant);
  file.bold = weight >= FC_WEIGHT_DEMIBOLD;
  file.italic = slant != FC_SLANT_ROMAN;
  return file;
}

using RequestKey = std::tuple<std::string, bool, bool>;

FontFile MatchFile(const std::string& family, bool bold, bool italic) {
  static std::map<RequestKey, FontFile> cache;
  auto key = std::make_tuple(family, bold, italic);
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  FontFile file;
  FcPattern* pattern = RequestPattern(family, bold, italic);
  FcResult result = FcResultNoMatch;
  if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) {
    file = FileOf(match);
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pattern);
  cache[key] = file;
  return file;
}

// A face that may stand in for characters, with what fontconfig says it covers.
struct Candidate {
  FontFile file;
  const FcCharSet* charset = nullptr;
};

// Every installed face in fontconfig's order of preference for one request. The candidates point
// into the set, which lives as long as they do.
struct Ranking {
  std::vector<Candidate> faces;
  FcFontSet* set = nullptr;
  Ranking() = default;
  Ranking(const Ranking&) = delete;
  Ranking& operator=(const Ranking&) = delete;
  ~Ranking() {
    if (set) FcFontSetDestroy(set);
  }
};

// Kept for the process. Untrimmed: a face that claims coverage falsely (see HoldsSymbolCodes)
// must not hide the faces after it.
const std::vector<Candidate>& RankedFaces(const std::string& family, bool bold, bool italic) {
  static std::map<RequestKey, Ranking> cache;
  auto key = std::make_tuple(family, bold, italic);
  if (auto it = cache.find(key); it != cache.end()) return it->second.faces;
  Ranking& ranking = cache[key];
  FcPattern* pattern = RequestPattern(family, bold, italic);
  FcResult result = FcResultNoMatch;
  ranking.set = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
  FcPatternDestroy(pattern);
  for (int i = 0; ranking.set && i < ranking.set->nfont; ++i) {
    Candidate c{FileOf(ranking.set->fonts[i]), nullptr};
    FcCharSet* charset = nullptr;
    if (FcPatternGetCharSet(ranking.set->fonts[i], FC_CHARSET, 0, &charset) == FcResultMatch) c.charset = charset;
    if (!c.file.path.empty() && c.charset) ranking.faces.push_back(c);
  }
  return ranking.faces;
}

// A Unicode table that in truth maps Symbol codes, "A" being the glyph named Alpha: Standard
// Symbols PS's OpenType file is made so.
bool HoldsSymbolCodes(FT_Face face) {
  if (!FT_HAS_GLYPH_NAMES(face)) return false;
  const FT_UInt a = FT_Get_Char_Index(face, 'A');
  char name[16] = {};
  return a != 0 && FT_Get_Glyph_Name(face, a, name, sizeof name) == 0 && std::strcmp(name, "Alpha") == 0;
}

void ChooseCharmap(FontFace& loaded) {
  if (FT_Select_Charmap(loaded.face, FT_ENCODING_UNICODE) == 0) {
    loaded.symbolCodes = HoldsSymbolCodes(loaded.face);
  } else if (FT_Select_Charmap(loaded.face, FT_ENCODING_MS_SYMBOL) == 0) {
    loaded.symbolCodes = true;
    loaded.symbolBase = 0xF000;
  }
}

std::unique_ptr<FontFace> OpenFace(const FontFile& file, bool bold, bool italic) {
  if (file.path.empty() || !Library()) return nullptr;
  auto loaded = std::make_unique<FontFace>();
  if (FT_New_Face(Library(), file.path.c_str(), file.index, &loaded->face) != 0) {
    loaded->face = nullptr;
    return nullptr;
  }
  loaded->path = file.path;
  loaded->fileIndex = file.index;
  ChooseCharmap(*loaded);
  loaded->wantBold = bold, loaded->wantItalic = italic;
  loaded->emboldenSynthetic = bold && !file.bold;
  loaded->slantSynthetic = italic && !file.italic;
  return loaded;
}

void SetSize(FontFace& face, double ppemX, double ppem) {
  face.ppem = ppem, face.ppemX = ppemX;
  FT_Set_Char_Size(face.face, FT_F26Dot6(std::lround(ppemX * 64)), FT_F26Dot6(std::lround(ppem * 64)), 72, 72);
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
  const std::string family = FamilyFor(font.faceName);
  std::shared_ptr<FontFace> loaded = OpenFace(MatchFile(family, bold, font.italic), bold, font.italic);
  if (!loaded) return nullptr;
  loaded->family = family;
  FT_Face face = loaded->face;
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
  SetSize(*loaded, ppemX, ppem);
  loaded->averageWidth = int(std::lround(average * ppemX / ppem));
  loaded->maxWidth = int(std::lround(double(face->max_advance_width) * ppemX / upem));
  return loaded;
}

// The glyph index of a character in a face itself; 0 when the face lacks it.
FT_UInt IndexIn(const FontFace& face, char32_t c) {
  if (!face.symbolCodes) return FT_Get_Char_Index(face.face, c);
  const uint8_t code = UnicodeToSymbol(c);
  if (code == 0) return 0;
  const FT_UInt index = FT_Get_Char_Index(face.face, face.symbolBase | code);
  return index != 0 || face.symbolBase == 0 ? index : FT_Get_Char_Index(face.face, code);
}

// The face of `file` among those standing in for `face`'s missing characters, loaded at its size.
FontFace* FallbackFace(FontFace& face, const FontFile& file) {
  for (const auto& f : face.fallbacks)
    if (f->path == file.path && f->fileIndex == file.index) return f.get();
  std::unique_ptr<FontFace> opened = OpenFace(file, face.wantBold, face.wantItalic);
  if (!opened) return nullptr;
  SetSize(*opened, face.ppemX, face.ppem);
  face.fallbacks.push_back(std::move(opened));
  return face.fallbacks.back().get();
}

// The first face in fontconfig's ranking that has the character. fontconfig's coverage is only
// the first sieve: a face that maps Symbol codes through a Unicode table claims Latin-1 falsely,
// so each candidate is asked itself.
Glyph FallbackGlyph(FontFace& face, char32_t c) {
  for (const Candidate& candidate : RankedFaces(face.family, face.wantBold, face.wantItalic)) {
    if (!FcCharSetHasChar(candidate.charset, c)) continue;
    if (candidate.file.path == face.path && candidate.file.index == face.fileIndex) continue;
    FontFace* other = FallbackFace(face, candidate.file);
    if (!other) continue;
    if (const FT_UInt index = IndexIn(*other, c)) return Glyph{other, index};
  }
  return Glyph{&face, 0};
}

// A Symbol code as a character: control codes stay, a code the set leaves undefined is a space.
char32_t SymbolCharacter(uint8_t code) {
  if (code < 0x20) return code;
  const char32_t c = SymbolToUnicode(code);
  return c ? c : U' ';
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

std::vector<Glyph> GlyphsOf(FontFace& face, const std::vector<char32_t>& chars) {
  std::vector<Glyph> out;
  out.reserve(chars.size());
  for (char32_t c : chars) {
    const FT_UInt index = IndexIn(face, c);
    const bool control = c < 0x20 || (c >= 0x7F && c < 0xA0);
    if (index != 0 || control) {  // no face draws a control code: it keeps the missing glyph
      out.push_back(Glyph{&face, index});
      continue;
    }
    auto it = face.fallbackGlyphs.find(c);
    if (it == face.fallbackGlyphs.end()) it = face.fallbackGlyphs.emplace(c, FallbackGlyph(face, c)).first;
    out.push_back(it->second);
  }
  return out;
}

bool LoadGlyph(const Glyph& glyph, bool render) {
  FontFace& face = *glyph.face;
  if (FT_Load_Glyph(face.face, glyph.index, FT_LOAD_TARGET_MONO | FT_LOAD_NO_BITMAP) != 0) return false;
  FT_GlyphSlot slot = face.face->glyph;
  if (slot->format == FT_GLYPH_FORMAT_OUTLINE && face.emboldenSynthetic) FT_GlyphSlot_Embolden(slot);
  if (render && slot->format != FT_GLYPH_FORMAT_BITMAP) return FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) == 0;
  return true;
}

std::vector<int> Advances(const std::vector<Glyph>& glyphs) {
  std::vector<int> out;
  out.reserve(glyphs.size());
  for (const Glyph& g : glyphs) {
    int advance = 0;
    FT_Set_Transform(g.face->face, nullptr, nullptr);
    if (LoadGlyph(g, false)) advance = int((g.face->face->glyph->advance.x + 32) >> 6);
    out.push_back(advance);
  }
  return out;
}

std::vector<char32_t> DecodeText(const char* text, int count, bool symbolFont) {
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
    if (symbolFont && cp < 0x80) cp = SymbolCharacter(uint8_t(cp));
    out.push_back(cp);
    i += n + 1;
  }
  if (valid) return out;
  out.clear();
  for (int i = 0; i < count; ++i) {
    if (symbolFont) {
      out.push_back(SymbolCharacter(s[i]));
      continue;
    }
    const char32_t mapped = kernel::AnsiToUnicode(s[i]);
    out.push_back(mapped ? mapped : char32_t(s[i]));  // an unassigned byte stays a control code
  }
  return out;
}

}  // namespace gdi::detail
