// Text never shows the missing-glyph box for a character that some installed face has: the
// Symbol font's codes are drawn as the characters they stand for, and a character the chosen face
// lacks comes from the next face fontconfig ranks for the same request. These tests also run with
// a configuration that leaves Standard Symbols PS out (the ".WithoutStandardSymbols" copies), so
// "Symbol" is matched both to a face addressed by Symbol codes and to a Unicode face.
#include "fixture.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <string>
#include <vector>

namespace gdi {
namespace {
using testing::MemDC;

constexpr int kEm = -40;  // a character height, so that every face is drawn at the same em size
constexpr int kX = 10, kY = 10;
constexpr int kWidth = 400, kHeight = 100;

// U+10FFFD, a private-use character that no face has: its drawing is the face's missing glyph.
const std::string kUnassigned = "\xF4\x8F\xBF\xBD";

struct Drawn {
  std::vector<bool> ink;  // row by row
  SIZE extent{};
  int Count() const { return int(std::count(ink.begin(), ink.end(), true)); }
  bool InkIn(int left, int right) const {  // any ink in the columns [left, right)
    for (int y = 0; y < kHeight; ++y)
      for (int x = std::max(0, left); x < std::min(kWidth, right); ++x)
        if (ink[size_t(y) * kWidth + x]) return true;
    return false;
  }
};

// A text drawn in white on black at (kX, kY), with its extent.
Drawn Draw(const char* face, const std::string& text) {
  MemDC m(kWidth, kHeight);
  HFONT font = CreateFont(kEm, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, face);
  HGDIOBJ old = SelectObject(m.dc, font);
  SetBkMode(m.dc, TRANSPARENT);
  SetTextColor(m.dc, RGB(255, 255, 255));
  Drawn d;
  GetTextExtentPoint(m.dc, text.data(), int(text.size()), &d.extent);
  TextOut(m.dc, kX, kY, text.data(), int(text.size()));
  SelectObject(m.dc, old);
  DeleteObject(font);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) d.ink.push_back(m.At(x, y) != RGB(0, 0, 0));
  return d;
}

TEST(SymbolText, CodesDrawTheCharactersTheyStandFor) {
  struct Case { const char* code; const char* character; };
  const Case cases[] = {
      {"-", "\xE2\x88\x92"},     // minus sign
      {"\xB4", "\xC3\x97"},      // multiplication sign, beyond ASCII in both
      {"a", "\xCE\xB1"},         // alpha
      {"\"", "\xE2\x88\x80"},    // for all
      {"\xE9", "\xE2\x8E\xA1"},  // the pieces of a tall left bracket: top, extension, bottom
      {"\xEA", "\xE2\x8E\xA2"},
      {"\xEB", "\xE2\x8E\xA3"},
      {"\xFB", "\xE2\x8E\xA6"},  // bottom of a right bracket
      {"\xF2", "\xE2\x88\xAB"},  // integral
  };
  const Drawn missing = Draw("Symbol", kUnassigned);
  for (const Case& c : cases) {
    const Drawn code = Draw("Symbol", c.code);
    EXPECT_GT(code.Count(), 20) << c.character;
    EXPECT_NE(code.ink, missing.ink) << c.character << " is drawn as the missing glyph";
    EXPECT_EQ(code.ink, Draw("Symbol", c.character).ink) << c.character;
  }
}

// A formula line as an equation editor writes it, "[2 x 3]" from bracket pieces: every character
// has ink inside its own advance, whichever face each one came from.
TEST(SymbolText, EveryCharacterOfALineHasInkInItsCell) {
  const std::string line = "\xE9" "2\xB4" "3-\xF9";
  const Drawn whole = Draw("Symbol", line);
  int start = kX;
  for (size_t i = 0; i < line.size(); ++i) {
    const int end = kX + Draw("Symbol", line.substr(0, i + 1)).extent.cx;
    EXPECT_GT(end, start) << "character " << i << " has no advance";
    EXPECT_TRUE(whole.InkIn(start, end)) << "character " << i;
    start = end;
  }
  EXPECT_EQ(start, kX + whole.extent.cx);
}

TEST(FallbackText, ACharacterTheFaceLacksComesFromAnotherFaceOnTheSameBaseline) {
  // Liberation Sans, the face behind "Arial", has no "for all" sign (U+2200) and no bracket pieces.
  for (const std::string lacked : {"\xE2\x88\x80", "\xE2\x8E\xA1"}) {
    const Drawn alone = Draw("Arial", lacked);
    EXPECT_GT(alone.Count(), 20);
    EXPECT_NE(alone.ink, Draw("Arial", kUnassigned).ink) << "drawn as the missing glyph";
    EXPECT_GT(alone.extent.cx, 0);

    // Between two letters it takes its own advance and sits in the line's cell.
    const Drawn a = Draw("Arial", "H"), line = Draw("Arial", "H" + lacked + "H");
    EXPECT_EQ(line.extent.cx, 2 * a.extent.cx + alone.extent.cx);
    EXPECT_EQ(line.extent.cy, a.extent.cy);
    EXPECT_TRUE(line.InkIn(kX + a.extent.cx, kX + a.extent.cx + alone.extent.cx));
    for (int x = 0; x < kWidth; ++x)
      for (int y = 0; y < kHeight; ++y)
        if (line.ink[size_t(y) * kWidth + x]) {
          EXPECT_GE(y, kY - 1);
          EXPECT_LT(y, kY + a.extent.cy + 2);
        }
  }
}

bool Installed(const char* family) {
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
  FcFontSet* fonts = FcFontList(nullptr, pattern, objects);
  const bool found = fonts && fonts->nfont > 0;
  if (fonts) FcFontSetDestroy(fonts);
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  return found;
}

// Standard Symbols PS's OpenType file maps Symbol codes through a table that calls itself
// Unicode: its "a" is alpha and its "é" the top of a bracket. Asked by character, it must draw
// those characters, and leave Latin letters to other faces.
TEST(SymbolText, AFaceThatMapsSymbolCodesIsAskedByCharacter) {
  const char* face = "Standard Symbols PS";
  // Drawing first lets the layer load fontconfig's configuration, as it does with the leak
  // checker looking away from the parser's lost bytes.
  const Drawn missing = Draw(face, kUnassigned);
  if (!Installed(face)) GTEST_SKIP() << "Standard Symbols PS (fonts-urw-base35) is not installed";
  const Drawn alpha = Draw(face, "\xCE\xB1"), latinA = Draw(face, "a");
  EXPECT_GT(alpha.Count(), 20);
  EXPECT_GT(latinA.Count(), 20);
  EXPECT_NE(alpha.ink, latinA.ink);
  const Drawn eAcute = Draw(face, "\xC3\xA9"), bracket = Draw(face, "\xE2\x8E\xA1");
  EXPECT_GT(eAcute.Count(), 20);
  EXPECT_GT(bracket.Count(), 20);
  EXPECT_NE(eAcute.ink, bracket.ink);
  EXPECT_NE(Draw(face, "\xE2\x88\x92").ink, missing.ink);  // the minus sign
}

}  // namespace
}  // namespace gdi
