/*
 * Makes one child stand in for the widget by redirecting the widget's virtual calls to it. Content
 * checks that the child is still registered, and the forwarding methods go through it directly or
 * through LinkedContent. Changes to children, flags, layer and input go to any live content, while
 * geometry and visibility are read from it only if its link carries the matching flags. Otherwise
 * the SceneObject version runs on the widget. SetContent switches the forwarding off while it
 * links a new child.
 */
#include "engine/widgets/content_widget.h"

#include "engine/core/object_module.h"

SceneObject* ContentWidget::Content() const {
  if (!content_) return nullptr;
  // Looked up by id, so that a content removed on its own is never reached.
  const ObjectModule* objects = SceneObject::GetObjectModule();
  // The stored pointer is only compared here, not followed, so a destroyed content does no harm.
  // With no object module there is nothing to ask and the pointer is taken as it is.
  if (objects && contentId_ != 0 && objects->FindById(contentId_) != content_) return nullptr;
  return content_;
}

SceneObject* ContentWidget::LinkedContent(std::uint32_t mask) const {
  SceneObject* content = Content();
  if (!content) return nullptr;
  // The qualified call reads the widget's own link to the content; the override would ask the
  // content about its children first. A mask of 0 matches any link.
  return (SceneObject::GetChildLinkFlags(content->GetId()) & mask) == mask ? content : nullptr;
}

SceneObject* ContentWidget::GetContentOrSelf() {
  SceneObject* content = Content();
  return content ? content : this;
}

void ContentWidget::SetContent(SceneObject* object, std::uint32_t flags) {
  // A widget that was its own content would forward each call to itself without end. A null object
  // leaves the present content in place.
  if (!object || object == this) return;
  // Cleared first, so that while the new child is linked and the flag is set, calls on this widget
  // stay on the widget instead of going to the old content.
  content_ = nullptr;
  contentId_ = 0;
  SceneObject::AddChild(object, flags | LINK_SUBSCRIPTIONS);
  SceneObject::AddFlags(OBJ_HAS_CONTENT);
  content_ = object;
  contentId_ = object->GetId();
  NotifyChanged();
}

void ContentWidget::EnableInput(std::int32_t enable) {
  // The flag goes to the content first, so the OnEvent handler below already finds the new state.
  SetInputEnabled(enable);
  NotifyChanged();
  OnEvent(MakeEvent(GetId(), enable ? EV_ENABLED : EV_DISABLED, 0, 0));
}

// ---- forwarded whenever there is a content ----------------------------------------------

std::uint32_t ContentWidget::AddChild(SceneObject* child, std::uint32_t flags) {
  SceneObject* content = Content();
  // A child added while there is a content hangs under the content, not beside it.
  return content ? content->AddChild(child, flags) : SceneObject::AddChild(child, flags);
}

void ContentWidget::SetChildLinkFlags(ObjectId id, std::uint32_t flags) {
  if (SceneObject* content = Content())
    content->SetChildLinkFlags(id, flags);
  else
    SceneObject::SetChildLinkFlags(id, flags);
}

void ContentWidget::RemoveAllChildren() {
  // This empties the content but leaves the content itself linked to the widget.
  if (SceneObject* content = Content())
    content->RemoveAllChildren();
  else
    SceneObject::RemoveAllChildren();
}

void ContentWidget::SetTopMost() {
  if (SceneObject* content = Content())
    content->SetTopMost();
  else
    SceneObject::SetTopMost();
}

// An operation of one argument run on the content, or on the widget itself.
#define KSL_CONTENT_SETTER(Name, Type)               \
  void ContentWidget::Name(Type value) {             \
    if (SceneObject* content = Content())            \
      content->Name(value);                          \
    else                                             \
      SceneObject::Name(value);                      \
  }

// In each generated method the base call is qualified, as a plain call would enter the same
// override again.
KSL_CONTENT_SETTER(RemoveChild, ObjectId)
KSL_CONTENT_SETTER(SetInputEnabled, std::int32_t)
KSL_CONTENT_SETTER(SetDraggable, std::int32_t)
KSL_CONTENT_SETTER(SetFlags, std::uint32_t)
KSL_CONTENT_SETTER(AddFlags, std::uint32_t)
KSL_CONTENT_SETTER(RemoveFlags, std::uint32_t)
KSL_CONTENT_SETTER(SetLayer, std::uint32_t)

#undef KSL_CONTENT_SETTER

std::uint32_t ContentWidget::GetChildLinkFlags(ObjectId id) const {
  const SceneObject* content = Content();
  // The id may belong to a child of the content or of the widget, the content itself among the
  // latter, so the content answers only for ids it holds.
  if (content && content->HasChild(id)) return content->GetChildLinkFlags(id);
  return SceneObject::GetChildLinkFlags(id);
}

// ---- read from the content as far as its link follows ----------------------------------------

std::int32_t ContentWidget::HitTest(std::int32_t x, std::int32_t y) const {
  // Both flags are needed: a content that does not follow position and size may cover a different
  // area from the widget.
  const SceneObject* content = LinkedContent(LINK_SIZE | LINK_MOVE);
  return content ? content->HitTest(x, y) : SceneObject::HitTest(x, y);
}

std::uint32_t ContentWidget::IsShown() const {
  const SceneObject* content = LinkedContent(LINK_ALWAYS_SHOW | LINK_ALWAYS_HIDE);
  return content ? content->IsShown() : SceneObject::IsShown();
}

// A query answered by the content when its link carries the mask (0:
// whenever there is a content), else by the widget itself.
#define KSL_CONTENT_QUERY(Type, Name, Mask)                      \
  Type ContentWidget::Name() const {                             \
    const SceneObject* content = LinkedContent(Mask);            \
    return content ? content->Name() : SceneObject::Name();      \
  }

// Each query checks its own mask, so one widget can mix answers: a content linked with LINK_SIZE
// but not LINK_MOVE gives the width, while x comes from the widget.
KSL_CONTENT_QUERY(std::int32_t, IsInputEnabled, 0)
KSL_CONTENT_QUERY(std::int32_t, HasFocusWithin, 0)
KSL_CONTENT_QUERY(std::uint32_t, GetFlags, 0)
KSL_CONTENT_QUERY(std::uint32_t, GetLayer, 0)
KSL_CONTENT_QUERY(double, GetX, LINK_MOVE)
KSL_CONTENT_QUERY(double, GetY, LINK_MOVE)
KSL_CONTENT_QUERY(double, GetZ, LINK_Z)
KSL_CONTENT_QUERY(double, GetSortZ, LINK_Z)
KSL_CONTENT_QUERY(double, GetWidth, LINK_SIZE)
KSL_CONTENT_QUERY(double, GetHeight, LINK_SIZE)
KSL_CONTENT_QUERY(double, GetAlpha, LINK_ALPHA)
KSL_CONTENT_QUERY(double, GetAngle, LINK_ROTATE)
KSL_CONTENT_QUERY(double, GetLeft, LINK_SCALE | LINK_MOVE)
KSL_CONTENT_QUERY(double, GetTop, LINK_SCALE | LINK_MOVE)
KSL_CONTENT_QUERY(double, GetRight, LINK_SIZE | LINK_MOVE)
KSL_CONTENT_QUERY(double, GetBottom, LINK_SIZE | LINK_MOVE)

#undef KSL_CONTENT_QUERY

port::Rect* ContentWidget::GetClipRect(port::Rect* out) const {
  const SceneObject* content = LinkedContent(LINK_CLIP);
  return content ? content->GetClipRect(out) : SceneObject::GetClipRect(out);
}
