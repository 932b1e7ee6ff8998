#pragma once
// The forms run time on Qt Widgets: the application object, the hooks that tie platform/user to
// Qt (pump, key state, pointer visibility and shape), and "letting events run".
class QApplication;

namespace forms {

// The running QApplication; makes one (with no arguments) when the program has none yet, and
// installs the host hooks the first time.
QApplication& EnsureApplication();

// Ties platform/user to Qt: its pump runs Qt's pending events, GetAsyncKeyState answers from the
// keys and buttons Qt has seen, and ShowCursor/SetCursor change the pointer over Qt's windows.
// Idempotent.
void InstallHostHooks();

// Lets pending events run: Qt's queued window events, then every message of the platform/user
// queue, so that any handler (a close request, a key, a timer) can run at this point.
void DoEvents();

}  // namespace forms
