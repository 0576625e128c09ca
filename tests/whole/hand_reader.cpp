#include "tests/whole/hand_reader.h"

#include <algorithm>
#include <cstdlib>

#include "tests/whole/table_checks.h"

namespace whole {

namespace {

// The skin's large card sizes: the face pictures "牌正面WxH".
struct CardSize {
  int width, height;
  const char* faces;
};
constexpr CardSize kSizes[] = {{71, 96, "牌正面71x96"}, {82, 110, "牌正面82x110"}, {98, 132, "牌正面98x132"}};
constexpr const char* kMarkPicture = "牌_标记";

constexpr int kMinEdgeRows = 30;    // a card's left border runs at least this far down
constexpr int kRaisedRows = 8;      // a card this much above the row stands raised
constexpr int kMaxLift = 40;        // and at most this much (a lifted card)
constexpr int kTopSlack = 2;        // rows a card's top may lie off where its border says
constexpr int kFaceTolerance = 48;  // per channel, after the card's shade is taken out
constexpr double kFaceShare = 0.9;  // of the corner's pixels that must match
constexpr int kMarkTolerance = 40;
constexpr double kMarkShare = 0.8;

int Channel(std::uint32_t c, int shift) { return static_cast<int>((c >> shift) & 0xFF); }

// A grey (the three channels close together) and its brightness, else -1.
int Grey(std::uint32_t c) {
  const int r = Channel(c, 16), g = Channel(c, 8), b = Channel(c, 0);
  if (std::max({r, g, b}) - std::min({r, g, b}) > 12) return -1;
  return (r + g + b) / 3;
}

// A card's border (mid grey) with its paper (light, well above it) to the
// right: the left edge of a card, shaded or not.
bool LeftEdgeAt(const ScreenImage& s, int x, int y) {
  const int border = Grey(s.At(x, y)), paper = Grey(s.At(x + 1, y));
  return border >= 50 && border <= 150 && paper >= 140 && paper >= border + 45;
}

// How much of the face's corner strip matches the screen at (left, top),
// the card's shade (a darkened card) taken out first.
double CornerMatch(const ScreenImage& s, const skin::Bitmap& face, int left, int top, int width, int height) {
  // The shade: the screen's paper against the picture's white.
  int paper = 0;
  for (int y = 0; y < height && !paper; ++y)
    for (int x = 1; x < width && !paper; ++x)
      if (face.At(x, y).a == 255 && face.At(x, y).r == 255 && face.At(x, y).g == 255 && face.At(x, y).b == 255)
        paper = std::max(0, Grey(s.At(left + x, top + y)));
  if (paper < 100) return 0;
  const double shade = paper / 255.0;
  int hits = 0, total = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const skin::Rgba p = face.At(x, y);
      if (p.a != 255) continue;
      ++total;
      const std::uint32_t seen = s.At(left + x, top + y);
      hits += std::abs(Channel(seen, 16) - static_cast<int>(p.r * shade)) <= kFaceTolerance &&
              std::abs(Channel(seen, 8) - static_cast<int>(p.g * shade)) <= kFaceTolerance &&
              std::abs(Channel(seen, 0) - static_cast<int>(p.b * shade)) <= kFaceTolerance;
    }
  return total ? static_cast<double>(hits) / total : 0;
}

}  // namespace

std::string FaceName(int frame) {
  if (frame == 52) return "joker";
  if (frame == 53) return "JOKER";
  if (frame < 0 || frame > 53) return "?";
  static constexpr const char* kRanks[] = {"2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K", "A"};
  static constexpr const char kSuits[] = {'D', 'C', 'H', 'S'};
  return std::string(kRanks[frame % 13]) + kSuits[frame / 13];
}

std::vector<int> SeenHand::Frames() const {
  std::vector<int> frames;
  for (const SeenCard& c : cards) frames.push_back(c.frame);
  return frames;
}

int SeenHand::RaisedCount() const {
  return static_cast<int>(std::count_if(cards.begin(), cards.end(), [](const SeenCard& c) { return c.raised; }));
}

std::string SeenHand::Describe() const {
  std::string text;
  for (const SeenCard& c : cards)
    text += (text.empty() ? "" : " ") + std::string(c.raised ? "^" : "") + FaceName(c.frame) + (c.marked ? "*" : "");
  if (strayMarks) text += " (" + std::to_string(strayMarks) + " marks on no card)";
  return text;
}

const std::vector<skin::Bitmap>& HandReader::Faces(int width) {
  if (width != facesWidth_) {
    facesWidth_ = width;
    faces_.clear();
    for (const CardSize& size : kSizes)
      if (size.width == width) faces_ = SkinFrames(size.faces);
  }
  return faces_;
}

ScreenRect HandArea(const ScreenRect& table) { return table.Part(0, 0.55, 1, 1); }

bool HandReader::Read(const ScreenImage& screen, const ScreenRect& region, SeenHand& hand, std::string* why) {
  hand = SeenHand();
  const ScreenRect area = region.Intersect(screen.Bounds());
  if (area.Width() < 3 || area.Height() < kMinEdgeRows) {
    if (why) *why = "the part of the screen is too small for a row of cards";
    return false;
  }
  // Left borders: columns whose border runs down far enough, the place
  // where it starts for each.
  struct Edge {
    int x, start;
  };
  std::vector<Edge> edges;
  for (int x = area.left; x + 1 < area.right; ++x) {
    int run = 0;
    for (int y = area.top; y <= area.bottom; ++y) {
      if (y < area.bottom && LeftEdgeAt(screen, x, y)) {
        ++run;
        continue;
      }
      // A column may cross the borders of cards of other rows too.
      if (run >= kMinEdgeRows) edges.push_back({x, y - run});
      run = 0;
    }
  }
  if (edges.empty()) {
    if (why) *why = "no row of cards in the lower part of the table";
    return false;
  }
  // The row: the lowest start of a left border that two borders share
  // (or the one border's); raised and lifted cards start a little above it,
  // borders further up belong to another row.
  int rowStart = edges.size() == 1 ? edges[0].start : -1;
  for (const Edge& e : edges)
    if (e.start > rowStart && std::count_if(edges.begin(), edges.end(), [&](const Edge& o) {
          return std::abs(o.start - e.start) <= 1;
        }) >= 2)
      rowStart = e.start;
  if (rowStart < 0) {
    if (why) *why = "no two cards stand in one row";
    return false;
  }
  edges.erase(std::remove_if(edges.begin(), edges.end(),
                             [&](const Edge& e) { return e.start > rowStart + 1 || e.start < rowStart - kMaxLift - 1; }),
              edges.end());

  // The size: the last card shows its whole width up to its right border.
  const Edge& last = edges.back();
  int width = 0;
  for (int x = last.x + 10; x + 1 < area.right && !width; ++x)
    if (Grey(screen.At(x, last.start + 20)) >= 50 && Grey(screen.At(x, last.start + 20)) <= 150 &&
        Grey(screen.At(x + 1, last.start + 20)) < 0)
      width = x - last.x + 1;
  for (const CardSize& size : kSizes)
    if (std::abs(size.width - width) <= 2) hand.width = size.width, hand.height = size.height;
  if (!hand.width) {
    if (why) *why = "the last card's width (" + std::to_string(width) + ") is none of the skin's card sizes";
    return false;
  }
  const std::vector<skin::Bitmap>& faces = Faces(hand.width);
  if (faces.empty()) {
    if (why) *why = "the skin has no card faces of width " + std::to_string(hand.width);
    return false;
  }
  // Where the left border starts below the card's top (past the rounded corner).
  int borderStart = 0;
  while (borderStart + 1 < faces[0].Height() && faces[0].At(0, borderStart).a < 255) ++borderStart;

  // Each face by its corner strip, as far as the next card leaves it in
  // sight, a row or two up or down from where its border says.
  const int cornerHeight = hand.height * 2 / 5 + 2;
  for (std::size_t i = 0; i < edges.size(); ++i) {
    SeenCard c;
    c.left = edges[i].x;
    c.top = edges[i].start - borderStart;
    const int next = i + 1 < edges.size() ? edges[i + 1].x : c.left + hand.width;
    const int strip = std::min(next - c.left, hand.width) - 1;
    if (strip >= 4 && c.top - kTopSlack >= 0 && c.top + kTopSlack + cornerHeight <= screen.Height()) {
      double best = 0;
      int bestTop = c.top;
      // Where the border says first; the rows round it only when no face matches there.
      for (int offset = 0; offset <= kTopSlack && best < kFaceShare; ++offset)
        for (int top : {c.top - offset, c.top + offset}) {
          for (std::size_t f = 0; f < faces.size(); ++f) {
            const double share = CornerMatch(screen, faces[f], c.left, top, strip, cornerHeight);
            if (share > best) best = share, c.frame = static_cast<int>(f), bestTop = top;
          }
          if (offset == 0) break;
        }
      if (best >= kFaceShare)
        c.top = bestTop;
      else
        c.frame = -1;
    }
    hand.cards.push_back(c);
  }
  // The row's top: the lowest top that two cards share, else the lowest.
  int shared = -1, lowest = -1;
  for (const SeenCard& c : hand.cards) {
    lowest = std::max(lowest, c.top);
    if (std::count_if(hand.cards.begin(), hand.cards.end(), [&](const SeenCard& o) { return o.top == c.top; }) >= 2)
      shared = std::max(shared, c.top);
  }
  hand.rowTop = shared >= 0 ? shared : lowest;
  for (SeenCard& c : hand.cards) c.raised = hand.rowTop - c.top >= kRaisedRows;

  // The marks: each on the lower left corner of its card; any other lies
  // on no card.
  const skin::Bitmap mark = SkinPicture(kMarkPicture);
  const ScreenRect markArea{area.left, hand.rowTop, area.right, std::min(area.bottom, hand.rowTop + hand.height + 4)};
  for (const ScreenImage::Match& m : screen.FindAll(mark, markArea, kMarkTolerance, kMarkShare)) {
    const int cx = m.x + mark.Width() / 2, cy = m.y + mark.Height() / 2;
    auto on = std::find_if(hand.cards.begin(), hand.cards.end(), [&](const SeenCard& c) {
      return std::abs(cx - (c.left + 9)) <= 3 && std::abs(cy - (c.top + hand.height - 8)) <= 3;
    });
    if (on != hand.cards.end())
      on->marked = true;
    else
      ++hand.strayMarks;
  }
  return true;
}

std::string SameSlots(const SeenHand& before, const SeenHand& after) {
  if (before.cards.size() != after.cards.size())
    return "the hand showed " + std::to_string(before.cards.size()) + " cards, now " +
           std::to_string(after.cards.size()) + ": " + after.Describe();
  std::string moved;
  for (std::size_t i = 0; i < before.cards.size(); ++i) {
    const SeenCard &b = before.cards[i], &a = after.cards[i];
    if (a.left != b.left || a.frame != b.frame)
      moved += (moved.empty() ? "" : "; ") + std::string("slot ") + std::to_string(i + 1) + " at x " +
               std::to_string(b.left) + " held " + FaceName(b.frame) + ", now " + FaceName(a.frame) + " at x " +
               std::to_string(a.left);
  }
  return moved;
}

}  // namespace whole
