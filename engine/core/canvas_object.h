// CanvasObject: a scene object with a 32-bit pixel surface of its own that
// it draws into: panel backgrounds, borders, lines, tooltips, text, shadows
// and composed images. The surface is an ImageDesc (image id 1) shown
// through the canvas's embedded frame cursor, so the render pass and the
// paint module draw a canvas exactly like a sprite.
//
// Pixels are 0xAARRGGBB words (bytes blue, green, red, alpha; alpha 0 is
// transparent). Colours handed to the canvas are 0x00BBGGRR (red in the
// low byte), and GetPixel answers that layout too. Coordinates are surface
// pixels from the top-left corner.
//
// Drawing changes only pixels. Most operations mark the image changed and
// some also call NotifyChanged (see each); the others leave NotifyChanged
// to the caller.
//
// Text is drawn by the object module's one TextRenderer: each text
// operation loads the canvas's own text state into it for the call and puts
// the renderer's back afterwards, so no canvas's state carries over into
// another's text.
//
// Images are drawn, and the surface scaled on Resize, by the blitter the
// object module hands every canvas it makes (canvas_blitter.h): the sprite
// renderer, which lives above the core.
//
// Made by ObjectModule::CreateCanvas. On destruction the descriptor and its
// pixels go to the paint module (MODMSG_PAINT_FREE_IMAGE), which frees
// them; without a paint module the canvas frees them itself.
//
// Sections (canvas_object.cpp unless named):
//   surface   Create, Resize, ConvertColor, Clear, ClearRect, pixels,
//             ApplyColorKey, Tint, Darken, InvertRect, MaskAlpha
//   drawing   lines, rectangles, borders, DrawImage and the sliced images
//   text      canvas_text.cpp: text state, DrawText and the layouts on it,
//             measuring, SizeToText
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/canvas_blitter.h"
#include "engine/core/image_desc.h"
#include "engine/core/scene_object.h"
#include "engine/core/text_renderer.h"

class CanvasObject : public SceneObject {
 public:
  CanvasObject() = default;
  // Hands the surface to the paint module.
  ~CanvasObject() override;

  std::uint32_t GetType() const override { return OBJTYPE_CANVAS; }
  // The embedded cursor; never none.
  ImageFrameCursor* GetImage() const override { return const_cast<ImageFrameCursor*>(&image_); }

  // ---- surface ----
  // A zeroed surface of width x height (none when a size is not above 0 or
  // past 65535), cleared with the clear colour; the text state's defaults
  // (font height = height / 2, weight 400, black, alpha 255, wrap on); the
  // object takes the surface's size. Marks changed, NotifyChanged.
  virtual void Create(std::int32_t width, std::int32_t height, std::uint32_t clearColour, TextRenderer* renderer);
  // The surface pixel of a 0x00BBGGRR colour: opaque unless it is the key.
  virtual std::uint32_t ConvertColor(std::uint32_t colour, std::uint32_t key) const;
  // The pixels of [left, right) x [top, bottom), cut to the surface, become
  // the clear colour. Marks changed.
  virtual void ClearRect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom);
  // Every pixel becomes the clear colour (0 when it is the colour key).
  // Marks changed.
  virtual void Clear();
  // Inside the surface only; nothing marked.
  virtual void SetPixel(std::int32_t x, std::int32_t y, std::uint32_t colour);
  // The pixel's alpha byte becomes trunc(alpha * 255), alpha held to 0..1.
  virtual void SetPixelAlpha(std::int32_t x, std::int32_t y, double alpha);

  // ---- drawing ----
  // `thickness` rows and columns along each edge. Marks changed.
  virtual void DrawBorder(std::uint32_t colour, std::int32_t thickness);
  // Every second pixel of the outermost rows and columns. Marks changed.
  virtual void DrawDottedBorder(std::uint32_t colour);
  // In the pen colour; the far end is drawn only by straight lines.
  // Marks changed, NotifyChanged.
  virtual void DrawLine(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
  // In the pen colour, edges included, clamped to the surface; nothing
  // when the clamped rectangle has no width or height. Marks changed,
  // NotifyChanged.
  virtual void DrawRect(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::int32_t filled);
  virtual void DrawDottedRect(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
  // The header's rectangle of its frame, scaled to width x height (0: the
  // surface's, negative: the rectangle's), turned by angle about its
  // centre, blended with alpha and the header's tint (nothing without a
  // blitter); then ApplyColorKey. Marks changed, NotifyChanged.
  virtual void DrawImage(const ImageInfo& header, std::int32_t x, std::int32_t y, std::int32_t width,
                         std::int32_t height, double angle, double alpha);
  // Three images stacked over the object's height: the middle one
  // stretched, or top and bottom squeezed into halves when they do not fit.
  virtual void DrawVerticalThreePart(const ImageInfo& top, const ImageInfo& middle, const ImageInfo& bottom);
  // One image stretched over the object's height (width) without stretching
  // its ends; the end size comes from the image's slice offset.
  virtual void DrawVerticalSliced(ImageInfo header);
  virtual void DrawHorizontalSliced(ImageInfo header);
  // Blue, green and red of the non-transparent pixels inside, edges
  // included, become 255 minus themselves; then ApplyColorKey.
  virtual void InvertRect(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
  // canvas_text.cpp.
  virtual void SizeToText(const char* text, std::int32_t width);
  // A new surface size, the old picture scaled into it (nearest; without a
  // blitter the new surface is zeroed); both sizes must be above 0. The colour key goes back to 0xFF00FF; the
  // object's own size stays. Marks changed, NotifyChanged.
  virtual void Resize(std::int32_t width, std::int32_t height);
  using SceneObject::Resize;
  // Pixels of the colour key's colour become transparent. Marks changed,
  // NotifyChanged.
  virtual void ApplyColorKey();
  // Non-transparent pixels move towards the colour by alpha. Marks changed.
  virtual void Tint(std::uint32_t colour, double alpha);
  // Keeps the alpha of a surface pixel only where the same pixel of frame
  // header.frame (modulo the frame count) of the descriptor the cursor shows
  // is not transparent, when that descriptor has the surface's size.
  // Marks changed (not for a paletted descriptor without alpha).
  virtual void MaskAlpha(const ImageInfo& header);
  // Non-transparent pixels at half brightness. Marks changed.
  virtual void Darken();
  virtual void SetClearColor(std::uint32_t colour) { clearColour_ = colour; }
  // The tint the paint module draws the surface with.
  virtual void SetImageUserValue(std::uint32_t value) { image_.SetUserValue(value); }
  // The descriptor's colour key; then ApplyColorKey.
  virtual void SetColorKey(std::uint32_t colour);

  // ---- text (canvas_text.cpp) ----
  virtual void SetPenColor(std::uint32_t colour, double alpha);
  // Height, weight and face (cut to 31 bytes on a character boundary; none
  // is the default face).
  virtual void SetFont(std::int32_t height, std::int32_t weight, const char* face);
  // A negative value keeps the old one.
  virtual void SetTextSpacing(std::int32_t letterSpacing, std::int32_t rowSpacing);
  virtual void SetTextItalic(std::int32_t flag) { textState_.italic = flag; }
  virtual void SetTextUnderline(std::int32_t flag) { textState_.underline = flag; }
  virtual void SetTextMargins(std::int32_t left, std::int32_t right);
  virtual void SetTextState(const TextRendererFont& state) { textState_ = state; }
  // A markup text with its top-left at (x, y), under the renderer's lock.
  // Marks changed.
  virtual void DrawText(std::int32_t x, std::int32_t y, const char* text);
  // Centred on (x, y) by the fixed character widths (every byte counts,
  // tags included).
  virtual void DrawTextCentered(std::int32_t x, std::int32_t y, const char* text);
  // Wrapped to the surface width and drawn as centred lines from y down;
  // the last line that fits ends with an ellipsis when text remains.
  virtual void DrawWrappedText(const char* text, std::int32_t y);
  // A font height (the given one when not 0) and letter spacing that fit
  // the text to the surface, kept in the text state; then the text drawn
  // where the fit puts it (shortened with ".." when the fit shortened it).
  virtual void DrawTextFitted(const char* text, std::int32_t fontHeight, std::int32_t insetX, std::int32_t insetY);
  virtual std::uint32_t GetPenColor() const { return textState_.penColor; }
  // The height the text takes laid out in `width` with the text state.
  virtual std::int32_t MeasureTextHeight(const char* text, std::int32_t width);

  // ---- queries ----
  virtual std::uint32_t GetColorKey() const { return image_.GetColorKey(); }
  virtual std::uint32_t GetClearColor() const { return clearColour_; }
  virtual std::uint32_t GetTint() const { return image_.GetUserValue(); }
  // 0x00BBGGRR; 0 outside the surface.
  virtual std::uint32_t GetPixel(std::int32_t x, std::int32_t y) const;
  // 0 outside the surface.
  virtual std::uint8_t GetPixelAlpha(std::int32_t x, std::int32_t y) const;
  virtual std::int32_t GetSurfaceWidth() const { return image_.GetWidth(); }
  virtual std::int32_t GetSurfaceHeight() const { return image_.GetHeight(); }
  virtual ImageInfo* GetImageHeader(ImageInfo* out) const { return image_.GetHeader(out); }
  virtual std::uint32_t* GetPixels() const { return pixels_; }
  virtual TextRendererFont* GetTextState(TextRendererFont* out) const;

  TextRenderer* GetTextRenderer() const { return renderer_; }
  // What draws images and scales the surface; none: no images are drawn.
  // Not owned.
  void SetBlitter(const CanvasBlitter* blitter) { blitter_ = blitter; }
  const CanvasBlitter* GetBlitter() const { return blitter_; }

 private:
  // Fills the descriptor as Create does, for a block of width x height.
  void FillDesc(std::uint32_t* block, std::int32_t width, std::int32_t height);
  // The pixel block's own size (the cursor's frame may be given another).
  std::int32_t BlockWidth() const { return pixels_ ? desc_->width : 0; }
  std::int32_t BlockHeight() const { return pixels_ ? desc_->height : 0; }
  std::size_t PixelCount() const { return static_cast<std::size_t>(BlockWidth()) * BlockHeight(); }
  bool Inside(std::int32_t x, std::int32_t y) const {
    return x >= 0 && y >= 0 && x < BlockWidth() && y < BlockHeight();
  }
  std::uint32_t& At(std::int32_t x, std::int32_t y) const {
    return pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(BlockWidth()) + static_cast<std::size_t>(x)];
  }
  // The corners ordered and clamped to the surface (edges included); false
  // when nothing of the rectangle lies on the surface.
  bool ClampCorners(std::int32_t& x1, std::int32_t& y1, std::int32_t& x2, std::int32_t& y2) const;
  // trunc(alpha * 255) with alpha held to 0..1 (0 for not a number).
  static std::uint8_t AlphaByte(double alpha);
  // Releases the surface: to the paint module when one is loaded.
  void ReleaseSurface();

  ImageFrameCursor image_;
  std::uint32_t* pixels_ = nullptr;
  TextRendererFont textState_;
  TextRenderer* renderer_ = nullptr;
  const CanvasBlitter* blitter_ = nullptr;
  std::uint32_t clearColour_ = IMAGE_DEFAULT_COLOR_KEY;
  ImageDesc* desc_ = nullptr;  // owned until it goes to the paint module
};
