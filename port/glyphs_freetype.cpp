// The system glyph rasterizer: fontconfig finds the font file for a face
// name, FreeType draws the glyph.
//
// Face names never become paths: the Windows Chinese face names (and the
// empty name) map to our default face by a table, any other name is asked
// of fontconfig by family and taken only when fontconfig really has that
// family; what fontconfig answers is the path. A character the selected
// face lacks is drawn from the default face.
//
// Placement: the vertical extent of the face's ink (measured once per face
// on a few tall and deep glyphs) is fitted into the cell's height, never
// larger than the em being the cell height, and the baseline falls where
// that extent puts it. A glyph whose advance fits its cell is centred in it.
// Bold (weight 700 and above) widens the strokes horizontally, italic
// shears around the middle of the cell, underline draws the face's underline
// across the whole cell; a face that is bold or italic of itself is not
// emboldened or sheared again.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <strings.h>

#include "port/glyphs.h"
#include "port/text.h"

namespace port {
namespace {

constexpr char kDefaultFamily[] = "WenQuanYi Zen Hei Mono";
constexpr std::size_t kMaxNames = 512;

// Face names the program's texts and skins use for Chinese text, and the
// Windows system faces; all of them are drawn with the default face.
const char* const kDefaultFaceNames[] = {
    "宋体",   "新宋体", "黑体",     "幼圆",      "楷体",   "楷体_GB2312", "仿宋",       "仿宋_GB2312",
    "隶书",   "微软雅黑", "华文细黑", "华文黑体", "SimSun", "NSimSun",     "SimHei",     "YouYuan",
    "KaiTi",  "FangSong", "Microsoft YaHei", "System", "Fixedsys", "Terminal", "MS Sans Serif",
    "MS Shell Dlg", "MS Shell Dlg 2",
};

bool IsDefaultFace(const std::string& face) {
  if (face.empty()) return true;
  for (const char* name : kDefaultFaceNames)
    if (GbkEqualsNoCase(face, name)) return true;
  return false;
}

// Code points whose outlines reach high and low in most faces.
constexpr char32_t kExtentSamples[] = {U'|', U'j', U'g', U'(', U'A', U'\u56FD' /* 国 */, U'\u9F8D' /* 龍 */};

struct FaceDeleter {
  void operator()(FT_Face face) const { FT_Done_Face(face); }
};
using FacePtr = std::unique_ptr<std::remove_pointer_t<FT_Face>, FaceDeleter>;

struct PatternDeleter {
  void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using PatternPtr = std::unique_ptr<FcPattern, PatternDeleter>;

struct LoadedFace {
  FacePtr face;
  long inkTop = 0;     // font units above the baseline
  long inkBottom = 0;  // font units, negative below the baseline
};

// Pixel placement of one face at one cell height, in 26.6 units.
struct Placement {
  FT_F26Dot6 charSize = 0;  // the em
  int baseline = 0;         // pixels from the cell's top
  double unitsTo26Dot6 = 0;
};

Placement PlaceFace(const LoadedFace& loaded, int height) {
  FT_Face face = loaded.face.get();
  long extent = std::max<long>(loaded.inkTop - loaded.inkBottom, 1);
  long em = std::max<long>(face->units_per_EM, 1);
  Placement p;
  // Edges that fall between pixels spread over one more row: one pixel of
  // the height is kept for that.
  double room = height > 8 ? height - 1 : height;
  p.unitsTo26Dot6 = room * 64.0 / static_cast<double>(std::max(extent, em));
  p.charSize = std::max<FT_F26Dot6>(static_cast<FT_F26Dot6>(std::lround(em * p.unitsTo26Dot6)), 1);
  double top = (height * 64.0 - extent * p.unitsTo26Dot6) / 2 + loaded.inkTop * p.unitsTo26Dot6;
  p.baseline = static_cast<int>(std::lround(top / 64));
  return p;
}

class FreeTypeRasterizer : public GlyphRasterizer {
 public:
  FreeTypeRasterizer() {
    if (FT_Init_FreeType(&library_) != 0) library_ = nullptr;
    config_ = FcInitLoadConfigAndFonts();
  }

  ~FreeTypeRasterizer() override {
    byFile_.clear();
    if (library_) FT_Done_FreeType(library_);
    // Only our own configuration goes: fontconfig's library state is the
    // process's, shared with the web engine's toolkit (FcFini would pull it
    // from under that).
    if (config_) FcConfigDestroy(config_);
  }

  bool LoadFace(const GlyphStyle& style, std::string& error) override {
    std::lock_guard<std::mutex> lock(mutex_);
    return FaceFor(style, error) != nullptr;
  }

  void DrawGlyph(const GlyphStyle& style, char32_t code, GlyphCell& cell) override {
    std::lock_guard<std::mutex> lock(mutex_);
    std::string error;
    LoadedFace* loaded = FaceFor(style, error);
    if (!loaded) return;
    FT_UInt index = FT_Get_Char_Index(loaded->face.get(), code);
    if (index == 0 && !IsDefaultFace(style.face)) {
      GlyphStyle fallback = style;
      fallback.face.clear();
      if (LoadedFace* other = FaceFor(fallback, error)) {
        FT_UInt otherIndex = FT_Get_Char_Index(other->face.get(), code);
        if (otherIndex != 0) loaded = other, index = otherIndex;
      }
    }
    Placement place = PlaceFace(*loaded, cell.height);
    if (index != 0) DrawOutline(*loaded, index, style, place, cell);
    if (style.underline) DrawUnderline(*loaded, place, cell);
  }

 private:
  struct Resolved {
    LoadedFace* face = nullptr;
    std::string error;
  };

  static bool Bold(const GlyphStyle& style) { return style.weight >= 700; }

  // The face for the style's name, bold and italic, opened once.
  LoadedFace* FaceFor(const GlyphStyle& style, std::string& error) {
    std::string key = style.face;
    key += Bold(style) ? "\x01" : "\x02";
    key += style.italic ? "\x01" : "\x02";
    auto it = byName_.find(key);
    if (it == byName_.end()) {
      // Names can come from markup: forget them all now and then (the open
      // faces stay; there are only as many as installed fonts).
      if (byName_.size() >= kMaxNames) byName_.clear();
      it = byName_.emplace(key, Resolve(style)).first;
    }
    error = it->second.error;
    return it->second.face;
  }

  Resolved Resolve(const GlyphStyle& style) {
    Resolved r;
    if (!library_ || !config_) {
      r.error = "no font can be loaded: the font libraries did not start";
      return r;
    }
    std::string path;
    int index = 0;
    bool found = false;
    if (!IsDefaultFace(style.face)) found = Match(GbkToUtf8(style.face), style, false, path, index);
    if (!found) found = Match(kDefaultFamily, style, true, path, index);
    if (!found) {
      r.error = "no font can be loaded for face \"" + style.face + "\": fontconfig knows no font";
      return r;
    }
    r.face = Open(path, index, r.error);
    if (!r.face) r.error = "no font can be loaded for face \"" + style.face + "\": " + r.error;
    return r;
  }

  // Asks fontconfig for a family. Unless `anyFont`, the answer counts only
  // when it is that family (fontconfig otherwise answers its nearest font).
  bool Match(const std::string& family, const GlyphStyle& style, bool anyFont, std::string& path, int& index) {
    PatternPtr pattern(FcPatternCreate());
    if (!pattern) return false;
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, Bold(style) ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern.get(), FC_SLANT, style.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
    FcConfigSubstitute(config_, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    PatternPtr match(FcFontMatch(config_, pattern.get(), &result));
    if (!match) return false;
    if (!anyFont) {
      bool same = false;
      FcChar8* name = nullptr;
      for (int n = 0; !same && FcPatternGetString(match.get(), FC_FAMILY, n, &name) == FcResultMatch; ++n)
        same = strcasecmp(reinterpret_cast<const char*>(name), family.c_str()) == 0;
      if (!same) return false;
    }
    FcChar8* file = nullptr;
    if (FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch || !file) return false;
    path = reinterpret_cast<const char*>(file);
    if (FcPatternGetInteger(match.get(), FC_INDEX, 0, &index) != FcResultMatch) index = 0;
    return true;
  }

  LoadedFace* Open(const std::string& path, int index, std::string& error) {
    auto key = std::make_pair(path, index);
    auto it = byFile_.find(key);
    if (it != byFile_.end()) return it->second.get();
    FT_Face raw = nullptr;
    if (FT_New_Face(library_, path.c_str(), index, &raw) != 0 || !raw) {
      error = "FreeType cannot open " + path;
      return nullptr;
    }
    auto loaded = std::make_unique<LoadedFace>();
    loaded->face.reset(raw);
    if (!FT_IS_SCALABLE(raw)) {
      error = path + " has no outlines";
      return nullptr;
    }
    MeasureInk(*loaded);
    return byFile_.emplace(key, std::move(loaded)).first->second.get();
  }

  static void MeasureInk(LoadedFace& loaded) {
    FT_Face face = loaded.face.get();
    long top = 0, bottom = 0;
    bool any = false;
    for (char32_t code : kExtentSamples) {
      FT_UInt index = FT_Get_Char_Index(face, code);
      if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP) != 0) continue;
      if (face->glyph->format != FT_GLYPH_FORMAT_OUTLINE || face->glyph->outline.n_points == 0) continue;
      FT_BBox box;
      FT_Outline_Get_CBox(&face->glyph->outline, &box);
      top = any ? std::max(top, box.yMax) : box.yMax;
      bottom = any ? std::min(bottom, box.yMin) : box.yMin;
      any = true;
    }
    if (!any || top <= bottom) {
      top = face->ascender;
      bottom = face->descender;
    }
    if (top <= bottom) {
      top = face->units_per_EM * 4 / 5;
      bottom = top - face->units_per_EM;
    }
    loaded.inkTop = top;
    loaded.inkBottom = bottom;
  }

  static void DrawOutline(const LoadedFace& loaded, FT_UInt index, const GlyphStyle& style, const Placement& place,
                          GlyphCell& cell) {
    FT_Face face = loaded.face.get();
    if (FT_Set_Char_Size(face, 0, place.charSize, 72, 72) != 0) return;
    if (FT_Load_Glyph(face, index, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_LIGHT) != 0) return;
    FT_GlyphSlot slot = face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return;
    FT_Outline* outline = &slot->outline;
    FT_Pos advance = slot->advance.x;

    if (Bold(style) && !(face->style_flags & FT_STYLE_FLAG_BOLD)) {
      FT_Pos strength = std::max<FT_Pos>(64, cell.height * 64 / 24);
      FT_Outline_EmboldenXY(outline, strength, 0);
      advance += strength;
    }
    if (style.italic && !(face->style_flags & FT_STYLE_FLAG_ITALIC)) {
      FT_Matrix shear{0x10000, 0x3333, 0, 0x10000};  // x += y / 5
      FT_Outline_Transform(outline, &shear);
      // Turn around the cell's middle rather than the baseline.
      FT_Pos middleAboveBaseline = (place.baseline * 64) - cell.height * 32;
      FT_Outline_Translate(outline, -middleAboveBaseline / 5, 0);
    }
    FT_Pos cellWidth = static_cast<FT_Pos>(cell.width) * 64;
    if (advance < cellWidth) FT_Outline_Translate(outline, (cellWidth - advance) / 2 / 64 * 64, 0);
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return;

    const FT_Bitmap& bitmap = slot->bitmap;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || !bitmap.buffer) return;
    CopyInk(bitmap, slot->bitmap_left, place.baseline - slot->bitmap_top, cell);
  }

  // Copies the bitmap's ink into the cell with its top-left at (left, top).
  // Ink that would stick out by rounding while it has room in the cell is
  // moved inside; ink larger than the cell is clipped.
  static void CopyInk(const FT_Bitmap& bitmap, int left, int top, GlyphCell& cell) {
    int inkLeft = INT_MAX, inkTop = INT_MAX, inkRight = INT_MIN, inkBottom = INT_MIN;
    for (unsigned row = 0; row < bitmap.rows; ++row) {
      const unsigned char* src = bitmap.buffer + static_cast<long>(row) * bitmap.pitch;
      for (unsigned column = 0; column < bitmap.width; ++column) {
        if (src[column] == 0) continue;
        inkLeft = std::min(inkLeft, static_cast<int>(column));
        inkRight = std::max(inkRight, static_cast<int>(column) + 1);
        inkTop = std::min(inkTop, static_cast<int>(row));
        inkBottom = std::max(inkBottom, static_cast<int>(row) + 1);
      }
    }
    if (inkRight <= inkLeft) return;
    left = Nudge(left, inkLeft, inkRight, cell.width);
    top = Nudge(top, inkTop, inkBottom, cell.height);
    for (unsigned row = 0; row < bitmap.rows; ++row) {
      int y = top + static_cast<int>(row);
      if (y < 0 || y >= cell.height) continue;
      const unsigned char* src = bitmap.buffer + static_cast<long>(row) * bitmap.pitch;
      for (unsigned column = 0; column < bitmap.width; ++column) {
        int x = left + static_cast<int>(column);
        if (x < 0 || x >= cell.width || src[column] == 0) continue;
        std::uint8_t& dest = cell.coverage[static_cast<std::size_t>(y) * cell.width + x];
        dest = std::max(dest, static_cast<std::uint8_t>(src[column]));
      }
    }
    cell.inkLeft = left + inkLeft, cell.inkRight = left + inkRight;
    cell.inkTop = top + inkTop, cell.inkBottom = top + inkBottom;
  }

  // The position of a span [from, to) of ink placed at `at`, moved by the
  // least amount that brings it into [0, size) when it fits there.
  static int Nudge(int at, int from, int to, int size) {
    if (to - from > size) return at;
    if (at + from < 0) return -from;
    if (at + to > size) return size - to;
    return at;
  }

  static void DrawUnderline(const LoadedFace& loaded, const Placement& place, GlyphCell& cell) {
    FT_Face face = loaded.face.get();
    int thickness = std::max(1, static_cast<int>(std::lround(face->underline_thickness * place.unitsTo26Dot6 / 64)));
    thickness = std::min(thickness, cell.height);
    int below = static_cast<int>(std::lround(-face->underline_position * place.unitsTo26Dot6 / 64));
    int row = std::clamp(place.baseline + below - thickness / 2, 0, cell.height - thickness);
    std::fill(cell.coverage.begin() + static_cast<std::ptrdiff_t>(row) * cell.width,
              cell.coverage.begin() + static_cast<std::ptrdiff_t>(row + thickness) * cell.width, std::uint8_t{255});
    bool hadInk = cell.inkRight > cell.inkLeft;
    cell.inkLeft = hadInk ? std::min(cell.inkLeft, 0) : 0;
    cell.inkRight = hadInk ? std::max(cell.inkRight, cell.width) : cell.width;
    cell.inkTop = hadInk ? std::min(cell.inkTop, row) : row;
    cell.inkBottom = hadInk ? std::max(cell.inkBottom, row + thickness) : row + thickness;
  }

  std::mutex mutex_;
  FT_Library library_ = nullptr;
  FcConfig* config_ = nullptr;
  std::map<std::pair<std::string, int>, std::unique_ptr<LoadedFace>> byFile_;
  std::map<std::string, Resolved> byName_;
};

}  // namespace

GlyphRasterizer& SystemGlyphRasterizer() {
  static FreeTypeRasterizer rasterizer;
  return rasterizer;
}

}  // namespace port
