/*
 * Adds delay and offset in milliseconds: a slideDelay of 3000 and an offset of "1.5" give 4500.
 */
#include "slide_timing.h"

#include <forms/numbers.h>

namespace saver {

std::optional<long long> NextTimerInterval(int current, int lastRow, int slideDelay, const std::string& offsetOfRow) {
  // With lastRow 5, the last current that passes is 3, for row 5.
  if (current > lastRow - 1 || current + 2 > lastRow) return std::nullopt;
  double wait = slideDelay + 1000.0 * forms::Val(offsetOfRow);
  if (wait < 0 || wait > 65535) return std::nullopt;
  return forms::RoundToLong(wait);
}

}  // namespace saver
