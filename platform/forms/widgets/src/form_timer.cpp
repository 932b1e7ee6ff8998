/*
 * Wraps a QTimer so that its handler can let events run without being entered again; an expiry
 * during a run is noted and answered by another round of the loop.
 */
#include <forms/widgets/form_timer.h>

namespace forms {
namespace {

constexpr long long kLongestInterval = 65535;

}  // namespace

FormTimer::FormTimer(QObject* parent) : QObject(parent) {
  timer_.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer_, &QTimer::timeout, this, [this] { Expired(); });
}

bool FormTimer::SetInterval(long long milliseconds) {
  if (milliseconds < 0 || milliseconds > kLongestInterval) return false;
  interval_ = static_cast<int>(milliseconds);
  Restart();
  return true;
}

void FormTimer::SetEnabled(bool on) {
  enabled_ = on;
  Restart();
}

void FormTimer::Restart() {
  // A restart drops an expiry noted before it, since the count begins anew.
  held_ = false;
  if (enabled_ && interval_ > 0) {
    timer_.start(interval_);
  } else {
    timer_.stop();
  }
}

void FormTimer::Expired() {
  if (running_) {
    held_ = true;
    return;
  }
  running_ = true;
  bool again = true;
  while (again) {
    held_ = false;
    QElapsedTimer clock;
    clock.start();
    if (onTimer) onTimer();
    // With an interval of 100, a handler that took 130 ms runs again at once. Disabling the timer
    // or setting 0 inside the handler ends the loop.
    again = enabled_ && interval_ > 0 && (held_ || clock.elapsed() >= interval_);
  }
  running_ = false;
}

}  // namespace forms
