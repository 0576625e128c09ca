// The record scene objects exchange instead of calling each other: a target
// object id, an event type and two parameters. The engine's own event types
// (the EV_ family) and the subscription list through which window input
// reaches objects.
//
// Ownership of what travels with a record:
// - a sent record is read in place for the length of the call;
// - a posted record is copied into the object module's pool and the copy is
//   returned after delivery;
// - an input record and its InputState come from the input module's pools
//   and go back there after delivery: a receiver keeps neither pointer;
// - param1 of EV_SYSTEM_TEXT and EV_OWNED_DATA is a block the sender took
//   with std::malloc and gave away: the receiver frees it (the default
//   handler does) with std::free;
// - any other pointer stays the sender's.
#pragma once

#include <cstdint>
#include <vector>

using ObjectId = std::uint32_t;
using EventType = std::uint32_t;
// A parameter carries a value or a pointer, so it is pointer-sized.
using EventParam = std::uintptr_t;

struct EventRecord {
  ObjectId target = 0;  // receiver; 0 = none
  EventType type = 0;
  EventParam param1 = 0;
  EventParam param2 = 0;  // for input events the InputState snapshot

  friend bool operator==(const EventRecord&, const EventRecord&) = default;
};

// Builds a record on the stack; checks nothing.
inline EventRecord MakeEvent(ObjectId target, EventType type, EventParam param1, EventParam param2) {
  return EventRecord{target, type, param1, param2};
}

// ---- Input event types: offered to objects through their subscriptions ----
constexpr EventType EV_MOUSE_ENTER = 19840325;
constexpr EventType EV_MOUSE_LEAVE = 19840326;
constexpr EventType EV_MOUSE_MOVE = 19840327;
constexpr EventType EV_LBUTTON_DOWN = 19840328;
constexpr EventType EV_LBUTTON_UP = 19840329;
constexpr EventType EV_LBUTTON_CLICK = 19840330;
constexpr EventType EV_LBUTTON_DRAG = 19840331;
constexpr EventType EV_RBUTTON_DOWN = 19840332;
constexpr EventType EV_RBUTTON_UP = 19840333;
constexpr EventType EV_RBUTTON_CLICK = 19840334;
constexpr EventType EV_RBUTTON_DRAG = 19840335;
constexpr EventType EV_BUTTON_RELEASE = 19840336;
constexpr EventType EV_LBUTTON_DBLCLK = 19840337;
constexpr EventType EV_MOUSE_HOVER = 19840338;
constexpr EventType EV_MOUSE_HOVER_END = 19840339;
constexpr EventType EV_MBUTTON = 19840340;
constexpr EventType EV_WHEEL_UP = 19840342;
constexpr EventType EV_WHEEL_DOWN = 19840343;
constexpr EventType EV_KEY_DOWN = 19840345;
constexpr EventType EV_KEY_UP = 19840346;
constexpr EventType EV_CHAR = 19840347;
constexpr EventType EV_FIRST_PRESS = 19840348;
constexpr EventType EV_INPUT_FOCUS_LOST = 19840349;
constexpr EventType EV_WINDOW_MOUSE_ENTER = 19840350;
constexpr EventType EV_WINDOW_MOUSE_LEAVE = 19840351;
constexpr EventType EV_FOCUS_GAINED = 19840352;
constexpr EventType EV_FOCUS_LOST = 19840353;
constexpr EventType EV_INPUT_END = 19840354;  // first number past the input types; no event

constexpr EventType EV_INPUT_FIRST = EV_MOUSE_ENTER;
inline bool IsInputEvent(EventType type) { return type >= EV_INPUT_FIRST && type < EV_INPUT_END; }

// ---- Engine types delivered as sent ----------------------------------------
constexpr EventType EV_ENABLED = 19840355;
constexpr EventType EV_DISABLED = 19840356;
constexpr EventType EV_CURSOR_HAND = 19840357;   // to the object named "object_cursor"
constexpr EventType EV_CURSOR_ARROW = 19840358;
constexpr EventType EV_CURSOR_MOVE = 19840360;   // the cursor object follows the mouse
constexpr EventType EV_SCROLL_POSITION = 19840362;
constexpr EventType EV_SCROLL_RIGHT = 19840363;
constexpr EventType EV_SCROLL_LEFT = 19840364;
constexpr EventType EV_SCROLL_UP = 19840365;
constexpr EventType EV_SCROLL_DOWN = 19840366;
constexpr EventType EV_MOVE_BY = 19840372;        // param2: InputState with dx, dy
constexpr EventType EV_SLIDER_CHANGED = 19840374; // param1: pointer to the position (f64, 0 to 1)
constexpr EventType EV_SHOW = 19840375;
constexpr EventType EV_HIDE = 19840376;
constexpr EventType EV_SYSTEM_TEXT = 19840388;    // param1: block owned by the receiver
constexpr EventType EV_OWNED_DATA = 19840389;     // param1: block owned by the receiver
constexpr EventType EV_MSGBOX_OK = 19840392;
constexpr EventType EV_MSGBOX_CANCEL = 19840393;
constexpr EventType EV_MSGBOX_TICK = 19840394;
constexpr EventType EV_SYSBAR_CLEAR_CHAT = 19840395;
constexpr EventType EV_SYSBAR_FACE = 19840396;
constexpr EventType EV_SYSBAR_SCREENSHOT = 19840397;
constexpr EventType EV_SYSBAR_COMPLAIN = 19840398;
constexpr EventType EV_SYSBAR_SAFEBOX = 19840399;

// One subscription: when input of `eventType` happens on the object,
// `record` is delivered. Its target may be another object and its type may
// differ from the input type; a non-zero param2 replaces the input snapshot.
struct Subscription {
  EventType eventType = 0;
  EventRecord record;
};

// An object's subscriptions in the order they were made.
class SubscriptionList {
 public:
  // Appends unless a subscription of the same event type with the same
  // record target and record type exists; true when appended.
  bool Add(EventType eventType, const EventRecord& record);
  // Removes every subscription of the event type, whatever its record.
  void Remove(EventType eventType);
  // The record of the first subscription of the event type, or none.
  const EventRecord* First(EventType eventType) const;
  // The record of the first subscription of the event type at position
  // *index or later (counted over all subscriptions); *index becomes its
  // position plus one. None, with *index unchanged, when there is no more.
  const EventRecord* Next(EventType eventType, std::int32_t* index) const;
  std::size_t Size() const { return items_.size(); }
  void Clear() { items_.clear(); }

 private:
  std::vector<Subscription> items_;
};
