// The bury phase on a real X display (the suite runs this under Xvfb): the
// banker's hand with the cards the rule keeps darkened, the bury hint
// beside the bury button counting the missing cards, and the buried bottom
// face up at the centre, read back from the window. Skipped when no display
// opens.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/pemk_table_view.h"
#include "rules/pemk_messages.h"
#include "tests/game/game_display_fixture.h"
#include "tests/game/table_card_images.h"
#include "tests/support/skip_missing.h"

namespace game_test {
namespace {

constexpr std::uint32_t kFace = 0xFFF8F8F0;
constexpr std::uint32_t kBack = 0xFF2040C0;
constexpr std::uint32_t kShortWord = 0xFF20C020;
constexpr std::uint32_t kDigit = 0xFFE0E0E0;

class BottomDisplayTest : public FrameDisplayFixture {
 protected:
  void AddImages(PaintModule& paint) override {
    AddTableCardImages(paint, kBack, kFace);
    AddImage(paint, "btn_埋底", 70, 30, 4, kBack);
    AddImage(paint, "digit_green", 10, 16, 10, kDigit);
    AddImage(paint, "sz_bottom_缺", 16, 16, 1, kShortWord);
    AddImage(paint, "sz_bottom_多", 16, 16, 1, kDigit);
    AddImage(paint, "sz_bottom_张", 16, 16, 1, kDigit);
  }
  // Clearly darker than the face in every channel.
  bool SeenDark(std::int32_t x, std::int32_t y) {
    std::uint32_t seen = 0;
    if (!window_->GetPresenter()->ReadPixel(x, y, &seen)) return false;
    for (int shift : {0, 8, 16})
      if (((seen >> shift) & 0xFF) + 0x20 > ((kFace >> shift) & 0xFF)) return false;
    return true;
  }
  void Place(CPeMkCardGroup* card, std::int32_t chair, std::int32_t index, std::int32_t count, CardId id) {
    card->m_nPlace = CP_HAND;
    card->m_nChair = chair;
    card->m_nSeat = 0;
    card->m_nIndex = index;
    card->m_nRowCount = count;
    card->m_nCardId = id;
    card->m_bFaceUp = 1;
    card->UpdateDisplay();
  }
};

TEST_F(BottomDisplayTest, DarkenedHandBuryHintAndBuriedBottom) {
  std::string error;
  if (!OpenDesktop(error)) KSL_SKIP_MISSING("no X display: " << error);
  CPeMkGameFrame* frame = OpenFrame(1200, 700);
  ASSERT_NE(frame, nullptr);
  auto* view = dynamic_cast<CPeMkTableView*>(frame->GetMainGame());
  ASSERT_NE(view, nullptr);
  const std::int32_t own = app_.GetChairNO();
  TableData& t = app_.GetGameData()->GetTableData();
  t.play.nFirstChair = own;
  app_.GetGameData()->SetLevelRank(7);  // the eights
  t.play.nTrumpSuit = 2;

  // Six cards: a four, a five (kept), a six, a seven, a king (kept), a nine.
  const std::vector<CardId> hand = {2, 3, 4, 5, 11, 7};
  for (std::size_t i = 0; i < hand.size(); ++i)
    Place(static_cast<CPeMkCardGroup*>(view->m_pCards[i]), own, static_cast<std::int32_t>(i),
          static_cast<std::int32_t>(hand.size()), hand[i]);
  view->MarkBuryableCards();
  view->m_pCards[0]->m_bRaised = 1;  // two raised: two missing
  view->m_pCards[2]->m_bRaised = 1;
  view->m_pCards[0]->UpdateDisplay();
  view->m_pCards[2]->UpdateDisplay();
  view->UpdateBottomTip();
  frame->RedrawAll();

  // The visible strip of each card: from its left edge to the next card's.
  auto strip = [&](std::size_t i) {
    const CCardGroup* card = view->m_pCards[i];
    return std::pair{static_cast<std::int32_t>(card->GetLeft()) + 4, static_cast<std::int32_t>(card->GetY())};
  };
  const auto [fiveX, fiveY] = strip(1);
  const auto [sixX, sixY] = strip(2);
  const auto [kingX, kingY] = strip(4);
  const SceneObject* tip = view->m_pBottomTip;
  ASSERT_NE(tip, nullptr);
  // "缺2张": the word glyph somewhere on the panel.
  auto hintShown = [&] {
    for (std::int32_t y = static_cast<std::int32_t>(tip->GetTop()); y < tip->GetBottom(); y += 2)
      for (std::int32_t x = static_cast<std::int32_t>(tip->GetLeft()); x < tip->GetRight(); x += 2)
        if (SeenNear(x, y, kShortWord)) return true;
    return false;
  };
  EXPECT_TRUE(LoopUntil([&] {
    return SeenDark(fiveX, fiveY) && SeenDark(kingX, kingY) && SeenNear(sixX, sixY, kFace) &&
           hintShown();
  })) << "five dark " << SeenDark(fiveX, fiveY) << ", king dark " << SeenDark(kingX, kingY) << ", six face "
      << SeenNear(sixX, sixY, kFace) << ", hint " << hintShown();

  // The bottom buried: four cards face up at the centre, the hint left as it was.
  BuryMessage buried{own, {2, 4, 5, 7}};
  view->OnBottomBuried(&buried, sizeof buried);
  frame->RedrawAll();
  std::vector<std::pair<std::int32_t, std::int32_t>> centre;
  for (CCardGroup* card : view->m_pCards)
    if (card && card->m_nPlace == CP_BOTTOM && card->m_nIndex == 3)
      centre.emplace_back(static_cast<std::int32_t>(card->GetX()), static_cast<std::int32_t>(card->GetY()));
  ASSERT_EQ(centre.size(), 1u);
  WidgetArea area{};
  frame->GetMainGameScreenRect(&area);
  EXPECT_GT(centre[0].first, area.left);
  EXPECT_LT(centre[0].first, area.right);
  EXPECT_LT(centre[0].second, view->m_pCards[4]->GetTop()) << "above the hand";
  EXPECT_TRUE(LoopUntil([&] { return SeenNear(centre[0].first, centre[0].second, kFace) && !SeenDark(kingX, kingY); }))
      << "bottom face " << SeenNear(centre[0].first, centre[0].second, kFace);
  window_->Destroy();
  window_.reset();
}

}  // namespace
}  // namespace game_test
