// CheckBox: a two-frame image (frame 0 unchecked, frame 1 checked) that
// turns over on every left press and posts a caller-given record for each
// direction.
#pragma once

#include <cstdint>

#include "engine/widgets/content_widget.h"

constexpr std::uint32_t OBJTYPE_CHECKBOX = 6;

class CheckBox : public ContentWidget {
 public:
  CheckBox() = default;
  ~CheckBox() override = default;

  std::uint32_t GetType() const override { return OBJTYPE_CHECKBOX; }
  // A press toggles the box (answers 1).
  std::uint32_t OnEvent(const EventRecord& record) override;

  // The sprite of the image becomes the content and shows the initial
  // state's frame; no record is posted. Answers the state.
  virtual std::uint32_t Create(const ImageInfo* image, std::uint32_t initial);
  virtual std::uint32_t IsChecked() const { return checked_; }
  // Stores the state; the sprite shows frame 0 for 0 (the unchecked record
  // is posted) or frame 1 for any other state (the checked record is).
  virtual void SetChecked(std::uint32_t state);
  virtual void SetCheckedEvent(const EventRecord& record) { checkedEvent_ = record; }
  virtual void SetUncheckedEvent(const EventRecord& record) { uncheckedEvent_ = record; }
  // 1 -> 0 and 0 -> 1, posting the matching record; other states stay.
  virtual void Toggle();

 private:
  void ShowState(std::int32_t frame, const EventRecord& record);

  std::uint32_t checked_ = 0;
  EventRecord checkedEvent_;
  EventRecord uncheckedEvent_;
};
