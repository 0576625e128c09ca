#include "port/glyphs.h"

#include <algorithm>
#include <functional>

#include "port/text.h"

namespace port {
namespace {

// Enough for thousands of cells of ordinary sizes; past it the cache starts
// over, which costs one redraw of the cells in use.
constexpr std::size_t kCacheBytes = std::size_t{4} << 20;
// Face names can come from markup; the remembered styles are bounded too.
constexpr std::size_t kMaxStyles = 256;

// The Unicode code point of one GBK character, 0 when it has none.
char32_t DecodeGbk(const char* bytes, std::size_t count) {
  auto lead = static_cast<unsigned char>(bytes[0]);
  if (count >= 2) return GbkDecodePair(lead, static_cast<unsigned char>(bytes[1]));
  return lead < 0x80 ? lead : 0;
}

}  // namespace

void GlyphCell::Reset(int cellWidth, int cellHeight) {
  width = std::max(cellWidth, 0);
  height = std::max(cellHeight, 0);
  coverage.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
  inkLeft = inkTop = inkRight = inkBottom = 0;
}

ServiceSlot<GlyphRasterizer>& GlyphRasterizerSlot() {
  static constinit ServiceSlot<GlyphRasterizer> slot{&SystemGlyphRasterizer};
  return slot;
}

struct GlyphFont::StyleEntry {
  GlyphStyle style;
  bool hasFont = false;
  std::string error;
  std::unordered_map<std::uint16_t, GlyphCell> cells;  // by GBK code (byte, or lead << 8 | trail)
};

std::size_t GlyphFont::StyleHash::operator()(const GlyphStyle& style) const {
  std::size_t h = std::hash<std::string>()(style.face);
  h = h * 31 + static_cast<std::size_t>(style.height);
  h = h * 31 + static_cast<std::size_t>(style.weight);
  return h * 4 + (style.italic ? 2 : 0) + (style.underline ? 1 : 0);
}

GlyphFont::GlyphFont(GlyphRasterizer& rasterizer) : rasterizer_(rasterizer) { Select(GlyphStyle{}); }

GlyphFont::~GlyphFont() = default;

bool GlyphFont::Select(const GlyphStyle& requested) {
  GlyphStyle style = requested;
  style.height = std::clamp(style.height, 0, kMaxGlyphHeight);
  auto it = styles_.find(style);
  if (it == styles_.end()) {
    if (styles_.size() >= kMaxStyles) {
      DropCells();
      styles_.clear();
      current_ = nullptr;
    }
    auto entry = std::make_unique<StyleEntry>();
    entry->style = style;
    // Nothing is drawn at height 0, so no font is needed for it.
    entry->hasFont = style.height == 0 || rasterizer_.LoadFace(style, entry->error);
    it = styles_.emplace(style, std::move(entry)).first;
  }
  current_ = it->second.get();
  return current_->hasFont;
}

const GlyphStyle& GlyphFont::Style() const { return current_->style; }

bool GlyphFont::HasFont() const { return current_->hasFont; }

const std::string& GlyphFont::ErrorText() const { return current_->error; }

void GlyphFont::DropCells() {
  for (auto& [style, entry] : styles_) entry->cells.clear();
  cachedBytes_ = 0;
}

const GlyphCell& GlyphFont::Render(const char* bytes, std::size_t count) {
  const GlyphStyle& style = current_->style;
  count = count >= 2 ? 2 : 1;
  auto lead = static_cast<unsigned char>(bytes[0]);
  std::uint16_t code = count == 2 ? static_cast<std::uint16_t>(lead << 8 | static_cast<unsigned char>(bytes[1]))
                                  : lead;
  auto found = current_->cells.find(code);
  if (found != current_->cells.end()) return found->second;

  int width = GlyphCellWidth(style.height, count);
  std::size_t bytesNeeded = static_cast<std::size_t>(width) * static_cast<std::size_t>(style.height);
  if (cachedBytes_ + bytesNeeded > kCacheBytes) DropCells();
  GlyphCell& cell = current_->cells[code];
  cell.Reset(width, style.height);
  cachedBytes_ += bytesNeeded;
  char32_t unicode = DecodeGbk(bytes, count);
  if (current_->hasFont && unicode != 0 && !cell.coverage.empty()) rasterizer_.DrawGlyph(style, unicode, cell);
  return cell;
}

}  // namespace port
