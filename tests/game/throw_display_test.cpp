// The throws of a trick on a real X display (the suite runs this under
// Xvfb): four chairs' throws shown one after the other before the trick's
// end, the first a pair run with its animation over the middle card, read
// back from the window by region: every thrown card face up at its place on
// the table, the animation over the lead, the cards gone from the hands.
// Skipped when no display opens.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/object_module.h"
#include "engine/core/sprite_object.h"
#include "engine/media/paint_module.h"
#include "game/pemk_app.h"
#include "game/pemk_game_data.h"
#include "game/pemk_game_frame.h"
#include "game/pemk_table_view.h"
#include "rules/pemk_table.h"
#include "rules/table_functions.h"
#include "tests/game/game_display_fixture.h"
#include "tests/support/display_window.h"
#include "tests/support/paint_images.h"
#include "tests/support/skip_missing.h"

namespace game_test {
namespace {

constexpr std::uint32_t kFace = 0xFFF8F8F0;
constexpr std::uint32_t kBack = 0xFF2040C0;
constexpr std::uint32_t kAnimation = 0xFFE03090;
constexpr std::uint32_t kPattern = 0xFF305030;

// The card of a suit and a value 2..14 of the first deck, or of the second.
std::int32_t Card(std::int32_t suit, std::int32_t value, bool second = false) {
  return suit * 13 + value - 2 + (second ? 54 : 0);
}

class ThrowDisplayTest : public GameFrameDisplayTest {
 protected:
  CPeMkGameFrame* OpenFrame(std::int32_t w, std::int32_t h) {
    CPeMkGameFrame* frame = OpenGameFrame(w, h);
    if (!frame) return nullptr;
    testing_support::AddPaintImage(*paint_, "TablePatten", 32, 32, 1, 100, kPattern);
    AddTableCardImages(*paint_, kBack, kFace);
    // A long animation, so that it still plays when the window is read.
    testing_support::AddPaintImage(*paint_, "sister", 30, 20, 40, 200, kAnimation);
    frame->Build();
    return frame;
  }
  bool SeenNear(std::int32_t x, std::int32_t y, std::uint32_t colour) { return Shows(x, y, colour & 0xFFFFFF, 2); }
};

TEST_F(ThrowDisplayTest, FourThrowsOfATrickWithThePairRunsAnimation) {
  std::string error;
  if (!OpenDesktop(error)) KSL_SKIP_MISSING("no X display: " << error);
  app_.CommandLine().chairNo = 2;
  CPeMkGameFrame* frame = OpenFrame(1000, 700);
  ASSERT_NE(frame, nullptr);
  auto* view = dynamic_cast<CPeMkTableView*>(frame->GetMainGame());
  ASSERT_NE(view, nullptr);
  CPeMkGameData* data = view->GetGameData();
  ASSERT_NE(data, nullptr);
  g_PeMkTable.m_nTrumpSuit = 3;
  g_PeMkTable.m_nLevelRank = 13;
  InitTableData(&data->GetTableData());
  // Not the throwing phase's status: the turn clock would take the trick
  // cards of the chairs it passes (the throws here go round in chair order,
  // not the table's, and none ends the trick).
  data->SetTableStatus(TS_PLAYING_GAME);
  const std::int32_t own = view->GetApp().GetChairNO();

  // The pair run's animation sprite above the cards.
  auto* sister = new SpriteObject;
  view->RegisterObject(sister);
  ImageInfo image;
  paint_->GetImageInfo(&image, "sister", 0);
  sister->SetImage(image, 1);
  sister->SetZ(5000);
  sister->Hide();
  view->m_pAnimSisterPair = sister;

  // Every chair holds six cards: four to throw, two kept.
  const std::int32_t kHearts = 2, kClubs = 1, kDiamonds = 0;
  std::vector<std::vector<std::int32_t>> throws(4);
  throws[0] = {Card(kHearts, 7), Card(kHearts, 7, true), Card(kHearts, 8), Card(kHearts, 8, true)};
  throws[1] = {Card(kHearts, 9), Card(kHearts, 10), Card(kHearts, 12), Card(kHearts, 13)};
  throws[2] = {Card(kHearts, 14), Card(kClubs, 9), Card(kClubs, 10), Card(kClubs, 12)};
  throws[3] = {Card(kDiamonds, 9), Card(kDiamonds, 10), Card(kDiamonds, 12), Card(kDiamonds, 13)};
  std::int32_t object = 0;
  for (std::int32_t step = 0; step < 4; ++step) {
    const std::int32_t chair = (own + 1 + step) % 4;
    std::vector<std::int32_t> hand = throws[static_cast<std::size_t>(step)];
    hand.push_back(Card(kClubs, 6 + step));
    hand.push_back(Card(kDiamonds, 6 + step));
    for (std::size_t i = 0; i < hand.size(); ++i) {
      auto* card = static_cast<CPeMkCardGroup*>(view->m_pCards[object++]);
      card->m_nPlace = CP_HAND;
      card->m_nChair = chair;
      card->m_nSeat = view->GetSeat(chair);
      card->m_nIndex = static_cast<std::int32_t>(i);
      card->m_nRowCount = static_cast<std::int32_t>(hand.size());
      card->m_nCardId = chair == own ? hand[i] : -1;
      card->m_bFaceUp = chair == own;
      card->UpdateDisplay();
    }
  }
  // The throws as announced, the last one before the trick's end is shown.
  for (std::int32_t step = 0; step < 4; ++step) {
    const std::int32_t chair = (own + 1 + step) % 4;
    CardsThrow record{};
    record.nChairNO = chair;
    record.nThrowIndex = step;
    record.nNextChair = (chair + 1) % 4;
    record.nNextTime = 20;
    FillInvalid(record.block.nCards, THROW_CARDS);
    const auto& ids = throws[static_cast<std::size_t>(step)];
    std::copy(ids.begin(), ids.end(), record.block.nCards);
    record.block.nCount = 4;
    record.block.nShape = record.block.nShapeCopy = step == 0 ? SHAPE_PAIR_RUN : SHAPE_UNMATCHED;
    view->ShowThrow(&record);
  }
  frame->RedrawAll();

  std::vector<std::pair<std::string, CCardGroup*>> thrown, kept;
  for (CCardGroup* card : view->m_pCards) {
    if (!card || card->m_nChair < 0) continue;
    if (card->m_nPlace == CP_TRICK) thrown.push_back({"trick of chair " + std::to_string(card->m_nChair), card});
    if (card->m_nPlace == CP_HAND && card->m_nChair == own) kept.push_back({"own kept card", card});
  }
  ASSERT_EQ(thrown.size(), 16u);
  ASSERT_EQ(kept.size(), 2u);
  const auto centre = [](const CCardGroup* c) {
    return std::pair{static_cast<std::int32_t>(c->GetX()), static_cast<std::int32_t>(c->GetY())};
  };
  const auto [sx, sy] = std::pair{static_cast<std::int32_t>(sister->GetX()), static_cast<std::int32_t>(sister->GetY())};
  // The first card of each throw: its left edge shows a face (the next
  // card of the row overlaps its right part); the own kept cards show faces.
  std::vector<std::pair<std::string, std::pair<std::int32_t, std::int32_t>>> faces;
  for (const auto& [what, card] : thrown)
    if (card->m_nIndex == 0)
      faces.push_back({what, {static_cast<std::int32_t>(card->GetLeft()) + 4, centre(card).second + 20}});
  for (const auto& [what, card] : kept) faces.push_back({what, {centre(card).first, centre(card).second + 20}});
  auto all = [&] {
    for (const auto& f : faces)
      if (!SeenNear(f.second.first, f.second.second, kFace)) return false;
    return SeenNear(sx, sy, kAnimation);
  };
  if (!LoopUntil(all)) {
    for (const auto& f : faces) EXPECT_TRUE(SeenNear(f.second.first, f.second.second, kFace)) << f.first;
    EXPECT_TRUE(SeenNear(sx, sy, kAnimation)) << "the pair run's animation";
  }
  // The animation plays over the lead's middle card.
  CCardGroup* middle = nullptr;
  for (const auto& [what, card] : thrown)
    if (card->m_nChair == (own + 1) % 4 && card->m_nIndex == 2) middle = card;
  ASSERT_NE(middle, nullptr);
  EXPECT_EQ(sx, static_cast<std::int32_t>(middle->GetX()));
  EXPECT_EQ(sy, static_cast<std::int32_t>(middle->GetY()));
}

}  // namespace
}  // namespace game_test
