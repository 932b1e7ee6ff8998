// Window handles: a table from 16-bit handle to procedure, parent and title.
#include "state.h"

#include <vector>

namespace user {
namespace detail {

// Built on the first call, once even when threads race for it. The caller takes the mutex itself;
// nothing here locks it.
State& state() {
  static State s;
  return s;
}

// An unknown handle gives an empty procedure, so the caller has to test the copy before calling
// it. The copy stays usable if the window is destroyed meanwhile.
WNDPROC procedureOf(HWND hwnd) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  auto it = s.windows.find(hwnd);
  return it == s.windows.end() ? WNDPROC{} : it->second.proc;
}

namespace {

// Hands out handles round-robin so that a handle just freed is the last to come back.
HWND allocateHandle(State& s) {
  // Runs with the mutex held. 0xFFFF tries visit every handle from 1 to 65535 once, so reaching
  // the end means all are taken, and 0 reports that.
  for (uint32_t tries = 0; tries < 0xFFFF; ++tries) {
    HWND candidate = s.nextHandle;
    // The step after 0xFFFF is 1, because 0 stands for "no window".
    s.nextHandle = s.nextHandle == 0xFFFF ? 1 : HWND(s.nextHandle + 1);
    if (!s.windows.contains(candidate)) return candidate;
  }
  return 0;
}

// For callers that already hold the mutex, which is not recursive. The depth limit ends the walk
// even if parent links form a loop.
bool isDescendantLocked(const State& s, HWND hwnd, HWND ancestor) {
  for (int depth = 0; hwnd != 0 && depth < 0x10000; ++depth) {
    if (hwnd == ancestor) return true;
    auto it = s.windows.find(hwnd);
    if (it == s.windows.end()) return false;
    hwnd = it->second.parent;
  }
  return false;
}

}  // namespace

bool isDescendant(HWND hwnd, HWND ancestor) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  return isDescendantLocked(s, hwnd, ancestor);
}

}  // namespace detail

using detail::state;

HWND CreateWindowHandle(WNDPROC proc, HWND parent, const std::string& title) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  HWND hwnd = detail::allocateHandle(s);
  if (hwnd != 0) s.windows[hwnd] = detail::Window{std::move(proc), parent, title};
  return hwnd;
}

bool DestroyWindow(HWND hwnd) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  if (hwnd == 0 || hwnd == s.desktop || !s.windows.contains(hwnd)) return false;
  // Handles are gathered first and erased afterwards. With A over B over C, erasing B early would
  // stop C's walk to A at the missing B, and C would survive.
  std::vector<HWND> doomed;
  for (auto& [handle, window] : s.windows)
    if (detail::isDescendantLocked(s, handle, hwnd)) doomed.push_back(handle);
  for (HWND handle : doomed) s.windows.erase(handle);
  // Runs after the erasing, so messages of the whole subtree go. Messages with handle 0 belong to
  // no window and stay.
  std::erase_if(s.queue, [&](const MSG& m) { return m.hwnd != 0 && !s.windows.contains(m.hwnd); });
  if (s.sysModalWindow != 0 && !s.windows.contains(s.sysModalWindow)) s.sysModalWindow = 0;
  return true;
}

bool IsWindow(HWND hwnd) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  return hwnd != 0 && s.windows.contains(hwnd);
}

HWND GetParent(HWND hwnd) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  auto it = s.windows.find(hwnd);
  return it == s.windows.end() ? 0 : it->second.parent;
}

// A call already under way on a copy from procedureOf finishes with the old procedure.
bool SetWindowProc(HWND hwnd, WNDPROC proc) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  auto it = s.windows.find(hwnd);
  if (it == s.windows.end() || hwnd == s.desktop) return false;
  it->second.proc = std::move(proc);
  return true;
}

bool SetWindowText(HWND hwnd, const std::string& text) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  auto it = s.windows.find(hwnd);
  if (it == s.windows.end()) return false;
  it->second.title = text;
  return true;
}

std::string GetWindowText(HWND hwnd) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  auto it = s.windows.find(hwnd);
  return it == s.windows.end() ? std::string{} : it->second.title;
}

HWND FindWindow(const std::string& title) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  HWND found = 0;
  // The table has no fixed order, so among equal titles the lowest handle wins, which keeps the
  // answer repeatable.
  for (auto& [handle, window] : s.windows)
    if (window.title == title && handle != s.desktop && (found == 0 || handle < found)) found = handle;
  return found;
}

HWND GetDesktopWindow() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  // The desktop is made when first asked for and takes a handle from the same sequence as other
  // windows.
  if (s.desktop == 0) {
    s.desktop = detail::allocateHandle(s);
    s.windows[s.desktop] = detail::Window{};
  }
  return s.desktop;
}

}  // namespace user
