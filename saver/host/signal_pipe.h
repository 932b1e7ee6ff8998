#pragma once
// SIGTERM, SIGINT and SIGUSR1 brought into the event loop: the handlers only write the signal's
// number into a pipe, and the loop reads it and calls `onSignal` on the window thread.
#include <QObject>

#include <functional>
#include <memory>

class QSocketNotifier;

namespace saver {

// Installs the handlers that write into the pipe, once; a signal that comes before a SignalPipe
// exists waits in the pipe for it. A hosted show calls this first thing, so that a host's early
// SIGTERM still ends it cleanly (volumes put back) instead of killing it.
void InstallSignalHandlers();

class SignalPipe : public QObject {
public:
  SignalPipe();   // installs the handlers unless done; only one may exist at a time
  ~SignalPipe() override;  // puts the previous handlers back

  std::function<void(int signal)> onSignal;

private:
  void readSignals();
  std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace saver
