#pragma once
// A timer with the old run time's rules: an interval of 0 to 65535 milliseconds (anything else
// is refused and leaves the timer as it was; 0 never fires) and an enabled switch. Setting the
// interval or enabling restarts the count. The handler never runs nested; when it ran longer
// than the interval (it lets events run), the next expiry comes as soon as it returns, as a
// pending timer message would.
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <functional>

namespace forms {

class FormTimer : public QObject {
public:
  explicit FormTimer(QObject* parent = nullptr);

  bool SetInterval(long long milliseconds);
  int Interval() const { return interval_; }
  void SetEnabled(bool on);
  bool Enabled() const { return enabled_; }

  std::function<void()> onTimer;

private:
  void Restart();
  void Expired();

  QTimer timer_;
  int interval_ = 0;
  bool enabled_ = false;
  bool running_ = false;
  bool held_ = false;
};

}  // namespace forms
