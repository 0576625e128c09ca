// The canvas's text: its text state, drawing through the shared renderer,
// centred and wrapped lines by the fixed character widths, fitted captions,
// measuring and sizing to a text.
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/core/canvas_object.h"
#include "engine/core/int_range.h"
#include "engine/core/text_walk.h"

namespace {

// The longest tag the wrapped layout recognises, "<" and ">" excluded.
constexpr std::size_t kMaxTagLength = 255;
// A fitted caption is copied into a buffer of this size.
constexpr std::size_t kFittedTextBuffer = 260;

// Holds the renderer's lock for a scope.
class RendererLock {
 public:
  explicit RendererLock(TextRenderer& renderer) : renderer_(renderer) { renderer_.Lock(); }
  ~RendererLock() { renderer_.Unlock(); }
  RendererLock(const RendererLock&) = delete;
  RendererLock& operator=(const RendererLock&) = delete;

 private:
  TextRenderer& renderer_;
};

// The fixed widths of the canvas's own layouts: a one-byte character is half
// the font height (rounded up) plus the letter spacing, a two-byte one the
// height plus twice the spacing.
struct CharWidths {
  explicit CharWidths(const TextRendererFont& font)
      : single((std::int64_t{font.fontHeight} + 1) / 2 + font.letterSpacing),
        twoByte(std::int64_t{font.fontHeight} + 2 * std::int64_t{font.letterSpacing}) {}
  std::int64_t Of(std::size_t bytes) const { return bytes == 1 ? single : twoByte; }

  std::int64_t single;
  std::int64_t twoByte;
};

}  // namespace

// ---- text state --------------------------------------------------------------

void CanvasObject::SetPenColor(std::uint32_t colour, double alpha) {
  textState_.penColor = colour;
  textState_.penAlpha = AlphaByte(alpha);
}

void CanvasObject::SetFont(std::int32_t height, std::int32_t weight, const char* face) {
  textState_.fontHeight = height;
  textState_.weight = weight;
  SetFaceName(textState_, face ? face : "");
}

void CanvasObject::SetTextSpacing(std::int32_t letterSpacing, std::int32_t rowSpacing) {
  if (letterSpacing >= 0) textState_.letterSpacing = letterSpacing;
  if (rowSpacing >= 0) textState_.rowSpacing = rowSpacing;
}

void CanvasObject::SetTextMargins(std::int32_t left, std::int32_t right) {
  textState_.leftMargin = left;
  textState_.rightMargin = right;
}

TextRendererFont* CanvasObject::GetTextState(TextRendererFont* out) const {
  if (out) *out = textState_;
  return out;
}

// ---- drawing -------------------------------------------------------------------

void CanvasObject::DrawText(std::int32_t x, std::int32_t y, const char* text) {
  if (!renderer_ || !text) return;
  {
    RendererLock lock(*renderer_);
    TextRendererFontScope scope(*renderer_, textState_);
    renderer_->DrawMarkupText(pixels_, BlockWidth(), BlockHeight(), x, y, text);
  }
  image_.MarkChanged();
}

void CanvasObject::DrawTextCentered(std::int32_t x, std::int32_t y, const char* text) {
  if (!text) return;
  const CharWidths widths(textState_);
  const std::string_view view(text);
  std::int64_t width = 0;
  for (std::size_t pos = 0; pos < view.size();) {
    const std::size_t size = WidgetCharSize(view, pos);
    width += widths.Of(size);
    pos += size;
  }
  DrawText(ClampToInt32(x - width / 2), ClampToInt32(std::int64_t{y} - textState_.fontHeight / 2), text);
}

void CanvasObject::DrawWrappedText(const char* text, std::int32_t y) {
  if (!text) return;
  const std::string_view view(text);
  const CharWidths widths(textState_);
  const std::int64_t fontHeight = textState_.fontHeight;
  const std::int64_t rowSpacing = textState_.rowSpacing;
  const std::int64_t surfaceWidth = BlockWidth();
  const std::int64_t surfaceHeight = BlockHeight();
  const std::int64_t available = surfaceWidth - textState_.rightMargin;

  // The length of a tag the renderer accepts opening at pos, 0 when none.
  auto tagAt = [&](std::size_t pos) -> std::size_t {
    if (view[pos] != '<' || !renderer_) return 0;
    const std::size_t end = std::min(view.size(), pos + 1 + kMaxTagLength + 1);
    const std::size_t close = view.substr(0, end).find('>', pos + 1);
    if (close == std::string_view::npos) return 0;
    TextRendererFontScope scope(*renderer_, textState_);
    if (!renderer_->ParseTag(text + pos + 1, close - pos - 1)) return 0;
    return close - pos + 1;
  };

  std::string line;
  std::int64_t used = textState_.leftMargin;
  std::int64_t centre = std::int64_t{y} + fontHeight / 2;
  auto drawLine = [&]() {
    DrawTextCentered(BlockWidth() / 2, ClampToInt32(centre), line.c_str());
  };

  for (std::size_t pos = 0; pos < view.size();) {
    std::size_t size = tagAt(pos);
    std::int64_t width = widths.single;  // a tag counts as one one-byte character
    if (size == 0) {
      size = WidgetCharSize(view, pos);
      width = widths.Of(size);
    }
    if (used + width <= available) {
      used += width;
      line.append(view.substr(pos, size));
      pos += size;
      continue;
    }
    // The line ends before this character. A character that does not fit
    // on an empty line never fits: lines would only move down to the
    // bottom without drawing.
    if (line.empty()) return;
    const bool lastRoom = surfaceHeight - 2 * fontHeight - rowSpacing < centre - fontHeight / 2;
    if (lastRoom && line.size() > 2) {
      // Where the line's last two-byte character starts.
      std::size_t lastDouble = std::string::npos;
      for (std::size_t i = 0; i < line.size();) {
        const std::size_t n = WidgetCharSize(line, i);
        if (n == 2) lastDouble = i;
        i += n;
      }
      const std::size_t back = lastDouble == std::string::npos ? 0 : line.size() - lastDouble;
      if (back == 2 || back == 4)
        line.replace(line.size() - 2, 2, "..");
      else
        line.replace(line.size() - 3, 3, "...");
    }
    drawLine();
    line.clear();
    used = textState_.leftMargin;
    centre += fontHeight + rowSpacing;
    if (surfaceHeight - fontHeight < centre - fontHeight / 2) return;
  }
  if (!line.empty()) drawLine();
}

void CanvasObject::DrawTextFitted(const char* text, std::int32_t fontHeight, std::int32_t insetX, std::int32_t insetY) {
  if (!text) return;
  char fitted[kFittedTextBuffer];
  std::strncpy(fitted, text, sizeof fitted - 1);
  fitted[sizeof fitted - 1] = '\0';
  TextRenderRecord record;
  record.surfaceWidth = BlockWidth();
  record.surfaceHeight = BlockHeight();
  record.pixels = pixels_;
  record.byteSize = ClampToInt32(std::int64_t{BlockWidth()} * BlockHeight() * 4);
  record.font = textState_;
  const port::Point at =
      TextRenderer::FitFontSize(BlockWidth(), BlockHeight(), fitted, record, insetX, insetY, fontHeight);
  textState_ = record.font;
  // The fitted copy: what the spacing was chosen for, shortened when the
  // fit had to.
  DrawText(at.x, at.y, fitted);
}

// ---- measuring -------------------------------------------------------------------

std::int32_t CanvasObject::MeasureTextHeight(const char* text, std::int32_t width) {
  if (!renderer_ || !text) return 0;
  TextRendererFontScope scope(*renderer_, textState_);
  return renderer_->MeasureTextHeight(width, text);
}

void CanvasObject::SizeToText(const char* text, std::int32_t width) {
  const std::int32_t height = MeasureTextHeight(text, width);
  SceneObject::Resize(width, height);
  Resize(width, height);
}
