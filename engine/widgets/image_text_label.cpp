/*
 * Draws text from glyph images onto a canvas that is the label's content. AddGlyph and
 * SetGlyphImage fill a map from character code to image, and Metrics decides how much room a
 * character takes, for measuring and drawing alike. SetText sizes the canvas to the measured text,
 * redraws it and lets Align place it against the label's position. Create must have made the
 * canvas before SetText has any effect.
 */
#include "engine/widgets/image_text_label.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "engine/core/canvas_object.h"
#include "engine/core/text_walk.h"

namespace {

constexpr std::uint32_t kLabelKey = 0xFF00FF;

// The map code of the character at text[pos] of `size` bytes.
std::uint32_t CodeAt(std::string_view text, std::size_t pos, std::size_t size) {
  // Bytes 0xB0 0xA1 give 176 * 256 + 161 = 45217. One-byte codes stay below 256, so they cannot
  // meet a two-byte code whose lead byte is not zero.
  const auto lead = static_cast<unsigned char>(text[pos]);
  return size == 2 ? lead * 256u + static_cast<unsigned char>(text[pos + 1]) : lead;
}

std::int32_t Whole(double value) { return static_cast<std::int32_t>(std::trunc(value)); }

}  // namespace

void ImageTextLabel::Create(std::int32_t cellWidth, std::int32_t cellHeight, std::uint32_t flags) {
  cellWidth_ = cellWidth;
  cellHeight_ = cellHeight;
  flags_ = flags;
  if (CanvasObject* canvas = CreateCanvas(cellWidth, cellHeight, kLabelKey)) {
    SetContent(canvas, LINK_CONTENT);
    canvasId_ = canvas->GetId();
  }
}

CanvasObject* ImageTextLabel::GetCanvas() const {
  SceneObject* content = Content();
  // The id check is what permits the static_cast: other content is not taken for the canvas.
  return content && content->GetId() == canvasId_ ? static_cast<CanvasObject*>(content) : nullptr;
}

void ImageTextLabel::AddGlyph(const char* character, const ImageInfo& glyph) {
  if (!character) return;
  const std::string_view text(character);
  // Only the first two bytes count, and two one-byte characters would be read as a single two-byte
  // code.
  const std::uint32_t code = text.size() < 2 ? static_cast<unsigned char>(character[0]) : CodeAt(text, 0, 2);
  glyphs_[code] = glyph;
}

const ImageInfo* ImageTextLabel::FindGlyph(std::uint32_t code) const {
  auto it = glyphs_.find(code);
  return it == glyphs_.end() ? nullptr : &it->second;
}

void ImageTextLabel::SetGlyphImage(const char* characters, const char* imageName) {
  if (!characters) return;
  ImageInfo first;
  GetImageInfo(&first, imageName, 0);
  if (!first.desc) return;
  const std::int32_t frames = std::max<std::int32_t>(first.desc->frameCount, 1);
  const std::string_view text(characters);
  std::int32_t k = 0;
  // Frame k goes to the k-th character, not the k-th byte; whichever runs out first, characters or
  // frames, ends the loop.
  for (std::size_t pos = 0; pos < text.size() && k < frames; ++k) {
    const std::size_t size = WidgetCharSize(text, pos);
    ImageInfo glyph;
    GetImageInfo(&glyph, imageName, k);
    if (size == 1 && !(flags_ & IMGTEXT_FULL_WIDTH)) glyph.width /= 2;
    glyphs_[CodeAt(text, pos, size)] = glyph;
    pos += size;
  }
}

// ---- measuring and drawing -------------------------------------------------------------------

ImageTextLabel::CharMetrics ImageTextLabel::Metrics(const ImageInfo* glyph, bool twoByte) const {
  CharMetrics m;
  const std::int32_t half = cellWidth_ / 2;
  if (flags_ & IMGTEXT_FULL_WIDTH) {
    m.gap = spacing_;
    if (glyph) {
      m.measured = m.drawWidth = glyph->width;
      m.drawHeight = glyph->height;
      m.top = cellHeight_ / 2 - glyph->height / 2;
      m.advance = glyph->width + spacing_;
    } else if (twoByte) {
      m.measured = cellWidth_;
      m.advance = cellWidth_ + spacing_;
    } else {
      m.measured = half;
      m.advance = half + spacing_ / 2;
    }
    return m;
  }
  // Here the cell rules, not the image size. With a cell 20 wide and spacing 4, a two-byte
  // character measures 20 and advances 24; a one-byte one measures 10 and advances 12.
  m.measured = twoByte ? cellWidth_ : half;
  m.advance = twoByte ? cellWidth_ + spacing_ : half + spacing_ / 2;
  m.gap = twoByte ? spacing_ : spacing_ / 2;
  if (glyph) {
    m.drawWidth = m.measured;
    m.drawHeight = cellHeight_;
  }
  return m;
}

std::int32_t ImageTextLabel::MeasureText(const char* text) const {
  if (!text) return 0;
  const std::string_view view(text);
  std::int64_t width = 0;
  for (std::size_t pos = 0; pos < view.size();) {
    const std::size_t size = WidgetCharSize(view, pos);
    const CharMetrics m = Metrics(FindGlyph(CodeAt(view, pos, size)), size == 2);
    width += m.measured;
    pos += size;
    // The gap counts only between characters: two one-byte characters in that cell measure 10 + 2
    // + 10 = 22.
    if (pos < view.size()) width += m.gap;
  }
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(width, 0, 0x7FFF));
}

void ImageTextLabel::DrawText(CanvasObject* canvas, double x, double y, const char* text, std::int32_t alignment) {
  if (!canvas || !text) return;
  const std::string_view view(text);
  const double nominal = static_cast<double>(view.size()) * (cellWidth_ + spacing_);
  double pen = x;
  // The nominal width counts a whole cell for each byte. For "1234" with cell 20 and spacing 0 it
  // is 80, so the pen goes back 40, or 20 with IMGTEXT_DRAW_QUARTER. Half centres glyphs that fill
  // a cell per byte; a quarter centres those that take half a cell per byte.
  if (!(alignment & IMGTEXT_DRAW_FROM_X)) pen -= std::floor(nominal / ((alignment & IMGTEXT_DRAW_QUARTER) ? 4 : 2));
  for (std::size_t pos = 0; pos < view.size();) {
    const std::size_t size = WidgetCharSize(view, pos);
    const ImageInfo* glyph = FindGlyph(CodeAt(view, pos, size));
    const CharMetrics m = Metrics(glyph, size == 2);
    // A size of 0 would mean the whole canvas to DrawImage.
    if (glyph && m.drawWidth > 0 && m.drawHeight > 0)
      canvas->DrawImage(*glyph, Whole(pen), Whole(y) + m.top, m.drawWidth, m.drawHeight, 0.0, 1.0);
    pen += m.advance;
    pos += size;
  }
}

void ImageTextLabel::SetText(const char* text) {
  CanvasObject* canvas = GetCanvas();
  if (!canvas) return;
  const std::int32_t width = MeasureText(text);
  // A surface needs a pixel; an empty text leaves the object without width.
  canvas->Resize(std::max(width, 1), std::max(cellHeight_, 1));
  // The qualified call sets the object's size apart from the surface and must follow the canvas's
  // own Resize. Align then reads this width, so it comes last.
  canvas->SceneObject::Resize(static_cast<double>(width), static_cast<double>(cellHeight_));
  canvas->Clear();
  DrawText(canvas, 0, 0, text, IMGTEXT_DRAW_FROM_X);
  Align();
}

void ImageTextLabel::Align() {
  CanvasObject* canvas = GetCanvas();
  if (!canvas) return;
  // The label's own centre: the canvas is what moves.
  const double x = SceneObject::GetX(), y = SceneObject::GetY();
  // For a label at x 100 and a canvas 60 wide, left alignment centres the canvas at 130 and right
  // alignment at 70, so the aligned edge lies at 100. Left wins when both flags are set.
  const double half = canvas->GetWidth() / 2;
  if (flags_ & IMGTEXT_ALIGN_LEFT)
    canvas->MoveTo(x + half, y);
  else if (flags_ & IMGTEXT_ALIGN_RIGHT)
    canvas->MoveTo(x - half, y);
  else
    canvas->MoveTo(x, y);
  canvas->NotifyChanged();
}

void ImageTextLabel::MoveBy(double dx, double dy) {
  ContentWidget::MoveBy(dx, dy);
  // Runs after the move, so that the canvas is placed from the label's position as it then stands.
  Align();
}
