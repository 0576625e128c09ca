// DrawRegion: the area of a frame as rectangles that do not overlap.
//
// The dirty rectangles of a frame may overlap and may cover one another;
// drawing a sprite once per rectangle would blend the common parts twice,
// and copying each rectangle copies them twice. The region holds the same
// area cut into horizontal bands (runs of rows with the same columns), each
// band a row of pieces sorted by left edge that neither overlap nor touch.
// Bands are sorted top to bottom and neither overlap nor repeat the columns
// of a band that touches them from above, so the pieces are few.
//
// Pieces() lists every piece, band by band; ForEachPiece visits the pieces
// that meet an area, cut to it, by binary search over the bands.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/media/blit_types.h"
#include "port/rect.h"

class DrawRegion {
 public:
  // The union of the rectangles; empty ones add nothing.
  void Build(const port::Rect* rects, std::size_t count);
  void Clear();

  bool IsEmpty() const { return pieces_.empty(); }
  const std::vector<port::Rect>& Pieces() const { return pieces_; }
  // The number of pixels in the region.
  std::int64_t Area() const { return area_; }

  // Calls visit(const BlitRect&) for each piece that meets area, cut to
  // area, top to bottom and left to right.
  template <typename F>
  void ForEachPiece(const BlitRect& area, F&& visit) const {
    if (area.IsEmpty()) return;
    for (std::size_t b = FirstBandBelow(area.top); b < bands_.size() && bands_[b].top < area.bottom; ++b) {
      const Band& band = bands_[b];
      const std::int32_t top = band.top > area.top ? band.top : area.top;
      const std::int32_t bottom = band.bottom < area.bottom ? band.bottom : area.bottom;
      for (std::uint32_t i = band.first; i < band.end; ++i) {
        const port::Rect& piece = pieces_[i];
        if (piece.right <= area.left) continue;
        if (piece.left >= area.right) break;
        visit(BlitRect{piece.left > area.left ? piece.left : area.left, top,
                       piece.right < area.right ? piece.right : area.right, bottom});
      }
    }
  }

 private:
  struct Band {
    std::int32_t top;
    std::int32_t bottom;
    std::uint32_t first;  // its pieces are pieces_[first .. end - 1]
    std::uint32_t end;
  };
  struct Span {
    std::int32_t left;
    std::int32_t right;
  };

  // Bands and pieces of two or more rectangles.
  void BuildBands();
  // The first band whose bottom lies below row y.
  std::size_t FirstBandBelow(std::int32_t y) const;
  // Appends the band [top, bottom) with the spans, or lengthens the last
  // band when it ends at top with the same spans.
  void AddBand(std::int32_t top, std::int32_t bottom, const std::vector<Span>& spans);

  std::vector<Band> bands_;
  std::vector<port::Rect> pieces_;
  std::int64_t area_ = 0;
  // Working arrays, kept between frames.
  std::vector<port::Rect> rects_;
  std::vector<port::Rect> starts_;
  std::vector<std::int32_t> xs_;
  std::vector<std::int32_t> cover_;
  std::vector<Span> spans_;
};
