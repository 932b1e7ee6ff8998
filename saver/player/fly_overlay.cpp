/*
 * Measures the slide's text, works out its path and flies it. OverlayGeometry() stores the points
 * in the window's OverlayAt() and FlyOverlay() reads them from there, so the geometry has to be
 * computed first for the current text, font and picture size.
 */
#include "fly_overlay.h"

#include <forms/numbers.h>
#include <forms/trap.h>
#include <forms/widgets/application.h>

#include "player_window.h"
#include "zephyra.h"

namespace saver {

void OverlayGeometry(PlayerWindow& window) {
  forms::Trap trap;
  OverlayParams& o = window.Overlay();
  forms::PictureBox& show = window.ShowPicture();
  trap([&] {
    // Set before the measuring below, which depends on the font.
    show.SetFontFace(o.font, forms::Val(o.fontSize));
    forms::DoEvents();
  });
  trap([&] {
    gdi::SIZE text = show.TextSize(o.text);
    window.OverlayAt() = OverlayPointsFor(forms::RoundToInteger(forms::Val(o.mode)), text.cx, text.cy,
                                          show.ScaleWidth(), show.ScaleHeight(), forms::Val(o.angle));
  });
}

void FlyOverlay(PlayerWindow& window) {
  forms::Trap trap;
  const OverlayParams& o = window.Overlay();
  const OverlayPoints& p = window.OverlayAt();
  trap([&] {
    // The flight gets one and a half times the font size, 24 becoming 36; only the exact word
    // "True" turns the shadow on.
    Zephyra::Get().FloatText(window.ShowPicture().hdc(), static_cast<int16_t>(p.xs), static_cast<int16_t>(p.ys),
                             static_cast<int16_t>(p.xe), static_cast<int16_t>(p.ye), o.text.c_str(), o.font.c_str(),
                             forms::RoundToInteger(forms::Val(o.fontSize) * 1.5),
                             static_cast<uint32_t>(forms::RoundToLong(forms::Val(o.color))), 0,
                             o.shadow == "True" ? -1 : 0, forms::RoundToInteger(forms::Val(o.delay)),
                             forms::Val(o.angle));
  });
  trap([&] { forms::DoEvents(); });
}

}  // namespace saver
