// Seconds since local midnight.
#include <forms/clock.h>

#include <ctime>

namespace forms {

// Reads the system clock as local time and adds the nanoseconds as a fraction, so 01:00:30.5 gives
// 3630.5.
double SecondsSinceMidnight() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  std::tm local{};
  time_t seconds = now.tv_sec;
  localtime_r(&seconds, &local);
  return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + now.tv_nsec / 1e9;
}

}  // namespace forms
