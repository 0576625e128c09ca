// The base of everything the engine shows or routes input to. A scene object
// holds its placement (ObjectTransform), its identity in the object module,
// its place in a parent/child tree, an owner, a name and its event
// subscriptions. Children follow a parent's operations according to the
// flags of the link that joins them (LINK_ flags).
//
// A setter changes only the object and the children that follow it; the
// object module learns of a change only through NotifyChanged, which
// callers invoke when they have finished changing an object.
//
// Lifetime: a registered object belongs to the object module, which deletes
// it (ObjectModule::RemoveObject, or MODMSG_OBJECT_DESTROY); its destructor
// has the module destroy the children linked with LINK_OWNED and leaves the
// others parentless. Never delete a registered object directly.
//
// Section index:
//   placement   MoveTo .. SetTransform
//   tree        SetOwner .. SetParent
//   events      BroadcastEvent, OnEvent, PreEvent, the subscription operations
//   flags       SetName .. NotifyChanged
//   queries     GetOwner .. OnOwned
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/event_record.h"
#include "engine/core/object_transform.h"
#include "port/rect.h"

class GameCore;
class ImageFrameCursor;
class ObjectModule;

// GetType codes.
constexpr std::uint32_t OBJTYPE_OBJECT = 1;
constexpr std::uint32_t OBJTYPE_SPRITE = 2;
constexpr std::uint32_t OBJTYPE_CANVAS = 3;

class SceneObject;

// One link of a parent's child list.
struct ChildLink {
  SceneObject* child = nullptr;
  std::uint32_t flags = 0;  // LINK_ flags
};

class SceneObject {
 public:
  SceneObject() = default;
  // Frees the subscriptions and the name, leaves the parent's list, and has
  // the object module destroy the children linked with LINK_OWNED (when this
  // object is registered); other children are left without a parent.
  virtual ~SceneObject();
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;

  // Called by the object module at registration: stores the core, finds the
  // object module through it and stores the id; returns the id.
  virtual ObjectId Attach(GameCore* core, ObjectId id);
  // Registers `object` with this object as its creator (it takes this
  // object's owner); nothing when this object has no object module.
  virtual void RegisterObject(SceneObject* object);
  // Called last by the registration.
  virtual void OnCreated() {}
  virtual std::uint32_t GetType() const { return OBJTYPE_OBJECT; }

  // ---- placement ----
  virtual void MoveTo(double x, double y);
  // Moves the clip rectangle too when OBJ_CLIP_FOLLOWS and OBJ_CLIPPED are set.
  virtual void MoveBy(double dx, double dy);
  virtual void SetSize(double width, double height);
  virtual void SetZ(double z);
  // z stops at Z_MAX; LINK_Z children move by the full change.
  virtual void ZBy(double dz);
  // z = the highest z of the layer (at least 0) + 1; only when registered.
  virtual void BringToFront();
  virtual void Show();
  virtual void Hide();
  virtual void SetAlpha(double alpha);
  virtual void SetAngle(double degrees);
  virtual void RotateBy(double degrees);
  // Turns the centre around (cx, cy), then the object itself.
  virtual void RotateAround(double cx, double cy, double degrees);
  virtual void ScaleBy(double fx, double fy);
  // Negative sizes become 0; LINK_SCALE children are scaled by the ratio, or
  // resized to the same size when this object had no width or height.
  virtual void Resize(double width, double height);
  virtual void SetClipRect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom);
  // 0 disables (OBJ_DISABLED), anything else enables; then NotifyChanged.
  virtual void SetEnabled(std::int32_t enable);
  // The whole transform; children are not touched.
  virtual void SetTransform(const ObjectTransform& transform);

  // ---- tree ----
  // Tells the owner (when it is another object) through OnOwned. The owner
  // is remembered by id when it is registered, so a dead owner is never
  // reached: GetOwner answers none then.
  virtual void SetOwner(SceneObject* owner);
  // Appends a link (taking the child from its old parent); a child already
  // linked only gets the new flags. The number of children, 0 when nothing
  // was added.
  virtual std::uint32_t AddChild(SceneObject* child, std::uint32_t flags);
  virtual std::uint32_t GetChildLinkFlags(ObjectId id) const;
  virtual void SetChildLinkFlags(ObjectId id, std::uint32_t flags);
  virtual void RemoveChild(ObjectId id);
  virtual std::int32_t HasChild(ObjectId id) const;
  virtual std::int32_t IsSelfOrDescendant(ObjectId id) const;
  // Unlinks every child without destroying it.
  virtual void RemoveAllChildren();
  // Forgets the parent; the parent's list is not touched.
  virtual void ClearParent() { parent_ = nullptr; }
  // Leaves the old parent's list and stores the new parent (AddChild links).
  virtual void SetParent(SceneObject* parent);

  // ---- events ----
  // Hands the record to OnEvent of every LINK_BROADCAST child, in link order.
  virtual void BroadcastEvent(const EventRecord& record);

  // ---- flags ----
  // None or an empty text is ignored.
  virtual void SetName(const char* name);
  virtual void SetInputEnabled(std::int32_t enable);
  // Subscribes press, release and drag-as-move-by; 0 drops only the drag.
  virtual void SetDraggable(std::int32_t enable);
  virtual void SetFocusable(std::int32_t enable);
  virtual void SetFlags(std::uint32_t flags) { transform_.flags = flags; }
  virtual void AddFlags(std::uint32_t flags) { transform_.flags |= flags; }
  virtual void RemoveFlags(std::uint32_t flags) { transform_.flags &= ~flags; }
  // Capped at LAYER_MAX.
  virtual void SetLayer(std::uint32_t layer);
  // Layer LAYER_TOPMOST and OBJ_TOPMOST, for this object and every child.
  virtual void SetTopMost();
  // Tells the object module (when registered), then the LINK_NOTIFY children.
  virtual void NotifyChanged();

  // The event handler: derived classes handle their own types and pass the
  // rest here. Returns 1.
  virtual std::uint32_t OnEvent(const EventRecord& record);
  // Asked with the completion record of an effect task that ends; 1.
  virtual std::uint32_t PreEvent(const EventRecord&) { return 1; }

  // ---- queries ----
  virtual SceneObject* GetOwner() const;
  virtual ObjectTransform* GetTransform(ObjectTransform* out) const;
  virtual ObjectId GetId() const { return id_; }
  virtual SceneObject* GetParent() const { return parent_; }
  virtual std::uint32_t QueryPoint(std::uint32_t) const { return 0; }
  // 1 when the window point (in scene coordinates) hits the object.
  virtual std::int32_t HitTest(std::int32_t x, std::int32_t y) const;
  virtual std::uint32_t IsShown() const { return transform_.shown; }
  virtual std::int32_t IsEnabled() const { return (transform_.flags & OBJ_DISABLED) ? 0 : 1; }
  virtual std::int32_t IsInputEnabled() const { return (transform_.flags & OBJ_INPUT) ? 1 : 0; }
  virtual std::int32_t HasContent() const { return (transform_.flags & OBJ_HAS_CONTENT) ? 1 : 0; }
  virtual std::int32_t HasFocusWithin() const;
  virtual std::int32_t IsFocusable() const { return (transform_.flags & OBJ_FOCUSABLE) ? 1 : 0; }
  virtual double GetX() const { return transform_.x; }
  virtual double GetY() const { return transform_.y; }
  virtual double GetZ() const { return transform_.z; }
  virtual double GetSortZ() const { return transform_.z + 0.0000001; }
  virtual double GetWidth() const { return transform_.width; }
  virtual double GetHeight() const { return transform_.height; }
  virtual double GetAlpha() const { return transform_.alpha; }
  virtual double GetAngle() const { return transform_.angle; }
  virtual port::Rect* GetClipRect(port::Rect* out) const;
  virtual std::uint32_t GetFlags() const { return transform_.flags; }
  virtual std::uint32_t GetLayer() const { return transform_.layer; }
  virtual double GetLeft() const { return transform_.x - transform_.width / 2; }
  virtual double GetRight() const { return transform_.x + transform_.width / 2; }
  virtual double GetTop() const { return transform_.y - transform_.height / 2; }
  virtual double GetBottom() const { return transform_.y + transform_.height / 2; }
  // The object's frame cursor, or none.
  virtual ImageFrameCursor* GetImage() const { return nullptr; }
  // Called on an owner by SetOwner.
  virtual void OnOwned(SceneObject*) {}

  // ---- events: send, post and subscriptions ----
  // Delivered at once through the object module; the target's OnEvent
  // result, 0 when unregistered, without target or type, or when no object
  // has the target id.
  std::uint32_t SendEvent(const EventRecord& record);
  // Copied and delivered at the module's next message dispatch.
  void PostEvent(const EventRecord& record);
  // Adds a subscription (see SubscriptionList::Add for duplicates); an input
  // type also enables input and announces the change; LINK_SUBSCRIPTIONS
  // children get the same subscription.
  void Subscribe(EventType eventType, const EventRecord& record);
  void SubscribeSelf(EventType eventType);
  void SubscribeTo(EventType eventType, ObjectId target, EventType type, EventParam param1, EventParam param2);
  void Unsubscribe(EventType eventType);
  const EventRecord* HasSubscription(EventType eventType) const;
  const EventRecord* NextSubscription(EventType eventType, std::int32_t* index) const;

  // The name, or none.
  const char* GetName() const { return name_ ? name_->c_str() : nullptr; }
  bool IsRegistered() const { return module_ != nullptr && id_ != 0; }
  GameCore* GetCore() const { return core_; }
  ObjectModule* GetObjectModule() const { return module_; }
  // The core's update lock, for work on objects outside the engine tick.
  void LockCore();
  void UnlockCore();

  const std::vector<ChildLink>& Children() const { return children_; }

 protected:
  // Direct access for derived classes that keep their own state in step.
  ObjectTransform& Transform() { return transform_; }
  const ObjectTransform& Transform() const { return transform_; }

 private:
  // Calls f(child) for every child whose link carries one of the flags, in
  // link order. The list is read by index each time, so a call that changes
  // the list does not invalidate the walk.
  template <typename F>
  void ForLinked(std::uint32_t linkFlags, F&& f) {
    for (std::size_t i = 0; i < children_.size(); ++i)
      if (children_[i].flags & linkFlags) f(children_[i].child);
  }
  // The index of the first link to a child with this id, or -1.
  std::int32_t FindLink(ObjectId id) const;

  GameCore* core_ = nullptr;
  ObjectModule* module_ = nullptr;
  ObjectTransform transform_;
  ObjectId id_ = 0;
  SceneObject* parent_ = nullptr;
  SceneObject* owner_ = nullptr;
  ObjectId ownerId_ = 0;                 // non-zero when the owner was registered
  ObjectModule* ownerModule_ = nullptr;  // where the owner is looked up by id
  std::vector<ChildLink> children_;
  SubscriptionList subscriptions_;
  std::optional<std::string> name_;
  port::Rect savedCursorClip_;  // the cursor clip in force when a confined drag began
};
