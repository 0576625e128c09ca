// Glyphs for the text renderer: a font selected by face name, pixel height,
// weight, italic and underline, and the coverage of one GBK character drawn
// in it, in a fixed cell.
//
// Every character occupies a cell as tall as the font height; a one-byte
// character's cell is half the height wide (rounded up), a two-byte
// character's as wide as the height. Coverage is 8-bit (0 none, 255 full),
// rows top to bottom, and never spills outside the cell.
//
// The drawing itself comes from a GlyphRasterizer: the system one (FreeType
// with fontconfig) or one a test installs with ScopedGlyphRasterizer. GlyphFont caches what it draws by
// style and character, since the same texts are drawn every frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "port/service_slot.h"

namespace port {

// Heights are held to at most this many pixels.
inline constexpr int kMaxGlyphHeight = 300;

struct GlyphStyle {
  std::string face;  // GBK face name; empty means the default face
  int height = 0;    // character height in pixels
  int weight = 400;  // 700 and above is bold
  bool italic = false;
  bool underline = false;
  friend bool operator==(const GlyphStyle&, const GlyphStyle&) = default;
};

// Width of the cell of a character of `byteCount` bytes (1 or 2).
inline int GlyphCellWidth(int height, std::size_t byteCount) {
  return byteCount >= 2 ? height : (height + 1) / 2;
}

struct GlyphCell {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> coverage;  // width * height, rows top to bottom
  // The glyph's ink relative to the cell's top-left corner before it was
  // clipped to the cell (right and bottom exclusive); all 0 when no ink.
  int inkLeft = 0, inkTop = 0, inkRight = 0, inkBottom = 0;

  std::uint8_t At(int x, int y) const { return coverage[static_cast<std::size_t>(y) * width + x]; }
  void Reset(int cellWidth, int cellHeight);
};

// A source of glyph drawings.
class GlyphRasterizer {
 public:
  virtual ~GlyphRasterizer() = default;
  // Makes a font for the style ready; false with a reason when no font can
  // be loaded for it.
  virtual bool LoadFace(const GlyphStyle& style, std::string& error) = 0;
  // Draws `code` (a Unicode code point) in the style, whose face loaded,
  // into `cell`, whose size is set and whose coverage is zero. Draws the
  // underline too when the style asks for it.
  virtual void DrawGlyph(const GlyphStyle& style, char32_t code, GlyphCell& cell) = 0;
};

// FreeType and fontconfig. Face names map to installed fonts through a
// table of the Windows Chinese face names and through fontconfig; the
// default face is "WenQuanYi Zen Hei Mono" (half-width Latin, full-width
// CJK), which also serves characters another face lacks.
GlyphRasterizer& SystemGlyphRasterizer();

// The rasterizer in use: the system one unless a test installed another
// (ScopedGlyphRasterizer, for the lifetime of that object).
ServiceSlot<GlyphRasterizer>& GlyphRasterizerSlot();
inline GlyphRasterizer& CurrentGlyphRasterizer() { return GlyphRasterizerSlot().Current(); }
using ScopedGlyphRasterizer = ScopedService<GlyphRasterizer, GlyphRasterizerSlot>;

// The text renderer's font: the selected style and the cells drawn in it.
class GlyphFont {
 public:
  // Binds to a rasterizer for its whole life (by default the one in use).
  explicit GlyphFont(GlyphRasterizer& rasterizer = CurrentGlyphRasterizer());
  ~GlyphFont();
  GlyphFont(const GlyphFont&) = delete;
  GlyphFont& operator=(const GlyphFont&) = delete;

  // Selects a style, its height held to 0..kMaxGlyphHeight. False when no
  // font can be loaded for it: ErrorText() says why (for the caller's log)
  // and glyphs are then blank cells of the right size, so layout still works.
  // A style's outcome is remembered: selecting it again costs a look-up.
  bool Select(const GlyphStyle& style);
  const GlyphStyle& Style() const;
  bool HasFont() const;
  const std::string& ErrorText() const;

  // The cell of one GBK character of `count` bytes (1, or 2 for a lead byte
  // and its trail) in the selected style. A pair GBK does not map, or a lone
  // byte above 0x7F, draws nothing. The reference stays valid until the next
  // Select() or Render().
  const GlyphCell& Render(const char* bytes, std::size_t count);

 private:
  struct StyleEntry;
  struct StyleHash {
    std::size_t operator()(const GlyphStyle& style) const;
  };

  void DropCells();

  GlyphRasterizer& rasterizer_;
  std::unordered_map<GlyphStyle, std::unique_ptr<StyleEntry>, StyleHash> styles_;
  StyleEntry* current_ = nullptr;
  std::size_t cachedBytes_ = 0;
};

}  // namespace port
