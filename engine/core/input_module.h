// The engine's input (module MODULE_ID_INPUT). The engine window hands it
// every mouse and keyboard message; it keeps the input state (pointer,
// buttons, hovered and focused object, last key and character), works out
// the engine's input events (enter, leave, move, press, release, click,
// double click, drag, hover, wheel, keys, characters, focus) and queues
// them, through each target object's subscriptions, for the object module,
// which delivers them on its next update. Every 100 ms it checks hover
// time, the hovered and focused objects, and whether the cursor is inside
// the engine window.
//
// It also owns the key listener (an object that hears every input event
// besides its target), the modal object (input confined to its subtree) and
// the cursor (a system cursor, or a scene object named "object_cursor").
//
// Input records and their InputState snapshots come from two pools; the
// object module hands each record back with MODMSG_INPUT_RELEASE_EVENT
// after delivery.
//
// Section index (input_module.cpp): module / mouse / keyboard and focus /
// hover and modal scope / cursor / queueing.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/engine_module.h"
#include "engine/core/event_record.h"
#include "engine/core/input_state.h"
#include "engine/core/memory_pool.h"
#include "port/rect.h"
#include "port/window_messages.h"

class ObjectModule;

class InputModule : public EngineModule {
 public:
  static constexpr std::uint32_t kPoolItemsPerBlock = 64;
  static constexpr std::uint32_t kUpdateInterval = 100;
  static constexpr std::uint32_t kQueueLimit = 1024;
  static constexpr std::uint32_t kDefaultHoverDelay = 500;
  static constexpr std::uint32_t kDoubleClickInterval = 500;

  InputModule() = default;
  ~InputModule() override = default;

  // ---- module ----
  // Makes the two pools and sets the 100 ms interval.
  bool Init() override;
  void Shutdown() override;
  // Posted messages, the hover clock, the hovered and focused objects, and
  // the cursor against the engine window.
  void Update() override;
  ModuleId GetId() const override { return MODULE_ID_INPUT; }
  const char* GetName() const override { return "InputModule"; }
  // Release of delivered records, input on and off; answers 1.
  ReturnCode OnMessage(ModuleMessage message, ModuleParam p1, ModuleParam p2) override;
  std::uint32_t GetQueueLimit() const override { return kQueueLimit; }

  // ---- window messages (client coordinates, but the wheel's) ----
  virtual void OnMouseMove(std::int32_t x, std::int32_t y, std::uint32_t flags);
  // The point is on the screen. Answers 1, or 0 while input is off.
  virtual std::int32_t OnMouseWheel(std::int32_t x, std::int32_t y, std::int16_t delta, std::uint32_t flags);
  virtual void OnLButtonDown(std::int32_t x, std::int32_t y, std::uint32_t flags);
  virtual void OnLButtonUp(std::int32_t x, std::int32_t y, std::uint32_t flags);
  // The system's double-click message: the second press of a double click.
  virtual void OnLButtonDblClk(std::int32_t x, std::int32_t y, std::uint32_t flags);
  virtual void OnRButtonDown(std::int32_t x, std::int32_t y, std::uint32_t flags);
  virtual void OnRButtonUp(std::int32_t x, std::int32_t y, std::uint32_t flags);
  virtual void OnMButtonDown(std::int32_t x, std::int32_t y, std::uint32_t flags);
  virtual void OnMButtonUp(std::int32_t x, std::int32_t y, std::uint32_t flags);
  virtual void OnKeyDown(std::uint32_t key, std::uint32_t repeat, std::uint32_t flags);
  virtual void OnKeyUp(std::uint32_t key, std::uint32_t repeat, std::uint32_t flags);
  // One byte of GBK text; two-byte characters go out whole as one EV_CHAR.
  virtual void OnChar(std::uint32_t character, std::uint32_t repeat, std::uint32_t flags);
  // The engine window lost the keyboard focus.
  virtual void OnKillFocus();

  // ---- state and helpers ----
  // 1 when the object exists and its hit test holds at the point.
  virtual std::int32_t HitTestObject(std::int32_t x, std::int32_t y, ObjectId id);
  // 1 when the object is inside the modal object's subtree (or no modal
  // object is set); a modal object gone, hidden or disabled is dropped.
  virtual std::int32_t IsInModalScope(ObjectId id);
  // Works out enter, leave and move for the object under the point.
  virtual void UpdateHover(std::int32_t x, std::int32_t y);
  // Converts a client point into view coordinates in place and makes it
  // the pointer position.
  virtual void SetMousePos(port::Point* point);
  // Returns a delivered record and its snapshot to the pools.
  virtual void ReleaseInputEvent(EventRecord* record);
  // A mouse move where the pointer is.
  virtual void RefreshHover();
  virtual void Reserved(std::uint32_t) {}
  // EV_MOUSE_LEAVE to the hovered object, which is then none.
  virtual void ClearHover();
  // Shows the cursor: the "object_cursor" object follows the mouse, or the
  // system cursor takes the stored shape.
  virtual void OnSetCursor();
  virtual void SetHoverDelay(std::uint32_t ms) { hoverDelay_ = ms; }
  virtual void SetModalObject(ObjectId id) { modalObject_ = id; }
  // Answers the previous listener.
  virtual ObjectId SetKeyListener(ObjectId id);
  // Moves the focus to the object's nearest focusable object (or clears it);
  // answers the previous focused id when the focus changed, else 0.
  virtual ObjectId SetFocus(ObjectId id);
  virtual void SetCursor(port::CursorHandle cursor);
  // Drives the system's cursor display count below 0 (0) or to 0 or more.
  virtual void ShowSystemCursor(std::uint32_t show);
  virtual void SubscribeKeyListener(EventType type, const EventRecord& record);
  virtual void UnsubscribeKeyListener(EventType type);
  // Queues the event for the object: one record per matching subscription
  // for an input type, the bare record otherwise. 1 when something was
  // queued.
  virtual std::int32_t QueueInputEvent(EventType type, ObjectId id);

  // Copies the state out and answers out.
  InputState* GetInputState(InputState* out) const;

  ObjectId GetKeyListener() const { return keyListener_; }
  ObjectId GetModalObject() const { return modalObject_; }
  port::CursorHandle GetCursor() const { return cursor_; }
  std::uint32_t IsCursorShown() const { return cursorShown_; }
  std::uint32_t IsPointerInWindow() const { return pointerInWindow_; }
  std::uint32_t IsInputEnabled() const { return inputEnabled_; }
  std::uint32_t GetHoverDelay() const { return hoverDelay_; }
  std::uint32_t GetHoverTime() const { return hoverTime_; }
  MemoryPool* GetSnapshotPool() const { return snapshotPool_.get(); }
  MemoryPool* GetRecordPool() const { return recordPool_.get(); }

 private:
  ObjectModule* Objects() const;
  // The event for the first object, then for the second.
  void QueueForBoth(EventType type, ObjectId first, ObjectId second);
  // Both buttons' double-click handling: the double click, or a plain press
  // for a target that takes no double click.
  void QueueDoubleClick(ObjectId target);
  // A button went down or up at a client point: the pointer moves there,
  // the hover cycle ends and the held flag follows. Answers the point in
  // view coordinates.
  port::Point ButtonChanged(std::int32_t x, std::int32_t y, std::uint32_t held, bool down);
  // The events of a left or right release; the click when the pointer is
  // still over the pressed object.
  void QueueRelease(EventType up, EventType click);

  std::uint8_t pendingLead_ = 0;  // first byte of a two-byte character
  std::unique_ptr<MemoryPool> snapshotPool_;
  std::unique_ptr<MemoryPool> recordPool_;
  InputState state_;
  ObjectId keyListener_ = 0;
  std::uint32_t hoverDelay_ = kDefaultHoverDelay;
  std::uint32_t hoverTime_ = 0;
  std::uint32_t lastPressTime_ = 0;
  bool pressArmed_ = false;  // the last press may be the first of a double click
  std::int32_t lastPressX_ = 0;
  std::int32_t lastPressY_ = 0;
  std::uint32_t doubleClickInterval_ = kDoubleClickInterval;
  std::uint32_t lastUpdateTime_ = 0;
  port::CursorHandle cursor_ = port::IDC_ARROW;
  std::uint32_t cursorShown_ = 1;
  std::uint32_t pointerInWindow_ = 1;
  std::uint32_t firstPressSent_ = 0;
  std::uint32_t inputEnabled_ = 1;
  ObjectId modalObject_ = 0;
};
