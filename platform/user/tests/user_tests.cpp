/*
 * Exercises the window layer through its public calls alone: handles, sent and posted messages,
 * the host hooks, cursors, titles and the tick count. Most tests create windows, drive them with
 * messages and compare what a recording procedure or a hook wrote into a local list. The layer's
 * state is process-wide, so the fixture resets it around each test. Hooks and procedures often
 * capture a test's locals by reference, so they must not be called once that test's body has
 * ended.
 */
#include <user/user.h>

#include <gtest/gtest.h>

#include <vector>

using namespace user;

namespace {

class UserLayer : public ::testing::Test {
protected:
  void SetUp() override { ResetForTests(); }
  void TearDown() override { ResetForTests(); }
};

struct Received {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

// The log is captured by reference and must outlive the window's use; the answer is copied.
// Several windows may share one log, since each entry carries its handle.
WNDPROC recorder(std::vector<Received>& log, LRESULT answer = 0) {
  return [&log, answer](HWND h, UINT m, WPARAM w, LPARAM l) {
    log.push_back({h, m, w, l});
    return answer;
  };
}

TEST_F(UserLayer, HandlesAreSixteenBitAndNotReusedAtOnce) {
  HWND a = CreateWindowHandle({});
  HWND b = CreateWindowHandle({});
  EXPECT_NE(a, 0);
  EXPECT_NE(a, b);
  EXPECT_TRUE(DestroyWindow(a));
  EXPECT_FALSE(IsWindow(a));
  EXPECT_FALSE(DestroyWindow(a));
  HWND c = CreateWindowHandle({});
  // The search goes on from where it stopped after b, so a's freed handle is not offered yet.
  EXPECT_NE(c, a);
  EXPECT_FALSE(DestroyWindow(GetDesktopWindow()));
  EXPECT_TRUE(IsWindow(GetDesktopWindow()));
}

TEST_F(UserLayer, HandlesRunOutAfter65535AndComeBackWhenFreed) {
  std::vector<HWND> all;
  // Creation answers 0 once the table is full, which ends the loop. 65535 is every 16-bit value
  // except 0.
  for (HWND h; (h = CreateWindowHandle({})) != 0;) all.push_back(h);
  EXPECT_EQ(all.size(), 65535u);
  DestroyWindow(all[100]);
  // Only one handle is free, so the search has to pass all the taken ones and arrive at it,
  // wherever it starts.
  EXPECT_EQ(CreateWindowHandle({}), all[100]);
}

TEST_F(UserLayer, SendCallsTheProcedureAtOncePostWaitsForDispatch) {
  std::vector<Received> log;
  HWND w = CreateWindowHandle(recorder(log, 42));
  // 42 is the recorder's answer, handed straight back: a sent message does not go through the
  // queue.
  EXPECT_EQ(SendMessage(w, WM_COMMAND, 7, 99), 42);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].wParam, 7);

  EXPECT_TRUE(PostMessage(w, WM_USER + 1, 1, 2));
  EXPECT_TRUE(PostMessage(w, WM_USER + 2, 3, 4));
  EXPECT_EQ(log.size(), 1u);
  MSG msg;
  // PM_NOREMOVE copies the first message out and leaves it queued, so the count is still 2.
  EXPECT_TRUE(PeekMessage(&msg, 0, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(QueuedMessageCount(), 2u);
  while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
  // One sent message plus two posted ones, dispatched in the order they were posted.
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[1].message, WM_USER + 1);
  EXPECT_EQ(log[2].lParam, 4);

  // No window has the handle 0x7777: sending to it answers 0 and posting to it is refused.
  EXPECT_EQ(SendMessage(0x7777, WM_COMMAND, 0, 0), 0);
  EXPECT_FALSE(PostMessage(0x7777, WM_COMMAND, 0, 0));
}

TEST_F(UserLayer, PeekFiltersByWindowAndRange) {
  HWND a = CreateWindowHandle({});
  HWND b = CreateWindowHandle({});
  PostMessage(a, WM_TIMER, 0, 0);
  PostMessage(b, WM_KEYDOWN, VK_ESCAPE, 0);
  MSG msg;
  // The timer message for a was posted first but is passed over, as the filter names b. A range of
  // 0 to 0 lets every message through.
  ASSERT_TRUE(PeekMessage(&msg, b, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_KEYDOWN);
  // Only a's timer message is left, and it lies outside the key range. Window 0 means any window.
  EXPECT_FALSE(PeekMessage(&msg, 0, WM_KEYDOWN, WM_CHAR, PM_REMOVE));
  EXPECT_TRUE(PeekMessage(&msg, 0, WM_TIMER, WM_TIMER, PM_REMOVE));
  EXPECT_EQ(msg.hwnd, a);
}

TEST_F(UserLayer, DestroyingAWindowDropsItsChildrenAndTheirMessages) {
  HWND parent = CreateWindowHandle({});
  HWND child = CreateWindowHandle({}, parent);
  HWND other = CreateWindowHandle({});
  PostMessage(child, WM_USER, 0, 0);
  PostMessage(other, WM_USER, 0, 0);
  PostMessage(0, WM_USER, 0, 0);
  DestroyWindow(parent);
  EXPECT_FALSE(IsWindow(child));
  // Three were posted. The child's is dropped; the other window's and the one without a window
  // remain.
  EXPECT_EQ(QueuedMessageCount(), 2u);
}

TEST_F(UserLayer, PumpHookRunsWhenTheQueueIsEmptyAndMayPostMessages) {
  std::vector<Received> log;
  HWND w = CreateWindowHandle(recorder(log));
  int pumps = 0;
  // The hook posts from inside PeekMessage, so it has to run without the layer's mutex held;
  // otherwise PostMessage would block on it.
  SetPumpHook([&] {
    if (++pumps == 1) PostMessage(w, WM_COMMAND, 5, 0);
  });
  MSG msg;
  int dispatched = 0;
  while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) dispatched += DispatchMessage(&msg) == 0;
  // Counts the dispatches that answered 0, the recorder's default.
  EXPECT_EQ(dispatched, 1);
  EXPECT_EQ(pumps, 2);  // once to fetch the host's message, once to find nothing more
  PostMessage(w, WM_USER, 0, 0);
  EXPECT_TRUE(PeekMessage(&msg, 0, 0, 0, PM_REMOVE));
  EXPECT_EQ(pumps, 2);  // a queued message is handed out without pumping
}

TEST_F(UserLayer, IsDialogMessageTakesMessagesOfTheDialogAndItsControls) {
  std::vector<Received> log;
  HWND dialog = CreateWindowHandle(recorder(log));
  HWND button = CreateWindowHandle(recorder(log), dialog);
  HWND stranger = CreateWindowHandle(recorder(log));
  MSG forButton{button, WM_KEYDOWN, VK_RETURN, 0, 0, {}};
  MSG forStranger{stranger, WM_KEYDOWN, VK_RETURN, 0, 0, {}};
  EXPECT_TRUE(IsDialogMessage(dialog, &forButton));
  EXPECT_FALSE(IsDialogMessage(dialog, &forStranger));
  EXPECT_FALSE(IsDialogMessage(0, &forButton));
  // Only the accepted message was delivered, and to the button itself rather than to the dialog.
  // The two refused calls delivered nothing.
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].hwnd, button);
}

TEST_F(UserLayer, TranslateQueuesCharactersForKeys) {
  HWND w = CreateWindowHandle({});
  // The high bit, 0x8000, means the key is down. Shift reads as held here, so the A key is
  // expected to yield a capital.
  SetKeyStateHook([](int vk) { return int16_t(vk == VK_SHIFT ? 0x8000 : 0); });
  MSG key{w, WM_KEYDOWN, 'A', 0, 0, {}};
  MSG arrow{w, WM_KEYDOWN, VK_LEFT, 0, 0, {}};
  EXPECT_TRUE(TranslateMessage(&key));
  EXPECT_FALSE(TranslateMessage(&arrow));
  MSG msg;
  ASSERT_TRUE(PeekMessage(&msg, w, WM_CHAR, WM_CHAR, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 'A');
}

TEST_F(UserLayer, KeyStateComesFromTheHostHook) {
  // Without a hook every key reads as up.
  EXPECT_EQ(GetAsyncKeyState(VK_ESCAPE), 0);
  SetKeyStateHook([](int vk) { return int16_t(vk == VK_ESCAPE ? 0x8000 : 0); });
  EXPECT_TRUE(GetAsyncKeyState(VK_ESCAPE) & 0x8000);
  EXPECT_FALSE(GetAsyncKeyState(VK_SPACE) & 0x8000);
}

TEST_F(UserLayer, ShowCursorCountsAndTellsTheHostOnlyWhenVisibilityChanges) {
  std::vector<bool> changes;
  SetCursorVisibleHook([&](bool visible) { changes.push_back(visible); });
  // The player hides the pointer by calling until the count is -5 or less, then shows it
  // again until the count is above 5.
  int count;
  // From 0, five calls bring the count to -5. The next loop needs eleven more to reach 6.
  while ((count = ShowCursor(false)) > -5) {}
  EXPECT_EQ(count, -5);
  while ((count = ShowCursor(true)) <= 5) {}
  EXPECT_EQ(count, 6);
  EXPECT_EQ(CursorDisplayCount(), 6);
  // Sixteen calls give two notices: hidden on the step from 0 to -1, shown on the step from -1
  // back to 0.
  EXPECT_EQ(changes, (std::vector<bool>{false, true}));
}

TEST_F(UserLayer, CursorsAreStockShapes) {
  std::vector<int> shapes;
  SetCursorShapeHook([&](int id) { shapes.push_back(id); });
  HCURSOR wait = LoadCursor(IDC_WAIT);
  EXPECT_NE(wait, 0);
  EXPECT_EQ(LoadCursor(12345), 0);
  // SetCursor answers the cursor it replaces; before the first call that is the arrow.
  EXPECT_EQ(StockCursorId(SetCursor(wait)), IDC_ARROW);
  EXPECT_EQ(GetCursor(), wait);
  SetCursor(wait);
  // Setting the same cursor a second time does not reach the host.
  EXPECT_EQ(shapes, std::vector<int>{IDC_WAIT});
}

TEST_F(UserLayer, TitlesFindWindowsAndSysModalFollowsDestruction) {
  HWND w = CreateWindowHandle({}, 0, "Lumivane Pro");
  EXPECT_EQ(FindWindow("Lumivane Pro"), w);
  EXPECT_EQ(FindWindow("lumivane pro"), 0);
  // The answer is the previous system-modal window, 0 when there was none.
  EXPECT_EQ(SetSysModalWindow(w), 0);
  EXPECT_EQ(GetSysModalWindow(), w);
  DestroyWindow(w);
  EXPECT_EQ(GetSysModalWindow(), 0);
}

TEST_F(UserLayer, TickCountAdvances) {
  DWORD first = GetTickCount();
  DWORD later = first;
  // Spins until the count moves. The limit on rounds makes a stopped clock fail the test instead
  // of hanging it.
  for (int i = 0; i < 100000000 && later == first; ++i) later = GetTickCount();
  EXPECT_GT(later, first);
}

TEST_F(UserLayer, TickSourceStandsInForTheClockUntilRemoved) {
  uint32_t fake = 0xFFFFFFF0u;
  // The result tells whether a source was already in place: false here, true when it is removed
  // below.
  EXPECT_FALSE(SetTickSource([&fake] { return fake; }));
  EXPECT_EQ(GetTickCount(), 0xFFFFFFF0u);
  // 0xFFFFFFF0 plus 0x20 is 0x100000010, of which 32 bits keep 0x10.
  fake += 0x20;  // wraps like the real count
  EXPECT_EQ(GetTickCount(), 0x10u);
  EXPECT_TRUE(SetTickSource(nullptr));
  DWORD real = GetTickCount();
  EXPECT_LT(real, 0xFFFFFFF0u);  // the layer started moments ago
}

}  // namespace
