// Glyphs of known coverage, for tests: install with port::ScopedGlyphRasterizer
// or hand to a port::GlyphFont.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "port/glyphs.h"

namespace ksl_testing {

// Every pixel of a drawn cell gets the character's coverage (255 unless set
// otherwise); a space and control characters get none; an underline fills
// the bottom row with 255.
class FakeGlyphRasterizer : public port::GlyphRasterizer {
 public:
  bool LoadFace(const port::GlyphStyle& style, std::string& error) override;
  void DrawGlyph(const port::GlyphStyle& style, char32_t code, port::GlyphCell& cell) override;

  void SetCoverage(char32_t code, std::uint8_t value) { coverage_[code] = value; }
  // Makes every LoadFace fail, as on a machine without fonts.
  void SetFailing(bool failing) { failing_ = failing; }
  int LoadCount() const { return loads_; }
  int DrawCount() const { return draws_; }
  const port::GlyphStyle& LastStyle() const { return lastStyle_; }

 private:
  std::unordered_map<char32_t, std::uint8_t> coverage_;
  bool failing_ = false;
  int loads_ = 0;
  int draws_ = 0;
  port::GlyphStyle lastStyle_;
};

}  // namespace ksl_testing
