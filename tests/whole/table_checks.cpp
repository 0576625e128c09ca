#include "tests/whole/table_checks.h"

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "tests/support/display_loop.h"
#include "tools/skin_builder/art.h"
#include "tools/skin_builder/manifest.h"
#include "tools/skin_builder/skin_builder.h"

namespace whole {

namespace {

constexpr int kTolerance = 24;
constexpr int kInkTolerance = 40;
constexpr int kButtonTolerance = 12;  // a button's face is close to the cloth's green
// A thin glyph on a box's light body: its anti-aliased strokes count too.
constexpr int kGlyphInkTolerance = 80;

std::string Percent(double share) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f%%", share * 100);
  return text;
}

std::uint32_t Rgb(const skin::Rgba& c) { return (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b; }

const skin::SkinItem* FindItem(const std::string& name) {
  for (const skin::SkinRow& row : skin::SkinTable())
    if (row.item.name == name) return &row.item;
  return nullptr;
}

}  // namespace

std::string Joined(const std::vector<std::string>& failures) {
  std::string text;
  for (const std::string& f : failures)
    if (!f.empty()) text += (text.empty() ? "" : "; ") + f;
  return text;
}

std::vector<skin::Bitmap> SkinFrames(const std::string& gbkName) {
  const skin::SkinItem* item = FindItem(gbkName);
  std::vector<std::uint32_t> delays;
  return item ? skin::ItemFrames(*item, delays) : std::vector<skin::Bitmap>();
}

skin::Bitmap SkinPicture(const std::string& gbkName, int frame) {
  std::vector<skin::Bitmap> frames = SkinFrames(gbkName);
  return frame >= 0 && static_cast<std::size_t>(frame) < frames.size() ? std::move(frames[static_cast<std::size_t>(frame)])
                                                                        : skin::Bitmap();
}

TableChecks::TableChecks(const ScreenRect& window) : window_(window), table_(window) {
  // The pattern's tile: its ground, and the lines drawn over it.
  const skin::Bitmap tile = SkinPicture("TablePatten");
  pattern_ = MainColour(tile);
  patternLine_ = tile.Width() ? Rgb(tile.At(0, 0)) : pattern_;
  back_ = MainColour(SkinPicture("牌背面50x68"));
  red_ = Rgb(skin::kRedInk);
  black_ = Rgb(skin::kBlackInk);
  face_ = MainColour(skin::CardFace(71, 96, 0));
}

double TableChecks::PatternShare(const ScreenImage& screen, const ScreenRect& region) const {
  return screen.Share(region, pattern_, kTolerance) + screen.Share(region, patternLine_, kTolerance);
}

std::string TableChecks::Table(const ScreenImage& screen) {
  // The table ends where a column between the boards, going right from
  // the middle, stops showing the pattern: the side panel begins there (the
  // cloth may show again in a strip past the panel, at the window's edge).
  table_ = window_;
  for (int x = window_.left + window_.Width() / 2; x < window_.right; ++x) {
    const ScreenRect column{x, window_.top + window_.Height() / 10, x + 1, window_.top + window_.Height() / 4};
    if (PatternShare(screen, column) <= 0.6) {
      table_.right = x;
      break;
    }
  }
  // Above and below the table's middle, between the boards.
  const double upper = PatternShare(screen, table_.Part(0.1, 0.1, 0.9, 0.25));
  const double lower = PatternShare(screen, table_.Part(0.1, 0.62, 0.9, 0.85));
  if (upper < 0.6 || lower < 0.6)
    return "the table's pattern covers only " + Percent(upper) + " above and " + Percent(lower) +
           " below the table's middle";
  return {};
}

std::string TableChecks::Picture(const ScreenImage& screen, const char* name, const ScreenRect& region, int& x,
                                 int& y) const {
  const skin::Bitmap picture = SkinPicture(name);
  if (picture.Width() == 0) return std::string("the skin has no picture ") + name;
  if (!screen.Find(picture, region, kButtonTolerance, 0.9, x, y)) return std::string("no ") + name + " on the screen";
  x += picture.Width() / 2;
  y += picture.Height() / 2;
  return {};
}

std::string TableChecks::StartButton(const ScreenImage& screen, int& x, int& y) const {
  return Picture(screen, "btn_StartGame", table_, x, y);
}

std::string TableChecks::Faces(const ScreenImage& screen, const ScreenRect& region, const char* what,
                               bool bothInks) const {
  const double face = screen.Share(region, face_, kTolerance);
  const double red = screen.Share(region, red_, kInkTolerance);
  const double black = screen.Share(region, black_, kInkTolerance);
  const bool inked = bothInks ? red >= 0.001 && black >= 0.001 : red + black >= 0.001;
  if (face < 0.04 || !inked)
    return std::string("no card faces ") + what + " (faces " + Percent(face) + ", red " + Percent(red) + ", black " +
           Percent(black) + ")";
  return {};
}

std::string TableChecks::Backs(const ScreenImage& screen, const ScreenRect& region, const char* what) const {
  const double share = screen.Share(region, back_, kTolerance);
  if (share < 0.01) return std::string("no card backs ") + what + " (" + Percent(share) + ")";
  return {};
}

std::string TableChecks::OtherHands(const ScreenImage& screen) const {
  // A robot that showed its whole hand (a deal of pairs) holds none: its
  // show before it stands for its hand.
  const auto hand = [&](int seat, const ScreenRect& region, const char* what) {
    std::string failure = Backs(screen, region, what);
    if (!failure.empty() && ShownAt(screen, seat).empty()) failure.clear();
    return failure;
  };
  return Joined({hand(3, table_.Part(0.8, 0.1, 1.0, 0.75), "at the right seat"),
                 hand(2, table_.Part(0.15, 0.0, 0.85, 0.25), "at the top seat"),
                 hand(1, table_.Part(0.0, 0.1, 0.2, 0.75), "at the left seat")});
}

std::string TableChecks::Dealt(const ScreenImage& screen) const {
  return Joined({Faces(screen, table_.Part(0.05, 0.6, 0.95, 1.0), "in the own hand"), OtherHands(screen)});
}

std::string TableChecks::DealtWithShow(const ScreenImage& screen, int seat) const {
  return Joined({Dealt(screen), ShownAt(screen, seat)});
}

std::string TableChecks::RunningRound(const ScreenImage& screen, bool ownFacesUp) const {
  const ScreenRect ownHand = table_.Part(0.05, 0.75, 0.95, 1.0);
  // The throws of the other seats lie round the centre.
  const ScreenRect throws[] = {table_.Part(0.55, 0.25, 0.85, 0.6), table_.Part(0.35, 0.15, 0.65, 0.45),
                               table_.Part(0.15, 0.25, 0.45, 0.6)};
  int thrown = 0;
  for (const ScreenRect& region : throws) thrown += Faces(screen, region, "", false).empty() ? 1 : 0;
  // A digit of the clock (whatever it shows), and the base score's panel.
  int x = 0, y = 0;
  bool clock = false;
  for (int digit = 0; digit < 10 && !clock; ++digit) {
    const skin::Bitmap picture = SkinPicture("digit_Clock", digit);
    clock = picture.Width() && screen.Find(picture, table_, kButtonTolerance, 0.9, x, y);
  }
  const skin::Bitmap base = SkinPicture("基础分");
  return Joined({ownFacesUp ? Faces(screen, ownHand, "in the own hand") : Backs(screen, ownHand, "in the watched hand"),
                 OtherHands(screen), thrown ? "" : "no throw before another seat",
                 clock ? "" : "no digit of the clock",
                 base.Width() && screen.Find(base, table_, kButtonTolerance, 0.9, x, y) ? "" : "no base score panel"});
}

std::string TableChecks::ShownAt(const ScreenImage& screen, int seat) const {
  ScreenRect region;
  switch (seat) {
    case 1: region = table_.Part(0.08, 0.2, 0.5, 0.7); break;
    case 2: region = table_.Part(0.2, 0.08, 0.8, 0.45); break;
    case 3: region = table_.Part(0.5, 0.2, 0.92, 0.7); break;
    default: return "no seat " + std::to_string(seat) + " shows cards";
  }
  return Joined({Faces(screen, region, "of jokers shown before the seat", false),
                 Backs(screen, region, "of suit cards shown before the seat")});
}

std::string TableChecks::Trick(const ScreenImage& screen) const {
  // A throw may be of one suit: ink of either colour will do.
  return Joined({Faces(screen, table_.Part(0.35, 0.45, 0.65, 0.7), "thrown from the own seat", false),
                 Faces(screen, table_.Part(0.55, 0.25, 0.85, 0.6), "thrown from the right seat", false),
                 Faces(screen, table_.Part(0.35, 0.15, 0.65, 0.45), "thrown from the top seat", false),
                 Faces(screen, table_.Part(0.15, 0.25, 0.45, 0.6), "thrown from the left seat", false)});
}

std::string TableChecks::Result(const ScreenImage& screen, int& x, int& y, bool lastOfSeries) const {
  // A player at a table whose series goes on gets the continue box, after
  // its last game the box with the OK button; both stand where the other's
  // would.
  const char* button = lastOfSeries ? "结果框确定" : "结果框继续游戏";
  const char* other = lastOfSeries ? "结果框继续游戏" : "结果框确定";
  std::string failure = Picture(screen, button, window_, x, y);
  if (!failure.empty()) {
    int otherX = 0, otherY = 0;
    if (Picture(screen, other, window_, otherX, otherY).empty())
      return lastOfSeries ? "the result box is the continue box, not the last game's" : "the result box is the last game's, not the continue box";
    return "no result box: " + failure;
  }
  // The box's plate round its button, and text on it (pixels of neither
  // the plate nor the button). The button stands 283 below the box's top.
  const skin::Bitmap plate = SkinPicture("游戏结果框");
  const std::uint32_t colour = MainColour(plate);
  const int left = x - plate.Width() / 2, top = y - 283;
  const ScreenRect box{left, top + 20, left + plate.Width(), y - 20};
  const double share = screen.Share(box, colour, kTolerance);
  if (share < 0.2) return "the result box's plate covers only " + Percent(share) + " above its button";
  if (share > 0.97) return "the result box shows no text";
  // Each player's row has its amount centred on x 430, 88 + 40 k down; the
  // win/lose icon is centred there too, its top 238 down.
  std::string rows;
  for (int k = 0; k < 4; ++k) {
    const ScreenRect amount{left + 414, top + 86 + 40 * k, left + 446, top + 102 + 40 * k};
    const double onPlate = screen.Share(amount, colour, kTolerance);
    if (onPlate < 0.4 || onPlate > 0.98) rows += (rows.empty() ? "" : ", ") + std::to_string(k) + " (" + Percent(1 - onPlate) + ")";
  }
  if (!rows.empty()) return "no amount in the result box's rows " + rows;
  const ScreenRect iconArea{left + 400, top + 230, left + 460, top + 270};
  int ix = 0, iy = 0;
  bool icon = false;
  for (int frame = 0; frame < 2 && !icon; ++frame) {
    const skin::Bitmap picture = SkinPicture("图标_胜败", frame);
    icon = picture.Width() && screen.Find(picture, iconArea, kButtonTolerance, 0.9, ix, iy);
  }
  if (!icon) return "no win/lose icon in the result box";
  return {};
}

std::string TableChecks::MessageBox(const ScreenImage& screen, int& x, int& y) const {
  return Picture(screen, "系统信息框_确定", window_, x, y);
}

std::string TableChecks::PopupMenu(const ScreenImage& screen, int x, int y, int items, ScreenRect& menu) const {
  constexpr int kWidth = 162, kReach = 400, kSeparatorRows = 5;
  const ScreenRect around = ScreenRect{x - kReach, y - kReach, x + kReach, y + kReach}.Intersect(window_);
  struct Band {
    int top = -1, bottom = -1;
    std::vector<int> firsts, lasts;  // of each row's plate
  };
  std::vector<Band> bands(1);
  int gap = 0;
  for (int row = around.top; row < around.bottom; ++row) {
    int count = 0, first = around.right, last = around.left;
    for (int col = around.left; col < around.right; ++col)
      if (testing_support::NearColour(screen.At(col, row), kMenuColour, 3)) {
        ++count;
        first = std::min(first, col);
        last = std::max(last, col);
      }
    Band& band = bands.back();
    if (count >= kWidth / 2) {
      if (band.top < 0) band.top = row;
      band.bottom = row + 1;
      band.firsts.push_back(first);
      band.lasts.push_back(last);
      gap = 0;
    } else if (band.top >= 0 && ++gap > kSeparatorRows) {
      bands.emplace_back();
      gap = 0;
    }
  }
  const auto mostOften = [](std::vector<int> values) {
    std::sort(values.begin(), values.end());
    int best = values.empty() ? 0 : values[0];
    std::size_t bestRun = 0;
    for (std::size_t i = 0, run = 0; i < values.size(); ++i) {
      run = i > 0 && values[i] == values[i - 1] ? run + 1 : 1;
      if (run > bestRun) bestRun = run, best = values[i];
    }
    return best;
  };
  const Band* tallest = nullptr;
  for (const Band& band : bands)
    if (band.top >= 0 && (!tallest || band.bottom - band.top > tallest->bottom - tallest->top)) tallest = &band;
  if (!tallest) return "no popup menu";
  menu = {mostOften(tallest->firsts), tallest->top, mostOften(tallest->lasts) + 1, tallest->bottom};
  if (menu.Height() < items * kMenuItemHeight - kSeparatorRows || std::abs(menu.Width() - kWidth) > 6)
    return "no popup menu of " + std::to_string(items) + " items (the plate found is " + std::to_string(menu.Width()) +
           " x " + std::to_string(menu.Height()) + ")";
  return {};
}

std::string TableChecks::Countdown(const ScreenImage& screen, int x, int y) const {
  // Past the Cancel button, in the buttons' row, on the box's body: short of
  // its border (a narrow box's border stands within the digits' reach).
  const std::uint32_t body = screen.At(x + 150, y - 12);
  int right = x + 150;
  while (right < x + 192 && screen.Share(ScreenRect{right, y - 12, right + 1, y - 11}, body, kTolerance) > 0) ++right;
  const ScreenRect digits{x + 150, y - 9, right, y + 9};
  const double ink = screen.Share(digits, 0x000000, kGlyphInkTolerance);
  return ink >= 0.012 ? std::string() : "no countdown beside the buttons (" + Percent(ink) + " ink)";
}

}  // namespace whole
