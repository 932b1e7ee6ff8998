#pragma once
// The layer's process-wide state, shared by its source files. One mutex guards it; no user code
// (window procedures, hooks) ever runs while it is held.
#include <user/user.h>

#include <deque>
#include <mutex>
#include <unordered_map>

namespace user::detail {

struct Window {
  WNDPROC proc;
  HWND parent = 0;
  std::string title;
};

struct State {
  std::mutex mutex;
  std::unordered_map<HWND, Window> windows;
  HWND nextHandle = 1;
  HWND desktop = 0;
  std::deque<MSG> queue;

  PumpHook pump;
  TickSource tickSource;
  KeyStateHook keyState;
  CursorVisibleHook cursorVisible;
  CursorShapeHook cursorShape;
  SysModalHook sysModal;

  int displayCount = 0;
  HCURSOR cursor = 0;
  HWND sysModalWindow = 0;
};

State& state();
// The window's procedure, copied out so that it can be called without the lock.
WNDPROC procedureOf(HWND hwnd);
// True when `hwnd` is `ancestor` or lies below it.
bool isDescendant(HWND hwnd, HWND ancestor);

}  // namespace user::detail
