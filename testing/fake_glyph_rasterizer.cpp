/*
 * Fills whole glyph cells with one coverage value instead of drawing shapes, and keeps the load
 * and draw counts and the last style for a test to check.
 */
#include "testing/fake_glyph_rasterizer.h"

#include <algorithm>

namespace ksl_testing {

bool FakeGlyphRasterizer::LoadFace(const port::GlyphStyle& style, std::string& error) {
  ++loads_;
  if (failing_) {
    error = "no font can be loaded for face \"" + style.face + "\" (test)";
    return false;
  }
  return true;
}

void FakeGlyphRasterizer::DrawGlyph(const port::GlyphStyle& style, char32_t code, port::GlyphCell& cell) {
  ++draws_;
  lastStyle_ = style;
  if (code > 0x20) {
    auto it = coverage_.find(code);
    std::uint8_t value = it == coverage_.end() ? 255 : it->second;
    std::fill(cell.coverage.begin(), cell.coverage.end(), value);
    // Zero coverage leaves the ink box as it came.
    if (value != 0) {
      cell.inkRight = cell.width;
      cell.inkBottom = cell.height;
    }
  }
  if (style.underline && cell.height > 0) {
    std::fill(cell.coverage.end() - cell.width, cell.coverage.end(), std::uint8_t{255});
    // With no glyph ink the box starts at the underline: in a cell 10 high, inkTop is 9 and
    // inkBottom 10.
    if (cell.inkRight == 0) cell.inkTop = cell.height - 1;
    cell.inkRight = cell.width;
    cell.inkBottom = cell.height;
  }
}

}  // namespace ksl_testing
