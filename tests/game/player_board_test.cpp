/*
 * Exercises the player board of the table view: where the four boards sit, what each shows for its
 * player, and how icons, score digits, clock and ready animation behave. The tests share one
 * pattern: set the host's fields, build a scene, seat a player with SetPlayer, then drive the
 * board directly or change the table data and call RefreshFromTableData. Timed effects move only
 * as Tick advances the engine, so each animation check runs a fixed amount of simulated time. View
 * and table settings are written after NewSceneView and before the call that reads them.
 */
#include "game/pemk_player_board.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/canvas_object.h"
#include "engine/core/sprite_object.h"
#include "engine/widgets/image_text_label.h"
#include "table_scene_fixture.h"

namespace game_test {
namespace {

class PlayerBoardTest : public TableSceneTest {
 protected:
  PlayerBoardTest() {
    // The second value is the character. The four chairs cover both outcomes: characters 5 and 7
    // give a figure, 0 and 1 give none.
    host.players[0] = BoardPlayer{"north", 5, 100};
    host.players[1] = BoardPlayer{"<c=255>east", 0, 101};
    host.players[2] = BoardPlayer{"south", 1, 102};
    host.players[3] = BoardPlayer{"west", 7, 103};
    AddImage("figure7_3", CPlayerBoard::kFigureWidth, CPlayerBoard::kFigureHeight);
    AddImage("figure7_1", 16, 16);
  }
  CPeMkPlayerBoard* Board(std::int32_t chair) { return view->GameBoardOfChair(chair); }
  // A null part counts as not shown, so a false result alone doesn't prove that the part exists.
  static bool Shown(const SceneObject* object) { return object && object->IsShown(); }
  // Ticks in 10 ms steps for `ms`, keeping each new value of the digits.
  std::vector<std::int32_t> CountFor(CPeMkPlayerBoard* board, std::uint32_t ms) {
    std::vector<std::int32_t> values;
    for (std::uint32_t t = 0; t < ms; t += 10) {
      Tick(10);
      const std::int32_t v = board->m_pScoreNumber->GetValue();
      // Repeated samples collapse into one entry, so the result is the sequence of distinct steps.
      // Sampling starts after the first tick; the value standing before the call is recorded only
      // if it is still there then.
      if (values.empty() || values.back() != v) values.push_back(v);
    }
    return values;
  }
};

TEST_F(PlayerBoardTest, FourBoardsSitRoundTheOwnChairAtTheirEdges) {
  for (std::int32_t own = 0; own < 4; ++own) {
    SCOPED_TRACE(own);
    host.ownChair = own;
    NewSceneView({20, 10, 1020, 610});  // W 1000, H 600, board image 121 x 29
    // Boards are stored by seat, not by chair: whichever chair is the own one gets index 0, the
    // bottom edge.
    EXPECT_EQ(view->GameBoardOfChair(own), view->m_pBoards[0]);
    // The area's middle is (520, 310), and half the board's height, 29 / 2, truncates to 14. That
    // gives 610 - 14 = 596 at the bottom, 10 + 14 = 24 at the top and 1020 - 14 = 1006 at the
    // right. The left board stands 13 in from its edge, at 33. The side boards are turned, so
    // their height runs across the table.
    const struct {
      double x, y, angle;
    } at[] = {{520, 596, 0}, {33, 310, 270}, {520, 24, 0}, {1006, 310, 90}};
    for (std::int32_t seat = 0; seat < 4; ++seat) {
      SCOPED_TRACE(seat);
      CPeMkPlayerBoard* board = BoardAtSeat(seat);
      ASSERT_NE(board, nullptr);
      EXPECT_EQ(board->m_nSeat, seat);
      EXPECT_EQ(board->GetX(), at[seat].x);
      EXPECT_EQ(board->GetY(), at[seat].y);
      EXPECT_EQ(board->GetAngle(), at[seat].angle);
      EXPECT_EQ(std::string(board->GetName()), "玩家姓名板" + std::to_string(seat));
      EXPECT_FALSE(board->IsShown());  // empty until a player sits there
    }
  }
}

TEST_F(PlayerBoardTest, APlayerShowsWithFigurePortraitAndBadgeByRecordAndMatch) {
  // The status sprite needs both a match and a badge: the first row sets a badge without a match,
  // the last a match without a badge, and neither shows it.
  const struct {
    const char* what;
    std::int32_t chair;
    bool match;
    std::int32_t badge;
    bool figure, status;
  } cases[] = {
      {"character 5, no match", 0, false, 2, true, false},
      {"character 0: no figure", 1, false, -1, false, false},
      {"character 1: no figure", 2, false, -1, false, false},
      {"match with a badge", 3, true, 4, true, true},
      {"match without a badge", 0, true, -1, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    host.match = c.match;
    NewSceneView();
    if (c.badge >= 0) view->badges[c.chair] = c.badge;
    CPeMkPlayerBoard* board = Board(c.chair);
    board->SetPlayer(c.chair);
    EXPECT_TRUE(board->IsShown());
    EXPECT_EQ(board->m_nChair, c.chair);
    EXPECT_EQ(board->IsFigureShown() != 0, c.figure);
    EXPECT_EQ(Shown(board->m_pStatusSprite), c.status);
    if (c.status) {
      EXPECT_EQ(board->m_pStatusSprite->GetWidth(), 18);  // the badge's frame
    }
    EXPECT_FALSE(Shown(board->m_pScoreNumber));
    EXPECT_EQ(board->m_pScoreNumber->GetValue(), 0);
  }
}

TEST_F(PlayerBoardTest, NoChairOrNoPartsDoNothing) {
  NewSceneView();
  CPeMkPlayerBoard* board = Board(1);
  board->SetPlayer(-1);
  EXPECT_FALSE(board->IsShown());
  EXPECT_EQ(board->m_nChair, -1);
  board->Redraw();
  board->AddScore(5);
  board->RefreshFromTableData();
  EXPECT_FALSE(Shown(board->m_pScoreNumber));

  // A board whose parts were never made.
  auto* bare = Register(new CPeMkPlayerBoard(*view));
  // For these calls the check is that they return with every part pointer unset. The two reads at
  // the end see the state after ClearForRound and Reset.
  bare->ShowBanker(1);
  bare->ShowMarkIcon(1);
  bare->ShowAutoPlay(1);
  bare->ShowOffline(1);
  bare->AddScore(10);
  bare->LayoutScore();
  bare->ClearForRound();
  bare->Reset();
  EXPECT_EQ(bare->IsOffline(), 0);
  EXPECT_EQ(bare->IsFigureShown(), 0);
}

TEST_F(PlayerBoardTest, IconsPulseInFromTransparentAndEndOpaque) {
  NewSceneView();
  CPeMkPlayerBoard* board = Board(0);
  board->SetPlayer(0);
  board->ShowBanker(1);
  board->ShowMarkIcon(1);
  // No tick has run yet, so this catches the starting alpha.
  for (SpriteObject* icon : {board->m_pBankerSprite, board->m_pMarkIcon}) {
    EXPECT_TRUE(icon->IsShown());
    EXPECT_DOUBLE_EQ(icon->GetAlpha(), 0.0);
  }
  // Up to opaque, down to 0.3 and up again, three times, 0.1 every 200 ms.
  bool turned = false;
  // 600 ticks of 30 ms are 18 s, longer than the whole pulse: about 2 s for the first rise and 2.8
  // s for each fall to 0.3 and back.
  for (int i = 0; i < 600; ++i) {
    Tick(30);
    const double alpha = board->m_pBankerSprite->GetAlpha();
    // This window covers roughly 3.0 to 4.5 s. The first rise ends near 2 s, so an icon that
    // merely faded in would stay at 1.0 here; a value under 0.95 proves that it fell again.
    if (i > 100 && i < 150 && alpha < 0.95) turned = true;
  }
  EXPECT_TRUE(turned);
  EXPECT_DOUBLE_EQ(board->m_pBankerSprite->GetAlpha(), 1.0);
  EXPECT_DOUBLE_EQ(board->m_pMarkIcon->GetAlpha(), 1.0);
  EXPECT_EQ(board->m_bBanker, 1);
  board->ShowBanker(0);
  board->ShowMarkIcon(0);
  EXPECT_FALSE(board->m_pBankerSprite->IsShown());
  EXPECT_FALSE(board->m_pMarkIcon->IsShown());
}

TEST_F(PlayerBoardTest, TheStatusSpriteShowsTheLastOfBadgeAutoPlayAndOffline) {
  host.match = true;
  NewSceneView();
  view->badges[2] = 3;
  CPeMkPlayerBoard* board = Board(2);
  board->SetPlayer(2);
  EXPECT_TRUE(Shown(board->m_pStatusSprite));
  board->ShowAutoPlay(1);
  // Badge, auto-play and offline share one sprite, so the width tells which image it holds: 20
  // here, 18 for a badge.
  EXPECT_EQ(board->m_pStatusSprite->GetWidth(), 20);
  board->ShowAutoPlay(0);  // the badge goes too, until the next SetPlayer
  EXPECT_FALSE(Shown(board->m_pStatusSprite));
  board->ShowOffline(1);
  EXPECT_TRUE(Shown(board->m_pStatusSprite));
  EXPECT_EQ(board->IsOffline(), 1);
  board->ClearForRound();
  EXPECT_FALSE(Shown(board->m_pStatusSprite));
  EXPECT_EQ(board->IsOffline(), 0);
  // The match and the view's badge entry are unchanged, so seating the player again brings the
  // badge back after the clear.
  board->SetPlayer(2);
  EXPECT_TRUE(Shown(board->m_pStatusSprite));
}

TEST_F(PlayerBoardTest, PointsCountInStepsOfAFifthPlusOneEveryTenthOfASecond) {
  NewSceneView();
  CPeMkPlayerBoard* board = Board(1);
  board->SetPlayer(1);
  // The digits are laid out only for a chair with points: LayoutScore hides them when nPoints is
  // 0, so the table data has to agree with the score being added.
  Table().chairs[1].nPoints = 7;
  board->AddScore(7);
  EXPECT_TRUE(Shown(board->m_pScoreNumber));
  // The step is 7 / 5 + 1 = 2 and the last one is cut to land on 7. No leading 0 is expected, so
  // the first step must be in place by the first 10 ms tick.
  EXPECT_EQ(CountFor(board, 600), (std::vector<std::int32_t>{2, 4, 6, 7}));
}

TEST_F(PlayerBoardTest, ASecondCountStartsFromTheValueShownAndAReplaySetsTheSum) {
  NewSceneView();
  CPeMkPlayerBoard* board = Board(1);
  board->SetPlayer(1);
  Table().chairs[1].nPoints = 15;
  board->AddScore(10);               // steps of 3
  // 150 ms is too short for the four steps 3, 6, 9, 10, so the count is interrupted midway.
  const std::vector<std::int32_t> first = CountFor(board, 150);
  ASSERT_FALSE(first.empty());
  const std::int32_t shown = board->m_pScoreNumber->GetValue();
  EXPECT_LT(shown, 10);
  board->AddScore(5);                // from the value shown to it + 5
  CountFor(board, 1000);
  // The unfinished part of the first count is dropped: if 6 was showing, the digits end at 11, not
  // at the table's 15.
  EXPECT_EQ(board->m_pScoreNumber->GetValue(), shown + 5);

  // In a replay nothing is animated: with no tick between the calls, 10 and 5 must already add up
  // to 15. The clear first takes the digits back to 0.
  host.replay = true;
  board->ClearForRound();
  board->AddScore(10);
  board->AddScore(5);
  EXPECT_EQ(board->m_pScoreNumber->GetValue(), 15);
}

TEST_F(PlayerBoardTest, ScoreDigitsStandRightOfTheNameOnTheTurnedBoard) {
  NewSceneView({0, 0, 1000, 600});
  Table().chairs[1].nPoints = 10;
  CPeMkPlayerBoard* side = Board(1);  // seat 1, turned by 270
  side->SetPlayer(1);
  side->AddScore(10);
  // Unturned the digits would stand at left + 121 / 2 + 56 + 45 on the
  // board's line; turned by 270 around the board's centre they stand below it.
  const double offset = std::trunc(side->GetLeft() + 60 + 56 + 45.0) - side->GetX();
  EXPECT_EQ(side->GetAngle(), 270);
  EXPECT_EQ(offset, 100);
  EXPECT_NEAR(side->m_pScoreNumber->GetX(), side->GetX(), 1e-3);
  EXPECT_NEAR(side->m_pScoreNumber->GetY(), side->GetY() + offset, 1e-3);
  Table().chairs[1].nPoints = 0;
  side->LayoutScore();
  EXPECT_FALSE(Shown(side->m_pScoreNumber));
}

TEST_F(PlayerBoardTest, TheClockStandsBesideTheSeatAndLeftOfTheOwnButtons) {
  // For seat 0 the height stays 391 and the status picks how far left of the middle (500) the
  // clock moves: 80, 200 or 120, to clear the buttons of that phase. Status 0x2 and an onlooker
  // get no shift.
  const struct {
    std::int32_t seat;
    std::uint32_t status;
    bool lookOn;
    std::int32_t x, y;
  } cases[] = {
      {1, 0x101, false, 180, 300},
      {3, 0x101, false, 820, 300},
      {2, 0x101, false, 500, 68 + 29 + 18},
      {0, 0x101, false, 420, 600 - 132 - 29 - 48},
      {0, 0x200001, false, 300, 391},
      {0, 0x800001, false, 420, 391},
      {0, 0x2000001, false, 380, 391},
      {0, 0x2, false, 500, 391},
      {0, 0x101, true, 500, 391},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.seat << " " << std::hex << c.status);
    host.lookOn = c.lookOn;
    NewSceneView({0, 0, 1000, 600});
    Table().play.dwStatus = c.status;
    EXPECT_EQ(BoardAtSeat(c.seat)->GetClockPosition(0), (BoardPoint{c.x, c.y}));
  }
}

TEST_F(PlayerBoardTest, TheReadyAnimationStandsBesideTheFigureOrInTheTable) {
  NewSceneView({0, 0, 1000, 600});
  // Only the own seat is placed beside its figure. Chairs 1 and 3 mirror each other, 200 from
  // either edge, although just chair 3 has a figure.
  const struct {
    std::int32_t chair;  // own chair 0: seat = chair
    double x, y;
  } cases[] = {{0, 500 + 107, 450}, {1, 200, 300}, {2, 500, 200}, {3, 800, 300}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chair);
    CPeMkPlayerBoard* board = Board(c.chair);
    board->SetPlayer(c.chair);
    board->ShowReady();
    EXPECT_EQ(board->m_pStateAnim->GetX(), c.x);
    EXPECT_EQ(board->m_pStateAnim->GetY(), c.y);
  }
  Board(0)->HideFigure();
  // The position is worked out by ShowReady, so it is called again once the figure is gone.
  Board(0)->ShowReady();
  EXPECT_EQ(Board(0)->m_pStateAnim->GetY(), 450);  // 3H/4 without the figure
}

TEST_F(PlayerBoardTest, TableDataRebuildsMarksBankerSideStatusAndPoints) {
  // The partner sits opposite the banker, two chairs on: banker 1 gives 3. The row without a
  // banker uses chair 1 because -1 + 2 is 1, so unguarded arithmetic would wrongly make it the
  // partner. Flags 24 combine 8 and 16 to check which one wins.
  const struct {
    const char* what;
    std::int32_t chair, banker, show;
    std::uint32_t flags;
    bool lookOn;
    bool mark, banker_, partner, offline, autoPlay;
  } cases[] = {
      {"banker and show chair", 1, 1, 1, 0, false, true, true, false, false, false},
      {"the banker's partner", 3, 1, 0, 0, false, false, false, true, false, false},
      {"no banker: no partner", 1, -1, -1, 0, false, false, false, false, false, false},
      {"away by flag 8", 2, 0, 0, 8, false, false, false, true, true, false},
      {"away by flag 32", 1, 0, 0, 32, false, false, false, false, true, false},
      {"auto-play", 3, 0, 0, 16, false, false, false, false, false, true},
      {"away wins over auto-play", 3, 0, 0, 24, false, false, false, false, true, false},
      {"the own chair's flags are not shown", 0, 2, 2, 16, false, false, false, true, false, false},
      {"an onlooker sees them", 0, 2, 2, 16, true, false, false, true, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    host.lookOn = c.lookOn;
    NewSceneView();
    Table().play.nFirstChair = c.banker;
    Table().play.nClockChair = c.show;
    Table().bout.dwChairStatus[c.chair] = c.flags;
    Table().chairs[c.chair].nPoints = 0;
    CPeMkPlayerBoard* board = Board(c.chair);
    board->SetPlayer(c.chair);
    board->RefreshFromTableData();
    EXPECT_EQ(Shown(board->m_pMarkIcon), c.mark);
    EXPECT_EQ(Shown(board->m_pBankerSprite), c.banker_);
    EXPECT_EQ(board->m_bPartner != 0, c.partner);
    EXPECT_EQ(board->IsOffline() != 0, c.offline);
    EXPECT_EQ(Shown(board->m_pStatusSprite), c.offline || c.autoPlay);
    EXPECT_FALSE(Shown(board->m_pScoreNumber));
  }
}

TEST_F(PlayerBoardTest, RefreshedPointsCountFromZeroAndTheMarkStaysUntilTheRoundIsCleared) {
  NewSceneView();
  CPeMkPlayerBoard* board = Board(2);
  board->SetPlayer(2);
  Table().play.nClockChair = 2;
  Table().chairs[2].nPoints = 25;
  board->RefreshFromTableData();
  // Steps of 25 / 5 + 1 = 6 give 6, 12, 18, 24, 25, about half a second, well inside the 2 s.
  CountFor(board, 2000);
  EXPECT_EQ(board->m_pScoreNumber->GetValue(), 25);
  Table().play.nClockChair = 1;  // no longer the show chair
  // A refresh can turn the mark on but doesn't take it off; that is left to ClearForRound.
  board->RefreshFromTableData();
  EXPECT_TRUE(Shown(board->m_pMarkIcon));
  board->ClearForRound();
  EXPECT_FALSE(Shown(board->m_pMarkIcon));
  EXPECT_FALSE(Shown(board->m_pScoreNumber));
  EXPECT_EQ(board->m_pScoreNumber->GetValue(), 0);
  EXPECT_EQ(board->m_bPartner, 0);
  EXPECT_EQ(board->m_bBanker, 0);
}

TEST_F(PlayerBoardTest, TheRemainingCardNumberNeverShows) {
  NewSceneView();
  for (std::int32_t chair = 0; chair < 4; ++chair) {
    CPeMkPlayerBoard* board = Board(chair);
    board->SetPlayer(chair);
    // Without this assertion a missing part would pass the checks below, since Shown is false for
    // null.
    ASSERT_NE(board->m_pCardsLeft, nullptr);
    board->SetCardsLeft(15);
    EXPECT_FALSE(Shown(board->m_pCardsLeft));
    board->ShowCardsLeftAt(100, 100);
    EXPECT_FALSE(Shown(board->m_pCardsLeft));
  }
}

TEST_F(PlayerBoardTest, ResetEmptiesTheBoard) {
  NewSceneView();
  CPeMkPlayerBoard* board = Board(3);
  // Chair 3's character has a figure, so the final figure check shows that Reset removed it.
  board->SetPlayer(3);
  board->ShowReady();
  board->ShowAutoPlay(1);
  board->Reset();
  EXPECT_EQ(board->m_nChair, -1);
  EXPECT_FALSE(board->IsShown());
  EXPECT_FALSE(Shown(board->m_pStateAnim));
  EXPECT_FALSE(Shown(board->m_pStatusSprite));
  EXPECT_EQ(board->IsFigureShown(), 0);
}

}  // namespace
}  // namespace game_test
