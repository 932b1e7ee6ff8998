#pragma once
// What counts as the user's activity during a show: pointer moves of more than 2 pixels and keys
// (their virtual-key codes given as both coordinates). The fourth counted move of a run ends the
// show; a counted move more than 10 seconds after the run's first one starts the count again.
namespace saver {

class MotionTracker {
public:
  // Counts (x, y) at `now` (seconds since midnight). True once the show is to end.
  bool Check(int x, int y, double now);

  void ResetCount() { moveCount_ = 0; }
  int MoveCount() const { return moveCount_; }

private:
  int moveCount_ = 0;
  int lastX_ = 0;
  int lastY_ = 0;
  double windowStart_ = 0;  // 0: no run yet
  bool stop_ = false;
};

}  // namespace saver
