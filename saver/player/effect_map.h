#pragma once
// The transitions the setup window lists (0 "NO EFFECT" to 53 "Random Blocks") as the effects
// library's numbers (0 to 68).
namespace saver {

int EffectMap(int listNumber);

}  // namespace saver
