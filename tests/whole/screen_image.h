// A screen picture and the checks made on it: how much of a region shows a
// colour, where a picture appears, the colour a picture mostly shows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace skin {
class Bitmap;
}

namespace whole {

struct ScreenRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool Empty() const { return right <= left || bottom <= top; }
  // The part of this rectangle given by fractions of its width and height.
  ScreenRect Part(double x0, double y0, double x1, double y1) const;
  ScreenRect Intersect(const ScreenRect& other) const;
};

class ScreenImage {
 public:
  ScreenImage() = default;
  ScreenImage(int width, int height) : width_(width), height_(height), rgb_(std::size_t(width) * height * 3) {}

  int Width() const { return width_; }
  int Height() const { return height_; }
  ScreenRect Bounds() const { return {0, 0, width_, height_}; }
  std::uint32_t At(int x, int y) const;  // 0xRRGGBB
  void Set(int x, int y, std::uint32_t rgb);
  // Rows bottom first, as the screen capture delivers them.
  static ScreenImage FromBottomUp(int width, int height, const std::vector<std::uint8_t>& rgb);

  // The share (0..1) of the region's pixels within `tolerance` of `colour`
  // in every channel.
  double Share(const ScreenRect& region, std::uint32_t colour, int tolerance) const;
  // The last column of the region where a pixel is farther than
  // `tolerance` from `colour` (text's ink on a plate); the region's left
  // column when there is none.
  int LastColumnOff(const ScreenRect& region, std::uint32_t colour, int tolerance) const;
  // The share of pixels that differ from `other` by more than `tolerance`
  // in some channel (both the same size; else 1).
  double Differs(const ScreenImage& other, const ScreenRect& region, int tolerance) const;

  // Where the picture's opaque pixels match the screen best inside the
  // region (top left corner of the picture); false when no place matches
  // at least `minShare` of them within `tolerance`.
  bool Find(const skin::Bitmap& picture, const ScreenRect& region, int tolerance, double minShare, int& x,
            int& y) const;

  // Every place where at least `minShare` of the picture's opaque pixels
  // match (of places that overlap, the best one).
  struct Match {
    int x = 0, y = 0;  // the picture's top left corner
    double share = 0;
  };
  std::vector<Match> FindAll(const skin::Bitmap& picture, const ScreenRect& region, int tolerance,
                             double minShare) const;

  // Writes the picture as a PNG file.
  bool Save(const std::string& path) const;

 private:
  std::vector<Match> Matches(const skin::Bitmap& picture, const ScreenRect& region, int tolerance,
                             double minShare) const;

  int width_ = 0, height_ = 0;
  std::vector<std::uint8_t> rgb_;  // top row first
};

// The colour most of the picture's opaque pixels show (0xRRGGBB).
std::uint32_t MainColour(const skin::Bitmap& picture);
// The picture drawn at another size (nearest pixels), as the engine shows an
// image in a button made for another.
skin::Bitmap ScaledPicture(const skin::Bitmap& picture, int width, int height);

}  // namespace whole
