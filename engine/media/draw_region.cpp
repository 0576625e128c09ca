#include "engine/media/draw_region.h"

#include <algorithm>

void DrawRegion::Clear() {
  bands_.clear();
  pieces_.clear();
}

void DrawRegion::Build(const port::Rect* rects, std::size_t count) {
  Clear();
  rects_.clear();
  for (std::size_t i = 0; i < count; ++i)
    if (!port::IsRectEmpty(rects[i])) rects_.push_back(rects[i]);
  if (rects_.empty()) return;
  if (rects_.size() == 1) {
    pieces_.push_back(rects_[0]);
    bands_.push_back(Band{rects_[0].top, rects_[0].bottom, 0, 1});
    return;
  }

  // Every row where some rectangle starts or ends begins a band.
  std::sort(rects_.begin(), rects_.end(),
            [](const port::Rect& a, const port::Rect& b) { return a.top < b.top; });
  edges_.clear();
  for (const port::Rect& r : rects_) {
    edges_.push_back(r.top);
    edges_.push_back(r.bottom);
  }
  std::sort(edges_.begin(), edges_.end());
  edges_.erase(std::unique(edges_.begin(), edges_.end()), edges_.end());

  // Sweep down the edges with the rectangles that hold each band: they
  // start at or above its top (rects_ is sorted by top) and end below it.
  std::size_t started = 0;
  active_.clear();
  for (std::size_t k = 0; k + 1 < edges_.size(); ++k) {
    const std::int32_t top = edges_[k];
    const std::int32_t bottom = edges_[k + 1];
    while (started < rects_.size() && rects_[started].top <= top) active_.push_back(rects_[started++]);
    std::erase_if(active_, [top](const port::Rect& r) { return r.bottom <= top; });
    spans_.clear();
    for (const port::Rect& r : active_) spans_.push_back(Span{r.left, r.right});
    std::sort(spans_.begin(), spans_.end(), [](const Span& a, const Span& b) { return a.left < b.left; });
    // Overlapping or touching spans become one.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < spans_.size(); ++i) {
      if (kept > 0 && spans_[i].left <= spans_[kept - 1].right)
        spans_[kept - 1].right = std::max(spans_[kept - 1].right, spans_[i].right);
      else
        spans_[kept++] = spans_[i];
    }
    spans_.resize(kept);
    if (!spans_.empty()) AddBand(top, bottom, spans_);
  }
}

void DrawRegion::AddBand(std::int32_t top, std::int32_t bottom, const std::vector<Span>& spans) {
  if (!bands_.empty()) {
    Band& last = bands_.back();
    bool same = last.bottom == top && last.end - last.first == spans.size();
    for (std::size_t i = 0; same && i < spans.size(); ++i) {
      const port::Rect& piece = pieces_[last.first + i];
      same = piece.left == spans[i].left && piece.right == spans[i].right;
    }
    if (same) {
      last.bottom = bottom;
      for (std::uint32_t i = last.first; i < last.end; ++i) pieces_[i].bottom = bottom;
      return;
    }
  }
  const auto first = static_cast<std::uint32_t>(pieces_.size());
  for (const Span& s : spans) pieces_.push_back(port::Rect{s.left, top, s.right, bottom});
  bands_.push_back(Band{top, bottom, first, static_cast<std::uint32_t>(pieces_.size())});
}

std::size_t DrawRegion::FirstBandBelow(std::int32_t y) const {
  const auto it = std::upper_bound(bands_.begin(), bands_.end(), y,
                                   [](std::int32_t row, const Band& band) { return row < band.bottom; });
  return static_cast<std::size_t>(it - bands_.begin());
}
