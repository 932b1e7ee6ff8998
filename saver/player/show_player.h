#pragma once
// Runs the show on `state` full screen until the user ends it, then brings the pointer back.
// The screen saver mode and the setup window's "&Preview" both call it.
namespace saver {

struct ProgramState;
class SlideFeed;

// `feed`, when given, chooses the rows (a shuffled order, a folder's pictures).
void ShowPlayer(ProgramState& state, SlideFeed* feed = nullptr);

}  // namespace saver
