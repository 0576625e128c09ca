/*
 * Turns one number, a position between 0 and 1, into a drawn bar and keeps it in step with the
 * user and the program. Program calls, animation ticks, thumb drags and presses on the bar all
 * change position_ and then go through PlaceThumb, which clamps it, redraws the fill and moves the
 * thumb. The parts are kept as object ids and looked up again at each use, so a part that is gone
 * is skipped. Create comes first, then CreateThumb, then SetInteractive, which does nothing
 * without a thumb.
 */
#include "engine/widgets/slider_bar.h"

#include <algorithm>
#include <cmath>

#include "engine/core/canvas_object.h"
#include "engine/core/sprite_object.h"

namespace {

// The type tag is compared before the static_cast, so a null object or an id that belongs to
// another kind of object gives nullptr. Callers need one null test and no check of their own.
template <typename T>
T* Typed(SceneObject* object, std::uint32_t type) {
  return object && object->GetType() == type ? static_cast<T*>(object) : nullptr;
}

constexpr std::uint64_t kSerialLimit = std::uint64_t{1} << 32;

}  // namespace

SpriteObject* SliderBar::GetTrack() const { return Typed<SpriteObject>(FindObjectById(trackId_), OBJTYPE_SPRITE); }
CanvasObject* SliderBar::GetFill() const { return Typed<CanvasObject>(FindObjectById(fillId_), OBJTYPE_CANVAS); }
SpriteObject* SliderBar::GetThumb() const { return Typed<SpriteObject>(FindObjectById(thumbId_), OBJTYPE_SPRITE); }

// ---- set-up ----------------------------------------------------------------------------------

void SliderBar::Create(const ImageInfo& track, const ImageInfo& fill, double position) {
  SpriteObject* trackSprite = CreateSprite(&track);
  // Without a track nothing is stored, neither the fill image nor the position.
  if (!trackSprite) return;
  trackId_ = trackSprite->GetId();
  SetContent(trackSprite, LINK_CONTENT);
  fillImage_ = fill;
  if (CanvasObject* canvas = CreateCanvas(fill.width, fill.height, kKeyColour)) {
    fillId_ = canvas->GetId();
    canvas->MoveTo(trackSprite->GetX(), trackSprite->GetY());
    canvas->SetZ(trackSprite->GetSortZ());
    trackSprite->AddChild(canvas, LINK_CONTENT);
  }
  SetPosition(position);
}

// Earlier effects on the thumb are cancelled first, so showing the bar twice does not leave two
// frame loops running on it.
void SliderBar::StartThumbLoop() {
  SpriteObject* thumb = GetThumb();
  if (!thumb) return;
  CancelObjectEffects(thumb->GetId());
  StartAnimateEffect(thumb, 0, -1, 0, GetMinEffectInterval(), nullptr);
}

void SliderBar::CreateThumb(const ImageInfo& image, ObjectId target) {
  SpriteObject* thumb = GetThumb();
  // An existing thumb keeps its object and id, so thumbId_ stays right and only the picture
  // changes.
  if (thumb) {
    thumb->SetImage(image, 1);
  } else {
    thumb = CreateSprite(&image);
    if (!thumb) return;
    thumbId_ = thumb->GetId();
  }
  if (CanvasObject* fill = GetFill()) thumb->SetZ(fill->GetZ() + 0.01);
  // A hidden bar leaves the loop to Show, which starts it when the bar appears.
  if (IsShown()) {
    thumb->Show();
    StartThumbLoop();
  }
  thumb->NotifyChanged();
  if (SpriteObject* track = GetTrack()) track->AddChild(thumb, LINK_CONTENT);
  target_ = target;
  PlaceThumb();
}

void SliderBar::SetInteractive(std::int32_t on) {
  SpriteObject* thumb = GetThumb();
  if (!thumb) return;
  CanvasObject* fill = GetFill();
  SpriteObject* track = GetTrack();
  const ObjectId self = GetId();
  if (on) {
    thumb->SubscribeTo(EV_LBUTTON_DRAG, self, SLIDER_THUMB_DRAG, 0, 0);
    thumb->SubscribeTo(EV_LBUTTON_CLICK, self, SLIDER_THUMB_CLICK, 0, 0);
    // A release anywhere ends a drag, also one off the thumb.
    thumb->SubscribeTo(EV_LBUTTON_UP, self, SLIDER_THUMB_UP, 0, 0);
    // The fill lies on the track, so a press may land on either; both report the same event and
    // are handled alike.
    if (fill) fill->SubscribeTo(EV_LBUTTON_DOWN, self, SLIDER_BAR_DOWN, 0, 0);
    if (track) track->SubscribeTo(EV_LBUTTON_DOWN, self, SLIDER_BAR_DOWN, 0, 0);
  } else {
    thumb->Unsubscribe(EV_LBUTTON_DRAG);
    thumb->Unsubscribe(EV_LBUTTON_CLICK);
    thumb->Unsubscribe(EV_LBUTTON_UP);
    if (fill) fill->Unsubscribe(EV_LBUTTON_DOWN);
    if (track) track->Unsubscribe(EV_LBUTTON_DOWN);
  }
}

// ---- position --------------------------------------------------------------------------------

void SliderBar::SetPosition(double position) {
  // The user's hand wins over the program: an update during a drag changes nothing, and the
  // completion record survives too.
  if (dragging_) return;
  if (position > 1) position = 1;
  position_ = position;
  PlaceThumb();
  // Only the record is dropped. serial_ stays as it is, so a tick already under way still counts
  // and moves on from this position.
  completion_ = EventRecord{};
}

// The NaN test must come first, because std::clamp hands NaN back and its conversion to an integer
// below would be undefined. A fill 200 wide at position 0.256 shows trunc(51.2) = 51 pixels, and
// with its left edge at 100 the thumb goes to x 151. The position is clamped even when there is no
// fill to draw.
void SliderBar::PlaceThumb() {
  position_ = std::isnan(position_) ? 0.0 : std::clamp(position_, 0.0, 1.0);
  CanvasObject* fill = GetFill();
  if (!fill) return;
  fill->Clear();
  const auto shown = static_cast<std::int32_t>(std::trunc(fillImage_.width * position_));
  if (shown > 0 && fillImage_.height > 0) {
    ImageInfo part = fillImage_;
    // Image width and drawn width are cut alike, so the fill is cropped and not squeezed.
    part.width = shown;
    fill->DrawImage(part, 0, 0, shown, fillImage_.height, 0.0, 1.0);
  }
  fill->NotifyChanged();
  if (SpriteObject* thumb = GetThumb()) {
    thumb->MoveTo(fill->GetLeft() + shown, fill->GetY());
    thumb->NotifyChanged();
  }
}

void SliderBar::AnimateTo(double target, double step, std::uint32_t interval, const EventRecord* completion) {
  completion_ = completion ? *completion : EventRecord{};
  // The sign of the step is dropped because each tick takes its direction from the side the target
  // lies on. A step of 0 or NaN would never arrive, hence the default.
  step = std::fabs(step);
  animStep_ = step == 0 || std::isnan(step) ? kDefaultStep : step;
  // A target off the bar could never be reached.
  animTarget_ = std::isnan(target) ? 0.0 : std::clamp(target, 0.0, 1.0);
  animInterval_ = interval;
  // A new serial makes ticks of an earlier animation stale: if one is waiting with 107, serial_ is
  // now 207 and OnEvent ignores it.
  serial_ += 100;
  const EventRecord tick = MakeEvent(GetId(), SLIDER_ANIMATION_STEP, static_cast<EventParam>(serial_), 0);
  StartClockWaitEffect(animInterval_, &tick);
}

bool SliderBar::PositionAt(double x, double* offset, double* width) const {
  CanvasObject* fill = GetFill();
  // Written as a negated test so that a NaN width is refused as well as 0; callers divide by the
  // width. With a fill from 100 to 300, x 150 gives offset 50 of 200, and x 350 is held to 300 and
  // gives 200 of 200.
  if (!fill || !(fill->GetWidth() > 0)) return false;
  *width = fill->GetWidth();
  *offset = std::clamp(x, fill->GetLeft(), fill->GetRight()) - fill->GetLeft();
  return true;
}

// The event carries the address of position_, so the receiver reads a double through the pointer.
void SliderBar::SendChanged() { SendEvent(MakeEvent(target_, EV_SLIDER_CHANGED, ToParam(&position_), 0)); }

// ---- caption ---------------------------------------------------------------------------------

CanvasObject* SliderBar::CreateCaptionCanvas() {
  CanvasObject* fill = GetFill();
  if (!fill) return nullptr;
  CanvasObject* canvas = CreateCanvas(fill->GetSurfaceWidth(), fill->GetSurfaceHeight(), kKeyColour);
  if (!canvas) return nullptr;
  captionId_ = canvas->GetId();
  canvas->SceneObject::Resize(fill->GetWidth(), fill->GetHeight());
  canvas->SetZ(fill->GetSortZ());
  canvas->MoveTo(GetX(), GetY());
  std::int32_t size = GetIntSetting(kTextSizeSetting);
  if (size < 1) size = kDefaultTextSize;
  // The text takes at most two thirds of the surface height: 15 pixels allow size 10, even if the
  // setting asks for 14.
  size = std::min(size, static_cast<std::int32_t>(std::trunc(canvas->GetSurfaceHeight() * 2.0 / 3.0)));
  canvas->SetFont(size, 400, "宋体");
  if (fill->IsShown()) canvas->Show();
  fill->AddChild(canvas, LINK_CONTENT);
  canvas->NotifyChanged();
  return canvas;
}

CanvasObject* SliderBar::GetCaptionCanvas() {
  if (CanvasObject* canvas = Typed<CanvasObject>(FindObjectById(captionId_), OBJTYPE_CANVAS)) return canvas;
  return CreateCaptionCanvas();
}

void SliderBar::DrawCaption(const char* text, std::uint32_t colour, std::int32_t fontSize) {
  CanvasObject* canvas = GetCaptionCanvas();
  if (!canvas || !text) return;
  TextRendererFont font;
  canvas->GetTextState(&font);
  const TextRendererFont kept = font;
  if (fontSize != 0) {
    font.fontHeight = fontSize;
    font.currentHeight = fontSize;
    canvas->SetTextState(font);
  }
  canvas->SetPenColor(colour, 1.0);
  canvas->Clear();
  canvas->DrawTextCentered(canvas->GetSurfaceWidth() / 2, canvas->GetSurfaceHeight() / 2, text);
  // The state is read again after drawing and just the two heights are put back, so the new pen
  // colour stays while the font size does not.
  canvas->GetTextState(&font);
  font.fontHeight = kept.fontHeight;
  font.currentHeight = kept.currentHeight;
  canvas->SetTextState(font);
  canvas->NotifyChanged();
}

// ---- showing and events ----------------------------------------------------------------------

void SliderBar::Show() {
  ContentWidget::Show();
  StartThumbLoop();
}

void SliderBar::Hide() {
  ContentWidget::Hide();
  if (SpriteObject* thumb = GetThumb()) CancelObjectEffects(thumb->GetId());
}

std::uint32_t SliderBar::OnEvent(const EventRecord& record) {
  // For pointer events param2 is the input state. Animation ticks carry 0 there, and their case
  // does not look at it.
  const auto* state = FromParam<const InputState>(record.param2);
  double offset = 0, width = 0;
  switch (record.type) {
    case SLIDER_THUMB_DRAG: {
      SpriteObject* thumb = GetThumb();
      if (!state || !thumb || !PositionAt(thumb->GetX() + state->dx, &offset, &width)) return 1;
      dragging_ = true;
      position_ = offset / width;
      PlaceThumb();
      // The array lives on the stack, so a receiver must copy what it wants to keep.
      double values[3] = {offset, 0.0, width};
      SendEvent(MakeEvent(target_, EV_SCROLL_POSITION, ToParam(values), 0));
      return 1;
    }
    case SLIDER_ANIMATION_STEP:
      if (record.param1 != serial_ || serial_ >= kSerialLimit) return 1;
      // The last partial step lands exactly on the target instead of swinging around it. From 0.30
      // to 0.335 by 0.01 the ticks give 0.31, 0.32 and 0.33; the gap of 0.005 is then below the
      // step, and the fourth tick sets 0.335.
      if (std::fabs(position_ - animTarget_) >= animStep_) {
        position_ += position_ < animTarget_ ? animStep_ : -animStep_;
        PlaceThumb();
        ++serial_;
        const EventRecord tick = MakeEvent(GetId(), SLIDER_ANIMATION_STEP, static_cast<EventParam>(serial_), 0);
        StartClockWaitEffect(animInterval_, &tick);
      } else {
        position_ = animTarget_;
        PlaceThumb();
        // Copied and cleared before sending, so a receiver that starts another animation from this
        // event does not have its new record wiped.
        const EventRecord done = completion_;
        completion_ = EventRecord{};
        SendEvent(done);
      }
      return 1;
    case SLIDER_THUMB_CLICK:
      dragging_ = false;
      SendChanged();
      return 1;
    case SLIDER_THUMB_UP: {
      // A release on the thumb is its click's to handle.
      SpriteObject* thumb = GetThumb();
      // Without the dragging_ test, a release anywhere in the scene would report a change.
      if (!dragging_ || !state || (thumb && thumb->HitTest(state->x, state->y))) return 1;
      dragging_ = false;
      SendChanged();
      return 1;
    }
    case SLIDER_BAR_DOWN:
      if (!state || !PositionAt(state->x, &offset, &width)) return 1;
      position_ = offset / width;
      PlaceThumb();
      SendChanged();
      return 1;
    default:
      ContentWidget::OnEvent(record);
      return 1;
  }
}
