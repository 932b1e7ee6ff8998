#pragma once
// What a process drawing into a host's window needs before its application object exists: the
// X platform (a host's window is an X window, also on a Wayland desktop that runs the host under
// XWayland), messages on standard error instead of boxes that nobody behind a locked screen
// could answer, and SIGTERM/SIGINT/SIGUSR1 caught from the start (see signal_pipe.h).
namespace saver {

void PrepareHostedProcess();

}  // namespace saver
