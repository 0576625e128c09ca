// The score bar with captured cards and the result box on a real X display
// (the suite runs this under Xvfb), read back from the window by region:
// the bar's background and its card faces, the box's frame and its next
// base picture. Skipped when no display opens.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/canvas_object.h"
#include "game/game_score_bar.h"
#include "panels/score_bar_base.h"
#include "game/pemk_table_view.h"
#include "rules/card_functions.h"
#include "rules/pemk_cards.h"
#include "tests/game/game_display_fixture.h"
#include "tests/support/skip_missing.h"

namespace game_test {
namespace {

constexpr std::uint32_t kBarTile = 0xFF204060;
constexpr std::uint32_t kFace = 0xFFF0E0D0;
constexpr std::uint32_t kBox = 0xFF603020;
constexpr std::uint32_t kBase = 0xFF20C0C0;

class TrickEndDisplayTest : public FrameDisplayFixture {
 protected:
  // The score bar's, the cards' and the result box's pictures.
  void AddImages(PaintModule& paint) override {
    AddImage(paint, "scorebar_bk", 16, 16, 1, kBarTile);
    AddImage(paint, "scorebar_pattern", 8, 8, 1, kBarTile);
    AddImage(paint, "digit_green", 8, 12, 10, 0xFF00FF00);
    AddImage(paint, "digit_yellow", 8, 12, 10, 0xFFFFFF00);
    AddImage(paint, "抓分", 30, 14, 1, 0xFF00FF00);
    AddImage(paint, "余分", 30, 14, 1, 0xFFFFFF00);
    for (const auto& [back, face, cw, ch] : {std::tuple{"牌背面71x96", "牌正面71x96", 71, 96},
                                            std::tuple{"牌背面82x110", "牌正面82x110", 82, 110},
                                            std::tuple{"牌背面98x132", "牌正面98x132", 98, 132}}) {
      AddImage(paint, back, cw, ch, 1, 0xFF2040C0);
      AddImage(paint, face, cw, ch, 54, kFace);
    }
    AddImage(paint, "游戏结果框", 460, 320, 1, kBox);
    AddImage(paint, "结果框关闭", 20, 20, 4, 0xFF808080);
    AddImage(paint, "结果框确定", 80, 30, 4, 0xFF808080);
    AddImage(paint, "下局基础分", 60, 20, 1, kBase);
  }
};

TEST_F(TrickEndDisplayTest, ScoreBarWithCardsAndTheResultBox) {
  std::string error;
  if (!OpenDesktop(error)) KSL_SKIP_MISSING("no X display: " << error);
  InstallCardFunctions(PeMkCardSuit, PeMkCardRank, PeMkCardOrder);
  CPeMkGameFrame* frame = OpenFrame(1000, 700);
  ASSERT_NE(frame, nullptr);
  auto* view = dynamic_cast<CPeMkTableView*>(frame->GetMainGame());
  ASSERT_NE(view, nullptr);

  // The side panel's own score bar, as the bars laid it out.
  auto* bar = dynamic_cast<CPeMkScoreBar*>(frame->FindObjectByName(CScoreBarBase::kName));
  ASSERT_NE(bar, nullptr);
  // A five of suit 3 (top row) and a king of suit 0 (bottom row), as the
  // table view hands them over.
  const std::int32_t cards[] = {3 * 13 + 3, 11};
  bar->SetCards(cards, 2);
  ASSERT_EQ(view->FindScoreBar(), bar);

  // The result box of a finished game in a score room.
  GameResult& result = app_.GetGameData()->GetGameResult();
  result.card.base.nScoreDelta[0] = 10;
  result.bMatchOver = 1;
  view->ShowResultBox();
  auto* box = dynamic_cast<CanvasObject*>(view->m_pResultPanel);
  ASSERT_NE(box, nullptr);
  frame->RedrawAll();

  const std::int32_t barLeft = static_cast<std::int32_t>(bar->GetLeft());
  const std::int32_t barTop = static_cast<std::int32_t>(bar->GetTop());
  const ScoreBarSlot& five = bar->Slot(0), &king = bar->Slot(18);
  const std::int32_t boxLeft = static_cast<std::int32_t>(box->GetLeft());
  const std::int32_t boxTop = static_cast<std::int32_t>(box->GetTop());
  ExpectShown({
      {"five's face, top row", barLeft + five.x + 5, barTop + five.y + 5, kFace},
      {"king's face, bottom row", barLeft + king.x + 5, barTop + king.y + 5, kFace},
      {"bar background right of the cards", barLeft + static_cast<std::int32_t>(bar->GetWidth()) - 10, barTop + five.y + 5, kBarTile},
      {"result box frame", boxLeft + 20, boxTop + 60, kBox},
      {"next base picture", boxLeft + 46 - 3 + 5, boxTop + 245, kBase},
  });
}

}  // namespace
}  // namespace game_test
