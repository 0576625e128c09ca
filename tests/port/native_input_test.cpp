// Desktop input turned into window messages, driven through the headless
// desktop as a user would: pointer, buttons and double clicks, capture,
// wheel, keys, text in GBK, keys typing characters while text input is
// off, focus, and the user's minimise, resize and close.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "port/clock.h"
#include "port/message_loop.h"
#include "port/window.h"
#include "port/window_headless.h"
#include "testing/fake_clock.h"
#include "tests/support/recording_window.h"

namespace port {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using test_support::RecordingWindow;
using test_support::SeenMessage;

// Style 0 lacks CS_DBLCLKS, so a quick second press on this class stays an ordinary press;
// kDoubleClicks asks for double clicks and also brings the arrow cursor.
const WindowClass kPlain{"plain", 0, 0, kNoBackground};
const WindowClass kDoubleClicks{"frame", CS_DBLCLKS, IDC_ARROW, kNoBackground};
// Screen coordinates: 740 - 100 by 530 - 50 gives a 640 x 480 window, and a screen point less
// (100, 50) is its client point.
constexpr Rect kPlace{100, 50, 740, 530};

class NativeInputTest : public ::testing::Test {
 protected:
  // Messages from creation are pumped out and cleared, so w.seen then holds what the test's own
  // steps cause. Only w is cleared, not windows opened earlier.
  void Open(RecordingWindow& w, const WindowClass& c = kPlain, const Rect& place = kPlace) {
    ASSERT_TRUE(w.Create(c, "", WS_VISIBLE, place));
    PumpMessages();
    w.seen.clear();
  }
  // The input messages that reached the window, after pumping.
  static std::vector<SeenMessage> Input(RecordingWindow& w) {
    PumpMessages();
    // WM_SETCURSOR, focus and paint messages are left out, so exact comparisons of input do not
    // depend on them; tests that need those read the window's record directly.
    return w.Only({WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_RBUTTONDOWN, WM_RBUTTONUP,
                   WM_RBUTTONDBLCLK, WM_MBUTTONDOWN, WM_MBUTTONUP, WM_MOUSEWHEEL, WM_KEYDOWN, WM_KEYUP, WM_CHAR,
                   WM_SYSKEYDOWN, WM_SYSKEYUP});
  }

  // Order matters: members are destroyed in reverse, so each scope ends while the clock or desktop
  // it was given still exists.
  ksl_testing::FakeClock clock_;
  ScopedClock clockScope_{clock_};
  HeadlessWindowBackend desktop_;
  ScopedWindowBackend desktopScope_{desktop_};
};

TEST_F(NativeInputTest, APointerMoveAsksForTheCursorThenPostsClientCoordinates) {
  RecordingWindow w;
  Open(w, kDoubleClicks);
  // A shape other than the class's arrow, so the arrow found after the move must have been set by
  // the move.
  SetCursor(IDC_WAIT);
  desktop_.SetModifiers(kModShift);
  desktop_.MoveMouse(Point{110, 70});
  // WM_SETCURSOR is sent at once; the move is posted.
  EXPECT_THAT(w.seen, ElementsAre(SeenMessage{WM_SETCURSOR, w.handle(), HTCLIENT | (WM_MOUSEMOVE << 16)}));
  EXPECT_EQ(desktop_.CursorShape(), IDC_ARROW);
  EXPECT_THAT(Input(w), ElementsAre(SeenMessage{WM_MOUSEMOVE, MK_SHIFT, MakePointParam(10, 20)}));
  // Off every window nothing is said.
  w.seen.clear();
  desktop_.MoveMouse(Point{5, 5});
  EXPECT_THAT(Input(w), IsEmpty());
  Point at;
  GetCursorPos(at);
  EXPECT_EQ(at, (Point{5, 5}));
}

struct DoubleClickCase {
  const char* name;
  bool classAsks;
  MouseButton button;
  std::uint32_t gapMs;
  Point secondAt;  // screen
  std::uint32_t secondMessage;
};

class DoubleClickTest : public NativeInputTest, public ::testing::WithParamInterface<DoubleClickCase> {};

// A full click, a pause, then a press without release. With moves and releases filtered out two
// presses remain, and the second's message tells whether they paired.
TEST_P(DoubleClickTest, TheSecondPress) {
  const DoubleClickCase& c = GetParam();
  RecordingWindow w;
  Open(w, c.classAsks ? kDoubleClicks : kPlain);
  desktop_.MoveMouse(Point{200, 200});
  desktop_.Click(c.button);
  // The fake clock makes the gap exact, so the limit can be pinned to the millisecond: 499 is
  // still a double click, 500 is not.
  clock_.Advance(c.gapMs);
  desktop_.MoveMouse(c.secondAt);
  desktop_.Button(c.button, true);
  std::vector<std::uint32_t> presses;
  for (const SeenMessage& m : Input(w))
    if (m.message != WM_MOUSEMOVE && m.message != WM_LBUTTONUP && m.message != WM_RBUTTONUP) presses.push_back(m.message);
  ASSERT_EQ(presses.size(), 2u);
  EXPECT_EQ(presses[1], c.secondMessage);
}

// Against the first press at (200, 200), a point 2 pixels off on both axes still pairs, while 3
// off on x alone does not.
INSTANTIATE_TEST_SUITE_P(
    Presses, DoubleClickTest,
    ::testing::Values(
        DoubleClickCase{"QuickSamePoint", true, MouseButton::kLeft, 100, {200, 200}, WM_LBUTTONDBLCLK},
        DoubleClickCase{"ClassDoesNotAsk", false, MouseButton::kLeft, 100, {200, 200}, WM_LBUTTONDOWN},
        DoubleClickCase{"TooLate", true, MouseButton::kLeft, 500, {200, 200}, WM_LBUTTONDOWN},
        DoubleClickCase{"JustInTime", true, MouseButton::kLeft, 499, {200, 200}, WM_LBUTTONDBLCLK},
        DoubleClickCase{"TwoPixelsAway", true, MouseButton::kLeft, 100, {202, 198}, WM_LBUTTONDBLCLK},
        DoubleClickCase{"ThreePixelsAway", true, MouseButton::kLeft, 100, {203, 200}, WM_LBUTTONDOWN},
        DoubleClickCase{"RightButton", true, MouseButton::kRight, 100, {200, 200}, WM_RBUTTONDBLCLK}),
    [](const ::testing::TestParamInfo<DoubleClickCase>& info) { return std::string(info.param.name); });

// The clock is not advanced and the pointer stays put, so time and distance always allow a pair;
// only the order and buttons of earlier presses decide.
TEST_F(NativeInputTest, ThePressAfterADoubleClickIsAPlainPressAndButtonsDoNotMix) {
  RecordingWindow w;
  Open(w, kDoubleClicks);
  desktop_.MoveMouse(Point{300, 300});
  PumpMessages();
  w.seen.clear();
  desktop_.Click(MouseButton::kLeft);
  desktop_.Click(MouseButton::kLeft);
  desktop_.Click(MouseButton::kLeft);
  // This right press comes between two left ones, so the last left press is plain though its place
  // and time match the one before.
  desktop_.Click(MouseButton::kRight);
  desktop_.Click(MouseButton::kLeft);
  std::vector<std::uint32_t> ids;
  for (const SeenMessage& m : Input(w)) ids.push_back(m.message);
  EXPECT_EQ(ids, (std::vector<std::uint32_t>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP,
                                             WM_LBUTTONDOWN, WM_LBUTTONUP, WM_RBUTTONDOWN, WM_RBUTTONUP,
                                             WM_LBUTTONDOWN, WM_LBUTTONUP}));
}

// wParam holds the state after the event: a press already counts its own button and a release no
// longer does, so the left release reports MK_CONTROL | MK_RBUTTON.
TEST_F(NativeInputTest, ButtonFlagsFollowTheButtonsHeld) {
  RecordingWindow w;
  Open(w);
  desktop_.SetModifiers(kModControl);
  desktop_.MoveMouse(Point{150, 100});
  desktop_.Button(MouseButton::kLeft, true);
  desktop_.Button(MouseButton::kRight, true);
  desktop_.MoveMouse(Point{151, 100});
  desktop_.Button(MouseButton::kLeft, false);
  desktop_.Button(MouseButton::kMiddle, true);
  std::vector<std::uintptr_t> flags;
  for (const SeenMessage& m : Input(w)) flags.push_back(m.wParam);
  EXPECT_EQ(flags, (std::vector<std::uintptr_t>{MK_CONTROL, MK_CONTROL | MK_LBUTTON, MK_CONTROL | MK_LBUTTON | MK_RBUTTON,
                                                MK_CONTROL | MK_LBUTTON | MK_RBUTTON, MK_CONTROL | MK_RBUTTON,
                                                MK_CONTROL | MK_RBUTTON | MK_MBUTTON}));
}

TEST_F(NativeInputTest, TheCapturingWindowGetsTheMouseEverywhereInItsOwnCoordinates) {
  RecordingWindow left;
  RecordingWindow right;
  // With its corner at (0, 0) this window's client coordinates equal screen coordinates, so the
  // points expected below are the raw pointer positions.
  Open(left, kPlain, Rect{0, 0, 400, 400});
  Open(right, kPlain, Rect{500, 0, 900, 400});
  desktop_.MoveMouse(Point{100, 100});
  desktop_.Button(MouseButton::kLeft, true);
  SetCapture(left.handle());
  PumpMessages();
  left.seen.clear();
  desktop_.MoveMouse(Point{600, 50});   // over the other window
  desktop_.MoveMouse(Point{450, -20});  // over no window
  desktop_.Button(MouseButton::kLeft, false);
  EXPECT_THAT(Input(left), ElementsAre(SeenMessage{WM_MOUSEMOVE, MK_LBUTTON, MakePointParam(600, 50)},
                                       SeenMessage{WM_MOUSEMOVE, MK_LBUTTON, MakePointParam(450, -20)},
                                       SeenMessage{WM_LBUTTONUP, 0, MakePointParam(450, -20)}));
  EXPECT_THAT(left.Only({WM_SETCURSOR}), IsEmpty());
  EXPECT_THAT(right.seen, IsEmpty());
  // The y half must be read back with its sign: as an unsigned 16-bit value, -20 would come out as
  // 65516.
  EXPECT_EQ(PointParamY(MakePointParam(450, -20)), -20);
  ReleaseCapture();
}

TEST_F(NativeInputTest, TheWheelGoesToTheFocusWithAScreenPoint) {
  RecordingWindow under;
  RecordingWindow focused;
  Open(under, kPlain, Rect{0, 0, 400, 400});
  Open(focused, kPlain, Rect{500, 0, 900, 400});
  desktop_.GiveFocus(focused.handle());
  desktop_.MoveMouse(Point{50, 60});
  desktop_.SetModifiers(kModShift);
  // One notch counts 120, so -2 becomes -240. The point stays (50, 60) on the screen; in the
  // focused window's client coordinates it would be (-450, 60).
  desktop_.Wheel(-2);
  desktop_.Wheel(1);
  EXPECT_THAT(Input(focused), ElementsAre(SeenMessage{WM_MOUSEWHEEL, MakeWheelParam(-240, MK_SHIFT), MakePointParam(50, 60)},
                                          SeenMessage{WM_MOUSEWHEEL, MakeWheelParam(120, MK_SHIFT), MakePointParam(50, 60)}));
  EXPECT_EQ(WheelParamDelta(MakeWheelParam(-240, MK_SHIFT)), -240);
  EXPECT_THAT(under.Only({WM_MOUSEWHEEL}), IsEmpty());
}

TEST_F(NativeInputTest, KeysGoToTheFocusWithTheirKeyDataAndControlCharacters) {
  RecordingWindow w;
  Open(w);
  desktop_.Key('A', true);  // no focus yet: nobody hears it
  EXPECT_THAT(Input(w), IsEmpty());
  desktop_.GiveFocus(w.handle());
  w.seen.clear();
  desktop_.Key(VK_RETURN, true);
  // The third argument marks a repeat: WM_KEYDOWN and its WM_CHAR both come again, now with
  // KEYDATA_WAS_DOWN set.
  desktop_.Key(VK_RETURN, true, true);
  desktop_.Key(VK_RETURN, false);
  desktop_.SetModifiers(kModControl);
  // With Control held, C types control character 0x03, which is the letter code 0x43 cut to its
  // low five bits.
  desktop_.Key('C', true);
  desktop_.SetModifiers(kModAlt);
  // Alt turns the key messages into WM_SYSKEYDOWN and WM_SYSKEYUP with KEYDATA_ALT set, and no
  // WM_CHAR follows.
  desktop_.Key('X', true);
  desktop_.Key('X', false);
  const std::intptr_t down = MakeKeyData(1, 0, 0);
  const std::intptr_t again = MakeKeyData(1, 0, KEYDATA_WAS_DOWN);
  const std::intptr_t up = MakeKeyData(1, 0, KEYDATA_WAS_DOWN | KEYDATA_RELEASED);
  EXPECT_THAT(Input(w), ElementsAre(SeenMessage{WM_KEYDOWN, VK_RETURN, down}, SeenMessage{WM_CHAR, 0x0D, down},
                                    SeenMessage{WM_KEYDOWN, VK_RETURN, again}, SeenMessage{WM_CHAR, 0x0D, again},
                                    SeenMessage{WM_KEYUP, VK_RETURN, up}, SeenMessage{WM_KEYDOWN, 'C', down},
                                    SeenMessage{WM_CHAR, 0x03, down},
                                    SeenMessage{WM_SYSKEYDOWN, 'X', MakeKeyData(1, 0, KEYDATA_ALT)},
                                    SeenMessage{WM_SYSKEYUP, 'X', MakeKeyData(1, 0, KEYDATA_ALT | KEYDATA_WAS_DOWN | KEYDATA_RELEASED)}));
  EXPECT_EQ(KeyDataRepeat(down), 1u);
  EXPECT_EQ(KeyDataFlags(up), 0xC000u);
}

TEST_F(NativeInputTest, TextArrivesAsOneCharacterMessagePerGbkByte) {
  RecordingWindow w;
  Open(w);
  desktop_.GiveFocus(w.handle());
  // 'a' is the single byte 0x61 and the Chinese character the GBK pair 0xD6 0xD0, lead byte first,
  // so two characters give three messages, whatever their length in UTF-8.
  desktop_.Type(reinterpret_cast<const char*>(u8"a中"));
  std::vector<std::uintptr_t> bytes;
  for (const SeenMessage& m : Input(w)) {
    EXPECT_EQ(m.message, WM_CHAR);
    bytes.push_back(m.wParam);
  }
  EXPECT_EQ(bytes, (std::vector<std::uintptr_t>{0x61, 0xD6, 0xD0}));
}

TEST_F(NativeInputTest, WhileTextInputIsOffPrintableKeysTypeTheirCharacters) {
  RecordingWindow w;
  Open(w);
  desktop_.GiveFocus(w.handle());
  ASSERT_TRUE(SetTextInput(w.handle(), false, nullptr));
  struct Case {
    std::uint32_t key;
    std::uint32_t modifiers;
    std::uintptr_t typed;  // 0: no character
  };
  // Caps Lock and Shift cancel each other for letters, giving 'a'. The keypad's 4 types a digit
  // only with Num Lock on, while its multiply key types '*' without it.
  const Case cases[] = {
      {'A', 0, 'a'},
      {'A', kModShift, 'A'},
      {'A', kModCapsLock, 'A'},
      {'A', kModCapsLock | kModShift, 'a'},
      {'7', 0, '7'},
      {'7', kModShift, '&'},
      {'0', kModShift, ')'},
      {'1', kModCapsLock, '1'},  // Caps Lock is for letters only
      {VK_SPACE, kModShift, ' '},
      {VK_OEM_2, 0, '/'},
      {VK_OEM_2, kModShift, '?'},
      {VK_OEM_5, 0, '\\'},
      {VK_OEM_7, kModShift, '"'},
      {VK_NUMPAD0 + 4, kModNumLock, '4'},
      {VK_NUMPAD0 + 4, 0, 0},  // the arrow key of the keypad
      {VK_DECIMAL, kModNumLock, '.'},
      {VK_MULTIPLY, 0, '*'},
      {VK_RETURN, 0, 0x0D},     // control characters as always
      {'A', kModControl, 0x01},  // and no letter after them
      {'A', kModAlt, 0},
      {VK_LEFT, 0, 0},
      {VK_F1, kModShift, 0},
  };
  for (const Case& c : cases) {
    desktop_.SetModifiers(c.modifiers);
    desktop_.Key(c.key, true);
    std::vector<std::uintptr_t> typed;
    for (const SeenMessage& m : Input(w))
      if (m.message == WM_CHAR) typed.push_back(m.wParam);
    // A typed value of 0 becomes an empty list, so an unwanted character fails the row just as a
    // missing one does.
    EXPECT_EQ(typed, c.typed ? std::vector<std::uintptr_t>{c.typed} : std::vector<std::uintptr_t>{})
        << "key " << c.key << " modifiers " << c.modifiers;
    desktop_.Key(c.key, false);
    Input(w);
    w.seen.clear();
  }
  desktop_.SetModifiers(0);
  // The desktop's own text would come twice: it is dropped.
  desktop_.Type("a");
  EXPECT_THAT(Input(w), IsEmpty());

  // Text input on again: keys type nothing, text comes from the desktop.
  ASSERT_TRUE(SetTextInput(w.handle(), true, nullptr));
  // The same key now yields WM_KEYDOWN alone, and the one 'a' that arrives comes from Type, not
  // from the key.
  desktop_.Key('A', true);
  desktop_.Type("a");
  EXPECT_THAT(Input(w), ElementsAre(SeenMessage{WM_KEYDOWN, 'A', MakeKeyData(1, 0, 0)},
                                    SeenMessage{WM_CHAR, 'a', MakeKeyData(1, 0, 0)}));
}

TEST_F(NativeInputTest, LosingTheDesktopFocusReleasesTheCaptureAndKillsTheFocus) {
  RecordingWindow w;
  Open(w);
  desktop_.GiveFocus(w.handle());
  EXPECT_EQ(GetFocus(), w.handle());
  SetCapture(w.handle());
  w.seen.clear();
  // The order is part of the check: the capture is given up first, and only then is the focus
  // killed.
  desktop_.TakeFocus();
  EXPECT_EQ(w.Ids(), (std::vector<std::uint32_t>{WM_CAPTURECHANGED, WM_KILLFOCUS}));
  EXPECT_EQ(GetFocus(), 0u);
  EXPECT_EQ(GetCapture(), 0u);
  EXPECT_EQ(desktop_.CapturedNative(), 0u);
}

TEST_F(NativeInputTest, ADisabledWindowGetsNoInput) {
  RecordingWindow w;
  Open(w);
  // Focus comes first, so the wheel, key and text below are not ignored merely because no window
  // was ever focused.
  desktop_.GiveFocus(w.handle());
  w.Enable(false);
  w.seen.clear();
  desktop_.MoveMouse(Point{150, 100});
  desktop_.Click();
  desktop_.Wheel(1);
  desktop_.Key('A', true);
  desktop_.Type("x");
  PumpMessages();
  EXPECT_THAT(w.seen, IsEmpty());
}

TEST_F(NativeInputTest, TheUsersMinimiseResizeAndCloseReachTheWindow) {
  RecordingWindow w;
  Open(w);
  desktop_.Minimise(w.handle());
  desktop_.Minimise(w.handle());  // no change
  EXPECT_EQ(w.GetClientRect(), Rect{});
  desktop_.Restore(w.handle());
  desktop_.Resize(w.handle(), 800, 600);
  desktop_.Resize(w.handle(), 800, 600);
  desktop_.Maximise(w.handle());
  // Six calls give four WM_SIZE messages, because the second minimise and the resize to the size
  // it already has change nothing and stay silent.
  EXPECT_THAT(w.Only({WM_SIZE}), ElementsAre(SeenMessage{WM_SIZE, SIZE_MINIMIZED, 0},
                                             SeenMessage{WM_SIZE, SIZE_RESTORED, MakeSizeParam(640, 480)},
                                             SeenMessage{WM_SIZE, SIZE_RESTORED, MakeSizeParam(800, 600)},
                                             SeenMessage{WM_SIZE, SIZE_MAXIMIZED, MakeSizeParam(1920, 1040)}));
  EXPECT_EQ(w.GetWindowRect(), (Rect{0, 0, 1920, 1040}));
  w.seen.clear();
  desktop_.Expose(w.handle());
  PumpMessages();
  EXPECT_EQ(w.Only({WM_PAINT}).size(), 1u);
  desktop_.Close(w.handle());
  // Ids leaves out the kinds it is given, unlike Only: the WM_PAINT from the exposure is still
  // recorded, and only the closing sequence should remain.
  EXPECT_EQ(w.Ids({WM_PAINT, WM_ERASEBKGND}), (std::vector<std::uint32_t>{WM_CLOSE, WM_DESTROY, WM_NCDESTROY}));
  EXPECT_FALSE(w.IsCreated());
}

}  // namespace
}  // namespace port
