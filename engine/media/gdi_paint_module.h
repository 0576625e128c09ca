// GdiPaintModule: the engine's drawing back end. It owns the pixels of the
// engine window: three 32-bit buffers of the view's size and, when the
// screen is not 32-bit, a fourth in the screen's format.
//
//   background    what widgets paint directly (Clear, DrawImage, GetSurface);
//                 restored under every dirty rectangle
//   composition   where the display records are drawn; outside the dirty
//                 rectangles of the current frame its content is scratch
//   presentation  the finished picture; each frame's dirty rectangles are
//                 copied into it from the composition buffer
//   screen        the presentation buffer in the screen's 24- or 16-bit
//                 format; none on a 32-bit screen
//
// A frame (RenderFrame, from the object module's render pass) restores the
// background under the dirty rectangles, draws each display record into the
// composition buffer, copies the rectangles into the presentation buffer,
// converts them for the screen and hands the converted view with the
// rectangles to the presenter, which shows them. MODMSG_PAINT_PRESENT (the
// host window's paint) presents the whole view again.
//
// The cost of a frame follows the area that changed: the dirty rectangles,
// which may overlap, are first made into a DrawRegion of pieces that do
// not, and every step works on those pieces only. A record is drawn only
// inside them, since the composition buffer is scratch everywhere else; the
// screen gets the same pixels as from drawing every record whole. Where the
// bottom record is an opaque copy (a backdrop), the background is not
// restored under it; when most of the view is new, the frame is drawn
// straight into the presentation buffer, inside the pieces only, rather
// than copied there (or the old pixels around it copied back). The three
// view buffers lie a third of a page apart in one block, so that the row
// copies between them never read and write at nearly the same place in a
// page (which makes the processor's copy several times slower), whatever
// the heap would have done.
//
// The presenter is the window's (port/presenter.h); the module does not own
// it, and reads its screen depth once, in Init. Before the first Resize the
// module has no buffers: frames are consumed and nothing is drawn.
//
// Sections of the source:
//   module     Init, Shutdown, OnMessage
//   buffers    Resize, Clear, GetSurface, DrawImage
//   frame      RenderFrame, RestoreBackground, DrawImageSource,
//              DrawTransformed, ConvertForScreen, Present
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/media/draw_region.h"
#include "engine/media/malloc_block.h"
#include "engine/media/paint_module.h"
#include "engine/media/sprite_draw.h"
#include "port/presenter.h"
#include "port/rect.h"

class GdiPaintModule : public PaintModule {
 public:
  explicit GdiPaintModule(port::Presenter* presenter = nullptr) : presenter_(presenter) {}
  ~GdiPaintModule() override = default;

  // ---- module ----
  // The base's Init; on success "GDI PaintModule Load!" goes to the run
  // log. Either way the core's CORE_INT_GDI_PAINT becomes 1.
  bool Init() override;
  // Frees the buffers, then the base's Shutdown.
  void Shutdown() override;
  // MODMSG_PAINT_PRESENT: Present(p1, a presenter or none); answers 0.
  // Every other message goes to the base.
  ReturnCode OnMessage(ModuleMessage message, ModuleParam p1, ModuleParam p2) override;

  // The presenter frames go to; none draws without showing. Set it before
  // the module is loaded so that Init reads its screen depth.
  void SetPresenter(port::Presenter* presenter) { presenter_ = presenter; }
  port::Presenter* GetPresenter() const { return presenter_; }

  // ---- buffers ----
  // A new view size (negative sizes count as 0): every buffer is made
  // again, transparent black. The current size changes nothing.
  void Resize(std::int32_t width, std::int32_t height) override;
  // Every background pixel becomes the 0x00BBGGRR colour, opaque.
  void Clear(std::uint32_t colour) override;
  // The background layer, the view size, the screen depth in bits and the
  // colour key 0xFF00FF.
  PaintSurface* GetSurface(PaintSurface* out) override;
  // A rectangle of a frame onto the background layer, unrotated covering
  // (x, y) to (x + width, y + height), scaled when the size is not the
  // rectangle's, turned by angle about its centre.
  void DrawImage(const ImageInfo* info, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                 double angle) override;

  // ---- frame ----
  // Draws and consumes one display list (FreeDisplayList); the list's
  // rectangles are clamped to the view in place. The presenter gets the
  // area they cover as rectangles that do not overlap.
  void RenderFrame(DisplayList* list) override;
  // Nothing for none. A stale header is refreshed (UpdateAnimatedImage)
  // and, when that answers 0, not drawn this frame; a hidden source is not
  // drawn; otherwise DrawTransformed.
  void DrawImageSource(DisplayRecord* record, ImageFrameCursor* source) override;
  // The record's frame onto the composition buffer with DrawSprite, at the
  // record's transform and opacity and the header's tint; inside a frame
  // onto the buffer the frame draws into, only where its rectangles are.
  virtual void DrawTransformed(DisplayRecord* record, ImageFrameCursor* source);
  // Shows the whole converted view through target (none: the module's
  // presenter). Nothing before the first Resize or on a screen depth the
  // module cannot convert to.
  virtual void Present(port::Presenter* target);
  // Converts the rectangles of the presentation buffer into the screen
  // buffer (nothing to do on a 32-bit screen). On a depth other than 32,
  // 24 or 16 sends MODMSG_NOTICE_PAINT_FAILED to MODULE_ID_NOTICE and
  // answers false.
  virtual bool ConvertForScreen(const port::Rect* rects, std::size_t count);

  // The side of the square tiles a frame over most of the view is drawn in:
  // those that the areas its changes left meet.
  static constexpr std::int32_t kChangeTile = 32;

  // Clamps the rectangle in place to the view (left and top not below 0,
  // right and bottom not past the view, then left not past right and top
  // not past bottom) and copies its pixels from one view-sized block to
  // another.
  void RestoreBackground(port::Rect* rect, const std::uint32_t* from, std::uint32_t* to) const;

  // The buffers, none before the first Resize (and the screen buffer on a
  // 32-bit screen).
  const std::uint32_t* GetBackground() const { return background_; }
  const std::uint32_t* GetComposition() const { return composition_; }
  const std::uint32_t* GetPresentation() const { return presentation_; }
  const std::uint8_t* GetScreenBuffer() const { return screen_.get(); }
  std::int32_t GetBytesPerScreenPixel() const { return bytesPerPixel_; }

 protected:
  // The presenter's screen depth; 32 without one.
  std::int32_t ReadScreenDepth() const override { return presenter_ ? presenter_->ScreenDepth() : 32; }

 private:
  bool HasBuffers() const { return background_ != nullptr; }
  // changedRegion_: the tiles the rectangles (clamped in place) meet, within
  // region_.
  void BuildChangedRegion(port::Rect* changed, std::uint32_t count);
  // The part of the composition buffer that the record's draw will set
  // wholly from its image; empty when that is not sure.
  BlitRect OpaqueCover(DisplayRecord* record) const;
  // The three view buffers of count pixels each, zero-filled; false when
  // the heap has no room.
  bool AllocateViewBuffers(std::size_t count);
  // 32, 24 or 16: the depths the module can convert to.
  bool IsScreenDepthKnown() const;
  void FreeBuffers();
  // The converted view as the presenter takes it.
  port::PresentFrame ScreenFrame() const;

  MallocBlock<std::uint8_t> viewBlock_;  // holds the three view buffers
  std::uint32_t* background_ = nullptr;
  std::uint32_t* composition_ = nullptr;
  std::uint32_t* presentation_ = nullptr;
  MallocBlock<std::uint8_t> screen_;
  std::int32_t bytesPerPixel_ = 4;
  DrawRegion region_;                        // the area of the current frame
  DrawRegion changedRegion_;                 // the part of it that changes left
  std::vector<std::uint8_t> tiles_;          // working arrays of BuildChangedRegion
  std::vector<port::Rect> tileRects_;
  const DrawRegion* frameRegion_ = nullptr;  // set while a frame draws its records
  std::uint32_t* frameTarget_ = nullptr;     // the buffer they are drawn into then
  RegionLimit frameLimit_ = RegionLimit::kLoose;  // and whether a draw may cross the region's edge
  port::Presenter* presenter_;
};
