// Windows and their message loop on the headless desktop: creation and
// destruction, paint after invalidation, sizes (0 by 0 when minimised),
// timers (also inside modal loops), sends across threads, focus, capture,
// cursors and the default processing.
#include "port/window.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "port/clock.h"
#include "port/message_loop.h"
#include "port/modal_message_box.h"
#include "port/sync.h"
#include "port/window_headless.h"
#include "testing/fake_clock.h"
#include "tests/support/recording_window.h"

namespace port {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using test_support::RecordingWindow;
using test_support::SeenMessage;

constexpr Rect kPlace{100, 50, 740, 530};  // 640 x 480

class WindowTest : public ::testing::Test {
 protected:
  // A visible window at kPlace whose creation messages are forgotten.
  void Open(RecordingWindow& w, const WindowClass& c = WindowClass{}, std::uint32_t style = WS_VISIBLE) {
    // A failed ASSERT leaves this helper only; the calling test goes on.
    ASSERT_TRUE(w.Create(c, "window", style, kPlace));
    PumpMessages();
    w.seen.clear();
  }

  // Declared before the scope that installs it, so it is destroyed after the scope has been
  // removed.
  HeadlessWindowBackend desktop_;
  ScopedWindowBackend desktopScope_{desktop_};
};

// Time moves only when a test advances clock_, so due times can be checked to the millisecond.
// Tests that wait for real ticks use WindowTest instead.
class FakeTimeWindowTest : public WindowTest {
 protected:
  ksl_testing::FakeClock clock_;
  ScopedClock clockScope_{clock_};
};

TEST_F(WindowTest, CreationSendsCreateSizeMoveAndShowsAndPaintsOnce) {
  RecordingWindow w;
  ASSERT_TRUE(w.Create(WindowClass{}, "title", WS_VISIBLE, kPlace));
  // These four are sent from inside Create: they are there before any pump. The paint is not, and
  // comes with the first PumpMessages.
  EXPECT_THAT(w.seen, ElementsAre(SeenMessage{WM_CREATE, 0, 0}, SeenMessage{WM_SIZE, SIZE_RESTORED, MakeSizeParam(640, 480)},
                                  SeenMessage{WM_MOVE, 0, MakePointParam(100, 50)}, SeenMessage{WM_SHOWWINDOW, 1, 0}));
  EXPECT_TRUE(IsWindow(w.handle()));
  EXPECT_EQ(FromHandle(w.handle()), &w);
  EXPECT_EQ(w.GetClientRect(), (Rect{0, 0, 640, 480}));
  EXPECT_EQ(w.GetWindowRect(), kPlace);
  EXPECT_EQ(desktop_.NativeState(w.handle()), ShowState::kNormal);
  EXPECT_EQ(desktop_.NativeTitle(w.handle()), "title");
  w.seen.clear();
  // The count is of messages taken from the loop. WM_ERASEBKGND is sent while WM_PAINT is being
  // handled, so it is recorded but not counted.
  EXPECT_EQ(PumpMessages(), 1u);
  // No class background: the erase does nothing and says so.
  EXPECT_EQ(w.Ids(), (std::vector<std::uint32_t>{WM_PAINT, WM_ERASEBKGND}));
  EXPECT_EQ(PumpMessages(), 0u);
  EXPECT_THAT(desktop_.Erased(), IsEmpty());
}

TEST_F(WindowTest, AWindowRefusedAtCreationIsDestroyed) {
  RecordingWindow w;
  w.onMessage = [](std::uint32_t m, std::uintptr_t, std::intptr_t) -> std::optional<std::intptr_t> {
    // An answer of -1 to WM_CREATE refuses the window. It then gets its two destruction messages
    // but no size, move or show.
    if (m == WM_CREATE) return -1;
    return std::nullopt;
  };
  EXPECT_FALSE(w.Create(WindowClass{}, "", WS_VISIBLE, kPlace));
  EXPECT_FALSE(w.IsCreated());
  EXPECT_EQ(w.Ids(), (std::vector<std::uint32_t>{WM_CREATE, WM_DESTROY, WM_NCDESTROY}));
}

TEST_F(WindowTest, CreatedMaximisedOrMinimised) {
  RecordingWindow big;
  ASSERT_TRUE(big.Create(WindowClass{}, "", WS_VISIBLE | WS_MAXIMIZE, kPlace));
  // The work area is 1920 by 1040. Looking at the last WM_SIZE leaves open whether creation
  // reported another size before it.
  EXPECT_EQ(big.Only({WM_SIZE}).back(), (SeenMessage{WM_SIZE, SIZE_MAXIMIZED, MakeSizeParam(1920, 1040)}));
  EXPECT_EQ(big.GetWindowRect(), desktop_.WorkArea());
  EXPECT_TRUE(big.IsMaximised());

  RecordingWindow small;
  ASSERT_TRUE(small.Create(WindowClass{}, "", WS_VISIBLE | WS_MINIMIZE, kPlace));
  EXPECT_EQ(small.Only({WM_SIZE}).back(), (SeenMessage{WM_SIZE, SIZE_MINIMIZED, 0}));
  EXPECT_EQ(small.GetClientRect(), Rect{});
}

TEST_F(WindowTest, PaintFollowsInvalidationOnceNoPostedMessageWaits) {
  RecordingWindow w;
  Open(w);
  // Invalidated before the posts, yet painted after them: WM_PAINT is made up when no posted
  // message is waiting. Without the erase flag no WM_ERASEBKGND follows.
  w.Invalidate(nullptr, false);
  w.Post(WM_USER + 1);
  w.Post(WM_USER + 2);
  PumpMessages();
  EXPECT_EQ(w.Ids(), (std::vector<std::uint32_t>{WM_USER + 1, WM_USER + 2, WM_PAINT}));

  // A hidden window is not painted until shown again.
  w.Show(SW_HIDE);
  w.Invalidate();
  w.seen.clear();
  EXPECT_EQ(PumpMessages(), 0u);
  w.Show(SW_SHOW);
  PumpMessages();
  // Ids leaves out the messages named in its argument, here the WM_SHOWWINDOW that Show causes.
  EXPECT_EQ(w.Ids({WM_SHOWWINDOW}), (std::vector<std::uint32_t>{WM_PAINT, WM_ERASEBKGND}));
}

TEST_F(WindowTest, TheUpdateRegionIsClippedAndValidatedWhole) {
  RecordingWindow w;
  Open(w);
  Rect r;
  EXPECT_FALSE(w.GetUpdateRect(&r));
  const Rect a{10, 10, 20, 20};
  const Rect b{600, 5, 700, 15};  // runs off the right edge
  const Rect off{700, 500, 800, 600};
  w.Invalidate(&a, false);
  w.Invalidate(&b, false);
  w.Invalidate(&off, false);
  ASSERT_TRUE(w.GetUpdateRect(&r));
  // The bounds of both rectangles after clipping: left 10 and bottom 20 come from the first, top 5
  // from the second, and the second's right edge of 700 is cut to the client width of 640. The
  // third lies wholly outside and adds nothing.
  EXPECT_EQ(r, (Rect{10, 5, 640, 20}));
  // Validating a part of the bounds leaves them; the whole clears them.
  w.Validate(&a);
  EXPECT_TRUE(w.GetUpdateRect(nullptr));
  w.Validate(nullptr);
  EXPECT_FALSE(w.GetUpdateRect(nullptr));
  // A handler that paints only through BeginPaint gets the bounds.
  w.Invalidate(&a, false);
  Rect painted;
  w.onMessage = [&](std::uint32_t m, std::uintptr_t, std::intptr_t) -> std::optional<std::intptr_t> {
    if (m != WM_PAINT) return std::nullopt;
    painted = w.BeginPaint();
    w.EndPaint();
    return 0;
  };
  // Sends the paint directly, without the loop. BeginPaint and EndPaint leave the window
  // validated, so no update rectangle remains.
  w.Update();
  EXPECT_EQ(painted, a);
  EXPECT_FALSE(w.GetUpdateRect(nullptr));
}

TEST_F(WindowTest, AHandlerThatNeverValidatesIsPaintedOncePerPump) {
  RecordingWindow w;
  Open(w);
  // Answering WM_PAINT without validating leaves the region dirty. A pump that went on until
  // nothing was due would never return, so it gives such a window one paint and stops, while the
  // next pump or peek finds the paint still due.
  w.onMessage = [](std::uint32_t m, std::uintptr_t, std::intptr_t) -> std::optional<std::intptr_t> {
    return m == WM_PAINT ? std::optional<std::intptr_t>(0) : std::nullopt;
  };
  w.Invalidate();
  EXPECT_EQ(PumpMessages(), 1u);
  EXPECT_EQ(PumpMessages(), 1u);
  QueuedMessage m;
  ASSERT_TRUE(PeekMessage(m));
  EXPECT_EQ(m.message, WM_PAINT);
}

TEST_F(WindowTest, MinimisingGivesSizeZeroAndRestoringTheOldSize) {
  RecordingWindow w;
  Open(w);
  EXPECT_TRUE(w.Show(SW_MINIMIZE));
  EXPECT_THAT(w.Only({WM_SIZE}), ElementsAre(SeenMessage{WM_SIZE, SIZE_MINIMIZED, 0}));
  EXPECT_EQ(w.GetClientRect(), Rect{});
  // A minimised window shrinks to its top left corner, so width and height are both 0, in line
  // with the client rectangle.
  EXPECT_EQ(w.GetWindowRect(), (Rect{100, 50, 100, 50}));
  EXPECT_EQ(desktop_.NativeState(w.handle()), ShowState::kMinimised);
  // Nothing to paint while minimised, and a second minimise is no change.
  w.Invalidate();
  w.Show(SW_MINIMIZE);
  w.seen.clear();
  EXPECT_EQ(PumpMessages(), 0u);

  w.Show(SW_RESTORE);
  // The size from before the minimise is remembered and reported again, 640 by 480.
  EXPECT_THAT(w.Only({WM_SIZE}), ElementsAre(SeenMessage{WM_SIZE, SIZE_RESTORED, MakeSizeParam(640, 480)}));
  EXPECT_EQ(w.GetClientRect(), (Rect{0, 0, 640, 480}));
  PumpMessages();
  EXPECT_EQ(w.Only({WM_PAINT}).size(), 1u);

  // Maximised, then minimised, then restored: maximised again.
  w.seen.clear();
  w.Show(SW_SHOWMAXIMIZED);
  w.Show(SW_MINIMIZE);
  w.Show(SW_RESTORE);
  EXPECT_THAT(w.Only({WM_SIZE}), ElementsAre(SeenMessage{WM_SIZE, SIZE_MAXIMIZED, MakeSizeParam(1920, 1040)},
                                             SeenMessage{WM_SIZE, SIZE_MINIMIZED, 0},
                                             SeenMessage{WM_SIZE, SIZE_MAXIMIZED, MakeSizeParam(1920, 1040)}));
  // The normal place has survived both the maximise and the minimise.
  w.Show(SW_SHOWNORMAL);
  EXPECT_EQ(w.GetWindowRect(), kPlace);
}

TEST_F(WindowTest, AMaximiseAsksTheWindowItsSizeFirst) {
  RecordingWindow w;
  Open(w);
  MinMaxInfo asked;
  // lParam points at a structure the handler may change in place. The test copies the offered
  // values first, then asks for 800 by 600.
  w.onMessage = [&](std::uint32_t m, std::uintptr_t, std::intptr_t l) -> std::optional<std::intptr_t> {
    if (m != WM_GETMINMAXINFO) return std::nullopt;
    auto* info = reinterpret_cast<MinMaxInfo*>(l);
    asked = *info;
    info->maxWidth = 800;
    info->maxHeight = 600;
    return 0;
  };
  w.Show(SW_SHOWMAXIMIZED);
  EXPECT_EQ(asked.maxWidth, 1920);  // it is offered the work area
  EXPECT_EQ(asked.maxHeight, 1040);
  EXPECT_EQ(w.GetWindowRect(), (Rect{0, 0, 800, 600}));
  w.Show(SW_SHOWNORMAL);
  desktop_.Maximise(w.handle());  // the desktop's own maximise asks too
  // The desktop's request takes effect when the loop runs, unlike Show, which is complete on
  // return.
  PumpMessages();
  EXPECT_TRUE(w.IsMaximised());
  EXPECT_EQ(w.GetWindowRect(), (Rect{0, 0, 800, 600}));
  EXPECT_EQ(desktop_.NativeRect(w.handle()), (Rect{0, 0, 800, 600}));
  // A nonsense answer keeps the work area.
  w.Show(SW_SHOWNORMAL);
  // Changes the width to a negative value and leaves the rest to the default processing; the full
  // 1920 by 1040 is used.
  w.onMessage = [](std::uint32_t m, std::uintptr_t, std::intptr_t l) -> std::optional<std::intptr_t> {
    if (m == WM_GETMINMAXINFO) reinterpret_cast<MinMaxInfo*>(l)->maxWidth = -5;
    return std::nullopt;
  };
  w.Show(SW_SHOWMAXIMIZED);
  EXPECT_EQ(w.GetWindowRect(), (Rect{0, 0, 1920, 1040}));
}

TEST_F(WindowTest, MovingAsksTheHandlerFirstAndReportsWhatChanged) {
  RecordingWindow w;
  Open(w);
  w.onMessage = [](std::uint32_t m, std::uintptr_t, std::intptr_t l) -> std::optional<std::intptr_t> {
    // The handler edits the proposed position before it is applied, so the requested 800 by 600
    // ends up as 300 by 600, in the messages and on the desktop alike.
    if (m == WM_WINDOWPOSCHANGING) reinterpret_cast<WindowPos*>(l)->width = 300;  // keeps its width at 300
    return std::nullopt;
  };
  EXPECT_TRUE(MoveWindow(w.handle(), Rect{0, 0, 800, 600}));
  // Here the move is reported before the size, the reverse of the order at creation.
  EXPECT_EQ(w.Ids(), (std::vector<std::uint32_t>{WM_WINDOWPOSCHANGING, WM_MOVE, WM_SIZE}));
  EXPECT_EQ(w.seen[2], (SeenMessage{WM_SIZE, SIZE_RESTORED, MakeSizeParam(300, 600)}));
  EXPECT_EQ(desktop_.NativeRect(w.handle()), (Rect{0, 0, 300, 600}));
  Point p{10, 20};
  // The window sits at (0, 0) and its client area starts at its corner, so the point stays the
  // same.
  EXPECT_TRUE(ClientToScreen(w.handle(), p));
  EXPECT_EQ(p, (Point{10, 20}));
  // The same place again changes nothing.
  w.seen.clear();
  w.onMessage = nullptr;
  w.Move(Rect{0, 0, 300, 600});
  // The handler is asked even when nothing will change; the move and size reports are left out.
  EXPECT_EQ(w.Ids(), (std::vector<std::uint32_t>{WM_WINDOWPOSCHANGING}));
}

TEST_F(FakeTimeWindowTest, TimersFireAfterPaintAtTheirIntervalWithoutBursts) {
  RecordingWindow w;
  Open(w);
  EXPECT_EQ(SetTimer(w.handle(), 7, 5, nullptr), 7u);
  clock_.Advance(4);
  EXPECT_EQ(PumpMessages(), 0u);
  clock_.Advance(1);
  w.Invalidate(nullptr, false);
  w.Post(WM_USER);
  PumpMessages();
  // One pump shows the ranking: posted messages first, then painting, then timers, although the
  // timer was already due when the post was made.
  EXPECT_THAT(w.seen, ElementsAre(SeenMessage{WM_USER, 0, 0}, SeenMessage{WM_PAINT, 0, 0}, SeenMessage{WM_TIMER, 7, 0}));
  // A loop that comes late gets one WM_TIMER, not one per interval missed.
  w.seen.clear();
  // Ten intervals of 5 ms pass unattended, yet one WM_TIMER comes.
  clock_.Advance(50);
  PumpMessages();
  EXPECT_EQ(w.Ids(), (std::vector<std::uint32_t>{WM_TIMER}));
  // Restarting with the same id moves its due time.
  SetTimer(w.handle(), 7, 20, nullptr);
  // Due 20 ms after the restart, so 19 is still too early; the old 5 ms interval no longer counts.
  clock_.Advance(19);
  EXPECT_EQ(PumpMessages(), 0u);
  clock_.Advance(1);
  EXPECT_EQ(PumpMessages(), 1u);
  EXPECT_TRUE(KillTimer(w.handle(), 7));
  EXPECT_FALSE(KillTimer(w.handle(), 7));
  clock_.Advance(100);
  EXPECT_EQ(PumpMessages(), 0u);
}

// A timer procedure is a plain function without captures, so its calls are collected in a global.
// A test that uses it must clear it first.
std::vector<std::pair<WindowHandle, std::uintptr_t>> g_procCalls;
void RecordTimerProc(WindowHandle window, std::uint32_t message, std::uintptr_t id, std::uint32_t) {
  EXPECT_EQ(message, WM_TIMER);
  g_procCalls.emplace_back(window, id);
}

TEST_F(FakeTimeWindowTest, ATimerWithAProcedureCallsItInsteadOfTheHandler) {
  g_procCalls.clear();
  RecordingWindow w;
  Open(w);
  SetTimer(w.handle(), 19840323, 5, &RecordTimerProc);
  clock_.Advance(5);
  PumpMessages();
  EXPECT_THAT(g_procCalls, ElementsAre(std::make_pair(w.handle(), std::uintptr_t{19840323})));
  // The procedure takes the place of WM_TIMER, so the window itself hears nothing.
  EXPECT_THAT(w.seen, IsEmpty());
  // A posted WM_TIMER cannot name a procedure: it reaches the handler.
  w.Post(WM_TIMER, 99, reinterpret_cast<std::intptr_t>(&RecordTimerProc));
  PumpMessages();
  // Still one call: the address in the posted message's lParam was passed on as data and not
  // called.
  EXPECT_EQ(g_procCalls.size(), 1u);
  EXPECT_THAT(w.Ids(), ElementsAre(WM_TIMER));
  // Destroying the window kills its timers.
  w.Destroy();
  clock_.Advance(50);
  EXPECT_EQ(PumpMessages(), 0u);
  EXPECT_EQ(g_procCalls.size(), 1u);
}

TEST_F(FakeTimeWindowTest, ThreadTimersAndThreadMessagesGoToTheThreadHandler) {
  std::vector<QueuedMessage> heard;
  SetThreadMessageHandler([&](const QueuedMessage& m) { heard.push_back(m); });
  // With no window and an id of 0 the timer gets an id of its own, which is non-zero and differs
  // from the next one.
  const std::uintptr_t a = SetTimer(0, 0, 10, nullptr);
  const std::uintptr_t b = SetTimer(0, 0, 10, nullptr);
  EXPECT_NE(a, 0u);
  EXPECT_NE(a, b);
  ASSERT_TRUE(PostThreadMessage(CurrentThreadTarget(), WM_USER + 5, 1, 2));
  clock_.Advance(10);
  PumpMessages();
  // The posted message comes first, then the two timers, due at the same moment, in the order they
  // were set.
  ASSERT_EQ(heard.size(), 3u);
  EXPECT_EQ(heard[0].message, WM_USER + 5);
  EXPECT_EQ(heard[1].message, WM_TIMER);
  EXPECT_EQ(heard[1].wParam, a);
  EXPECT_EQ(heard[2].wParam, b);
  KillTimer(0, a);
  KillTimer(0, b);
  // The handler refers to a local of this test, so it must be removed before the test returns.
  SetThreadMessageHandler(nullptr);
}

TEST_F(WindowTest, TimersKeepFiringInsideAModalLoop) {
  RecordingWindow w;
  Open(w);
  int ticks = 0;
  w.onMessage = [&](std::uint32_t m, std::uintptr_t, std::intptr_t) -> std::optional<std::intptr_t> {
    if (m == WM_TIMER) ++ticks;
    return std::nullopt;
  };
  SetTimer(w.handle(), 1, 5, nullptr);
  // The condition is looked at after each dispatched message, so the loop ends at the third tick
  // and the count is exactly 3.
  EXPECT_TRUE(RunModalLoop([&] { return ticks >= 3; }));
  EXPECT_EQ(ticks, 3);
}

// A thread flooded with posts (each handled post posts the next) still
// ticks its timers and paints: the posts give them a turn.
TEST_F(WindowTest, APostFloodLetsTimersAndPaintsThrough) {
  RecordingWindow w;
  Open(w);
  constexpr long kMaxPosts = 5000000;  // far past any turn: a loop that starves ends here
  long posts = 0;
  int ticks = 0, paints = 0;
  w.onMessage = [&](std::uint32_t m, std::uintptr_t, std::intptr_t) -> std::optional<std::intptr_t> {
    if (m == WM_USER) {
      // Each handled post queues the next, so the queue does not run empty, and a loop that served
      // posts first without limit would reach neither timers nor paints.
      if (++posts < kMaxPosts) w.Post(WM_USER);
      return 0;
    }
    if (m == WM_TIMER) {
      ++ticks;
      // Paints are asked for by ticks alone, so three paints also prove three ticks.
      w.Invalidate(nullptr, false);
    }
    if (m == WM_PAINT) ++paints;
    return std::nullopt;
  };
  SetTimer(w.handle(), 1, 5, nullptr);
  w.Post(WM_USER);
  EXPECT_TRUE(RunModalLoop([&] { return paints >= 3 || posts >= kMaxPosts; }));
  EXPECT_LT(posts, kMaxPosts) << "the posts kept the timer from firing";
  EXPECT_GE(ticks, 3);
  KillTimer(w.handle(), 1);
  // With the handler gone, the post still queued is not followed by another, and the last pump can
  // come to an end.
  w.onMessage = nullptr;
  PumpMessages();
}

// A thread waiting for an event keeps its windows painted, and dispatches
// nothing else meanwhile; the event ends the wait with its index.
TEST_F(WindowTest, AWaitKeepsTheWindowsPaintedAndDispatchesNothingElse) {
  RecordingWindow w;
  Open(w);
  w.Post(WM_USER);
  w.Invalidate(nullptr, false);
  Event never(true, false), set(true, false);
  // This event is not set, so the full 60 ms pass and the wait reports a timeout. The window is
  // painted meanwhile, while the WM_USER posted before stays queued until the pump at the end of
  // the test.
  EXPECT_EQ(WaitKeepingWindowsAlive({&never}, 60), kWaitTimeout);
  EXPECT_EQ(w.Ids(), (std::vector<std::uint32_t>{WM_PAINT}));
  std::thread setter([&] { set.Set(); });
  // The result is the position in the list of the event that was set, here the second one, so 1.
  EXPECT_EQ(WaitKeepingWindowsAlive({&never, &set}, 5000), 1);
  setter.join();
  w.seen.clear();
  PumpMessages();
  EXPECT_EQ(w.Ids(), (std::vector<std::uint32_t>{WM_USER}));
}

// Globals again, because the timer procedure has no other way to reach the test's event. The test
// resets both before it starts the timer.
Event* g_boxRelease = nullptr;
int g_boxTicks = 0;
void CountBoxTick(WindowHandle, std::uint32_t, std::uintptr_t, std::uint32_t) {
  if (++g_boxTicks == 3) g_boxRelease->Set();
}

TEST_F(WindowTest, AModalMessageBoxKeepsTheOwnersTimerTickingAndItsInputOff) {
  RecordingWindow owner;
  Open(owner);
  Event release(true, false);
  g_boxRelease = &release;
  g_boxTicks = 0;
  bool ownerEnabledDuringBox = true;
  // The box answers only once the owner's timer has fired three times.
  HeadlessMessageBox inner([&](const MessageBoxRequest&) { EXPECT_TRUE(release.Wait(10000)); });
  owner.onMessage = [&](std::uint32_t m, std::uintptr_t w, std::intptr_t) -> std::optional<std::intptr_t> {
    if (m == WM_ENABLE && w == 0) ownerEnabledDuringBox = false;
    return std::nullopt;
  };
  SetTimer(owner.handle(), 19840323, 5, &CountBoxTick);
  ModalMessageBox box(inner);
  MessageBoxRequest request;
  request.buttons = MessageBoxButtons::kYesNo;
  request.defaultButton = 1;
  request.owner = owner.handle();
  // The default button is counted from 0, so 1 is the second of Yes and No.
  EXPECT_EQ(box.Show(request), kIdNo);
  EXPECT_GE(g_boxTicks, 3);
  EXPECT_FALSE(ownerEnabledDuringBox);
  EXPECT_TRUE(owner.IsEnabled());
  // The owner is disabled once and enabled once, with nothing left over after the box.
  EXPECT_THAT(owner.Only({WM_ENABLE}), ElementsAre(SeenMessage{WM_ENABLE, 0, 0}, SeenMessage{WM_ENABLE, 1, 0}));
}

TEST_F(WindowTest, AQuitRequestEndsTheLoopsAndPassesOutOfAModalLoop) {
  RecordingWindow w;
  Open(w);
  w.onMessage = [](std::uint32_t m, std::uintptr_t, std::intptr_t) -> std::optional<std::intptr_t> {
    if (m == WM_USER) PostQuitMessage(42);
    return std::nullopt;
  };
  w.Post(WM_USER);
  w.Post(WM_USER + 1);  // posted messages still come before the quit
  // The condition is never met, so only the quit can end this loop, and it returns false. The
  // request is not used up: RunMessageLoop still finds it and returns its code, 42.
  EXPECT_FALSE(RunModalLoop([] { return false; }));
  EXPECT_EQ(RunMessageLoop(), 42);
  EXPECT_EQ(w.Ids(), (std::vector<std::uint32_t>{WM_USER, WM_USER + 1}));
}

TEST_F(WindowTest, DestroyingTakesFocusAndCaptureAndHandsBackWhatWasQueued) {
  RecordingWindow w;
  Open(w);
  SetFocus(w.handle());
  SetCapture(w.handle());
  w.Post(WM_USER, 1, 2);
  // Saved because the checks after Destroy need the old handle.
  const WindowHandle h = w.handle();
  w.seen.clear();
  EXPECT_TRUE(w.Destroy());
  // Capture and focus are taken away first, while the window can still handle messages; the two
  // destruction messages come last.
  EXPECT_EQ(w.Ids(), (std::vector<std::uint32_t>{WM_CAPTURECHANGED, WM_KILLFOCUS, WM_DESTROY, WM_NCDESTROY}));
  // The message still in the queue is handed back to the window object instead of being dropped,
  // so its lParam can be looked after.
  ASSERT_EQ(w.undelivered.size(), 1u);
  EXPECT_EQ(w.undelivered[0].message, WM_USER);
  EXPECT_EQ(w.undelivered[0].lParam, 2);
  EXPECT_FALSE(IsWindow(h));
  EXPECT_FALSE(PostMessage(h, WM_USER, 0, 0));
  EXPECT_EQ(SendMessage(h, WM_USER, 0, 0), 0);
  EXPECT_EQ(GetFocus(), 0u);
  EXPECT_EQ(GetCapture(), 0u);
  EXPECT_FALSE(desktop_.HasNative(h));
  EXPECT_FALSE(w.Destroy());
}

TEST_F(WindowTest, FocusAndCaptureTellTheWindowsConcerned) {
  RecordingWindow a;
  RecordingWindow b;
  Open(a);
  Open(b);
  EXPECT_EQ(SetFocus(a.handle()), 0u);
  EXPECT_EQ(SetFocus(b.handle()), a.handle());
  EXPECT_EQ(GetFocus(), b.handle());
  // Each message names the other window involved: the one that gains the focus for WM_KILLFOCUS,
  // the one that loses it for WM_SETFOCUS, or 0 if there is none.
  EXPECT_THAT(a.seen, ElementsAre(SeenMessage{WM_SETFOCUS, 0, 0}, SeenMessage{WM_KILLFOCUS, b.handle(), 0}));
  EXPECT_THAT(b.seen, ElementsAre(SeenMessage{WM_SETFOCUS, a.handle(), 0}));
  EXPECT_EQ(SetFocus(b.handle()), b.handle());  // no change, no message
  EXPECT_EQ(b.seen.size(), 1u);

  EXPECT_EQ(SetCapture(a.handle()), 0u);
  EXPECT_EQ(desktop_.CapturedNative(), a.handle());
  EXPECT_EQ(SetCapture(b.handle()), a.handle());
  // For a capture change lParam holds the new owner; a plain release below gives 0.
  EXPECT_EQ(a.Only({WM_CAPTURECHANGED}), (std::vector<SeenMessage>{{WM_CAPTURECHANGED, 0, static_cast<std::intptr_t>(b.handle())}}));
  EXPECT_TRUE(ReleaseCapture());
  EXPECT_EQ(b.Only({WM_CAPTURECHANGED}), (std::vector<SeenMessage>{{WM_CAPTURECHANGED, 0, 0}}));
  EXPECT_EQ(GetCapture(), 0u);
  EXPECT_EQ(desktop_.CapturedNative(), 0u);
  SetFocus(0);
}

TEST_F(WindowTest, TheDefaultProcessingUsesTheClassCursorAndBackground) {
  WindowClass plain;
  WindowClass framed{"frame", CS_DBLCLKS, IDC_ARROW, 0x00102030};
  RecordingWindow a;
  RecordingWindow b;
  Open(a, plain);
  Open(b, framed);
  SetCursor(IDC_WAIT);
  // Packed as WM_SETCURSOR expects it: the hit area in the low word, the mouse message in the high
  // word.
  const std::intptr_t overClient = HTCLIENT | (WM_MOUSEMOVE << 16);
  // A class without a cursor answers 0 and leaves the wait cursor alone; the framed class sets its
  // arrow and answers 1.
  EXPECT_EQ(a.Send(WM_SETCURSOR, a.handle(), overClient), 0);
  EXPECT_EQ(GetCursor(), IDC_WAIT);
  EXPECT_EQ(b.Send(WM_SETCURSOR, b.handle(), overClient), 1);
  EXPECT_EQ(GetCursor(), IDC_ARROW);
  EXPECT_EQ(desktop_.CursorShape(), IDC_ARROW);

  // Counted first, because opening the window with a background has already erased it once.
  const std::size_t erasedBefore = desktop_.Erased().size();
  EXPECT_EQ(a.Send(WM_ERASEBKGND), 0);
  EXPECT_EQ(desktop_.Erased().size(), erasedBefore);
  const Rect part{5, 6, 50, 60};
  b.Invalidate(&part, true);
  // Just the invalidated part is erased, in the class colour, and not the whole client area.
  b.Update();
  ASSERT_EQ(desktop_.Erased().size(), erasedBefore + 1);
  EXPECT_EQ(desktop_.Erased().back().rect, part);
  EXPECT_EQ(desktop_.Erased().back().colour, 0x00102030u);
  EXPECT_EQ(desktop_.Erased().back().window, b.handle());

  // Closing destroys by default.
  a.Send(WM_CLOSE);
  EXPECT_FALSE(a.IsCreated());
}

TEST_F(WindowTest, TheCursorShowsWhileItsDisplayCountIsZeroOrMore) {
  EXPECT_EQ(ShowCursor(false), -1);
  EXPECT_FALSE(desktop_.CursorVisible());
  EXPECT_EQ(ShowCursor(false), -2);
  EXPECT_EQ(ShowCursor(true), -1);
  EXPECT_FALSE(desktop_.CursorVisible());
  // The count went from 0 to -1, -2, -1 and back to 0; the cursor shows again only at this last
  // step.
  EXPECT_EQ(ShowCursor(true), 0);
  EXPECT_TRUE(desktop_.CursorVisible());
  EXPECT_EQ(LoadCursor(IDC_HAND), IDC_HAND);
  EXPECT_EQ(LoadCursor(12345), 0u);
  SetCursor(IDC_HAND);
  EXPECT_EQ(SetCursor(IDC_ARROW), IDC_HAND);
  EXPECT_EQ(desktop_.CursorShape(), IDC_ARROW);
}

TEST_F(WindowTest, AMessageOnlyWindowTakesMessagesButNeverShows) {
  RecordingWindow w;
  ASSERT_TRUE(w.CreateMessageOnly("hidden"));
  // No size, move or show message: there is no place on the desktop to report.
  EXPECT_EQ(w.Ids(), (std::vector<std::uint32_t>{WM_CREATE}));
  EXPECT_FALSE(desktop_.HasNative(w.handle()));
  EXPECT_FALSE(w.Show(SW_SHOW));
  EXPECT_FALSE(w.IsVisible());
  // Posting is allowed from any thread. The message waits until the thread that made the window
  // pumps.
  std::thread other([h = w.handle()] { EXPECT_TRUE(PostMessage(h, WM_USER + 3, 4, 5)); });
  other.join();
  PumpMessages();
  EXPECT_EQ(w.seen.back(), (SeenMessage{WM_USER + 3, 4, 5}));
}

TEST_F(WindowTest, ASendFromAnotherThreadIsHandledOnTheOwnersThread) {
  RecordingWindow w;
  Open(w);
  const std::thread::id ui = std::this_thread::get_id();
  std::thread::id handledOn;
  w.onMessage = [&](std::uint32_t m, std::uintptr_t wp, std::intptr_t) -> std::optional<std::intptr_t> {
    if (m != WM_USER) return std::nullopt;
    handledOn = std::this_thread::get_id();
    return static_cast<std::intptr_t>(wp * 2);
  };
  std::atomic<std::intptr_t> answer{0};
  std::atomic<bool> done{false};
  // Taken here, because inside the sender the same call would name the sender's thread.
  const MessageTarget uiThread = CurrentThreadTarget();
  std::thread sender([&, h = w.handle()] {
    answer = SendMessage(h, WM_USER, 21, 0);
    done = true;
    // Setting the flag posts nothing, so a loop asleep at that moment would not look at its
    // condition again without being woken.
    WakeThread(uiThread);
  });
  // The loop has to run while the sender waits, as the send is handled from inside it.
  EXPECT_TRUE(RunModalLoop([&] { return done.load(); }));
  sender.join();
  EXPECT_EQ(answer.load(), 42);
  EXPECT_EQ(handledOn, ui);
}

// A thread with a window and a loop of its own, for sends that cross.
class WorkerThread {
 public:
  explicit WorkerThread(std::function<std::optional<std::intptr_t>(std::uint32_t, std::uintptr_t, std::intptr_t)> f) {
    // Started in the body and not in the initialiser list: thread_ is declared first, so the new
    // thread could otherwise use ready_ before it is built.
    thread_ = std::thread([this, f] {
      RecordingWindow w;
      w.onMessage = f;
      w.CreateMessageOnly();
      handle_ = w.handle();
      target_ = CurrentThreadTarget();
      ready_.Set();
      RunMessageLoop();
    });
    // After this the handle and target are written and can be read without a lock; the worker does
    // not change them again.
    ready_.Wait();
  }
  ~WorkerThread() {
    // Ends the worker's loop, so its window is destroyed on the thread that made it. The join must
    // follow, since destroying a running std::thread ends the program.
    PostThreadMessage(target_, WM_QUIT, 0, 0);
    thread_.join();
  }
  WindowHandle handle() const { return handle_; }
  MessageTarget thread() const { return target_; }

 private:
  std::thread thread_;
  Event ready_{true, false};
  WindowHandle handle_ = 0;
  MessageTarget target_ = 0;
};

TEST_F(WindowTest, SendsThatCrossBetweenTwoThreadsDoNotStall) {
  RecordingWindow mine;
  Open(mine);
  mine.onMessage = [](std::uint32_t m, std::uintptr_t wp, std::intptr_t) -> std::optional<std::intptr_t> {
    if (m == WM_USER + 1) return static_cast<std::intptr_t>(wp + 1);
    return std::nullopt;
  };
  const WindowHandle mineHandle = mine.handle();
  // The worker's handler sends back to this thread, which is waiting in its
  // own send meanwhile.
  WorkerThread worker([mineHandle](std::uint32_t m, std::uintptr_t wp, std::intptr_t) -> std::optional<std::intptr_t> {
    // With 4 sent, the worker asks this thread with 40, gets 41 and returns it. That works only if
    // a thread waiting in its own send still serves sends that come in.
    if (m == WM_USER) return SendMessage(mineHandle, WM_USER + 1, wp * 10, 0);
    return std::nullopt;
  });
  EXPECT_EQ(SendMessage(worker.handle(), WM_USER, 4, 0), 41);
}

TEST_F(WindowTest, ASendTimesOutWhenTheOwnerNeverLooksAndFailsForAGoneWindow) {
  Event release(true, false);
  Event created(true, false);
  WindowHandle stuck = 0;
  std::thread owner([&] {
    RecordingWindow w;
    w.CreateMessageOnly();
    stuck = w.handle();
    created.Set();
    // Blocks without a message loop, so a send to this window is not picked up.
    release.Wait();
    // Leaving destroys the window with the send still waiting.
  });
  created.Wait();
  std::intptr_t result = 7;
  EXPECT_FALSE(SendMessageTimeout(stuck, WM_USER, 0, 0, 20, &result));
  // A send that timed out leaves the caller's result as it was.
  EXPECT_EQ(result, 7);
  std::thread late([&] { release.Set(); });
  // Whether the window goes before or during this send, the answer is 0; the sender is not left
  // waiting for a window that is gone.
  EXPECT_EQ(SendMessage(stuck, WM_USER, 0, 0), 0);
  late.join();
  owner.join();
  EXPECT_FALSE(IsWindow(stuck));
}

TEST_F(WindowTest, EnablingTellsTheWindowAndADisabledWindowLosesTheCapture) {
  RecordingWindow w;
  ASSERT_TRUE(w.Create(WindowClass{}, "", WS_VISIBLE | WS_DISABLED, kPlace));
  EXPECT_FALSE(w.IsEnabled());
  // Like the disabling below, this returns whether the window was disabled before the call, not
  // whether the call succeeded.
  EXPECT_TRUE(w.Enable(true));  // it was disabled
  EXPECT_TRUE(IsWindowEnabled(w.handle()));
  SetCapture(w.handle());
  w.seen.clear();
  EXPECT_FALSE(EnableWindow(w.handle(), false));
  // The capture is taken away before the window is told that it is disabled.
  EXPECT_EQ(w.Ids(), (std::vector<std::uint32_t>{WM_CAPTURECHANGED, WM_ENABLE}));
  EXPECT_EQ(GetCapture(), 0u);
}

TEST_F(WindowTest, OperationsOnAWindowOfAnotherThreadAreRefused) {
  WorkerThread worker([](std::uint32_t, std::uintptr_t, std::intptr_t) { return std::nullopt; });
  EXPECT_TRUE(IsWindow(worker.handle()));
  // The handle is valid in every thread, but the object behind it is given out only on its own
  // thread. The calls below answer with their failure values for the same reason.
  EXPECT_EQ(FromHandle(worker.handle()), nullptr);
  EXPECT_EQ(SetTimer(worker.handle(), 1, 5, nullptr), 0u);
  EXPECT_EQ(SetFocus(worker.handle()), 0u);
  EXPECT_EQ(SetCapture(worker.handle()), 0u);
  Rect r;
  EXPECT_FALSE(GetWindowRect(worker.handle(), r));
}

}  // namespace
}  // namespace port

namespace port {
namespace {

TEST_F(WindowTest, TopMostAndIconReachTheDesktop) {
  RecordingWindow w;
  Open(w);
  EXPECT_TRUE(SetWindowTopMost(w.handle(), true));
  EXPECT_TRUE(desktop_.IsTopMost(w.handle()));
  EXPECT_TRUE(SetWindowTopMost(w.handle(), true));  // already: not counted again
  EXPECT_TRUE(SetWindowTopMost(w.handle(), false));
  EXPECT_FALSE(desktop_.IsTopMost(w.handle()));
  // Two requests to go on top reached the desktop as one, because the second changed nothing.
  EXPECT_EQ(desktop_.TopMostCount(w.handle()), 1);

  const std::uint32_t pixels[4 * 2] = {};
  EXPECT_EQ(desktop_.IconSize(w.handle()), (Point{0, 0}));
  EXPECT_TRUE(SetWindowIcon(w.handle(), pixels, 4, 2));
  EXPECT_EQ(desktop_.IconSize(w.handle()), (Point{4, 2}));
  EXPECT_FALSE(SetWindowIcon(w.handle(), nullptr, 4, 2));
  EXPECT_FALSE(SetWindowIcon(w.handle(), pixels, 0, 2));
  EXPECT_FALSE(SetWindowIcon(0, pixels, 4, 2));
  EXPECT_FALSE(SetWindowTopMost(0, true));
  // The refused calls, with no pixels, no width or no window, have left the earlier icon in place.
  EXPECT_EQ(desktop_.IconSize(w.handle()), (Point{4, 2}));
}

}  // namespace
}  // namespace port
