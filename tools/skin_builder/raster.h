// A small anti-aliased rasteriser for the skin's artwork: shapes are tested
// point by point on a 4 x 4 grid inside each pixel and blended by the share
// of the grid they cover; text comes from the glyph cells of port/glyphs.h.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace skin {

// Straight (not premultiplied) colour.
struct Rgba {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;
  friend bool operator==(const Rgba&, const Rgba&) = default;
};

constexpr Rgba MakeRgb(std::uint32_t rgb, std::uint8_t alpha = 255) {
  return Rgba{static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
              static_cast<std::uint8_t>(rgb), alpha};
}

struct Point {
  double x = 0, y = 0;
};

// A point set in pixel coordinates (pixel (0,0) covers [0,1) x [0,1)).
using Shape = std::function<bool(double x, double y)>;

Shape Rect(double left, double top, double right, double bottom);
Shape RoundRect(double left, double top, double right, double bottom, double radius);
Shape Ellipse(double cx, double cy, double rx, double ry);
Shape Polygon(std::vector<Point> points);  // even-odd rule
Shape Union(std::vector<Shape> parts);
Shape Minus(Shape keep, Shape cut);
// The outline band of a shape's rectangle-free form: inside outer, not inside inner.
inline Shape Ring(Shape outer, Shape inner) { return Minus(std::move(outer), std::move(inner)); }

// The four suit marks in a box of size s centred on (cx, cy); suit 0..3 is
// diamonds, clubs, hearts, spades.
Shape SuitMark(int suit, double cx, double cy, double s);

enum class Align { Left, Center, Right };

class Bitmap {
 public:
  Bitmap() = default;
  Bitmap(int width, int height, Rgba fill = Rgba{0, 0, 0, 0});

  int Width() const { return width_; }
  int Height() const { return height_; }
  Rgba At(int x, int y) const { return pixels_[static_cast<std::size_t>(y) * width_ + x]; }
  void Set(int x, int y, Rgba c) { pixels_[static_cast<std::size_t>(y) * width_ + x] = c; }

  // Blends colour over the pixel with the given weight (0..1).
  void Blend(int x, int y, Rgba colour, double weight);
  // Fills the shape; bounds limit the pixels tested.
  void Fill(const Shape& shape, Rgba colour, int left, int top, int right, int bottom);
  void Fill(const Shape& shape, Rgba colour) { Fill(shape, colour, 0, 0, width_, height_); }
  // A vertical gradient over the whole bitmap, replacing what is there.
  void Gradient(Rgba top, Rgba bottom);
  // Copies src with its top-left at (x, y), blending by its alpha.
  void Draw(const Bitmap& src, int x, int y);

  // Draws GBK text in the default face at the pixel height; the box's x is
  // the left edge, the centre or the right edge by align, y the top.
  // Answers the text's width.
  int Text(const std::string& gbk, int x, int y, int height, Rgba colour, Align align = Align::Left,
           bool bold = false);
  static int TextWidth(const std::string& gbk, int height);

  // BGRA bytes, rows top to bottom, as the engine's 32-bit images hold them.
  void AppendBgra(std::vector<std::uint8_t>& out) const;

 private:
  int width_ = 0, height_ = 0;
  std::vector<Rgba> pixels_;
};

}  // namespace skin
