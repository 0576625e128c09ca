#include "tests/whole/skin_checks.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "tests/support/display_loop.h"
#include "tests/whole/table_checks.h"
#include "tools/skin_builder/art.h"
#include "tools/skin_builder/raster.h"
#include "tools/table/table_figures.h"

namespace whole {

namespace {

constexpr int kTolerance = 24;
// Plain colours the engine copies as they are (edges, bands): near colours
// of their surroundings must not pass for them.
constexpr int kPlainTolerance = 8;
constexpr double kMinShare = 0.9;
// An edge counts as closed when this share of its pixels shows its colour.
constexpr double kEdgeShare = 0.95;
// A label's or a title's ink: at least this share of the pixels it lies in.
constexpr double kInkShare = 0.01;
// The history header's ink (the skin ini's AdvHeader) and the label ink.
constexpr std::uint32_t kHeaderInk = 0x085835;
constexpr std::uint32_t kLabelInk = 0xFFFFFF;
constexpr int kInkTolerance = 60;
// A button's frame while pushed.
constexpr int kPushedFrame = 2;
// A row of the history header's band: at least this many pixels of its
// colour (the side panel is 250 wide or more; titles and separators take some).
constexpr double kBandPixels = 120;
// The history table's columns: the name from x 9, the total from x 110, 70 wide.
constexpr int kNameLeft = 4, kNameRight = 100, kTotalLeft = 112, kTotalRight = 178;

std::uint32_t Rgb(const skin::Rgba& c) { return (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b; }

bool Near(std::uint32_t a, std::uint32_t b, int tolerance) {
  return testing_support::NearColour(a, b, static_cast<std::uint32_t>(tolerance));
}

// The part {left, top, right, bottom} of a picture.
skin::Bitmap Cut(const skin::Bitmap& picture, int left, int top, int right, int bottom) {
  skin::Bitmap part(std::max(0, right - left), std::max(0, bottom - top));
  for (int y = 0; y < part.Height(); ++y)
    for (int x = 0; x < part.Width(); ++x) part.Set(x, y, picture.At(left + x, top + y));
  return part;
}

// The picture turned a quarter clockwise (or anticlockwise).
skin::Bitmap Turned(const skin::Bitmap& picture, bool clockwise) {
  skin::Bitmap turned(picture.Height(), picture.Width());
  for (int y = 0; y < picture.Height(); ++y)
    for (int x = 0; x < picture.Width(); ++x) {
      if (clockwise) turned.Set(picture.Height() - 1 - y, x, picture.At(x, y));
      else turned.Set(y, picture.Width() - 1 - x, picture.At(x, y));
    }
  return turned;
}

// The transparent hole of a dialog template, found from the centre column
// as the nine-slice panel finds it: {left, top, right, bottom}.
ScreenRect Hole(const skin::Bitmap& frame) {
  const int cx = frame.Width() / 2;
  int cy = 0;
  while (cy < frame.Height() && frame.At(cx, cy).a != 0) ++cy;
  if (cy == frame.Height()) return {};
  ScreenRect hole{cx, cy, cx, cy};
  while (hole.left > 0 && frame.At(hole.left - 1, cy).a == 0) --hole.left;
  while (hole.right < frame.Width() && frame.At(hole.right, cy).a == 0) ++hole.right;
  while (hole.bottom < frame.Height() && frame.At(cx, hole.bottom).a == 0) ++hole.bottom;
  return hole;
}

// The share of the pixels along a line (one row or one column of the
// screen, from `from` to `to` exclusive) that show `colour`.
double LineShare(const ScreenImage& screen, bool row, int at, int from, int to, std::uint32_t colour) {
  if (to <= from) return 0;
  int hits = 0;
  for (int i = from; i < to; ++i) hits += Near(row ? screen.At(i, at) : screen.At(at, i), colour, kPlainTolerance);
  return static_cast<double>(hits) / (to - from);
}

double InkShare(const ScreenImage& screen, const ScreenRect& region, std::uint32_t ink) {
  return screen.Share(region, ink, kInkTolerance);
}

}  // namespace

std::string SkinChecks::BoxFrameClosed(const ScreenImage& screen, const char* templateName) const {
  const skin::Bitmap frame = SkinPicture(templateName, 0);
  const ScreenRect hole = frame.Width() ? Hole(frame) : ScreenRect{};
  if (hole.Empty()) return std::string("the skin's ") + templateName + " has no hole to cut by";
  const int w = frame.Width(), h = frame.Height();
  int left = 0, top = 0, x9 = 0, y9 = 0;
  if (!screen.Find(Cut(frame, 0, 0, hole.left, hole.top), window_, kTolerance, kMinShare, left, top))
    return std::string("no top-left corner of ") + templateName + " on the screen";
  const ScreenRect below{left + hole.left, top + hole.top, window_.right, window_.bottom};
  if (!screen.Find(Cut(frame, hole.right, hole.bottom, w, h), below, kTolerance, kMinShare, x9, y9))
    return std::string("no bottom-right corner of ") + templateName + " below and right of its top-left one";
  const int right = x9 + (w - hole.right), bottom = y9 + (h - hole.bottom);
  // Each edge's colour in the template, halfway along it, and the screen's
  // line through the same depth of the edge between the two corners.
  const int midX = (hole.left + hole.right) / 2, midY = (hole.top + hole.bottom) / 2;
  struct Edge {
    const char* name;
    bool row;
    int at, from, to;
    std::uint32_t colour;
  } edges[] = {
      {"top", true, top + hole.top - 1, left + hole.left, x9, Rgb(frame.At(midX, hole.top - 1))},
      {"bottom", true, y9 + (h - hole.bottom) / 2, left + hole.left, x9,
       Rgb(frame.At(midX, hole.bottom + (h - hole.bottom) / 2))},
      {"left", false, left + hole.left / 2, top + hole.top, y9, Rgb(frame.At(hole.left / 2, midY))},
      {"right", false, x9 + (w - hole.right) / 2, top + hole.top, y9,
       Rgb(frame.At(hole.right + (w - hole.right) / 2, midY))},
  };
  std::string failures;
  for (const Edge& e : edges) {
    const double share = LineShare(screen, e.row, e.at, e.from, e.to, e.colour);
    if (share < kEdgeShare)
      failures = Joined({failures, std::string("the ") + e.name + " edge of the box at (" + std::to_string(left) +
                                       ", " + std::to_string(top) + ")-(" + std::to_string(right) + ", " +
                                       std::to_string(bottom) + ") shows its colour along " +
                                       std::to_string(int(share * 100)) + "%"});
  }
  return failures;
}

std::string SkinChecks::TabsLabelled(const ScreenImage& screen, const char* historyTab) const {
  std::string failures;
  for (const char* name : {"btnAdvertTab", historyTab}) {
    const std::vector<skin::Bitmap> frames = SkinFrames(name);
    bool found = false;
    // Released, under the mouse or pushed.
    for (std::size_t f = 0; f < frames.size() && f < 3 && !found; ++f) {
      int x = 0, y = 0;
      if (!screen.Find(frames[f], Side(), kTolerance, kMinShare, x, y)) continue;
      found = true;
      const ScreenRect label{x + 4, y + 3, x + frames[f].Width() - 4, y + frames[f].Height() - 3};
      if (InkShare(screen, label, kLabelInk) < kInkShare)
        failures = Joined({failures, std::string("the tab ") + name + " shows no label"});
    }
    if (!found) failures = Joined({failures, std::string("no tab ") + name + " in the side panel"});
  }
  return failures;
}

std::string SkinChecks::HistoryHeader(const ScreenImage& screen, const char* historyTab) const {
  // The bar returns to the advert tab by itself after a while: the table
  // shows only while the history tab is pushed.
  int x = 0, y = 0;
  if (!screen.Find(SkinPicture(historyTab, kPushedFrame), Side(), kTolerance, kMinShare, x, y))
    return screen.Find(SkinPicture("btnAdvertTab", kPushedFrame), Side(), kTolerance, kMinShare, x, y)
               ? ""
               : "neither of the advert bar's tabs is pushed";
  const std::uint32_t band = MainColour(SkinPicture("bitHistoryTitle"));
  const ScreenRect side = Side();
  // The band: the first rows of the side panel that show much of its colour.
  int top = -1, bottom = -1;
  for (int y = side.top; y < side.bottom; ++y) {
    const bool in = LineShare(screen, true, y, side.left, side.right, band) * side.Width() >= kBandPixels;
    if (in && top < 0) top = y;
    if (!in && top >= 0) {
      bottom = y;
      break;
    }
  }
  if (top < 0 || bottom - top < 8) return "no header band of the history table in the side panel";
  // Its left edge: the first column of the band's colour on its middle row.
  const int mid = (top + bottom) / 2;
  int left = side.left;
  while (left < side.right && !Near(screen.At(left, mid), band, kPlainTolerance)) ++left;
  return Joined({InkShare(screen, {left + kNameLeft, top, left + kNameRight, bottom}, kHeaderInk) < kInkShare
                     ? "the history header's name column shows no title"
                     : "",
                 InkShare(screen, {left + kTotalLeft, top, left + kTotalRight, bottom}, kHeaderInk) < kInkShare
                     ? "the history header's total column shows no title"
                     : ""});
}

std::string SkinChecks::Portraits(const ScreenImage& screen, const ScreenRect& region, int count,
                                  const char* where) const {
  std::vector<std::int32_t> figures(std::begin(kTableFigures), std::end(kTableFigures));
  figures.push_back(kFallbackFigure);
  std::vector<ScreenImage::Match> places;
  for (std::int32_t id : figures) {
    const skin::Bitmap upright = skin::Figure(32, 32, id);
    for (const skin::Bitmap& picture : {upright, Turned(upright, true), Turned(upright, false)})
      for (const ScreenImage::Match& m : screen.FindAll(picture, region, kTolerance, kMinShare)) {
        const bool known = std::any_of(places.begin(), places.end(), [&](const ScreenImage::Match& p) {
          return std::abs(p.x - m.x) < 16 && std::abs(p.y - m.y) < 16;
        });
        if (!known) places.push_back(m);
      }
  }
  if (static_cast<int>(places.size()) >= count) return {};
  return std::to_string(places.size()) + " portraits " + where + ", not " + std::to_string(count);
}

std::string SkinChecks::NoCardCounts(const ScreenImage& screen, const ScreenRect& region) const {
  const skin::Bitmap glyph = SkinPicture("word_zhang");
  if (glyph.Width() == 0) return "the skin has no word_zhang";
  const std::uint32_t ink = MainColour(glyph);
  for (const skin::Bitmap& picture : {glyph, Turned(glyph, true), Turned(glyph, false)})
    for (const ScreenImage::Match& m : screen.FindAll(picture, region, kTolerance, kMinShare)) {
      // The glyph's ink over a ground of another colour: on a plate of the
      // ink's own colour (a card's white face) every place would match.
      int ground = 0, inked = 0;
      for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x)
          if (picture.At(x, y).a == 0) {
            ++ground;
            inked += Near(screen.At(m.x + x, m.y + y), ink, kTolerance);
          }
      if (ground > 0 && inked * 10 < ground)
        return "a remaining-card number at (" + std::to_string(m.x) + ", " + std::to_string(m.y) + ")";
    }
  return {};
}

namespace {

constexpr int kSeats = 4;

}  // namespace

std::string SkinAtTable(const ScreenImage& screen, const ScreenRect& window, const ScreenRect& table) {
  const SkinChecks checks(window);
  return Joined({checks.TabsLabelled(screen, "btnScoreTab"), checks.HistoryHeader(screen, "btnScoreTab"),
                 checks.Portraits(screen, table, kSeats, "on the boards")});
}

std::string SkinOfBox(const ScreenImage& screen, const ScreenRect& window) {
  return SkinChecks(window).BoxFrameClosed(screen, "系统信息框模板");
}

std::string SkinInRound(const ScreenImage& screen, const ScreenRect& window, const ScreenRect& table) {
  const SkinChecks checks(window);
  return Joined({checks.Portraits(screen, table, kSeats, "on the boards"), checks.NoCardCounts(screen, table)});
}

std::string SkinOfResult(const ScreenImage& screen, const ScreenRect& window, const ScreenRect& box) {
  return SkinChecks(window).Portraits(screen, box, kSeats, "in the result box");
}

}  // namespace whole
