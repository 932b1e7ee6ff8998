#pragma once
// Pictures with an alpha channel are shown over black, as transparent GIF pixels are.
#include <cstdint>

namespace picture {

// A BGRA pixel (memory order B, G, R, A; the value 0xAARRGGBB) composited over black, as the
// surface's 0x00RRGGBB.
inline std::uint32_t OverBlack(std::uint32_t bgra) {
  const std::uint32_t a = bgra >> 24;
  if (a == 0xFF) return bgra & 0x00FFFFFF;
  auto mix = [a](std::uint32_t c) { return (c * a + 127) / 255; };
  return (mix((bgra >> 16) & 0xFF) << 16) | (mix((bgra >> 8) & 0xFF) << 8) | mix(bgra & 0xFF);
}

}  // namespace picture
