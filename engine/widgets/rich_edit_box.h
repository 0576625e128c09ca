// RichEditBox: the engine's text input field on the rich-text box. It takes
// the keyboard focus, types at its blinking caret (which also places the
// input method's composition window), edits with Backspace, Delete and the
// arrow keys, pastes, keeps an optional history of submitted lines, limits
// its length in bytes, shows a hint while empty, and hands the finished
// text to a target object as an event. Objects cannot be entered: every
// object tag stays text. Typed characters arrive one at a time, so a tag
// typed by hand stays text; a pasted or recalled text can carry style tags.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/widgets/rich_text_box.h"

// Virtual-key codes of the edit keys.
constexpr std::uint32_t kVkBack = 8;
constexpr std::uint32_t kVkTab = 9;
constexpr std::uint32_t kVkReturn = 13;
constexpr std::uint32_t kVkEscape = 27;
constexpr std::uint32_t kVkLeft = 37;
constexpr std::uint32_t kVkUp = 38;
constexpr std::uint32_t kVkRight = 39;
constexpr std::uint32_t kVkDown = 40;
constexpr std::uint32_t kVkDelete = 46;

class RichEditBox : public RichTextBox {
 public:
  // What an embedded object counts and reads as.
  static constexpr const char* kObjectText = "[控件]";
  static constexpr std::int32_t kObjectLength = 6;

  RichEditBox() = default;
  ~RichEditBox() override;

  virtual void CreateEdit(std::int32_t width, std::int32_t height, std::uint32_t styleFlags);
  virtual void SetSubmitEvent(ObjectId target, EventType type, std::int32_t hideAfterSubmit);
  // 1 when the key was used.
  virtual std::int32_t OnKey(std::uint32_t key, std::uint32_t flags);
  virtual void OnEnterKey();
  // Sends {target, type, a new heap text (the receiver frees it), this box}.
  virtual void SubmitText();
  virtual void AddHistory(const char* text);
  virtual void HandleCharEvent(const InputState& snapshot);
  virtual void HandleKeyEvent(const InputState& snapshot);
  virtual void Paste();
  virtual void ActivatePartner();
  virtual void ClearFocus();
  // A text was refused because the field is full.
  virtual void OnLengthLimit() {}
  // A new std::malloc text, NUL-terminated; the caller frees it.
  virtual char* GetText();
  virtual std::int32_t GetTextLength() const;
  virtual void SetPasswordMode(std::int32_t on);
  virtual void SetPartner(RichEditBox* partner);
  virtual void Activate();
  virtual void DisableKeyboard();
  virtual void EnableKeyboard();
  virtual void ShowPlaceholder(const char* text, std::uint32_t colour);
  // 0 or less: no limit.
  virtual void SetMaxLength(std::int32_t bytes) { maxLength_ = bytes; }

  std::uint32_t OnEvent(const EventRecord& record) override;
  std::int32_t ParseObjectTag(std::string tag) override;
  void AppendText(const char* text) override;
  void OnMouseDownAt(std::int32_t x, std::int32_t y) override;

  bool IsPlaceholderShown() const { return placeholder_; }
  const std::vector<std::string>& History() const { return history_; }
  std::uint32_t HistoryPosition() const { return historyPos_; }

 protected:
  // Clears the hint text when it is showing.
  void DropPlaceholder();

 private:
  // Steps the history by `step` and shows that entry selected; false
  // when the field keeps no history or it is empty.
  bool RecallHistory(std::uint32_t step);
  void SubmitWhenAsked();

  bool placeholder_ = false;
  bool hideAfterSubmit_ = false;
  ObjectId partner_ = 0;
  ObjectId submitTarget_ = 0;
  EventType submitType_ = 0;
  std::vector<std::string> history_;
  std::uint32_t historyPos_ = 0;
  std::int32_t maxLength_ = -1;
};
