// The screen checks themselves, on pictures made here: a skin picture is
// found where it was drawn and nowhere on the bare cloth (whose green is
// close to a button's), shares count only the colour asked for, and the
// table checks tell a blank screen from the table.
#include <gtest/gtest.h>

#include "tests/whole/drawn_screens.h"
#include "tests/whole/screen_image.h"
#include "tests/whole/table_checks.h"
#include "tools/skin_builder/art.h"
#include "tools/skin_builder/raster.h"

namespace {

using whole::ScreenImage;
using whole::ScreenRect;
using whole_test::Draw;

std::uint32_t Rgb(const skin::Rgba& c) { return (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b; }

// The table's cloth tiled over a screen, as the client lays it.
ScreenImage Cloth(int width, int height) {
  const skin::Bitmap tile = whole::SkinPicture("TablePatten");
  ScreenImage image(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) image.Set(x, y, Rgb(tile.At(x % tile.Width(), y % tile.Height())));
  return image;
}

TEST(ScreenChecks, FindsTheStartButtonWhereItIsAndNowhereElse) {
  const skin::Bitmap button = whole::SkinPicture("btn_StartGame");
  ASSERT_GT(button.Width(), 0);
  ScreenImage screen = Cloth(400, 300);
  int x = -1, y = -1;
  EXPECT_FALSE(screen.Find(button, screen.Bounds(), 12, 0.9, x, y)) << "found on bare cloth at " << x << "," << y;
  Draw(screen, button, 173, 201);
  ASSERT_TRUE(screen.Find(button, screen.Bounds(), 12, 0.9, x, y));
  EXPECT_EQ(x, 173);
  EXPECT_EQ(y, 201);
  // Outside the region searched it is not found.
  EXPECT_FALSE(screen.Find(button, {0, 0, 400, 150}, 12, 0.9, x, y));
  // Another button of the same colour is not taken for it.
  ScreenImage other = Cloth(400, 300);
  Draw(other, whole::SkinPicture("btnThrow"), 173, 201);
  EXPECT_FALSE(other.Find(button, other.Bounds(), 12, 0.9, x, y));
}

TEST(ScreenChecks, SharesCountTheColourAskedFor) {
  ScreenImage image(10, 10);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) image.Set(x, y, x < 3 ? 0xC8141E : 0x101010);
  EXPECT_DOUBLE_EQ(image.Share(image.Bounds(), 0xC8141E, 8), 0.3);
  EXPECT_DOUBLE_EQ(image.Share({0, 0, 3, 10}, 0xC0101A, 8), 1.0);
  EXPECT_DOUBLE_EQ(image.Share({0, 0, 3, 10}, 0xC0101A, 7), 0.0);
  EXPECT_DOUBLE_EQ(image.Share({20, 20, 30, 30}, 0xC8141E, 8), 0.0);  // outside the picture
  ScreenImage changed = image;
  changed.Set(9, 9, 0xFFFFFF);
  EXPECT_DOUBLE_EQ(changed.Differs(image, image.Bounds(), 16), 0.01);
}

TEST(ScreenChecks, TheTableCheckTellsTheClothFromABlankScreen) {
  const ScreenRect window{0, 0, 640, 480};
  whole::TableChecks checks(window);
  ScreenImage cloth = Cloth(640, 480);
  // A side panel of another colour on the right, the cloth showing again
  // in a strip past it at the window's edge.
  for (int y = 0; y < 480; ++y)
    for (int x = 500; x < 636; ++x) cloth.Set(x, y, 0xF0F4F0);
  EXPECT_EQ(checks.Table(cloth), "");
  EXPECT_EQ(checks.table().right, 500);
  EXPECT_NE(checks.Table(ScreenImage(640, 480)), "");
  // Cards in the own hand are told apart from an empty hand.
  EXPECT_NE(checks.Dealt(cloth), "");
}

TEST(ScreenChecks, TheDealtCheckWantsFacesInTheHandAndBacksAtEachOtherSeat) {
  const ScreenRect window{0, 0, 800, 600};
  whole::TableChecks checks(window);
  ScreenImage screen = Cloth(800, 600);
  ASSERT_EQ(checks.Table(screen), "");
  // The own hand: hearts and spades, fanned.
  for (int i = 0; i < 12; ++i) Draw(screen, skin::CardFace(71, 96, i % 2 ? 27 + i : 40 + i), 150 + i * 20, 480);
  const skin::Bitmap back = skin::CardBack(50, 68);
  const int seats[][2] = {{700, 200}, {380, 20}, {30, 200}};  // right, top, left
  for (std::size_t missing = 0; missing <= 3; ++missing) {
    ScreenImage dealt = screen;
    for (std::size_t s = 0; s < 3; ++s)
      if (s != missing) Draw(dealt, back, seats[s][0], seats[s][1]);
    const std::string failure = checks.Dealt(dealt);
    if (missing == 3)
      EXPECT_EQ(failure, "");
    else
      EXPECT_NE(failure.find("no card backs"), std::string::npos) << "seat " << missing << ": " << failure;
  }
}

// Another player's show: the jokers face up, the suit cards face down.
TEST(ScreenChecks, TheShownCheckWantsJokerFacesAndBacksBeforeTheSeat) {
  const ScreenRect window{0, 0, 800, 600};
  whole::TableChecks checks(window);
  ScreenImage screen = Cloth(800, 600);
  ASSERT_EQ(checks.Table(screen), "");
  const skin::Bitmap joker = skin::CardFace(71, 96, 53);
  const skin::Bitmap back = skin::CardBack(71, 96);
  struct Case {
    const char* what;
    int left;  // where the row starts (before the left seat at 100)
    bool jokers, backs;
    int seat;
    bool passes;
  };
  const Case cases[] = {
      {"jokers and backs", 100, true, true, 1, true},
      {"backs only", 100, false, true, 1, false},
      {"jokers only", 100, true, false, 1, false},
      {"before another seat", 500, true, true, 1, false},
      {"no such seat", 100, true, true, 0, false},
  };
  for (const Case& c : cases) {
    ScreenImage shown = screen;
    int x = c.left;
    for (int i = 0; c.jokers && i < 2; ++i, x += 75) Draw(shown, joker, x, 200);
    for (int i = 0; c.backs && i < 2; ++i, x += 75) Draw(shown, back, x, 200);
    EXPECT_EQ(checks.ShownAt(shown, c.seat).empty(), c.passes) << c.what << ": " << checks.ShownAt(shown, c.seat);
  }
}

// A trick of spades: one face round each side of the centre, black ink only.
TEST(ScreenChecks, TheTrickCheckWantsAThrowAtEachSeat) {
  const ScreenRect window{0, 0, 800, 600};
  whole::TableChecks checks(window);
  ScreenImage screen = Cloth(800, 600);
  ASSERT_EQ(checks.Table(screen), "");
  const int throws[][2] = {{365, 300}, {530, 200}, {365, 110}, {170, 200}};  // own, right, top, left
  for (std::size_t missing = 0; missing <= 4; ++missing) {
    ScreenImage trick = screen;
    for (std::size_t s = 0; s < 4; ++s)
      if (s != missing) Draw(trick, skin::CardFace(71, 96, 40 + static_cast<int>(s)), throws[s][0], throws[s][1]);
    const std::string failure = checks.Trick(trick);
    if (missing == 4)
      EXPECT_EQ(failure, "");
    else
      EXPECT_NE(failure.find("no card faces"), std::string::npos) << "seat " << missing << ": " << failure;
  }
}

// The result box as a player at a going series sees it: the continue box,
// an amount centred at x 430 of each of the four rows, the win/lose icon
// there too; the last game's box, a missing amount or a missing icon fail.
TEST(ScreenChecks, TheResultCheckWantsTheContinueBoxWithAmountsAndIcon) {
  const ScreenRect window{0, 0, 800, 600};
  whole::TableChecks checks(window);
  const skin::Bitmap plate = whole::SkinPicture("游戏结果框");
  ASSERT_GT(plate.Width(), 0);
  const int left = 150, top = 120;
  struct Case {
    const char* what;
    const char* button;
    int withoutRow;  // -1: every row has its amount
    bool icon;
    const char* failure;  // "" passes
  };
  const Case cases[] = {
      {"the continue box", "结果框继续游戏", -1, true, ""},
      {"the last game's box", "结果框确定", -1, true, "last game's"},
      {"no amount in the third row", "结果框继续游戏", 2, true, "no amount"},
      {"no icon", "结果框继续游戏", -1, false, "no win/lose icon"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScreenImage screen = Cloth(800, 600);
    Draw(screen, plate, left, top);
    const skin::Bitmap button = whole::SkinPicture(c.button);
    Draw(screen, button, left + plate.Width() / 2 - button.Width() / 2, top + 283 - button.Height() / 2);
    // The names at x 235 and "+8" in 16 px round (430, 88 + 40 k + 6): blocks
    // of light ink.
    for (int k = 0; k < 4; ++k)
      for (int y = 0; y < 14; ++y)
        for (int x = 0; x < 90; ++x)
          if ((x + y) % 3) screen.Set(left + 235 + x, top + 88 + 40 * k + y, 0xD7EADE);
    for (int k = 0; k < 4; ++k)
      for (int y = 0; y < 14 && k != c.withoutRow; ++y)
        for (int x = 0; x < 16; ++x)
          if ((x + y) % 3) screen.Set(left + 422 + x, top + 87 + 40 * k + y, 0xFACD00);
    if (c.icon) {
      const skin::Bitmap icon = whole::SkinPicture("图标_胜败", 1);
      Draw(screen, icon, left + 430 - icon.Width() / 2, top + 238);
    }
    int x = 0, y = 0;
    const std::string failure = checks.Result(screen, x, y);
    if (*c.failure == '\0') {
      EXPECT_EQ(failure, "");
      EXPECT_EQ(x, left + plate.Width() / 2);
      EXPECT_EQ(y, top + 283);
    } else {
      EXPECT_NE(failure.find(c.failure), std::string::npos) << failure;
    }
  }
}

}  // namespace
