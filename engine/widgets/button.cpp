/*
 * Turns pointer, key and enable events into sprite frames, sounds and one outgoing click record.
 * OnEvent offers each record to RoutePointerEvent first and handles only what that leaves. Looks
 * are set on the sprite that Create made the content, so without a sprite the frame calls do
 * nothing. The style bits decide whether pressing or clicking sends the record, and whether
 * entering and leaving may change the frame.
 */
#include "engine/widgets/button.h"

#include <cmath>

#include "engine/core/canvas_object.h"
#include "engine/core/sprite_object.h"
#include "engine/widgets/pointer_hooks.h"
#include "port/window.h"

namespace {

constexpr const char* kCursorObjectName = "object_cursor";
constexpr std::uint32_t kCaptionKey = 0xFF00FF;
constexpr std::int32_t kFontWeight = 400;

void ShowCursorLook(Widget& widget, EventType request, port::CursorHandle systemCursor) {
  // A scene object with this name takes over the cursor's look, so the system cursor is left
  // untouched when one is found.
  if (SceneObject* cursor = widget.FindObjectByName(kCursorObjectName)) {
    widget.SendEvent(MakeEvent(cursor->GetId(), request, 0, 0));
    return;
  }
  widget.SetCursor(port::LoadCursor(systemCursor));
}

const InputState* StateOf(const EventRecord& record) { return FromParam<const InputState>(record.param2); }

}  // namespace

void ShowHandCursor(Widget& widget) { ShowCursorLook(widget, EV_CURSOR_HAND, port::IDC_HAND); }
void ShowArrowCursor(Widget& widget) { ShowCursorLook(widget, EV_CURSOR_ARROW, port::IDC_ARROW); }

// ---- set-up ----------------------------------------------------------------------------------

void Button::Create(const ImageInfo* image, const EventRecord* click, std::uint32_t style,
                    std::uint32_t spriteFlags) {
  SpriteObject* sprite = CreateSprite(image);
  if (sprite) {
    sprite->SetFrame(0);
    sprite->SetTopMost();
    sprite->AddFlags(spriteFlags);
    // From here on the content is set, so the AddFlags call for OBJ_FOCUSABLE below lands on the
    // sprite, not on the button itself.
    SetContent(sprite, LINK_CONTENT);
  }
  SubscribeSelf(EV_MOUSE_ENTER);
  SubscribeSelf(EV_MOUSE_LEAVE);
  SubscribeSelf(EV_LBUTTON_DOWN);
  SubscribeSelf(EV_LBUTTON_CLICK);
  if (style & BTN_STYLE_KEYBOARD) {
    AddFlags(OBJ_FOCUSABLE);
    SubscribeSelf(EV_KEY_DOWN);
  }
  // Added to the bits already there, so a SetClickOnPress made before Create stays in force.
  style_ |= style;
  if (click) click_ = *click;
}

void Button::SetImage(const ImageInfo& image, std::int32_t resize) {
  if (SpriteObject* sprite = GetSprite()) sprite->SetImage(image, resize);
}

SpriteObject* Button::GetSprite() const {
  SceneObject* content = Content();
  // The content may be another kind of object, so its type is checked before the cast.
  return content && content->GetType() == OBJTYPE_SPRITE ? static_cast<SpriteObject*>(content) : nullptr;
}

CanvasObject* Button::GetCaptionCanvas() {
  // When the canvas went away with an earlier sprite, the lookup fails and a new one is made below
  // under a new id.
  if (captionId_ != 0)
    if (SceneObject* found = FindObjectById(captionId_)) return static_cast<CanvasObject*>(found);
  SpriteObject* sprite = GetSprite();
  if (!sprite) return nullptr;
  CanvasObject* canvas = CreateCanvas(static_cast<std::int32_t>(std::trunc(sprite->GetWidth())),
                                      static_cast<std::int32_t>(std::trunc(sprite->GetHeight())), kCaptionKey);
  if (!canvas) return nullptr;
  canvas->SetTopMost();
  canvas->MoveTo(sprite->GetX(), sprite->GetY());
  // The slightly larger z keeps the caption apart from the sprite in z order; position and z are
  // set before the canvas is linked.
  canvas->SetZ(sprite->GetZ() + 0.01);
  sprite->AddChild(canvas, LINK_CONTENT);
  captionId_ = canvas->GetId();
  return canvas;
}

void Button::SetCaption(const char* text, std::uint32_t colour, std::int32_t fontHeight) {
  // The canvas is fetched before the text is checked, so a null text still creates it.
  CanvasObject* canvas = GetCaptionCanvas();
  if (!canvas || !text) return;
  canvas->SetPenColor(colour, 1.0);
  canvas->SetFont(fontHeight, kFontWeight, "宋体");
  canvas->DrawTextCentered(canvas->GetSurfaceWidth() / 2, canvas->GetSurfaceHeight() / 2, text);
}

void Button::SetSound(std::int32_t index, const char* name) {
  if (index < 0 || index > 3) return;
  // A null name clears the sound, and PlayButtonSound skips empty names.
  sounds_[index] = name ? name : "";
}

const std::string& Button::GetSound(std::int32_t index) const {
  // Static, so the reference answered for a bad index stays valid after the call.
  static const std::string none;
  return index >= 0 && index <= 3 ? sounds_[index] : none;
}

// ---- looks -----------------------------------------------------------------------------------

void Button::SetFrame(std::int32_t frame) {
  SpriteObject* sprite = GetSprite();
  if (!sprite) return;
  const std::int32_t count = sprite->GetFrameCount();
  // The second modulo brings negative frames into range: with 4 frames, -1 gives 3 and 5 gives 1.
  // An image of one frame shows frame 0 for every look.
  sprite->SetFrame(count > 0 ? ((frame % count) + count) % count : 0);
  sprite->NotifyChanged();
}

std::int32_t Button::GetFrame() const {
  SpriteObject* sprite = GetSprite();
  return sprite ? sprite->GetCurrentFrame() : 0;
}

std::int32_t Button::HitTestContent(std::int32_t x, std::int32_t y) const {
  SpriteObject* sprite = GetSprite();
  return sprite ? sprite->HitTest(x, y) : 0;
}

void Button::SetPushed(std::int32_t pushed) {
  SpriteObject* sprite = GetSprite();
  if (pushed) {
    style_ |= BTN_STYLE_PUSHED;
    if (sprite) sprite->SetFrame(2);
  } else {
    style_ &= ~BTN_STYLE_PUSHED;
    InputState state;
    GetInputState(&state);
    // Entering and leaving were ignored while the button was held, so the pointer's present
    // position decides between hover and normal.
    if (sprite) sprite->SetFrame(sprite->HitTest(state.x, state.y) ? 1 : 0);
  }
  if (sprite) sprite->NotifyChanged();
}

// ---- clicks and hooks ------------------------------------------------------------------------

void Button::FireClick() {
  if (click_.type != 0) SendEvent(click_);
}

void Button::PlayButtonSound(std::int32_t index) {
  // The index is not checked here; callers pass one of the BTN_SOUND constants.
  if (!sounds_[index].empty()) PlaySound(sounds_[index].c_str(), 1, nullptr);
}

void Button::OnMouseEnter() {
  // Leaving the frame alone here keeps frame 3 on a disabled button and frame 2 on a held one.
  if (!IsInputEnabled() || IsPushed()) return;
  SetFrame(1);
  PlayButtonSound(BTN_SOUND_ENTER);
  if (handCursor_) ShowHoverCursor();
}

void Button::OnMouseLeave() {
  if (!IsInputEnabled() || IsPushed()) return;
  SetFrame(0);
  PlayButtonSound(BTN_SOUND_LEAVE);
  if (handCursor_) RestoreCursor();
}

void Button::OnMouseDown() {
  if (!IsInputEnabled()) return;
  SetFrame(2);
  PlayButtonSound(BTN_SOUND_PRESS);
  // OnClick tests the same bit the other way round, so a press and its click together send the
  // record once.
  if (style_ & BTN_STYLE_CLICK_ON_PRESS) FireClick();
}

void Button::OnClick() {
  SetFrame(1);
  // Sent after the frame is set, so a frame chosen by the receiver, such as 2 through SetPushed,
  // is not overwritten by the hover frame.
  if (!(style_ & BTN_STYLE_CLICK_ON_PRESS)) FireClick();
}

std::uint32_t Button::OnEvent(const EventRecord& record) {
  if (RoutePointerEvent(*this, record)) return 0;
  switch (record.type) {
    case EV_KEY_DOWN:
      // OnClick does not ask whether input is enabled, so the key path must. The state pointer
      // comes from the record and may be null.
      if (const InputState* state = StateOf(record); state && state->keyDown == 13 && IsInputEnabled()) OnClick();
      return 0;
    case EV_ENABLED: {
      SpriteObject* sprite = GetSprite();
      if (!sprite) return 0;
      InputState state;
      GetInputState(&state);
      // If the pointer already rests on the sprite, the hover frame shows at once, without waiting
      // for another enter event.
      sprite->SetFrame(state.hovered != 0 && state.hovered == sprite->GetId() ? 1 : 0);
      sprite->SetInputEnabled(1);
      sprite->NotifyChanged();
      return 0;
    }
    case EV_DISABLED:
      if (SpriteObject* sprite = GetSprite()) {
        // With input off, the enter, leave and press hooks return early, which keeps frame 3 until
        // EV_ENABLED.
        sprite->SetInputEnabled(0);
        sprite->SetFrame(3);
        sprite->NotifyChanged();
      }
      return 0;
    default:
      return ContentWidget::OnEvent(record);
  }
}
