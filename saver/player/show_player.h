#pragma once
// Runs the show on `state` full screen until the user ends it, then brings the pointer back.
// The screen saver mode and the setup window's "&Preview" both call it.
namespace saver {

struct ProgramState;

void ShowPlayer(ProgramState& state);

}  // namespace saver
