#pragma once
// The player's shared flags: the row a show starts at, the request to end the show that every
// long step checks, the user's activity, and the busy flag of WaitSeconds.
namespace saver {

struct PlayerFlags {
  int StartRow = 0;
  bool StopRequested = false;
  bool UserActive = false;
  bool WaitBusy = false;
};

PlayerFlags& Flags();

// Waits `seconds` while letting events run; returns early when the show is to end, when the
// user became active, or at once when another wait is running.
void WaitSeconds(double seconds);

}  // namespace saver
