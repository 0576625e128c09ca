// The game's player boards and settings board on a real X display (the
// suite runs this under Xvfb): four boards at their edges with a banker
// icon, a mark icon and the auto-play sign, and the settings board opened
// over the table by the frame's toggle, read back from the window by
// region. Skipped when no display opens.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/sprite_object.h"
#include "engine/media/paint_module.h"
#include "engine/widgets/check_box.h"
#include "game/pemk_app.h"
#include "game/pemk_game_frame.h"
#include "game/pemk_player_board.h"
#include "game/pemk_table_view.h"
#include "game/settings_board.h"
#include "tests/game/game_display_fixture.h"
#include "tests/support/display_window.h"
#include "tests/support/paint_images.h"
#include "tests/support/skip_missing.h"

namespace game_test {
namespace {

constexpr std::uint32_t kBoard = 0xFF8040A0;
constexpr std::uint32_t kBanker = 0xFFE0C020;
constexpr std::uint32_t kMark = 0xFF20C0E0;
constexpr std::uint32_t kAutoPlay = 0xFF40E040;
constexpr std::uint32_t kSetBoard = 0xFFD0D0D0;
constexpr std::uint32_t kBoxClear = 0xFF202020;
constexpr std::uint32_t kBoxSet = 0xFFF03030;
constexpr std::uint32_t kOk = 0xFF3060F0;

class BoardsDisplayTest : public GameFrameDisplayTest {
 protected:
  // Stops the pulse of a shown icon at full opacity, so that its colour reads back.
  static void Settle(CPeMkPlayerBoard* board, SpriteObject* icon) {
    board->CancelObjectEffects(icon->GetId());
    icon->SetAlpha(1.0);
    icon->NotifyChanged();
  }
};

TEST_F(BoardsDisplayTest, FourBoardsWithIconsAndTheOpenSettingsBoard) {
  std::string error;
  if (!OpenDesktop(error)) KSL_SKIP_MISSING("no X display: " << error);
  ASSERT_TRUE(OpenWindow("pemk", port::Rect{10, 10, 1010, 710}));
  auto* frame = new CPeMkGameFrame(app_);
  window_->InitEngine(frame);
  auto* paint = dynamic_cast<PaintModule*>(window_->GetCore().GetModule(MODULE_ID_PAINT));
  ASSERT_NE(paint, nullptr);
  testing_support::AddSolidImage(*paint, "PlayerBoardSmall", 160, 30, {kBoard, kBoard, kBoard, kBoard});
  testing_support::AddPaintImage(*paint, "animation_Banker", 20, 20, 1, 100, kBanker);
  testing_support::AddPaintImage(*paint, "庄", 20, 20, 1, 100, kBanker);
  testing_support::AddPaintImage(*paint, "图标_亮", 20, 20, 1, 100, kMark);
  testing_support::AddPaintImage(*paint, "animation_AutoPlay", 20, 20, 2, 100, kAutoPlay);
  testing_support::AddPaintImage(*paint, "bit_gamesetboard", 260, 220, 1, 100, kSetBoard);
  testing_support::AddSolidImage(*paint, "复选框", 16, 16, {kBoxClear, kBoxSet});
  testing_support::AddPaintImage(*paint, "btn_gameset_ok", 60, 24, 4, 100, kOk);
  testing_support::AddPaintImage(*paint, "btn_gameset_cancel", 60, 24, 4, 100, kOk);
  auto* view = dynamic_cast<CPeMkTableView*>(frame->GetMainGame());
  ASSERT_NE(view, nullptr);

  // The skin's pictures came after the view was made: the boards and the
  // settings board are made again from them.
  // Without launch data the view has no own chair and made no boards: the
  // boards of seats 0..3 show chairs 0..3.
  for (std::int32_t seat = 0; seat < 4; ++seat) {
    auto* board = dynamic_cast<CPeMkPlayerBoard*>(view->m_pBoards[seat]);
    if (!board) {
      board = new CPeMkPlayerBoard(*view);
      view->RegisterObject(board);
      view->m_pBoards[seat] = board;
    }
    board->CreateParts(seat);
    board->SetPlayer(seat);
  }
  app_.m_GameSet.nMusic = 1;
  app_.m_GameSet.nSoundEffect = 0;
  auto* settings = new CGameSetBoard(&app_.m_GameSet);
  view->RegisterObject(settings);
  view->m_pSetBoard = settings;
  frame->Build();
  for (CPlayerBoard* board : view->m_pBoards)
    if (board) board->Place();  // by seat: the view places them by chair
  view->OnEvent(MakeEvent(view->GetId(), CMD_TOGGLE_GAMESET, 0, 0));
  ASSERT_TRUE(settings->IsShown());

  auto* own = dynamic_cast<CPeMkPlayerBoard*>(view->m_pBoards[0]);
  auto* left = dynamic_cast<CPeMkPlayerBoard*>(view->m_pBoards[1]);
  auto* top = dynamic_cast<CPeMkPlayerBoard*>(view->m_pBoards[2]);
  auto* right = dynamic_cast<CPeMkPlayerBoard*>(view->m_pBoards[3]);
  left->ShowBanker(1);
  top->ShowMarkIcon(1);
  right->ShowAutoPlay(1);
  Settle(left, left->m_pBankerSprite);
  Settle(top, top->m_pMarkIcon);
  Settle(right, right->m_pStatusSprite);
  frame->RedrawAll();

  const double sx = settings->GetLeft(), sy = settings->GetTop();
  ExpectShown({
      {"own board", own->GetX() - 40, own->GetY(), kBoard},
      {"left board, turned", left->GetX(), left->GetY() + 40, kBoard},
      {"top board", top->GetX() + 40, top->GetY(), kBoard},
      {"right board, turned", right->GetX(), right->GetY() + 40, kBoard},
      {"banker on the left board", left->m_pBankerSprite->GetX(), left->m_pBankerSprite->GetY(), kBanker},
      {"mark on the top board", top->m_pMarkIcon->GetX(), top->m_pMarkIcon->GetY(), kMark},
      {"auto-play on the right board", right->m_pStatusSprite->GetX(), right->m_pStatusSprite->GetY(), kAutoPlay},
      {"settings board", sx + 20, sy + 12, kSetBoard},
      {"music box set", sx + 40, sy + 55, kBoxSet},
      {"effects box clear", sx + 40, sy + 80, kBoxClear},
      {"OK button", sx + 84, sy + 177, kOk},
  });
  // The side boards stand turned at the table's edges, the own one at the bottom.
  EXPECT_EQ(left->GetAngle(), 270);
  EXPECT_EQ(right->GetAngle(), 90);
  EXPECT_GT(own->GetY(), top->GetY());
}

}  // namespace
}  // namespace game_test
