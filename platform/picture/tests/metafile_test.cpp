// Windows and GEM metafiles: records written here, played, and checked where the drawing must
// (and must not) be.
#include "picture_test_support.h"

#include <gdi/surface.h>

#include <gtest/gtest.h>

namespace picture::test {
namespace {

constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kRed = 0xFF0000, kBlue = 0x0000FF;

// --- Windows metafiles -----------------------------------------------------------------------

// COLORREFs are 0x00BBGGRR; records take them as two words.
std::vector<int> Color(std::uint32_t pixel) {
  const std::uint32_t ref = ((pixel & 0xFF) << 16) | (pixel & 0xFF00) | ((pixel >> 16) & 0xFF);
  return {int(ref & 0xFFFF), int(ref >> 16)};
}
std::vector<int> Join(std::initializer_list<std::vector<int>> parts) {
  std::vector<int> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

class WmfWriter {
public:
  WmfWriter& Record(unsigned function, const std::vector<int>& words) {
    records_.u32(std::uint32_t(words.size() + 3)).u16(function);
    for (int w : words) records_.s16(w);
    return *this;
  }
  WmfWriter& RawRecord(unsigned function, const std::vector<std::uint8_t>& bytes) {
    records_.u32(std::uint32_t(bytes.size() / 2 + 3)).u16(function).append(bytes);
    return *this;
  }
  WmfWriter& SolidBrush(std::uint32_t pixel) { return Record(0x02FC, Join({{0}, Color(pixel), {0}})); }
  WmfWriter& NullPen() { return Record(0x02FA, Join({{5, 0, 0}, Color(0)})); }
  WmfWriter& Select(int slot) { return Record(0x012D, {slot}); }
  WmfWriter& Rectangle(int l, int t, int r, int b) { return Record(0x041B, {b, r, t, l}); }

  // With the placeable header: a bounding box in units of `inch` per inch.
  std::vector<std::uint8_t> Placeable(int left, int top, int right, int bottom, int inch) const {
    ByteWriter w;
    w.u32(0x9AC6CDD7).u16(0).s16(left).s16(top).s16(right).s16(bottom).u16(unsigned(inch)).u32(0).u16(0);
    return w.append(Plain()).bytes;
  }
  std::vector<std::uint8_t> Plain() const {
    ByteWriter w;
    w.u16(1).u16(9).u16(0x0300).u32(std::uint32_t(9 + records_.bytes.size() / 2 + 3)).u16(8).u32(64).u16(0);
    w.append(records_.bytes);
    w.u32(3).u16(0);  // the end record
    return w.bytes;
  }

private:
  ByteWriter records_;
};

// 100 x 100 pixels: 1000 units at 960 per inch on a 96 dpi screen.
std::vector<std::uint8_t> Square100(const WmfWriter& w) { return w.Placeable(0, 0, 1000, 1000, 960); }

TEST(Wmf, APlaceableMetafileIsSizedByItsBoxAndFilledWithTheSelectedBrush) {
  WmfWriter w;
  w.SolidBrush(kRed).Select(0).NullPen().Select(1).Rectangle(100, 100, 500, 500);
  const DecodedPicture d = DecodeNamed(Square100(w), "a.wmf");
  EXPECT_EQ(d.info.type, "WMF");
  ASSERT_EQ(d.image.width, 100);
  ASSERT_EQ(d.image.height, 100);
  EXPECT_EQ(d.image.row(30)[30], kRed);
  EXPECT_EQ(d.image.row(5)[5], kWhite);
  EXPECT_EQ(d.image.row(70)[70], kWhite);
}

TEST(Wmf, TheWindowRecordsMapTheDrawingOntoThePicture) {
  // A window 200 units wide and -200 high, its origin at (-100, 100): y runs up from the middle.
  WmfWriter w;
  w.Record(0x020B, {100, -100}).Record(0x020C, {-200, 200});
  w.SolidBrush(kBlue).Select(0).NullPen().Select(1).Rectangle(0, 0, 50, 50);
  const DecodedPicture d = DecodeNamed(w.Plain(), "a.wmf");
  ASSERT_EQ(d.image.width, 200);
  ASSERT_EQ(d.image.height, 200);
  EXPECT_EQ(d.image.row(75)[125], kBlue);   // above the middle, to its right
  EXPECT_EQ(d.image.row(125)[125], kWhite);
  EXPECT_EQ(d.image.row(75)[75], kWhite);
}

TEST(Wmf, AMetafileWithoutASizeFitsItsWindowIntoAThousandPixels) {
  WmfWriter w;
  w.Record(0x020C, {1000, 4000}).Rectangle(0, 0, 4000, 1000);
  const DecodedPicture d = DecodeNamed(w.Plain(), "a.wmf");
  EXPECT_EQ(d.image.width, 1024);
  EXPECT_EQ(d.image.height, 256);
}

TEST(Wmf, PolyFillModeDecidesWhetherAnInnerRingIsAHole) {
  for (int mode : {1, 2}) {  // ALTERNATE, WINDING
    WmfWriter w;
    w.SolidBrush(kRed).Select(0).NullPen().Select(1).Record(0x0106, {mode});
    // Two squares wound the same way: 100..900 and 300..700.
    w.Record(0x0538, {2, 4, 4, 100, 100, 900, 100, 900, 900, 100, 900, 300, 300, 700, 300, 700, 700, 300, 700});
    const Image image = DecodeNamed(Square100(w), "a.wmf").image;
    EXPECT_EQ(image.row(20)[20], kRed) << mode;
    EXPECT_EQ(image.row(50)[50], mode == 1 ? kWhite : kRed) << mode;
  }
}

TEST(Wmf, RestoreDcBringsBackTheSavedBrush) {
  WmfWriter w;
  w.SolidBrush(kRed).SolidBrush(kBlue).NullPen().Select(2).Select(0);
  w.Record(0x001E, {}).Select(1).Record(0x0127, {-1}).Rectangle(0, 0, 1000, 1000);
  EXPECT_EQ(DecodeNamed(Square100(w), "a.wmf").image.row(50)[50], kRed);
}

TEST(Wmf, ANewObjectTakesTheLowestFreeSlot) {
  WmfWriter w;
  w.SolidBrush(kRed).NullPen().Record(0x01F0, {0}).SolidBrush(kBlue);  // blue goes into slot 0
  w.Select(1).Select(0).Rectangle(0, 0, 1000, 1000);
  EXPECT_EQ(DecodeNamed(Square100(w), "a.wmf").image.row(50)[50], kBlue);
}

// From 3 o'clock to 12 o'clock, counter-clockwise on the picture: the upper right quarter,
// whether the window runs y down or (mirrored) y up.
TEST(Wmf, PiesAndChordsRunCounterClockwiseOnThePicture) {
  for (bool yUp : {false, true}) {
    WmfWriter pie, chord;
    for (WmfWriter* w : {&pie, &chord}) {
      if (yUp) w->Record(0x020B, {1000, 0}).Record(0x020C, {-1000, 1000});
      w->SolidBrush(kRed).Select(0).NullPen().Select(1);
    }
    const int top = yUp ? 1000 : 0;
    pie.Record(0x081A, {top, 500, 500, 1000, 1000 - top, 1000, top, 0});
    chord.Record(0x0830, {top, 500, 500, 1000, 1000 - top, 1000, top, 0});
    const Image p = DecodeNamed(Square100(pie), "a.wmf").image, c = DecodeNamed(Square100(chord), "a.wmf").image;
    const char* how = yUp ? "y up" : "y down";
    EXPECT_EQ(p.row(30)[70], kRed) << how;
    EXPECT_EQ(p.row(70)[30], kWhite) << how;
    EXPECT_EQ(p.row(30)[30], kWhite) << how;
    EXPECT_EQ(c.row(20)[80], kRed) << how;   // between the chord and the arc
    EXPECT_EQ(c.row(40)[60], kWhite) << how; // on the centre's side of the chord
  }
}

std::vector<std::uint8_t> TwoByTwoDib() {
  ByteWriter dib;
  dib.u32(40).u32(2).u32(2).u16(1).u16(24).u32(0).u32(16).u32(0).u32(0).u32(0).u32(0);
  // Bottom-up: the bottom row (blue, white) first, each row padded to 8 bytes.
  dib.u8(255).u8(0).u8(0).u8(255).u8(255).u8(255).u8(0).u8(0);
  dib.u8(0).u8(0).u8(255).u8(0).u8(255).u8(0).u8(0).u8(0);  // top row: red, green
  return dib.bytes;
}

TEST(Wmf, StretchDibitsScalesTheBitmapIntoItsBox) {
  ByteWriter params;
  params.u32(0x00CC0020).u16(0).s16(2).s16(2).s16(0).s16(0).s16(400).s16(400).s16(100).s16(100);
  params.append(TwoByTwoDib());
  WmfWriter w;
  w.RawRecord(0x0F43, params.bytes);
  const Image image = DecodeNamed(Square100(w), "a.wmf").image;
  EXPECT_EQ(image.row(15)[15], kRed);
  EXPECT_EQ(image.row(15)[45], 0x00FF00u);
  EXPECT_EQ(image.row(45)[15], kBlue);
  EXPECT_EQ(image.row(45)[45], kWhite);
  EXPECT_EQ(image.row(60)[60], kWhite);  // outside the box
}

TEST(Wmf, ABlitRecordWithoutABitmapPaintsItsBoxWithTheBrush) {
  WmfWriter w;
  w.SolidBrush(kBlue).Select(0);
  w.Record(0x0940, {0x0021, 0x00F0, 0, 300, 300, 100, 100});          // DibBitBlt, PATCOPY
  w.Record(0x0B41, {0x0021, 0x00F0, 0, 0, 0, 0, 0, 300, 300, 600, 600});  // DibStretchBlt
  const Image image = DecodeNamed(Square100(w), "a.wmf").image;
  EXPECT_EQ(image.row(20)[20], kBlue);
  EXPECT_EQ(image.row(75)[75], kBlue);
  EXPECT_EQ(image.row(50)[50], kWhite);
}

std::vector<int> TextWords(const std::string& text) {
  std::vector<int> words;
  for (std::size_t i = 0; i < text.size(); i += 2)
    words.push_back(std::uint8_t(text[i]) | (i + 1 < text.size() ? std::uint8_t(text[i + 1]) << 8 : 0));
  return words;
}

TEST(Wmf, TextStandsOnItsBaselineWhenAlignedSo) {
  WmfWriter w;
  w.Record(0x012E, {24});                                       // TA_BASELINE
  w.Record(0x02FB, {-200, 0, 0, 0, 700, 0, 0, 0, 0});           // a bold font, 20 pixels high
  w.Select(0).Record(0x0102, {1});                              // transparent
  w.Record(0x0521, Join({{2}, TextWords("HI"), {600, 200}}));   // at (200, 600)
  const Image image = DecodeNamed(Square100(w), "a.wmf").image;
  int dark = 0, belowBaseline = 0;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x)
      if ((image.row(y)[x] & 0xFF) < 128) ++dark, belowBaseline += y > 61;
  EXPECT_GT(dark, 20);
  EXPECT_EQ(belowBaseline, 0);
}

// A damaged pen width of thousands of pixels is drawn as the widest pen we stamp (128 pixels),
// quickly, instead of taking minutes.
TEST(Wmf, AHugePenIsDrawnNoWiderThanTheWidestPen) {
  WmfWriter w;
  w.Record(0x02FA, Join({{0, 16000, 0}, Color(kBlue)})).Select(0).Record(0x0214, {500, 0}).Record(0x0213, {500, 10});
  const Image image = DecodeNamed(w.Placeable(0, 0, 3000, 3000, 960), "a.wmf").image;
  ASSERT_EQ(image.width, 300);
  EXPECT_EQ(image.row(50)[0], kBlue);
  EXPECT_EQ(image.row(50 + 70)[0], kWhite);
}

TEST(Wmf, PlayingLeavesNoHandleBehindEvenWhenItFails) {
  const int handles = gdi::LiveHandleCount();
  WmfWriter w;
  w.SolidBrush(kRed).Select(0).Record(0x02FB, {-200, 0, 0, 0, 400, 0, 0, 0, 0}).Select(1);
  w.Record(0x0521, Join({{2}, TextWords("ok"), {500, 100}})).Rectangle(0, 0, 10, 10);
  DecodeNamed(Square100(w), "a.wmf");
  std::vector<std::uint8_t> cut = Square100(w);
  cut.resize(cut.size() - 12);
  cut.push_back(0x40);  // a record claiming more words than are left
  EXPECT_NE(DecodeErrorOf(cut, "a.wmf"), 0);
  EXPECT_EQ(gdi::LiveHandleCount(), handles);
}

TEST(Wmf, BrokenMetafilesGiveTheirErrors) {
  WmfWriter drawing;
  drawing.Rectangle(0, 0, 500, 500);
  struct Case { const char* what; std::vector<std::uint8_t> bytes; int error; };
  std::vector<Case> cases;
  cases.push_back({"nothing drawn", WmfWriter().Record(0x0201, Color(0)).Placeable(0, 0, 100, 100, 96), 20011});
  cases.push_back({"no size at all", drawing.Plain(), 20010});
  cases.push_back({"no units per inch", drawing.Placeable(0, 0, 100, 100, 0), 20010});
  cases.push_back({"an empty box", drawing.Placeable(0, 0, 0, 100, 96), 20010});
  cases.push_back({"a box too large to hold", drawing.Placeable(-32000, -32000, 32000, 32000, 1), 20002});
  std::vector<std::uint8_t> tiny = Square100(drawing);
  tiny[22 + 18] = 2;  // the first record's size: two words, less than its own header
  cases.push_back({"a record smaller than a record", tiny, 20010});
  cases.push_back({"points beyond the record",
                   WmfWriter().Record(0x0325, {50, 0, 0, 10, 10}).Placeable(0, 0, 100, 100, 96), 20003});
  std::vector<std::uint8_t> cut = Square100(drawing);
  cut.resize(22 + 18 + 8);
  cases.push_back({"cut inside a record", cut, 20003});
  for (const Case& c : cases) EXPECT_EQ(DecodeErrorOf(c.bytes, "a.wmf"), c.error) << c.what;
}

// --- GEM metafiles ---------------------------------------------------------------------------

class GemWriter {
public:
  // Window corners as the header stores them: lower-left x, y, then upper-right x, y.
  GemWriter(int llx, int lly, int urx, int ury, int pageWidth = 254, int pageHeight = 254) {
    header_.u16(0xFFFF).u16(15).u16(0).u16(2);
    header_.s16(std::min(llx, urx)).s16(std::min(lly, ury)).s16(std::max(llx, urx)).s16(std::max(lly, ury));
    header_.s16(pageWidth).s16(pageHeight).s16(llx).s16(lly).s16(urx).s16(ury).u16(0);
  }
  GemWriter& Op(int opcode, const std::vector<int>& points, const std::vector<int>& ints, int sub = 0) {
    body_.u16(unsigned(opcode)).u16(unsigned(points.size() / 2)).u16(unsigned(ints.size())).u16(unsigned(sub));
    for (int v : points) body_.s16(v);
    for (int v : ints) body_.s16(v);
    return *this;
  }
  std::vector<std::uint8_t> Bytes() const {
    ByteWriter w;
    w.append(header_.bytes).append(body_.bytes).u16(0xFFFF);
    return w.bytes;
  }

private:
  ByteWriter header_, body_;
};

TEST(Gem, TheRealSampleDrawsItsChart) {
  if (!std::filesystem::exists(Sample("gem/EVENTS.GEM"))) GTEST_SKIP() << samples::Missing("gem/EVENTS.GEM");
  const DecodedPicture d = DecodeFile(Sample("gem/EVENTS.GEM"));
  EXPECT_EQ(d.info.type, "GEM metafile");
  // The drawing's extents (6698 x 4200 units) on a 7.5 x 10 inch page of 12000 x 16000 units.
  EXPECT_EQ(d.image.width, 403);
  EXPECT_EQ(d.image.height, 253);
  int black = 0, red = 0, blue = 0;
  for (std::uint32_t p : d.image.pixels) black += p == 0, red += p == kRed, blue += p == kBlue;
  EXPECT_GT(black, 400);  // the axes and their ticks
  EXPECT_GT(red, 200);    // the two boxes' outlines
  EXPECT_GT(blue, 200);
}

TEST(Gem, TheWindowSaysWhichWayIsUp) {
  for (bool yUp : {true, false}) {
    // A filled red bar in the lower left quarter of a 1000 x 1000 window on a 1 inch page.
    GemWriter w = yUp ? GemWriter(0, 0, 1000, 1000) : GemWriter(0, 1000, 1000, 0);
    w.Op(23, {}, {1}).Op(25, {}, {2}).Op(11, {100, 100, 400, 400}, {}, 1);
    const Image image = DecodeNamed(w.Bytes(), "a.gem").image;
    ASSERT_EQ(image.width, 97);
    const std::uint32_t low = image.row(72)[24], high = image.row(24)[24];
    EXPECT_EQ(yUp ? low : high, kRed) << (yUp ? "y up" : "y down");
    EXPECT_EQ(yUp ? high : low, kWhite) << (yUp ? "y up" : "y down");
  }
}

TEST(Gem, ShapesTakeTheirAttributesAndRedefinedColours) {
  GemWriter w(0, 0, 1000, 1000);
  w.Op(14, {}, {2, 0, 1000, 0});                            // colour 2 becomes green
  w.Op(23, {}, {1}).Op(25, {}, {2}).Op(11, {500, 500, 0, 0, 200, 0}, {}, 4);  // a filled circle
  w.Op(17, {}, {4}).Op(16, {30, 0}, {}).Op(6, {0, 900, 1000, 900}, {});        // a thick blue line
  const Image image = DecodeNamed(w.Bytes(), "a.gem").image;
  EXPECT_EQ(image.row(48)[48], 0x00FF00u);
  EXPECT_EQ(image.row(48)[5], kWhite);
  EXPECT_EQ(image.row(10)[48], kBlue);
}

TEST(Gem, TextIsDrawnInTheTextColour) {
  GemWriter w(0, 0, 1000, 1000);
  w.Op(22, {}, {2}).Op(12, {0, 150}, {}).Op(8, {100, 500}, {'G', 'E', 'M'});
  const Image image = DecodeNamed(w.Bytes(), "a.gem").image;
  int red = 0;
  for (std::uint32_t p : image.pixels) red += (p >> 16) > 128 && (p & 0xFFFF) < 0x4040;
  EXPECT_GT(red, 10);
}

TEST(Gem, BrokenMetafilesGiveTheirErrors) {
  struct Case { const char* what; std::vector<std::uint8_t> bytes; int error; };
  std::vector<Case> cases;
  cases.push_back({"nothing drawn", GemWriter(0, 0, 1000, 1000).Op(17, {}, {1}).Bytes(), 20011});
  std::vector<std::uint8_t> shortHeader = GemWriter(0, 0, 1000, 1000).Op(6, {0, 0, 9, 9}, {}).Bytes();
  shortHeader[2] = 4;
  cases.push_back({"a header of four words", shortHeader, 20010});
  std::vector<std::uint8_t> cut = GemWriter(0, 0, 1000, 1000).Op(6, {0, 0, 500, 500, 900, 100}, {}).Bytes();
  cut.resize(cut.size() - 6);
  cases.push_back({"cut inside a record", cut, 20003});
  // Extents of 30000 units where the page shows 10 units an inch.
  std::vector<std::uint8_t> huge = GemWriter(0, 0, 10, 10).Op(6, {0, 0, 9, 9}, {}).Bytes();
  huge[12] = 0x30, huge[13] = 0x75, huge[14] = 0x30, huge[15] = 0x75;
  cases.push_back({"extents too large to hold", huge, 20002});
  for (const Case& c : cases) EXPECT_EQ(DecodeErrorOf(c.bytes, "a.gem"), c.error) << c.what;
}

// --- what drawing may cost --------------------------------------------------------------------

// A few hundred bytes of records can ask for hours of drawing: shapes far larger than the
// picture, one after another, or polygons whose every edge crosses every scan line. Such files
// are refused as damaged; a busy drawing of the kind real programs make is drawn whole.

// Filled ellipses, each many times the picture's size, on a 4096-pixel page.
std::vector<std::uint8_t> GemEllipses(int count) {
  GemWriter w(0, 0, 32767, 32767, 10837, 10837);
  w.Op(23, {}, {1});
  for (int i = 0; i < count; ++i) w.Op(11, {16000, 16000, 32767, 32767}, {0, 3600}, 5);
  return w.Bytes();
}

// One polygon of the most points a record holds, zigzagging from top to bottom.
std::vector<std::uint8_t> WmfZigzag() {
  std::vector<int> words = {65535};
  for (int i = 0; i < 65535; ++i) words.push_back(i % 1000), words.push_back(i % 2 ? 999 : 0);
  WmfWriter w;
  w.SolidBrush(kRed).Select(0).Record(0x0324, words);
  return w.Placeable(0, 0, 1000, 1000, 96);
}

// Long lines with the widest pen, and letters of the tallest font.
std::vector<std::uint8_t> WmfWidePenLines() {
  std::vector<int> words = {20000};
  for (int i = 0; i < 20000; ++i) words.push_back(i % 2 ? 3000 : 0), words.push_back(i % 3000);
  WmfWriter w;
  w.Record(0x02FA, Join({{0, 3000, 0}, Color(kBlue)})).Select(0).Record(0x0325, words);
  return w.Placeable(0, 0, 3000, 3000, 96);
}
std::vector<std::uint8_t> WmfGiantText() {
  WmfWriter w;
  w.Record(0x02FB, {-3000, 0, 0, 0, 400, 0, 0, 0, 0}).Select(0);
  const std::string text(4000, 'W');
  w.Record(0x0521, Join({{int(text.size())}, TextWords(text), {0, 0}}));
  return w.Placeable(0, 0, 3000, 3000, 96);
}

TEST(MetafileCost, DrawingsThatWouldTakeTooLongAreRefusedAsDamaged) {
  const std::vector<std::uint8_t> ellipses = GemEllipses(150);
  EXPECT_LT(ellipses.size(), 3200u);
  EXPECT_EQ(DecodeErrorOf(ellipses, "a.gem"), 20003) << "huge filled ellipses";
  EXPECT_EQ(DecodeErrorOf(WmfZigzag(), "a.wmf"), 20003) << "edges times scan lines";
  EXPECT_EQ(DecodeErrorOf(WmfWidePenLines(), "a.wmf"), 20003) << "wide pen";
  EXPECT_EQ(DecodeErrorOf(WmfGiantText(), "a.wmf"), 20003) << "giant text";
}

// A thousand overlapping shapes, each a quarter of a 1000 x 1000 picture, with outlines and
// text: far more than drawings hold, and still drawn to the last shape.
TEST(MetafileCost, ABusyOrdinaryDrawingIsDrawnWhole) {
  WmfWriter w;
  w.Record(0x02FA, Join({{0, 3, 0}, Color(0)})).Select(0);
  w.Record(0x02FB, {-40, 0, 0, 0, 400, 0, 0, 0, 0}).Select(1);
  for (int i = 0; i < 1000; ++i) {
    const int x = (i * 37) % 500, y = (i * 53) % 500;
    w.SolidBrush(i % 2 ? kRed : kBlue).Select(2);
    if (i % 3 == 0) w.Record(0x0418, {y + 500, x + 500, y, x});  // an ellipse
    else w.Rectangle(x, y, x + 500, y + 500);
    w.Record(0x0521, Join({{5}, TextWords("label"), {y + 20, x + 20}}));
    w.Record(0x01F0, {2});
  }
  w.SolidBrush(0x00FF00).Select(2).Rectangle(900, 900, 1000, 1000);
  const Image image = DecodeNamed(w.Placeable(0, 0, 1000, 1000, 96), "a.wmf").image;
  EXPECT_EQ(image.row(990)[990], 0x00FF00u);
}

}  // namespace
}  // namespace picture::test
