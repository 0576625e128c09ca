// The desktop's own message box: its text wrapped as a box wraps it, the
// layout of icon, text and buttons, the box window answering clicks, keys
// and its close while its owner waits disabled and keeps ticking (on the
// headless desktop), and its picture in an SDL window's surface under SDL's
// dummy video driver, where SDL's own events answer it.
#include "port/message_box_window.h"

#include <SDL.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <thread>
#include <vector>

#include "port/message_loop.h"
#include "port/window_headless.h"
#include "port/window_sdl.h"
#include "testing/fake_glyph_rasterizer.h"
#include "tests/support/recording_window.h"
#include "tests/support/sdl_dummy_desktop.h"
#include "tests/support/sdl_mouse.h"

namespace port {
namespace {

using ::testing::ElementsAre;
using L = MessageBoxLayout;

// ---- wrapping and layout -------------------------------------------------------------------

TEST(WrapBoxText, BreaksAtLineEndsAndAtTheWidthKeepingPhrasesAndWords) {
  struct Case {
    const char* text;
    int maxWidth;
    std::vector<std::string> lines;
  } cases[] = {
      {"a\r\nb\nc\rd", 100, {"a", "b", "c", "d"}},
      {"a\r\n\r\nb\r\n", 100, {"a", "", "b"}},
      {"", 100, {}},
      {"一二三四五六七八九十", 70, {"一二三四五", "六七八九十"}},  // 14-pixel cells
      {"一二三四五，六", 70, {"一二三四五，", "六"}},            // the comma stays with its phrase
      {"hello world again", 84, {"hello world", "again"}},        // 7-pixel cells: the word goes down whole
      {"abcdefghijklmn", 49, {"abcdefg", "hijklmn"}},             // a word longer than the line
      {"断线了 请尽快", 42, {"断线了", "请尽快"}},                // no line starts with the space
      {"a\tb\x01"
       "c",
       100,
       {"a bc"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(WrapBoxText(c.text, 14, c.maxWidth), c.lines);
  }
}

DesktopMessageBox ThreeButtonBox(MessageBoxIcon icon) {
  MessageBoxRequest r;
  r.text = "是否启动游戏大厅？";
  r.icon = icon;
  r.buttons = MessageBoxButtons::kYesNoCancel;
  return DescribeMessageBox(r, 0);
}

TEST(LayOutMessageBox, TheButtonsStandRightOnTheStripAndTheTextBesideTheIcon) {
  for (MessageBoxIcon icon : {MessageBoxIcon::kQuestion, MessageBoxIcon::kNone}) {
    SCOPED_TRACE(static_cast<int>(icon));
    const L layout = LayOutMessageBox(ThreeButtonBox(icon), 1000);
    ASSERT_EQ(layout.buttons.size(), 3u);
    EXPECT_EQ(layout.buttons.back().right, layout.width - 12);
    for (std::size_t i = 0; i < 3; ++i) {
      const Rect& b = layout.buttons[i];
      EXPECT_EQ(b.bottom - b.top, L::kButtonHeight);
      EXPECT_GE(b.right - b.left, L::kMinButtonWidth);
      EXPECT_GT(b.top, layout.stripTop);
      EXPECT_LT(b.bottom, layout.height);
      if (i > 0) {
        EXPECT_EQ(b.left, layout.buttons[i - 1].right + L::kButtonGap);
      }
    }
    EXPECT_EQ(layout.height, layout.stripTop + L::kStripHeight);
    EXPECT_EQ(layout.lines, std::vector<std::string>{"是否启动游戏大厅？"});
    EXPECT_LE(layout.text.x + BoxTextWidth(layout.lines[0], L::kTextHeight), layout.width - L::kMargin);
    if (icon == MessageBoxIcon::kNone) {
      EXPECT_TRUE(IsRectEmpty(layout.icon));
      EXPECT_EQ(layout.text.x, L::kMargin);
    } else {
      EXPECT_EQ(layout.icon.right - layout.icon.left, L::kIconSize);
      EXPECT_GT(layout.text.x, layout.icon.right);
      EXPECT_LE(layout.icon.bottom, layout.stripTop);
    }
  }
}

TEST(LayOutMessageBox, AnOverlongTextIsCutToTheScreenWithAnEllipsis) {
  MessageBoxRequest r;
  for (int i = 0; i < 200; ++i) r.text += "服务器的消息很长很长很长很长很长很长很长很长很长很长很长很长很长很长很长。\n";
  const L layout = LayOutMessageBox(DescribeMessageBox(r, 0), 400);
  EXPECT_LE(layout.height, 400);
  ASSERT_GE(layout.lines.size(), 2u);
  EXPECT_LT(layout.lines.size(), 20u);
  const std::string& last = layout.lines.back();
  EXPECT_EQ(last.substr(last.size() - 2), "…");
  EXPECT_LE(BoxTextWidth(last, L::kTextHeight), L::kMaxTextWidth);
}

// ---- the window on the headless desktop -----------------------------------------------------

class BoxWindowTest : public ::testing::Test {
 protected:
  using Step = std::function<void(MessageBoxWindow&)>;

  void SetUp() override {
    current_ = this;
    ASSERT_TRUE(owner_.Create(WindowClass{}, "table", WS_VISIBLE, kOwnerPlace));
    SetFocus(owner_.handle());
    PumpMessages();
    owner_.seen.clear();
  }
  void TearDown() override {
    owner_.Destroy();
    current_ = nullptr;
  }

  // Shows the box for the request, owned by the owner window, and takes the
  // steps one a tick while it waits; its answer.
  int Run(MessageBoxRequest request, std::vector<Step> steps) {
    request.owner = owner_.handle();
    MessageBoxWindow box(DescribeMessageBox(request, owner_.handle()));
    if (!box.Open()) return -100;
    box_ = &box;
    steps_ = std::move(steps);
    const std::uintptr_t timer = SetTimer(0, 0, 5, &NextStep);
    const int answer = box.RunModal();
    KillTimer(0, timer);
    box_ = nullptr;
    EXPECT_TRUE(steps_.empty()) << "steps left when the box answered";
    return answer;
  }

  // Where a button's centre is on the screen.
  Point ButtonCentre(MessageBoxWindow& box, std::size_t i) {
    const Rect& b = box.Layout().buttons.at(i);
    return box.ClientToScreen(Point{(b.left + b.right) / 2, (b.top + b.bottom) / 2});
  }
  Step Key(std::uint32_t key) {
    return [this, key](MessageBoxWindow&) {
      desktop_.Key(key, true);
      desktop_.Key(key, false);
    };
  }
  Step Press(std::size_t button) {
    return [this, button](MessageBoxWindow& box) {
      desktop_.MoveMouse(ButtonCentre(box, button));
      desktop_.Button(MouseButton::kLeft, true);
    };
  }
  Step Release(std::size_t button) {
    return [this, button](MessageBoxWindow& box) {
      desktop_.MoveMouse(ButtonCentre(box, button));
      desktop_.Button(MouseButton::kLeft, false);
    };
  }

  static void NextStep(WindowHandle, std::uint32_t, std::uintptr_t, std::uint32_t) {
    BoxWindowTest* self = current_;
    if (!self || !self->box_ || self->steps_.empty()) return;
    Step step = std::move(self->steps_.front());
    self->steps_.erase(self->steps_.begin());
    step(*self->box_);
  }

  static constexpr Rect kOwnerPlace{100, 100, 740, 580};
  HeadlessWindowBackend desktop_;
  ScopedWindowBackend desktopScope_{desktop_};
  ksl_testing::FakeGlyphRasterizer glyphs_;
  ScopedGlyphRasterizer glyphScope_{glyphs_};
  test_support::RecordingWindow owner_;
  MessageBoxWindow* box_ = nullptr;
  std::vector<Step> steps_;
  inline static BoxWindowTest* current_ = nullptr;
};

TEST_F(BoxWindowTest, ButtonsKeysAndTheCloseAnswerAsAWindowsBoxDoes) {
  struct Case {
    const char* what;
    MessageBoxButtons buttons;
    int defaultButton;
    std::vector<Step> steps;
    int answer;
  } cases[] = {
      {"Enter: the default", MessageBoxButtons::kOkCancel, 0, {Key(VK_RETURN)}, kIdOk},
      {"Enter: a second default", MessageBoxButtons::kOkCancel, 1, {Key(VK_RETURN)}, kIdCancel},
      {"Escape: No", MessageBoxButtons::kYesNo, 0, {Key(VK_ESCAPE)}, kIdNo},
      {"Escape: OK alone", MessageBoxButtons::kOk, 0, {Key(VK_ESCAPE)}, kIdOk},
      {"Tab twice, Enter", MessageBoxButtons::kYesNoCancel, 0, {Key(VK_TAB), Key(VK_TAB), Key(VK_RETURN)}, kIdCancel},
      {"Left wraps, Space", MessageBoxButtons::kRetryCancel, 0, {Key(VK_LEFT), Key(VK_SPACE)}, kIdCancel},
      {"a click", MessageBoxButtons::kYesNoCancel, 0, {Press(1), Release(1)}, kIdNo},
      {"let go elsewhere", MessageBoxButtons::kOkCancel, 1, {Press(0), Release(1), Key(VK_ESCAPE)}, kIdCancel},
      {"the close", MessageBoxButtons::kYesNo, 0, {[this](MessageBoxWindow& box) { desktop_.Close(box.handle()); }},
       MessageBoxWindow::kClosed},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    MessageBoxRequest r;
    r.text = "文本";
    r.buttons = c.buttons;
    r.defaultButton = c.defaultButton;
    EXPECT_EQ(Run(r, std::move(c.steps)), c.answer);
  }
}

int g_ownerTicks = 0;
void CountOwnerTick(WindowHandle, std::uint32_t, std::uintptr_t, std::uint32_t) { ++g_ownerTicks; }

TEST_F(BoxWindowTest, TheOwnerWaitsDisabledTicksAndTakesTheFocusBack) {
  g_ownerTicks = 0;
  SetTimer(owner_.handle(), 7, 5, &CountOwnerTick);
  WindowHandle box = 0;
  Rect place;
  bool ownerEnabled = true;
  Step wait = [&](MessageBoxWindow& shown) {
    box = shown.handle();
    place = shown.GetWindowRect();
    ownerEnabled = owner_.IsEnabled();
    // The box waits for the owner's timer to come three times.
    if (g_ownerTicks < 3) steps_.insert(steps_.begin(), wait);
  };
  MessageBoxRequest r;
  r.text = "与服务器连接断开。";
  EXPECT_EQ(Run(r, {wait, Key(VK_RETURN)}), kIdOk);
  EXPECT_GE(g_ownerTicks, 3);
  EXPECT_FALSE(ownerEnabled);
  EXPECT_TRUE(owner_.IsEnabled());
  EXPECT_THAT(owner_.Only({WM_ENABLE}), ElementsAre(test_support::SeenMessage{WM_ENABLE, 0, 0},
                                                     test_support::SeenMessage{WM_ENABLE, 1, 0}));
  EXPECT_EQ(GetFocus(), owner_.handle());
  EXPECT_FALSE(IsWindow(box));
  // Centred on its owner, as its dialog.
  EXPECT_NEAR((place.left + place.right) / 2, (kOwnerPlace.left + kOwnerPlace.right) / 2, 1);
  EXPECT_NEAR((place.top + place.bottom) / 2, (kOwnerPlace.top + kOwnerPlace.bottom) / 2, 1);
  KillTimer(owner_.handle(), 7);
}

TEST_F(BoxWindowTest, ItIsTheOwnersDialog) {
  WindowHandle owner = 0;
  MessageBoxRequest r;
  r.text = "文本";
  EXPECT_EQ(Run(r, {[&](MessageBoxWindow& box) { owner = desktop_.OwnerOf(box.handle()); }, Key(VK_RETURN)}), kIdOk);
  EXPECT_EQ(owner, owner_.handle());
}

TEST_F(BoxWindowTest, AQuitRequestEndsTheBoxAsClosedAndReachesTheLoopOutside) {
  MessageBoxRequest r;
  r.text = "文本";
  EXPECT_EQ(Run(r, {[](MessageBoxWindow&) { PostQuitMessage(3); }}), MessageBoxWindow::kClosed);
  EXPECT_TRUE(owner_.IsEnabled());
  EXPECT_EQ(RunMessageLoop(), 3);
}

TEST_F(BoxWindowTest, WithoutAFontNoBoxIsMade) {
  glyphs_.SetFailing(true);
  MessageBoxRequest r;
  r.text = "文本";
  testing::internal::CaptureStderr();
  EXPECT_EQ(Run(r, {}), -100);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("no font"), std::string::npos);
}

// ---- the picture in an SDL window (dummy video driver) ------------------------------------------

using SdlBoxTest = testing_support::SdlDummyDesktopTest;

// The box that has the focus on this thread.
MessageBoxWindow* ShownBox() { return dynamic_cast<MessageBoxWindow*>(FromHandle(GetFocus())); }

// Ink (dark pixels) of each character cell of a box's first line, as the
// window's surface shows it.
std::vector<std::vector<bool>> CellInk(const Presenter& presenter, const MessageBoxWindow& box, std::size_t cells) {
  std::vector<std::vector<bool>> ink;
  const Point at = box.Layout().text;
  const int top = at.y + (L::kLineHeight - L::kTextHeight) / 2;
  for (std::size_t c = 0; c < cells; ++c) {
    std::vector<bool> cell;
    for (int y = 0; y < L::kTextHeight; ++y)
      for (int x = 0; x < L::kTextHeight; ++x) {
        std::uint32_t colour = 0xFFFFFF;
        presenter.ReadPixel(at.x + static_cast<int>(c) * L::kTextHeight + x, top + y, &colour);
        cell.push_back(((colour >> 16) & 0xFF) < 0x80 && ((colour >> 8) & 0xFF) < 0x80 && (colour & 0xFF) < 0x80);
      }
    ink.push_back(std::move(cell));
  }
  return ink;
}

// What the surface showed, read once the box had painted; then Enter went
// to the box as an SDL event.
struct SeenBox {
  bool presented = false;
  int looks = 0;
  std::uint32_t body = 0, button = 0;
  std::vector<std::vector<bool>> ink;
};
SeenBox* g_seen = nullptr;

// A key pressed and let go in the box's SDL window, as SDL reports it.
void PushKey(const MessageBoxWindow& box, SDL_Keycode code) {
  testing_support::PushKeyPress(static_cast<SDL_Window*>(box.GetNativeWindow()), code);
}

void LookAndPressEnter(WindowHandle, std::uint32_t, std::uintptr_t, std::uint32_t) {
  MessageBoxWindow* box = ShownBox();
  if (!box || !box->GetNativeWindow() || g_seen->presented) return;
  const std::unique_ptr<Presenter> presenter = CreateWindowPresenter(*box);
  const Rect& ok = box->Layout().buttons.at(0);
  if (!presenter->ReadPixel(ok.left + 3, ok.top + 3, &g_seen->button) ||
      g_seen->button != box->Pixels()[static_cast<std::size_t>(ok.top + 3) * box->Layout().width + ok.left + 3]) {
    // Not painted yet; a box that never paints is closed in the end.
    if (++g_seen->looks == 1000) PushKey(*box, SDLK_ESCAPE);
    return;
  }
  presenter->ReadPixel(5, 5, &g_seen->body);
  g_seen->ink = CellInk(*presenter, *box, 9);
  g_seen->presented = true;
  PushKey(*box, SDLK_RETURN);
}

TEST_F(SdlBoxTest, TheSurfaceShowsTheChineseTextAndButtonsAndAnSdlKeyAnswers) {
  SeenBox seen;
  g_seen = &seen;
  const std::uintptr_t timer = SetTimer(0, 0, 5, &LookAndPressEnter);
  SdlMessageBox boxes;  // the box window
  MessageBoxRequest r;
  r.text = "与服务器连接断开。";
  r.caption = "牌局";
  r.icon = MessageBoxIcon::kError;
  r.buttons = MessageBoxButtons::kOkCancel;
  EXPECT_EQ(boxes.Show(r), kIdOk);
  KillTimer(0, timer);
  g_seen = nullptr;
  ASSERT_TRUE(seen.presented);
  EXPECT_EQ(seen.body, 0xFFFFFFu);
  EXPECT_EQ(seen.button, 0xE1E1E1u);
  // Every character shows ink of its own: Chinese glyphs, neither empty
  // cells nor one missing-glyph box for all.
  ASSERT_EQ(seen.ink.size(), 9u);
  for (std::size_t c = 0; c < seen.ink.size(); ++c) {
    EXPECT_GE(std::count(seen.ink[c].begin(), seen.ink[c].end(), true), 8) << "cell " << c;
    if (c > 0) {
      EXPECT_NE(seen.ink[c], seen.ink[c - 1]) << "cell " << c;
    }
  }
}

TEST_F(SdlBoxTest, ABoxAskedForOnAnotherThreadGoesToTheTerminal) {
  std::vector<std::string> logged;
  TerminalMessageBox terminal([&](const std::string& line) { logged.push_back(line); });
  ScopedTerminalMessageBox terminalScope(terminal);
  SdlMessageBox boxes;
  MessageBoxRequest r;
  r.text = "通讯线程创建失败。";
  int answer = 0;
  testing::internal::CaptureStderr();
  std::thread worker([&] { answer = boxes.Show(r); });
  worker.join();
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(answer, kIdOk);
  EXPECT_THAT(logged, ElementsAre(UnshownBoxLine(r, kIdOk)));
}

}  // namespace
}  // namespace port
