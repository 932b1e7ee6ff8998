// Windows metafiles, placeable (with the Aldus header that gives a size) or not (sized by the
// first window extent), played record by record through platform/gdi onto a white picture.
// The window records map the drawing onto the whole picture; the viewport and map-mode records
// are the recording device's business and are skipped, as a placeable metafile's player does.
#include "library_formats.h"

#include "byte_reader.h"
#include "metafile_canvas.h"

#include <kernel/charset.h>
#include "registry.h"

#include <gdi/surface.h>
#include <gdi/symbol_encoding.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>
#include <optional>
#include <set>

namespace picture {

namespace {

constexpr std::string_view kExtensions[] = {"wmf"};
constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr std::size_t kPlaceableSize = 22;
constexpr double kScreenDpi = 96;      // the logical inch of a VGA screen
constexpr double kLongestUnsized = 1024;  // a metafile without a size fits this many pixels
constexpr gdi::COLORREF kWhite = 0xFFFFFF;

// Record functions (the low byte numbers the function, the high byte the parameter words).
enum Function : std::uint16_t {
  kEof = 0x0000, kSaveDC = 0x001E, kRealizePalette = 0x0035, kSetBkMode = 0x0102,
  kSetMapMode = 0x0103, kSetPolyFillMode = 0x0106, kRestoreDC = 0x0127, kSelectObject = 0x012D,
  kSetTextAlign = 0x012E, kDeleteObject = 0x01F0, kSetBkColor = 0x0201, kSetTextColor = 0x0209,
  kSetWindowOrg = 0x020B, kSetWindowExt = 0x020C, kOffsetWindowOrg = 0x020F, kLineTo = 0x0213,
  kMoveTo = 0x0214, kPolygon = 0x0324, kPolyline = 0x0325, kScaleWindowExt = 0x0410,
  kEllipse = 0x0418, kSetPixel = 0x041F, kRectangle = 0x041B, kTextOut = 0x0521,
  kPolyPolygon = 0x0538, kRoundRect = 0x061C, kPatBlt = 0x061D, kArc = 0x0817, kPie = 0x081A,
  kChord = 0x0830, kDibBitBlt = 0x0940, kExtTextOut = 0x0A32, kDibStretchBlt = 0x0B41,
  kStretchDib = 0x0F43, kCreatePalette = 0x00F7, kCreatePatternBrush = 0x01F9,
  kDibCreatePatternBrush = 0x0142, kCreateRegion = 0x06FF, kCreatePen = 0x02FA,
  kCreateFont = 0x02FB, kCreateBrush = 0x02FC,
};

Sniff SniffWmf(Bytes d) {
  if (d.size() >= 4 && (d[0] | d[1] << 8 | d[2] << 16 | std::uint32_t(d[3]) << 24) == kPlaceableKey)
    return Sniff::Certain;
  if (d.size() < 18) return Sniff::No;
  const unsigned type = d[0] | d[1] << 8, headerWords = d[2] | d[3] << 8, version = d[4] | d[5] << 8;
  return (type == 1 || type == 2) && headerWords == 9 && (version == 0x0100 || version == 0x0300)
             ? Sniff::Certain
             : Sniff::No;
}

struct LogPen {
  int style = gdi::PS_SOLID;
  int width = 0;  // logical units; 0 is one pixel
  gdi::COLORREF color = 0;
};
struct LogBrush {
  bool hollow = false;
  gdi::COLORREF color = kWhite;
};
struct LogFont {
  int height = 0, width = 0, escapement = 0, weight = gdi::FW_NORMAL;
  bool italic = false, underline = false, strikeOut = false;
  std::string face;
};

struct WmfObject {
  enum class Kind { Empty, Pen, Brush, Font, Other } kind = Kind::Empty;
  LogPen pen;
  LogBrush brush;
  LogFont font;
};

struct Window {
  double orgX = 0, orgY = 0, extX = 1, extY = 1;
};

// What SaveDC keeps. Pens, brushes and fonts are held as descriptions, made real only to draw.
struct DrawState {
  LogPen pen;
  LogBrush brush;
  LogFont font;
  gdi::COLORREF textColor = 0, bkColor = kWhite;
  int bkMode = gdi::OPAQUE, fillMode = gdi::ALTERNATE;
  unsigned textAlign = 0;
  Window window;
  double x = 0, y = 0;  // the current position, logical
};

gdi::COLORREF ReadColor(ByteReader& r) { return r.u32le() & 0xFFFFFF; }

// Metafile text is in the Windows character set; the gdi layer is handed UTF-8, so a text that
// happens to look like UTF-8 is never misread.


std::string SymbolToUtf8(Bytes text) {
  std::string out;
  for (std::uint8_t byte : text) {
    // A code the set leaves undefined draws as a blank, as the font itself has nothing there.
    const char32_t mapped = gdi::SymbolToUnicode(byte);
    kernel::AppendUtf8(out, mapped ? mapped : byte < 0x20 ? byte : U' ');
  }
  return out;
}

std::string AnsiToUtf8(Bytes text) {
  std::string out;
  for (std::uint8_t byte : text) {
    const char32_t mapped = kernel::AnsiToUnicode(byte);
    kernel::AppendUtf8(out, mapped ? mapped : byte);
  }
  return out;
}

class Player {
public:
  Player(Image& image, const Window& window) : image_(image), canvas_(image) { state_.window = window; }

  void Play(ByteReader& records) {
    while (records.remaining() >= 6) {
      const std::uint32_t words = records.u32le();
      const std::uint16_t function = records.u16le();
      if (words < 3) Fail(error::kBadHeader, "WMF: a record of " + std::to_string(words) + " words");
      if (function == kEof) return;
      ByteReader params = records.sub((std::size_t(words) - 3) * 2);
      Record(function, params);
    }
  }

  bool drew() const { return drew_; }

private:
  double ScaleX() const { return image_.width / state_.window.extX; }
  double ScaleY() const { return image_.height / state_.window.extY; }
  int MapX(double x) const { return canvas_.Clamp((x - state_.window.orgX) * ScaleX()); }
  int MapY(double y) const { return canvas_.Clamp((y - state_.window.orgY) * ScaleY()); }
  gdi::POINT Map(double x, double y) const { return {MapX(x), MapY(y)}; }

  void Record(std::uint16_t function, ByteReader& p) {
    switch (function) {
      case kSetBkColor: state_.bkColor = ReadColor(p); break;
      case kSetTextColor: state_.textColor = ReadColor(p); break;
      case kSetBkMode: state_.bkMode = p.u16le() == gdi::TRANSPARENT ? gdi::TRANSPARENT : gdi::OPAQUE; break;
      case kSetPolyFillMode: state_.fillMode = p.u16le() == gdi::WINDING ? gdi::WINDING : gdi::ALTERNATE; break;
      case kSetTextAlign: state_.textAlign = p.u16le(); break;
      case kSetWindowOrg: { const int y = p.s16le(); state_.window.orgX = p.s16le(); state_.window.orgY = y; break; }
      case kSetWindowExt: SetWindowExt(p); break;
      case kOffsetWindowOrg: { const int y = p.s16le(); state_.window.orgX += p.s16le(); state_.window.orgY += y; break; }
      case kScaleWindowExt: ScaleWindowExt(p); break;
      case kSaveDC: saved_.push_back(state_); break;
      case kRestoreDC: RestoreDC(p.s16le()); break;
      case kMoveTo: { const int y = p.s16le(); state_.x = p.s16le(); state_.y = y; break; }
      case kLineTo: LineTo(p); break;
      case kPolyline: Poly(p, false); break;
      case kPolygon: Poly(p, true); break;
      case kPolyPolygon: PolyPolygon(p); break;
      case kRectangle: case kEllipse: case kRoundRect: Box(function, p); break;
      case kArc: case kPie: case kChord: ArcShape(function, p); break;
      case kSetPixel: SetPixel(p); break;
      case kPatBlt: PatBlt(p); break;
      case kTextOut: TextOut(p); break;
      case kExtTextOut: ExtTextOut(p); break;
      case kCreatePen: AddObject(ReadPen(p)); break;
      case kCreateBrush: AddObject(ReadBrush(p)); break;
      case kCreateFont: AddObject(ReadFont(p)); break;
      case kCreatePatternBrush: case kDibCreatePatternBrush: AddObject(PatternBrush()); break;
      case kCreatePalette: case kCreateRegion: AddObject({WmfObject::Kind::Other, {}, {}, {}}); break;
      case kSelectObject: SelectObject(p.u16le()); break;
      case kDeleteObject: DeleteObject(p.u16le()); break;
      case kDibBitBlt: case kDibStretchBlt: case kStretchDib: DibBlit(function, p); break;
      default: break;  // palettes, clipping, escapes and the device's own mapping: nothing to draw
    }
  }

  void SetWindowExt(ByteReader& p) {
    const int y = p.s16le(), x = p.s16le();
    if (x != 0 && y != 0) state_.window.extX = x, state_.window.extY = y;
  }

  void ScaleWindowExt(ByteReader& p) {
    const int yDenom = p.s16le(), yNum = p.s16le(), xDenom = p.s16le(), xNum = p.s16le();
    if (yDenom == 0 || xDenom == 0 || yNum == 0 || xNum == 0) return;
    state_.window.extX = state_.window.extX * xNum / xDenom;
    state_.window.extY = state_.window.extY * yNum / yDenom;
  }

  // A negative level counts back from the newest save; a positive one names a save from the
  // first (1). Levels that were never saved are ignored, as GDI fails the call.
  void RestoreDC(int level) {
    const int depth = int(saved_.size());
    const int target = level < 0 ? depth + level : level - 1;
    if (level == 0 || target < 0 || target >= depth) return;
    state_ = saved_[std::size_t(target)];
    saved_.resize(std::size_t(target));
  }

  // --- objects ---------------------------------------------------------------------------

  static WmfObject ReadPen(ByteReader& p) {
    WmfObject o{WmfObject::Kind::Pen, {}, {}, {}};
    o.pen.style = p.u16le() & 0x0F;
    o.pen.width = std::abs(p.s16le());
    p.skip(2);
    o.pen.color = ReadColor(p);
    return o;
  }

  // Hatched brushes are drawn as solid ones of their colour; pattern brushes as mid grey.
  static WmfObject ReadBrush(ByteReader& p) {
    WmfObject o{WmfObject::Kind::Brush, {}, {}, {}};
    const unsigned style = p.u16le();
    o.brush.color = ReadColor(p);
    o.brush.hollow = style == 1;
    if (style == 3 || style >= 5) o.brush.color = 0x808080;
    return o;
  }

  static WmfObject PatternBrush() { return {WmfObject::Kind::Brush, {}, {false, 0x808080}, {}}; }

  static WmfObject ReadFont(ByteReader& p) {
    WmfObject o{WmfObject::Kind::Font, {}, {}, {}};
    o.font.height = p.s16le();
    o.font.width = p.s16le();
    o.font.escapement = p.s16le();
    p.skip(2);  // orientation: the escapement turns the whole line
    o.font.weight = p.s16le();
    o.font.italic = p.u8() != 0;
    o.font.underline = p.u8() != 0;
    o.font.strikeOut = p.u8() != 0;
    p.skip(5);  // character set, precisions, quality, pitch and family
    Bytes face = p.bytes(std::min<std::size_t>(p.remaining(), 32));
    o.font.face.assign(face.begin(), std::find(face.begin(), face.end(), 0));
    return o;
  }

  // A new object takes the lowest free slot of the table, as GDI's metafile player does.
  void AddObject(WmfObject object) {
    if (!freeSlots_.empty()) {
      objects_[*freeSlots_.begin()] = std::move(object);
      freeSlots_.erase(freeSlots_.begin());
    } else if (objects_.size() < 0xFFFF) {
      objects_.push_back(std::move(object));
    }
  }

  void SelectObject(unsigned index) {
    if (index >= objects_.size()) return;
    const WmfObject& o = objects_[index];
    switch (o.kind) {
      case WmfObject::Kind::Pen: state_.pen = o.pen; break;
      case WmfObject::Kind::Brush: state_.brush = o.brush; break;
      case WmfObject::Kind::Font: state_.font = o.font; break;
      default: break;
    }
  }

  void DeleteObject(unsigned index) {
    if (index >= objects_.size() || objects_[index].kind == WmfObject::Kind::Empty) return;
    objects_[index] = {};
    freeSlots_.insert(index);
  }

  // --- drawing ---------------------------------------------------------------------------

  void UsePen() {
    const int width = canvas_.Clamp(state_.pen.width * std::abs(ScaleX()));
    canvas_.UsePen({state_.pen.style > gdi::PS_INSIDEFRAME ? gdi::PS_SOLID : state_.pen.style,
                    std::max(width, 1), state_.pen.color});
  }
  void UsePenAndBrush() {
    UsePen();
    canvas_.UseBrush({state_.brush.hollow, state_.brush.color});
    gdi::SetPolyFillMode(canvas_.dc(), state_.fillMode);
  }

  void LineTo(ByteReader& p) {
    const int y = p.s16le(), x = p.s16le();
    UsePen();
    const gdi::POINT line[2] = {Map(state_.x, state_.y), Map(x, y)};
    canvas_.ChargeLines(line, 2, false);
    gdi::MoveTo(canvas_.dc(), line[0].x, line[0].y);
    gdi::LineTo(canvas_.dc(), line[1].x, line[1].y);
    state_.x = x, state_.y = y;
    drew_ = true;
  }

  std::vector<gdi::POINT> ReadPoints(ByteReader& p, std::size_t count) {
    if (count * 4 > p.remaining()) Fail(error::kReadFailed, "WMF: a record ends inside its points");
    std::vector<gdi::POINT> points(count);
    for (gdi::POINT& pt : points) {
      const int x = p.s16le(), y = p.s16le();
      pt = Map(x, y);
    }
    return points;
  }

  void Poly(ByteReader& p, bool closed) {
    const std::vector<gdi::POINT> points = ReadPoints(p, p.u16le());
    if (points.empty()) return;
    if (closed) {
      UsePenAndBrush();
      canvas_.ChargePolygons(points.data(), points.size());
      canvas_.ChargeLines(points.data(), points.size(), true);
      gdi::Polygon(canvas_.dc(), points.data(), int(points.size()));
    } else {
      UsePen();
      canvas_.ChargeLines(points.data(), points.size(), false);
      gdi::Polyline(canvas_.dc(), points.data(), int(points.size()));
    }
    drew_ = true;
  }

  void PolyPolygon(ByteReader& p) {
    const unsigned polygons = p.u16le();
    std::vector<int> counts(polygons);
    std::size_t total = 0;
    for (int& c : counts) total += std::size_t(c = p.u16le());
    const std::vector<gdi::POINT> points = ReadPoints(p, total);
    if (points.empty()) return;
    UsePenAndBrush();
    canvas_.ChargePolygons(points.data(), points.size());
    canvas_.ChargeLines(points.data(), points.size(), true);
    gdi::PolyPolygon(canvas_.dc(), points.data(), counts.data(), int(counts.size()));
    drew_ = true;
  }

  // The four edges of a shape's box, as the records store them (bottom, right, top, left).
  struct Box4 { int left, top, right, bottom; };
  Box4 ReadBox(ByteReader& p) {
    const int bottom = p.s16le(), right = p.s16le(), top = p.s16le(), left = p.s16le();
    Box4 b{MapX(left), MapY(top), MapX(right), MapY(bottom)};
    if (b.left > b.right) std::swap(b.left, b.right);
    if (b.top > b.bottom) std::swap(b.top, b.bottom);
    return b;
  }

  void Box(std::uint16_t function, ByteReader& p) {
    int cornerHeight = 0, cornerWidth = 0;
    if (function == kRoundRect) {
      cornerHeight = canvas_.Clamp(p.s16le() * std::abs(ScaleY()));
      cornerWidth = canvas_.Clamp(p.s16le() * std::abs(ScaleX()));
    }
    const Box4 b = ReadBox(p);
    UsePenAndBrush();
    canvas_.ChargeBox(b.left, b.top, b.right, b.bottom, true);
    const gdi::HDC dc = canvas_.dc();
    if (function == kRectangle) gdi::Rectangle(dc, b.left, b.top, b.right, b.bottom);
    if (function == kEllipse) gdi::Ellipse(dc, b.left, b.top, b.right, b.bottom);
    if (function == kRoundRect) gdi::RoundRect(dc, b.left, b.top, b.right, b.bottom, cornerWidth, cornerHeight);
    drew_ = true;
  }

  void ArcShape(std::uint16_t function, ByteReader& p) {
    const int yEnd = p.s16le(), xEnd = p.s16le(), yStart = p.s16le(), xStart = p.s16le();
    const Box4 b = ReadBox(p);
    // Arcs run counter-clockwise on the device, whichever way the window maps (a metafile of this
    // age knows no world transform), so the radial points are only mapped.
    const gdi::POINT start = Map(xStart, yStart), end = Map(xEnd, yEnd);
    const gdi::HDC dc = canvas_.dc();
    if (function == kArc) {
      UsePen();
      canvas_.ChargeBox(b.left, b.top, b.right, b.bottom, false);
      gdi::Arc(dc, b.left, b.top, b.right, b.bottom, start.x, start.y, end.x, end.y);
    } else {
      UsePenAndBrush();
      canvas_.ChargeBox(b.left, b.top, b.right, b.bottom, true);
      (function == kPie ? gdi::Pie : gdi::Chord)(dc, b.left, b.top, b.right, b.bottom, start.x,
                                                  start.y, end.x, end.y);
    }
    drew_ = true;
  }

  void SetPixel(ByteReader& p) {
    const gdi::COLORREF color = ReadColor(p);
    const int y = p.s16le(), x = p.s16le();
    canvas_.ChargeArea(MapX(x), MapY(y), MapX(x) + 1, MapY(y) + 1);
    gdi::SetPixel(canvas_.dc(), MapX(x), MapY(y), color);
    drew_ = true;
  }

  // The destination box of a blit from its logical origin and size.
  gdi::RECT DestBox(int x, int y, int width, int height) const {
    return {MapX(x), MapY(y), MapX(double(x) + width), MapY(double(y) + height)};
  }

  void PatBlt(ByteReader& p) {
    const gdi::DWORD rop = p.u32le();
    const int height = p.s16le(), width = p.s16le(), y = p.s16le(), x = p.s16le();
    PatBltBox(DestBox(x, y, width, height), rop);
  }

  void PatBltBox(gdi::RECT box, gdi::DWORD rop) {
    if (box.left > box.right) std::swap(box.left, box.right);
    if (box.top > box.bottom) std::swap(box.top, box.bottom);
    canvas_.UseBrush({state_.brush.hollow, state_.brush.color});
    canvas_.ChargeArea(box.left, box.top, box.right, box.bottom);
    gdi::PatBlt(canvas_.dc(), box.left, box.top, box.right - box.left, box.bottom - box.top, rop);
    drew_ = true;
  }

  // DIB blits: the bitmap is decoded by the registry's DIB decoder, then scaled into the box.
  // A record too short to hold a bitmap is the bitmap-less form, a pattern blit whose last four
  // words are the destination (its other fields differ by function).
  void DibBlit(std::uint16_t function, ByteReader& p) {
    constexpr std::size_t kSmallestDib = 12;
    const std::size_t fields = function == kDibBitBlt ? 16 : function == kDibStretchBlt ? 20 : 22;
    if (function != kStretchDib && p.remaining() < fields + kSmallestDib) {
      const gdi::DWORD rop = p.u32le();
      if (p.remaining() < 8) Fail(error::kReadFailed, "WMF: a blit record ends inside its fields");
      p.skip(p.remaining() - 8);
      const int height = p.s16le(), width = p.s16le(), y = p.s16le(), x = p.s16le();
      PatBltBox(DestBox(x, y, width, height), rop);
      return;
    }
    const gdi::DWORD rop = p.u32le();
    if (function == kStretchDib) p.skip(2);  // colour usage: our DIBs carry RGB tables
    int srcHeight = 0, srcWidth = 0;
    const bool withSource = function != kDibBitBlt;
    if (withSource) srcHeight = p.s16le(), srcWidth = p.s16le();
    int ySrc = p.s16le();
    const int xSrc = p.s16le();
    const int height = p.s16le(), width = p.s16le(), y = p.s16le(), x = p.s16le();
    if (!withSource) srcHeight = height, srcWidth = width;
    Bytes dib = p.bytes(p.remaining());
    const FormatEntry* format = ChooseFormat(dib, "dib");
    if (!format) return;
    const gdi::RECT box = DestBox(x, y, width, height);
    canvas_.ChargeArea(box.left, box.top, box.right, box.bottom, DibPixels(dib));
    Image bitmap = format->decode(dib, {});
    if (StoredBottomUp(dib)) ySrc = bitmap.height - ySrc - srcHeight;
    const gdi::PixelView view{bitmap.pixels.data(), bitmap.width, bitmap.height,
                              std::ptrdiff_t(bitmap.width) * 4};
    gdi::StretchPixels(canvas_.dc(), box.left, box.top, box.right - box.left, box.bottom - box.top,
                       view, xSrc, ySrc, srcWidth, srcHeight, rop);
    drew_ = true;
  }

  // The pixels a DIB's header promises: what decoding it will cost, known before it is decoded.
  static std::uint64_t DibPixels(Bytes dib) {
    ByteReader r(dib);
    const std::uint32_t headerSize = r.u32le();
    if (headerSize == 12) {
      const std::uint64_t width = r.u16le();
      return width * r.u16le();
    }
    const std::uint64_t width = std::uint64_t(std::abs(std::int64_t(r.s32le())));
    return width * std::uint64_t(std::abs(std::int64_t(r.s32le())));
  }

  // A DIB's rows run bottom-up unless its height is negative; source rows count from the
  // bottom then.
  static bool StoredBottomUp(Bytes dib) {
    ByteReader r(dib);
    const std::uint32_t headerSize = r.u32le();
    if (headerSize == 12) { r.skip(2); return r.s16le() > 0; }
    r.skip(4);
    return r.s32le() > 0;
  }

  // --- text ------------------------------------------------------------------------------

  void TextOut(ByteReader& p) {
    const unsigned count = p.u16le();
    Bytes text = p.bytes(count);
    if (count & 1) p.skip(1);
    const int y = p.s16le(), x = p.s16le();
    DrawText(x, y, text, {});
  }

  // ExtTextOut may place every character itself: the advances (logical units) follow the text.
  void ExtTextOut(ByteReader& p) {
    constexpr unsigned kOpaque = 0x0002, kClipped = 0x0004;
    const int y = p.s16le(), x = p.s16le();
    const unsigned count = p.u16le(), options = p.u16le();
    if (options & (kOpaque | kClipped)) {
      const int left = p.s16le(), top = p.s16le(), right = p.s16le(), bottom = p.s16le();
      if (options & kOpaque) FillOpaque(DestBox(left, top, right - left, bottom - top));
    }
    Bytes text = p.bytes(std::min<std::size_t>(count, p.remaining()));
    if ((text.size() & 1) && p.remaining() > 0) p.skip(1);
    std::vector<int> advances;
    if (p.remaining() >= text.size() * 2)
      for (std::size_t i = 0; i < text.size(); ++i) advances.push_back(p.s16le());
    DrawText(x, y, text, advances);
  }

  void FillOpaque(gdi::RECT box) {
    if (box.left > box.right) std::swap(box.left, box.right);
    if (box.top > box.bottom) std::swap(box.top, box.bottom);
    canvas_.ChargeArea(box.left, box.top, box.right, box.bottom);
    const gdi::HBRUSH brush = gdi::CreateSolidBrush(state_.bkColor);
    gdi::FillRect(canvas_.dc(), &box, brush);
    gdi::DeleteObject(brush);
  }

  FontDescription DeviceFont() const {
    FontDescription f;
    f.height = canvas_.Clamp(state_.font.height * std::abs(ScaleY()));
    f.width = canvas_.Clamp(state_.font.width * std::abs(ScaleX()));
    const bool mirrored = (ScaleX() < 0) != (ScaleY() < 0);
    f.escapement = mirrored ? -state_.font.escapement : state_.font.escapement;
    f.weight = state_.font.weight;
    f.italic = state_.font.italic, f.underline = state_.font.underline, f.strikeOut = state_.font.strikeOut;
    // Symbol text is drawn as the Unicode characters its codes stand for (SymbolToUtf8), so it
    // wants a face with Unicode coverage of Greek and mathematics, not whatever the system
    // calls "Symbol" (a font of its own encoding, where there is one).
    f.face = gdi::IsSymbolFaceName(state_.font.face) ? std::string("serif") : state_.font.face;
    return f;
  }

  // The reference point of the text (left, centre or right; top, baseline or bottom) moved to
  // the cell's top-left corner that TextOut takes, along the text's own direction. With
  // advances, each character is drawn at its own place.
  void DrawText(int x, int y, Bytes text, const std::vector<int>& advances) {
    constexpr unsigned kUpdateCp = 1, kHorizontal = 6, kRight = 2, kCenter = 6, kVertical = 24,
                       kBottom = 8, kBaseline = 24;
    if (text.empty()) return;
    const gdi::HDC dc = canvas_.dc();
    const FontDescription font = DeviceFont();
    canvas_.UseFont(font);
    canvas_.ChargeText(text.size());
    gdi::SetTextColor(dc, state_.textColor);
    gdi::SetBkColor(dc, state_.bkColor);
    gdi::SetBkMode(dc, state_.bkMode);
    const bool symbol = gdi::IsSymbolFaceName(state_.font.face);
    auto toUtf8 = [symbol](Bytes t) { return symbol ? SymbolToUtf8(t) : AnsiToUtf8(t); };
    const std::string utf8 = toUtf8(text);
    gdi::SIZE extent;
    gdi::TEXTMETRIC metrics;
    gdi::GetTextExtentPoint(dc, utf8.data(), int(utf8.size()), &extent);
    gdi::GetTextMetrics(dc, &metrics);
    std::vector<double> offsets;  // device pixels from the start, per character
    double width = extent.cx;
    if (!advances.empty()) {
      double at = 0;
      for (int advance : advances) offsets.push_back(at), at += advance * std::abs(ScaleX());
      width = at;
    }

    const bool fromCurrent = state_.textAlign & kUpdateCp;
    const gdi::POINT ref = fromCurrent ? Map(state_.x, state_.y) : Map(x, y);
    double dx = 0, dy = 0;
    if ((state_.textAlign & kHorizontal) == kCenter) dx = -width / 2.0;
    else if ((state_.textAlign & kHorizontal) == kRight) dx = -width;
    if ((state_.textAlign & kVertical) == kBaseline) dy = -metrics.tmAscent;
    else if ((state_.textAlign & kVertical) == kBottom) dy = -metrics.tmHeight;
    const double angle = font.escapement / 10.0 * std::numbers::pi / 180.0;
    const double c = std::cos(angle), s = std::sin(angle);
    auto drawAt = [&](double along, const std::string& chars) {
      gdi::TextOut(dc, canvas_.Clamp(ref.x + (dx + along) * c + dy * s),
                   canvas_.Clamp(ref.y - (dx + along) * s + dy * c), chars.data(), int(chars.size()));
    };
    if (offsets.empty()) {
      drawAt(0, utf8);
    } else {
      for (std::size_t i = 0; i < text.size(); ++i) drawAt(offsets[i], toUtf8(text.subspan(i, 1)));
    }
    if (fromCurrent) {
      state_.x += width * c / ScaleX();
      state_.y -= width * s / ScaleY();
    }
    drew_ = true;
  }

  Image& image_;
  DeviceCanvas canvas_;
  DrawState state_;
  std::vector<DrawState> saved_;
  std::vector<WmfObject> objects_;
  std::set<std::size_t> freeSlots_;
  bool drew_ = false;
};

struct WmfLayout {
  Bytes records;
  int width = 0, height = 0;
  Window window;
};

// The first SetWindowOrg and SetWindowExt of the records, for a file without a placeable header.
std::optional<Window> FirstWindow(Bytes records) {
  ByteReader r(records);
  Window window;
  bool haveExt = false;
  while (r.remaining() >= 6) {
    const std::uint32_t words = r.u32le();
    const std::uint16_t function = r.u16le();
    if (words < 3 || function == kEof || (std::size_t(words) - 3) * 2 > r.remaining()) break;
    ByteReader p = r.sub((std::size_t(words) - 3) * 2);
    if (function == kSetWindowOrg && p.remaining() >= 4) {
      window.orgY = p.s16le(), window.orgX = p.s16le();
    } else if (function == kSetWindowExt && p.remaining() >= 4) {
      window.extY = p.s16le(), window.extX = p.s16le();
      if (window.extX != 0 && window.extY != 0) haveExt = true;
      if (haveExt) return window;
    }
  }
  return std::nullopt;
}

WmfLayout ReadLayout(Bytes data) {
  ByteReader r(data);
  WmfLayout layout;
  std::optional<Window> placed;
  if (SniffWmf(data) == Sniff::Certain && r.u32le() == kPlaceableKey) {
    r.skip(2);  // handle
    const int left = r.s16le(), top = r.s16le(), right = r.s16le(), bottom = r.s16le();
    const int inch = r.u16le();
    r.seek(kPlaceableSize);
    if (inch == 0 || left == right || top == bottom)
      Fail(error::kBadHeader, "WMF: the placeable header gives no size");
    placed = Window{double(left), double(top), double(right - left), double(bottom - top)};
    layout.width = std::max(1, int(std::lround(std::abs(right - left) * kScreenDpi / inch)));
    layout.height = std::max(1, int(std::lround(std::abs(bottom - top) * kScreenDpi / inch)));
  } else {
    r.seek(0);
  }
  const std::size_t headerStart = r.position();
  const unsigned type = r.u16le(), headerWords = r.u16le();
  if ((type != 1 && type != 2) || headerWords < 9)
    Fail(error::kBadHeader, "WMF: not a metafile header");
  r.seek(headerStart + std::size_t(headerWords) * 2);
  layout.records = r.bytes(r.remaining());

  if (placed) {
    layout.window = *placed;
  } else {
    const std::optional<Window> window = FirstWindow(layout.records);
    if (!window) Fail(error::kBadHeader, "WMF: no placeable header and no window extent: no size");
    layout.window = *window;
    const double w = std::abs(window->extX), h = std::abs(window->extY);
    const double fit = std::min(1.0, kLongestUnsized / std::max(w, h));
    layout.width = std::max(1, int(std::lround(w * fit)));
    layout.height = std::max(1, int(std::lround(h * fit)));
  }
  return layout;
}

Image DecodeWmf(Bytes data, const std::filesystem::path&) {
  const WmfLayout layout = ReadLayout(data);
  Image image = MakeImage(layout.width, layout.height, 24, gdi::PixelFromColor(kWhite));
  bool drew = false;
  {
    Player player(image, layout.window);
    ByteReader records(layout.records);
    player.Play(records);
    drew = player.drew();
  }
  if (!drew) Fail(error::kNoDrawing, "WMF: the metafile draws nothing");
  ClearUnusedByte(image);
  return image;
}

}  // namespace

const FormatEntry kWmfFormat{"WMF", kExtensions, SniffWmf, DecodeWmf, nullptr, true};

}  // namespace picture
