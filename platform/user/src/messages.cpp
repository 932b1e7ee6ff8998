// The message queue: posting, sending, peeking with the host pump, dispatching.
#include "state.h"

namespace user {
using detail::state;

namespace {

// Posted messages wait in one shared queue in arrival order, and a peek takes the first that fits
// its window and range, whatever lies ahead of it. Dispatching goes through SendMessage, which
// calls the window procedure directly and bypasses the queue. Queue access is locked, but
// procedures and the host pump are called outside those locked sections.
bool matches(const MSG& m, HWND hwnd, UINT first, UINT last) {
  if (hwnd != 0 && m.hwnd != hwnd) return false;
  if (first == 0 && last == 0) return true;
  return m.message >= first && m.message <= last;
}

bool takeQueued(MSG* out, HWND hwnd, UINT first, UINT last, UINT remove) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  for (auto it = s.queue.begin(); it != s.queue.end(); ++it) {
    if (!matches(*it, hwnd, first, last)) continue;
    if (out) *out = *it;
    // Erasing invalidates the iterator, so the loop must return straight afterwards.
    if (remove & PM_REMOVE) s.queue.erase(it);
    return true;
  }
  return false;
}

}  // namespace

bool PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto& s = state();
  // Read before locking, because GetTickCount takes the same mutex and may call a tick source.
  DWORD now = GetTickCount();
  std::lock_guard lock(s.mutex);
  if (hwnd != 0 && !s.windows.contains(hwnd)) return false;
  s.queue.push_back(MSG{hwnd, message, wParam, lParam, now, {}});
  return true;
}

void PostQuitMessage(int exitCode) {
  // The exit code is cut to 16 bits: -1 arrives as 65535.
  PostMessage(0, WM_QUIT, WPARAM(exitCode), 0);
}

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  WNDPROC proc = detail::procedureOf(hwnd);
  return proc ? proc(hwnd, message, wParam, lParam) : 0;
}

bool PeekMessage(MSG* msg, HWND hwnd, UINT first, UINT last, UINT remove) {
  if (takeQueued(msg, hwnd, first, last, remove)) return true;
  // Host events may post messages, hence the second look.
  PumpHostEvents();
  return takeQueued(msg, hwnd, first, last, remove);
}

bool TranslateMessage(const MSG* msg) {
  if (!msg || msg->message != WM_KEYDOWN) return false;
  int vk = msg->wParam;
  // Only upper-case codes count as letters; 0x70 is 'p' as a character but VK_F1 as a key.
  bool printable = (vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z') || vk == VK_SPACE;
  bool control = vk == VK_RETURN || vk == VK_TAB || vk == VK_BACK || vk == VK_ESCAPE;
  if (!printable && !control) return false;
  WPARAM ch = (vk >= 'A' && vk <= 'Z') ? WPARAM(vk - 'A' + 'a') : WPARAM(vk);
  // Shift affects letters only, and is read now, not when the key was pressed.
  if (vk >= 'A' && vk <= 'Z' && (GetAsyncKeyState(VK_SHIFT) & 0x8000)) ch = WPARAM(vk);
  return PostMessage(msg->hwnd, WM_CHAR, ch, msg->lParam);
}

LRESULT DispatchMessage(const MSG* msg) {
  if (!msg || msg->hwnd == 0) return 0;
  return SendMessage(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

bool IsDialogMessage(HWND dialog, MSG* msg) {
  if (!msg || dialog == 0 || msg->hwnd == 0 || !detail::isDescendant(msg->hwnd, dialog)) return false;
  // The message has been handled once this returns, so a caller that gets true must not dispatch
  // it again.
  DispatchMessage(msg);
  return true;
}

void ClearMessageQueue() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  s.queue.clear();
}

std::size_t QueuedMessageCount() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  return s.queue.size();
}

}  // namespace user
