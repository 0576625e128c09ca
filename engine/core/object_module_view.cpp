// The view of the object module: the rectangle of the scene the window
// shows, the dirty rectangles that changes leave, and the draw list rebuilt
// after the view moves.
#include "engine/core/geometry.h"
#include "engine/core/object_module.h"
#include "engine/core/scene_object.h"

port::Rect* ObjectModule::GetViewRect(port::Rect* out) const {
  if (out) *out = view_;
  return out;
}

void ObjectModule::SetViewSize(std::int32_t width, std::int32_t height) {
  view_.left = viewCentreX_ - (width + 1) / 2;
  view_.right = view_.left + width;
  view_.top = viewCentreY_ - (height + 1) / 2;
  view_.bottom = view_.top + height;
  RebuildDrawList();
}

void ObjectModule::SetViewCentre(std::int32_t x, std::int32_t y) {
  port::OffsetRect(view_, x - viewCentreX_, y - viewCentreY_);
  viewCentreX_ = x;
  viewCentreY_ = y;
  RebuildDrawList();
}

void ObjectModule::RedrawAll() {
  AddDirtyRect(view_);
  RenderPass();
}

port::Rect* ObjectModule::GetDrawBounds(port::Rect* out, const ObjectTransform& transform) const {
  port::Rect bounds = TransformBounds(transform);
  if (transform.flags & OBJ_CLIPPED) {
    const port::Rect clip{transform.clipLeft, transform.clipTop, transform.clipRight, transform.clipBottom};
    port::IntersectRect(bounds, bounds, clip);
  }
  if (out) *out = bounds;
  return out;
}

void ObjectModule::AddDirtyRect(const port::Rect& rect) {
  port::Rect clipped;
  if (!port::IntersectRect(clipped, rect, view_)) return;
  if (dirty_.empty()) {
    dirty_.push_back(clipped);
    return;
  }
  // The first stored rectangle that takes it ends the merge; the rectangle
  // is merged unclipped.
  for (port::Rect& stored : dirty_) {
    port::Rect both;
    port::UnionRect(both, rect, stored);
    if (both == rect) {
      stored = rect;
      return;
    }
    if (both == stored) return;
    if ((rect.left == stored.left && rect.right == stored.right) ||
        (rect.top == stored.top && rect.bottom == stored.bottom)) {
      stored = both;
      return;
    }
  }
  dirty_.push_back(rect);
}

void ObjectModule::RebuildDrawList() {
  ScopedCriticalLock lock(registryLock_);
  drawList_.clear();
  for (auto& [id, record] : index_) record.inDrawList = 0;
  for (auto& [id, record] : index_) {
    ObjectTransform now;
    record.object->GetTransform(&now);
    port::Rect bounds;
    GetDrawBounds(&bounds, now);
    record.snapshot = now;
    port::Rect seen;
    if (IsVisible(now) && port::IntersectRect(seen, bounds, view_)) {
      InsertSorted(&record);
      AddDirtyRect(seen);
    }
  }
}

void ObjectModule::RenderPass() {
  // Drawing goes through the paint module, which is not part of the engine
  // yet: the dirty rectangles wait here until a pass can hand them on.
}
