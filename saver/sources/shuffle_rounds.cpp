#include "shuffle_rounds.h"

#include <numeric>

namespace saver {

ShuffleRounds::ShuffleRounds(std::size_t count, uint32_t seed) : count_(count), generator_(seed) {}

std::vector<std::size_t> ShuffleRounds::NextRound() {
  std::vector<std::size_t> order(count_);
  std::iota(order.begin(), order.end(), std::size_t{0});
  for (std::size_t i = count_; i > 1; --i) {
    // A number below i from 32 random bits, by multiplication (no division, no library choice).
    std::size_t j = static_cast<std::size_t>((uint64_t{generator_()} * i) >> 32);
    std::swap(order[i - 1], order[j]);
  }
  return order;
}

uint32_t FreshSeed() { return std::random_device{}(); }

}  // namespace saver
