#pragma once
// The wait before a slide: the show's slide delay plus the slide's own time offset in seconds.
#include <optional>
#include <string>

namespace saver {

// The interval the timer gets when `current` was shown last: the wait before row current + 2
// (the tick after the next one shows it). Empty when that row does not exist (`lastRow` is the
// table's upper bound) or when the sum is no valid timer interval, so the interval stays.
std::optional<long long> NextTimerInterval(int current, int lastRow, int slideDelay, const std::string& offsetOfRow);

}  // namespace saver
