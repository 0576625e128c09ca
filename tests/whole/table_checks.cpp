#include "tests/whole/table_checks.h"

#include <cstdio>
#include <initializer_list>

#include "tools/skin_builder/art.h"
#include "tools/skin_builder/manifest.h"

namespace whole {

namespace {

constexpr int kTolerance = 24;
constexpr int kInkTolerance = 40;
constexpr int kButtonTolerance = 12;  // a button's face is close to the cloth's green

std::string Percent(double share) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f%%", share * 100);
  return text;
}

// The failures of several checks in one text ("" when all passed).
std::string Joined(std::initializer_list<std::string> failures) {
  std::string text;
  for (const std::string& f : failures)
    if (!f.empty()) text += (text.empty() ? "" : "; ") + f;
  return text;
}

std::uint32_t Rgb(const skin::Rgba& c) { return (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b; }

const skin::SkinItem* FindItem(const std::string& name) {
  for (const skin::SkinRow& row : skin::SkinTable())
    if (row.item.name == name) return &row.item;
  return nullptr;
}

}  // namespace

skin::Bitmap SkinPicture(const std::string& gbkName) {
  const skin::SkinItem* item = FindItem(gbkName);
  if (!item) return skin::Bitmap();
  const skin::Rgba colour = skin::MakeRgb(item->colour);
  switch (item->kind) {
    case skin::ItemKind::Button: return skin::ButtonFrames(item->w, item->h, item->caption, colour).front();
    case skin::ItemKind::Panel: return skin::Panel(item->w, item->h, item->caption, colour, item->frames).front();
    case skin::ItemKind::Pattern: return skin::Pattern(item->w, item->h, colour, skin::MakeRgb(0xFFFFFF));
    case skin::ItemKind::CardBack: return skin::CardBack(item->w, item->h);
    default: return skin::Bitmap();
  }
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

std::string TableChecks::Dealt(const ScreenImage& screen) const {
  return Joined({Faces(screen, table_.Part(0.05, 0.6, 0.95, 1.0), "in the own hand"),
                 Backs(screen, table_.Part(0.8, 0.1, 1.0, 0.75), "at the right seat"),
                 Backs(screen, table_.Part(0.15, 0.0, 0.85, 0.25), "at the top seat"),
                 Backs(screen, table_.Part(0.0, 0.1, 0.2, 0.75), "at the left seat")});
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

std::string TableChecks::Result(const ScreenImage& screen) const {
  int x = 0, y = 0;
  std::string failure = Picture(screen, "结果框继续游戏", window_, x, y);
  if (!failure.empty()) failure = Picture(screen, "结果框确定", window_, x, y);
  if (!failure.empty()) return "no result box: " + failure;
  // The box's plate round its button, and text on it (pixels of neither
  // the plate nor the button).
  const skin::Bitmap plate = SkinPicture("游戏结果框");
  const std::uint32_t colour = MainColour(plate);
  const ScreenRect box{x - plate.Width() / 2, y - plate.Height() + 20, x + plate.Width() / 2, y - 20};
  const double share = screen.Share(box, colour, kTolerance);
  if (share < 0.2) return "the result box's plate covers only " + Percent(share) + " above its button";
  if (share > 0.97) return "the result box shows no text";
  return {};
}

std::string TableChecks::MessageBox(const ScreenImage& screen, int& x, int& y) const {
  return Picture(screen, "系统信息框_确定", window_, x, y);
}

}  // namespace whole
