#pragma once
// The line under an effect's contact sheet: its number and the name the effects library gives it.
#include <string>

namespace render {

std::string EffectCaption(int effect);

}  // namespace render
