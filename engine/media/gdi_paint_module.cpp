/*
 * Keeps three 32-bit pictures of the view and brings them to the screen by dirty rectangles.
 * DrawImage and Clear paint the background; RenderFrame clamps and merges a frame's rectangles,
 * restores the background under them, draws the display records on top and leaves the result in
 * presentation_. Screens of 24 or 16 bits get a converted copy in screen_, while at 32 bits
 * presentation_ is shown directly. Resize has to provide the buffers before drawing has any
 * effect. RenderFrame hands its target and region to DrawTransformed through the frame members,
 * which it resets afterwards.
 */
#include "engine/media/gdi_paint_module.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/core/display_list.h"
#include "engine/core/engine_log.h"
#include "engine/core/game_core.h"
#include "engine/media/blit_types.h"
#include "engine/media/screen_format.h"
#include "engine/media/sprite_draw.h"

namespace {

std::size_t PixelCount(std::int32_t width, std::int32_t height) {
  return static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
}

// The source row of a frame in a vertical strip, kept inside i32 for the
// frame numbers a caller may pass.
std::int32_t StripRow(std::int32_t y, std::int32_t frame, std::int32_t frameHeight) {
  // Widened before the multiplication: frame 70000 of height 40000 gives 2800000000, which does
  // not fit an i32 and is clamped to INT32_MAX.
  const std::int64_t row = std::int64_t{y} + std::int64_t{frame} * frameHeight;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(row, INT32_MIN, INT32_MAX));
}

// An empty outer contains nothing, so an empty cover from OpaqueCover makes RenderFrame restore
// every piece.
bool Contains(const BlitRect& outer, const port::Rect& inner) {
  return !outer.IsEmpty() && outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
         outer.bottom >= inner.bottom;
}

}  // namespace

// ---- module ------------------------------------------------------------------

bool GdiPaintModule::Init() {
  const bool ok = PaintModule::Init();
  if (ok) WriteRunLog("GDI PaintModule Load!");
  if (GameCore* core = GetCore()) core->SetInt(CORE_INT_GDI_PAINT, 1);
  return ok;
}

void GdiPaintModule::Shutdown() {
  FreeBuffers();
  PaintModule::Shutdown();
}

ReturnCode GdiPaintModule::OnMessage(ModuleMessage message, ModuleParam p1, ModuleParam p2) {
  if (message == MODMSG_PAINT_PRESENT) {
    // A null presenter is allowed here: Present then falls back to presenter_.
    Present(FromParam<port::Presenter>(p1));
    return 0;
  }
  return PaintModule::OnMessage(message, p1, p2);
}

// ---- buffers -----------------------------------------------------------------

void GdiPaintModule::FreeBuffers() {
  viewBlock_.reset();
  // These three point into viewBlock_ and own nothing, so they are cleared together with it.
  background_ = composition_ = presentation_ = nullptr;
  screen_.reset();
}

bool GdiPaintModule::AllocateViewBuffers(std::size_t count) {
  constexpr std::size_t kPage = 4096;
  // Each buffer takes whole pages and about a third of a page more (whole
  // cache lines), so that the next starts that much further into its page:
  // any two lie at least a third of a page apart, whichever way round.
  constexpr std::size_t kStagger = kPage / 3 / 64 * 64;
  // For 800 x 600 the pixels take 1920000 bytes, rounded up to 469 pages (1921024); with the
  // stagger of 1344 the step is 1922368. The buffers then start 0, 1344 and 2688 bytes into their
  // pages.
  const std::size_t step = (count * sizeof(std::uint32_t) + kPage - 1) / kPage * kPage + kStagger;
  // aligned_alloc wants a size that is a multiple of the alignment, hence the second rounding.
  const std::size_t bytes = (3 * step + kPage - 1) / kPage * kPage;
  viewBlock_.reset(static_cast<std::uint8_t*>(std::aligned_alloc(kPage, bytes)));
  if (!viewBlock_) return false;
  std::memset(viewBlock_.get(), 0, bytes);
  background_ = reinterpret_cast<std::uint32_t*>(viewBlock_.get());
  composition_ = reinterpret_cast<std::uint32_t*>(viewBlock_.get() + step);
  presentation_ = reinterpret_cast<std::uint32_t*>(viewBlock_.get() + 2 * step);
  return true;
}

void GdiPaintModule::Resize(std::int32_t width, std::int32_t height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (width == GetViewWidth() && height == GetViewHeight()) return;
  FreeBuffers();
  bytesPerPixel_ = GetScreenDepth() / 8;
  const std::size_t count = PixelCount(width, height);
  const bool viewOk = count == 0 || AllocateViewBuffers(count);
  // Only depths other than 32 need a converted copy, at 3 bytes a pixel for 24 bits and 2 for 16.
  if (bytesPerPixel_ != 4 && bytesPerPixel_ > 0) screen_ = CallocBlock<std::uint8_t>(count * bytesPerPixel_);
  const bool screenOk = bytesPerPixel_ == 4 || bytesPerPixel_ <= 0 || screen_;
  if (count != 0 && (!viewOk || !screenOk)) {
    WriteDailyLog("GdiPaintModule::Resize: no memory for a view of %d x %d", width, height);
    FreeBuffers();
    // The view drops to 0 x 0 along with its buffers, so a later Resize to the wanted size is not
    // taken for "no change" and tries the allocation again.
    width = height = 0;
  }
  SetViewSize(width, height);
}

void GdiPaintModule::Clear(std::uint32_t colour) {
  if (!HasBuffers()) return;
  // Swaps red and blue and makes the pixel opaque: 0x00102030 becomes 0xFF302010. Only the
  // background changes; the finished picture follows when a frame restores from it.
  const std::uint32_t pixel =
      0xFF000000u | (colour & 0xFFu) << 16 | (colour & 0xFF00u) | ((colour >> 16) & 0xFFu);
  std::fill_n(background_, PixelCount(GetViewWidth(), GetViewHeight()), pixel);
}

PaintSurface* GdiPaintModule::GetSurface(PaintSurface* out) {
  if (!out) return out;
  // The caller gets the background itself, not a copy. The pointer goes stale when Resize replaces
  // the buffers, and it is null while there are none.
  out->pixels = background_;
  out->width = GetViewWidth();
  out->height = GetViewHeight();
  out->depth = GetScreenDepth();
  out->colorKey = IMAGE_DEFAULT_COLOR_KEY;
  return out;
}

// Draws into the background, so the image stays there under later frames until something paints
// over it, but it reaches the screen only where a frame copies the background.
void GdiPaintModule::DrawImage(const ImageInfo* info, std::int32_t x, std::int32_t y, std::int32_t width,
                               std::int32_t height, double angle) {
  if (!info || !info->desc || !HasBuffers()) return;
  const PaintSurface target{background_, GetViewWidth(), GetViewHeight(), bytesPerPixel_,
                            IMAGE_DEFAULT_COLOR_KEY};
  BlitTransform t;
  t.angle = angle;
  // An odd size rounds the centre up: x = 10 with width 5 gives 13.
  t.centreX = x + (width + 1) / 2;
  t.centreY = y + (height + 1) / 2;
  t.width = width;
  t.height = height;
  const ImageDesc& desc = *info->desc;
  DrawSprite(&target, &t, desc, info->x, StripRow(info->y, info->frame, desc.height), info->width, info->height, 1.0,
             info->tint);
}

// ---- frame -------------------------------------------------------------------

void GdiPaintModule::RenderFrame(DisplayList* list) {
  if (!list) return;
  SetViewCentre(list->centreX, list->centreY);
  if (HasBuffers() && list->rects) {
    port::Rect* rects = list->rects;
    const std::uint32_t count = list->rectCount;
    for (std::uint32_t i = 0; i < count; ++i) RestoreBackground(&rects[i], nullptr, nullptr);  // the clamp
    // Each step over the pieces of the clamped rectangles: an overlap is
    // restored, drawn, copied and shown once.
    region_.Build(rects, count);
    // The pieces come from clamped rectangles and so lie inside the view; the copying and
    // conversion below index rows without further checks.
    const std::vector<port::Rect>& pieces = region_.Pieces();
    // When the pieces are most of the view, copying them into the finished
    // picture afterwards (or the old pixels around them into the
    // composition buffer) would cost nearly a frame's copy: such a frame is
    // drawn straight into the finished picture, strictly inside its area
    // (the pixels around it are the picture), and they never move. There
    // the pixels that no change touched are right already: with the areas
    // the changes left, only the tiles they meet are drawn.
    const std::int64_t viewArea = std::int64_t{GetViewWidth()} * GetViewHeight();
    // On a view of 800 x 600 (480000 pixels), a region of 240001 pixels is drawn in place, while
    // one of exactly 240000 still goes through composition_.
    const bool inPlace = 2 * region_.Area() > viewArea;
    std::uint32_t* target = inPlace ? presentation_ : composition_;
    const DrawRegion* drawn = &region_;
    // The shortcut holds only in place. composition_ is not updated by in-place frames and may
    // hold old pixels, so there the whole region has to be rebuilt before it is copied out.
    if (inPlace && list->changed) {
      BuildChangedRegion(list->changed, list->changedCount);
      drawn = &changedRegion_;
    }
    // Where the bottom record overwrites everything (a table's backdrop),
    // the background would only be drawn over.
    const BlitRect covered = OpaqueCover(list->first);
    // Taken by value because RestoreBackground clamps through its pointer. A piece that the cover
    // contains only in part is restored whole.
    for (port::Rect piece : drawn->Pieces())
      if (!Contains(covered, piece)) RestoreBackground(&piece, background_, target);
    frameRegion_ = drawn;
    frameTarget_ = target;
    frameLimit_ = inPlace ? RegionLimit::kStrict : RegionLimit::kLoose;
    for (DisplayRecord* record = list->first; record; record = record->next) DrawImageSource(record, record->image);
    // Without these resets a later DrawTransformed would still be limited to this frame's region
    // and would draw into its target.
    frameRegion_ = nullptr;
    frameTarget_ = nullptr;
    if (!inPlace)
      for (port::Rect piece : pieces) RestoreBackground(&piece, composition_, presentation_);
    // All of region_ is converted and shown, even when only the changed tiles were redrawn. At an
    // unknown depth ConvertForScreen answers false and nothing is presented.
    if (ConvertForScreen(pieces.data(), pieces.size()) && presenter_ && !pieces.empty())
      presenter_->Present(ScreenFrame(), pieces.data(), pieces.size());
  }
  // Reached also when there were no buffers or rectangles: any non-null list is used up by this
  // call.
  FreeDisplayList(list);
}

// Needs region_ already built for this frame. Marks each tile that a changed rectangle meets, then
// collects the marked tiles, cut to region_, as changedRegion_; the rectangles in changed are
// clamped in place.
void GdiPaintModule::BuildChangedRegion(port::Rect* changed, std::uint32_t count) {
  // Rounded up, so a partial tile at the right or bottom edge of the view has its own entry.
  const std::int32_t columns = (GetViewWidth() + kChangeTile - 1) / kChangeTile;
  const std::int32_t rows = (GetViewHeight() + kChangeTile - 1) / kChangeTile;
  tiles_.assign(static_cast<std::size_t>(columns) * rows, 0);
  for (std::uint32_t i = 0; i < count; ++i) {
    port::Rect& r = changed[i];
    RestoreBackground(&r, nullptr, nullptr);  // the clamp
    if (port::IsRectEmpty(r)) continue;
    // right and bottom are exclusive, hence the - 1: with tiles of 32 pixels, columns 30 to 64
    // mark tiles 0 and 1 but not 2.
    for (std::int32_t y = r.top / kChangeTile; y <= (r.bottom - 1) / kChangeTile; ++y)
      std::fill_n(tiles_.begin() + static_cast<std::ptrdiff_t>(y) * columns + r.left / kChangeTile,
                  (r.right - 1) / kChangeTile - r.left / kChangeTile + 1, std::uint8_t{1});
  }
  // Each row's runs of tiles, cut to the pieces of the frame's area.
  tileRects_.clear();
  for (std::int32_t y = 0; y < rows; ++y) {
    const std::uint8_t* row = tiles_.data() + static_cast<std::ptrdiff_t>(y) * columns;
    for (std::int32_t x = 0; x < columns;) {
      if (!row[x]) {
        ++x;
        continue;
      }
      const std::int32_t first = x;
      while (x < columns && row[x]) ++x;
      // The last run may reach past the view; cutting it to region_ brings it back inside.
      const BlitRect run{first * kChangeTile, y * kChangeTile, x * kChangeTile, (y + 1) * kChangeTile};
      region_.ForEachPiece(run, [this](const BlitRect& piece) {
        tileRects_.push_back(port::Rect{piece.left, piece.top, piece.right, piece.bottom});
      });
    }
  }
  // Build also joins runs of successive tile rows that share the same columns, so a tall change
  // does not stay one piece per row.
  changedRegion_.Build(tileRects_.data(), tileRects_.size());
}

// Does two jobs: it clamps the rectangle to the view in place, then copies its pixels, unless from
// or to is null, in which case the clamp is all.
void GdiPaintModule::RestoreBackground(port::Rect* rect, const std::uint32_t* from, std::uint32_t* to) const {
  if (!rect) return;
  const std::int32_t width = GetViewWidth();
  rect->left = std::max(rect->left, 0);
  rect->top = std::max(rect->top, 0);
  rect->right = std::min(rect->right, width);
  rect->bottom = std::min(rect->bottom, GetViewHeight());
  // Keeps a rectangle that lies wholly outside from turning inside out: 900 to 950 on a view 800
  // wide becomes 800 to 800, so the column count below is zero rather than negative.
  rect->left = std::min(rect->left, rect->right);
  rect->top = std::min(rect->top, rect->bottom);
  if (!from || !to) return;
  const std::size_t columns = static_cast<std::size_t>(rect->right - rect->left);
  if (columns == 0) return;
  if (columns == static_cast<std::size_t>(width)) {  // whole rows lie back to back: one copy
    const std::size_t offset = PixelCount(width, rect->top);
    std::memcpy(to + offset, from + offset, PixelCount(width, rect->bottom - rect->top) * sizeof(std::uint32_t));
    return;
  }
  for (std::int32_t y = rect->top; y < rect->bottom; ++y) {
    const std::size_t offset = PixelCount(width, y) + static_cast<std::size_t>(rect->left);
    std::memcpy(to + offset, from + offset, columns * sizeof(std::uint32_t));
  }
}

// An empty answer means "no cover known" and merely costs a background copy. Claiming too much
// would leave old pixels showing, so each doubtful case answers empty.
BlitRect GdiPaintModule::OpaqueCover(DisplayRecord* record) const {
  if (!record || !record->image) return BlitRect{};
  ImageFrameCursor* source = record->image;
  // Only a draw that will surely happen: no header to refresh, not hidden.
  if (!source->IsHeaderCurrent() || source->IsHidden()) return BlitRect{};
  const ImageDesc* desc = source->GetDesc();
  if (!desc) return BlitRect{};
  ImageInfo header;
  source->GetHeader(&header);
  const PaintSurface target{composition_, GetViewWidth(), GetViewHeight(), bytesPerPixel_, IMAGE_DEFAULT_COLOR_KEY};
  // Placement, source and alpha have to match what DrawTransformed passes to DrawSprite, or the
  // cover would not describe the real draw.
  return OpaqueDrawRect(&target, BuildBlitTransform(*record), *desc, header.x,
                        StripRow(header.y, header.frame, desc->height), header.width, header.height,
                        record->transform.alpha);
}

void GdiPaintModule::DrawImageSource(DisplayRecord* record, ImageFrameCursor* source) {
  if (!source) return;
  // A header that is out of date is refreshed first; when that answers 0 the record is left out of
  // this frame.
  if (!source->IsHeaderCurrent() && UpdateAnimatedImage(source) == 0) return;
  if (source->IsHidden()) return;
  DrawTransformed(record, source);
}

void GdiPaintModule::DrawTransformed(DisplayRecord* record, ImageFrameCursor* source) {
  if (!record || !source || !HasBuffers()) return;
  // Outside RenderFrame no frame target is set, and the draw goes to composition_.
  const PaintSurface target{frameTarget_ ? frameTarget_ : composition_, GetViewWidth(), GetViewHeight(),
                            bytesPerPixel_, IMAGE_DEFAULT_COLOR_KEY};
  ImageInfo header;
  source->GetHeader(&header);
  const ImageDesc* desc = source->GetDesc();
  if (!desc) return;
  BlitTransform t = BuildBlitTransform(*record);
  DrawSprite(&target, &t, *desc, header.x, StripRow(header.y, header.frame, desc->height), header.width,
             header.height, record->transform.alpha, header.tint, frameRegion_, frameLimit_);
}

// The depths the screen path can deliver: 32 as it is, 24 through PackRow24 and 16 through
// PackRow565.
bool GdiPaintModule::IsScreenDepthKnown() const {
  const std::int32_t depth = GetScreenDepth();
  return depth == 32 || depth == 24 || depth == 16;
}

bool GdiPaintModule::ConvertForScreen(const port::Rect* rects, std::size_t count) {
  if (!IsScreenDepthKnown()) {
    SendModuleMessage(MODULE_ID_NOTICE, MODMSG_NOTICE_PAINT_FAILED, 0, 0);
    return false;
  }
  // At 32 bits the presenter reads presentation_ itself, so there is nothing to convert.
  if (GetScreenDepth() == 32 || !screen_ || !presentation_) return true;
  const std::int32_t width = GetViewWidth();
  const std::size_t bytes = static_cast<std::size_t>(bytesPerPixel_);
  for (std::size_t i = 0; i < count; ++i) {
    const port::Rect& r = rects[i];
    for (std::int32_t y = r.top; y < r.bottom; ++y) {
      // Both buffers are indexed by the same pixel number, without row padding: row 2, column 10
      // of a view 800 wide is pixel 1610, byte 4830 at 24 bits.
      const std::size_t first = PixelCount(width, y) + static_cast<std::size_t>(r.left);
      const std::uint32_t* row = presentation_ + first;
      std::uint8_t* out = screen_.get() + first * bytes;
      if (bytesPerPixel_ == 3)
        PackRow24(row, r.right - r.left, out);
      else
        PackRow565(row, r.right - r.left, out);
    }
  }
  return true;
}

port::PresentFrame GdiPaintModule::ScreenFrame() const {
  port::PresentFrame frame;
  // The frame borrows this memory, so it must not be kept across a Resize or Shutdown.
  frame.pixels = GetScreenDepth() == 32 ? static_cast<const void*>(presentation_) : screen_.get();
  frame.width = GetViewWidth();
  frame.height = GetViewHeight();
  frame.bitsPerPixel = GetScreenDepth();
  return frame;
}

// Shows the last finished picture again, whole, without drawing or converting: at 24 and 16 bits
// it relies on earlier frames having kept screen_ up to date.
void GdiPaintModule::Present(port::Presenter* target) {
  if (!target) target = presenter_;
  if (!target || !HasBuffers() || !IsScreenDepthKnown()) return;
  const port::Rect whole{0, 0, GetViewWidth(), GetViewHeight()};
  if (port::IsRectEmpty(whole)) return;
  target->Present(ScreenFrame(), &whole, 1);
}
