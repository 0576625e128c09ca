#include "engine/media/draw_region.h"

#include <algorithm>

void DrawRegion::Clear() {
  bands_.clear();
  pieces_.clear();
  area_ = 0;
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
  } else {
    BuildBands();
  }
  for (const port::Rect& p : pieces_)
    area_ += std::int64_t{p.right - p.left} * (p.bottom - p.top);
}

namespace {

// Joins rectangles of the same columns that overlap or touch from above
// into one (their union is a rectangle), then those of the same rows side
// by side: the long strips of the dirty-rectangle merge come in such runs.
void JoinRuns(std::vector<port::Rect>& rects) {
  std::sort(rects.begin(), rects.end(), [](const port::Rect& a, const port::Rect& b) {
    return a.left != b.left ? a.left < b.left : a.right != b.right ? a.right < b.right : a.top < b.top;
  });
  std::size_t kept = 0;
  for (const port::Rect& r : rects) {
    port::Rect& last = rects[kept - (kept > 0 ? 1 : 0)];
    if (kept > 0 && r.left == last.left && r.right == last.right && r.top <= last.bottom)
      last.bottom = std::max(last.bottom, r.bottom);
    else
      rects[kept++] = r;
  }
  rects.resize(kept);
  std::sort(rects.begin(), rects.end(), [](const port::Rect& a, const port::Rect& b) {
    return a.top != b.top ? a.top < b.top : a.bottom != b.bottom ? a.bottom < b.bottom : a.left < b.left;
  });
  kept = 0;
  for (const port::Rect& r : rects) {
    port::Rect& last = rects[kept - (kept > 0 ? 1 : 0)];
    if (kept > 0 && r.top == last.top && r.bottom == last.bottom && r.left <= last.right)
      last.right = std::max(last.right, r.right);
    else
      rects[kept++] = r;
  }
  rects.resize(kept);
}

}  // namespace

void DrawRegion::BuildBands() {
  JoinRuns(rects_);
  // The columns are cut at every left and right edge into elementary
  // spans, each with the number of rectangles over it in the current band.
  xs_.clear();
  for (const port::Rect& r : rects_) {
    xs_.push_back(r.left);
    xs_.push_back(r.right);
  }
  std::sort(xs_.begin(), xs_.end());
  xs_.erase(std::unique(xs_.begin(), xs_.end()), xs_.end());
  cover_.assign(xs_.size(), 0);  // cover_[i]: over xs_[i] .. xs_[i + 1]
  const auto column = [this](std::int32_t x) {
    return static_cast<std::size_t>(std::lower_bound(xs_.begin(), xs_.end(), x) - xs_.begin());
  };

  // Sweep down the rows where a rectangle starts or ends. The columns of a
  // band change only when some elementary span gains its first rectangle
  // or loses its last; otherwise the band above just grows.
  starts_ = rects_;
  std::sort(starts_.begin(), starts_.end(),
            [](const port::Rect& a, const port::Rect& b) { return a.top < b.top; });
  std::sort(rects_.begin(), rects_.end(),
            [](const port::Rect& a, const port::Rect& b) { return a.bottom < b.bottom; });
  std::size_t started = 0, ended = 0;
  while (ended < rects_.size()) {
    const std::int32_t y = started < starts_.size() ? std::min(starts_[started].top, rects_[ended].bottom)
                                                    : rects_[ended].bottom;
    // (Plain loops over index ranges, which the compiler turns into vector
    // code: the long strips of the dirty-rectangle merge cross every column.)
    bool changed = false;
    for (; ended < rects_.size() && rects_[ended].bottom == y; ++ended) {
      std::int32_t* first = cover_.data() + column(rects_[ended].left);
      std::int32_t* last = cover_.data() + column(rects_[ended].right);
      std::int32_t emptied = 0;
      for (std::int32_t* c = first; c < last; ++c) --*c;
      for (std::int32_t* c = first; c < last; ++c) emptied |= *c == 0;
      changed |= emptied != 0;
    }
    for (; started < starts_.size() && starts_[started].top == y; ++started) {
      std::int32_t* first = cover_.data() + column(starts_[started].left);
      std::int32_t* last = cover_.data() + column(starts_[started].right);
      std::int32_t filled = 0;
      for (std::int32_t* c = first; c < last; ++c) filled |= *c == 0;
      for (std::int32_t* c = first; c < last; ++c) ++*c;
      changed |= filled != 0;
    }
    if (ended == rects_.size()) break;
    const std::int32_t next = started < starts_.size() ? std::min(starts_[started].top, rects_[ended].bottom)
                                                       : rects_[ended].bottom;
    if (!changed && !bands_.empty() && bands_.back().bottom == y) {
      bands_.back().bottom = next;
      for (std::uint32_t i = bands_.back().first; i < bands_.back().end; ++i) pieces_[i].bottom = next;
      continue;
    }
    spans_.clear();
    for (std::size_t i = 0; i + 1 < xs_.size(); ++i) {
      if (cover_[i] == 0) continue;
      if (!spans_.empty() && spans_.back().right == xs_[i])
        spans_.back().right = xs_[i + 1];
      else
        spans_.push_back(Span{xs_[i], xs_[i + 1]});
    }
    if (!spans_.empty()) AddBand(y, next, spans_);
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
