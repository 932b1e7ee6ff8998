#pragma once
// The rows of a data file's show in the order the switches ask for: from slide `startAt` on,
// and with `shuffle` each slide once per round in a new order each round. Without shuffle the
// order is the player's own, the editor's spare row included (it keeps the last slide up for
// one more interval); a shuffled show leaves the spare row out.
#include <player_window.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "shuffle_rounds.h"

namespace saver {

class DataFileOrder : public SlideFeed {
public:
  // `slideCount`: the rows before the spare row.
  DataFileOrder(int slideCount, int startAt, std::optional<uint32_t> shuffleSeed);

  int NextRow(int currentRow) override;
  void Restart() override;

private:
  void StartRound();

  int slideCount_;
  int startAt_;
  bool shuffled_;
  uint32_t seed_;
  std::optional<ShuffleRounds> rounds_;
  std::vector<std::size_t> round_;
  std::size_t position_ = 0;
};

}  // namespace saver
