#pragma once
// Random Blocks: the rectangle replaced square by square in random order, with scratch A as the
// map of squares still to come (white) and done (black).
#include "effect_frame.h"

#include <cstdint>

namespace zephyra {

// The generator that picks the squares: 32-bit linear congruential, 15-bit results.
class BlockRandom {
 public:
  explicit BlockRandom(uint16_t seed) : state_(seed) {}
  // 0 .. 32767: bits 16 to 30 of the next state.
  uint16_t Next() {
    state_ = state_ * 22695477u + 1u;
    return static_cast<uint16_t>((state_ >> 16) & 0x7FFF);
  }
  // Next() twice; both states are made from this one, so the second need not wait for the first.
  void NextTwo(uint16_t* first, uint16_t* second) {
    constexpr uint32_t kA = 22695477u, kA2 = kA * kA, kC2 = kA + 1u;
    const uint32_t one = state_ * kA + 1u;
    state_ = state_ * kA2 + kC2;
    *first = static_cast<uint16_t>((one >> 16) & 0x7FFF);
    *second = static_cast<uint16_t>((state_ >> 16) & 0x7FFF);
  }

 private:
  uint32_t state_;
};

// The number of squares the effect draws before the final copy completes the rest.
int32_t RandomBlockCount(int16_t width, int16_t height, int16_t grain);

// The effect with the order given by `seed`; DOEFFECT seeds it from the calendar time.
void RandomBlocksSeeded(const EffectFrame& f, uint16_t seed);

}  // namespace zephyra
