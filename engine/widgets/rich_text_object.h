// The two small widgets of the rich-text box: RichTextObject, an image, an
// animation or an image button standing inline in the text as one object
// element, and RichTextLink, the invisible partner of a link run, holding
// the run's link text and an optional hover image. Both report a click to
// their target (the box) as the internal event kRichTextOpenLink carrying a
// pointer to their link text, which lives as long as the object does.
#pragma once

#include <cstdint>
#include <string>

#include "engine/widgets/content_widget.h"

class SpriteObject;

// The box's internal event for "open this link": param1 points at the text.
constexpr EventType kRichTextOpenLink = 80000007;
// The box's fit request to its objects: param1 width, param2 height.
constexpr EventType kRichTextFitRequest = 1050;

class RichTextObject : public ContentWidget {
 public:
  // Button frames; frame numbers wrap modulo the image's frame count.
  static constexpr std::int32_t kFrameNormal = 0;
  static constexpr std::int32_t kFrameHover = 1;
  static constexpr std::int32_t kFramePressed = 2;
  static constexpr std::int32_t kFrameDisabled = 3;

  RichTextObject() = default;
  ~RichTextObject() override = default;

  // Each makes a sprite of the image its content, sized width x height (0
  // keeps the image's own width or height); they answer the object's id,
  // or 0 when the image cannot be had.
  virtual ObjectId SetImage(const ImageInfo& image, std::int32_t width, std::int32_t height);
  // Frame 0 of the named image, animated without end.
  virtual ObjectId SetAnimation(const char* name, std::int32_t width, std::int32_t height);
  // A button of the named image whose clicks go to `target`.
  virtual ObjectId SetButton(const char* name, ObjectId target, std::int32_t width, std::int32_t height);
  virtual void OnFitRequest(std::int32_t, std::int32_t) {}
  virtual void SetLinkText(const char* text) { linkText_ = text ? text : ""; }
  virtual void ShowAndRefresh(std::int32_t unused);
  virtual void HideAndRefresh();
  virtual void SetClip(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom);
  virtual void SetKindText(const char* text) { kindText_ = text ? text : ""; }
  virtual const char* GetKindText() const { return kindText_.c_str(); }
  // The content's id, or the object's own without a content.
  virtual ObjectId GetContentId();
  virtual std::int32_t GetWidthInt() const { return static_cast<std::int32_t>(GetWidth()); }
  virtual std::int32_t GetHeightInt() const { return static_cast<std::int32_t>(GetHeight()); }
  virtual void Reserved3() {}

  std::uint32_t OnEvent(const EventRecord& record) override;

  const std::string& GetLinkText() const { return linkText_; }
  ObjectId GetTarget() const { return target_; }

 private:
  // A sprite of the image sized and made the content; none without image.
  SpriteObject* MakeSprite(const ImageInfo& image, std::int32_t width, std::int32_t height);
  void SetFrame(std::int32_t frame);
  void SetCursorShape(bool hand);

  std::string kindText_ = "[未知物体]";
  std::string linkText_;
  ObjectId target_ = 0;
  SpriteObject* sprite_ = nullptr;  // the content, when it is a sprite
};

class RichTextLink : public ContentWidget {
 public:
  RichTextLink() = default;
  // Destroys the hover image (deferred).
  ~RichTextLink() override;

  // Keeps the text and the target; a non-empty image name makes the hover
  // image (frame 0), not shown yet.
  virtual void SetLink(const char* text, const char* hoverImage, ObjectId target);
  // The mouse point is handed on by the box; none of these uses it.
  virtual void OnClick(std::int32_t x, std::int32_t y);
  virtual void OnHover(std::int32_t x, std::int32_t y);
  virtual void OnLeave(std::int32_t x, std::int32_t y);
  virtual void ShowLinkCursor(std::int32_t x, std::int32_t y);

  const std::string& GetLinkText() const { return linkText_; }
  SpriteObject* GetHoverImage() const;

 private:
  std::string linkText_;
  ObjectId hoverId_ = 0;
  ObjectId target_ = 0;
};

// The hand (or arrow) cursor: sent to the object named "object_cursor" when
// there is one, else the system cursor.
void SetWidgetHandCursor(Widget& widget, bool hand);
