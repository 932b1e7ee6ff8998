#include "player_flags.h"

#include <forms/clock.h>
#include <forms/widgets/application.h>

namespace saver {

PlayerFlags& Flags() {
  static PlayerFlags flags;
  return flags;
}

void WaitSeconds(double seconds) {
  PlayerFlags& flags = Flags();
  if (flags.StopRequested || seconds <= 0 || flags.WaitBusy) return;
  flags.WaitBusy = true;
  double start = forms::SecondsSinceMidnight();
  double elapsed = 0;
  while (elapsed < seconds && !flags.UserActive) {
    forms::DoEvents();
    // Leaving here keeps the busy flag set until the next show clears it, as it always has.
    if (flags.StopRequested || flags.UserActive) return;
    double now = forms::SecondsSinceMidnight();
    if (now < start) start -= 24 * 60 * 60;  // midnight passed
    elapsed = now - start;
  }
  flags.WaitBusy = false;
}

}  // namespace saver
