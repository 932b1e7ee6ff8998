// Tick count, key state, cursors, the system-modal window and the host hooks.
#include "state.h"

#include <chrono>

namespace user {
using detail::state;

namespace {

// Keeps the clock, key state, pointer and system-modal window in the one state object that the
// message queue also uses, with its mutex held for each access to the fields. Hooks are copied out
// under the lock and called after it is released, so they can call back into the layer. This
// constant is the zero point of the real clock.
const auto startTime = std::chrono::steady_clock::now();

// The old hook is moved out and returned, so a caller can put it back later.
template <typename Hook>
Hook swapHook(Hook& slot, Hook hook) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  Hook previous = std::move(slot);
  slot = std::move(hook);
  return previous;
}

// Calling a copy keeps the function alive even if the hook replaces itself while running.
template <typename Hook>
Hook copyHook(const Hook& slot) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  return slot;
}

// Stock cursors have fixed handles: the position of their id in this list, plus one.
constexpr int kStockCursors[] = {IDC_ARROW, IDC_IBEAM, IDC_WAIT, IDC_CROSS};

}  // namespace

DWORD GetTickCount() {
  TickSource source = copyHook(state().tickSource);
  if (source) return DWORD(source());
  auto elapsed = std::chrono::steady_clock::now() - startTime;
  // The cast keeps the low 32 bits, so the count wraps after about 49.7 days. Unsigned differences
  // survive that: from 0xFFFFFFF0 to 0x10 is 32 ms.
  return DWORD(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

TickSource SetTickSource(TickSource source) { return swapHook(state().tickSource, std::move(source)); }

int16_t GetAsyncKeyState(int virtualKey) {
  KeyStateHook hook = copyHook(state().keyState);
  return hook ? hook(virtualKey) : int16_t(0);
}

int ShowCursor(bool show) {
  auto& s = state();
  int count;
  bool crossed;
  {
    std::lock_guard lock(s.mutex);
    int before = s.displayCount;
    s.displayCount += show ? 1 : -1;
    count = s.displayCount;
    // Hiding from 0 to -1 crosses and reports false; going on to -2 and back to -1 reports
    // nothing, and the step to 0 reports true.
    crossed = (before < 0) != (count < 0);
  }
  if (crossed) {
    CursorVisibleHook hook = copyHook(s.cursorVisible);
    if (hook) hook(count >= 0);
  }
  return count;
}

int CursorDisplayCount() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  return s.displayCount;
}

HCURSOR LoadCursor(int stockCursorId) {
  // IDC_WAIT is at index 2 and so gets handle 3; the added one keeps 0 free for unknown ids.
  for (std::size_t i = 0; i < std::size(kStockCursors); ++i)
    if (kStockCursors[i] == stockCursorId) return HCURSOR(i + 1);
  return 0;
}

int StockCursorId(HCURSOR cursor) {
  if (cursor == 0 || cursor > std::size(kStockCursors)) return 0;
  return kStockCursors[cursor - 1];
}

HCURSOR SetCursor(HCURSOR cursor) {
  auto& s = state();
  HCURSOR previous;
  {
    std::lock_guard lock(s.mutex);
    // A stored 0 stands for the arrow. Resolving it first means that setting the arrow on a fresh
    // state is no change and does not call the hook.
    if (s.cursor == 0) s.cursor = LoadCursor(IDC_ARROW);
    previous = s.cursor;
    s.cursor = cursor;
  }
  if (previous != cursor) {
    CursorShapeHook hook = copyHook(s.cursorShape);
    if (hook) hook(StockCursorId(cursor));
  }
  return previous;
}

HCURSOR GetCursor() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  return s.cursor == 0 ? LoadCursor(IDC_ARROW) : s.cursor;
}

HWND SetSysModalWindow(HWND hwnd) {
  auto& s = state();
  HWND previous;
  {
    std::lock_guard lock(s.mutex);
    // An unknown window changes nothing, and the current holder is returned.
    if (hwnd != 0 && !s.windows.contains(hwnd)) return s.sysModalWindow;
    previous = s.sysModalWindow;
    s.sysModalWindow = hwnd;
  }
  SysModalHook hook = copyHook(s.sysModal);
  if (hook && previous != hwnd) hook(hwnd);
  return previous;
}

HWND GetSysModalWindow() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  return s.sysModalWindow;
}

PumpHook SetPumpHook(PumpHook hook) { return swapHook(state().pump, std::move(hook)); }
KeyStateHook SetKeyStateHook(KeyStateHook hook) { return swapHook(state().keyState, std::move(hook)); }
CursorVisibleHook SetCursorVisibleHook(CursorVisibleHook hook) {
  return swapHook(state().cursorVisible, std::move(hook));
}
CursorShapeHook SetCursorShapeHook(CursorShapeHook hook) {
  return swapHook(state().cursorShape, std::move(hook));
}
SysModalHook SetSysModalHook(SysModalHook hook) { return swapHook(state().sysModal, std::move(hook)); }

void PumpHostEvents() {
  PumpHook hook = copyHook(state().pump);
  if (hook) hook();
}

// Hooks are dropped without being told of the reset. The cursor goes to 0, which GetCursor reads
// as the arrow.
void ResetForTests() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  s.windows.clear();
  s.nextHandle = 1;
  s.desktop = 0;
  s.queue.clear();
  s.pump = {};
  s.tickSource = {};
  s.keyState = {};
  s.cursorVisible = {};
  s.cursorShape = {};
  s.sysModal = {};
  s.displayCount = 0;
  s.cursor = 0;
  s.sysModalWindow = 0;
}

}  // namespace user
