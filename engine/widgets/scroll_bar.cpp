/*
 * Turns a position, page and range into the place and length of a thumb on a track, and turns
 * drags and presses back into a position. Create makes both canvases and subscribes the bar to
 * their mouse events, which OnEvent hands to DragThumb or PressTrack. These two store the new
 * position through SetScrollRange, which runs Layout, and then report it to the target. Parts are
 * kept as ids and looked up at each use, so a part that is gone is skipped. Create has to come
 * before the image setters and button makers, which need the canvases.
 */
#include "engine/widgets/scroll_bar.h"

#include <algorithm>
#include <cmath>

#include "engine/core/canvas_object.h"
#include "engine/core/sprite_object.h"
#include "engine/widgets/button.h"

namespace {

// Without LINK_SCALE a resized track does not stretch the thumb and buttons; Layout sizes the
// thumb itself.
constexpr std::uint32_t kPartLink = LINK_CONTENT & ~LINK_SCALE;
constexpr std::uint32_t kThumbSpriteLink =
    LINK_ROTATE | LINK_NOTIFY | LINK_SIZE | LINK_Z | LINK_MOVE | LINK_ALWAYS_SHOW | LINK_ALWAYS_HIDE;
// Sprite flags of the arrow buttons: hit by their opaque pixels.
constexpr std::uint32_t kArrowSpriteFlags = OBJ_PIXEL_HIT;

// Drops the fraction and limits the result to 32 bits, since converting a double outside that
// range is undefined: 12.9 gives 12, -3.7 gives -3, 1e12 gives 2147483647, and NaN or infinity
// gives 0.
std::int32_t Whole(double value) {
  return std::isfinite(value) ? static_cast<std::int32_t>(std::clamp(std::trunc(value), -2147483648.0, 2147483647.0))
                              : 0;
}

// The type tag is checked before the static_cast; a missing object or one of another type gives
// null.
template <typename T>
T* Typed(SceneObject* object, std::uint32_t type) {
  return object && object->GetType() == type ? static_cast<T*>(object) : nullptr;
}

}  // namespace

// ---- parts -----------------------------------------------------------------------------------

CanvasObject* ScrollBar::GetTrack() const { return Typed<CanvasObject>(FindObjectById(trackId_), OBJTYPE_CANVAS); }
CanvasObject* ScrollBar::GetThumb() const { return Typed<CanvasObject>(FindObjectById(thumbId_), OBJTYPE_CANVAS); }
SpriteObject* ScrollBar::GetThumbSprite() const {
  return Typed<SpriteObject>(FindObjectById(thumbSpriteId_), OBJTYPE_SPRITE);
}
Button* ScrollBar::GetButton(std::int32_t which) const {
  if (which < 0 || which > 1 || buttons_[which] == 0) return nullptr;
  return Typed<Button>(FindObjectById(buttons_[which]), OBJTYPE_BUTTON);
}

// A missing button counts as 0, so callers add or subtract both lengths without testing.
double ScrollBar::ButtonLength(std::int32_t which) const {
  const Button* button = GetButton(which);
  return button ? std::trunc(vertical_ ? button->GetHeight() : button->GetWidth()) : 0.0;
}

void ScrollBar::Create(ObjectId target, std::int32_t width, std::int32_t height, std::int32_t vertical,
                       std::uint32_t reserved) {
  target_ = target;
  vertical_ = vertical ? 1 : 0;
  reservedWord_ = reserved;
  CanvasObject* thumb = CreateCanvas(width, height, kKeyColour);
  CanvasObject* track = CreateCanvas(width, height, kKeyColour);
  // The ids are stored only when both canvases exist, so there is never a track without a thumb.
  if (!thumb || !track) return;
  thumbId_ = thumb->GetId();
  trackId_ = track->GetId();
  thumb->SetClearColor(kThumbColour);
  const ObjectId self = GetId();
  // The canvases report to the bar under its own event types, which lets OnEvent tell the thumb
  // from the track.
  thumb->SubscribeTo(EV_MOUSE_ENTER, self, SCROLLBAR_THUMB_ENTER, 0, 0);
  thumb->SubscribeTo(EV_MOUSE_LEAVE, self, SCROLLBAR_THUMB_LEAVE, 0, 0);
  thumb->SubscribeTo(EV_LBUTTON_DOWN, self, SCROLLBAR_THUMB_DOWN, 0, 0);
  thumb->SubscribeTo(EV_LBUTTON_CLICK, self, SCROLLBAR_THUMB_CLICK, 0, 0);
  thumb->SubscribeTo(EV_LBUTTON_DRAG, self, SCROLLBAR_THUMB_DRAG, 0, 0);
  track->SetClearColor(kTrackColour);
  track->SubscribeTo(EV_LBUTTON_DOWN, self, SCROLLBAR_TRACK_DOWN, 0, 0);
  SetContent(track, LINK_CONTENT);
  thumb->SetZ(track->GetZ() + 0.1);
  track->AddChild(thumb, kPartLink);
  DrawPlain();
}

// The sprite lies on top of the thumb canvas and is linked to it, so later moves of the thumb
// carry it along; here it only needs the thumb's current centre.
void ScrollBar::SetThumbImage(const ImageInfo& image) {
  if (SpriteObject* sprite = GetThumbSprite()) {
    sprite->SetImage(image, 1);
    return;
  }
  CanvasObject* thumb = GetThumb();
  SpriteObject* sprite = thumb ? CreateSprite(&image) : nullptr;
  if (!sprite) return;
  thumbSpriteId_ = sprite->GetId();
  sprite->MoveTo(thumb->GetX(), thumb->GetY());
  sprite->SetZ(thumb->GetZ() + 0.5);
  if (thumb->IsShown()) sprite->Show();
  thumb->AddChild(sprite, kThumbSpriteLink);
  sprite->NotifyChanged();
}

void ScrollBar::MakeButton(std::int32_t which, const ImageInfo& image, EventType click) {
  CanvasObject* track = GetTrack();
  if (!track) return;
  // The old button goes first, since the slot holds a single id and overwriting it would lose
  // track of the button.
  if (Button* old = GetButton(which)) DestroyObject(old, 0);
  auto* button = new Button;
  RegisterObject(button);
  if (!button->IsRegistered()) {
    delete button;  // never reached the object module
    return;
  }
  // The button's click event is addressed to the target, not to the bar, so an arrow changes no
  // position here.
  const EventRecord record = MakeEvent(target_, click, 0, 0);
  button->Create(&image, &record, 0, kArrowSpriteFlags);
  button->SetZ(track->GetZ() + 0.1);
  track->AddChild(button, kPartLink);
  buttons_[which] = button->GetId();
  // Puts the button beyond its end of the track. While range_ is still 0 this does nothing, and
  // the button is placed by the first SetScrollRange with a real range.
  Relayout();
}

void ScrollBar::CreateUpButton(const ImageInfo& image) {
  if (vertical_) MakeButton(0, image, EV_SCROLL_UP);
}
void ScrollBar::CreateDownButton(const ImageInfo& image) {
  if (vertical_) MakeButton(1, image, EV_SCROLL_DOWN);
}
void ScrollBar::CreateLeftButton(const ImageInfo& image) {
  if (!vertical_) MakeButton(0, image, EV_SCROLL_LEFT);
}
void ScrollBar::CreateRightButton(const ImageInfo& image) {
  if (!vertical_) MakeButton(1, image, EV_SCROLL_RIGHT);
}

void ScrollBar::SetTrackPartImage(const ImageInfo& image) {
  // The clear colour has to be set before DrawPlain, which clears the canvas with it.
  if (CanvasObject* track = GetTrack()) track->SetClearColor(kKeyColour);
  trackImage_ = image;
  DrawPlain();
}

void ScrollBar::SetThumbPartImage(const ImageInfo& image) {
  CanvasObject* thumb = GetThumb();
  if (!thumb) return;
  if (image.width > 0) {
    // The surface and the scene object are resized separately and must agree; the qualified call
    // runs the base class's version.
    thumb->Resize(image.width, thumb->GetSurfaceHeight());
    thumb->SceneObject::Resize(static_cast<double>(image.width), thumb->GetHeight());
  }
  thumb->SetClearColor(kKeyColour);
  thumbImage_ = image;
  DrawPlain();
}

// Repaints both canvases from their clear colours: a part without an image gets a border, one with
// an image is drawn sliced in the bar's direction.
void ScrollBar::DrawPlain() {
  auto draw = [this](CanvasObject* canvas, const ImageInfo& image) {
    if (!canvas) return;
    canvas->Clear();
    if (!image.desc)
      canvas->DrawBorder(0, 1);
    else if (vertical_)
      canvas->DrawVerticalSliced(image);
    else
      canvas->DrawHorizontalSliced(image);
    canvas->NotifyChanged();
  };
  draw(GetTrack(), trackImage_);
  draw(GetThumb(), thumbImage_);
}

// ---- lengths and values ----------------------------------------------------------------------

std::int32_t ScrollBar::GetTrackLength() const {
  const CanvasObject* track = GetTrack();
  if (!track) return 0;
  return Whole(Along(track->GetWidth(), track->GetHeight()) + ButtonLength(0) + ButtonLength(1));
}

std::int32_t ScrollBar::GetThumbLength() const {
  const CanvasObject* thumb = GetThumb();
  return thumb ? Whole(Along(thumb->GetWidth(), thumb->GetHeight())) : 0;
}

void ScrollBar::SetReservedValue(double value) {
  // Relayout, DragThumb and PressTrack pass -1 to leave the stored value as it is.
  if (value > 0) reservedValue_ = value;
}

void ScrollBar::SetScrollRange(double position, double page, double range, double reserved) {
  position_ = position;
  page_ = page;
  range_ = range;
  if (range == 0) return;
  SetReservedValue(reserved);
  Layout();
}

// Fits the thumb to the current values and puts the buttons at the ends. The length comes first,
// because the travel is what the thumb leaves free of the track.
void ScrollBar::Layout() {
  CanvasObject* track = GetTrack();
  CanvasObject* thumb = GetThumb();
  if (!track || !thumb) return;
  const double trackLength = Along(track->GetWidth(), track->GetHeight());
  const double start = Along(track->GetLeft(), track->GetTop());
  const double end = Along(track->GetRight(), track->GetBottom());
  // False as well when the difference is NaN, since every comparison with NaN fails.
  const bool scrollable = Scrollable() > 0 && std::isfinite(Scrollable());

  // 1. The thumb's length: the page's share of the track; the whole track
  // when the page covers the range.
  double length = scrollable ? std::max(trackLength * page_ / range_, minThumb_) : trackLength;
  // A track of 200 with a page of 100 in a range of 400 gives a length of 50; a page of 10 would
  // give 5 and is raised to the default minimum of 15.
  if (!std::isfinite(length)) length = minThumb_;
  const std::int32_t whole = std::max(Whole(length), 1);
  if (vertical_) {
    thumb->Resize(std::max(thumb->GetSurfaceWidth(), 1), whole);
    thumb->SceneObject::Resize(thumb->GetWidth(), static_cast<double>(whole));
  } else {
    thumb->Resize(whole, std::max(thumb->GetSurfaceHeight(), 1));
    thumb->SceneObject::Resize(static_cast<double>(whole), thumb->GetHeight());
  }
  // The surface has just been resized, so its picture must be drawn for the new length.
  DrawPlain();

  // 2, 3. Its centre by the position, kept on the track.
  const double thumbLength = Along(thumb->GetWidth(), thumb->GetHeight());
  const double half = thumbLength / 2;
  // With a track of 200 starting at 40, a thumb of 50 and position 150 of 300, travel is 150 * 150
  // / 300 = 75 and the centre 75 + 40 + 25 = 140.
  double travel = scrollable ? (trackLength - thumbLength) * position_ / Scrollable() : 0.0;
  if (!std::isfinite(travel)) travel = 0.0;
  double centre = travel + start + half;
  if (centre - half < start + 1) centre = start + 1 + half;
  // Tested after the start, so the end wins when the thumb fills the track: the line above pushes
  // it one pixel on, and this one brings it back.
  if (centre + half > end) centre = end - half;

  // 4. The thumb across the middle of the track.
  if (vertical_)
    thumb->MoveTo(track->GetX(), centre);
  else
    thumb->MoveTo(centre, track->GetY());
  thumb->NotifyChanged();

  // 5. The buttons beyond the two ends.
  for (std::int32_t which = 0; which < 2; ++which) {
    Button* button = GetButton(which);
    if (!button) continue;
    // MoveTo takes centres, so a button of 16 before a start of 40 is centred at 32 and covers 24
    // to 40.
    const double halfButton = Along(button->GetWidth(), button->GetHeight()) / 2;
    const double at = which == 0 ? start - halfButton : end + halfButton;
    if (vertical_)
      button->MoveTo(track->GetX(), at);
    else
      button->MoveTo(at, track->GetY());
    button->NotifyChanged();
  }
}

void ScrollBar::Resize(double width, double height) {
  CanvasObject* track = GetTrack();
  if (!track) return;
  // The given size includes the buttons: a bar of 200 with two buttons of 16 leaves a track of
  // 168, and GetTrackLength adds them up to 200 again.
  const double along = std::trunc(Along(width, height)) - ButtonLength(0) - ButtonLength(1);
  const std::int32_t length = Whole(along);
  // With no length left the track keeps its old size.
  if (length <= 0) return;
  // Swapping the arguments makes Along return the thickness: the width of a vertical bar, the
  // height of a horizontal one.
  const std::int32_t across = std::max(Whole(Along(height, width)), 1);
  if (vertical_) {
    track->Resize(across, length);
    track->SceneObject::Resize(static_cast<double>(across), static_cast<double>(length));
  } else {
    track->Resize(length, across);
    track->SceneObject::Resize(static_cast<double>(length), static_cast<double>(across));
  }
  track->NotifyChanged();
  Relayout();
}

// ---- input -----------------------------------------------------------------------------------

void ScrollBar::NotifyPosition() {
  // The event carries a pointer to this local array, so the receiver must copy what it needs while
  // handling the event.
  double values[3] = {position_, page_, range_};
  SendEvent(MakeEvent(target_, EV_SCROLL_POSITION, ToParam(values), 0));
}

void ScrollBar::DragThumb(const InputState& state) {
  CanvasObject* track = GetTrack();
  CanvasObject* thumb = GetThumb();
  if (!track || !thumb) return;
  const double mouse = Along(state.x, state.y);
  // Only the direction along the bar counts; a pointer that strays sideways goes on dragging.
  if (mouse < Along(track->GetLeft(), track->GetTop()) || mouse > Along(track->GetRight(), track->GetBottom())) return;
  // Nothing to scroll, or no room for the thumb to travel: the thumb stays.
  const double room = Along(track->GetWidth(), track->GetHeight()) - Along(thumb->GetWidth(), thumb->GetHeight());
  // Written as !(x > 0) so that NaN is turned away too.
  if (!(Scrollable() > 0) || !(room > 0)) return;
  // Where the thumb's start would be after this movement, measured from the start of the track.
  const double moved = Along(thumb->GetLeft(), thumb->GetTop()) + Along(state.dx, state.dy) -
                       Along(track->GetLeft(), track->GetTop());
  // The reverse of the travel in Layout: with 300 to scroll, room for 150 and the thumb's start
  // moved to 85, the position is 300 * 85 / 150 = 170.
  double position = std::clamp(Scrollable() * moved / room, 0.0, Scrollable());
  // std::clamp lets NaN through, so it is caught before it can be stored.
  if (!std::isfinite(position)) return;
  // The thumb is moved by Layout from the new position, not by the mouse directly, so thumb and
  // value stay in step before the target hears of it.
  SetScrollRange(position, page_, range_, -1.0);
  NotifyPosition();
}

// Jumps to the pressed place, taken as a share of the whole range: 60 along a track of 200 with a
// range of 400 gives position 120.
void ScrollBar::PressTrack(const InputState& state) {
  CanvasObject* track = GetTrack();
  if (!track) return;
  const double length = Along(track->GetWidth(), track->GetHeight());
  if (!(length > 0)) return;
  double position =
      std::trunc((Along(state.x, state.y) - Along(track->GetLeft(), track->GetTop())) * range_ / length);
  if (!std::isfinite(position) || position < 0) position = 0;
  // The last page is the furthest position: with a page of 100 in that range, a press at 180 gives
  // 360 and is cut to 300. A page larger than the range gives 0.
  if (position > Scrollable()) position = std::max(std::trunc(Scrollable()), 0.0);
  SetScrollRange(position, page_, range_, -1.0);
  NotifyPosition();
}

std::uint32_t ScrollBar::OnEvent(const EventRecord& record) {
  const auto* state = FromParam<const InputState>(record.param2);
  switch (record.type) {
    case SCROLLBAR_THUMB_ENTER:
    case SCROLLBAR_THUMB_CLICK:
      // The pointer state is 0 away from the thumb, 1 over it and 2 while pressed; a click ends
      // the press with the pointer still over the thumb.
      pointerState_ = 1;
      DrawPlain();
      return 1;
    case SCROLLBAR_THUMB_LEAVE:
      pointerState_ = 0;
      DrawPlain();
      return 1;
    case SCROLLBAR_THUMB_DOWN:
      pointerState_ = 2;
      DrawPlain();
      return 1;
    case SCROLLBAR_THUMB_DRAG:
      if (state) DragThumb(*state);
      return 1;
    case SCROLLBAR_TRACK_DOWN:
      if (state) PressTrack(*state);
      return 1;
    default:
      // Events other than the bar's own go to the base class.
      return ContentWidget::OnEvent(record);
  }
}
