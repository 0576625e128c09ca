// EngineMessageBox: the engine's in-scene message box. A framed text canvas
// (its content, on which the caller draws the message) with an optional
// "确定" button, an optional "取消" button and an optional countdown. It is
// dragged by its body; when answered it posts the caller's record, fades out
// and destroys itself. Running out of the countdown answers "取消".
//
// A box answers once: after the first answer, further clicks and countdown
// ticks during the fade-out are ignored.
#pragma once

#include <cstdint>

#include "engine/widgets/content_widget.h"

class CanvasObject;
class TextButton;

class EngineMessageBox : public ContentWidget {
 public:
  static constexpr std::int32_t kButtonWidth = 80;
  static constexpr std::int32_t kButtonHeight = 30;
  static constexpr std::int32_t kButtonTextSize = 18;
  static constexpr std::int32_t kCountdownWidth = 40;
  static constexpr std::int32_t kCountdownHeight = 20;
  static constexpr std::int32_t kMaxCountdown = 99;
  static constexpr std::uint32_t kTickMs = 1000;
  static constexpr double kFadeStep = 0.1;

  EngineMessageBox() = default;
  ~EngineMessageBox() override = default;

  std::uint32_t OnEvent(const EventRecord& record) override;

  // A width x height text canvas becomes the content; a button for each
  // record given (none: no button); a countdown above 0 (cut to 99) shows a
  // number counting down once a second. Answers the text canvas.
  virtual CanvasObject* Create(std::int32_t width, std::int32_t height, const EventRecord* ok,
                               const EventRecord* cancel, std::int32_t countdown);
  virtual CanvasObject* GetCanvas() const;
  virtual TextButton* GetOkButton() const;
  virtual TextButton* GetCancelButton() const;
  // Never filled: none.
  virtual SceneObject* GetTextObject() const { return nullptr; }
  virtual CanvasObject* GetCountdownCanvas() const;
  // Draws the countdown value on the countdown canvas.
  virtual void ShowNumber();
  // Stops the countdown, fades the box out, then destroys it.
  virtual void FadeOutAndClose();

  std::int32_t GetCountdown() const { return countdown_; }
  // True once the box has answered (and is fading out).
  bool IsAnswered() const { return answered_; }

 private:
  TextButton* MakeButton(const char* caption, EventType answer, std::uint32_t keyColour);
  // Posts the record (when given) and closes; false when already answered.
  bool Answer(const EventRecord& record);

  ObjectId canvasId_ = 0;
  ObjectId okId_ = 0;
  ObjectId cancelId_ = 0;
  ObjectId countdownId_ = 0;
  std::int32_t countdown_ = 0;
  std::uint64_t tickKey_ = 0;
  EventRecord ok_;
  EventRecord cancel_;
  bool answered_ = false;
};
