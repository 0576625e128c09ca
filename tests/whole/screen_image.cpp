/*
 * Holds a screen as packed RGB bytes, three a pixel and top row first, and tells how much of a
 * region has a colour and where a skin picture lies in it. Regions are clipped to the picture
 * before pixels are read, since At and Set check no bounds; right and bottom edges are exclusive.
 * Find and FindAll both take their candidates from Matches and differ only in how they thin them
 * out.
 */
#include "tests/whole/screen_image.h"

#include <algorithm>
#include <cstdlib>
#include <map>

#include "port/files.h"
#include "tests/support/display_loop.h"
#include "tools/skin_builder/image_file.h"
#include "tools/skin_builder/raster.h"

namespace whole {

namespace {

// The tolerance is inclusive: 0xC8141E and 0xC0101A, 8 apart in red, match at 8 but not at 7.
bool Near(std::uint32_t a, std::uint32_t b, int tolerance) {
  return testing_support::NearColour(a, b, static_cast<std::uint32_t>(tolerance));
}

// Drops the alpha, so callers that care test for 255 first.
std::uint32_t Rgb(const skin::Rgba& c) { return (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b; }

}  // namespace

// Fractions are cut toward zero, so parts that share a fraction share an edge: half of a width of
// 5 is 2.
ScreenRect ScreenRect::Part(double x0, double y0, double x1, double y1) const {
  return {left + static_cast<int>(Width() * x0), top + static_cast<int>(Height() * y0),
          left + static_cast<int>(Width() * x1), top + static_cast<int>(Height() * y1)};
}

// Rectangles that lie apart give left past right or top past bottom, as {20, 20, 10, 10} on a 10
// by 10 picture; loops over that run no times.
ScreenRect ScreenRect::Intersect(const ScreenRect& o) const {
  return {std::max(left, o.left), std::max(top, o.top), std::min(right, o.right), std::min(bottom, o.bottom)};
}

std::uint32_t ScreenImage::At(int x, int y) const {
  const std::size_t i = (static_cast<std::size_t>(y) * width_ + x) * 3;
  return (std::uint32_t{rgb_[i]} << 16) | (std::uint32_t{rgb_[i + 1]} << 8) | rgb_[i + 2];
}

void ScreenImage::Set(int x, int y, std::uint32_t rgb) {
  const std::size_t i = (static_cast<std::size_t>(y) * width_ + x) * 3;
  rgb_[i] = static_cast<std::uint8_t>(rgb >> 16);
  rgb_[i + 1] = static_cast<std::uint8_t>(rgb >> 8);
  rgb_[i + 2] = static_cast<std::uint8_t>(rgb);
}

ScreenImage ScreenImage::FromBottomUp(int width, int height, const std::vector<std::uint8_t>& rgb) {
  ScreenImage image(width, height);
  const std::size_t row = static_cast<std::size_t>(width) * 3;
  // A buffer too short for the size gives a default image; bytes beyond it are ignored.
  if (rgb.size() < row * height) return ScreenImage();
  for (int y = 0; y < height; ++y)
    std::copy_n(rgb.begin() + static_cast<std::ptrdiff_t>(row * (height - 1 - y)), row,
                image.rgb_.begin() + static_cast<std::ptrdiff_t>(row * y));
  return image;
}

double ScreenImage::Share(const ScreenRect& region, std::uint32_t colour, int tolerance) const {
  const ScreenRect r = region.Intersect(Bounds());
  if (r.Empty()) return 0;
  std::size_t hits = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) hits += Near(At(x, y), colour, tolerance);
  return static_cast<double>(hits) / (static_cast<double>(r.Width()) * r.Height());
}

// The result is region.left both when every pixel matches and when only that column is off. Each
// row scans from the right down to the best column so far: after a hit at 3, the next row looks no
// further left than 4.
int ScreenImage::LastColumnOff(const ScreenRect& region, std::uint32_t colour, int tolerance) const {
  const ScreenRect r = region.Intersect(Bounds());
  int last = region.left;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.right - 1; x > last; --x)
      if (!Near(At(x, y), colour, tolerance)) {
        last = x;
        break;
      }
  return last;
}

double ScreenImage::Differs(const ScreenImage& other, const ScreenRect& region, int tolerance) const {
  // Pictures of different sizes count as wholly changed.
  if (other.width_ != width_ || other.height_ != height_) return 1;
  const ScreenRect r = region.Intersect(Bounds());
  if (r.Empty()) return 0;
  std::size_t changed = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) changed += !Near(At(x, y), other.At(x, y), tolerance);
  return static_cast<double>(changed) / (static_cast<double>(r.Width()) * r.Height());
}

std::vector<ScreenImage::Match> ScreenImage::Matches(const skin::Bitmap& picture, const ScreenRect& region,
                                                    int tolerance, double minShare) const {
  // The opaque pixels, and a few spread ones to reject places quickly.
  struct Probe {
    int dx, dy;
    std::uint32_t colour;
  };
  std::vector<Probe> probes;
  for (int py = 0; py < picture.Height(); ++py)
    for (int px = 0; px < picture.Width(); ++px)
      if (picture.At(px, py).a == 255) probes.push_back({px, py, Rgb(picture.At(px, py))});
  std::vector<Match> found;
  if (probes.empty()) return found;
  std::vector<Probe> quick;
  // With 100 opaque pixels the step is 4, giving 25 probes; below 48 every pixel is one.
  for (std::size_t i = 0; i < probes.size(); i += std::max<std::size_t>(1, probes.size() / 24)) quick.push_back(probes[i]);
  const ScreenRect r = region.Intersect(Bounds());
  // Only places where the whole picture fits in the clipped region are tried, which keeps At
  // within bounds.
  for (int top = r.top; top + picture.Height() <= r.bottom; ++top)
    for (int left = r.left; left + picture.Width() <= r.right; ++left) {
      std::size_t misses = 0;
      for (const Probe& p : quick) misses += !Near(At(left + p.dx, top + p.dy), p.colour, tolerance);
      // Of 25 probes 8 may miss and the ninth rejects the place, whatever minShare says, so a low
      // minShare does not admit every place that reaches it.
      if (misses > quick.size() / 3) continue;
      std::size_t hits = 0;
      for (const Probe& p : probes) hits += Near(At(left + p.dx, top + p.dy), p.colour, tolerance);
      const double share = static_cast<double>(hits) / static_cast<double>(probes.size());
      if (share >= minShare) found.push_back({left, top, share});
    }
  return found;
}

// Among equal shares the topmost, then leftmost place wins; x and y stay untouched when nothing is
// found.
bool ScreenImage::Find(const skin::Bitmap& picture, const ScreenRect& region, int tolerance, double minShare, int& x,
                       int& y) const {
  const std::vector<Match> found = Matches(picture, region, tolerance, minShare);
  if (found.empty()) return false;
  const Match& best =
      *std::max_element(found.begin(), found.end(), [](const Match& a, const Match& b) { return a.share < b.share; });
  x = best.x;
  y = best.y;
  return true;
}

std::vector<ScreenImage::Match> ScreenImage::FindAll(const skin::Bitmap& picture, const ScreenRect& region,
                                                    int tolerance, double minShare) const {
  std::vector<Match> found = Matches(picture, region, tolerance, minShare);
  // Best first, so that the loop below keeps the strongest of each cluster; the result is
  // therefore ordered by share, not by position.
  std::stable_sort(found.begin(), found.end(), [](const Match& a, const Match& b) { return a.share > b.share; });
  // The best of the places that overlap stands for them.
  std::vector<Match> kept;
  for (const Match& m : found) {
    const bool overlaps = std::any_of(kept.begin(), kept.end(), [&](const Match& k) {
      // Both distances must be short: for a picture 71 wide, places in one row 70 apart overlap
      // and 71 apart are two finds.
      return std::abs(k.x - m.x) < picture.Width() && std::abs(k.y - m.y) < picture.Height();
    });
    if (!overlaps) kept.push_back(m);
  }
  return kept;
}

bool ScreenImage::Save(const std::string& path) const {
  skin::Bitmap picture(width_, height_);
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) {
      const std::uint32_t c = At(x, y);
      picture.Set(x, y, skin::MakeRgb(c));
    }
  return port::WriteWholeFile(path, skin::EncodePng(picture));
}

// Counts exact values without tolerance. A tie goes to the smaller value, as the map is walked in
// ascending order, and a picture with no opaque pixel gives 0, the same as black.
std::uint32_t MainColour(const skin::Bitmap& picture) {
  std::map<std::uint32_t, std::size_t> counts;
  for (int y = 0; y < picture.Height(); ++y)
    for (int x = 0; x < picture.Width(); ++x)
      if (picture.At(x, y).a == 255) ++counts[Rgb(picture.At(x, y))];
  std::uint32_t best = 0;
  std::size_t most = 0;
  for (const auto& [colour, n] : counts)
    if (n > most) {
      most = n;
      best = colour;
    }
  return best;
}

// Takes the nearest source pixel without blending, so colours stay exact. Multiplying before
// dividing keeps the index inside the source: from 71 to 50 columns, the last one, 49, reads
// column 69.
skin::Bitmap ScaledPicture(const skin::Bitmap& picture, int width, int height) {
  if (picture.Width() == 0 || picture.Height() == 0) return skin::Bitmap();
  skin::Bitmap out(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) out.Set(x, y, picture.At(x * picture.Width() / width, y * picture.Height() / height));
  return out;
}

}  // namespace whole
