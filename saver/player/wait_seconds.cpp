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
  // Every way out ends the wait: a flag left set by an early return would cut short every later
  // wait of a show that goes on after a refused password.
  struct EndOfWait {
    bool& busy;
    ~EndOfWait() { busy = false; }
  } end{flags.WaitBusy};
  double start = forms::SecondsSinceMidnight();
  double elapsed = 0;
  while (elapsed < seconds && !flags.UserActive) {
    forms::DoEvents();
    if (flags.StopRequested || flags.UserActive) return;
    double now = forms::SecondsSinceMidnight();
    if (now < start) start -= 24 * 60 * 60;  // midnight passed
    elapsed = now - start;
  }
}

}  // namespace saver
