#pragma once
// The window-manager layer: windows as 16-bit handles with a window procedure each, one message
// queue (PostMessage, SendMessage, PeekMessage, DispatchMessage, IsDialogMessage), the tick
// count, asynchronous key state, cursors and the ShowCursor display count.
//
// A host toolkit (the Qt program, or a test) installs hooks: the pump runs the host's own event
// processing whenever the queue is looked at, the key-state source answers GetAsyncKeyState, and
// the cursor hooks show or hide the pointer. Without hooks the layer runs on its own queue, which
// is what a command-line host uses. Everything runs on one thread; posting from another thread
// is safe, dispatching is not.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace user {

using HWND = uint16_t;  // 0 is no window
using HCURSOR = uint16_t;
using UINT = uint16_t;
using WPARAM = uint16_t;
using LPARAM = intptr_t;  // wide enough to carry a pointer (the progress word of WM_COMMAND)
using LRESULT = intptr_t;
using BOOL = int;
using DWORD = uint32_t;

struct POINT {
  int x = 0, y = 0;
};

struct MSG {
  HWND hwnd = 0;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  DWORD time = 0;
  POINT pt;
};

// Messages (the values USER gave them).
constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_ACTIVATE = 0x0006;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_SETCURSOR = 0x0020;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_SYSKEYDOWN = 0x0104;
constexpr UINT WM_SYSKEYUP = 0x0105;
constexpr UINT WM_INITDIALOG = 0x0110;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_MBUTTONDOWN = 0x0207;
constexpr UINT WM_MBUTTONUP = 0x0208;
constexpr UINT WM_USER = 0x0400;

// PeekMessage options.
constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;

// Virtual-key codes.
constexpr int VK_LBUTTON = 0x01;
constexpr int VK_RBUTTON = 0x02;
constexpr int VK_CANCEL = 0x03;
constexpr int VK_MBUTTON = 0x04;
constexpr int VK_BACK = 0x08;
constexpr int VK_TAB = 0x09;
constexpr int VK_RETURN = 0x0D;
constexpr int VK_SHIFT = 0x10;
constexpr int VK_CONTROL = 0x11;
constexpr int VK_MENU = 0x12;
constexpr int VK_PAUSE = 0x13;
constexpr int VK_ESCAPE = 0x1B;
constexpr int VK_SPACE = 0x20;
constexpr int VK_PRIOR = 0x21;
constexpr int VK_NEXT = 0x22;
constexpr int VK_END = 0x23;
constexpr int VK_HOME = 0x24;
constexpr int VK_LEFT = 0x25;
constexpr int VK_UP = 0x26;
constexpr int VK_RIGHT = 0x27;
constexpr int VK_DOWN = 0x28;
constexpr int VK_INSERT = 0x2D;
constexpr int VK_DELETE = 0x2E;
constexpr int VK_F1 = 0x70;
constexpr int VK_F12 = 0x7B;
// Letters and digits are their upper-case character codes ('A' = 0x41, '0' = 0x30).

// Stock cursors for LoadCursor (the IDC_ numbers USER gave them).
constexpr int IDC_ARROW = 32512;
constexpr int IDC_IBEAM = 32513;
constexpr int IDC_WAIT = 32514;
constexpr int IDC_CROSS = 32515;

// ---- windows ---------------------------------------------------------------------------------

using WNDPROC = std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>;

// Makes a window handle with its procedure (may be empty: messages to it are then dropped) and an
// optional parent. Returns 0 when all 65535 handles are in use. Handles are reused only after
// every other free handle has been handed out, so a stale handle rarely names a new window.
HWND CreateWindowHandle(WNDPROC proc, HWND parent = 0, const std::string& title = {});
// Forgets the window and its children; their queued messages are dropped. False for no window.
bool DestroyWindow(HWND hwnd);
bool IsWindow(HWND hwnd);
HWND GetParent(HWND hwnd);
// Replaces the procedure; returns false for no window.
bool SetWindowProc(HWND hwnd, WNDPROC proc);
bool SetWindowText(HWND hwnd, const std::string& text);
std::string GetWindowText(HWND hwnd);
// The first live window whose title equals `title` exactly, or 0.
HWND FindWindow(const std::string& title);
// The desktop window: always valid, never destroyed, has no procedure.
HWND GetDesktopWindow();

// ---- messages --------------------------------------------------------------------------------

// Queues a message (hwnd 0 is a message for the thread). False when hwnd names no window.
bool PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
// Calls the window's procedure at once and returns its result; 0 when there is no such window.
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Looks for the first queued message for `hwnd` (0: any window and the thread) in the range
// [first, last] (both 0: every message). When none is queued, runs the host pump once and looks
// again. With PM_REMOVE the message found is taken off the queue.
bool PeekMessage(MSG* msg, HWND hwnd, UINT first, UINT last, UINT remove);
// Turns a key press of a letter, digit, blank, Return, Tab, Backspace or Escape into a queued
// WM_CHAR for the same window. True when it queued one.
bool TranslateMessage(const MSG* msg);
// Hands a message to its window's procedure; 0 for a thread message or a window without one.
LRESULT DispatchMessage(const MSG* msg);
// True when `msg` is for the dialog `dialog` or one of its descendants; it is then dispatched.
bool IsDialogMessage(HWND dialog, MSG* msg);
// Drops every queued message (tests; a host that starts over).
void ClearMessageQueue();
// The number of queued messages.
std::size_t QueuedMessageCount();

// ---- time, keys, cursors ---------------------------------------------------------------------

// Milliseconds since the layer started, wrapping at 2^32 (or what the tick source says).
DWORD GetTickCount();
// Replaces the clock behind GetTickCount, so that tests can let time jump; an empty function
// restores the real clock. Returns the source it replaces.
using TickSource = std::function<uint32_t()>;
TickSource SetTickSource(TickSource source);
// Bit 0x8000 set while the key is down, bit 0x0001 when it was pressed since the last call
// (as the key-state source reports them). 0 without a source.
int16_t GetAsyncKeyState(int virtualKey);

// Shows (true) or hides (false) the pointer: adds or subtracts one from the display count and
// returns the new count; the pointer is visible while the count is 0 or more. The count starts
// at 0 (a pointer is present).
int ShowCursor(bool show);
int CursorDisplayCount();
HCURSOR LoadCursor(int stockCursorId);  // 0 for an unknown id
// Makes `cursor` the current pointer shape; returns the previous one.
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
int StockCursorId(HCURSOR cursor);  // the IDC_ number of a loaded cursor, 0 for none

// Which window takes input alone (the password prompt); 0 for none. Returns the previous one.
HWND SetSysModalWindow(HWND hwnd);
HWND GetSysModalWindow();

// ---- host hooks ------------------------------------------------------------------------------

// Runs the host's pending events (Qt: QCoreApplication::processEvents). Each set returns the
// hook it replaces; an empty function removes the hook.
using PumpHook = std::function<void()>;
PumpHook SetPumpHook(PumpHook hook);
// Runs the pump hook once, when there is one ("let events run").
void PumpHostEvents();

// Answers GetAsyncKeyState for a virtual-key code.
using KeyStateHook = std::function<int16_t(int virtualKey)>;
KeyStateHook SetKeyStateHook(KeyStateHook hook);

// Told the new visibility whenever ShowCursor crosses between -1 and 0.
using CursorVisibleHook = std::function<void(bool visible)>;
CursorVisibleHook SetCursorVisibleHook(CursorVisibleHook hook);
// Told the stock cursor id whenever SetCursor changes the pointer shape.
using CursorShapeHook = std::function<void(int stockCursorId)>;
CursorShapeHook SetCursorShapeHook(CursorShapeHook hook);
// Told whenever SetSysModalWindow changes the system-modal window.
using SysModalHook = std::function<void(HWND hwnd)>;
SysModalHook SetSysModalHook(SysModalHook hook);

// Puts the layer back as it started: no windows but the desktop, an empty queue, no hooks,
// display count 0, arrow cursor. For tests.
void ResetForTests();

}  // namespace user
