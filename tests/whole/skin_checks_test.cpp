// The skin checks on screens made here: each passes the picture drawn as
// the client draws it and fails the fault it is there to catch (a box of
// four detached corners, tabs without labels, a header whose titles do not
// show, missing portraits, a remaining-card number on the table).
#include <gtest/gtest.h>

#include "tests/whole/drawn_screens.h"
#include "tests/whole/skin_checks.h"
#include "tests/whole/table_checks.h"
#include "tools/skin_builder/art.h"
#include "tools/skin_builder/raster.h"

namespace {

using whole::ScreenImage;
using whole::ScreenRect;
using whole::SkinChecks;
using whole_test::Draw;
using whole_test::Stretch;

constexpr std::uint32_t kCloth = 0x1F6B3A;
constexpr int kWidth = 800, kHeight = 600;

ScreenImage Plain(std::uint32_t colour) {
  ScreenImage image(kWidth, kHeight);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) image.Set(x, y, colour);
  return image;
}

// The template's frame laid as nine slices around a client of cw x ch at
// (left, top); without `edges` only the corners and a body are drawn.
void DrawBox(ScreenImage& image, const char* name, int left, int top, int cw, int ch, bool edges) {
  const skin::Bitmap frame = whole::SkinPicture(name, 0);
  const int w = frame.Width(), h = frame.Height();
  const int l = skin::kDialogBorder, t = skin::kDialogTitleBand, r = w - skin::kDialogBorder, b = h - skin::kDialogBorder;
  const int xs[] = {0, l, r, w}, ys[] = {0, t, b, h};
  const int dx[] = {left, left + l, left + l + cw, left + l + cw + (w - r)};
  const int dy[] = {top, top + t, top + t + ch, top + t + ch + (h - b)};
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) {
      const bool corner = row != 1 && col != 1;
      if (!corner && !edges) continue;
      if (row == 1 && col == 1) continue;
      Stretch(image, frame, {xs[col], ys[row], xs[col + 1], ys[row + 1]},
              {dx[col], dy[row], dx[col + 1], dy[row + 1]});
    }
  for (int y = dy[1]; y < dy[2]; ++y)
    for (int x = dx[1]; x < dx[2]; ++x) image.Set(x, y, 0xFBF7EC);
}

TEST(SkinChecks, ABoxFrameIsClosedOnlyWithItsEdgesBetweenItsCorners) {
  const SkinChecks checks({0, 0, kWidth, kHeight});
  for (const char* name : {"系统信息框模板", "系统通知框模板"}) {
    ScreenImage whole = Plain(kCloth);
    DrawBox(whole, name, 150, 120, 300, 160, true);
    EXPECT_EQ(checks.BoxFrameClosed(whole, name), "") << name;

    ScreenImage corners = Plain(kCloth);
    DrawBox(corners, name, 150, 120, 300, 160, false);
    const std::string failure = checks.BoxFrameClosed(corners, name);
    for (const char* edge : {"top", "bottom", "left", "right"})
      EXPECT_NE(failure.find(std::string("the ") + edge + " edge"), std::string::npos) << name << ": " << failure;

    EXPECT_NE(checks.BoxFrameClosed(Plain(kCloth), name), "") << name;
  }
}

TEST(SkinChecks, TabsNeedTheirLabels) {
  const SkinChecks checks({0, 0, kWidth, kHeight});
  ScreenImage labelled = Plain(0xE1F1E5);
  Draw(labelled, whole::SkinPicture("btnAdvertTab", 2), 500, 100);
  Draw(labelled, whole::SkinPicture("btnScoreTab", 0), 583, 100);
  EXPECT_EQ(checks.TabsLabelled(labelled, "btnScoreTab"), "");
  EXPECT_NE(checks.TabsLabelled(labelled, "btnDepositTab"), "");

  // The same plates without their labels.
  ScreenImage blank = Plain(0xE1F1E5);
  const skin::Bitmap plate = skin::ButtonFrames(82, 24, "", skin::MakeRgb(0x2E7D4F))[0];
  Draw(blank, plate, 500, 100);
  Draw(blank, plate, 583, 100);
  EXPECT_NE(checks.TabsLabelled(blank, "btnScoreTab"), "");
}

TEST(SkinChecks, TheHistoryHeaderShowsItsTitlesOverItsBand) {
  const SkinChecks checks({0, 0, kWidth, kHeight});
  const skin::Bitmap band = whole::SkinPicture("bitHistoryTitle");
  auto header = [&](bool titles) {
    ScreenImage image = Plain(0xE1F1E5);
    Draw(image, whole::SkinPicture("btnAdvertTab", 0), 420, 100);
    Draw(image, whole::SkinPicture("btnScoreTab", 2), 503, 100);
    Stretch(image, band, {0, 0, band.Width(), band.Height()}, {420, 130, 800, 152});
    if (titles) {
      skin::Bitmap text(180, 22);
      text.Text("用户名", 9, 5, 12, skin::MakeRgb(0x085835));
      text.Text("总积分", 145, 5, 12, skin::MakeRgb(0x085835), skin::Align::Center);
      Draw(image, text, 420, 130);
    }
    return image;
  };
  EXPECT_EQ(checks.HistoryHeader(header(true), "btnScoreTab"), "");
  EXPECT_NE(checks.HistoryHeader(header(false), "btnScoreTab"), "");
  // No tab pushed at all; the advert tab pushed, the table hidden.
  EXPECT_NE(checks.HistoryHeader(Plain(0xE1F1E5), "btnScoreTab"), "");
  ScreenImage advert = Plain(0xFFFFFF);
  Draw(advert, whole::SkinPicture("btnAdvertTab", 2), 420, 100);
  Draw(advert, whole::SkinPicture("btnScoreTab", 0), 503, 100);
  EXPECT_EQ(checks.HistoryHeader(advert, "btnScoreTab"), "");
}

TEST(SkinChecks, PortraitsAreCountedUprightAndTurned) {
  const SkinChecks checks({0, 0, kWidth, kHeight});
  const ScreenRect table{0, 0, kWidth, kHeight};
  ScreenImage image = Plain(0x7A5230);
  Draw(image, skin::Figure(32, 32, 2), 100, 500);
  Draw(image, skin::Figure(32, 32, 3), 100, 40);
  EXPECT_EQ(checks.Portraits(image, table, 2, "on the boards"), "");
  EXPECT_NE(checks.Portraits(image, table, 3, "on the boards"), "");
  // A side board's portrait, turned with its board.
  const skin::Bitmap upright = skin::Figure(32, 32, 4);
  skin::Bitmap turned(32, 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) turned.Set(31 - y, x, upright.At(x, y));
  Draw(image, turned, 10, 250);
  EXPECT_EQ(checks.Portraits(image, table, 3, "on the boards"), "");
  EXPECT_NE(checks.Portraits(Plain(0x7A5230), table, 1, "in the result box"), "");
}

TEST(SkinChecks, ARemainingCardNumberIsFound) {
  const SkinChecks checks({0, 0, kWidth, kHeight});
  const ScreenRect table{0, 0, kWidth, kHeight};
  ScreenImage image = Plain(kCloth);
  EXPECT_EQ(checks.NoCardCounts(image, table), "");
  // A card's white face is no number.
  for (int y = 100; y < 196; ++y)
    for (int x = 100; x < 171; ++x) image.Set(x, y, 0xFFFFFF);
  EXPECT_EQ(checks.NoCardCounts(image, table), "");
  Draw(image, whole::SkinPicture("word_zhang"), 60, 480);
  EXPECT_NE(checks.NoCardCounts(image, table), "");
}

}  // namespace
