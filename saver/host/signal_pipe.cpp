/*
 * Carries signals to the event loop through one pipe shared by the whole process: WriteSignal puts
 * in a byte, the notifier wakes readSignals, and that calls onSignal once per byte. A descriptor
 * of -1 means that nothing is installed.
 */
#include "signal_pipe.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cerrno>

namespace saver {
namespace {

constexpr std::array kSignals = {SIGTERM, SIGINT, SIGUSR1};
int g_pipe[2] = {-1, -1};
struct sigaction g_previous[kSignals.size()];

void WriteSignal(int signal) {
  // The handler may interrupt code that is about to read errno.
  const int saved = errno;
  const unsigned char byte = static_cast<unsigned char>(signal);
  [[maybe_unused]] ssize_t written = ::write(g_pipe[1], &byte, 1);
  errno = saved;
}

}  // namespace

void InstallSignalHandlers() {
  // Non-blocking, so a full pipe cannot stall the handler and readSignals stops once it is empty.
  if (g_pipe[0] >= 0 || ::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  struct sigaction action {};
  action.sa_handler = WriteSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (std::size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &action, &g_previous[i]);
}

SignalPipe::SignalPipe() {
  InstallSignalHandlers();
  if (g_pipe[0] < 0) return;
  notifier_ = std::make_unique<QSocketNotifier>(g_pipe[0], QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { readSignals(); });
}

SignalPipe::~SignalPipe() {
  if (g_pipe[0] < 0) return;
  // Handlers go back before the pipe closes, or a late signal would write to a closed descriptor.
  for (std::size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &g_previous[i], nullptr);
  notifier_.reset();
  ::close(g_pipe[0]);
  ::close(g_pipe[1]);
  g_pipe[0] = g_pipe[1] = -1;
}

void SignalPipe::readSignals() {
  unsigned char byte = 0;
  while (::read(g_pipe[0], &byte, 1) == 1)
    if (onSignal) onSignal(byte);
}

}  // namespace saver
