/*
 * Runs one slide show in a modal window, from freshly reset shared flags to a visible pointer at
 * the end.
 */
#include <app/player_entry.h>
#include <app/state.h>
#include <forms/widgets/application.h>
#include <forms/widgets/modal.h>

#include "player_flags.h"
#include "player_window.h"
#include "show_player.h"

namespace saver {

void ShowPlayer(ProgramState& state, SlideFeed* feed) {
  forms::EnsureApplication();
  PlayerFlags& flags = Flags();
  flags.StartRow = 0;
  flags.UserActive = false;
  // The close of an earlier show leaves this set.
  flags.StopRequested = false;
  flags.WaitBusy = false;
  {
    PlayerWindow window(state);
    window.SetSlideFeed(feed);
    // Must precede the modal run: the window's first activation reads the first-tick mark set
    // here.
    window.Load();
    forms::ShowModal(window);
  }
  ShowPointer();
}

int RunPlayer() {
  ShowPlayer(Program());
  return 0;
}

}  // namespace saver
