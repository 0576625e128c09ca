// Fitting a short caption to a box: a font height from the box and the
// text's length, a letter spacing that spreads the characters evenly over
// the box's width, and the point where the text starts, so that the
// caption sits centred. A caption of only two-byte characters may take two
// rows. When the height would fall below a readable size, the caption is
// shortened with ".." and fitted again.
//
// All divisions truncate, as the captions' look depends on them.
#include <algorithm>
#include <cstring>

#include "engine/core/text_renderer.h"
#include "engine/core/text_walk.h"

namespace {

// The smallest height worth reading, whatever the box.
constexpr std::int64_t kMinReadableHeight = 12;

struct CharCounts {
  std::int64_t singles = 0;
  std::int64_t doubles = 0;
};

// The one- and two-byte characters of the text, each less the text's first
// character: so they count the gaps before the other characters.
CharCounts CountGaps(std::string_view text) {
  CharCounts counts;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t size = WidgetCharSize(text, i);
    (size == 2 ? counts.doubles : counts.singles) += 1;
    i += size;
  }
  if (!text.empty()) (WidgetCharSize(text, 0) == 2 ? counts.doubles : counts.singles) -= 1;
  return counts;
}

// Ends the text (longer than 4 bytes) with ".." in place of its last three
// or four bytes, by how many of its last four bytes are 0x80 or above.
void ShortenWithDots(char* text, std::size_t length) {
  int high = 0;
  for (std::size_t i = length - 4; i < length; ++i) high += static_cast<unsigned char>(text[i]) >= 0x80 ? 1 : 0;
  std::size_t cut = (5 - high) % 2 == 0 ? 3 : 4;
  std::memcpy(text + length - cut, "..", 3);
}

// Rounds down to an even number (towards minus infinity).
std::int64_t EvenBelow(std::int64_t value) { return value & ~std::int64_t{1}; }

std::int32_t ToInt32(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

}  // namespace

port::Point TextRenderer::FitFontSize(std::int32_t boxWidth, std::int32_t boxHeight, char* text,
                                      TextRenderRecord& record, std::int32_t marginX, std::int32_t marginY,
                                      std::int32_t size) {
  if (!text || text[0] == '\0') return {};
  const std::int64_t w = boxWidth, h = boxHeight, requested = size;
  TextRendererFont& font = record.font;
  bool shortened = false;
  while (true) {
    auto n = static_cast<std::int64_t>(std::strlen(text));
    // A height from the box and the length.
    std::int64_t mx = marginX;
    std::int64_t s = mx == 0 ? 2 * w / (n + 2) : 2 * (w - 2 * mx) / n;
    std::int64_t my = marginY;
    std::int64_t limit = my == 0 ? static_cast<std::int64_t>(static_cast<double>(h) / 1.5) : h - 2 * my;
    s = std::min(s, limit);
    if (mx == 0) mx = s / 2;
    std::int64_t height = EvenBelow(requested != 0 ? requested : s);
    font.fontHeight = ToInt32(height);
    std::int64_t readable = std::max(std::min(w, h) / 5, kMinReadableHeight);

    // A requested height is kept: the text gives way.
    if (requested != 0) {
      while (w - 2 * mx - height * n / 2 < 0) {
        if (n < 3) {
          text[0] = '\0';
          return {};
        }
        if (n <= 4) {
          text[WidgetCharSize(std::string_view(text, static_cast<std::size_t>(n)), 0)] = '\0';
        } else {
          ShortenWithDots(text, static_cast<std::size_t>(n));
        }
        n = static_cast<std::int64_t>(std::strlen(text));
      }
    }

    // One row, spread over the width.
    std::string_view view(text, static_cast<std::size_t>(n));
    CharCounts gaps = CountGaps(view);
    std::int64_t units = gaps.singles + 2 * gaps.doubles;
    std::int64_t x = std::max(mx, (w - height * n / 2) / (gaps.singles + 2 + 2 * gaps.doubles));
    std::int64_t y = (h - height) / 2;
    bool hasSingle = gaps.singles > 0 || (n > 0 && WidgetCharSize(view, 0) == 1);
    std::int64_t pitch = n > 2 || (n == 2 && hasSingle) ? (w - 2 * x - height * n / 2) / units : 0;
    x = (w - pitch * units - height * n / 2) / 2;
    font.letterSpacing = ToInt32(pitch);
    font.rowSpacing = 0;
    font.leftMargin = ToInt32(x);

    // Two rows, for a caption of two-byte characters only.
    if (requested == 0 && n % 4 == 0 && !hasSingle && !shortened) {
      std::int64_t mx2 = marginX;
      std::int64_t s2 = mx2 == 0 ? 2 * w / (n / 2 + 2) : 4 * (w - 2 * mx2) / n;
      std::int64_t limit2 = my == 0 ? h / 3 : (h - 2 * my) / 2;
      s2 = std::min(s2, limit2);
      if (mx2 == 0) mx2 = s2 / 2;
      if (s2 >= height) {
        height = EvenBelow(s2);
        std::int64_t g = gaps.singles == 0 ? 2 * gaps.doubles - 2 : gaps.singles - 1;
        x = std::max(mx2, (w - height * n / 4) / (g / 2 + 2));
        y = std::max(my, (h - 2 * height) / 3);
        pitch = n <= 4 ? 0 : (w - 2 * x - height * n / 4) / (g / 2);
        x = (w - pitch * (g / 2) - height * n / 4) / 2;
        font.fontHeight = ToInt32(height);
        font.letterSpacing = ToInt32(pitch);
        font.rowSpacing = ToInt32(h - 2 * y - 2 * height);
        font.leftMargin = ToInt32(x);
      }
    }

    if (requested == 0 && height < readable && n > 4) {
      ShortenWithDots(text, static_cast<std::size_t>(n));
      shortened = true;
      continue;
    }
    return {ToInt32(x), ToInt32(y)};
  }
}
