#include "data_file_order.h"

#include <numeric>

namespace saver {

DataFileOrder::DataFileOrder(int slideCount, int startAt, std::optional<uint32_t> shuffleSeed)
    : slideCount_(slideCount < 0 ? 0 : slideCount),
      startAt_(startAt < 0 ? 0 : startAt),
      shuffled_(shuffleSeed.has_value()),
      seed_(shuffleSeed.value_or(0)) {
  Restart();
}

void DataFileOrder::Restart() {
  if (shuffled_) rounds_.emplace(static_cast<std::size_t>(slideCount_), seed_);
  StartRound();
  // The start slide counts in the order being played: the show's own order, or the first round.
  if (!round_.empty()) position_ = static_cast<std::size_t>(startAt_) % round_.size();
}

void DataFileOrder::StartRound() {
  position_ = 0;
  if (shuffled_) {
    round_ = rounds_->NextRound();
  } else {
    round_.resize(static_cast<std::size_t>(slideCount_) + 1);  // the spare row too
    std::iota(round_.begin(), round_.end(), std::size_t{0});
  }
}

int DataFileOrder::NextRow(int) {
  if (round_.empty()) return slideCount_;  // only the spare row: nothing to show
  if (position_ >= round_.size()) StartRound();
  return static_cast<int>(round_[position_++]);
}

}  // namespace saver
