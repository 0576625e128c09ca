// The engine's text renderer: draws GBK text, one character at a time in a
// fixed cell, into the engine's 32-bit surfaces, with an inline tag
// language of its own, line breaking, and a two-pass scheme per line so
// that characters of different sizes stand on one baseline. It also
// measures texts and fits a short caption to a box.
//
// One instance lives inside the object module, which initialises it when it
// is built and releases it when it goes; every canvas draws its text with
// it, loading its own font record for the call and putting the renderer's
// back afterwards (TextRendererFontScope). A semaphore (one holder at a
// time) brackets each drawing sequence.
//
// Index
//   TextRendererFont, TextRenderRecord   the records callers load and read
//   TextRenderer                         text_renderer.cpp: state, fonts, glyphs
//                                        text_renderer_markup.cpp: tags
//                                        text_renderer_layout.cpp: drawing, measuring
//                                        text_renderer_fit.cpp: fitting a caption
//   TextRendererFontScope                a font record loaded for one scope
//
// Cells: a one-byte character's cell is (height + 1) / 2 wide, a two-byte
// character's as wide as the height, every cell as tall as the height; ink
// outside the cell is not drawn. Glyph coverage comes from port/glyphs.h.
// When no font can be loaded the reason goes to the daily log once and text
// draws nothing, while layout and measuring still work.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>

#include "port/glyphs.h"
#include "port/rect.h"
#include "port/sync.h"

// The renderer's font state, copied whole in and out; every canvas keeps one
// as its text state.
struct TextRendererFont {
  char faceName[32] = {};          // zero-terminated, at most 31 bytes; empty = the default face
  std::uint32_t penColor = 0;      // 0xAABBGGRR: red in the low byte
  std::int32_t fontHeight = 0;     // character height in pixels
  std::int32_t currentHeight = 0;  // width of a two-byte character; the renderer keeps it equal to the height
  std::int32_t weight = 0;         // 400 normal, 700 bold
  std::int32_t letterSpacing = 0;  // extra pixels between characters (twice that before a two-byte one)
  std::int32_t rowSpacing = 0;     // extra pixels between lines
  std::int32_t leftMargin = 0;     // x where lines start
  std::int32_t rightMargin = 0;    // pixels kept free at the right of the surface
  std::int32_t wrap = 0;           // non-zero: a full line continues on the next; zero: drawing stops
  std::int32_t underline = 0;
  std::int32_t italic = 0;
  std::int32_t penAlpha = 0;       // 0 to 255, scales the coverage (255 = as drawn)
};
static_assert(sizeof(TextRendererFont) == 80, "the font state is 32 bytes of face name and twelve words");

// Face names are held to this many bytes, cut on a character boundary.
inline constexpr std::size_t kMaxFaceNameBytes = 31;

// Stores `face` (up to its first zero) as the record's face name, cut to
// kMaxFaceNameBytes without splitting a character.
void SetFaceName(TextRendererFont& font, std::string_view face);
// The record's face name: up to its zero, never more than kMaxFaceNameBytes
// and never half a character, even when the field is full.
std::string FaceNameOf(const TextRendererFont& font);

// A surface with a font record, as a canvas hands it to FitFontSize.
struct TextRenderRecord {
  std::int32_t surfaceWidth = 0;
  std::int32_t surfaceHeight = 0;
  std::uint32_t* pixels = nullptr;
  std::int32_t byteSize = 0;  // width * height * 4
  std::int32_t reserved[5] = {};
  TextRendererFont font;
};

class TextRenderer {
 public:
  // The largest cell is 300 x 300: heights are held to this, and texts are
  // not laid out at all while the height is this or more.
  static constexpr std::int32_t kGlyphSurfaceSize = port::kMaxGlyphHeight;
  static constexpr std::int32_t kMaxFontHeight = port::kMaxGlyphHeight;
  // The surface a measurement lays out on.
  static constexpr std::int32_t kMeasureWidth = 9999999;
  static constexpr std::int32_t kMeasureHeight = 999999;
  // The colour of a renderer just initialised.
  static constexpr std::uint32_t kInitialColor = 0xFF7D327D;

  TextRenderer();
  ~TextRenderer();
  TextRenderer(const TextRenderer&) = delete;
  TextRenderer& operator=(const TextRenderer&) = delete;

  // Makes the renderer ready: font record zero, colour kInitialColor,
  // glyphs from the rasterizer in use when the first font is selected.
  void Init();
  // Drops the font and its glyphs; text then draws nothing until Init.
  void Release();
  bool IsInitialised() const { return initialised_; }
  // Waits, without a time limit, until the renderer is free; Unlock frees it.
  void Lock() { semaphore_.Wait(); }
  void Unlock() { semaphore_.Release(); }

  // --- Font state (text_renderer.cpp) -------------------------------------
  // Selects a font unless it is the current one: the height is held to at
  // most kMaxFontHeight, the two-byte advance follows it; the face is cut to
  // kMaxFaceNameBytes. A font that cannot be loaded is logged once.
  void SelectFont(std::int32_t height, std::int32_t weight, std::string_view face, bool italic, bool underline);
  // The current weight and face at this height, italic and underline off.
  void SetFontHeight(std::int32_t height);
  // Selects the record's font, takes its colour, then copies it in whole.
  void SetFont(const TextRendererFont& font);
  void GetFont(TextRendererFont& out) const { out = font_; }
  const TextRendererFont& Font() const { return font_; }
  void SetColor(std::uint32_t color);
  // Draws one character of `count` bytes (1, or 2 for a lead byte and its
  // trail) with its cell's top-left at (penX, topY), blended into a surface
  // of width x height pixels, and moves penX on by the cell's width. An
  // unstyled space only moves the pen. A null surface draws nothing.
  void DrawGlyph(std::uint32_t* pixels, std::int32_t width, std::int32_t height, std::int32_t& penX,
                 std::int32_t topY, const char* bytes, std::int32_t count);

  // --- Markup (text_renderer_markup.cpp) ----------------------------------
  // Applies the inside of one tag (without "<" and ">"); true when the tag
  // is accepted. Refused tags are drawn as text by the layout.
  bool ParseTag(const char* tag, std::size_t length);
  // Applies one key with its value (empty for a bare key); true when known.
  bool ApplyKeyword(std::string_view key, std::string_view value);

  // --- Layout (text_renderer_layout.cpp) ----------------------------------
  // Draws a markup text with its top-left at (x, y) using the current font
  // record; the record is left as the text's tags left it, or as it was
  // when the text did not fit.
  void DrawMarkupText(std::uint32_t* pixels, std::int32_t width, std::int32_t height, std::int32_t x,
                      std::int32_t y, const char* text);
  // Lays the text out from (x, y) without drawing: width is the widest pen
  // x reached plus the right margin, height the bottom of the last line
  // (both 0 when the font is kMaxFontHeight or taller, or the text did not
  // fit).
  void MeasureText(std::int32_t x, std::int32_t y, const char* text, std::int32_t& width, std::int32_t& height);
  // The bottom of the last line of the text laid out in `width` from (0, 0).
  std::int32_t MeasureTextHeight(std::int32_t width, const char* text);

  // --- Fitting (text_renderer_fit.cpp) -------------------------------------
  // Chooses a font height (`size` when not 0, else one from the box and the
  // text's length, rounded down to even), a spacing and a position that
  // spread a short caption evenly over a box of boxWidth x boxHeight, and
  // writes height, letter spacing, row spacing and left margin into the
  // record's font. May shorten `text` (writable, zero-terminated) in place
  // with "..". A margin of 0 is derived from the height. Answers where the
  // text starts; (0, 0) and no change for an empty text.
  static port::Point FitFontSize(std::int32_t boxWidth, std::int32_t boxHeight, char* text,
                                 TextRenderRecord& record, std::int32_t marginX, std::int32_t marginY,
                                 std::int32_t size);

 private:
  // Where a layout stops.
  enum class LayoutEnd { kEndOfText, kNoRoom };

  // Glyphs.
  std::int32_t Advance(std::int32_t count) const { return count == 1 ? singleAdvance_ : font_.currentHeight; }
  std::int64_t PlaceGlyph(std::uint32_t* pixels, std::int64_t width, std::int64_t height, std::int64_t penX,
                          std::int64_t topY, const char* bytes, std::int32_t count, bool draw);
  void BlendCell(std::uint32_t* pixels, std::int64_t width, std::int64_t height, std::int64_t left,
                 std::int64_t top, std::int32_t cellWidth, const port::GlyphCell& cell) const;
  void LogFontFailure(const std::string& reason);

  // Layout.
  LayoutEnd Layout(std::uint32_t* pixels, std::int64_t width, std::int64_t height, std::int64_t x,
                   std::int64_t y, const char* text, bool measureOnly);
  bool InLayoutPass() const { return !measureOnly_ && !drawPass_; }
  std::int64_t LineLimit() const { return surfaceWidth_ - font_.rightMargin; }
  bool Fits(std::int32_t count) const;
  std::size_t TagLengthAt(std::size_t pos) const;
  void NewLine();
  void RestoreLineStart();

  port::Semaphore semaphore_{1, 1};
  bool initialised_ = false;
  // Made with the first font, bound to the rasterizer in use then.
  std::unique_ptr<port::GlyphFont> glyphs_;
  bool fontSelected_ = false;
  TextRendererFont font_;
  std::int32_t singleAdvance_ = 0;
  std::uint8_t colorRed_ = 0, colorGreen_ = 0, colorBlue_ = 0;
  // Reasons already in the log, so that a face missing every frame is
  // logged once; bounded, since face names come from markup.
  std::unordered_set<std::string> loggedFailures_;

  // The layout of the current call.
  const char* text_ = "";
  std::size_t length_ = 0;
  std::size_t pos_ = 0;
  std::uint32_t* surface_ = nullptr;
  std::int64_t surfaceWidth_ = 0, surfaceHeight_ = 0;
  std::int64_t x_ = 0;
  std::int64_t lineTop_ = 0, lineHeight_ = 0, lineBottom_ = 0;
  std::int64_t lineStartX_ = 0;
  std::size_t lineStartPos_ = 0;
  bool drawPass_ = false;
  bool measureOnly_ = false;
  std::int64_t widest_ = 0, lastBottom_ = 0;
  // Lines in a row that took no text: past two the text cannot go on.
  int emptyLines_ = 0;
  TextRendererFont startFont_;
  TextRendererFont lineStartFont_;
  // The colour "/color" goes back to, and its value at the line's start.
  std::uint32_t savedColor_ = 0, lineStartSavedColor_ = 0;
};

// Loads a font record into a renderer for the life of the scope and puts the
// renderer's own record back at its end.
class TextRendererFontScope {
 public:
  TextRendererFontScope(TextRenderer& renderer, const TextRendererFont& font) : renderer_(renderer) {
    renderer_.GetFont(saved_);
    renderer_.SetFont(font);
  }
  ~TextRendererFontScope() { renderer_.SetFont(saved_); }
  TextRendererFontScope(const TextRendererFontScope&) = delete;
  TextRendererFontScope& operator=(const TextRendererFontScope&) = delete;

 private:
  TextRenderer& renderer_;
  TextRendererFont saved_;
};
