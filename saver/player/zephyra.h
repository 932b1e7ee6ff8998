#pragma once
// The effects library, loaded by name at the first call: libzephyra2.so beside the program
// (../lib from its bin folder, or the same folder), else through the library path. DOEFFECT and
// FLOATTEXT are bound by name. When the library or a name cannot be found, the calls raise
// run-time error 48 ("Error in loading DLL") and the player goes on without the animation.
#include <zephyra2.h>

#include <string>
#include <vector>

namespace saver {

// The effect that draws no frames, only the new picture at once.
inline constexpr int kNoEffect = 8;

class Zephyra {
public:
  static Zephyra& Get();
  // A library looked for at these paths only (tests).
  explicit Zephyra(std::vector<std::string> candidates);

  int16_t DoEffect(uint16_t hdcDest, int16_t xDest, int16_t yDest, int16_t width, int16_t height, uint16_t hdcSrc,
                   int16_t xSrc, int16_t ySrc, int16_t effect, int16_t delay, int16_t grain);
  int32_t FloatText(uint16_t hdc, int16_t xStart, int16_t yStart, int16_t xEnd, int16_t yEnd, const char* text,
                    const char* faceName, int16_t fontHeight, uint32_t textColor, int16_t boxStyle, int16_t shadow,
                    int16_t pause, double angle);

  // Raises what DoEffect would when the library or its names cannot be found; else nothing.
  void Require();

  // Why the library could not be used (empty while it can or has not been tried).
  const std::string& LoadError() const { return loadError_; }

private:
  Zephyra();
  void Load();

  std::vector<std::string> candidates_;
  bool tried_ = false;
  void* handle_ = nullptr;
  ZephyraDoEffectFn doEffect_ = nullptr;
  ZephyraFloatTextFn floatText_ = nullptr;
  std::string loadError_;
};

}  // namespace saver
