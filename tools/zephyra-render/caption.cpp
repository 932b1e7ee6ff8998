/*
 * Adds the name to an effect's number only where the number falls inside the table and its entry
 * is not null.
 */
#include "caption.h"

#include "zephyra2_effect_names.h"

namespace render {

std::string EffectCaption(int effect) {
  std::string caption = "effect " + std::to_string(effect);
  const auto& names = zephyra_names::kEffectNames;
  if (effect >= 0 && size_t(effect) < names.size() && names[size_t(effect)])
    caption += ": " + std::string(names[size_t(effect)]);
  return caption;
}

}  // namespace render
