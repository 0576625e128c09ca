// Button: the engine's image button. One sprite shows it; the sprite's
// image holds its looks as frames: 0 normal, 1 hover, 2 pressed, 3
// disabled. It plays a sound on entering, leaving and pressing, can show
// the pointing-hand cursor while hovered, can stick in the pressed look,
// and on a click sends a caller-given record to a caller-given object.
//
// Looks: normal -> hover on entering -> pressed on pressing -> hover on a
// click inside (normal on leaving); disabled from EV_DISABLED until
// EV_ENABLED. While BTN_STYLE_PUSHED is on, entering and leaving keep the
// frame. Callers enable and disable a button with EnableInput; the enabled
// flag lives on the sprite, which is what the hooks ask.
#pragma once

#include <cstdint>
#include <string>

#include "engine/widgets/content_widget.h"

class CanvasObject;

constexpr std::uint32_t OBJTYPE_BUTTON = 8;

// Button style flags.
constexpr std::uint32_t BTN_STYLE_PUSHED = 1;          // held in the pressed look
constexpr std::uint32_t BTN_STYLE_CLICK_ON_PRESS = 2;  // the click goes out on pressing
constexpr std::uint32_t BTN_STYLE_KEYBOARD = 4;        // focusable; Enter clicks

// Indexes of the button's sounds.
constexpr std::int32_t BTN_SOUND_LEAVE = 0;
constexpr std::int32_t BTN_SOUND_ENTER = 1;
constexpr std::int32_t BTN_SOUND_PRESS = 2;
constexpr std::int32_t BTN_SOUND_SPARE = 3;  // kept, never played by the button

// The hand cursor while hovered, or the arrow again: through the object
// named "object_cursor" when there is one, else the system cursor. Text
// buttons share these.
void ShowHandCursor(Widget& widget);
void ShowArrowCursor(Widget& widget);

class Button : public ContentWidget {
 public:
  Button() = default;
  ~Button() override = default;

  std::uint32_t GetType() const override { return OBJTYPE_BUTTON; }
  std::uint32_t OnEvent(const EventRecord& record) override;

  // The sprite of the image (frame 0, top-most, with the sprite flags)
  // becomes the content; subscribes enter, leave, press and click (and
  // keys with BTN_STYLE_KEYBOARD); the click record is copied when given.
  virtual void Create(const ImageInfo* image, const EventRecord* click, std::uint32_t style,
                      std::uint32_t spriteFlags);
  virtual void SetClickEvent(const EventRecord& record) { click_ = record; }
  virtual void SetImage(const ImageInfo& image, std::int32_t resize);
  // Made on first use: a canvas of the sprite's size over it (key 0xFF00FF).
  virtual CanvasObject* GetCaptionCanvas();
  // Index 0 to 3; others are ignored.
  virtual void SetSound(std::int32_t index, const char* name);
  virtual void OnMouseEnter();
  virtual void OnMouseLeave();
  virtual void OnMouseDown();
  virtual void OnClick();
  virtual void ShowPressedFrame() { SetFrame(2); }
  virtual void ShowNormalFrame() { SetFrame(0); }
  virtual std::int32_t HitTestContent(std::int32_t x, std::int32_t y) const;
  // Modulo the frame count; the sprite is notified.
  virtual void SetFrame(std::int32_t frame);
  virtual std::int32_t GetFrame() const;
  // Sends the click record now (nothing for a record of type or target 0).
  virtual void FireClick();
  // Drawn centred on the caption canvas, which is not cleared first.
  virtual void SetCaption(const char* text, std::uint32_t colour, std::int32_t fontHeight);
  virtual void SetClickOnPress() { style_ |= BTN_STYLE_CLICK_ON_PRESS; }
  virtual void ClearClickOnPress() { style_ &= ~BTN_STYLE_CLICK_ON_PRESS; }
  virtual void SetPushed(std::int32_t pushed);
  virtual std::int32_t IsPushed() const { return (style_ & BTN_STYLE_PUSHED) ? 1 : 0; }
  virtual std::uint32_t UsesHandCursor() const { return handCursor_; }
  virtual void SetHandCursor(std::uint32_t flag) { handCursor_ = flag; }
  virtual void ShowHoverCursor() { ShowHandCursor(*this); }
  virtual void RestoreCursor() { ShowArrowCursor(*this); }

  const EventRecord& GetClickEvent() const { return click_; }
  std::uint32_t GetStyle() const { return style_; }
  const std::string& GetSound(std::int32_t index) const;
  SpriteObject* GetSprite() const;

 private:
  void PlayButtonSound(std::int32_t index);

  ObjectId captionId_ = 0;  // looked up by id: it dies with the sprite
  EventRecord click_;
  std::string sounds_[4];
  std::uint32_t style_ = 0;
  std::uint32_t handCursor_ = 0;
};
