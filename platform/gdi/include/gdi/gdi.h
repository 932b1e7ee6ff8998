#pragma once
// The raster layer: device contexts, bitmaps, pens, brushes and fonts as 16-bit handles, the
// blits with their raster operations and stretch modes, lines, shapes and text, drawn on 32-bit
// XRGB surfaces. Window device contexts present what they draw (see <gdi/surface.h>).
//
// Coordinates, sizes and origins are taken as signed 16-bit values (an int argument is cut to
// its low 16 bits, as the old platform's int was), and every drawing call clips to its surfaces.
// One thread, the window thread, uses the layer.
#include <gdi/types.h>
#include <gdi/surface.h>

namespace gdi {

// Device contexts. A memory DC starts with a 1x1 black bitmap selected, MM_TEXT, opaque
// background in white, black text, the black pen, the white brush, the system font and the
// stretch mode BLACKONWHITE.
HDC CreateCompatibleDC(HDC hdc);  // hdc may be 0
BOOL DeleteDC(HDC hdc);
// A window's DC draws on the window's surface and presents every change (0 is the desktop).
HDC GetDC(HWND hwnd);
int ReleaseDC(HWND hwnd, HDC hdc);
HWND GetDesktopWindow();  // 0: GetDC(GetDesktopWindow()) reads the desktop picture

// Objects. SelectObject returns the object of the same kind it replaced (0 on a bad handle); a
// bitmap goes into one memory DC at a time. DeleteObject refuses (returns 0) a stock object and a
// bitmap selected into a DC; a pen, brush or font deleted while selected goes when the last DC
// that holds it selects another or is deleted.
//
// A black bitmap; 0 for a size of zero or less, above 2^28 pixels, or memory that is not there.
HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height);
HBRUSH CreateSolidBrush(COLORREF color);
HPEN CreatePen(int style, int width, COLORREF color);
HFONT CreateFont(int height, int width, int escapement, int orientation, int weight,
                 uint8_t italic, uint8_t underline, uint8_t strikeOut, uint8_t charSet,
                 uint8_t outPrecision, uint8_t clipPrecision, uint8_t quality,
                 uint8_t pitchAndFamily, const char* faceName);
HGDIOBJ GetStockObject(int object);
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object);
BOOL DeleteObject(HGDIOBJ object);
HPALETTE SelectPalette(HDC hdc, HPALETTE palette, BOOL forceBackground);
int RealizePalette(HDC hdc);  // nothing to realise on 32-bit surfaces: 0

// State of a DC. Each setter returns the previous value (0 on a bad handle).
int SetStretchBltMode(HDC hdc, int mode);
int GetStretchBltMode(HDC hdc);
int SetBkMode(HDC hdc, int mode);
int GetBkMode(HDC hdc);
COLORREF SetBkColor(HDC hdc, COLORREF color);
COLORREF GetBkColor(HDC hdc);
COLORREF SetTextColor(HDC hdc, COLORREF color);
COLORREF GetTextColor(HDC hdc);
int SetMapMode(HDC hdc, int mode);
int GetMapMode(HDC hdc);
int SetPolyFillMode(HDC hdc, int mode);
// Origins and extents for MM_ANISOTROPIC / MM_ISOTROPIC; old values through `previous`.
BOOL SetWindowOrgEx(HDC hdc, int x, int y, POINT* previous);
BOOL SetWindowExtEx(HDC hdc, int x, int y, SIZE* previous);
BOOL SetViewportOrgEx(HDC hdc, int x, int y, POINT* previous);
BOOL SetViewportExtEx(HDC hdc, int x, int y, SIZE* previous);
BOOL LPtoDP(HDC hdc, POINT* points, int count);
// A clip rectangle (logical coordinates) that every drawing call on the DC keeps inside;
// SelectClipRgn(hdc, 0) removes it. Regions other than none are not offered.
int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom);
int SelectClipRgn(HDC hdc, HANDLE16 region);
// The DC's state (objects, modes, colours, mapping, position, clip) on a stack: SaveDC returns
// the new depth; RestoreDC brings back a level (negative: relative to the top) and drops the
// levels above it.
int SaveDC(HDC hdc);
BOOL RestoreDC(HDC hdc, int level);

// Blits. Source and destination are clipped to their surfaces; a width or height of zero or
// less draws nothing. BitBlt ignores hdcSrc for BLACKNESS, WHITENESS, DSTINVERT and the pattern
// operations (which use the destination's brush).
BOOL BitBlt(HDC hdcDest, int x, int y, int width, int height, HDC hdcSrc, int xSrc, int ySrc, DWORD rop);
// Scales in the destination's stretch mode; a width or height of zero or less draws nothing.
BOOL StretchBlt(HDC hdcDest, int x, int y, int width, int height, HDC hdcSrc, int xSrc, int ySrc,
                int widthSrc, int heightSrc, DWORD rop);
BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop);
// Many SRCCOPY blits onto one DC, each from its own source DC: the same as BitBlt for every
// rectangle in order, with the rows of all of them copied in one pass over the destination
// where that cannot change the result (a memory DC, sources on other surfaces), so that narrow
// slats cost a walk along rows instead of one column at a time.
struct CopyPiece {
  int x, y, width, height;
  HDC src;
  int xSrc, ySrc;
};
BOOL BitBltPieces(HDC hdcDest, const CopyPiece* pieces, int count);
// BitBltPieces onto hdcDest, then BitBlt SRCCOPY onto (x, y, width, height) of `hdc` from
// (xSrc, ySrc) of hdcDest: a frame composed in a memory DC and shown. Where both fit one pass,
// each row is shown as soon as it is composed, while it is still in the cache.
struct ShowRect {
  HDC hdc;
  int x, y, width, height, xSrc, ySrc;
};
BOOL BitBltPiecesAndShow(HDC hdcDest, const CopyPiece* pieces, int count, const ShowRect& show);
// A hint, no drawing: asks the cache for the rows of (x, y, width, height) on the DC's surface
// that a blit is about to read (write false) or write (write true), so that an animation that
// knows its next rectangle early overlaps the fetches with the work of the current one.
void PrefetchRect(HDC hdc, int x, int y, int width, int height, bool write);
// Scales a pixel buffer (e.g. a decoded picture; a negative stride reads it bottom-up) onto
// the DC, like StretchDIBits, in the DC's stretch mode.
int StretchPixels(HDC hdcDest, int x, int y, int width, int height, const PixelView& src,
                  int xSrc, int ySrc, int widthSrc, int heightSrc, DWORD rop);

// Pixels, fills, lines, shapes. Coordinates are logical (mapped by the mapping mode).
COLORREF GetPixel(HDC hdc, int x, int y);  // CLR_INVALID outside the surface
COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color);
int FillRect(HDC hdc, const RECT* rect, HBRUSH brush);
// MoveTo returns the previous position (x in the low word, y in the high word).
DWORD MoveTo(HDC hdc, int x, int y);
BOOL MoveToEx(HDC hdc, int x, int y, POINT* previous);
// Draws from the current position to (x, y) with the selected pen, leaving out the end point.
BOOL LineTo(HDC hdc, int x, int y);
BOOL Polyline(HDC hdc, const POINT* points, int count);
BOOL Polygon(HDC hdc, const POINT* points, int count);
BOOL PolyPolygon(HDC hdc, const POINT* points, const int* counts, int polygons);
BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom);
BOOL RoundRect(HDC hdc, int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight);
BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom);
BOOL Arc(HDC hdc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd);
BOOL Pie(HDC hdc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd);
BOOL Chord(HDC hdc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd);

// Text. Height > 0 asks for that cell height, < 0 for that character height (cell minus
// internal leading), 0 for a default. Escapement is in tenths of a degree, counter-clockwise.
// GetTextExtentPoint gives the unrotated extent: the advance width and the cell height.
BOOL GetTextExtentPoint(HDC hdc, const char* text, int count, SIZE* size);
BOOL GetTextMetrics(HDC hdc, TEXTMETRIC* metrics);
// Draws at the cell's top-left reference point, rotated about it by the escapement, in the
// text colour without antialiasing; in OPAQUE mode the cell is filled with the background colour.
// SetTextAlign moves the reference point: TA_TOP (the default), TA_BASELINE or TA_BOTTOM, and
// TA_LEFT, TA_CENTER or TA_RIGHT along the text; TA_UPDATECP draws at and advances the current
// position.
BOOL TextOut(HDC hdc, int x, int y, const char* text, int count);
int SetTextAlign(HDC hdc, int align);
int GetTextAlign(HDC hdc);

}  // namespace gdi
