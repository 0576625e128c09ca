/*
 * Allocates the zeroed glyph surface and empties it again, asking for its memory back.
 */
#include "engine/widgets/text_renderer.h"

void TextRenderer::Init() {
  glyphSurface_.assign(static_cast<std::size_t>(kGlyphSurfaceSize) * kGlyphSurfaceSize, 0);
}

void TextRenderer::Release() {
  glyphSurface_.clear();
  glyphSurface_.shrink_to_fit();
}
