// Texts and numbers drawn from glyph images rather than a font: a strip of
// frames in a skin image, one frame per character.
//
// ImageTextLabel draws a text glyph by glyph onto its own canvas (key
// 0xFF00FF, its content) and places the canvas around the label's own
// position by its alignment flags. In normal mode every character takes a
// fixed cell (a one-byte character half of it) and its glyph is stretched
// to the cell; with IMGTEXT_FULL_WIDTH a glyph keeps its own size, centred
// on the cell's middle row.
//
// ImageNumber shows one whole number (with an optional suffix) from a
// ten-frame digit strip and can count towards a new value over time.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "engine/widgets/content_widget.h"

class CanvasObject;

// ImageTextLabel flags. Bit 2 is passed by some callers and not read.
constexpr std::uint32_t IMGTEXT_ALIGN_LEFT = 1;
constexpr std::uint32_t IMGTEXT_ALIGN_RIGHT = 4;
constexpr std::uint32_t IMGTEXT_SHOW_SUFFIX = 8;
constexpr std::uint32_t IMGTEXT_FULL_WIDTH = 16;

// DrawText's alignment bits: the text starts at x, or a quarter of its
// nominal width left of it; neither centres it on x.
constexpr std::int32_t IMGTEXT_DRAW_FROM_X = 1;
constexpr std::int32_t IMGTEXT_DRAW_QUARTER = 2;

class ImageTextLabel : public ContentWidget {
 public:
  ImageTextLabel() = default;
  ~ImageTextLabel() override = default;

  // Moves, then aligns the canvas again.
  void MoveBy(double dx, double dy) override;

  // Keeps the cell and flags; the canvas of one cell becomes the content.
  virtual void Create(std::int32_t cellWidth, std::int32_t cellHeight, std::uint32_t flags);
  // The glyph of the first character of `character` (a one-byte text gives
  // its byte, a longer one the code of its first two bytes); replaces any.
  virtual void AddGlyph(const char* character, const ImageInfo& glyph);
  // The k-th character gets frame k of the named image while frames last;
  // nothing when the image is not held.
  virtual void SetGlyphImage(const char* characters, const char* imageName);
  // The canvas sized to the text, cleared, drawn and aligned.
  virtual void SetText(const char* text);
  // Draws the text onto any canvas with its top at y.
  virtual void DrawText(CanvasObject* canvas, double x, double y, const char* text, std::int32_t alignment);
  virtual void Align();
  // Used from the next measuring and drawing on.
  virtual void SetSpacing(std::int32_t pixels) { spacing_ = pixels; }

  // The text's width: its characters and the spacing between them.
  std::int32_t MeasureText(const char* text) const;
  std::uint32_t GetLabelFlags() const { return flags_; }
  std::int32_t GetCellWidth() const { return cellWidth_; }
  std::int32_t GetCellHeight() const { return cellHeight_; }
  CanvasObject* GetCanvas() const;
  // The glyph of a character code, or none.
  const ImageInfo* FindGlyph(std::uint32_t code) const;

 protected:
  std::uint32_t flags_ = 0;

 private:
  // One character's measured width, drawn size and advance.
  struct CharMetrics {
    std::int32_t measured = 0;
    std::int32_t drawWidth = 0;   // 0: nothing drawn
    std::int32_t drawHeight = 0;
    std::int32_t top = 0;         // below the text's top
    std::int32_t advance = 0;
    std::int32_t gap = 0;         // measured space before a following character
  };
  CharMetrics Metrics(const ImageInfo* glyph, bool twoByte) const;

  ObjectId canvasId_ = 0;
  std::map<std::uint32_t, ImageInfo> glyphs_;
  std::int32_t cellWidth_ = 0;
  std::int32_t cellHeight_ = 0;
  std::int32_t spacing_ = 0;
};

class ImageNumber : public ImageTextLabel {
 public:
  ImageNumber() = default;
  ~ImageNumber() override = default;

  // Cells twice the digit frame's width; the digits 0 to 9 are frames 0 to
  // 9 of the image. Nothing when the image is not held.
  virtual void Create(const char* digitImage, std::uint32_t flags);
  using ImageTextLabel::Create;
  virtual std::int32_t GetValue() const { return value_; }
  virtual void SetValue(std::int32_t value);
  // Shown from the next change of the value on.
  virtual void SetSuffix(const char* text);
  virtual void HideSuffix();
  // Wraps around past the 32-bit range.
  virtual void AddValue(std::int32_t delta);
  virtual void Redraw();
  // Counts the value towards the target by |step| (0: 1) every interval
  // (0: the shortest effect interval); the completion record (none: none)
  // comes when it arrives. The task's key, or 0.
  virtual std::uint64_t StartCountEffect(std::int32_t target, std::int32_t step, std::uint32_t interval,
                                         const EventRecord* completion);
  virtual void StopCountEffect();

  const std::string& GetSuffix() const { return suffix_; }

 private:
  std::int32_t value_ = 0;
  std::string suffix_;
};
