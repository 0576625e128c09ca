// The text renderer over arbitrary markup and font records (labels carry
// names and numbers from the server): drawing, measuring and fitting must
// end, stay inside the surface and leave the record whole. Glyphs come from
// the fake rasterizer, so no font is needed.
//
// Input: 12 bytes of settings (surface size, height, spacing, margins, wrap,
// fitting size and margins), then the text.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/text_renderer.h"
#include "port/glyphs.h"
#include "testing/fake_glyph_rasterizer.h"

namespace {

std::int32_t Signed(std::uint8_t byte) { return static_cast<std::int8_t>(byte); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 12) return 0;
  static ksl_testing::FakeGlyphRasterizer fake;
  port::ScopedGlyphRasterizer scope(fake);
  const std::int32_t width = data[0] % 64 + 1, height = data[1] % 64 + 1;
  TextRendererFont font;
  font.fontHeight = data[2] * 2 - 100;  // -100 .. 410: past both ends
  font.weight = 400;
  font.letterSpacing = Signed(data[3]);
  font.rowSpacing = Signed(data[4]);
  font.leftMargin = Signed(data[5]);
  font.rightMargin = Signed(data[6]);
  font.wrap = data[7] & 1;
  font.underline = data[7] >> 1 & 1;
  font.italic = data[7] >> 2 & 1;
  font.penAlpha = 255;
  font.penColor = 0x00336699;
  std::string text(reinterpret_cast<const char*>(data) + 12, size - 12);

  TextRenderer renderer;
  renderer.Init();
  renderer.SetFont(font);
  std::vector<std::uint32_t> surface(static_cast<std::size_t>(width) * height + 1, 0);
  surface.back() = 0xDEADBEEF;  // a guard just past the surface
  renderer.DrawMarkupText(surface.data(), width, height, Signed(data[8]), Signed(data[9]), text.c_str());
  if (surface.back() != 0xDEADBEEF) __builtin_trap();

  renderer.SetFont(font);
  std::int32_t measuredWidth = 0, measuredHeight = 0;
  renderer.MeasureText(0, 0, text.c_str(), measuredWidth, measuredHeight);
  renderer.SetFont(font);
  (void)renderer.MeasureTextHeight(width, text.c_str());
  renderer.ParseTag(text.data(), text.size());

  char buffer[260] = {};
  std::memcpy(buffer, text.data(), std::min<std::size_t>(text.size(), sizeof(buffer) - 1));
  TextRenderRecord record;
  record.font = font;
  std::size_t before = std::strlen(buffer);
  TextRenderer::FitFontSize(width * 4, height * 2, buffer, record, data[10] % 16, data[11] % 16, Signed(data[10]) / 4);
  if (std::strlen(buffer) > before) __builtin_trap();
  return 0;
}
