// Laying out, drawing and measuring whole texts.
//
// A drawing call takes every line twice: a layout pass places the line's
// characters without drawing, which finds the line's height (its tallest
// character), then the text position, pen and font go back to the line's
// start and a draw pass places them again, drawing each character so that
// it stands on the line's bottom. Measuring takes each line once.
//
// Lines end at "\n", at a character that does not fit before the right
// margin (the next line then takes it, or with wrap off the call ends once
// the line is drawn), or after "<break>". A call that runs out of room ends early and puts the
// font record back as it was at the call's start; a call that reaches the
// end of the text leaves the record as its tags left it.
#include <algorithm>
#include <cstring>

#include "engine/core/text_renderer.h"
#include "engine/core/text_walk.h"

namespace {

// The longest tag text: a "<" with no ">" within this many bytes and one
// more is an ordinary character.
constexpr std::size_t kMaxTagLength = 255;

std::int32_t ToInt32(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

}  // namespace

void TextRenderer::DrawMarkupText(std::uint32_t* pixels, std::int32_t width, std::int32_t height, std::int32_t x,
                                  std::int32_t y, const char* text) {
  Layout(pixels, width, height, x, y, text, false);
}

void TextRenderer::MeasureText(std::int32_t x, std::int32_t y, const char* text, std::int32_t& width,
                               std::int32_t& height) {
  Layout(nullptr, kMeasureWidth, kMeasureHeight, x, y, text, true);
  width = ToInt32(widest_);
  height = ToInt32(lastBottom_);
}

std::int32_t TextRenderer::MeasureTextHeight(std::int32_t width, const char* text) {
  Layout(nullptr, width, kMeasureHeight, 0, 0, text, true);
  return ToInt32(lastBottom_);
}

bool TextRenderer::Fits(std::int32_t count) const {
  std::int64_t pitch = font_.letterSpacing;
  return x_ + Advance(count) + pitch * count <= LineLimit();
}

// The length of the tag text when a tag opens at text[pos] ("<" and a ">"
// within kMaxTagLength + 1 bytes, something between them), else 0.
std::size_t TextRenderer::TagLengthAt(std::size_t pos) const {
  std::size_t end = std::min(length_, pos + 2 + kMaxTagLength);
  const void* close = std::memchr(text_ + pos + 1, '>', end - pos - 1);
  if (!close) return 0;
  return static_cast<std::size_t>(static_cast<const char*>(close) - (text_ + pos + 1));
}

TextRenderer::LayoutEnd TextRenderer::Layout(std::uint32_t* pixels, std::int64_t width, std::int64_t height,
                                             std::int64_t x, std::int64_t y, const char* text, bool measureOnly) {
  widest_ = 0;
  lastBottom_ = 0;
  if (font_.fontHeight >= kMaxFontHeight) return LayoutEnd::kNoRoom;

  text_ = text ? text : "";
  length_ = std::strlen(text_);
  pos_ = 0;
  surface_ = pixels;
  surfaceWidth_ = width;
  surfaceHeight_ = height;
  measureOnly_ = measureOnly;
  startFont_ = font_;
  singleAdvance_ = (font_.fontHeight + 1) / 2;
  font_.currentHeight = font_.fontHeight;
  if (font_.leftMargin >= 1 && x < font_.leftMargin) x = font_.leftMargin;
  x_ = x;
  lineStartX_ = x;
  lineTop_ = y;
  lineHeight_ = 1;
  lineBottom_ = y + 1;
  lineStartPos_ = 0;
  drawPass_ = false;
  emptyLines_ = 0;
  lineStartFont_ = font_;
  savedColor_ = font_.penColor;
  lineStartSavedColor_ = savedColor_;

  while (pos_ < length_) {
    char c = text_[pos_];
    if (c == '\n') {
      ++pos_;
      NewLine();
      continue;
    }
    if (c == '<') {
      std::size_t tagLength = TagLengthAt(pos_);
      if (tagLength > 0 && ParseTag(text_ + pos_ + 1, tagLength)) {
        pos_ += tagLength + 2;
        if (x_ >= LineLimit() || (pos_ >= length_ && InLayoutPass())) NewLine();
        continue;
      }
    }
    auto count = static_cast<std::int32_t>(WidgetCharSize(std::string_view(text_, length_), pos_));
    if (Fits(count)) {
      if (x_ != lineStartX_) x_ += static_cast<std::int64_t>(font_.letterSpacing) * count;
      x_ = PlaceGlyph(surface_, surfaceWidth_, surfaceHeight_, x_, lineBottom_ - font_.fontHeight, text_ + pos_,
                      count, drawPass_ && !measureOnly_);
      pos_ += static_cast<std::size_t>(count);
      widest_ = std::max(widest_, x_ + font_.rightMargin);
      if (pos_ >= length_ && InLayoutPass()) NewLine();
      continue;
    }
    // The character does not fit on this line.
    std::int32_t advance = Advance(count);
    bool rewinds = InLayoutPass();
    if (font_.wrap == 0) {
      // The line is drawn up to here; the call ends when the draw pass
      // comes back to this character.
      if (rewinds) {
        NewLine();
        continue;
      }
      SetFont(startFont_);
      return LayoutEnd::kNoRoom;
    }
    if (drawPass_ && lineTop_ + font_.fontHeight + lineHeight_ + font_.rowSpacing > surfaceHeight_) {
      SetFont(startFont_);
      return LayoutEnd::kNoRoom;
    }
    NewLine();
    // A line that took nothing twice in a row is followed only by more of
    // the same: the text cannot go on.
    if (x_ + advance > surfaceWidth_ || (!rewinds && emptyLines_ >= 2)) {
      SetFont(startFont_);
      return LayoutEnd::kNoRoom;
    }
  }
  lastBottom_ = lineBottom_;
  return LayoutEnd::kEndOfText;
}

void TextRenderer::NewLine() {
  if (InLayoutPass()) {
    // The line is laid out and its height known: go back and draw it.
    drawPass_ = true;
    RestoreLineStart();
    return;
  }
  emptyLines_ = pos_ == lineStartPos_ ? emptyLines_ + 1 : 0;
  lineTop_ += lineHeight_ + font_.rowSpacing;
  x_ = font_.leftMargin;
  lineStartX_ = x_;
  lineHeight_ = measureOnly_ ? 1 : font_.fontHeight;
  lineBottom_ = lineTop_ + lineHeight_;
  lineStartPos_ = pos_;
  lineStartFont_ = font_;
  lineStartSavedColor_ = savedColor_;
  drawPass_ = false;
}

void TextRenderer::RestoreLineStart() {
  pos_ = lineStartPos_;
  x_ = lineStartX_;
  SetFont(lineStartFont_);
  savedColor_ = lineStartSavedColor_;
}
