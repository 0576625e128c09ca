// The engine's glyph renderer. One instance lives inside the object module,
// which initialises it when it is built and releases it when it goes; every
// canvas draws its text with it. A semaphore (one holder at a time) brackets
// each drawing sequence.
#pragma once

#include <cstdint>
#include <vector>

#include "port/sync.h"

// The renderer's font state, copied whole in and out.
struct TextRendererFont {
  char faceName[32] = {};          // zero-terminated; empty = the default face
  std::uint32_t penColor = 0;      // 0x00BBGGRR
  std::int32_t fontHeight = 0;     // pixels
  std::int32_t currentHeight = 0;  // kept by the renderer during layout
  std::int32_t weight = 0;         // 400 normal
  std::int32_t letterSpacing = 0;  // pixels after each character
  std::int32_t rowSpacing = 0;     // pixels between lines
  std::int32_t leftMargin = 0;
  std::int32_t rightMargin = 0;
  std::int32_t wrap = 0;
  std::int32_t underline = 0;
  std::int32_t italic = 0;
  std::int32_t penAlpha = 0;       // 0 to 255
};
static_assert(sizeof(TextRendererFont) == 80, "the font state is 32 bytes of face name and twelve words");

class TextRenderer {
 public:
  static constexpr std::int32_t kGlyphSurfaceSize = 300;

  TextRenderer() = default;
  ~TextRenderer() { Release(); }
  TextRenderer(const TextRenderer&) = delete;
  TextRenderer& operator=(const TextRenderer&) = delete;

  // Makes the 300 x 300 32-bit surface the glyphs are drawn into.
  void Init();
  // Frees the surface.
  void Release();
  // Waits, without a time limit, until the renderer is free; Unlock frees it.
  void Lock() { semaphore_.Wait(); }
  void Unlock() { semaphore_.Release(); }

  bool IsInitialised() const { return !glyphSurface_.empty(); }

 private:
  port::Semaphore semaphore_{1, 1};
  std::vector<std::uint32_t> glyphSurface_;
};
