// The wait bar's colours and bands, and the communication thread: wait
// texts in its dialog, notices relayed to the frame window or freed.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/comm_thread.h"
#include "platform/ksl_socket.h"
#include "platform/ksl_wire.h"
#include "port/message_loop.h"

namespace {

// Packs red into the lowest byte, so Rgb(1, 2, 3) is 0x030201.
std::uint32_t Rgb(int r, int g, int b) { return static_cast<std::uint32_t>(r | (g << 8) | (b << 16)); }

TEST(WaitBar, BandsFadeFromTheForegroundAndStopAtTheBackground) {
  CWaitBar bar;
  bar.SetColors(0x1A462E, 0x429473);
  // The first colour given is the background (46, 70, 26), the second the foreground (115, 148,
  // 66). The bands lie 3, 2, 1, 0, 1 and 2 steps from the background, a step being a third of the
  // difference in whole numbers: 23, 26, 13. Blue therefore starts at 26 + 3 * 13 = 65, not 66.
  std::uint32_t expected[6] = {Rgb(115, 148, 65), Rgb(92, 122, 52), Rgb(69, 96, 39),
                               Rgb(46, 70, 26),   Rgb(69, 96, 39),  Rgb(92, 122, 52)};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(bar.Band(i), expected[i]) << i;
  bar.OnTimer();  // forward: every colour one band on, the last wraps to 0
  EXPECT_EQ(bar.Band(0), expected[5]);
  EXPECT_EQ(bar.Band(4), expected[3]);

  bar.SetColors(0x123456, 0x123456);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(bar.Band(i), 0x123456u);
}

TEST(WaitBar, LastBandTakesTheRest) {
  CWaitBar bar;
  bar.SetColors(0, 0xFFFFFF);
  port::Rect area{0, 0, 100, 9};
  // A band is 100 / 6 = 16 wide in whole pixels. The last starts at 5 * 16 = 80 and runs to 100,
  // so it is 20 wide and no strip is left unpainted.
  EXPECT_EQ(bar.BandRect(area, 0).right, 16);
  EXPECT_EQ(bar.BandRect(area, 4).left, 64);
  EXPECT_EQ(bar.BandRect(area, 5).left, 80);
  EXPECT_EQ(bar.BandRect(area, 5).right, 100);
  struct Count : WaitBarCanvas {
    void FillRect(const port::Rect&, std::uint32_t) override { ++fills; }
    int fills = 0;
  } canvas;
  bar.Paint(canvas, area);
  EXPECT_EQ(canvas.fills, 7);  // the background, then six bands
}

// Records what the dialog shows; read from the test thread.
class RecordingView : public WaitDialogView {
 public:
  void Show(const std::string& text) override { Add("show " + text); }
  void Hide() override { Add("hide"); }
  // Paints are counted but not logged, so the bar's animation does not disturb the number of log
  // entries the tests compare.
  void Paint(const CWaitBar&) override {
    std::lock_guard<std::mutex> lock(mutex_);
    ++paints_;
    changed_.notify_all();
  }
  // Looks through the whole log, so an entry that came before the call counts too, and gives false
  // when the time runs out. A second "hide" can't be told from the first this way; WaitForEntries
  // is there for that.
  bool WaitFor(const std::string& entry, int ms = 5000) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(ms), [&] {
      for (const auto& e : log_)
        if (e == entry) return true;
      return false;
    });
  }
  bool WaitForEntries(std::size_t n) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(5), [&] { return log_.size() >= n; });
  }
  bool WaitForPaints(int n) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(5), [&] { return paints_ >= n; });
  }
  std::vector<std::string> Log() {
    std::lock_guard<std::mutex> lock(mutex_);
    return log_;
  }

 private:
  // The dialog's calls come from the communication thread while the test reads, so the log changes
  // under the lock and waiting readers are woken.
  void Add(std::string entry) {
    std::lock_guard<std::mutex> lock(mutex_);
    log_.push_back(std::move(entry));
    changed_.notify_all();
  }
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> log_;
  int paints_ = 0;
};

TEST(CommThread, WaitTextsShowAndHide) {
  // Declared before the thread that shows its texts in it, so the view is destroyed after it.
  RecordingView view;
  CGameCommThread thread(view);
  ASSERT_TRUE(thread.Start(""));
  port::PostThreadMessage(thread.ThreadTarget(), WM_COMM_WAIT_TEXT, NewWaitText("connecting"), 0);
  ASSERT_TRUE(view.WaitFor("show connecting"));
  EXPECT_TRUE(view.WaitForPaints(3));  // the bar animates while shown
  // A text of 0 hides the dialog.
  port::PostThreadMessage(thread.ThreadTarget(), WM_COMM_WAIT_TEXT, 0, 0);
  ASSERT_TRUE(view.WaitFor("hide"));
  // With 1 as the last argument the dialog hides itself. The log has three entries until then:
  // show, hide, show.
  port::PostThreadMessage(thread.ThreadTarget(), WM_COMM_WAIT_TEXT, NewWaitText("bye"), 1);
  ASSERT_TRUE(view.WaitFor("show bye"));
  EXPECT_EQ(view.Log().size(), 3u);
  ASSERT_TRUE(view.WaitForEntries(4));  // hidden by itself after 1 s
  EXPECT_EQ(view.Log().back(), "hide");
  thread.Stop();
  EXPECT_FALSE(thread.IsRunning());
}

// The frame window's side: takes relayed notices and frees them.
class FrameWindow : public port::Window {
 public:
  std::intptr_t WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override {
    if (message == WM_KSL_NOTIFY) {
      auto* notice = reinterpret_cast<KslMessage*>(lParam);
      // The id is copied out before the notice is freed, as notice must not be touched afterwards.
      received.push_back(notice->header.messageId);
      KslFreeNotify(reinterpret_cast<KslPacketInfo*>(wParam), notice);
      return 0;
    }
    return DefWindowProc(message, wParam, lParam);
  }
  std::vector<std::uint32_t> received;
};

// Posts a notice with a packet info and 8 bytes of data. Both pointers travel as message
// parameters and whoever takes the message frees them, which is why release() gives up the smart
// pointer.
void PostNotice(port::MessageTarget to, std::uint32_t id) {
  auto* info = new KslPacketInfo{};
  KslMessage* notice = KslNewMessage().release();
  notice->header.messageId = id;
  notice->dataLength = 8;
  notice->data = KslMessage_AllocData(8);
  ASSERT_TRUE(port::PostThreadMessage(to, WM_KSL_NOTIFY, reinterpret_cast<std::uintptr_t>(info),
                                      reinterpret_cast<std::intptr_t>(notice)));
}

TEST(CommThread, NoticesGoToTheFrameWindowOnceNamedAndAreFreedBefore) {
  RecordingView view;
  CGameCommThread thread(view);
  ASSERT_TRUE(thread.Start(""));
  FrameWindow frame;
  ASSERT_TRUE(frame.CreateMessageOnly("frame"));
  // Messages are handled in the order posted, so this one meets a thread that has no target and
  // the next one a thread that has.
  PostNotice(thread.ThreadTarget(), 1);  // no target yet: freed on the thread
  port::PostThreadMessage(thread.ThreadTarget(), WM_COMM_SET_TARGET, frame.handle(), 0);
  PostNotice(thread.ThreadTarget(), 2);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  // The relayed notice arrives in this thread's own queue, so the test has to pump messages
  // itself; the deadline turns a lost notice into a failure instead of a hang.
  while (frame.received.empty() && std::chrono::steady_clock::now() < deadline) {
    port::PumpMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // Comparing the whole list also shows that notice 1 was not kept and relayed later.
  EXPECT_EQ(frame.received, std::vector<std::uint32_t>{2});
  frame.Destroy();
  PostNotice(thread.ThreadTarget(), 3);  // the frame window is gone: freed on the thread
  thread.Stop();
}

}  // namespace
