/*
 * Turns mouse, keyboard and focus messages into events for scene objects. Handlers update the
 * shared state_ and queue events for the key listener and for the hovered or focused object;
 * QueueInputEvent posts them to the object module as pool records. Update works between messages:
 * it times the hover, notices a scene that moved under the pointer and drops a focus that is no
 * longer usable. Init has to run first, since nothing is queued without the pools, and records
 * return to them through MODMSG_INPUT_RELEASE_EVENT.
 */
#include "engine/core/input_module.h"

#include <new>

#include "engine/core/game_core.h"
#include "engine/core/object_module.h"
#include "engine/core/scene_object.h"
#include "port/window.h"

// ---- module ------------------------------------------------------------------------------

bool InputModule::Init() {
  snapshotPool_ = std::make_unique<MemoryPool>();
  snapshotPool_->Init(sizeof(InputState), kPoolItemsPerBlock);
  recordPool_ = std::make_unique<MemoryPool>();
  recordPool_->Init(sizeof(EventRecord), kPoolItemsPerBlock);
  state_.snapshotPool = snapshotPool_.get();
  SetUpdateInterval(kUpdateInterval);
  return true;
}

void InputModule::Shutdown() {
  for (std::unique_ptr<MemoryPool>* pool : {&snapshotPool_, &recordPool_}) {
    if (!*pool) continue;
    (*pool)->Reset();
    (*pool)->ReleaseAll();
    pool->reset();
  }
  state_.snapshotPool = nullptr;
}

ReturnCode InputModule::OnMessage(ModuleMessage message, ModuleParam p1, ModuleParam) {
  switch (message) {
    case MODMSG_INPUT_RELEASE_EVENT:
      ReleaseInputEvent(FromParam<EventRecord>(p1));
      break;
    case MODMSG_INPUT_ENABLE:
      inputEnabled_ = 1;
      break;
    case MODMSG_INPUT_DISABLE:
      // The mouse and key handlers check this flag; Update and OnKillFocus go on working, and
      // EV_FIRST_PRESS is still sent.
      inputEnabled_ = 0;
      break;
    default:
      break;
  }
  return 1;
}

void InputModule::Update() {
  DispatchMessages();
  const std::uint32_t now = GetLastTick();
  // The hover clock counts whole update intervals.
  if (lastUpdateTime_ != 0) {
    // SetMousePos zeroes this sum. With a hoverDelay_ of 500 and updates 200 ms apart it reaches
    // 200, 400 and then 600, when the hover is sent; INPUT_HOVER_SENT then holds it back until the
    // pointer moves or a button changes.
    hoverTime_ += now - lastUpdateTime_;
    if (hoverTime_ >= hoverDelay_ && (state_.flags & INPUT_HOVER_SENT) == 0) {
      QueueForBoth(EV_MOUSE_HOVER, keyListener_, state_.hovered);
      state_.flags |= INPUT_HOVER_SENT;
    }
  }
  lastUpdateTime_ = now;

  if (ObjectModule* objects = Objects()) {
    // The scene may have moved under a pointer that stood still.
    if ((state_.flags & INPUT_LBUTTON_HELD) == 0) {
      SceneObject* under = objects->PickObjectAt(state_.x, state_.y);
      const bool usable = under && under->IsShown() && under->IsEnabled() && under->IsInputEnabled();
      // RefreshHover runs through OnMouseMove and so restarts the hover clock; it is called only
      // when the object under the pointer no longer fits the stored one.
      if (state_.hovered == 0) {
        if (usable) RefreshHover();
      } else if (!usable || under->GetId() != state_.hovered) {
        RefreshHover();
      }
    }
    if (state_.focused != 0) {
      SceneObject* focused = objects->FindById(state_.focused);
      if (!focused || !focused->IsShown() || !focused->IsEnabled()) SetFocus(0);
    }
  }

  port::Point cursor;
  port::GetCursorPos(cursor);
  port::Rect window;
  const bool inside = GetCore() && port::GetWindowRect(GetCore()->GetHwnd(), window) &&
                      port::PtInRect(window, cursor.x, cursor.y);
  if (!inside && pointerInWindow_) {
    QueueForBoth(EV_WINDOW_MOUSE_LEAVE, keyListener_, state_.hovered);
    pointerInWindow_ = 0;
  } else if (inside && !pointerInWindow_) {
    if (cursorShown_) OnSetCursor();
    QueueInputEvent(EV_WINDOW_MOUSE_ENTER, keyListener_);
    pointerInWindow_ = 1;
  }
}

// ---- mouse -------------------------------------------------------------------------------

void InputModule::SetMousePos(port::Point* point) {
  // The caller's point is changed in place from client to view coordinates. With view.left = 100,
  // a pointer at 250 is stored as 150, and dx is 10 if the last x was 140.
  if (ObjectModule* objects = Objects()) {
    port::Rect view;
    objects->GetViewRect(&view);
    point->x -= view.left;
    point->y -= view.top;
  }
  hoverTime_ = 0;
  state_.dx = point->x - state_.x;
  state_.dy = point->y - state_.y;
  state_.x = point->x;
  state_.y = point->y;
  if ((state_.dx != 0 || state_.dy != 0) && (state_.flags & INPUT_HOVER_SENT)) {
    QueueForBoth(EV_MOUSE_HOVER_END, keyListener_, state_.hovered);
    state_.flags &= ~INPUT_HOVER_SENT;
  }
}

void InputModule::OnMouseMove(std::int32_t x, std::int32_t y, std::uint32_t) {
  if (!inputEnabled_) return;
  port::Point point{x, y};
  SetMousePos(&point);
  const bool moved = state_.dx != 0 || state_.dy != 0;
  // With the left button held and no movement, nothing is queued. With only the right one held and
  // no movement the last branch runs, where UpdateHover itself refuses to change the hovered
  // object.
  if (state_.flags & INPUT_LBUTTON_HELD) {
    // A drag: the pressed object stays the hovered one.
    if (moved) QueueForBoth(EV_LBUTTON_DRAG, keyListener_, state_.hovered);
  } else if ((state_.flags & INPUT_RBUTTON_HELD) && moved) {
    QueueForBoth(EV_RBUTTON_DRAG, keyListener_, state_.hovered);
  } else {
    QueueInputEvent(EV_MOUSE_MOVE, keyListener_);
    UpdateHover(point.x, point.y);
  }
}

std::int32_t InputModule::OnMouseWheel(std::int32_t x, std::int32_t y, std::int16_t delta, std::uint32_t) {
  if (!inputEnabled_) return 0;
  port::Point point{x, y};
  if (GetCore()) port::ScreenToClient(GetCore()->GetHwnd(), point);
  SetMousePos(&point);
  if (delta < 0)
    QueueForBoth(EV_WHEEL_DOWN, keyListener_, state_.focused);
  else if (delta > 0)
    QueueForBoth(EV_WHEEL_UP, keyListener_, state_.focused);
  return 1;
}

port::Point InputModule::ButtonChanged(std::int32_t x, std::int32_t y, std::uint32_t held, bool down) {
  port::Point point{x, y};
  // This must come before the flag is cleared, or a press at a new position would lose its
  // EV_MOUSE_HOVER_END. Clearing the flag afterwards lets a fresh hover follow the click.
  SetMousePos(&point);
  state_.flags &= ~INPUT_HOVER_SENT;
  if (down)
    state_.flags |= held;
  else
    state_.flags &= ~held;
  return point;
}

// state_.hovered must still name the pressed object here, so a caller may update the hover only
// afterwards. The listener gets EV_BUTTON_RELEASE wherever the button was let go; the object gets
// it only on a hit.
void InputModule::QueueRelease(EventType up, EventType click) {
  QueueInputEvent(up, keyListener_);
  QueueInputEvent(EV_BUTTON_RELEASE, keyListener_);
  QueueInputEvent(up, state_.hovered);
  // A click only when released over the object that was pressed.
  if (HitTestObject(state_.x, state_.y, state_.hovered)) {
    QueueInputEvent(click, state_.hovered);
    QueueInputEvent(EV_BUTTON_RELEASE, state_.hovered);
  }
}

void InputModule::OnLButtonDown(std::int32_t x, std::int32_t y, std::uint32_t) {
  // Comes before the enabled check, so the event goes out even while input is disabled;
  // OnKillFocus arms it again.
  if (!firstPressSent_) {
    QueueForBoth(EV_FIRST_PRESS, keyListener_, state_.hovered);
    firstPressSent_ = 1;
  }
  if (!inputEnabled_) return;
  const port::Point point = ButtonChanged(x, y, INPUT_LBUTTON_HELD, true);
  const std::uint32_t now = GetLastTick();
  // A double click needs exactly the same point. With a doubleClickInterval_ of 500, presses at
  // 1000 and 1300 pair up; a third at 1400 counts as a new first press, because the pair has
  // cleared pressArmed_. The unsigned difference stays right when the tick count wraps.
  if (pressArmed_ && now - lastPressTime_ < doubleClickInterval_ && point.x == lastPressX_ &&
      point.y == lastPressY_) {
    lastPressTime_ = 0;
    pressArmed_ = false;
    QueueDoubleClick(keyListener_);
    QueueDoubleClick(state_.hovered);
  } else {
    lastPressTime_ = now;
    pressArmed_ = true;
    lastPressX_ = point.x;
    lastPressY_ = point.y;
    QueueForBoth(EV_LBUTTON_DOWN, keyListener_, state_.hovered);
  }
  SetFocus(state_.hovered);
}

void InputModule::QueueDoubleClick(ObjectId target) {
  // An answer of 0 means no double click was queued for this target; it then gets a plain press,
  // so the second press is not lost.
  if (!QueueInputEvent(EV_LBUTTON_DBLCLK, target)) QueueInputEvent(EV_LBUTTON_DOWN, target);
}

void InputModule::OnLButtonUp(std::int32_t x, std::int32_t y, std::uint32_t) {
  if (!inputEnabled_) return;
  const port::Point point = ButtonChanged(x, y, INPUT_LBUTTON_HELD, false);
  QueueRelease(EV_LBUTTON_UP, EV_LBUTTON_CLICK);
  // The hovered object can change only now.
  UpdateHover(point.x, point.y);
}

void InputModule::OnLButtonDblClk(std::int32_t x, std::int32_t y, std::uint32_t) {
  if (!inputEnabled_) return;
  ButtonChanged(x, y, INPUT_LBUTTON_HELD, true);
  for (ObjectId target : {keyListener_, state_.hovered}) {
    QueueInputEvent(EV_LBUTTON_DBLCLK, target);
    QueueInputEvent(EV_LBUTTON_DOWN, target);
  }
}

void InputModule::OnRButtonDown(std::int32_t x, std::int32_t y, std::uint32_t) {
  if (!inputEnabled_) return;
  ButtonChanged(x, y, INPUT_RBUTTON_HELD, true);
  QueueForBoth(EV_RBUTTON_DOWN, keyListener_, state_.hovered);
}

void InputModule::OnRButtonUp(std::int32_t x, std::int32_t y, std::uint32_t) {
  if (!inputEnabled_) return;
  ButtonChanged(x, y, INPUT_RBUTTON_HELD, false);
  QueueRelease(EV_RBUTTON_UP, EV_RBUTTON_CLICK);
}

void InputModule::OnMButtonDown(std::int32_t x, std::int32_t y, std::uint32_t) {
  if (!inputEnabled_) return;
  ButtonChanged(x, y, INPUT_MBUTTON_HELD, true);
  QueueForBoth(EV_MBUTTON, keyListener_, state_.hovered);
}

void InputModule::OnMButtonUp(std::int32_t x, std::int32_t y, std::uint32_t) {
  if (!inputEnabled_) return;
  ButtonChanged(x, y, INPUT_MBUTTON_HELD, false);
  // Press and release queue the same event type; only INPUT_MBUTTON_HELD in the state tells them
  // apart.
  QueueForBoth(EV_MBUTTON, keyListener_, state_.hovered);
}

// ---- keyboard and focus ------------------------------------------------------------------

void InputModule::OnKeyDown(std::uint32_t key, std::uint32_t repeat, std::uint32_t flags) {
  if (!inputEnabled_) return;
  state_.flags |= INPUT_KEY_HELD;
  state_.keyFlags = flags;
  state_.keyDown = key;
  if (state_.keyUp == key) state_.keyUp = 0;
  state_.repeat = repeat;
  QueueForBoth(EV_KEY_DOWN, keyListener_, state_.focused);
}

void InputModule::OnKeyUp(std::uint32_t key, std::uint32_t repeat, std::uint32_t flags) {
  if (!inputEnabled_) return;
  state_.flags &= ~INPUT_KEY_HELD;
  state_.keyFlags = flags;
  state_.keyUp = key;
  if (state_.keyDown == key) state_.keyDown = 0;
  state_.repeat = repeat;
  QueueForBoth(EV_KEY_UP, keyListener_, state_.focused);
}

void InputModule::OnChar(std::uint32_t character, std::uint32_t, std::uint32_t) {
  if (!inputEnabled_) return;
  const auto byte = static_cast<std::uint8_t>(character & 0xFF);
  // Bytes from 0x7F up wait for a partner, and the next byte is taken whatever its value. For 0xB0
  // then 0xA1 the character is 0xB0 | 0xA1 << 8 = 0xA1B0; a single 0x41 goes out at once.
  if (pendingLead_ == 0) {
    if (byte > 0x7E) {
      pendingLead_ = byte;  // the character goes out with its second byte
      return;
    }
    if (byte < 0x20) return;  // control characters come as keys only
    state_.character = byte;
  } else {
    state_.character = static_cast<std::uint32_t>(pendingLead_) | (static_cast<std::uint32_t>(byte) << 8);
    pendingLead_ = 0;
  }
  QueueForBoth(EV_CHAR, keyListener_, state_.focused);
}

void InputModule::OnKillFocus() {
  const ObjectId hovered = state_.hovered;
  QueueForBoth(EV_INPUT_FOCUS_LOST, keyListener_, hovered);
  // A drag or press in progress ends for the object that had it.
  if (state_.flags & INPUT_LBUTTON_HELD) QueueInputEvent(EV_LBUTTON_UP, hovered);
  if (state_.flags & INPUT_RBUTTON_HELD) QueueInputEvent(EV_RBUTTON_UP, hovered);
  QueueInputEvent(EV_MOUSE_LEAVE, hovered);
  ClearHover();
  SetFocus(0);
  while (port::ShowCursor(true) < 0) {
  }
  // The reset has to follow the queueing: snapshots copy state_, and SetFocus needs the old
  // focused id to tell that object.
  state_ = InputState{};
  firstPressSent_ = 0;
}

ObjectId InputModule::SetFocus(ObjectId id) {
  ObjectModule* objects = Objects();
  if (!objects) return 0;
  // The id that gets the focus may differ from the one asked for, so the comparison uses next. An
  // answer of 0 can mean no change as well as no earlier focus.
  const ObjectId next = objects->FindFocusable(id);
  if (next == state_.focused) return 0;
  const ObjectId old = state_.focused;
  if (SceneObject* lost = objects->FindById(old)) {
    lost->RemoveFlags(OBJ_FOCUSED);
    QueueInputEvent(EV_FOCUS_LOST, old);
  }
  if (SceneObject* gained = objects->FindById(next)) {
    gained->AddFlags(OBJ_FOCUSED);
    QueueInputEvent(EV_FOCUS_GAINED, next);
  }
  state_.focused = next;
  return old;
}

ObjectId InputModule::SetKeyListener(ObjectId id) {
  const ObjectId old = keyListener_;
  keyListener_ = id;
  return old;
}

void InputModule::SubscribeKeyListener(EventType type, const EventRecord& record) {
  ObjectModule* objects = Objects();
  // The subscription is made on the object that is the listener now; a later SetKeyListener does
  // not carry it over.
  if (SceneObject* listener = objects ? objects->FindById(keyListener_) : nullptr) listener->Subscribe(type, record);
}

void InputModule::UnsubscribeKeyListener(EventType type) {
  ObjectModule* objects = Objects();
  if (SceneObject* listener = objects ? objects->FindById(keyListener_) : nullptr) listener->Unsubscribe(type);
}

// ---- hover and modal scope -----------------------------------------------------------------

void InputModule::UpdateHover(std::int32_t x, std::int32_t y) {
  ObjectModule* objects = Objects();
  if (!objects) return;
  SceneObject* under = objects->PickObjectAt(x, y);
  if (!under) {
    if (state_.hovered != 0) {
      QueueInputEvent(EV_MOUSE_LEAVE, state_.hovered);
      state_.hovered = 0;
    }
    return;
  }
  const ObjectId id = under->GetId();
  if (id == state_.hovered) {
    QueueInputEvent(EV_MOUSE_MOVE, id);
    return;
  }
  // While a button is held the pressed object keeps the hover, so its drag and release events
  // still reach it.
  if (state_.flags & (INPUT_LBUTTON_HELD | INPUT_RBUTTON_HELD)) return;
  // Entering another object breaks a double click: a press on each of two objects must not pair
  // up.
  lastPressTime_ = 0;
  pressArmed_ = false;
  QueueInputEvent(EV_MOUSE_LEAVE, state_.hovered);
  // Outside the modal scope the old object has heard it was left, but
  // stays the hovered one.
  if (IsInModalScope(id)) {
    state_.hovered = id;
    QueueInputEvent(EV_MOUSE_ENTER, id);
    QueueInputEvent(EV_MOUSE_MOVE, id);
  }
}

void InputModule::RefreshHover() {
  // The stored position is in view coordinates; the view's origin is added
  // back so that the move lands where the pointer is.
  port::Point at{state_.x, state_.y};
  if (ObjectModule* objects = Objects()) {
    port::Rect view;
    objects->GetViewRect(&view);
    at.x += view.left;
    at.y += view.top;
  }
  // OnMouseMove subtracts the view origin again. With view.left = 100, a stored x of 150 goes in
  // as 250 and comes out as 150, so dx and dy are 0 and no hover end is sent.
  OnMouseMove(at.x, at.y, 0);
}

void InputModule::ClearHover() {
  QueueInputEvent(EV_MOUSE_LEAVE, state_.hovered);
  state_.hovered = 0;
}

// Asking has a side effect: a modal object that is gone, hidden or disabled is dropped, and
// everything is in scope again. While one is set but there is no object module, nothing is in
// scope.
std::int32_t InputModule::IsInModalScope(ObjectId id) {
  if (modalObject_ == 0) return 1;
  ObjectModule* objects = Objects();
  if (!objects) return 0;
  SceneObject* modal = objects->FindById(modalObject_);
  if (modal && modal->IsShown() && modal->IsEnabled()) return modal->IsSelfOrDescendant(id) ? 1 : 0;
  SetModalObject(0);
  return 1;
}

std::int32_t InputModule::HitTestObject(std::int32_t x, std::int32_t y, ObjectId id) {
  ObjectModule* objects = Objects();
  SceneObject* object = (id != 0 && objects) ? objects->FindById(id) : nullptr;
  return (object && object->HitTest(x, y) != 0) ? 1 : 0;
}

// ---- cursor ------------------------------------------------------------------------------------

void InputModule::OnSetCursor() {
  if (!cursorShown_) return;
  ObjectModule* objects = Objects();
  // A scene object with this name takes the place of the system cursor and is told directly, not
  // through the queue.
  if (SceneObject* cursor = objects ? objects->FindByName("object_cursor") : nullptr) {
    cursor->OnEvent(MakeEvent(cursor->GetId(), EV_CURSOR_MOVE, 0, 0));
    return;
  }
  port::SetCursor(cursor_);
}

void InputModule::SetCursor(port::CursorHandle cursor) {
  if (cursor != cursor_) {
    cursor_ = cursor;
    ShowSystemCursor(1);
  }
  OnSetCursor();
}

void InputModule::ShowSystemCursor(std::uint32_t show) {
  const std::uint32_t shown = show ? 1 : 0;
  if (shown == cursorShown_) return;
  cursorShown_ = shown;
  if (shown) {
    // ShowCursor moves a display counter by one and answers its new value; the cursor shows from 0
    // up. From -2 this loop stops after two calls, at 0; from 1 the hiding loop below stops after
    // two, at -1.
    while (port::ShowCursor(true) < 0) {
    }
  } else {
    while (port::ShowCursor(false) >= 0) {
    }
  }
}

// ---- queueing ----------------------------------------------------------------------------------

ObjectModule* InputModule::Objects() const { return dynamic_cast<ObjectModule*>(GetModule(MODULE_ID_OBJECT)); }

void InputModule::QueueForBoth(EventType type, ObjectId first, ObjectId second) {
  QueueInputEvent(type, first);
  QueueInputEvent(type, second);
}

std::int32_t InputModule::QueueInputEvent(EventType type, ObjectId id) {
  ObjectModule* objects = Objects();
  if (id == 0 || !objects || !recordPool_ || !snapshotPool_) return 0;
  SceneObject* object = objects->FindById(id);
  if (!object) return 0;
  auto newRecord = [this](const EventRecord& from) -> EventRecord* {
    void* item = recordPool_->Alloc(sizeof(EventRecord));
    return item ? new (item) EventRecord(from) : nullptr;
  };
  // Types outside the input set get one bare record, whatever the object has subscribed to; input
  // types get one for each matching subscription, and the answer is 0 when there is none.
  if (!IsInputEvent(type)) {
    EventRecord* record = newRecord(MakeEvent(id, type, 0, 0));
    if (!record) return 0;
    PostModuleMessage(MODULE_ID_OBJECT, MODMSG_OBJECT_DELIVER_INPUT, ToParam(record), 0);
    return 1;
  }
  std::int32_t queued = 0;
  std::int32_t index = 0;
  while (const EventRecord* subscribed = object->NextSubscription(type, &index)) {
    EventRecord* record = newRecord(*subscribed);
    void* item = record ? snapshotPool_->Alloc(sizeof(InputState)) : nullptr;
    // A record that got no snapshot goes back to its pool at once; records posted earlier in the
    // loop stay queued.
    if (!item) {
      if (record) recordPool_->Free(record);
      break;
    }
    // The copy fixes the state at queueing time, since later input may change state_ before the
    // event is delivered.
    auto* snapshot = new (item) InputState(state_);
    if (record->param2 == 0)
      record->param2 = reinterpret_cast<EventParam>(snapshot);
    else
      snapshotPool_->Free(snapshot);  // the subscription fixed param2
    PostModuleMessage(MODULE_ID_OBJECT, MODMSG_OBJECT_DELIVER_INPUT, ToParam(record), 0);
    queued = 1;
  }
  return queued;
}

void InputModule::ReleaseInputEvent(EventRecord* record) {
  if (!record) return;
  // A param2 fixed by a subscription is no pool item: the pool ignores it.
  if (snapshotPool_) snapshotPool_->Free(reinterpret_cast<void*>(record->param2));
  // Freed last, because the snapshot's address is read from the record's param2.
  if (recordPool_) recordPool_->Free(record);
}

InputState* InputModule::GetInputState(InputState* out) const {
  if (out) *out = state_;
  return out;
}
