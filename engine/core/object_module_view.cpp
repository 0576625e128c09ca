// The view of the object module: the rectangle of the scene the window
// shows, the dirty rectangles that changes leave, the draw list rebuilt
// after the view moves, and the render pass that hands the dirty areas and
// the objects over them to the paint module.
#include <algorithm>
#include <cmath>
#include <new>

#include "engine/core/display_list.h"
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
  if (changed_.size() < kChangedLimit)
    changed_.push_back(clipped);
  else
    changedKept_ = false;
  if (dirty_.empty()) {
    dirty_.push_back(clipped);
    return;
  }
  // The first stored rectangle that takes it ends the merge; the rectangle
  // is merged unclipped. Neither it nor any stored rectangle is empty (the
  // first is the clipped one, the others such rectangles or unions of
  // them), so their union is rect exactly when rect holds the stored one,
  // and the stored one when that holds rect: plain comparisons, since a
  // frame that moves many objects merges hundreds of rectangles.
  for (port::Rect& stored : dirty_) {
    const bool holdsLeftRight = rect.left <= stored.left && rect.right >= stored.right;
    const bool holdsTopBottom = rect.top <= stored.top && rect.bottom >= stored.bottom;
    if (holdsLeftRight && holdsTopBottom) {
      stored = rect;
      return;
    }
    const bool insideLeftRight = rect.left >= stored.left && rect.right <= stored.right;
    const bool insideTopBottom = rect.top >= stored.top && rect.bottom <= stored.bottom;
    if (insideLeftRight && insideTopBottom) return;
    if ((rect.left == stored.left && rect.right == stored.right) ||
        (rect.top == stored.top && rect.bottom == stored.bottom)) {
      port::UnionRect(stored, rect, stored);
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

namespace {

// Whether the object area of the transform meets one of the rectangles
// (RotatedRectsIntersect, stopping at the first). Unturned, that test is the
// intersection with the transform's bounds, which are then computed once for
// all rectangles rather than once for each.
bool MeetsAny(const std::vector<port::Rect>& rects, const ObjectTransform& t) {
  if (t.angle == 0.0) {
    const port::Rect b = TransformBounds(t);
    // IntersectRect's test, without writing the common part.
    for (const port::Rect& r : rects)
      if (std::max(b.left, r.left) < std::min(b.right, r.right) && std::max(b.top, r.top) < std::min(b.bottom, r.bottom))
        return true;
    return false;
  }
  // Turned, the object and every point the test looks at lie within the
  // reach of the bounds' farthest corner from the centre (times sqrt 2 for
  // the turn, plus rounding) in each direction; a rectangle beyond that
  // square cannot meet it, and needs no test.
  const port::Rect b = TransformBounds(t);
  const double cx = std::trunc(t.x), cy = std::trunc(t.y);
  const double extent = std::max(std::max(std::fabs(b.left - cx), std::fabs(b.right - cx)),
                                 std::max(std::fabs(b.top - cy), std::fabs(b.bottom - cy)));
  const double reach = extent * 1.5 + 4.0;
  const bool bounded = std::isfinite(t.x) && std::isfinite(t.y) && std::isfinite(reach);
  for (const port::Rect& rect : rects) {
    if (bounded && (rect.right < cx - reach || rect.left > cx + reach || rect.bottom < cy - reach ||
                    rect.top > cy + reach))
      continue;
    if (RotatedRectsIntersect(rect, t)) return true;
  }
  return false;
}

}  // namespace

void ObjectModule::RenderPass() {
  if (dirty_.empty()) return;
  if (host_ && host_->IsMinimised()) return;  // the rectangles wait for the restore
  auto* list = new DisplayList{};
  {
    ScopedCriticalLock lock(registryLock_);
    list->centreX = viewCentreX_;
    list->centreY = viewCentreY_;
    list->pool = displayPool_.get();
    const bool fullView = fullViewDirty_ != 0;
    if (fullView) {
      list->rects = new port::Rect[1]{{0, 0, view_.right - view_.left, view_.bottom - view_.top}};
      list->rectCount = 1;
    } else {
      list->rects = new port::Rect[dirty_.size()];
      list->rectCount = static_cast<std::uint32_t>(dirty_.size());
      for (std::size_t i = 0; i < dirty_.size(); ++i) {
        list->rects[i] = dirty_[i];
        port::OffsetRect(list->rects[i], -view_.left, -view_.top);
      }
      if (changedKept_) {
        list->changed = new port::Rect[changed_.size()];
        list->changedCount = static_cast<std::uint32_t>(changed_.size());
        for (std::size_t i = 0; i < changed_.size(); ++i) {
          list->changed[i] = changed_[i];
          port::OffsetRect(list->changed[i], -view_.left, -view_.top);
        }
      }
    }
    DisplayRecord** tail = &list->first;
    for (const ObjectRecord* record : drawList_) {
      SceneObject* object = record->object;
      ImageFrameCursor* image = object->GetImage();
      if (!image) continue;  // shown through a content child, or nothing to show
      ObjectTransform now;
      object->GetTransform(&now);
      if (!fullView && !MeetsAny(dirty_, now)) continue;  // listed once at most
      // Without a pool (a module never initialised) there is nothing to list
      // from; the rectangles are still restored.
      void* memory = list->pool ? list->pool->Alloc(sizeof(DisplayRecord)) : nullptr;
      if (!memory) continue;
      now.x -= view_.left;
      now.y -= view_.top;
      auto* shown = new (memory) DisplayRecord{now, image, nullptr};
      *tail = shown;
      tail = &shown->next;
    }
    ClearDirtyRects();
  }
  // A list nobody can receive would be lost: it is freed here instead.
  if (!GetModule(MODULE_ID_PAINT)) {
    FreeDisplayList(list);
    return;
  }
  SendModuleMessage(MODULE_ID_PAINT, MODMSG_PAINT_RENDER, ToParam(list), 0);
}
