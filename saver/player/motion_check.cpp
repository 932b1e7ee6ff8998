/*
 * Compares each point with the last counted one, so a slow drift adds up: from 0, x = 2 is
 * ignored, 3 counts.
 */
#include "motion_check.h"

namespace saver {

bool MotionTracker::Check(int x, int y, double now) {
  bool moved = x > lastX_ + 2 || x < lastX_ - 2 || y > lastY_ + 2 || y < lastY_ - 2;
  if (!moved) return false;
  lastX_ = x;
  lastY_ = y;
  bool stop = ++moveCount_ > 3;
  if (windowStart_ == 0) {
    windowStart_ = now;
  } else if (now - windowStart_ > 10) {
    windowStart_ = 0;
    moveCount_ = 0;
  }
  return stop;
}

}  // namespace saver
