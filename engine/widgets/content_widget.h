// A widget shown by one child object, its content (a sprite or a canvas),
// which stands in for it: children, input enabling, flags and layers are
// the content's, and geometry, visibility and hit tests are read from the
// content as far as the content's link follows the widget. Moving, sizing,
// showing and the other setters run on the widget itself and reach the
// content through its link (LINK_CONTENT: it moves, turns, fades, sizes,
// clips, sorts, redraws and shows or hides with the widget). Input picked
// on the content reaches the widget through the subscriptions the content
// repeats.
//
// The content belongs to the widget (an owned child); a content that was
// removed from the engine on its own is no longer forwarded to.
#pragma once

#include <cstdint>

#include "engine/widgets/widget.h"

// The GetType code of a content widget.
constexpr std::uint32_t OBJTYPE_WIDGET = 4;

// The link a widget gives its content: every link flag but LINK_INPUT,
// LINK_SHOW_HIDE, LINK_WAS_VISIBLE and LINK_SUBSCRIPTIONS.
constexpr std::uint32_t LINK_CONTENT = LINK_OWNED | LINK_ROTATE | LINK_ALPHA | LINK_NOTIFY | LINK_SCALE | LINK_SIZE |
                                       LINK_CLIP | LINK_Z | LINK_MOVE | LINK_BROADCAST | LINK_ALWAYS_SHOW |
                                       LINK_ALWAYS_HIDE;
static_assert(LINK_CONTENT == 0x1BC0EB);

class ContentWidget : public Widget {
 public:
  ContentWidget() = default;
  ~ContentWidget() override = default;

  std::uint32_t GetType() const override { return OBJTYPE_WIDGET; }

  // ---- forwarded to the content whenever there is one ----
  std::uint32_t AddChild(SceneObject* child, std::uint32_t flags) override;
  void SetChildLinkFlags(ObjectId id, std::uint32_t flags) override;
  void RemoveChild(ObjectId id) override;
  void RemoveAllChildren() override;
  void SetInputEnabled(std::int32_t enable) override;
  void SetDraggable(std::int32_t enable) override;
  void SetFlags(std::uint32_t flags) override;
  void AddFlags(std::uint32_t flags) override;
  void RemoveFlags(std::uint32_t flags) override;
  void SetLayer(std::uint32_t layer) override;
  void SetTopMost() override;
  std::int32_t IsInputEnabled() const override;
  std::int32_t HasFocusWithin() const override;
  std::uint32_t GetFlags() const override;
  std::uint32_t GetLayer() const override;
  // The content's answer for its own direct children, else the widget's.
  std::uint32_t GetChildLinkFlags(ObjectId id) const override;

  // ---- read from the content while its link carries the flags ----
  std::int32_t HitTest(std::int32_t x, std::int32_t y) const override;  // LINK_SIZE | LINK_MOVE
  std::uint32_t IsShown() const override;  // LINK_ALWAYS_SHOW | LINK_ALWAYS_HIDE
  double GetX() const override;            // LINK_MOVE
  double GetY() const override;
  double GetZ() const override;            // LINK_Z
  double GetSortZ() const override;
  double GetWidth() const override;        // LINK_SIZE
  double GetHeight() const override;
  double GetAlpha() const override;        // LINK_ALPHA
  double GetAngle() const override;        // LINK_ROTATE
  port::Rect* GetClipRect(port::Rect* out) const override;  // LINK_CLIP
  double GetLeft() const override;         // LINK_SCALE | LINK_MOVE
  double GetTop() const override;
  double GetRight() const override;        // LINK_SIZE | LINK_MOVE
  double GetBottom() const override;

  // ---- content ----
  // Makes the object the content: linked to the widget with the flags plus
  // LINK_SUBSCRIPTIONS, the widget marked OBJ_HAS_CONTENT (picking passes it
  // over for the content), then NotifyChanged. A previous content stays
  // linked to the widget as an ordinary child.
  virtual void SetContent(SceneObject* object, std::uint32_t flags);
  // Input on or off, NotifyChanged, then the widget's own OnEvent hears
  // EV_ENABLED or EV_DISABLED before the call returns.
  virtual void EnableInput(std::int32_t enable);
  virtual SceneObject* GetContentOrSelf();
  virtual void Reserved1(std::int32_t) {}
  virtual void Reserved2() {}

 protected:
  // The content while it is alive, else none.
  SceneObject* Content() const;

 private:
  // The content when its link to the widget carries every bit of the mask.
  SceneObject* LinkedContent(std::uint32_t mask) const;

  SceneObject* content_ = nullptr;
  ObjectId contentId_ = 0;
};
