// Field names, placement codes and effect names of the slide table.
#include <show/show.h>

#include <algorithm>
#include <array>

namespace saver {

const char* FieldName(std::size_t fieldNumber) {
  static constexpr std::array<const char*, kSlideFields> names = {
      "ImagePath",    "ImageFile",     "WavePath",      "WaveFile",        "EffectNumber", "EffectDelay",
      "EffectGrain",  "ClearFirst",    "ImageAreaOnly", "OverlayText",     "OverlayFont",  "OverlayColor",
      "OverlayFontSize", "OverlayMode", "OverlayAngle", "OverlayDelay",    "OverlayShadow", "Field17",
      "Position",     "LoadTime",      "EffectTime",    "OverlayTime",     "TimeOffset",   "Field23",
      "Field24",      "Field25"};
  return fieldNumber < names.size() ? names[fieldNumber] : "";
}

bool IsSpareRow(const Slide& slide) {
  return slide[field::ImagePath].empty() && slide[field::ImageFile].empty() && slide[field::WavePath].empty() &&
         slide[field::WaveFile].empty() && slide[field::OverlayText].empty();
}

std::size_t ShowRowCount(const Show& show) {
  const auto& rows = show.slides;
  return rows.empty() ? 0 : rows.size() - (IsSpareRow(rows.back()) ? 1 : 0);
}

bool HasPictureSlide(const Show& show) {
  const auto& rows = show.slides;
  const std::size_t walked = std::min(rows.size(), std::size_t(std::max(show.SlideCount(), 0)) + 1);
  return std::any_of(rows.begin(), rows.begin() + std::ptrdiff_t(walked),
                     [](const Slide& slide) { return !slide[field::ImageFile].empty(); });
}

bool IsPositionCode(const std::string& text) {
  static constexpr std::array<const char*, 8> codes = {"Ctr", "TL", "TR", "BL", "BR", "Tile", "Fit", "Str"};
  return std::any_of(codes.begin(), codes.end(), [&](const char* code) { return text == code; });
}

std::string EffectName(int effectNumber) {
  static constexpr std::array<const char*, 54> names = {
      "NO EFFECT",       "Slide Left",      "Slide Right",     "Slide Up",        "Slide Down",
      "Slide Top Left",  "Slide Top Right", "Slide Bot Left",  "Slide Bot Right", "Slide Horz In",
      "Slide Horz Out",  "Slide Vert In",   "Slide Vert Out",  "Slide 4 Corner",  "Roll Left",
      "Roll Right",      "Roll Up",         "Roll Down",       "Roll In",         "Roll Out",
      "Stretch Left",    "Stretch Right",   "Stretch Up",      "Stretch Down",    "Strtch Diag Lt",
      "Strtch Diag Rt",  "Reveal Left",     "Reveal Right",    "Reveal Up",       "Reveal Down",
      "Reveal Diag UL",  "Reveal Diag UR",  "Reveal Diag BL",  "Reveal Diag BR",  "Reveal Open H",
      "Reveal Open V",   "Reveal 4 Corner", "Reveal Splt Vrt", "Reveal Splt Hrz", "Reveal Roll Vrt",
      "Push Left",       "Push Right",      "Push Up",         "Push Down",       "Horz Blinds",
      "Vert Blinds",     "Vert Push Blind", "Horz Interlace",  "Vert Interlace",  "Drip up",
      "Drip Down",       "Implode",         "Explode",         "Random Blocks"};
  if (effectNumber < 0 || effectNumber >= int(names.size())) return {};
  return names[std::size_t(effectNumber)];
}

}  // namespace saver
