// Zephyra2: transition effects and flying text on device contexts of platform/gdi.
//
// The four exports of module "Zephyra2" (ordinals 1 to 4). Device contexts are the 16-bit
// handles of the gdi layer; every other integer is signed 16-bit, colours are COLORREF (red in
// the low byte). Each call is synchronous and returns when its animation is complete; nothing
// allocated inside a call outlives it. Hosts may link the library or bind the names with dlsym.
#ifndef ZEPHYRA2_H
#define ZEPHYRA2_H

#include <stdint.h>

#if defined(__GNUC__)
#define ZEPHYRA2_API __attribute__((visibility("default")))
#else
#define ZEPHYRA2_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

// Library exit procedure; does nothing and returns 1.
ZEPHYRA2_API int16_t WEP(int16_t reserved);

// Draws transition `effect` (0 to 68) in the rectangle (xDest, yDest, width, height) of hdcDest,
// from the picture the rectangle shows now to the picture at (xSrc, ySrc) of hdcSrc. `delay` is
// a busy-wait count after each frame; `grain` the step, band, slat or block size in pixels.
// The rectangle holds the new picture when the call returns. Always returns 1.
ZEPHYRA2_API int16_t DOEFFECT(uint16_t hdcDest, int16_t xDest, int16_t yDest, int16_t width,
                              int16_t height, uint16_t hdcSrc, int16_t xSrc, int16_t ySrc,
                              int16_t effect, int16_t delay, int16_t grain);

// Sets the library-wide drop-shadow offsets used by FLOATTEXT (initially 2, 2). Returns 1.
ZEPHYRA2_API int16_t SETSHADOWDROPS(int16_t shadowDx, int16_t shadowDy);

// Flies a text box from (xStart, yStart) to (xEnd, yEnd) over what hdc shows, without a trail;
// the box stays at the end point. boxStyle 0 none, 1 dark grey, 2 raised panel, 3 raised panel
// with a sunken frame; shadow 0 none, otherwise drawn and a multiplier of the shadow offsets;
// pause a busy-wait count per frame; angle in degrees, counter-clockwise.
// Returns the x just right of the box at the end point.
ZEPHYRA2_API int32_t FLOATTEXT(uint16_t hdc, int16_t xStart, int16_t yStart, int16_t xEnd,
                               int16_t yEnd, const char* text, const char* faceName,
                               int16_t fontHeight, uint32_t textColor, int16_t boxStyle,
                               int16_t shadow, int16_t pause, double angle);

// Types of the exports, for hosts that bind them by name.
typedef int16_t (*ZephyraDoEffectFn)(uint16_t, int16_t, int16_t, int16_t, int16_t, uint16_t,
                                     int16_t, int16_t, int16_t, int16_t, int16_t);
typedef int32_t (*ZephyraFloatTextFn)(uint16_t, int16_t, int16_t, int16_t, int16_t, const char*,
                                      const char*, int16_t, uint32_t, int16_t, int16_t, int16_t,
                                      double);
typedef int16_t (*ZephyraShadowDropsFn)(int16_t, int16_t);

#ifdef __cplusplus
}
#endif

#endif
