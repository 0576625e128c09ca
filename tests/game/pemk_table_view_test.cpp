/*
 * Checks the game's table view on fake hosts: which objects it creates, how it picks card sizes
 * and where it places things. Registering the view makes its pools and fields; SetArea then
 * chooses the card images and runs the layout, and Build repeats the layout on its own. The layout
 * reads the area, the host's table data and whichever child objects exist, so tests set up that
 * state first and compare centre positions afterwards. The last fixture repeats creation and
 * layout with a skin that lacks the images.
 */
#include "game/pemk_table_view.h"

#include <gtest/gtest.h>

#include "engine/core/canvas_object.h"
#include "engine/core/object_module.h"
#include "engine/core/sprite_object.h"
#include "engine/widgets/image_text_label.h"
#include "engine/widgets/event_queue_runner.h"
#include "game/pemk_game_data.h"
#include "tests/cardtable/table_view_fixture.h"

namespace game_test {
namespace {

// The card layer's fake host with the large-table flag readable and, on
// request, the game's own game data.
class GameTableHost : public cardtable_test::FakeTableHost {
 public:
  // The fake keeps the flag as a number the view can raise and lower; any positive value reads as
  // 1.
  std::int32_t IsLargeLayout() const override { return large > 0 ? 1 : 0; }
  // The game's own data is handed out only on request, so most tests run on the simpler base fake.
  // Layout tests that need a trick order or a current chair from the game's records switch it on
  // before the view is made.
  CGameDataBase* GetGameData() override {
    if (usePeMkData) return &pemk;
    return FakeTableHost::GetGameData();
  }
  // The boards show figures only while a game frame is there.
  ObjectId GetGameFrameId() const override { return frameId; }
  // Nonzero by default, so the boards find a frame and show their figures.
  ObjectId frameId = 1;
  bool usePeMkData = false;
  CPeMkGameData pemk;
};

class PeMkTableViewTest : public cardtable_test::TableViewTest {
 protected:
  PeMkTableViewTest() {
    // These images must be in place before a view is created, since a button whose image is
    // missing is left null.
    AddImage("btn_埋底", 70, 30, 4);
    AddImage(CPeMkCardGroup::kMarkImage, 12, 12);
  }
  CPeMkTableView* NewGameView(const WidgetArea& area) {
    view = Register(new CPeMkTableView(host));
    // The area comes after registration, because the layout works on objects that creation has
    // already made.
    view->SetArea(area);
    return view;
  }
  // A plain object of the size standing in for a box the view makes later.
  CanvasObject* Box(double w, double h) {
    auto* object = Register(new CanvasObject);
    object->SetSize(w, h);
    return object;
  }
  // The null check ends only this helper, not the calling test, so a table of positions goes on to
  // its next row after a missing object.
  static void ExpectAt(const SceneObject* object, double x, double y) {
    ASSERT_NE(object, nullptr);
    EXPECT_DOUBLE_EQ(object->GetX(), x);
    EXPECT_DOUBLE_EQ(object->GetY(), y);
  }
  // A button of one of the fixture's images, standing in for a button the
  // view's children make.
  Button* MakeButton(const char* image) { return view->CreateButton(image, EventRecord{}, nullptr, 0, 0, 0); }

  GameTableHost host;
  CPeMkTableView* view = nullptr;
};

// The large card depends on the width and on width divided by height. 800 x 300 takes the
// smallest, 71 x 96. In the middle widths a ratio of 1050 / 600 = 1.75 still gives 98 x 132, while
// 1056 / 600 = 1.76 drops to 82 x 110. For wider tables the switch lies higher, between 1428 / 600
// = 2.38 and 1434 / 600 = 2.39, so 1950 x 1000 at 1.95 keeps the big card.
TEST_F(PeMkTableViewTest, CardSizeFollowsWidthAndProportion) {
  const struct {
    std::int32_t w, h, largeW, largeH;
  } cases[] = {
      {800, 300, 71, 96},    {801, 600, 98, 132},   {1050, 600, 98, 132},  {1056, 600, 82, 110},
      {1200, 600, 82, 110},  {1201, 1000, 98, 132}, {1428, 600, 98, 132},  {1434, 600, 82, 110},
      {1940, 1000, 98, 132}, {1950, 1000, 98, 132},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
    // The area starts at (40, 30), so a size taken from the right and bottom edges instead of the
    // width and height would fail.
    NewGameView({40, 30, 40 + c.w, 30 + c.h});
    EXPECT_EQ(view->GetIntSetting(SETTING_LARGE_CARD_W), c.largeW);
    EXPECT_EQ(view->GetIntSetting(SETTING_LARGE_CARD_H), c.largeH);
    // From here to the chat colour the values are the same in every row: only the large card
    // reacts to the area.
    EXPECT_EQ(view->GetIntSetting(SETTING_SMALL_CARD_W), 50);
    EXPECT_EQ(view->GetIntSetting(SETTING_SMALL_CARD_H), 68);
    EXPECT_EQ(view->GetIntSetting(SETTING_BOARD_HEIGHT), 29);
    EXPECT_EQ(view->GetIntSetting(SETTING_OWN_NAME_COLOUR), 0x408000);
    EXPECT_EQ(view->GetIntSetting(SETTING_NAME_COLOUR), 0xF67130);
    EXPECT_EQ(view->GetIntSetting(SETTING_CHAT_COLOUR), 0x404040);
    // The cards pick the same large image.
    EXPECT_EQ(view->m_pCards[0]->m_nLargeW, c.largeW);
    // The last of the flying score cards is checked so that a size change reaches the end of that
    // pool too.
    EXPECT_EQ(view->m_apFlyingScoreCards[23]->m_nLargeH, c.largeH);
  }
}

TEST_F(PeMkTableViewTest, CreationMakesTheGamesPoolsAndFields) {
  NewGameView({0, 0, 1000, 600});
  EXPECT_STREQ(view->GetName(), kMainGameName);
  EXPECT_EQ(view->m_nPlayerCount, 4);
  EXPECT_EQ(view->m_nBidValue, 100);
  EXPECT_EQ(view->m_bRoundRunning, 0);
  EXPECT_EQ(view->m_nBoardHeight, 29);
  EXPECT_NE(view->m_hHandCursor, 0u);
  EXPECT_NE(view->m_hArrowCursor, 0u);
  // The arrays are larger than this game needs. Slots from 108 on must stay null, so code that
  // walks the whole array has to test each pointer.
  for (std::int32_t i = 0; i < CCardTableView::kMaxCards; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(view->m_pCards[i] != nullptr, i < 108);
    // The slots are typed by the base class; the cast proves that the game's own card class was
    // created in them.
    if (i < 108) {
      EXPECT_NE(dynamic_cast<CPeMkCardGroup*>(view->m_pCards[i]), nullptr);
    }
  }
  for (std::int32_t i = 0; i < CCardTableView::kMaxScoreCards; ++i) EXPECT_EQ(view->m_pScoreCards[i] != nullptr, i < 24);
  // Flying score cards exist from the start but must stay hidden until they are used.
  for (CPeMkCardGroup* card : view->m_apFlyingScoreCards) {
    ASSERT_NE(card, nullptr);
    EXPECT_FALSE(card->IsShown());
  }
  for (std::int32_t seat = 0; seat < 4; ++seat) EXPECT_NE(view->m_pBoards[seat], nullptr);
  ASSERT_NE(view->m_pEventQueue, nullptr);
  EXPECT_EQ(view->m_pEventQueue->GetParent(), view);
}

// Boards are stored by seat, which is counted from the own chair, so each chair is looked up
// through GetSeat. Start also has to replace a status left over from a running game with the
// waiting one.
TEST_F(PeMkTableViewTest, StartSeatsEveryChairAndWaitsForTheStart) {
  host.ownChair = 2;
  host.data.status = TS_PLAYING_GAME;
  NewGameView({0, 0, 1000, 600});
  view->Start();
  for (std::int32_t chair = 0; chair < 4; ++chair) EXPECT_EQ(view->m_pBoards[view->GetSeat(chair)]->m_nChair, chair);
  EXPECT_EQ(host.data.status, TS_WAITING_START);
}

// Build only moves what exists, so the objects the view would make later are put in by hand first.
// The area's centre is (510, 320), and the own hand's top edge is 620 - 29 - 132 = 459. The trump
// box, 100 high, rests on that edge with its centre at 409. The small buttons at the right stand
// 24 apart vertically and 60 apart horizontally.
TEST_F(PeMkTableViewTest, BuildPlacesEveryExistingObjectByTheArea) {
  // No chair is to move, so the clock goes to the middle column instead of beside a board.
  host.data.current = -1;
  NewGameView({10, 20, 1010, 620});  // W 1000, H 600: cards 98x132, board 29, small 68
  view->m_pBtnMaiDi = MakeButton("btn_埋底");
  view->m_pButtonJd = MakeButton("btnExchange");
  view->m_pButtonBj = MakeButton("btnExchange");
  view->m_pButtonD = MakeButton("btn_KanDi");
  view->m_pButtonJmd = MakeButton("btn_KanDi");
  view->m_pButtonXwz = MakeButton("btn_KanDi");
  view->m_pTrumpCallBox = Box(200, 100);
  view->m_pBidBox = Box(300, 200);
  view->m_pResultPanel = Box(300, 200);
  view->m_pSetBoard = Box(300, 200);
  view->m_pInfoPanel = Box(200, 60);
  view->m_pScoreNumber = new ImageNumber;
  view->RegisterObject(view->m_pScoreNumber);
  view->Build();

  const struct {
    double w, h;
  } info{view->m_pInfoPanel->GetWidth(), view->m_pInfoPanel->GetHeight()};
  const struct {
    const char* what;
    const SceneObject* object;
    double x, y;
  } cases[] = {
      {"bury button", view->m_pBtnMaiDi, 510, 414},
      {"button_jd", view->m_pButtonJd, 470, 414},
      {"button_bj", view->m_pButtonBj, 550, 414},
      {"throw", view->m_pBtnThrow, 510, 414},
      {"remind, empty trick", view->m_pBtnRemind, 510, 414},
      {"background", view->m_pBackground, 510, 320},
      {"trump box", view->m_pTrumpCallBox, 747, 409},
      {"clock without a current chair", view->m_pClock, 510, 222},
      {"trick points, area left not added", view->m_pScoreNumber, 995, 50},
      {"auto-play", view->m_pBtnAutoPlay, 978, 603},
      {"look at the bottom", view->m_pBtnKanDi, 978, 579},
      {"look at the points", view->m_pBtnKanFen, 978, 555},
      {"look at the last trick", view->m_pBtnLastThrow, 978, 531},
      {"button_d", view->m_pButtonD, 918, 603},
      {"button_jmd", view->m_pButtonJmd, 858, 603},
      {"button_xwz", view->m_pButtonXwz, 798, 603},
      {"ask to see cards", view->m_pBtnAskCardView, 53, 600},
      // The panel takes the size its drawing needs.
      {"base info at the corner", view->m_pInfoPanel, 10 + info.w / 2, 20 + info.h / 2},
      {"bid box", view->m_pBidBox, 510, 310},
      {"result box", view->m_pResultPanel, 510, 295},
      {"settings board", view->m_pSetBoard, 510, 320},
      {"start button", view->m_pBtnStartGame, 510, 470},
      {"slogan", view->m_pSlogan, 510, 470 + 41},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectAt(c.object, c.x, c.y);
  }
}

// The same area as the test before, but with state that shifts things. With the own figure
// showing, the start button moves from (510, 470) to (676, 456), and the slogan stays 41 below it.
// A trick that has begun moves the remind button 41 to the left of the centre. A current chair
// takes the clock to that seat's board.
TEST_F(PeMkTableViewTest, BuildPlacesByTheTableState) {
  host.players[0] = BoardPlayer{"我", 5, 1};
  host.usePeMkData = true;
  NewGameView({10, 20, 1010, 620});
  view->m_pBottomTip = view->CreateCanvas(100, 40, 0);
  // Must come before Build, which looks at whether the own figure is showing when it places the
  // start button.
  view->RefreshOwnBoard();  // the own figure shows
  host.pemk.GetTableData().bout.nTrickOrder[0] = 2;
  host.pemk.GetTableData().play.nCurrentChair = 1;
  view->Build();
  ExpectAt(view->m_pBtnStartGame, 510 + 166, 620 - 29 - 135);
  ExpectAt(view->m_pSlogan, 510 + 166, 620 - 29 - 135 + 41);
  ExpectAt(view->m_pBtnRemind, 510 - 41, 414);
  // 50 is half the tip's width of 100, so its left edge lies 35 right of the centre; the height
  // works out to 414, level with the buttons.
  ExpectAt(view->m_pBottomTip, 510 + 35 + 50, 620 - 15 - 29 - 132 - 30);
  const BoardPoint clock = view->m_pBoards[view->GetSeat(1)]->GetClockPosition(0);
  ExpectAt(view->m_pClock, clock.x, clock.y);
}

// SetArea raises the large-table flag for a 1600 x 700 table, and the layout uses it up: the panel
// is inset by 10 both ways and the flag returns to 0. A bare Build afterwards therefore puts the
// panel flush in the corner again.
TEST_F(PeMkTableViewTest, LargeTableInsetsTheBaseInfoOnceAndClearsTheFlag) {
  NewGameView({0, 0, 1000, 600});
  view->m_pInfoPanel = Box(200, 60);
  view->SetArea({0, 0, 1600, 700});
  ExpectAt(view->m_pInfoPanel, view->m_pInfoPanel->GetWidth() / 2 + 10, view->m_pInfoPanel->GetHeight() / 2 + 10);
  EXPECT_EQ(host.large, 0);
  view->Build();  // without SetArea the flag stays down
  ExpectAt(view->m_pInfoPanel, view->m_pInfoPanel->GetWidth() / 2, view->m_pInfoPanel->GetHeight() / 2);
}

// The layout runs again on every resize, so it must reuse its objects; the module's object count
// would reveal any extra one.
TEST_F(PeMkTableViewTest, ASecondBuildMovesAndCreatesNothing) {
  NewGameView({0, 0, 800, 600});
  const std::uint32_t objects = objects_->GetObjectCount();
  view->SetArea({100, 50, 1300, 650});
  EXPECT_EQ(objects_->GetObjectCount(), objects);
  ExpectAt(view->m_pBackground, 700, 350);
  // The status tip moves with the area too (a restored window keeps it off the hand).
  ASSERT_NE(view->m_pTrumpChoiceTip, nullptr);
  ExpectAt(view->m_pTrumpChoiceTip, 700, 350);
  // Size class 2 goes with the 82 x 110 card of a 1200 x 600 table, so the cards changed image
  // with the resize.
  EXPECT_EQ(view->m_pCards[0]->m_nSizeClass, 2);  // 1200 x 600
  view->Build();
  EXPECT_EQ(objects_->GetObjectCount(), objects);
}

// Built on the plain widget fixture, without the images the card table fixtures add.
class BareSkinTest : public widget_test::WidgetTest {
 protected:
  GameTableHost host;
};

// With no images the sizes read 0 and image-based objects such as the throw button and the
// background are null, yet the full card pool is made. The layout must therefore accept null
// children and zero sizes.
TEST_F(BareSkinTest, MissingImagesLeaveZeroSizesAndTheLayoutRuns) {
  auto* view = Register(new CPeMkTableView(host));
  view->SetArea({0, 0, 900, 600});
  for (const std::int32_t key : {SETTING_BOARD_HEIGHT, SETTING_LARGE_CARD_W, SETTING_LARGE_CARD_H,
                                 SETTING_SMALL_CARD_W, SETTING_SMALL_CARD_H})
    EXPECT_EQ(view->GetIntSetting(key), 0) << key;
  EXPECT_EQ(view->m_pBtnThrow, nullptr);
  EXPECT_EQ(view->m_pBackground, nullptr);
  ASSERT_NE(view->m_pCards[107], nullptr);
  EXPECT_EQ(view->m_pCards[107]->m_nLargeW, 0);
  // A second width takes another branch of the card size choice, which must also cope with a
  // missing image.
  view->SetArea({0, 0, 1200, 600});
  EXPECT_EQ(view->GetIntSetting(SETTING_LARGE_CARD_W), 0);
}

}  // namespace
}  // namespace game_test
