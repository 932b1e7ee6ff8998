#pragma once
// SIGTERM, SIGINT and SIGUSR1 brought into the event loop: the handlers only write the signal's
// number into a pipe, and the loop reads it and calls `onSignal` on the window thread.
#include <QObject>

#include <functional>
#include <memory>

class QSocketNotifier;

namespace saver {

class SignalPipe : public QObject {
public:
  SignalPipe();   // installs the handlers; only one may exist at a time
  ~SignalPipe() override;  // puts the previous handlers back

  std::function<void(int signal)> onSignal;

private:
  void readSignals();
  std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace saver
