// The scene object that shows an image: a SceneObject with an embedded frame
// cursor naming the image, the rectangle of the frame shown and the tint.
// The sprite never owns the ImageDesc its cursor names. Changing the frame
// does not announce the change: animation code calls NotifyChanged after it.
#pragma once

#include <cstdint>

#include "engine/core/image_desc.h"
#include "engine/core/scene_object.h"

class SpriteObject : public SceneObject {
 public:
  SpriteObject() = default;

  std::uint32_t GetType() const override { return OBJTYPE_SPRITE; }
  // The embedded cursor; never none.
  ImageFrameCursor* GetImage() const override { return const_cast<ImageFrameCursor*>(&image_); }

  // Takes the header over; with resize not 0 the object takes the header's
  // size (Resize, so scaling children follow); then NotifyChanged.
  virtual void SetImage(const ImageInfo& header, std::int32_t resize);
  // The tint used when drawing.
  virtual void SetImageUserValue(std::uint32_t value) { image_.SetUserValue(value); }

  // Frame operations handed to the cursor; frame numbers are cut to their
  // low 16 bits first.
  std::int32_t GetFrameCount() const { return image_.GetFrameCount(); }
  std::int32_t GetCurrentFrame() const { return image_.GetCurrentFrame(); }
  std::uint32_t GetTotalDuration() const { return image_.GetTotalDuration(); }
  std::uint32_t GetFrameDelay(std::int32_t n) const { return image_.GetFrameDelay(static_cast<std::uint16_t>(n)); }
  std::uint32_t SetFrame(std::int32_t n) { return image_.SetFrame(static_cast<std::uint16_t>(n)); }
  void FrameAtTime(std::uint32_t elapsed, std::int32_t start) { image_.FrameAtTime(elapsed, start); }
  std::uint32_t NextFrame() { return image_.NextFrame(); }
  // The delays of frames from `from` up to, not including, `to`; a `to`
  // below `from` wraps past the last frame.
  std::uint32_t GetRangeDuration(std::int32_t from, std::int32_t to) const;

 private:
  ImageFrameCursor image_;
};
