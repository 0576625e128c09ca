// Tooltip: a small hint text in a bordered box that fades in above a target
// object while the mouse is over it and disappears when the mouse leaves.
// The owning panel creates it and attaches it to its target; it then lives
// hidden. Each entry places it and fades it in from its current alpha (from
// 0 when hidden) by 0.2 every 30 ms; each exit hides it and stops the fade.
#pragma once

#include <cstdint>

#include "engine/widgets/content_widget.h"

class CanvasObject;

class Tooltip : public ContentWidget {
 public:
  // The look: white is the transparent key, black text, 3-pixel margins and
  // a one-pixel border.
  static constexpr std::uint32_t kKeyColour = 0xFFFFFF;
  static constexpr std::uint32_t kBorderColour = 0xE7BFC8;
  static constexpr std::int32_t kFontHeight = 12;
  static constexpr std::int32_t kMargin = 3;
  static constexpr double kShowStep = 0.2;

  Tooltip() = default;
  ~Tooltip() override = default;

  // Makes the 10 x 10 text canvas, its content.
  void OnCreated() override;
  // EV_SHOW places it by the target whose id is param1 and fades it in;
  // EV_HIDE hides it. Both answer 1.
  std::uint32_t OnEvent(const EventRecord& record) override;

  // Sized to the text (at most maxWidth wide) and drawn.
  virtual void SetText(const char* text, std::int32_t maxWidth);
  // SetText, then entering the target shows the tip and leaving hides it.
  virtual void AttachTo(SceneObject* target, const char* text, std::int32_t maxWidth);
  virtual void FadeIn(double step, std::int32_t autoHide);
  virtual void HideTip();
  virtual void DrawBackground();
  // Left edge at the target's centre, bottom edge on its top edge, kept
  // inside the view; brought to the front.
  virtual void PlaceNear(SceneObject* target);
  // Sizes the canvas for the text; answers the margin (0 without canvas).
  virtual std::int32_t DrawText(const char* text, std::int32_t maxWidth);
  virtual CanvasObject* GetTextCanvas();

 private:
  CanvasObject* Canvas() const;

  ObjectId canvasId_ = 0;
};
