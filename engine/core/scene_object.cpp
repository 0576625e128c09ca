/*
 * Keeps the placement, child links, owner and subscriptions of one scene object and carries
 * changes down the tree. An operation alters the object's own transform and passes the change on,
 * as a difference, factor or plain value, to the children whose link flags ask for it. Placement
 * setters only change state; the module learns of it through NotifyChanged, so a caller can make
 * several changes and announce them once. Events go out through the module, which finds the target
 * by id and calls its OnEvent. Attach supplies the core, module and id these paths depend on.
 */
#include "engine/core/scene_object.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/core/game_core.h"
#include "engine/core/geometry.h"
#include "engine/core/image_desc.h"
#include "engine/core/input_state.h"
#include "engine/core/object_module.h"
#include "port/cursor_clip.h"

SceneObject::~SceneObject() {
  subscriptions_.Clear();
  name_.reset();
  SceneObject* parent = parent_;
  // SetParent goes through the parent's RemoveChild, which finds the link by id and leaves parent_
  // null; the pointer was kept above for the second sweep.
  SceneObject::SetParent(nullptr);
  // A link to this object must not outlive it, whatever id the parent's
  // removal went by.
  if (parent) std::erase_if(parent->children_, [this](const ChildLink& l) { return l.child == this; });
  // The links are moved out first, so that nothing reached from the loop can change the list being
  // walked. Each child is detached before its destroy message, and its own destructor then has no
  // parent to call back into.
  std::vector<ChildLink> links = std::move(children_);
  children_.clear();
  for (const ChildLink& link : links) {
    link.child->ClearParent();
    if ((link.flags & LINK_OWNED) && IsRegistered())
      module_->OnMessage(MODMSG_OBJECT_DESTROY, ToParam(link.child), 0);
  }
}

ObjectId SceneObject::Attach(GameCore* core, ObjectId id) {
  core_ = core;
  // Null without a core, and also when the module under that id is not an ObjectModule.
  module_ = core ? dynamic_cast<ObjectModule*>(core->GetModule(MODULE_ID_OBJECT)) : nullptr;
  id_ = id;
  return id;
}

void SceneObject::RegisterObject(SceneObject* object) {
  if (module_) module_->AddObject(object, this);
}

// ---- placement -----------------------------------------------------------------

void SceneObject::MoveTo(double x, double y) { MoveBy(x - transform_.x, y - transform_.y); }

// MoveTo arrives here as a difference, so linked children keep their distance: going from x 10 to
// 25 shifts a child at 40 to 55. The default position is -100000, so a first MoveTo to x 100
// shifts children linked by then by 100100; a child still at the default lands on 100 too.
void SceneObject::MoveBy(double dx, double dy) {
  transform_.x += dx;
  transform_.y += dy;
  // The clip rectangle is in absolute coordinates, not relative to the object, so it has to be
  // shifted separately. Without OBJ_CLIP_FOLLOWS it stays put and the object moves beneath it.
  if ((transform_.flags & OBJ_CLIP_FOLLOWS) && (transform_.flags & OBJ_CLIPPED)) {
    transform_.clipLeft = Trunc(transform_.clipLeft + dx);
    transform_.clipRight = Trunc(transform_.clipRight + dx);
    transform_.clipTop = Trunc(transform_.clipTop + dy);
    transform_.clipBottom = Trunc(transform_.clipBottom + dy);
  }
  ForLinked(LINK_MOVE, [&](SceneObject* c) { c->MoveBy(dx, dy); });
}

void SceneObject::SetSize(double width, double height) {
  transform_.width = width;
  transform_.height = height;
  // Children take the same absolute size here, whereas ScaleBy and Resize preserve their
  // proportions.
  ForLinked(LINK_SIZE, [&](SceneObject* c) { c->SetSize(width, height); });
}

void SceneObject::SetZ(double z) { ZBy(z - transform_.z); }

void SceneObject::ZBy(double dz) {
  transform_.z += dz;
  // Only the own z is capped. Children receive the full dz and cap themselves: from 999980, a dz
  // of 20 stores 999989 here, while a child at 5 goes to 25.
  if (transform_.z > Z_MAX) transform_.z = Z_MAX;
  ForLinked(LINK_Z, [&](SceneObject* c) { c->ZBy(dz); });
}

void SceneObject::BringToFront() {
  if (IsRegistered()) SetZ(module_->MaxZInLayer(GetLayer()) + 1.0);
}

void SceneObject::Show() {
  transform_.shown = 1;
  for (std::size_t i = 0; i < children_.size(); ++i) {
    ChildLink& link = children_[i];
    if (link.flags & LINK_ALWAYS_SHOW) {
      link.child->Show();
    } else if ((link.flags & LINK_SHOW_HIDE) && (link.flags & LINK_WAS_VISIBLE)) {
      // The mark is used up before the call. A child that was already hidden when the parent was
      // hidden carries no mark and stays hidden.
      link.flags &= ~LINK_WAS_VISIBLE;
      link.child->Show();
    }
  }
}

void SceneObject::Hide() {
  transform_.shown = 0;
  for (std::size_t i = 0; i < children_.size(); ++i) {
    ChildLink& link = children_[i];
    if (link.flags & LINK_ALWAYS_HIDE) {
      link.child->Hide();
    } else if ((link.flags & LINK_SHOW_HIDE) && link.child->IsShown()) {
      link.flags |= LINK_WAS_VISIBLE;
      link.child->Hide();
    }
  }
}

void SceneObject::SetAlpha(double alpha) {
  transform_.alpha = alpha;
  ForLinked(LINK_ALPHA, [&](SceneObject* c) { c->SetAlpha(alpha); });
}

void SceneObject::SetAngle(double degrees) { RotateBy(degrees - transform_.angle); }

void SceneObject::RotateBy(double degrees) {
  transform_.angle += degrees;
  const double cx = transform_.x;
  const double cy = transform_.y;
  ForLinked(LINK_ROTATE, [&](SceneObject* c) { c->RotateAround(cx, cy, degrees); });
}

// Moves the centre along a circle around (cx, cy), then turns the object itself by the same angle,
// which takes its own LINK_ROTATE children around the new centre. Around (100, 100), 90 degrees
// takes (110, 100) to (100, 90): dx is 10 and dy 0, so x becomes 100 and y becomes 100 - 10, which
// is up on the screen.
void SceneObject::RotateAround(double cx, double cy, double degrees) {
  if (degrees != 0.0) {
    const double dx = transform_.x - cx;
    const double dy = cy - transform_.y;  // y turned upward
    const double r = degrees * kEnginePi / 180.0;
    const double c = std::cos(r);
    const double s = std::sin(r);
    MoveTo(dx * c - dy * s + cx, cy - (dy * c + dx * s));
  }
  RotateBy(degrees);
}

void SceneObject::ScaleBy(double fx, double fy) {
  transform_.width *= fx;
  transform_.height *= fy;
  ForLinked(LINK_SCALE, [&](SceneObject* c) { c->ScaleBy(fx, fy); });
}

// Children are scaled by the ratio of new to old size, so the factors must be taken before the new
// size is stored. From 100 x 50 to 200 x 25 they are 2 and 0.5, and a 40 x 40 child becomes 80 x
// 20. If either old side is 0 there is no ratio, and children are resized to the absolute size
// instead. Negative sizes count as 0.
void SceneObject::Resize(double width, double height) {
  if (width < 0) width = 0;
  if (height < 0) height = 0;
  if (transform_.width == 0 || transform_.height == 0) {
    ForLinked(LINK_SCALE, [&](SceneObject* c) { c->Resize(width, height); });
  } else {
    const double fx = width / transform_.width;
    const double fy = height / transform_.height;
    ForLinked(LINK_SCALE, [&](SceneObject* c) { c->ScaleBy(fx, fy); });
  }
  transform_.width = width;
  transform_.height = height;
}

void SceneObject::SetClipRect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) {
  transform_.clipLeft = left;
  transform_.clipTop = top;
  transform_.clipRight = right;
  transform_.clipBottom = bottom;
  AddFlags(OBJ_CLIPPED);
  ForLinked(LINK_CLIP, [&](SceneObject* c) { c->SetClipRect(left, top, right, bottom); });
}

void SceneObject::SetEnabled(std::int32_t enable) {
  if (enable == 0)
    transform_.flags |= OBJ_DISABLED;
  else
    transform_.flags &= ~OBJ_DISABLED;
  NotifyChanged();
}

// Replaces the whole block, flags, layer and clip rectangle included, and tells no child. To
// change one field, start from a copy read with GetTransform.
void SceneObject::SetTransform(const ObjectTransform& transform) { transform_ = transform; }

// ---- tree ----------------------------------------------------------------------

void SceneObject::SetOwner(SceneObject* owner) {
  owner_ = owner;
  // The id is taken only if the owner is registered at this moment; ownerModule_ is set along with
  // it, and GetOwner follows that pointer on the strength of a non-zero id.
  ownerId_ = owner && owner->IsRegistered() ? owner->GetId() : 0;
  ownerModule_ = ownerId_ ? owner->module_ : nullptr;
  if (owner && owner != this) owner->OnOwned(this);
}

SceneObject* SceneObject::GetOwner() const {
  // A registered owner is found again by its id (ids are never reused), so
  // an owner that was destroyed answers none instead of a dangling pointer.
  if (ownerId_ != 0) return ownerModule_->FindById(ownerId_);
  // An owner that was unregistered when it was set is held as a bare pointer and must outlive its
  // use here.
  return owner_;
}

// Ids are read from the children themselves, so each link must point to a living object; the
// destructor removes its link from the parent for that reason.
std::int32_t SceneObject::FindLink(ObjectId id) const {
  for (std::size_t i = 0; i < children_.size(); ++i)
    if (children_[i].child->GetId() == id) return static_cast<std::int32_t>(i);
  return -1;
}

// Returns the new number of children, or 0 when no link was added: for null, for the object
// itself, or for a child already linked. In the last case the link's flags are replaced entirely,
// including a LINK_WAS_VISIBLE mark left by Hide.
std::uint32_t SceneObject::AddChild(SceneObject* child, std::uint32_t flags) {
  if (!child || child == this) return 0;
  if (HasChild(child->GetId())) {
    SetChildLinkFlags(child->GetId(), flags);
    return 0;
  }
  child->SetParent(this);
  // Both are tested because SetLayer moves an object off the top-most layer without clearing
  // OBJ_TOPMOST; such an object no longer passes it on.
  if ((transform_.flags & OBJ_TOPMOST) && transform_.layer == LAYER_TOPMOST) child->SetTopMost();
  children_.push_back(ChildLink{child, flags});
  return static_cast<std::uint32_t>(children_.size());
}

std::uint32_t SceneObject::GetChildLinkFlags(ObjectId id) const {
  const std::int32_t i = FindLink(id);
  return i < 0 ? 0 : children_[i].flags;
}

void SceneObject::SetChildLinkFlags(ObjectId id, std::uint32_t flags) {
  const std::int32_t i = FindLink(id);
  if (i >= 0) children_[i].flags = flags;
}

// Only unlinks: even a LINK_OWNED child lives on, as it does after RemoveAllChildren. Destruction
// with the parent happens in the destructor alone.
void SceneObject::RemoveChild(ObjectId id) {
  const std::int32_t i = FindLink(id);
  if (i < 0) return;
  SceneObject* child = children_[i].child;
  children_.erase(children_.begin() + i);
  child->ClearParent();
}

std::int32_t SceneObject::HasChild(ObjectId id) const { return FindLink(id) >= 0 ? 1 : 0; }

// Depth-first search through all links whatever their flags; it relies on the tree having no
// cycles.
std::int32_t SceneObject::IsSelfOrDescendant(ObjectId id) const {
  if (id == GetId()) return 1;
  for (const ChildLink& link : children_)
    if (link.child->IsSelfOrDescendant(id)) return 1;
  return 0;
}

void SceneObject::RemoveAllChildren() {
  std::vector<ChildLink> links = std::move(children_);
  children_.clear();
  for (const ChildLink& link : links) link.child->ClearParent();
}

// Sets just the child's side; AddChild adds the link on the parent's side. The old parent's
// RemoveChild clears this object's parent, so the new one has to be stored afterwards.
void SceneObject::SetParent(SceneObject* parent) {
  if (parent_) parent_->RemoveChild(GetId());
  parent_ = parent;
}

// ---- events --------------------------------------------------------------------

void SceneObject::BroadcastEvent(const EventRecord& record) { ForLinked(LINK_BROADCAST, [&](SceneObject* c) { c->OnEvent(record); }); }

std::uint32_t SceneObject::OnEvent(const EventRecord& record) {
  const bool confined = (transform_.flags & OBJ_CLIPPED) && (transform_.flags & OBJ_CONFINE_CURSOR);
  switch (record.type) {
    case EV_LBUTTON_DOWN:
      if (confined) {
        port::CursorClipService& cursor = port::CurrentCursorClip();
        // The clip in force before the press is kept for the release to restore. Both flags must
        // still be set at the release, since confined is worked out anew for each event.
        savedCursorClip_ = cursor.GetClip();
        // The clip rectangle is in client coordinates of the host window.
        const port::Point origin = cursor.ClientOrigin(core_ ? core_->GetHwnd() : 0);
        port::Rect area{transform_.clipLeft, transform_.clipTop, transform_.clipRight, transform_.clipBottom};
        // With a client origin of (300, 200), a clip rectangle of 10, 10, 110, 60 becomes 310,
        // 210, 410, 260 on the screen.
        port::OffsetRect(area, origin.x, origin.y);
        cursor.SetClip(&area);
      }
      break;
    case EV_LBUTTON_UP:
      if (confined) port::CurrentCursorClip().SetClip(&savedCursorClip_);
      break;
    case EV_LBUTTON_DRAG:
    case EV_MOVE_BY:
      if (record.param2) {
        const InputState* state = FromParam<const InputState>(record.param2);
        MoveBy(static_cast<double>(state->dx), static_cast<double>(state->dy));
        NotifyChanged();
      }
      break;
    case EV_SHOW:
      Show();
      NotifyChanged();
      break;
    case EV_HIDE:
      Hide();
      NotifyChanged();
      break;
    case EV_SYSTEM_TEXT:
    case EV_OWNED_DATA:
      // The event owns its buffer: it must come from malloc, and the record may be delivered only
      // once, because every delivery that arrives here frees it.
      std::free(FromParam<void>(record.param1));
      break;
    default:
      break;
  }
  return 1;
}

// Runs the target's handler before returning, and gives back its result, or 0 if nothing could be
// sent. PostEvent has the module queue a copy, so the record may go out of scope, but anything its
// parameters point to must last until delivery.
std::uint32_t SceneObject::SendEvent(const EventRecord& record) {
  if (!IsRegistered() || record.target == 0 || record.type == 0) return 0;
  return static_cast<std::uint32_t>(module_->OnMessage(MODMSG_OBJECT_SEND_EVENT, ToParam(&record), 0));
}

void SceneObject::PostEvent(const EventRecord& record) {
  if (!IsRegistered() || record.target == 0 || record.type == 0) return;
  module_->OnMessage(MODMSG_OBJECT_POST_EVENT, ToParam(&record), 0);
}

void SceneObject::Subscribe(EventType eventType, const EventRecord& record) {
  if (!subscriptions_.Add(eventType, record)) return;
  if (IsInputEvent(eventType)) {
    SetInputEnabled(1);
    NotifyChanged();
  }
  // The record is passed on unchanged, target included. If object 7 calls SubscribeSelf, a linked
  // child gets a record aimed at 7, so the child's event is reported to 7. When Add refuses the
  // record, the children are not reached.
  ForLinked(LINK_SUBSCRIPTIONS, [&](SceneObject* c) { c->Subscribe(eventType, record); });
}

void SceneObject::SubscribeSelf(EventType eventType) { Subscribe(eventType, MakeEvent(GetId(), eventType, 0, 0)); }

void SceneObject::SubscribeTo(EventType eventType, ObjectId target, EventType type, EventParam param1,
                              EventParam param2) {
  Subscribe(eventType, MakeEvent(target, type, param1, param2));
}

// Affects this object alone; copies handed to children stay, and so does OBJ_INPUT.
void SceneObject::Unsubscribe(EventType eventType) { subscriptions_.Remove(eventType); }

const EventRecord* SceneObject::HasSubscription(EventType eventType) const { return subscriptions_.First(eventType); }

const EventRecord* SceneObject::NextSubscription(EventType eventType, std::int32_t* index) const {
  return subscriptions_.Next(eventType, index);
}

// ---- flags ---------------------------------------------------------------------

void SceneObject::SetName(const char* name) {
  if (!name || !*name) return;
  name_ = name;
}

void SceneObject::SetInputEnabled(std::int32_t enable) {
  if (enable == 0)
    transform_.flags &= ~OBJ_INPUT;
  else
    transform_.flags |= OBJ_INPUT;
  ForLinked(LINK_INPUT, [&](SceneObject* c) { c->SetInputEnabled(enable); });
}

// A drag comes back to the object as EV_MOVE_BY, while the button events reach OnEvent to confine
// and release the cursor. The records store the current id, so the object needs its final id
// first. Switching off removes just the drag subscription.
void SceneObject::SetDraggable(std::int32_t enable) {
  if (enable != 0) {
    SubscribeTo(EV_LBUTTON_DOWN, GetId(), EV_LBUTTON_DOWN, 0, 0);
    SubscribeTo(EV_LBUTTON_UP, GetId(), EV_LBUTTON_UP, 0, 0);
    SubscribeTo(EV_LBUTTON_DRAG, GetId(), EV_MOVE_BY, 0, 0);
  } else {
    Unsubscribe(EV_LBUTTON_DRAG);
  }
}

void SceneObject::SetFocusable(std::int32_t enable) {
  if (enable != 0)
    transform_.flags |= OBJ_FOCUSABLE;
  else
    transform_.flags &= ~OBJ_FOCUSABLE;
}

// The cap keeps ordinary objects below the overlays: asking for 1000100 gives 1000000, and only
// SetTopMost reaches LAYER_TOPMOST.
void SceneObject::SetLayer(std::uint32_t layer) { transform_.layer = std::min(layer, LAYER_MAX); }

void SceneObject::SetTopMost() {
  transform_.layer = LAYER_TOPMOST;
  transform_.flags |= OBJ_TOPMOST;
  for (std::size_t i = 0; i < children_.size(); ++i) children_[i].child->SetTopMost();
}

void SceneObject::NotifyChanged() {
  if (IsRegistered()) module_->OnMessage(MODMSG_OBJECT_CHANGED, ToParam(this), 0);
  ForLinked(LINK_NOTIFY, [&](SceneObject* c) { c->NotifyChanged(); });
}

// ---- queries -------------------------------------------------------------------

ObjectTransform* SceneObject::GetTransform(ObjectTransform* out) const {
  if (out) *out = transform_;
  return out;
}

std::int32_t SceneObject::HasFocusWithin() const {
  if (transform_.flags & OBJ_FOCUSED) return 1;
  for (const ChildLink& link : children_)
    if (link.child->HasFocusWithin()) return 1;
  return 0;
}

port::Rect* SceneObject::GetClipRect(port::Rect* out) const {
  if (out) *out = port::Rect{transform_.clipLeft, transform_.clipTop, transform_.clipRight, transform_.clipBottom};
  return out;
}

std::int32_t SceneObject::HitTest(std::int32_t x, std::int32_t y) const {
  const ObjectTransform& t = transform_;
  // The clip rectangle does not turn with the object, so it is tested with the original point.
  if ((t.flags & OBJ_CLIPPED) && !port::PtInRect({t.clipLeft, t.clipTop, t.clipRight, t.clipBottom}, x, y)) return 0;
  const bool turned = t.angle != 0.0;
  const bool byPixel = (t.flags & OBJ_PIXEL_HIT) != 0;
  const ImageFrameCursor* image = byPixel ? GetImage() : nullptr;
  if (byPixel && !image) return 0;
  if (!turned && !port::PtInRect(TransformBounds(t), x, y)) return 0;
  if (!turned && !byPixel) return 1;

  // The point in the object's own frame: turned back around the centre.
  const Point p = RotatePoint(x, y, Trunc(t.x), Trunc(t.y), t.angle, 0);
  // u and v count from the object's top left corner. The extra half pixel makes the range exact:
  // for width 100 centred on 200, x 150 gives 0.5 and 249 gives 99.5, both inside, while 149 gives
  // -0.5 and 250 gives 100.5.
  const double u = p.x - t.x + (t.width + 1) / 2;
  const double v = p.y - t.y + (t.height + 1) / 2;
  if (!byPixel) return (u >= 0 && u < t.width && v >= 0 && v <= t.height) ? 1 : 0;

  const std::int32_t iw = image->GetWidth();
  const std::int32_t ih = image->GetHeight();
  if (iw == 0 || ih == 0) return 0;
  // Converts from displayed to image pixels: an image 50 wide shown 200 wide has sx 4, so u 50.5
  // falls in column 12. A zero size is turned away before it can be a divisor.
  const double sx = t.width / iw;
  const double sy = t.height / ih;
  if (sx == 0 || sy == 0) return 0;
  return image->HitTest(Trunc(u / sx), Trunc(v / sy));
}

void SceneObject::LockCore() {
  if (core_) core_->Lock();
}

void SceneObject::UnlockCore() {
  if (core_) core_->Unlock();
}
