// GEM vector metafiles: the VDI calls a GEM program recorded (lines, filled areas, bars, arcs,
// circles, ellipses, rounded boxes, text and their attributes), played through platform/gdi.
// The picture is the drawing's extents from the header, at the scale its page size gives on a
// 96 dpi screen; the header's coordinate window says which way is up.
#include "library_formats.h"

#include "byte_reader.h"
#include "metafile_canvas.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace picture {

namespace {

constexpr std::string_view kExtensions[] = {"gem"};
constexpr double kScreenDpi = 96;
constexpr double kTenthsOfMmPerInch = 254;
constexpr double kLongestUnsized = 1024;
// The opcode that ends the records; the header's first word has the same value.
constexpr std::uint16_t kEnd = 0xFFFF;

// Two 0xFF bytes alone would match too much, so the header length and the flag word must fit as
// well. The 30 bytes asked for are the shortest header, 15 words.
Sniff SniffGem(Bytes d) {
  if (d.size() < 30 || d[0] != 0xFF || d[1] != 0xFF) return Sniff::No;
  const unsigned headerWords = d[2] | d[3] << 8, flag = d[6] | d[7] << 8;
  return headerWords >= 15 && headerWords <= 256 && (flag == 0 || flag == 2) ? Sniff::Certain : Sniff::No;
}

// The VDI's sixteen standard colours; programs may redefine them (vs_color).
constexpr std::array<gdi::COLORREF, 16> kVdiColours = {
    gdi::RGB(255, 255, 255), gdi::RGB(0, 0, 0),       gdi::RGB(255, 0, 0),     gdi::RGB(0, 255, 0),
    gdi::RGB(0, 0, 255),     gdi::RGB(0, 255, 255),   gdi::RGB(255, 255, 0),   gdi::RGB(255, 0, 255),
    gdi::RGB(192, 192, 192), gdi::RGB(128, 128, 128), gdi::RGB(128, 0, 0),     gdi::RGB(0, 128, 0),
    gdi::RGB(0, 0, 128),     gdi::RGB(0, 128, 128),   gdi::RGB(128, 128, 0),   gdi::RGB(128, 0, 128)};

// Where the drawing's coordinates land on the picture.
struct Mapping {
  double minX = 0, minY = 0, maxX = 1, maxY = 1;  // the part of the coordinate space shown
  double scaleX = 1, scaleY = 1;                  // pixels per unit
  bool yDown = true, xLeft = false;               // the window's top has the smaller y; x runs right to left
  int width = 1, height = 1;
};

// The state that attribute records change and later drawing records read. Line width and marker
// height stay in the drawing's units until used, text height is already in pixels, and rotation is
// in tenths of a degree.
struct Attributes {
  int lineColour = 1, lineType = 1, lineWidth = 1;
  int markerColour = 1, markerType = 1, markerHeight = 0;
  int textColour = 1, textRotation = 0, textEffects = 0, textHorizontal = 0, textVertical = 0;
  int textHeight = 0;  // device pixels; 0 until a height or point size is set
  int fillColour = 1, fillInterior = 0, fillStyle = 1;
  bool perimeter = true;
};

// One metafile call with its parameters. The accessors answer 0 for a value the record does not
// hold, so the drawing code can ask for a fixed position without checking the counts first.
struct Record {
  std::uint16_t opcode = 0, sub = 0;
  std::vector<std::int16_t> pts;    // x, y pairs
  std::vector<std::int16_t> ints;
  int x(std::size_t i) const { return i * 2 < pts.size() ? pts[i * 2] : 0; }
  int y(std::size_t i) const { return i * 2 + 1 < pts.size() ? pts[i * 2 + 1] : 0; }
  int in(std::size_t i) const { return i < ints.size() ? ints[i] : 0; }
  std::size_t points() const { return pts.size() / 2; }
};

// The caller has already read the opcode, because the end mark has no counts after it. What
// follows is the vertex count, the integer count, the sub-opcode, then the points and the
// integers.
Record ReadRecord(ByteReader& r, std::uint16_t opcode) {
  Record rec;
  rec.opcode = opcode;
  const std::size_t vertices = r.u16le(), integers = r.u16le();
  rec.sub = r.u16le();
  // Checked before the vectors grow, so the counts cannot ask for more memory than the file's own
  // data justifies. Two vertices and one integer need (2 * 2 + 1) * 2 = 10 bytes.
  if ((vertices * 2 + integers) * 2 > r.remaining())
    Fail(error::kReadFailed, "GEM: a record ends beyond the file");
  rec.pts.resize(vertices * 2);
  for (auto& v : rec.pts) v = r.s16le();
  rec.ints.resize(integers);
  for (auto& v : rec.ints) v = r.s16le();
  return rec;
}

class Player {
public:
  // Entries 16 to 255 keep their zero, which is black, until a record sets them.
  Player(Image& image, const Mapping& map) : canvas_(image), map_(map) {
    for (std::size_t i = 0; i < kVdiColours.size(); ++i) colours_[i] = kVdiColours[i];
  }

  // Attribute records draw nothing themselves; they change attr_ or colours_, so the order of
  // records matters and a change affects just the drawing that follows it.
  void Play(const Record& rec) {
    switch (rec.opcode) {
      case 6: Polyline(rec); break;
      case 7: Markers(rec); break;
      case 8: Text(rec.x(0), rec.y(0), rec.ints, 0); break;
      case 9: FillArea(rec); break;
      case 11: Gdp(rec); break;
      // The height comes as the y of a point, in the drawing's units. It is held to at least 1
      // because Text takes 0 to mean that no height was set.
      case 12: attr_.textHeight = std::max(1, canvas_.Clamp(std::abs(rec.y(0) * map_.scaleY))); break;
      case 13: attr_.textRotation = rec.in(0); break;
      case 14: SetColour(rec); break;
      case 15: attr_.lineType = rec.in(0); break;
      // Kept in the drawing's units; UseLinePen converts it to pixels.
      case 16: attr_.lineWidth = std::max(1, rec.x(0)); break;
      case 17: attr_.lineColour = rec.in(0); break;
      case 18: attr_.markerType = rec.in(0); break;
      case 19: attr_.markerHeight = rec.y(0); break;
      case 20: attr_.markerColour = rec.in(0); break;
      case 22: attr_.textColour = rec.in(0); break;
      case 23: attr_.fillInterior = rec.in(0); break;
      case 24: attr_.fillStyle = rec.in(0); break;
      case 25: attr_.fillColour = rec.in(0); break;
      case 39: attr_.textHorizontal = rec.in(0), attr_.textVertical = rec.in(1); break;
      case 104: attr_.perimeter = rec.in(0) != 0; break;
      case 106: attr_.textEffects = rec.in(0); break;
      // Points become pixels at the screen's resolution, whatever the drawing's scale: 12 points
      // give 12 * 96 / 72 = 16 pixels.
      case 107: attr_.textHeight = std::max(1, canvas_.Clamp(rec.in(0) * kScreenDpi / 72)); break;
      // This bar is drawn without an outline whatever the perimeter setting, unlike the bar of
      // Gdp, which follows it.
      case 114: Bar(rec, false); break;
      default: break;  // writing mode, fonts, line ends, clipping, escapes: nothing to draw
    }
  }

  bool drew() const { return drew_; }

private:
  // Distances are measured from whichever edge of the shown area is the picture's left or top.
  // With y running up, maxY 1000 and scaleY 0.5, y = 200 lands on row (1000 - 200) * 0.5 = 400.
  gdi::POINT Map(double x, double y) const {
    const double dx = map_.xLeft ? map_.maxX - x : x - map_.minX;
    const double dy = map_.yDown ? y - map_.minY : map_.maxY - y;
    return {canvas_.Clamp(dx * map_.scaleX), canvas_.Clamp(dy * map_.scaleY)};
  }
  // Uses the horizontal scale; heights are scaled by scaleY where they are used.
  int MapLength(double length) const { return canvas_.Clamp(std::abs(length * map_.scaleX)); }

  gdi::COLORREF Colour(int index) const {
    return index >= 0 && std::size_t(index) < colours_.size() ? colours_[std::size_t(index)] : 0;
  }

  // The record holds an index and then red, green and blue in thousandths, so 500 becomes 500 *
  // 255 / 1000 = 127. An index outside the table is ignored, and shapes already drawn keep their
  // colour.
  void SetColour(const Record& rec) {
    const int index = rec.in(0);
    if (index < 0 || std::size_t(index) >= colours_.size()) return;
    auto level = [](int v) { return std::uint8_t(std::clamp(v, 0, 1000) * 255 / 1000); };
    colours_[std::size_t(index)] = gdi::RGB(level(rec.in(1)), level(rec.in(2)), level(rec.in(3)));
  }

  static int PenStyle(int vdiType) {
    switch (vdiType) {
      case 2: case 5: return gdi::PS_DASH;
      case 3: return gdi::PS_DOT;
      case 4: return gdi::PS_DASHDOT;
      case 6: return gdi::PS_DASHDOTDOT;
      default: return gdi::PS_SOLID;
    }
  }

  void UseLinePen() {
    canvas_.UsePen({PenStyle(attr_.lineType), std::max(1, MapLength(attr_.lineWidth)), Colour(attr_.lineColour)});
  }

  // Patterns and hatches are drawn as a tint of the fill colour: the VDI's pattern styles 1..8
  // run from sparse to solid.
  gdi::COLORREF FillTint() const {
    // The tint mixes the fill colour with white by coverage. Pattern style 2 covers 2/8, so a
    // channel of 0 becomes 255 - 255 * 0.25, rounded to 191; interiors 3 and 4 cover half, which
    // turns it into 128.
    const gdi::COLORREF c = Colour(attr_.fillColour);
    double coverage = 1;
    if (attr_.fillInterior == 2) coverage = std::clamp(attr_.fillStyle, 1, 8) / 8.0;
    if (attr_.fillInterior == 3 || attr_.fillInterior == 4) coverage = 0.5;
    auto mix = [coverage](int v) { return std::uint8_t(std::lround(255 - (255 - v) * coverage)); };
    return gdi::RGB(mix(gdi::GetRValue(c)), mix(gdi::GetGValue(c)), mix(gdi::GetBValue(c)));
  }

  // Fills take the fill colour; their outline, when the perimeter is on, is one pixel of it.
  void UseFill(bool outline) {
    // A hollow shape gets its pen even when no outline is asked for, since without one it would
    // leave no mark.
    const bool hollow = attr_.fillInterior == 0;
    const gdi::COLORREF fill = hollow ? Colour(attr_.fillColour) : FillTint();
    canvas_.UseBrush({hollow, fill});
    canvas_.UsePen({outline || hollow ? gdi::PS_SOLID : gdi::PS_NULL, 1, Colour(attr_.fillColour)});
  }

  std::vector<gdi::POINT> Points(const Record& rec) const {
    std::vector<gdi::POINT> points(rec.points());
    for (std::size_t i = 0; i < points.size(); ++i) points[i] = Map(rec.x(i), rec.y(i));
    return points;
  }

  void Polyline(const Record& rec) {
    const auto points = Points(rec);
    if (points.size() < 2) return;
    UseLinePen();
    // The charge comes before the GDI call, here and in the other drawing methods; keep that order
    // when adding a shape.
    canvas_.ChargeLines(points.data(), points.size(), false);
    gdi::Polyline(canvas_.dc(), points.data(), int(points.size()));
    drew_ = true;
  }

  void FillArea(const Record& rec) {
    const auto points = Points(rec);
    if (points.size() < 2) return;
    UseFill(attr_.perimeter);
    canvas_.ChargePolygons(points.data(), points.size());
    // Charged as an area and again as lines, here with true, because Polygon joins the last point
    // to the first.
    canvas_.ChargeLines(points.data(), points.size(), true);
    gdi::Polygon(canvas_.dc(), points.data(), int(points.size()));
    drew_ = true;
  }

  void Markers(const Record& rec) {
    const gdi::COLORREF colour = Colour(attr_.markerColour);
    // Half the marker's height in pixels, at least 1 so that a height of 0 still shows. A height
    // of 40 at scaleY 0.25 is 10 pixels, so half is 5.
    const int half = std::max(1, canvas_.Clamp(std::abs(attr_.markerHeight * map_.scaleY)) / 2);
    canvas_.UsePen({gdi::PS_SOLID, 1, colour});
    const gdi::HDC dc = canvas_.dc();
    for (const gdi::POINT& p : Points(rec)) {
      canvas_.ChargeBox(p.x - half, p.y - half, p.x + half, p.y + half, false);
      // Type 1 is a single pixel and type 4 an open square; other types are drawn as a cross. The
      // added 1s make up for GDI leaving out the right and bottom edges and a line's last pixel,
      // so half = 5 spans 11 pixels.
      if (attr_.markerType == 1) {
        gdi::SetPixel(dc, p.x, p.y, colour);
      } else if (attr_.markerType == 4) {
        canvas_.UseBrush({true, colour});
        gdi::Rectangle(dc, p.x - half, p.y - half, p.x + half + 1, p.y + half + 1);
      } else {
        gdi::MoveTo(dc, p.x - half, p.y);
        gdi::LineTo(dc, p.x + half + 1, p.y);
        gdi::MoveTo(dc, p.x, p.y - half);
        gdi::LineTo(dc, p.x, p.y + half + 1);
      }
    }
    drew_ = true;
  }

  // The two corners may come in either order. The added 1 keeps the far corner inside, as GDI
  // leaves out the right and bottom edges: x values 10 and 20 give 10 to 21, which paints columns
  // 10 to 20.
  gdi::RECT Box(const Record& rec) const {
    const gdi::POINT a = Map(rec.x(0), rec.y(0)), b = Map(rec.x(1), rec.y(1));
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x) + 1, std::max(a.y, b.y) + 1};
  }

  void Bar(const Record& rec, bool outline) {
    const gdi::RECT r = Box(rec);
    UseFill(outline);
    canvas_.ChargeBox(r.left, r.top, r.right, r.bottom, true);
    gdi::Rectangle(canvas_.dc(), r.left, r.top, r.right, r.bottom);
    drew_ = true;
  }

  // A point on an ellipse at a VDI angle (tenths of a degree, counter-clockwise from 3 o'clock
  // as seen on the page).
  gdi::POINT OnEllipse(gdi::POINT centre, int rx, int ry, int tenths) const {
    // Rows grow downwards, so the sine is subtracted: 900 tenths is 90 degrees and gives the point
    // ry above the centre.
    const double a = tenths / 10.0 * std::numbers::pi / 180.0;
    return {canvas_.Clamp(centre.x + rx * std::cos(a)), canvas_.Clamp(centre.y - ry * std::sin(a))};
  }

  // Subs 2 and 6 draw an open curve with the line pen, 3 and 7 a filled pie, and others a whole
  // ellipse that ignores the angles. The box has an extra pixel on the right and bottom for the
  // edges GDI leaves out.
  void Ellipse(gdi::POINT c, int rx, int ry, int sub, int begin, int end) {
    const gdi::HDC dc = canvas_.dc();
    const int l = canvas_.Clamp(c.x - rx), t = canvas_.Clamp(c.y - ry), r = canvas_.Clamp(c.x + rx + 1),
              b = canvas_.Clamp(c.y + ry + 1);
    const gdi::POINT s = OnEllipse(c, rx, ry, begin), e = OnEllipse(c, rx, ry, end);
    const bool arc = sub == 2 || sub == 6;
    if (arc) UseLinePen(); else UseFill(attr_.perimeter);
    canvas_.ChargeBox(l, t, r, b, !arc);
    switch (sub) {
      case 2: case 6: gdi::Arc(dc, l, t, r, b, s.x, s.y, e.x, e.y); break;
      case 3: case 7: gdi::Pie(dc, l, t, r, b, s.x, s.y, e.x, e.y); break;
      default: gdi::Ellipse(dc, l, t, r, b); break;
    }
    drew_ = true;
  }

  void Gdp(const Record& rec) {
    switch (rec.sub) {
      case 1: Bar(rec, attr_.perimeter); break;
      case 2: case 3: {  // arc, pie: centre, then the radius as the x of the fourth point
        // One radius from the horizontal scale serves both directions, so the curve stays circular
        // even when the two scales differ.
        const int radius = MapLength(rec.x(3));
        Ellipse(Map(rec.x(0), rec.y(0)), radius, radius, rec.sub, rec.in(0), rec.in(1));
        break;
      }
      case 4: {  // circle: the radius is the x of the third point
        const int radius = MapLength(rec.x(2));
        Ellipse(Map(rec.x(0), rec.y(0)), radius, radius, 4, 0, 0);
        break;
      }
      case 5: case 6: case 7: {
        // The second point is no position here: its x and y are the two radii, each scaled along
        // its own axis.
        const int rx = MapLength(rec.x(1)), ry = canvas_.Clamp(std::abs(rec.y(1) * map_.scaleY));
        Ellipse(Map(rec.x(0), rec.y(0)), rx, ry, rec.sub, rec.in(0), rec.in(1));
        break;
      }
      case 8: case 9: {
        const gdi::RECT r = Box(rec);
        // The corner size is a quarter of the shorter side, at least 2: a box of 100 by 60 pixels
        // gets 15.
        const int corner = std::max(2, std::min(r.right - r.left, r.bottom - r.top) / 4);
        // Sub 8 is just the outline, in the line attributes over an empty brush; sub 9 is filled
        // and follows the perimeter setting.
        if (rec.sub == 8) { UseLinePen(); canvas_.UseBrush({true, 0}); } else { UseFill(attr_.perimeter); }
        canvas_.ChargeBox(r.left, r.top, r.right, r.bottom, true);
        gdi::RoundRect(canvas_.dc(), r.left, r.top, r.right, r.bottom, corner, corner);
        drew_ = true;
        break;
      }
      case 10:  // justified text: two flags before the characters
        Text(rec.x(0), rec.y(0), rec.ints, 2);
        break;
      default: break;
    }
  }

  // Text starts at its alignment point (left, centre or right; baseline by default) and turns
  // about it by the baseline rotation.
  void Text(int x, int y, const std::vector<std::int16_t>& codes, std::size_t first) {
    std::string text;
    // Each character is the low byte of a 16-bit word; first passes over leading words that are
    // not characters.
    for (std::size_t i = first; i < codes.size(); ++i) text.push_back(char(codes[i] & 0xFF));
    if (text.empty()) return;
    FontDescription font;
    // A negative height follows GDI's convention of asking for the character height without the
    // internal leading. 13 pixels stands in when no height was set.
    font.height = -(attr_.textHeight > 0 ? attr_.textHeight : 13);
    font.escapement = attr_.textRotation;
    font.weight = (attr_.textEffects & 1) ? gdi::FW_BOLD : gdi::FW_NORMAL;
    font.italic = attr_.textEffects & 4;
    font.underline = attr_.textEffects & 8;
    const gdi::HDC dc = canvas_.dc();
    // The font must be in use before the extent and metrics are read, since the alignment below is
    // worked out from them.
    canvas_.UseFont(font);
    canvas_.ChargeText(text.size());
    gdi::SetTextColor(dc, Colour(attr_.textColour));
    gdi::SetBkMode(dc, gdi::TRANSPARENT);
    gdi::SIZE extent;
    gdi::TEXTMETRIC m;
    gdi::GetTextExtentPoint(dc, text.data(), int(text.size()), &extent);
    gdi::GetTextMetrics(dc, &m);
    // dx and dy lead from the alignment point to the top left corner of the unturned text, where
    // TextOut starts. Centred text 80 pixels wide on its baseline with an ascent of 12 gives -40
    // and -12.
    double dx = 0, dy = 0;
    if (attr_.textHorizontal == 1) dx = -extent.cx / 2.0;
    if (attr_.textHorizontal == 2) dx = -extent.cx;
    switch (attr_.textVertical) {
      case 0: dy = -m.tmAscent; break;                 // baseline
      case 1: dy = -m.tmAscent / 2.0; break;           // half line
      case 2: dy = -(m.tmAscent - m.tmInternalLeading); break;  // ascent line
      case 3: case 4: dy = -m.tmHeight; break;          // bottom, descent line
      default: break;                                   // top
    }
    // The offset turns with the text. At 900 tenths the example of -40 and -12 becomes 12 pixels
    // left and 40 pixels down, so upward-running text is still centred on its point.
    const double a = attr_.textRotation / 10.0 * std::numbers::pi / 180.0;
    const gdi::POINT p = Map(x, y);
    gdi::TextOut(dc, canvas_.Clamp(p.x + dx * std::cos(a) + dy * std::sin(a)),
                 canvas_.Clamp(p.y - dx * std::sin(a) + dy * std::cos(a)), text.data(), int(text.size()));
    drew_ = true;
  }

  DeviceCanvas canvas_;
  Mapping map_;
  Attributes attr_;
  std::array<gdi::COLORREF, 256> colours_{};
  // Set by the drawing methods; DecodeGem refuses a metafile that leaves it false.
  bool drew_ = false;
};

struct Header {
  std::size_t words = 0;
  int flag = 0;
  int extents[4] = {};  // min x, min y, max x, max y
  int pageWidth = 0, pageHeight = 0;  // tenths of a millimetre
  int window[4] = {};   // lower-left x, y, upper-right x, y
};

Header ReadHeader(ByteReader& r) {
  Header h;
  if (r.u16le() != 0xFFFF) Fail(error::kBadHeader, "GEM: not a metafile");
  h.words = r.u16le();
  r.skip(2);  // version
  h.flag = r.u16le();
  for (int& e : h.extents) e = r.s16le();
  h.pageWidth = r.s16le();
  h.pageHeight = r.s16le();
  for (int& w : h.window) w = r.s16le();
  // A shorter length would make the seek below land inside the header and play its fields as
  // records.
  if (h.words < 15) Fail(error::kBadHeader, "GEM: a header of " + std::to_string(h.words) + " words");
  // The fields read above take 28 bytes. Going by the stated length, 30 bytes for 15 words, also
  // passes over whatever a longer header adds.
  r.seek(h.words * 2);
  return h;
}

// The picture shows the drawing's extents (or the whole window when they are missing), scaled
// as the page size says the window is seen, or fitted to 1024 pixels without a page size.
Mapping MappingFor(const Header& h) {
  int llx = h.window[0], lly = h.window[1], urx = h.window[2], ury = h.window[3];
  // An empty window would make the scales below divide by zero, so the full coordinate range
  // replaces it.
  if (llx == urx || lly == ury) llx = 0, lly = 0, urx = 32767, ury = 32767;  // NDC, y up
  Mapping m;
  m.yDown = lly > ury;
  m.xLeft = llx > urx;
  const double windowWidth = std::abs(double(urx) - llx), windowHeight = std::abs(double(ury) - lly);
  // Both axes must have a positive size; if one fails, the window replaces the extents on both.
  const bool haveExtents = h.extents[2] > h.extents[0] && h.extents[3] > h.extents[1];
  m.minX = haveExtents ? h.extents[0] : std::min(llx, urx);
  m.maxX = haveExtents ? h.extents[2] : std::max(llx, urx);
  m.minY = haveExtents ? h.extents[1] : std::min(lly, ury);
  m.maxY = haveExtents ? h.extents[3] : std::max(lly, ury);
  if (h.pageWidth > 0 && h.pageHeight > 0) {
    // The page size belongs to the whole window, not to the extents. A page 2540 tenths wide is 10
    // inches or 960 pixels; over a window of 9600 units that is 0.1 pixel per unit.
    m.scaleX = h.pageWidth / kTenthsOfMmPerInch * kScreenDpi / windowWidth;
    m.scaleY = h.pageHeight / kTenthsOfMmPerInch * kScreenDpi / windowHeight;
  } else {
    m.scaleX = m.scaleY = kLongestUnsized / std::max(windowWidth, windowHeight);
  }
  // The added 1 counts both end coordinates: extents of 0 to 9600 at 0.1 need 961 pixels.
  const double width = (m.maxX - m.minX) * m.scaleX + 1, height = (m.maxY - m.minY) * m.scaleY + 1;
  // The size is checked as 64-bit values, before the casts to int.
  CheckDimensions(std::int64_t(std::lround(width)), std::int64_t(std::lround(height)));
  m.width = int(std::lround(width));
  m.height = int(std::lround(height));
  return m;
}

Image DecodeGem(Bytes data, const std::filesystem::path&) {
  ByteReader r(data);
  const Header header = ReadHeader(r);
  const Mapping mapping = MappingFor(header);
  Image image = MakeImage(mapping.width, mapping.height, 24, 0xFFFFFF);
  bool drew = false;
  {
    // The inner block ends the player, and the canvas it owns, before the image is finished and
    // returned.
    Player player(image, mapping);
    // A file that stops without the end mark is accepted and shows what was drawn, but a record
    // cut short fails in ReadRecord.
    while (r.remaining() >= 2) {
      const std::uint16_t opcode = r.u16le();
      if (opcode == kEnd) break;
      player.Play(ReadRecord(r, opcode));
    }
    drew = player.drew();
  }
  if (!drew) Fail(error::kNoDrawing, "GEM: the metafile draws nothing");
  ClearUnusedByte(image);
  return image;
}

}  // namespace

const FormatEntry kGemFormat{"GEM metafile", kExtensions, SniffGem, DecodeGem, nullptr, true};

}  // namespace picture
