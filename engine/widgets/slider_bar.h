// SliderBar: a horizontal progress and seek bar made of skin images: a
// track, a fill that shows the left share of its width by a position
// between 0 and 1, and an optional animated thumb at the fill's end. When
// interactive the user drags the thumb or presses the bar: the target hears
// EV_SCROLL_POSITION while the thumb is dragged and EV_SLIDER_CHANGED when
// a drag ends or the bar is pressed. The program can also move the position
// smoothly (AnimateTo; the newest animation wins) and show a caption.
//
// A drag ends when the button is released, on the thumb or off it.
#pragma once

#include <cstdint>

#include "engine/widgets/content_widget.h"

class CanvasObject;
class SpriteObject;

// What the parts report to the bar, and the animation's clock record.
constexpr EventType SLIDER_THUMB_DRAG = 80000001;
constexpr EventType SLIDER_ANIMATION_STEP = 80000002;
constexpr EventType SLIDER_THUMB_CLICK = 80000003;
constexpr EventType SLIDER_BAR_DOWN = 80000004;
constexpr EventType SLIDER_THUMB_UP = 80000005;

class SliderBar : public ContentWidget {
 public:
  static constexpr std::uint32_t kKeyColour = 0xFF00FF;
  static constexpr double kDefaultStep = 0.01;
  static constexpr std::uint32_t kDefaultInterval = 100;
  // The engine's integer setting of the default text size, and its value
  // when the program has not set it.
  static constexpr std::int32_t kTextSizeSetting = 5;
  static constexpr std::int32_t kDefaultTextSize = 14;

  SliderBar() = default;
  ~SliderBar() override = default;

  // Shows the bar and restarts the thumb's endless frame loop.
  void Show() override;
  // Hides the bar and stops the thumb's frames.
  void Hide() override;
  // Answers 1 for every event.
  std::uint32_t OnEvent(const EventRecord& record) override;

  // The track sprite is the content; the fill canvas lies centred on it.
  virtual void Create(const ImageInfo& track, const ImageInfo& fill, double position);
  // The first call makes the thumb, later ones change its image.
  virtual void CreateThumb(const ImageInfo& thumb, ObjectId target);
  // Ignored while the thumb is dragged; above 1 is 1. Drops the pending
  // animation's completion record.
  virtual void SetPosition(double position);
  // Moves towards the target (held to 0 .. 1) by |step| (0: 0.01) every
  // interval; the completion record (none: none) comes on arrival. A new
  // call replaces a running animation.
  virtual void AnimateTo(double target, double step, std::uint32_t interval, const EventRecord* completion);
  // Draws the fill up to the position and puts the thumb at its end.
  virtual void PlaceThumb();
  virtual CanvasObject* GetCaptionCanvas();
  // A font size of 0 keeps the canvas's own; a given one holds for this
  // drawing only.
  virtual void DrawCaption(const char* text, std::uint32_t colour, std::int32_t fontSize);
  // Only with a thumb: routes thumb drags and releases and presses on the
  // bar to it, or removes the routes.
  virtual void SetInteractive(std::int32_t on);
  virtual double GetPosition() const { return position_; }
  virtual CanvasObject* CreateCaptionCanvas();

  bool IsDragging() const { return dragging_; }
  SpriteObject* GetTrack() const;
  CanvasObject* GetFill() const;
  SpriteObject* GetThumb() const;

 private:
  void StartThumbLoop();
  // The press or drag point as a position; false without a fill width.
  bool PositionAt(double x, double* offset, double* width) const;
  void SendChanged();

  ObjectId trackId_ = 0;
  ImageInfo fillImage_;
  ObjectId fillId_ = 0;
  ObjectId thumbId_ = 0;
  ObjectId captionId_ = 0;
  ObjectId target_ = 0;
  double position_ = 0;
  bool dragging_ = false;
  double animTarget_ = 0;
  double animStep_ = kDefaultStep;
  std::uint32_t animInterval_ = kDefaultInterval;
  std::uint64_t serial_ = 0;
  EventRecord completion_;
};
