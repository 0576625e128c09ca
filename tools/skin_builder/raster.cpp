/*
 * Draws into a straight-alpha pixel buffer by asking shape functions whether sample points lie
 * inside them. The shape builders return closures that own copies of their parameters, so shapes
 * can be nested and outlive the call that made them. Fill turns the samples a shape hits into a
 * weight, Draw and Text take theirs from source alpha and glyph cover, and all three end in Blend,
 * while Gradient overwrites pixels directly. Text output shares one font between threads behind a
 * lock; bitmaps have no lock of their own.
 */
#include "tools/skin_builder/raster.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "port/glyphs.h"

namespace skin {

// ---- Shapes ------------------------------------------------------------------

Shape Rect(double left, double top, double right, double bottom) {
  // Left and top belong to the rectangle, right and bottom do not, so two rectangles sharing an
  // edge never both claim a point.
  return [=](double x, double y) { return x >= left && x < right && y >= top && y < bottom; };
}

Shape RoundRect(double left, double top, double right, double bottom, double radius) {
  return [=](double x, double y) {
    if (x < left || x >= right || y < top || y >= bottom) return false;
    // The nearest point of the rectangle shrunk by radius; along the straight sides the distance
    // stays within radius, so only corners are cut. With 0..10 and radius 3, (1,1) clamps to (3,3)
    // and 4 + 4 <= 9 keeps it, while (0.5,0.5) gives 12.5 and falls outside. The radius must not
    // exceed half of either side, as std::clamp needs low <= high.
    const double cx = std::clamp(x, left + radius, right - radius);
    const double cy = std::clamp(y, top + radius, bottom - radius);
    const double dx = x - cx, dy = y - cy;
    return dx * dx + dy * dy <= radius * radius;
  };
}

Shape Ellipse(double cx, double cy, double rx, double ry) {
  return [=](double x, double y) {
    const double dx = (x - cx) / rx, dy = (y - cy) / ry;
    return dx * dx + dy * dy <= 1.0;
  };
}

Shape Polygon(std::vector<Point> points) {
  return [points = std::move(points)](double x, double y) {
    bool inside = false;
    // j trails i and starts at the last point, so the closing edge is tested too; with no points
    // the loop never runs and nothing is inside.
    for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
      const Point& a = points[i];
      const Point& b = points[j];
      // The first test passes only edges that cross the height y, which skips level edges and
      // keeps the division from meeting zero. Each crossing to the right of x flips the answer.
      if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) inside = !inside;
    }
    return inside;
  };
}

Shape Union(std::vector<Shape> parts) {
  return [parts = std::move(parts)](double x, double y) {
    for (const Shape& p : parts)
      if (p(x, y)) return true;
    return false;
  };
}

Shape Minus(Shape keep, Shape cut) {
  return [keep = std::move(keep), cut = std::move(cut)](double x, double y) { return keep(x, y) && !cut(x, y); };
}

Shape SuitMark(int suit, double cx, double cy, double s) {
  const double h = s / 2;
  switch (suit) {
    case 0:  // diamond
      return Polygon({{cx, cy - h}, {cx + h * 0.72, cy}, {cx, cy + h}, {cx - h * 0.72, cy}});
    case 1: {  // club: three leaves and a stem
      const double r = s * 0.23;
      return Union({Ellipse(cx, cy - h + r, r, r), Ellipse(cx - r * 1.05, cy - h * 0.05 + r * 0.35, r, r),
                    Ellipse(cx + r * 1.05, cy - h * 0.05 + r * 0.35, r, r),
                    Polygon({{cx - s * 0.06, cy - h * 0.2}, {cx + s * 0.06, cy - h * 0.2}, {cx + s * 0.2, cy + h},
                             {cx - s * 0.2, cy + h}})});
    }
    case 2: {  // heart: two lobes over a point
      const double r = s * 0.26;
      return Union({Ellipse(cx - r * 0.95, cy - h + r * 1.2, r, r), Ellipse(cx + r * 0.95, cy - h + r * 1.2, r, r),
                    Polygon({{cx - r * 1.93, cy - h + r * 1.45}, {cx + r * 1.93, cy - h + r * 1.45}, {cx, cy + h}})});
    }
    // Every value other than 0 to 2 lands here, including the -1 a SkinItem starts with.
    default: {  // spade: a point over two lobes and a stem
      const double r = s * 0.24;
      return Union({Ellipse(cx - r * 0.95, cy + h * 0.18, r, r), Ellipse(cx + r * 0.95, cy + h * 0.18, r, r),
                    Polygon({{cx, cy - h}, {cx + r * 1.92, cy + h * 0.12}, {cx - r * 1.92, cy + h * 0.12}}),
                    Polygon({{cx - s * 0.05, cy}, {cx + s * 0.05, cy}, {cx + s * 0.2, cy + h}, {cx - s * 0.2, cy + h}})});
    }
  }
}

// ---- Bitmap ------------------------------------------------------------------

Bitmap::Bitmap(int width, int height, Rgba fill)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * height, fill) {}

void Bitmap::Blend(int x, int y, Rgba c, double weight) {
  // Pixels outside the bitmap are dropped here, which lets Draw and Text run over the edges; At
  // and Set make no such check.
  if (x < 0 || y < 0 || x >= width_ || y >= height_ || weight <= 0) return;
  Rgba& d = pixels_[static_cast<std::size_t>(y) * width_ + x];
  const double sa = c.a / 255.0 * std::min(weight, 1.0);
  const double da = d.a / 255.0;
  const double oa = sa + da * (1 - sa);
  // Nothing visible on either side: leave before the division by oa.
  if (oa <= 0) {
    d = Rgba{0, 0, 0, 0};
    return;
  }
  // Stored colours are not premultiplied, so the weighted sum is divided by the resulting alpha.
  // Opaque red at weight 0.5 over a clear pixel keeps red 255 and gets alpha 128.
  auto mix = [&](std::uint8_t s, std::uint8_t t) {
    return static_cast<std::uint8_t>(std::lround((s * sa + t * da * (1 - sa)) / oa));
  };
  d = Rgba{mix(c.r, d.r), mix(c.g, d.g), mix(c.b, d.b), static_cast<std::uint8_t>(std::lround(oa * 255))};
}

void Bitmap::Fill(const Shape& shape, Rgba colour, int left, int top, int right, int bottom) {
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, width_);
  bottom = std::min(bottom, height_);
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) {
      // The four outer samples first: a pixel they agree on is taken as
      // wholly in or out, and only pixels on an edge are sampled fully.
      const int corners = (shape(x + 0.125, y + 0.125) ? 1 : 0) + (shape(x + 0.875, y + 0.125) ? 1 : 0) +
                          (shape(x + 0.125, y + 0.875) ? 1 : 0) + (shape(x + 0.875, y + 0.875) ? 1 : 0);
      // The outer samples are themselves grid points, (0 + 0.5) / 4 being 0.125 and (3 + 0.5) / 4
      // being 0.875, so an edge pixel counts again from 0. Six hits give weight 0.375.
      int hits = corners == 4 ? 16 : 0;
      if (corners != 0 && corners != 4)
        for (int sy = 0; sy < 4; ++sy)
          for (int sx = 0; sx < 4; ++sx) hits += shape(x + (sx + 0.5) / 4, y + (sy + 0.5) / 4) ? 1 : 0;
      if (hits) Blend(x, y, colour, hits / 16.0);
    }
  }
}

void Bitmap::Gradient(Rgba top, Rgba bottom) {
  for (int y = 0; y < height_; ++y) {
    // A single row takes the top colour instead of dividing by zero.
    const double t = height_ > 1 ? static_cast<double>(y) / (height_ - 1) : 0;
    auto lerp = [t](std::uint8_t a, std::uint8_t b) { return static_cast<std::uint8_t>(std::lround(a + (b - a) * t)); };
    const Rgba c{lerp(top.r, bottom.r), lerp(top.g, bottom.g), lerp(top.b, bottom.b), lerp(top.a, bottom.a)};
    for (int x = 0; x < width_; ++x) Set(x, y, c);
  }
}

void Bitmap::Draw(const Bitmap& src, int x0, int y0) {
  for (int y = 0; y < src.height_; ++y)
    for (int x = 0; x < src.width_; ++x) {
      const Rgba c = src.At(x, y);
      // The alpha travels as the weight and the colour goes in opaque; passing both would apply
      // the alpha twice.
      if (c.a) Blend(x0 + x, y0 + y, Rgba{c.r, c.g, c.b, 255}, c.a / 255.0);
    }
}

namespace {

// The byte count of the GBK character at text[i].
std::size_t CharBytes(const std::string& text, std::size_t i) {
  // A lead byte at the very end counts as one byte, so callers never step past the text.
  return static_cast<unsigned char>(text[i]) >= 0x81 && i + 1 < text.size() ? 2 : 1;
}

// One font serves every thread, one text at a time.
std::mutex& FontLock() {
  static std::mutex lock;
  return lock;
}

// Call with FontLock held and keep it while using the result: every call re-selects the same font.
port::GlyphFont& FontFor(int height, bool bold) {
  static port::GlyphFont font;
  port::GlyphStyle style;
  style.height = height;
  style.weight = bold ? 700 : 400;
  font.Select(style);
  return font;
}

}  // namespace

int Bitmap::TextWidth(const std::string& gbk, int height) {
  int width = 0;
  for (std::size_t i = 0; i < gbk.size(); i += CharBytes(gbk, i))
    width += port::GlyphCellWidth(height, CharBytes(gbk, i));
  return width;
}

int Bitmap::Text(const std::string& gbk, int x, int y, int height, Rgba colour, Align align, bool bold) {
  const int width = TextWidth(gbk, height);
  if (align == Align::Center) x -= width / 2;
  if (align == Align::Right) x -= width;
  // Held for the whole loop, or another thread could change the size or weight between two
  // characters.
  std::lock_guard<std::mutex> hold(FontLock());
  port::GlyphFont& font = FontFor(height, bold);
  for (std::size_t i = 0; i < gbk.size();) {
    const std::size_t n = CharBytes(gbk, i);
    const port::GlyphCell& cell = font.Render(gbk.data() + i, n);
    for (int cy = 0; cy < cell.height; ++cy)
      for (int cx = 0; cx < cell.width; ++cx)
        if (const std::uint8_t cover = cell.At(cx, cy)) Blend(x + cx, y + cy, colour, cover / 255.0);
    // Advances by the same width TextWidth adds up, so alignment and the returned width match what
    // is drawn.
    x += port::GlyphCellWidth(height, n);
    i += n;
  }
  return width;
}

// Adds after whatever out already holds, four bytes per pixel.
void Bitmap::AppendBgra(std::vector<std::uint8_t>& out) const {
  out.reserve(out.size() + pixels_.size() * 4);
  for (const Rgba& c : pixels_) {
    out.push_back(c.b);
    out.push_back(c.g);
    out.push_back(c.r);
    out.push_back(c.a);
  }
}

}  // namespace skin
