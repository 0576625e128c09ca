// The speech bubble on the game's player boards: the board of the speaker's
// seat shows the line beside it for five seconds (faces looping in their
// cells), a new line restarts the time, it hides by itself, and a low table
// or a board outside the scene shows nothing.
#include "game/pemk_player_board.h"

#include <gtest/gtest.h>

#include "engine/core/canvas_object.h"
#include "engine/core/sprite_object.h"
#include "game/pemk_table_view.h"
#include "port/glyphs.h"
#include "testing/fake_glyph_rasterizer.h"
#include "tests/cardtable/table_view_fixture.h"

namespace game_test {
namespace {

class BoardBubbleTest : public cardtable_test::TableViewTest {
 protected:
  BoardBubbleTest() {
    AddImage("chat", 180, 120, 5);
    AddImage("qmf加油", 40, 40, 4);
    AddImage(CPeMkCardGroup::kMarkImage, 12, 12);
    host.ownChair = 2;
  }
  void MakeView(const WidgetArea& area) {
    view = Register(new CPeMkTableView(host));
    view->SetArea(area);
  }
  CPeMkPlayerBoard* Board(std::int32_t chair) { return view->GameBoardOfChair(chair); }
  static bool Shown(CChatBubble* bubble) { return bubble && bubble->GetBubble() && bubble->GetBubble()->IsShown(); }
  void Wait(std::uint32_t ms) {
    for (std::uint32_t t = 0; t < ms; t += 50) Tick(50);
  }

  ksl_testing::FakeGlyphRasterizer glyphs_;
  port::ScopedGlyphRasterizer glyphScope_{glyphs_};
  cardtable_test::FakeTableHost host;
  CPeMkTableView* view = nullptr;
};

TEST_F(BoardBubbleTest, TheSpeakersBoardShowsTheLineForFiveSeconds) {
  MakeView({0, 0, 1000, 700});

  CPeMkPlayerBoard* board = Board(1);  // the right-hand seat of the own chair 2
  ASSERT_NE(board, nullptr);
  ASSERT_EQ(board->m_nSeat, 3);
  EXPECT_EQ(board->FindChatBubble(), nullptr);
  board->PlaceChatBubble();  // nothing to place before the first line
  EXPECT_EQ(board->FindChatBubble(), nullptr);

  board->ShowChatBubble("#加油快点出牌");
  CChatBubble* bubble = board->FindChatBubble();
  ASSERT_NE(bubble, nullptr);
  EXPECT_TRUE(Shown(bubble));
  EXPECT_EQ(bubble->GetFaceSprites().size(), 1u);
  // Beside the right-hand board: x = 1000 - 29 - 93.5 - 130, y = 350 - 100.
  EXPECT_EQ(bubble->GetBubble()->GetX(), 747);
  EXPECT_EQ(bubble->GetBubble()->GetY(), 250);
  // Other boards stay quiet.
  EXPECT_EQ(Board(0)->FindChatBubble(), nullptr);

  Wait(2000);
  board->ShowChatBubble("第二句");  // a new line restarts the time
  EXPECT_EQ(board->FindChatBubble(), bubble);  // the same bubble
  EXPECT_TRUE(bubble->GetFaceSprites().empty());
  Wait(4500);
  EXPECT_TRUE(Shown(bubble));
  Wait(700);
  EXPECT_FALSE(Shown(bubble));  // the board heard the time-out
}

TEST_F(BoardBubbleTest, TheBoardsOwnTimeOutEventHidesItToo) {
  MakeView({0, 0, 1000, 700});
  CPeMkPlayerBoard* board = Board(0);
  ASSERT_NE(board, nullptr);
  board->ShowChatBubble("#加油");
  ASSERT_TRUE(Shown(board->FindChatBubble()));
  board->OnEvent(MakeEvent(board->GetId(), BOARD_EV_BUBBLE_TIMEOUT, 0, 0));
  EXPECT_FALSE(Shown(board->FindChatBubble()));
  EXPECT_TRUE(board->FindChatBubble()->GetFaceSprites().empty());
}

TEST_F(BoardBubbleTest, ALowTableShowsNoBubble) {
  MakeView({0, 0, 1000, 599});
  CPeMkPlayerBoard* board = Board(0);
  ASSERT_NE(board, nullptr);
  board->ShowChatBubble("#加油");
  EXPECT_FALSE(Shown(board->FindChatBubble()));
}

TEST_F(BoardBubbleTest, ABoardOutsideTheSceneShowsNothing) {
  MakeView({0, 0, 1000, 700});
  CPeMkPlayerBoard loose(*view);
  loose.ShowChatBubble("#加油");
  EXPECT_EQ(loose.GetChatBubble(), nullptr);
}

}  // namespace
}  // namespace game_test
