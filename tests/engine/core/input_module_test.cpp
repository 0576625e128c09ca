// The input module: hover, press, click, double click, drag, focus, modal
// scope, key listener, keys and GBK characters, wheel, hover timing, the
// cursor and the engine window's edges; and whole input sequences fed as a
// user would through a headless engine window.
#include "engine/core/input_module.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/input_forwarding.h"
#include "port/message_loop.h"
#include "port/window_headless.h"
#include "scene_fixture.h"

namespace engine_test {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The corner is not at (0, 0), so screen and client coordinates differ and a mix-up of the two
// changes the numbers.
constexpr port::Rect kWindow{100, 50, 1124, 818};  // 1024 x 768, the view's size

// Calls the module's handlers directly, in client coordinates except for the wheel. A handler
// changes the input state at once, but the events it queues reach the objects only when the core
// updates, in Tick or Settle. Tests use this gap to check the state first and the events
// afterwards.
class InputTest : public SceneTest {
 protected:
  InputTest() {
    EXPECT_TRUE(window_.Create(port::WindowClass{}, "engine", port::WS_VISIBLE, kWindow));
    core_.Init(window_.handle());
    // Handed over to the core, which is told to load it; the fixture keeps only a plain pointer
    // and never deletes it.
    input_ = new InputModule();
    EXPECT_EQ(core_.LoadModule(input_, true, true), KESTRION_RETURN_OK);
    // Inside the window, so the pointer counts as in the window when a test starts.
    desktop_.SetCursorPos(port::Point{500, 400});
    Settle();
  }

  // A shown object at (x, y) that hears the listed input types itself.
  RecordingObject* Button(double x, double y, std::initializer_list<EventType> types, double size = 40) {
    auto* object = Place(x, y, size, size);
    for (EventType type : types) object->SubscribeSelf(type);
    object->onEvent = [this, object](const EventRecord& r) {
      // Copies the snapshot during delivery, because param2 points into a pool that takes the
      // memory back afterwards.
      if (IsInputEvent(r.type) && r.param2) states_[object].push_back(*reinterpret_cast<const InputState*>(r.param2));
    };
    return object;
  }
  // The input types the object heard, in order; forgotten afterwards.
  static std::vector<EventType> Heard(RecordingObject* object) {
    std::vector<EventType> types;
    for (const EventRecord& r : object->heard)
      if (IsInputEvent(r.type)) types.push_back(r.type);
    object->heard.clear();
    return types;
  }
  // Long enough for every module to update, the input module included.
  void Settle() {
    // One more than the module's update interval of 100 ms.
    clock_.Advance(101);
    core_.Update();
    core_.Update();  // the releases posted by the delivery are collected
  }
  InputState State() const {
    InputState s;
    input_->GetInputState(&s);
    return s;
  }
  static std::uint32_t InUse(MemoryPool* pool) { return pool->TotalBytes() - pool->FreeBytes(); }

  // The order of these three matters: the window needs the installed backend when it is created
  // and must be gone before the scope and the backend are destroyed.
  port::HeadlessWindowBackend desktop_;
  port::ScopedWindowBackend desktopScope_{desktop_};
  port::Window window_;
  InputModule* input_ = nullptr;
  // Snapshots by object, in order of delivery. Heard does not clear them, so indexes run on across
  // ticks.
  std::map<SceneObject*, std::vector<InputState>> states_;
};

TEST_F(InputTest, TheModuleIsSetUpAsTheEngineExpects) {
  EXPECT_EQ(input_->GetId(), MODULE_ID_INPUT);
  EXPECT_STREQ(input_->GetName(), "InputModule");
  EXPECT_EQ(input_->GetUpdateInterval(), 100u);
  EXPECT_EQ(input_->GetQueueLimit(), 1024u);
  EXPECT_EQ(input_->GetHoverDelay(), 500u);
  EXPECT_EQ(input_->GetCursor(), port::IDC_ARROW);
  EXPECT_EQ(State().snapshotPool, input_->GetSnapshotPool());
  // A message the module does not know is still answered with 1.
  EXPECT_EQ(input_->OnMessage(12345, 0, 0), 1);
}

TEST_F(InputTest, MovingOverAnObjectEntersMovesAndLeavesIt) {
  auto* a = Button(200, 200, {EV_MOUSE_ENTER, EV_MOUSE_MOVE, EV_MOUSE_LEAVE});
  input_->OnMouseMove(200, 200, 0);
  input_->OnMouseMove(205, 201, 0);
  // Leaving brings no further move: the old object hears only the leave.
  input_->OnMouseMove(600, 600, 0);
  Tick();
  EXPECT_THAT(Heard(a), ElementsAre(EV_MOUSE_ENTER, EV_MOUSE_MOVE, EV_MOUSE_MOVE, EV_MOUSE_LEAVE));
  // Each record carries the state as it was when it was queued.
  const auto& seen = states_[a];
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0].hovered, a->GetId());
  EXPECT_EQ(seen[2].x, 205);
  // The deltas are taken from the previous move, 205 - 200 and 201 - 200.
  EXPECT_EQ(seen[2].dx, 5);
  EXPECT_EQ(seen[2].dy, 1);
  EXPECT_EQ(State().hovered, 0u);
}

TEST_F(InputTest, PressAndReleaseOnAnObjectClicksIt) {
  auto* a = Button(200, 200, {EV_LBUTTON_DOWN, EV_LBUTTON_UP, EV_LBUTTON_CLICK, EV_BUTTON_RELEASE});
  input_->OnMouseMove(200, 200, 0);
  input_->OnLButtonDown(200, 200, 0);
  input_->OnLButtonUp(200, 200, 0);
  Tick();
  // The click follows the up, and the general release event comes last.
  EXPECT_THAT(Heard(a), ElementsAre(EV_LBUTTON_DOWN, EV_LBUTTON_UP, EV_LBUTTON_CLICK, EV_BUTTON_RELEASE));
}

TEST_F(InputTest, PressMoveOffAndReleaseGivesNoClickAndTheLeaveComesAtTheRelease) {
  auto* a = Button(200, 200,
                   {EV_LBUTTON_DOWN, EV_LBUTTON_UP, EV_LBUTTON_CLICK, EV_LBUTTON_DRAG, EV_MOUSE_LEAVE, EV_MOUSE_ENTER});
  auto* b = Button(400, 200, {EV_MOUSE_ENTER, EV_LBUTTON_UP});
  input_->OnMouseMove(200, 200, 0);
  input_->OnLButtonDown(200, 200, 0);
  input_->OnMouseMove(300, 200, 0);
  input_->OnMouseMove(300, 200, 0);  // no movement: no drag
  input_->OnMouseMove(400, 200, 0);  // over b: a stays the hovered object
  EXPECT_EQ(State().hovered, a->GetId());
  input_->OnLButtonUp(400, 200, 0);
  // Nothing was delivered before this tick, so the drags had not yet moved the object while the
  // handlers looked for what lies under the pointer.
  Tick();
  // Two drags for three moves, since the repeated position does not count. The leave is held back
  // until the button is up, and only then does the other object hear its enter.
  EXPECT_THAT(Heard(a), ElementsAre(EV_MOUSE_ENTER, EV_LBUTTON_DOWN, EV_LBUTTON_DRAG, EV_LBUTTON_DRAG, EV_LBUTTON_UP,
                                    EV_MOUSE_LEAVE));
  EXPECT_THAT(Heard(b), ElementsAre(EV_MOUSE_ENTER));
  EXPECT_EQ(State().hovered, b->GetId());
}

TEST_F(InputTest, AKeyReleaseDuringADragKeepsTheDragGoing) {
  auto* a = Button(200, 200, {EV_LBUTTON_DRAG});
  input_->OnMouseMove(200, 200, 0);
  input_->OnLButtonDown(200, 200, 0);
  input_->OnKeyDown(port::VK_SHIFT, 1, 0);
  // Letting go of a key must not end the held state of the mouse button, or the next move would
  // not be a drag.
  input_->OnKeyUp(port::VK_SHIFT, 1, 0xC000);
  input_->OnMouseMove(210, 200, 0);
  Tick();
  EXPECT_THAT(Heard(a), ElementsAre(EV_LBUTTON_DRAG));
}

struct DoubleClickCase {
  const char* name;
  std::uint32_t waitMs;  // module time between the presses
  bool samePoint;
  bool subscribed;  // to EV_LBUTTON_DBLCLK
  // What the object hears over both presses; the releases are not subscribed to.
  std::vector<EventType> heard;
};

class InputDoubleClickTest : public InputTest, public ::testing::WithParamInterface<DoubleClickCase> {};

TEST_P(InputDoubleClickTest, TheSecondPress) {
  const DoubleClickCase& c = GetParam();
  auto* a = Button(200, 200, {EV_LBUTTON_DOWN});
  if (c.subscribed) a->SubscribeSelf(EV_LBUTTON_DBLCLK);
  input_->OnMouseMove(200, 200, 0);
  input_->OnLButtonDown(200, 200, 0);
  input_->OnLButtonUp(200, 200, 0);
  // Time passes in steps of 101 ms: 404 takes four rounds and 505 takes five. The limit of the
  // double click lies between these two.
  for (std::uint32_t waited = 0; waited < c.waitMs; waited += 101) Settle();
  input_->OnLButtonDown(c.samePoint ? 200 : 201, 200, 0);
  Tick();
  EXPECT_EQ(Heard(a), c.heard);
}

// The first entry of each list is the first press, the second is what the second press became. A
// double click found by the module takes the place of the press. If the time, the point or the
// subscription does not fit, a plain press comes instead, so no press is lost.
INSTANTIATE_TEST_SUITE_P(
    Presses, InputDoubleClickTest,
    ::testing::Values(DoubleClickCase{"Quick", 0, true, true, {EV_LBUTTON_DOWN, EV_LBUTTON_DBLCLK}},
                      DoubleClickCase{"WithinTheInterval", 404, true, true, {EV_LBUTTON_DOWN, EV_LBUTTON_DBLCLK}},
                      DoubleClickCase{"TooLate", 505, true, true, {EV_LBUTTON_DOWN, EV_LBUTTON_DOWN}},
                      DoubleClickCase{"ElsewhereByAPixel", 0, false, true, {EV_LBUTTON_DOWN, EV_LBUTTON_DOWN}},
                      DoubleClickCase{"NotSubscribed", 0, true, false, {EV_LBUTTON_DOWN, EV_LBUTTON_DOWN}}),
    [](const ::testing::TestParamInfo<DoubleClickCase>& info) { return std::string(info.param.name); });

TEST_F(InputTest, AThirdPressIsAPlainPressAgain) {
  auto* a = Button(200, 200, {EV_LBUTTON_DOWN, EV_LBUTTON_DBLCLK});
  input_->OnMouseMove(200, 200, 0);
  for (int i = 0; i < 3; ++i) {
    input_->OnLButtonDown(200, 200, 0);
    input_->OnLButtonUp(200, 200, 0);
  }
  Tick();
  // A double click uses up the press before it, so the third press has nothing to pair with.
  EXPECT_THAT(Heard(a), ElementsAre(EV_LBUTTON_DOWN, EV_LBUTTON_DBLCLK, EV_LBUTTON_DOWN));
}

TEST_F(InputTest, TheSystemsDoubleClickMessageGivesDoubleClickThenPress) {
  auto* a = Button(200, 200, {EV_LBUTTON_DOWN, EV_LBUTTON_DBLCLK});
  input_->OnMouseMove(200, 200, 0);
  input_->OnLButtonDblClk(200, 200, 0);
  Tick();
  // Here the press follows the double click, whereas a double click the module finds by itself
  // replaces the press.
  EXPECT_THAT(Heard(a), ElementsAre(EV_LBUTTON_DBLCLK, EV_LBUTTON_DOWN));
  // The system sends this message instead of the second button down, so the button has to count as
  // held from here on.
  EXPECT_TRUE(State().flags & INPUT_LBUTTON_HELD);
}

TEST_F(InputTest, ACharacterOfTwoBytesIsOneEventAndControlCharactersAreKeysOnly) {
  auto* field = Button(200, 200, {EV_CHAR, EV_KEY_DOWN, EV_FOCUS_GAINED});
  field->SetFocusable(1);
  input_->OnMouseMove(200, 200, 0);
  // The press gives the field the focus, which is where characters and keys go.
  input_->OnLButtonDown(200, 200, 0);
  input_->OnChar(0xD6, 1, 0);
  EXPECT_EQ(State().character, 0u);  // waits for the second byte
  input_->OnChar(0xD0, 1, 0);
  // The first byte is the low one: 0xD6 + (0xD0 << 8) = 0xD0D6.
  EXPECT_EQ(State().character, 0xD0D6u);
  input_->OnKeyDown(port::VK_RETURN, 1, 0);
  // Return arrives both as a key and as a character. Only the key becomes an event, otherwise the
  // field would hear it twice.
  input_->OnChar(0x0D, 1, 0);
  input_->OnChar('a', 1, 0);
  EXPECT_EQ(State().character, 0x61u);
  Tick();
  EXPECT_THAT(Heard(field), ElementsAre(EV_FOCUS_GAINED, EV_CHAR, EV_KEY_DOWN, EV_CHAR));
  const auto& seen = states_[field];
  EXPECT_EQ(seen[1].character, 0xD0D6u);
  EXPECT_EQ(seen[2].keyDown, port::VK_RETURN);
  EXPECT_EQ(seen[3].character, 0x61u);
}

// Nothing has the focus here: the state is kept whether or not an object hears the keys.
TEST_F(InputTest, KeysRecordTheLastKeyPressedAndReleased) {
  input_->OnKeyDown('A', 1, 0x1E);
  input_->OnKeyDown('B', 3, 0x30);
  EXPECT_EQ(State().keyDown, static_cast<std::uint32_t>('B'));
  EXPECT_EQ(State().repeat, 3u);
  EXPECT_TRUE(State().flags & INPUT_KEY_HELD);
  input_->OnKeyUp('B', 1, 0xC030);
  // Only one key is remembered, so after B is released the earlier A does not come back.
  EXPECT_EQ(State().keyDown, 0u);
  EXPECT_EQ(State().keyUp, static_cast<std::uint32_t>('B'));
  EXPECT_EQ(State().keyFlags, 0xC030u);
  input_->OnKeyDown('B', 1, 0x30);
  // A new press wipes the last release.
  EXPECT_EQ(State().keyUp, 0u);
  EXPECT_TRUE(State().flags & INPUT_KEY_HELD);
}

TEST_F(InputTest, TheKeyListenerHearsEveryMoveEvenWithNothingHovered) {
  auto* listener = Make();
  listener->SubscribeSelf(EV_MOUSE_MOVE);
  listener->SubscribeSelf(EV_KEY_DOWN);
  // Returns the listener that was set before, here none.
  EXPECT_EQ(input_->SetKeyListener(listener->GetId()), 0u);
  input_->OnMouseMove(10, 10, 0);
  input_->OnMouseMove(20, 10, 0);
  input_->OnKeyDown('Q', 1, 0);
  Tick();
  EXPECT_THAT(Heard(listener), ElementsAre(EV_MOUSE_MOVE, EV_MOUSE_MOVE, EV_KEY_DOWN));
  // Characters now reach the listener as the given record, with its own type and first parameter,
  // instead of as EV_CHAR.
  input_->SubscribeKeyListener(EV_CHAR, MakeEvent(listener->GetId(), 80000001, 7, 0));
  input_->OnChar('x', 1, 0);
  Tick();
  // Reads the list directly, because Heard passes on input types only and the chosen type is not
  // one of them.
  ASSERT_EQ(listener->heard.size(), 1u);
  EXPECT_EQ(listener->heard[0].type, 80000001u);
  EXPECT_EQ(listener->heard[0].param1, 7u);
  input_->UnsubscribeKeyListener(EV_CHAR);
  EXPECT_EQ(listener->HasSubscription(EV_CHAR), nullptr);
}

TEST_F(InputTest, LosingTheWindowFocusDuringADragEndsItAndTheNextPressIsAFirstPressAgain) {
  auto* a = Button(200, 200, {EV_LBUTTON_DOWN, EV_LBUTTON_UP, EV_LBUTTON_DRAG, EV_FIRST_PRESS, EV_INPUT_FOCUS_LOST,
                              EV_MOUSE_LEAVE, EV_FOCUS_LOST});
  a->SetFocusable(1);
  input_->OnMouseMove(200, 200, 0);
  input_->OnLButtonDown(200, 200, 0);
  input_->OnMouseMove(230, 200, 0);
  // Takes the display count from 0 to -1, so the cursor is hidden when the focus goes.
  port::ShowCursor(false);
  input_->OnKillFocus();
  EXPECT_EQ(port::ShowCursor(false), -1);  // it was made visible again: the count was 0
  Tick();
  // The object gets an up although no button was released, so whatever it began with the press
  // comes to an end. The focus loss is the last to arrive.
  EXPECT_THAT(Heard(a), ElementsAre(EV_FIRST_PRESS, EV_LBUTTON_DOWN, EV_LBUTTON_DRAG, EV_INPUT_FOCUS_LOST,
                                    EV_LBUTTON_UP, EV_MOUSE_LEAVE, EV_MOUSE_LEAVE, EV_FOCUS_LOST));
  InputState cleared = State();
  EXPECT_EQ(cleared.hovered, 0u);
  EXPECT_EQ(cleared.focused, 0u);
  EXPECT_EQ(cleared.flags, 0u);
  // The whole state is wiped, including the pool pointer it carries.
  EXPECT_EQ(cleared.snapshotPool, nullptr);
  // The drag moved the object by 30 (the default handler follows drags).
  input_->OnMouseMove(230, 200, 0);
  EXPECT_EQ(State().hovered, a->GetId());
  input_->OnLButtonDown(230, 200, 0);
  Tick();
  // The first-press event normally comes once; losing the window focus arms it again.
  EXPECT_THAT(Heard(a), Contains(EV_FIRST_PRESS));
  port::ShowCursor(true);
}

TEST_F(InputTest, APressOnAnObjectThatCannotTakeTheFocusClearsIt) {
  auto* field = Button(200, 200, {EV_FOCUS_GAINED, EV_FOCUS_LOST});
  field->SetFocusable(1);
  auto* plain = Button(400, 200, {});
  input_->OnMouseMove(200, 200, 0);
  input_->OnLButtonDown(200, 200, 0);
  input_->OnLButtonUp(200, 200, 0);
  EXPECT_EQ(State().focused, field->GetId());
  EXPECT_TRUE(field->GetFlags() & OBJ_FOCUSED);
  // The object with the focus stays the same while the pointer only moves. It is the press that
  // takes it away.
  input_->OnMouseMove(400, 200, 0);
  input_->OnLButtonDown(400, 200, 0);
  // Focus and object flag change inside the handler, before any tick; only the two focus events
  // wait for delivery.
  EXPECT_EQ(State().focused, 0u);
  EXPECT_FALSE(field->GetFlags() & OBJ_FOCUSED);
  Tick();
  EXPECT_THAT(Heard(field), ElementsAre(EV_FOCUS_GAINED, EV_FOCUS_LOST));
  (void)plain;
}

TEST_F(InputTest, APressOnAChildFocusesItsFocusableParent) {
  auto* panel = Button(300, 300, {EV_FOCUS_GAINED}, 200);
  panel->SetFocusable(1);
  auto* child = Button(300, 300, {}, 20);
  panel->AddChild(child, 0);
  // The child has to lie above the panel to be the one found under the pointer.
  child->SetZ(panel->GetZ() + 1);
  child->NotifyChanged();
  input_->OnMouseMove(300, 300, 0);
  EXPECT_EQ(State().hovered, child->GetId());
  input_->OnLButtonDown(300, 300, 0);
  EXPECT_EQ(State().focused, panel->GetId());
  // SetFocus returns the object that had the focus before, but 0 when nothing changes.
  EXPECT_EQ(input_->SetFocus(panel->GetId()), 0u);  // no change
  EXPECT_EQ(input_->SetFocus(0), panel->GetId());
}

TEST_F(InputTest, InputIsConfinedToTheModalObjectsSubtree) {
  auto* dialog = Button(300, 300, {EV_MOUSE_ENTER}, 200);
  auto* ok = Button(300, 300, {EV_MOUSE_ENTER, EV_MOUSE_LEAVE}, 20);
  dialog->AddChild(ok, 0);
  ok->SetZ(dialog->GetZ() + 1);
  ok->NotifyChanged();
  auto* behind = Button(700, 300, {EV_MOUSE_ENTER});
  input_->SetModalObject(dialog->GetId());
  input_->OnMouseMove(300, 300, 0);
  EXPECT_EQ(State().hovered, ok->GetId());
  // This point is over the other object, which lies outside the dialog's subtree and so must not
  // hear an enter.
  input_->OnMouseMove(700, 300, 0);
  // Told it was left, but still the hovered object.
  EXPECT_EQ(State().hovered, ok->GetId());
  Tick();
  EXPECT_THAT(Heard(ok), ElementsAre(EV_MOUSE_ENTER, EV_MOUSE_LEAVE));
  EXPECT_THAT(Heard(behind), IsEmpty());
  // A hidden modal object is dropped at its next use.
  dialog->Hide();
  // This call is the use that drops the modal object. With none left, each object is in scope,
  // hence the 1, and the check below must come after it.
  EXPECT_EQ(input_->IsInModalScope(behind->GetId()), 1);
  EXPECT_EQ(input_->GetModalObject(), 0u);
}

TEST_F(InputTest, AHoverComesOnceAfterTheDelayAndEndsWithTheNextMove) {
  auto* a = Button(200, 200, {EV_MOUSE_HOVER, EV_MOUSE_HOVER_END});
  input_->OnMouseMove(200, 200, 0);
  // Four rounds are 404 ms, short of the delay of 500; four more make 808. The hover still comes
  // only once, although the pointer rests on.
  for (int i = 0; i < 4; ++i) Settle();
  EXPECT_THAT(Heard(a), IsEmpty());
  for (int i = 0; i < 4; ++i) Settle();
  EXPECT_THAT(Heard(a), ElementsAre(EV_MOUSE_HOVER));
  input_->OnMouseMove(201, 200, 0);
  Tick();
  EXPECT_THAT(Heard(a), ElementsAre(EV_MOUSE_HOVER_END));
  // A press ends the rest without a hover end.
  for (int i = 0; i < 6; ++i) Settle();
  EXPECT_THAT(Heard(a), ElementsAre(EV_MOUSE_HOVER));
  input_->OnLButtonDown(201, 200, 0);
  input_->OnLButtonUp(201, 200, 0);
  // The press has already ended the hover, so this move has none to close.
  input_->OnMouseMove(205, 200, 0);
  Tick();
  EXPECT_THAT(Heard(a), IsEmpty());
}

TEST_F(InputTest, TheWheelTurnsForTheFocusedObjectAtAScreenPoint) {
  auto* field = Button(200, 200, {EV_WHEEL_UP, EV_WHEEL_DOWN});
  field->SetFocusable(1);
  input_->OnMouseMove(200, 200, 0);
  input_->OnLButtonDown(200, 200, 0);
  input_->OnLButtonUp(200, 200, 0);
  // The wheel handler takes screen coordinates and stores client ones: (150, 110) becomes (50,
  // 60). That point is off the field, so it is the focus that decides who hears the wheel.
  EXPECT_EQ(input_->OnMouseWheel(kWindow.left + 50, kWindow.top + 60, -120, 0), 1);
  EXPECT_EQ(State().x, 50);
  EXPECT_EQ(State().y, 60);
  // Twice the usual delta is still one event, and the zero delta below gives none.
  input_->OnMouseWheel(kWindow.left + 50, kWindow.top + 60, 240, 0);
  input_->OnMouseWheel(kWindow.left + 50, kWindow.top + 60, 0, 0);
  Tick();
  EXPECT_THAT(Heard(field), ElementsAre(EV_WHEEL_DOWN, EV_WHEEL_UP));
}

TEST_F(InputTest, DisabledInputIgnoresTheHandlersButTheFirstPressStillGoesOut) {
  auto* a = Button(200, 200, {EV_FIRST_PRESS, EV_LBUTTON_DOWN, EV_MOUSE_ENTER, EV_CHAR});
  input_->OnMouseMove(200, 200, 0);
  // Posted, not called, so it takes effect only with the update that follows.
  core_.PostModuleMessage(MODULE_ID_INPUT, MODMSG_INPUT_DISABLE, 0, 0);
  Settle();
  // Drops the enter heard so far; only what comes while input is disabled should count.
  Heard(a);
  input_->OnLButtonDown(200, 200, 0);
  input_->OnMouseMove(100, 100, 0);
  input_->OnChar('a', 1, 0);
  EXPECT_EQ(input_->OnMouseWheel(0, 0, 120, 0), 0);
  Tick();
  EXPECT_THAT(Heard(a), ElementsAre(EV_FIRST_PRESS));
  // The ignored move to (100, 100) left no trace in the state.
  EXPECT_EQ(State().x, 200);
  core_.PostModuleMessage(MODULE_ID_INPUT, MODMSG_INPUT_ENABLE, 0, 0);
  Settle();
  input_->OnLButtonDown(200, 200, 0);
  Tick();
  // The first-press event was spent while input was disabled, so this press brings only the down.
  EXPECT_THAT(Heard(a), ElementsAre(EV_LBUTTON_DOWN));
}

TEST_F(InputTest, DeliveredRecordsAndSnapshotsGoBackToThePoolsAndAFixedParamStays) {
  auto* a = Place(200, 200, 40, 40);
  auto* controller = Make();
  // The controller hears the press on the other object as a record of its own type, with fixed
  // parameters. The 99 takes the place of the snapshot pointer and must be neither replaced nor
  // released as one.
  a->SubscribeTo(EV_LBUTTON_DOWN, controller->GetId(), 80000005, 1, 99);
  a->SubscribeSelf(EV_LBUTTON_DOWN);
  input_->OnMouseMove(200, 200, 0);
  input_->OnLButtonDown(200, 200, 0);
  EXPECT_GT(InUse(input_->GetRecordPool()), 0u);
  Settle();
  ASSERT_EQ(controller->heard.size(), 1u);
  EXPECT_EQ(controller->heard[0], MakeEvent(controller->GetId(), 80000005, 1, 99));
  ASSERT_EQ(a->heard.size(), 1u);
  // Only compared with 0: the snapshot behind it is back in its pool by now and must not be read.
  EXPECT_NE(a->heard[0].param2, 0u);
  EXPECT_EQ(InUse(input_->GetRecordPool()), 0u);
  EXPECT_EQ(InUse(input_->GetSnapshotPool()), 0u);
  // Non-input types are queued bare, without looking at subscriptions.
  EXPECT_EQ(input_->QueueInputEvent(80000009, a->GetId()), 1);
  // An input type is queued only if the object subscribed to it. The next two calls fail because
  // there is no target, id 0 or an id no object has.
  EXPECT_EQ(input_->QueueInputEvent(EV_MOUSE_HOVER, a->GetId()), 0);
  EXPECT_EQ(input_->QueueInputEvent(EV_LBUTTON_DOWN, 0), 0);
  EXPECT_EQ(input_->QueueInputEvent(EV_LBUTTON_DOWN, 4242), 0);
  Tick();
  EXPECT_EQ(a->heard.back(), MakeEvent(a->GetId(), 80000009, 0, 0));
}

TEST_F(InputTest, TheCursorIsTheSystemsOrFollowsTheCursorObject) {
  input_->SetCursor(port::IDC_HAND);
  EXPECT_EQ(desktop_.CursorShape(), port::IDC_HAND);
  input_->ShowSystemCursor(0);
  EXPECT_FALSE(desktop_.CursorVisible());
  // Puts a different shape in place as a marker, so that any call that sets the cursor would show.
  port::SetCursor(port::IDC_WAIT);
  input_->OnSetCursor();  // hidden: nothing
  EXPECT_EQ(desktop_.CursorShape(), port::IDC_WAIT);
  input_->SetCursor(port::IDC_ARROW);  // a new shape shows the cursor again
  EXPECT_TRUE(desktop_.CursorVisible());
  EXPECT_EQ(desktop_.CursorShape(), port::IDC_ARROW);

  auto* pointer = Make();
  // The name is what makes an object the cursor object. From then on the module leaves the
  // system's shape alone and tells that object instead.
  pointer->SetName("object_cursor");
  port::SetCursor(port::IDC_WAIT);
  input_->OnSetCursor();
  EXPECT_EQ(desktop_.CursorShape(), port::IDC_WAIT);
  ASSERT_EQ(pointer->heard.size(), 1u);  // at once, not queued
  EXPECT_EQ(pointer->heard[0], MakeEvent(pointer->GetId(), EV_CURSOR_MOVE, 0, 0));
}

TEST_F(InputTest, TheListenerHearsTheCursorLeaveAndReEnterTheWindow) {
  auto* listener = Make();
  listener->SubscribeSelf(EV_WINDOW_MOUSE_LEAVE);
  listener->SubscribeSelf(EV_WINDOW_MOUSE_ENTER);
  input_->SetKeyListener(listener->GetId());
  // Left of and above the window, whose corner is at (100, 50).
  desktop_.SetCursorPos(port::Point{50, 20});
  Settle();
  EXPECT_EQ(input_->IsPointerInWindow(), 0u);
  // A second update outside must not report the leave again.
  Settle();
  port::SetCursor(port::IDC_WAIT);
  // The top left corner itself still belongs to the window.
  desktop_.SetCursorPos(port::Point{kWindow.left, kWindow.top});
  Settle();
  EXPECT_EQ(input_->IsPointerInWindow(), 1u);
  EXPECT_EQ(desktop_.CursorShape(), port::IDC_ARROW);  // set again on the way in
  Tick();
  EXPECT_THAT(Heard(listener), ElementsAre(EV_WINDOW_MOUSE_LEAVE, EV_WINDOW_MOUSE_ENTER));
}

TEST_F(InputTest, TheUpdateFindsTheObjectThatCameUnderAStillPointerAndDropsAHiddenFocus) {
  auto* field = Button(600, 600, {EV_MOUSE_ENTER});
  field->SetFocusable(1);
  input_->OnMouseMove(200, 200, 0);
  EXPECT_EQ(State().hovered, 0u);
  input_->SetFocus(field->GetId());
  // The object moves, not the pointer, so no mouse handler runs and only the module's update can
  // notice the new hover.
  field->MoveTo(200, 200);
  field->NotifyChanged();
  Settle();
  EXPECT_EQ(State().hovered, field->GetId());
  Tick();
  EXPECT_THAT(Heard(field), ElementsAre(EV_MOUSE_ENTER));
  // Hiding it leaves its id in the state until the next update drops both the hover and the focus.
  field->Hide();
  field->NotifyChanged();
  Settle();
  EXPECT_EQ(State().hovered, 0u);
  EXPECT_EQ(State().focused, 0u);
}

// ---- whole sequences through a headless engine window ----------------------------------

// The engine window's input rows, as the host window will have them.
class ForwardingWindow : public port::Window {
 public:
  explicit ForwardingWindow(GameCore& core) : core_(core) {}
  // Destroyed here, while this class's WindowProc is still in place; once the base destructor
  // runs, the override no longer applies.
  ~ForwardingWindow() override { Destroy(); }
  std::intptr_t WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override {
    std::intptr_t result = 0;
    // A handled message returns the module's own result. The loss of focus also goes on to the
    // default handling, whether or not it was handled.
    if (ForwardInputMessage(core_, handle(), message, wParam, lParam, &result) && message != port::WM_KILLFOCUS)
      return result;
    return DefWindowProc(message, wParam, lParam);
  }

 private:
  GameCore& core_;
};

// Drives the same module from the other end: the simulated desktop queues messages, pumping brings
// them to the window, and the window forwards them to the core. Focus, capture and the conversion
// of coordinates therefore take part as well.
class InputSequenceTest : public SceneTest {
 protected:
  InputSequenceTest() {
    // The double-click style makes the system turn a quick second press into a double-click
    // message.
    EXPECT_TRUE(window_.Create(port::WindowClass{"frame", port::CS_DBLCLKS, port::IDC_ARROW, port::kNoBackground},
                               "engine", port::WS_VISIBLE, kWindow));
    core_.Init(window_.handle());
    port::PumpMessages();
  }
  // Kept out of the constructor so that a test can send input while no input module is loaded.
  void StartInput() {
    input_ = new InputModule();
    core_.LoadModule(input_, true, true);
  }
  // The user's input reaches the window, then one engine tick runs.
  void Feed() {
    // The messages have to be handled first: they queue the events that the tick delivers.
    port::PumpMessages();
    Tick();
  }
  static std::vector<EventType> Heard(RecordingObject* object) {
    std::vector<EventType> types;
    // Keeps each type, unlike the filter in the other fixture.
    for (const EventRecord& r : object->heard) types.push_back(r.type);
    object->heard.clear();
    return types;
  }
  port::Point Screen(int x, int y) const { return port::Point{kWindow.left + x, kWindow.top + y}; }

  port::HeadlessWindowBackend desktop_;
  port::ScopedWindowBackend desktopScope_{desktop_};
  ForwardingWindow window_{core_};
  InputModule* input_ = nullptr;
};

TEST_F(InputSequenceTest, InputBeforeTheEngineRunsNeitherFocusesNorCaptures) {
  desktop_.MoveMouse(Screen(200, 200));
  desktop_.Button(port::MouseButton::kLeft, true);
  port::PumpMessages();
  EXPECT_EQ(port::GetFocus(), 0u);
  EXPECT_EQ(port::GetCapture(), 0u);
  // Not handled without the input module, so the answer is the default one.
  EXPECT_EQ(window_.Send(port::WM_SETCURSOR, window_.handle(), port::HTCLIENT), 0);
  desktop_.Button(port::MouseButton::kLeft, false);
  port::PumpMessages();
}

TEST_F(InputSequenceTest, PressMoveOffReleaseGivesNoClick) {
  StartInput();
  auto* button = Place(200, 200, 40, 40);
  for (EventType t : {EV_LBUTTON_DOWN, EV_LBUTTON_UP, EV_LBUTTON_CLICK, EV_MOUSE_LEAVE}) button->SubscribeSelf(t);
  desktop_.MoveMouse(Screen(200, 200));
  desktop_.Button(port::MouseButton::kLeft, true);
  // Pumped without a tick, because focus and capture are taken while the message is handled, not
  // at delivery.
  port::PumpMessages();
  EXPECT_EQ(port::GetFocus(), window_.handle());
  EXPECT_EQ(port::GetCapture(), window_.handle());
  desktop_.MoveMouse(Screen(400, 400));
  desktop_.MoveMouse(Screen(2000, 400));  // off the window: the capture still brings it
  desktop_.Button(port::MouseButton::kLeft, false);
  Feed();
  EXPECT_EQ(port::GetCapture(), 0u);
  EXPECT_THAT(Heard(button), ElementsAre(EV_LBUTTON_DOWN, EV_LBUTTON_UP, EV_MOUSE_LEAVE));
  // The same press released on the button clicks it.
  desktop_.MoveMouse(Screen(205, 205));
  desktop_.Click();
  Feed();
  EXPECT_THAT(Heard(button), ElementsAre(EV_LBUTTON_DOWN, EV_LBUTTON_UP, EV_LBUTTON_CLICK));
}

TEST_F(InputSequenceTest, LosingTheFocusMidDragSendsTheUp) {
  StartInput();
  auto* card = Place(200, 200, 40, 40);
  for (EventType t : {EV_LBUTTON_DOWN, EV_LBUTTON_UP, EV_LBUTTON_DRAG}) card->SubscribeSelf(t);
  desktop_.GiveFocus(window_.handle());
  desktop_.MoveMouse(Screen(200, 200));
  desktop_.Button(port::MouseButton::kLeft, true);
  desktop_.MoveMouse(Screen(250, 220));
  // Delivers the press and the drag first, so the up that follows can come only from the loss of
  // focus.
  Feed();
  desktop_.TakeFocus();  // the user switched away with the button held
  Feed();
  EXPECT_THAT(Heard(card), ElementsAre(EV_LBUTTON_DOWN, EV_LBUTTON_DRAG, EV_LBUTTON_UP));
  EXPECT_EQ(port::GetCapture(), 0u);
  EXPECT_EQ(port::GetFocus(), 0u);
}

TEST_F(InputSequenceTest, TheWindowsDoubleClickAndTypedTextReachTheObjects) {
  StartInput();
  auto* field = Place(200, 200, 40, 40);
  field->SetFocusable(1);
  for (EventType t : {EV_LBUTTON_DOWN, EV_LBUTTON_DBLCLK, EV_CHAR}) field->SubscribeSelf(t);
  desktop_.GiveFocus(window_.handle());
  desktop_.MoveMouse(Screen(200, 200));
  desktop_.Click();
  desktop_.Click();  // the window's class takes double clicks
  // The cast is needed where u8 literals have a character type of their own. The text goes in as
  // UTF-8 and reaches the window as GBK bytes.
  desktop_.Type(reinterpret_cast<const char*>(u8"牌"));
  std::vector<std::uint32_t> characters;
  // Set before the feed, because the snapshot can be read only while its record is being
  // delivered.
  field->onEvent = [&](const EventRecord& r) {
    if (r.type == EV_CHAR) characters.push_back(reinterpret_cast<const InputState*>(r.param2)->character);
  };
  Feed();
  // The second click arrived as the system's double-click message, so the double click comes ahead
  // of its press. The two bytes of the character make one event.
  EXPECT_THAT(Heard(field), ElementsAre(EV_LBUTTON_DOWN, EV_LBUTTON_DBLCLK, EV_LBUTTON_DOWN, EV_CHAR));
  // 牌 is C5 C6 in GBK.
  EXPECT_THAT(characters, ElementsAre(0xC6C5u));
}

}  // namespace
}  // namespace engine_test
