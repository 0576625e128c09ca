// TextButton: a button without images. Its look is drawn on its own canvas
// from a caption and a one-pixel border, redrawn for each state: 0 normal,
// 1 hover, 2 pressed, 3 disabled. It plays no sounds and has no sticky
// pressed state. Menu items and the message box's buttons are made of it.
#pragma once

#include <cstdint>
#include <string>

#include "engine/widgets/content_widget.h"

class CanvasObject;

// The states TextButton::Draw draws.
constexpr std::int32_t TEXTBTN_NORMAL = 0;
constexpr std::int32_t TEXTBTN_HOVER = 1;
constexpr std::int32_t TEXTBTN_PRESSED = 2;
constexpr std::int32_t TEXTBTN_DISABLED = 3;

class TextButton : public ContentWidget {
 public:
  TextButton() = default;
  ~TextButton() override = default;

  std::uint32_t OnEvent(const EventRecord& record) override;

  // A width x height canvas keyed with `keyColour` becomes the content;
  // subscribes enter, leave, press and click; the click record is copied
  // when given; state 0 is drawn. Answers the canvas.
  virtual CanvasObject* Create(const char* caption, std::int32_t width, std::int32_t height, std::int32_t textSize,
                               std::uint32_t keyColour, std::uint32_t borderColour, const EventRecord* click);
  virtual CanvasObject* GetCanvas() const;
  virtual void OnMouseEnter();
  virtual void OnMouseLeave();
  virtual void OnMouseDown();
  virtual void OnClick();
  // Any other state draws nothing.
  virtual void Draw(std::int32_t state);
  virtual void SetClickEvent(const EventRecord& record) { click_ = record; }
  virtual std::int32_t HitTestContent(std::int32_t x, std::int32_t y) const;
  // The caption's colour; the border keeps its own. State 0 is drawn.
  virtual void SetTextColor(std::uint32_t colour);
  virtual std::string GetCaption() const { return caption_; }
  virtual void SetCaption(const char* text);
  virtual std::uint32_t UsesHandCursor() const { return handCursor_; }
  virtual void SetHandCursor(std::uint32_t flag) { handCursor_ = flag; }
  virtual void ShowHoverCursor();
  virtual void RestoreCursor();

  const EventRecord& GetClickEvent() const { return click_; }
  std::uint32_t GetBorderColor() const { return borderColour_; }

 private:
  void DrawCaption(CanvasObject& canvas);

  ObjectId canvasId_ = 0;
  EventRecord click_;
  std::uint32_t keyColour_ = 0;
  std::uint32_t borderColour_ = 0;
  std::string caption_;
  std::int32_t textSize_ = 0;
  std::uint32_t handCursor_ = 0;
};
