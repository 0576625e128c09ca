// The dealt table and the trump frame on a real X display (the suite runs
// this under Xvfb): after the deal the own hand shows faces, the other
// seats and the bottom row show backs, and the trump frame stands beside
// the own hand with only the suit the hand can show lit; read back from the
// window by region. Skipped when no display opens.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "engine/core/canvas_object.h"
#include "engine/widgets/button.h"
#include "game/pemk_game_data.h"
#include "game/pemk_table_view.h"
#include "tests/game/game_display_fixture.h"
#include "tests/support/skip_missing.h"

namespace game_test {
namespace {

constexpr std::uint32_t kFace = 0xFFF8F8F0;
constexpr std::uint32_t kBack = 0xFF2040C0;
constexpr std::uint32_t kFrameMiddle = 0xFF7040A0;
constexpr std::uint32_t kLit = 0xFFE0C020, kHover = 0xFFE0E020, kPressed = 0xFFC0A000, kDark = 0xFF404040;

class DealDisplayTest : public FrameDisplayFixture {
 protected:
  void AddImages(PaintModule& paint) override {
    AddTableCardImages(paint, kBack, kFace);
    // The suit buttons' frames: normal, hover, pressed, disabled.
    for (const char* name : {"定主黑桃", "定主红桃", "定主草花", "定主方块"})
      testing_support::AddSolidImage(paint, name, 40, 30, {kLit, kHover, kPressed, kDark});
    for (const char* name : {"定主框_left", "定主框_middle", "定主框_right"}) AddImage(paint, name, 12, 60, 1, kFrameMiddle);
  }
};

TEST_F(DealDisplayTest, DealtTableAndTheLitSuitButton) {
  std::string error;
  if (!OpenDesktop(error)) KSL_SKIP_MISSING("no X display: " << error);
  app_.CommandLine().chairNo = 2;  // the own seat of the launch
  CPeMkGameFrame* frame = OpenFrame(1100, 700);
  ASSERT_NE(frame, nullptr);
  auto* view = dynamic_cast<CPeMkTableView*>(frame->GetMainGame());
  ASSERT_NE(view, nullptr);
  const std::int32_t own = app_.GetChairNO();
  // The own hand: a small joker, a pair of hearts sevens and singles.
  PlayData& play = app_.GetGameData()->GetTableData().play;
  play.nHand[0] = 52;
  play.nHand[1] = 32;
  play.nHand[2] = 86;
  for (std::int32_t k = 3; k < 26; ++k) play.nHand[k] = k - 3;
  play.dwStatus = PEMK_STATUS_DEALING;

  view->ShowTrumpBox();
  view->StartDeal();
  for (std::int32_t i = 0; i < 104; ++i) view->DealNextCard();
  view->OnDealFinished();
  // Each hand laid out over its 26 cards, as the hand relayout after every
  // dealt card leaves it.
  for (std::int32_t i = 0; i < 104; ++i) {
    view->m_pCards[i]->m_nRowCount = 26;
    view->m_pCards[i]->UpdateDisplay();
  }
  frame->RedrawAll();

  const CCardGroup* ownCard = nullptr;
  const CCardGroup* topCard = nullptr;
  for (std::int32_t i = 0; i < 104; ++i) {
    const CCardGroup* c = view->m_pCards[i];
    if (c->m_nChair == own && (!ownCard || c->m_nIndex > ownCard->m_nIndex)) ownCard = c;
    if (c->m_nSeat == 2 && !topCard) topCard = c;
  }
  ASSERT_NE(ownCard, nullptr);
  ASSERT_NE(topCard, nullptr);
  auto* bottom = static_cast<CPeMkCardGroup*>(view->m_pCards[104]);
  const CardPoint row = bottom->GetCentreRowPos();
  CanvasObject* box = view->m_pTrumpCallBox;
  ASSERT_NE(box, nullptr);
  const auto at = [](const SceneObject* o) {
    return std::pair{static_cast<std::int32_t>(o->GetX()), static_cast<std::int32_t>(o->GetY())};
  };
  const auto [ox, oy] = at(ownCard);
  const auto [tx, ty] = at(topCard);
  const auto [hx, hy] = at(view->m_apSuitBtns[1]);
  const auto [sx, sy] = at(view->m_apSuitBtns[0]);
  ExpectShown({
      {"own hand face", ox, oy, kFace},
      {"top seat back", tx, ty, kBack},
      {"bottom row back", row.x, row.y, kBack},
      {"trump frame", static_cast<std::int32_t>(box->GetX()), static_cast<std::int32_t>(box->GetTop()) + 6,
       kFrameMiddle},
      {"hearts lit", hx, hy, kLit},
      {"spades dark", sx, sy, kDark},
  });
}

}  // namespace
}  // namespace game_test
