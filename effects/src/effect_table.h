#pragma once
// The numbered transitions: each family of effects lists its members, and FindEffect looks a
// number up the way DOEFFECT's switch does.
#include "effect_frame.h"

#include <cstdint>
#include <span>

namespace zephyra {

using EffectRoutine = void (*)(const EffectFrame&);

struct EffectEntry {
  int16_t number;
  const char* name;
  EffectRoutine run;  // null for "NO EFFECT": the final copy alone
};

std::span<const EffectEntry> SlideRollEffects();
std::span<const EffectEntry> StretchEffects();
std::span<const EffectEntry> PushRevealEffects();
std::span<const EffectEntry> BlindEffects();
std::span<const EffectEntry> BandEffects();
std::span<const EffectEntry> RandomBlockEffects();

// The effect of a number, or null when the number has none (47, 66, 67, above 68, negative).
const EffectEntry* FindEffect(int16_t effect);

constexpr int16_t kHighestEffect = 68;
constexpr int16_t kNoEffect = 8;
constexpr int16_t kStretchDown = 15;

}  // namespace zephyra
