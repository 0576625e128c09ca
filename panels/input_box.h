// CInputBox: a framed one-line number edit for the safe-box dialogs and the
// keypad. The frame image "InputBoxBkg" is nine-sliced onto a background
// canvas of any size; the edit (CInputEdit: digit keys only by default) lies
// inside it with a margin of 2, and the frame's interior is painted in the
// edit's own background colour.
#pragma once

#include <cstdint>
#include <string>

#include "engine/widgets/content_widget.h"

class CanvasObject;
class CInputEdit;

inline constexpr const char* kInputBoxImage = "InputBoxBkg";

// The parts the framed edits share, built into `owner`: a content canvas and
// a background canvas of the frame image's size with the image drawn on it
// (0.1 above), and a CInputEdit of (image width - widthLess) x (image height
// - 4), single-line with history, in the edit colours, 0.2 above and
// active. Answers the ids of the background and the edit (0 when not made).
struct FramedEditParts {
  ObjectId background = 0;
  ObjectId edit = 0;
};
FramedEditParts BuildFramedEdit(ContentWidget& owner, std::int32_t widthLess);

class CInputBox : public ContentWidget {
 public:
  static constexpr std::uint32_t kEditBackColour = 0xDCF0E6;
  static constexpr std::uint32_t kEditTextColour = 0;
  static constexpr std::int32_t kEditLineHeight = 14;

  CInputBox() = default;
  ~CInputBox() override = default;

  // Builds the content canvas, the framed background and the edit.
  void OnCreated() override;
  using ContentWidget::SetSize;
  // Ignored unless both are 0 or more; then stored and laid out.
  virtual void SetSize(std::int32_t width, std::int32_t height);
  // Ignored when negative.
  virtual void SetWidth(std::int32_t width);
  virtual void SetHeight(std::int32_t height);
  // A width or height still 0 becomes the image's and is kept.
  virtual void Layout();
  virtual void Activate();
  virtual void Clear();
  // Appended by the edit's rules (length, bold), then the edit activated.
  virtual void AppendText(const char* text);
  virtual std::string GetText() const;
  // Paints [left, right) x [top, bottom) of the background; nothing in the
  // colour key or without a background.
  virtual void FillInner(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                         std::uint32_t colour);
  void SetMaxLength(std::int32_t bytes);
  void SetEditMode(std::uint32_t mode);
  // 0 without an edit.
  std::uint32_t GetEditMode() const;

  std::int32_t GetBoxWidth() const { return width_; }
  std::int32_t GetBoxHeight() const { return height_; }
  CInputEdit* GetEdit() const;
  CanvasObject* GetBackground() const;

 private:
  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
  ObjectId editId_ = 0;
  ObjectId backgroundId_ = 0;
};
