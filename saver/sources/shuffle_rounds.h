#pragma once
// Rounds of a shuffled show: every round holds each of `count` items once, in a new order each
// round. One seed gives the same rounds on every machine (the generator and the shuffle are our
// own, not the standard library's unspecified distributions).
#include <cstdint>
#include <random>
#include <vector>

namespace saver {

class ShuffleRounds {
public:
  ShuffleRounds(std::size_t count, uint32_t seed);
  // The next round: a permutation of 0 .. count-1.
  std::vector<std::size_t> NextRound();

private:
  std::size_t count_;
  std::mt19937 generator_;
};

// A seed for a run that was given none.
uint32_t FreshSeed();

}  // namespace saver
