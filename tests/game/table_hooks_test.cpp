// What the frame and the notices reach in the game's own table view: the
// close of a series' last result brings the start button back, an entry
// into a running round draws it again and answers the server, a table
// record that arrives during a round is drawn, the end of a match round's
// wait releases the frame's queue, and an accepted start reaches the view.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/canvas_object.h"
#include "engine/core/sprite_object.h"
#include "engine/widgets/button.h"
#include "engine/widgets/event_queue_runner.h"
#include "game/pemk_game_data.h"
#include "game/pemk_table_view.h"
#include "platform/game_codes.h"
#include "rules/pemk_cards.h"
#include "rules/pemk_messages.h"
#include "rules/table_messages.h"
#include "tests/cardtable/table_cycle_fixture.h"
#include "tests/game/game_fixture.h"

namespace game_test {
namespace {

constexpr EventType kResultClosed = 80000169;

// A card record of the table data: object i shows the id at the place.
void Record(TableData& t, std::int32_t i, std::int32_t id, std::int32_t place, std::int32_t chair, std::int32_t index,
            std::int32_t count) {
  CardRecord& r = t.bout.cards[i];
  r.nCardID = id;
  r.nState = place;
  r.nOwner = chair;
  r.nPlace = index;
  r.nCount = count;
}

// A round in its throw phase: five cards in the hand of `own` (ids 0..4,
// objects 0..4), five hidden cards of the next chair (objects 5..9), the
// lead of the chair after (object 10, the trick's first throw).
void RunningRound(TableData& t, std::int32_t own) {
  InitTableData(&t);
  t.play.dwStatus = PEMK_STATUS_THROWING;
  t.play.nCurrentChair = own;
  t.play.nThrowTime = 20;
  for (std::int32_t i = 0; i < 5; ++i) Record(t, i, i, CP_HAND, own, i, 5);
  for (std::int32_t i = 0; i < 5; ++i) Record(t, 5 + i, -1, CP_HAND, (own + 1) % 4, i, 5);
  Record(t, 10, 40, CP_TRICK, (own + 2) % 4, 0, 1);
  t.bout.nTrickOrder[0] = (own + 2) % 4;
  t.bout.throws[0].nCount = 1;
  t.bout.throws[0].nCards[0] = 40;
}

// The records drawn on the card objects: (id, place, chair) of objects 0..10.
std::vector<std::vector<std::int32_t>> Drawn(const CCardTableView& view) {
  std::vector<std::vector<std::int32_t>> out;
  for (std::int32_t i = 0; i <= 10; ++i) {
    const CCardGroup* card = view.m_pCards[i];
    out.push_back({card->m_nCardId, card->m_nPlace, card->m_nChair});
  }
  return out;
}

std::vector<std::vector<std::int32_t>> Expected(std::int32_t own) {
  std::vector<std::vector<std::int32_t>> out;
  for (std::int32_t i = 0; i < 5; ++i) out.push_back({i, CP_HAND, own});
  for (std::int32_t i = 0; i < 5; ++i) out.push_back({-1, CP_HAND, (own + 1) % 4});
  out.push_back({40, CP_TRICK, (own + 2) % 4});
  return out;
}

class HooksHost : public cardtable_test::CycleHost {
 public:
  CGameDataBase* GetGameData() override { return &pemk; }
  CPeMkGameData pemk;
};

// The game's own view, nothing of it replaced, on the headless engine.
class GameViewHooksTest : public cardtable_test::TableViewTest {
 protected:
  GameViewHooksTest() {
    InstallCardFunctions(PeMkCardSuit, PeMkCardRank, PeMkCardOrder);
    AddImage("游戏结果框", 480, 330);
    AddImage("结果框关闭", 20, 20, 4);
    AddImage("结果框确定", 80, 30, 4);
    AddImage("结果框继续游戏", 90, 30, 4);
    AddImage("ScoreDigit", 12, 16, 10);
    AddImage(CPeMkCardGroup::kMarkImage, 12, 12);
    for (std::int32_t chair = 0; chair < 4; ++chair)
      host.players[chair] = BoardPlayer{"p" + std::to_string(chair), 0, 100 + chair};
    host.requests = &requests;
    host.userId = 100;
    InitTableData(&Table());
  }
  ~GameViewHooksTest() override { CardFunctions = saved_; }
  CPeMkTableView* NewGameView() {
    view = Register(new CPeMkTableView(host));
    view->SetArea({0, 0, 800, 600});
    return view;
  }
  TableData& Table() { return host.pemk.GetTableData(); }

  CardFunctionTable saved_ = CardFunctions;
  HooksHost host;
  cardtable_test::RecordingRequests requests;
  CPeMkTableView* view = nullptr;
};

// After the last round of a series a player closes the result box and the
// table waits for the start: the start button and the slogan come back.
// An onlooker's table is only cleared.
TEST_F(GameViewHooksTest, ClosingTheLastResultOfASeriesBringsTheStartButtonBack) {
  for (const bool lookOn : {false, true}) {
    SCOPED_TRACE(lookOn ? "onlooker" : "player");
    host.lookOn = lookOn;
    NewGameView();
    host.pemk.GetGameResult().bMatchOver = 1;
    Table().play.dwStatus = PEMK_STATUS_WAITING_START;
    view->ShowRoundResult();
    ASSERT_NE(view->m_pResultPanel, nullptr);
    ASSERT_TRUE(view->m_pResultPanel->IsShown());
    ASSERT_NE(view->m_pBtnStartGame, nullptr);
    ASSERT_FALSE(view->m_pBtnStartGame->IsShown());
    view->OnEvent(MakeEvent(view->GetId(), kResultClosed, 0, 0));
    EXPECT_FALSE(view->m_pResultPanel->IsShown());
    EXPECT_EQ(view->m_pBtnStartGame->IsShown() != 0, !lookOn);
    EXPECT_TRUE(host.starts.empty()) << "the next start is the user's";
  }
}

// Reply 210210 (view event 80000012): the players on their boards, the
// running round drawn from the table data, and a player tells the table he
// is back; without a round nothing is drawn and nothing is sent.
TEST_F(GameViewHooksTest, AnEntryIntoARunningRoundDrawsItAndAPlayerAnswersTheServer) {
  const struct {
    const char* what;
    bool running, lookOn;
    int replies;
  } cases[] = {
      {"a player rejoins", true, false, 1},
      {"an onlooker enters", true, true, 0},
      {"no round is running", false, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    requests.messages.clear();
    host.lookOn = c.lookOn;
    RunningRound(Table(), host.ownChair);
    if (!c.running) Table().play.dwStatus = PEMK_STATUS_WAITING_START;
    NewGameView();
    const auto before = Drawn(*view);
    view->OnEvent(MakeEvent(view->GetId(), VIEWEV_REFRESH_SEATS_RESTORE, 0, 0));
    for (std::int32_t chair = 0; chair < 4; ++chair) EXPECT_EQ(view->m_pBoards[view->GetSeat(chair)]->m_nChair, chair);
    EXPECT_EQ(Drawn(*view), c.running ? Expected(host.ownChair) : before);
    EXPECT_EQ(requests.Count(GM_OFFLINE_REPLY), c.replies);
  }
}

// ---- the game's whole client ----

// NTF_TABLE_DATA during a round (a player or onlooker who comes in late):
// the view is reset, then the boards are set up again and the round drawn
// from the record.
TEST(TableHooksInClientTest, ATableRecordDuringARoundIsDrawn) {
  GameSession s(false, true);
  CPeMkTableView* view = s.app.GetPeMkTableView();
  ASSERT_NE(view, nullptr);
  const std::int32_t own = s.app.GetChairNO();
  TableData record;
  RunningRound(record, own);
  std::vector<std::uint8_t> bytes(sizeof record);
  std::memcpy(bytes.data(), &record, sizeof record);
  EXPECT_EQ(s.Notice(NTF_TABLE_DATA, bytes), 1);
  EXPECT_EQ(Drawn(*view), Expected(own));
  for (std::int32_t chair : {own, 3}) EXPECT_EQ(view->m_pBoards[view->GetSeat(chair)]->m_nChair, chair);
}

// The end of a match round's wait (view event 80000129) releases the
// frame's queue (a match's), which the result held, unless a round runs
// again.
TEST(TableHooksInClientTest, TheEndOfAMatchWaitReleasesTheFramesQueue) {
  GameSession s(true, true);
  CPeMkTableView* view = s.app.GetPeMkTableView();
  ASSERT_NE(view, nullptr);
  EventQueueRunner* queue = view->GetEventQueue();
  ASSERT_NE(queue, nullptr);
  queue->SetBusy();
  view->OnEvent(MakeEvent(view->GetId(), VIEWEV_MATCH_WAIT_OVER, 0, 0));
  EXPECT_EQ(queue->IsBusy(), 0);
  s.app.GetGameData()->GetTableData().play.dwStatus = PEMK_STATUS_THROWING;
  queue->SetBusy();
  view->OnEvent(MakeEvent(view->GetId(), VIEWEV_MATCH_WAIT_OVER, 0, 0));
  EXPECT_EQ(queue->IsBusy(), 1);
}

// The application's handling of an accepted start (reply 10 to 201165 or
// 201302) reaches the table view: the user started, no idle kick waits.
TEST(TableHooksInClientTest, AnAcceptedStartReachesTheTableView) {
  GameSession s(false, true);
  CPeMkTableView* view = s.app.GetPeMkTableView();
  ASSERT_NE(view, nullptr);
  const EventRecord kick = MakeEvent(view->GetId(), 80000102, 0, 0);
  view->m_qwIdleTask = view->StartWaitEffect(60000, &kick);
  ASSERT_NE(view->m_qwIdleTask, 0u);
  s.app.OnStartAccepted();
  EXPECT_EQ(view->m_qwIdleTask, 0u);
}

}  // namespace
}  // namespace game_test
