// The renderer's font state and the drawing of one glyph.
#include "engine/core/text_renderer.h"

#include <algorithm>
#include <cstring>

#include "engine/core/engine_log.h"
#include "port/text.h"

namespace {

// At most this many distinct font failures are logged in a renderer's life.
constexpr std::size_t kMaxLoggedFailures = 64;

// Without a zero, find gives npos and substr keeps the whole text, so a face field filled to its
// last byte is still read within its bounds.
std::string_view UpToZero(std::string_view text) { return text.substr(0, text.find('\0')); }

// Sixteen two-byte characters take 32 bytes; the limit of 31 would split the last, so fifteen
// characters, 30 bytes, remain.
std::string_view CutFace(std::string_view face) {
  face = UpToZero(face);
  return face.substr(0, port::GbkCutLength(face, kMaxFaceNameBytes));
}

}  // namespace

// The cut leaves at least one of the 32 bytes zero as terminator. `face` must not view this
// record's own field, which is cleared before the copy.
void SetFaceName(TextRendererFont& font, std::string_view face) {
  face = CutFace(face);
  std::memset(font.faceName, 0, sizeof(font.faceName));
  std::memcpy(font.faceName, face.data(), face.size());
}

std::string FaceNameOf(const TextRendererFont& font) {
  return std::string(CutFace(std::string_view(font.faceName, sizeof(font.faceName))));
}

TextRenderer::TextRenderer() = default;

TextRenderer::~TextRenderer() { Release(); }

void TextRenderer::Init() {
  font_ = TextRendererFont{};
  singleAdvance_ = 0;
  // A font chosen before Init has no glyphs loaded; clearing this keeps SelectFont from taking the
  // same font as current and skipping the load.
  fontSelected_ = false;
  SetColor(kInitialColor);
  lineStartFont_ = TextRendererFont{};
  loggedFailures_.clear();
  initialised_ = true;
}

void TextRenderer::Release() {
  glyphs_.reset();
  fontSelected_ = false;
  initialised_ = false;
}

void TextRenderer::SelectFont(std::int32_t height, std::int32_t weight, std::string_view face, bool italic,
                              bool underline) {
  face = CutFace(face);
  if (fontSelected_ && height == font_.fontHeight && weight == font_.weight && italic == (font_.italic != 0) &&
      underline == (font_.underline != 0) && face == FaceNameOf(font_))
    return;
  height = std::min(height, kMaxFontHeight);
  font_.fontHeight = height;
  font_.currentHeight = height;
  font_.weight = weight;
  font_.italic = italic ? 1 : 0;
  font_.underline = underline ? 1 : 0;
  SetFaceName(font_, face);
  // Half the height, rounded up: heights 15 and 16 both give 8.
  singleAdvance_ = (height + 1) / 2;
  fontSelected_ = true;
  if (!initialised_) return;
  if (!glyphs_) glyphs_ = std::make_unique<port::GlyphFont>();
  port::GlyphStyle style{std::string(face), height, weight, italic, underline};
  // A failed load leaves the font selected, so the advances stay usable and repeating the same
  // request returns early.
  if (!glyphs_->Select(style)) LogFontFailure(glyphs_->ErrorText());
}

void TextRenderer::LogFontFailure(const std::string& reason) {
  // The size is tested first so that the set stops growing at the limit; insert then reports false
  // for a reason already logged.
  if (loggedFailures_.size() >= kMaxLoggedFailures || !loggedFailures_.insert(reason).second) return;
  WriteDailyLog("字体创建错误，m_hBitmap==NULL||m_data==NULL");
  WriteDailyLog("%s", reason.c_str());
}

void TextRenderer::SetFontHeight(std::int32_t height) {
  SelectFont(height, font_.weight, FaceNameOf(font_), false, false);
}

void TextRenderer::SetFont(const TextRendererFont& font) {
  // Must come before the record is copied in: SelectFont compares with font_, and would otherwise
  // find the new font already current and load no glyphs.
  SelectFont(font.fontHeight, font.weight, FaceNameOf(font), font.italic != 0, font.underline != 0);
  SetColor(font.penColor);
  font_ = font;
  SetFaceName(font_, FaceNameOf(font));
  // The two-byte advance always follows the height, whatever the record
  // held (a canvas's record starts with 0 there).
  font_.currentHeight = font_.fontHeight;
}

// Splits the colour for BlendCell; the top byte is not used for blending, penAlpha is. 0xFF7D327D
// gives red 0x7D, green 0x32, blue 0x7D.
void TextRenderer::SetColor(std::uint32_t color) {
  font_.penColor = color;
  colorRed_ = static_cast<std::uint8_t>(color);
  colorGreen_ = static_cast<std::uint8_t>(color >> 8);
  colorBlue_ = static_cast<std::uint8_t>(color >> 16);
}

void TextRenderer::DrawGlyph(std::uint32_t* pixels, std::int32_t width, std::int32_t height, std::int32_t& penX,
                             std::int32_t topY, const char* bytes, std::int32_t count) {
  std::int64_t x = PlaceGlyph(pixels, width, height, penX, topY, bytes, count >= 2 ? 2 : 1, pixels != nullptr);
  // The sum is made in 64 bits, so a pen near the int32 limit stops there instead of wrapping.
  penX = static_cast<std::int32_t>(std::clamp<std::int64_t>(x, INT32_MIN, INT32_MAX));
}

std::int64_t TextRenderer::PlaceGlyph(std::uint32_t* pixels, std::int64_t width, std::int64_t height,
                                      std::int64_t penX, std::int64_t topY, const char* bytes, std::int32_t count,
                                      bool draw) {
  std::int32_t advance = Advance(count);
  // Done before the returns below, so spaces and undrawn characters raise the line too: top 100,
  // height 16 and a font of 24 give height 24, bottom 124.
  if (font_.fontHeight > lineHeight_) {
    lineHeight_ = font_.fontHeight;
    lineBottom_ = lineTop_ + lineHeight_;
  }
  if (count == 1 && bytes[0] == ' ' && font_.underline == 0) return penX + advance;
  if (draw && pixels && glyphs_ && fontSelected_ && font_.fontHeight > 0 && advance > 0)
    BlendCell(pixels, width, height, penX, topY, advance, glyphs_->Render(bytes, static_cast<std::size_t>(count)));
  return penX + advance;
}

// Blends the text colour into the surface with the cell's coverage, scaled
// by the pen alpha: over a transparent pixel the colour is taken as it is
// with the coverage as alpha; over any other the colour bytes are mixed and
// the alpha becomes the larger of the two.
void TextRenderer::BlendCell(std::uint32_t* pixels, std::int64_t width, std::int64_t height, std::int64_t left,
                             std::int64_t top, std::int32_t cellWidth, const port::GlyphCell& cell) const {
  std::int64_t rows = std::min<std::int64_t>(font_.fontHeight, cell.height);
  std::int64_t columns = std::min<std::int64_t>(cellWidth, cell.width);
  // Clips the cell to the surface: with left -3, width 100 and 8 columns, columns 3 to 7 are
  // drawn. A cell wholly outside leaves an empty range.
  std::int64_t firstRow = std::max<std::int64_t>(0, -top);
  std::int64_t endRow = std::min<std::int64_t>(rows, height - top);
  std::int64_t firstColumn = std::max<std::int64_t>(0, -left);
  std::int64_t endColumn = std::min<std::int64_t>(columns, width - left);
  std::uint32_t alpha = static_cast<std::uint32_t>(std::clamp(font_.penAlpha, 0, 255));
  for (std::int64_t row = firstRow; row < endRow; ++row) {
    const std::uint8_t* coverage = cell.coverage.data() + row * cell.width;
    std::uint32_t* line = pixels + (top + row) * width;
    for (std::int64_t column = firstColumn; column < endColumn; ++column) {
      std::uint32_t c = coverage[column];
      if (c == 0) continue;  // most of a cell is empty: skipping is the fast path
      // Skipped at 255 because the shift divides by 256: full coverage would drop to 254.
      if (alpha != 255) c = c * alpha >> 8;
      std::uint32_t& dest = line[left + column];
      std::uint32_t pixel = dest;
      std::uint32_t destAlpha = pixel >> 24;
      if (destAlpha != 0) {
        // The weights add up to 255, so a channel stays below 256 and cannot spill into its
        // neighbour: colour 200 over 100 with c 128 gives 38300 >> 8 = 149.
        std::uint32_t keep = 255 - c;
        std::uint32_t blue = (colorBlue_ * c + (pixel & 0xFF) * keep) >> 8;
        std::uint32_t green = (colorGreen_ * c + (pixel >> 8 & 0xFF) * keep) >> 8;
        std::uint32_t red = (colorRed_ * c + (pixel >> 16 & 0xFF) * keep) >> 8;
        // Surface pixels hold blue in the low byte, the reverse of penColor, hence the separate
        // colour bytes.
        dest = std::max(destAlpha, c) << 24 | red << 16 | green << 8 | blue;
      } else {
        dest = c << 24 | std::uint32_t{colorRed_} << 16 | std::uint32_t{colorGreen_} << 8 | colorBlue_;
      }
    }
  }
}
