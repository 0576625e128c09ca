// ScrollBar: a track with a draggable thumb whose length shows the visible
// share (page) of a scrollable range, and optional arrow buttons beyond both
// ends of the track. It scrolls nothing itself: dragging the thumb or
// pressing the track sends the new position to the event target
// (EV_SCROLL_POSITION with {position, page, range}); the arrows send
// EV_SCROLL_UP/DOWN/LEFT/RIGHT, and the target answers with SetScrollRange.
// Without part images the bar draws itself in flat colours.
//
// The bar's size and position are its track's (the content). A page that
// covers the whole range leaves nothing to scroll: the thumb then fills the
// track and drags are ignored.
#pragma once

#include <cstdint>

#include "engine/widgets/content_widget.h"

class Button;
class CanvasObject;
class SpriteObject;

// What the track and thumb canvases report to the bar.
constexpr EventType SCROLLBAR_THUMB_ENTER = 80000002;
constexpr EventType SCROLLBAR_THUMB_LEAVE = 80000003;
constexpr EventType SCROLLBAR_THUMB_DOWN = 80000004;
constexpr EventType SCROLLBAR_THUMB_CLICK = 80000005;
constexpr EventType SCROLLBAR_THUMB_DRAG = 80000006;
constexpr EventType SCROLLBAR_TRACK_DOWN = 80000007;

class ScrollBar : public ContentWidget {
 public:
  static constexpr std::uint32_t kKeyColour = 0xFF00FF;
  static constexpr std::uint32_t kTrackColour = 0x808040;
  static constexpr std::uint32_t kThumbColour = 0x808080;
  static constexpr double kDefaultMinThumb = 15.0;

  ScrollBar() = default;
  ~ScrollBar() override = default;

  // Sizes the track to the length left beside the buttons; nothing when
  // none is left.
  void Resize(double width, double height) override;
  std::uint32_t OnEvent(const EventRecord& record) override;

  // Track and thumb canvases of width x height; the track is the content.
  virtual void Create(ObjectId target, std::int32_t width, std::int32_t height, std::int32_t vertical,
                      std::uint32_t reserved);
  // A sprite on the thumb, made by the first call; later calls change it.
  virtual void SetThumbImage(const ImageInfo& image);
  // Arrow buttons: up and down on a vertical bar, left and right on a
  // horizontal one; otherwise nothing. A second call replaces the button.
  virtual void CreateUpButton(const ImageInfo& image);
  virtual void CreateDownButton(const ImageInfo& image);
  virtual void CreateLeftButton(const ImageInfo& image);
  virtual void CreateRightButton(const ImageInfo& image);
  virtual void SetTrackPartImage(const ImageInfo& image);
  virtual void SetThumbPartImage(const ImageInfo& image);
  // The track with the buttons, along the bar.
  virtual std::int32_t GetTrackLength() const;
  virtual std::int32_t GetThumbLength() const;
  // Only values above 0 are kept.
  virtual void SetReservedValue(double value);
  // Keeps the values and lays the bar out; with a range of 0 only keeps.
  virtual void SetScrollRange(double position, double page, double range, double reserved);
  virtual void NotifyPosition();
  virtual void DrawPlain();
  virtual void SetMinThumbLength(double length) { minThumb_ = length; }

  double GetPosition() const { return position_; }
  double GetPage() const { return page_; }
  double GetRange() const { return range_; }
  std::int32_t GetPointerState() const { return pointerState_; }
  std::int32_t IsVertical() const { return vertical_; }
  CanvasObject* GetTrack() const;
  CanvasObject* GetThumb() const;
  // The arrow buttons (0 up or left, 1 down or right), or none.
  Button* GetButton(std::int32_t which) const;
  SpriteObject* GetThumbSprite() const;

 private:
  // Lays out with the current values.
  void Relayout() { SetScrollRange(position_, page_, range_, -1.0); }
  void Layout();
  // Room the thumb can travel; 0 or less when there is nothing to scroll.
  double Scrollable() const { return range_ - page_; }
  void MakeButton(std::int32_t which, const ImageInfo& image, EventType click);
  double ButtonLength(std::int32_t which) const;
  void DragThumb(const InputState& state);
  void PressTrack(const InputState& state);
  // Along the bar: y, top and height on a vertical bar; x on a horizontal.
  double Along(double x, double y) const { return vertical_ ? y : x; }

  ObjectId target_ = 0;
  std::int32_t vertical_ = 1;
  double position_ = 0, page_ = 0, range_ = 0;
  double minThumb_ = kDefaultMinThumb;
  ObjectId buttons_[2] = {0, 0};
  ImageInfo trackImage_;
  ImageInfo thumbImage_;
  std::int32_t pointerState_ = 0;
  ObjectId trackId_ = 0;
  ObjectId thumbId_ = 0;
  ObjectId thumbSpriteId_ = 0;
  std::uint32_t reservedWord_ = 0;
  double reservedValue_ = 0;
};
