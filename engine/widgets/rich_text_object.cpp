/*
 * Gives inline objects a sprite as content, switches its frames on mouse and enable events, and
 * runs the click, hover image and cursor of link runs. The object setters all go through
 * MakeSprite, which records sprite_; until then frame changes do nothing. SetButton subscribes the
 * object to its sprite's mouse events, which arrive in OnEvent and end in an open-link event
 * posted to target_. A link keeps its hover image by id and looks it up at each use.
 */
#include "engine/widgets/rich_text_object.h"

#include "engine/core/canvas_object.h"
#include "engine/core/sprite_object.h"
#include "engine/widgets/rich_text_box.h"
#include "port/window.h"

// An "object_cursor" takes precedence, and the system cursor is then left alone.
void SetWidgetHandCursor(Widget& widget, bool hand) {
  if (SceneObject* cursor = widget.FindObjectByName("object_cursor")) {
    widget.SendEvent(MakeEvent(cursor->GetId(), hand ? EV_CURSOR_HAND : EV_CURSOR_ARROW, 0, 0));
    return;
  }
  widget.SetCursor(port::LoadCursor(hand ? port::IDC_HAND : port::IDC_ARROW));
}

// ---- RichTextObject ----------------------------------------------------------------------

SpriteObject* RichTextObject::MakeSprite(const ImageInfo& image, std::int32_t width, std::int32_t height) {
  if (!image.desc) return nullptr;
  SpriteObject* sprite = CreateSprite(&image);
  if (!sprite) return nullptr;
  // Each side falls back separately: 0 x 30 for a 64 x 48 image gives 64 x 30.
  sprite->SetSize(width > 0 ? width : image.width, height > 0 ? height : image.height);
  SetContent(sprite, LINK_CONTENT);
  // The widget takes the sprite's size, so GetWidthInt and GetHeightInt report what is drawn.
  SetSize(sprite->GetWidth(), sprite->GetHeight());
  sprite_ = sprite;
  return sprite;
}

ObjectId RichTextObject::SetImage(const ImageInfo& image, std::int32_t width, std::int32_t height) {
  if (!MakeSprite(image, width, height)) return 0;
  kindText_ = "[图片]";
  return GetId();
}

ObjectId RichTextObject::SetAnimation(const char* name, std::int32_t width, std::int32_t height) {
  ImageInfo image;
  GetImageInfo(&image, name, 0);
  SpriteObject* sprite = MakeSprite(image, width, height);
  if (!sprite) return 0;
  StartAnimateEffect(sprite, 0, -1, 0, kMinEffectInterval, nullptr);
  kindText_ = "[动画]";
  return GetId();
}

ObjectId RichTextObject::SetButton(const char* name, ObjectId target, std::int32_t width, std::int32_t height) {
  // Stored before the image lookup, so the target is kept even when the button fails and 0 is
  // returned.
  target_ = target;
  ImageInfo image;
  GetImageInfo(&image, name, 0);
  SpriteObject* sprite = MakeSprite(image, width, height);
  if (!sprite) return 0;
  // Each event is forwarded under its own type, so OnEvent handles it as if it had happened on the
  // object itself.
  for (EventType type : {EV_MOUSE_ENTER, EV_MOUSE_LEAVE, EV_LBUTTON_DOWN, EV_LBUTTON_CLICK})
    sprite->SubscribeTo(type, GetId(), type, 0, 0);
  kindText_ = "[按钮]";
  return GetId();
}

void RichTextObject::ShowAndRefresh(std::int32_t) {
  Show();
  NotifyChanged();
}

void RichTextObject::HideAndRefresh() {
  Hide();
  NotifyChanged();
}

void RichTextObject::SetClip(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) {
  SetClipRect(left, top, right, bottom);
  NotifyChanged();
}

ObjectId RichTextObject::GetContentId() {
  SceneObject* content = Content();
  return content ? content->GetId() : GetId();
}

// On a two-frame image the pressed frame 2 wraps to 0. A count of 0 selects frame 0 and avoids a
// division by zero.
void RichTextObject::SetFrame(std::int32_t frame) {
  if (!Content() || !sprite_) return;
  const std::int32_t count = sprite_->GetFrameCount();
  sprite_->SetFrame(count > 0 ? frame % count : 0);
  sprite_->NotifyChanged();
}

std::uint32_t RichTextObject::OnEvent(const EventRecord& record) {
  switch (record.type) {
    case EV_MOUSE_ENTER:
      SetWidgetHandCursor(*this, true);
      SetFrame(kFrameHover);
      return 0;
    case EV_MOUSE_LEAVE:
      SetWidgetHandCursor(*this, false);
      SetFrame(kFrameNormal);
      return 0;
    case EV_LBUTTON_DOWN:
      SetFrame(kFramePressed);
      return 0;
    case EV_LBUTTON_CLICK:
      // The pointer is still over the button after a click, so it returns to the hover frame.
      SetFrame(kFrameHover);
      // The event carries a pointer, not the characters, so linkText_ must stay unchanged until
      // the target has handled it.
      PostEvent(MakeEvent(target_, kRichTextOpenLink, reinterpret_cast<EventParam>(linkText_.c_str()), 0));
      return 0;
    case EV_ENABLED:
      SetFrame(kFrameHover);
      SetInputEnabled(1);
      return 0;
    case EV_DISABLED:
      SetFrame(kFrameDisabled);
      SetInputEnabled(0);
      return 0;
    case kRichTextFitRequest:
      OnFitRequest(static_cast<std::int32_t>(record.param1), static_cast<std::int32_t>(record.param2));
      return 0;
    default:
      return SceneObject::OnEvent(record);
  }
}

// ---- RichTextLink ------------------------------------------------------------------------

RichTextLink::~RichTextLink() = default;  // the hover image is an owned child

SpriteObject* RichTextLink::GetHoverImage() const {
  if (hoverId_ == 0) return nullptr;
  // Looking up by id gives null rather than a dangling pointer if the sprite is gone, and the type
  // is tested before the cast.
  SceneObject* object = FindObjectById(hoverId_);
  return object && object->GetType() == OBJTYPE_SPRITE ? static_cast<SpriteObject*>(object) : nullptr;
}

// Text and target are kept even if no hover image can be made; the link then works without one.
void RichTextLink::SetLink(const char* text, const char* hoverImage, ObjectId target) {
  linkText_ = text ? text : "";
  target_ = target;
  if (!hoverImage || !*hoverImage) return;
  ImageInfo image;
  GetImageInfo(&image, hoverImage, 0);
  if (!image.desc) return;
  if (SpriteObject* sprite = CreateSprite(&image)) {
    sprite->Hide();
    // Owned only: destroyed with the link, placed by OnHover.
    SceneObject::AddChild(sprite, LINK_OWNED);
    hoverId_ = sprite->GetId();
  }
}

void RichTextLink::OnClick(std::int32_t, std::int32_t) {
  // A link without text posts nothing.
  if (linkText_.empty()) return;
  PostEvent(MakeEvent(target_, kRichTextOpenLink, reinterpret_cast<EventParam>(linkText_.c_str()), 0));
}

// Does nothing unless both the hover image and the target exist. The image is placed just above
// the link in z order.
void RichTextLink::OnHover(std::int32_t, std::int32_t) {
  SpriteObject* hover = GetHoverImage();
  SceneObject* target = FindObjectById(target_);
  if (!hover || !target) return;
  hover->SetZ(GetSortZ() + 1.0);
  // Made transparent before Show, so that it does not flash at full strength before the fade
  // begins.
  hover->SetAlpha(0);
  hover->Show();
  // The centre of the box's text canvas.
  SceneObject* anchor = target;
  // A target that is no text box, or has no text canvas, serves as the anchor itself.
  if (auto* box = dynamic_cast<RichTextBox*>(target))
    if (CanvasObject* text = box->GetTextCanvas()) anchor = text;
  hover->MoveTo(anchor->GetX(), anchor->GetY());
  hover->NotifyChanged();
  // Ends a fade left over from an earlier hover, which would otherwise compete with the new one
  // over the alpha.
  CancelObjectEffects(hover->GetId());
  StartFadeEffect(hover, 0.1, 1.0, kMinEffectInterval, nullptr);
}

// Hides at once, without fading out; a running fade is cancelled only at the next OnHover.
void RichTextLink::OnLeave(std::int32_t, std::int32_t) {
  if (SpriteObject* hover = GetHoverImage()) {
    hover->Hide();
    hover->NotifyChanged();
  }
}

void RichTextLink::ShowLinkCursor(std::int32_t, std::int32_t) { SetWidgetHandCursor(*this, true); }
