#include "effect_table.h"

#include <array>

namespace zephyra {
namespace {

const EffectEntry kNoEffectEntry{kNoEffect, "NO EFFECT", nullptr};

std::array<const EffectEntry*, kHighestEffect + 1> BuildTable() {
  std::array<const EffectEntry*, kHighestEffect + 1> table{};
  table[kNoEffect] = &kNoEffectEntry;
  for (auto family : {SlideRollEffects(), StretchEffects(), PushRevealEffects(), BlindEffects(),
                      BandEffects(), RandomBlockEffects()}) {
    for (const EffectEntry& entry : family) table[entry.number] = &entry;
  }
  return table;
}

}  // namespace

const EffectEntry* FindEffect(int16_t effect) {
  static const auto table = BuildTable();
  // Taken as unsigned, so that every negative number lies above the highest effect.
  const auto index = static_cast<uint16_t>(effect);
  return index <= kHighestEffect ? table[index] : nullptr;
}

}  // namespace zephyra
