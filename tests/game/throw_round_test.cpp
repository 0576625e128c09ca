// A whole trick against the game-server stand-in's table (driven without
// sockets) with three robots: the view's own throw goes to the table as its
// session's wire record, where the rules engine checks it; every throw the
// table announces to the session reaches the view, which shows them in turn
// until the trick ends with the table's winner.
#include <gtest/gtest.h>

#include <memory>

#include "tests/game/throw_fixture.h"
#include "tests/tools/round_driver.h"

namespace throw_test {
namespace {

using round_test::FakeServer;
using round_test::SeatClient;

constexpr std::uint32_t kSession = 1;

// The view's throws as the session's requests to the table.
class SessionThrows : public CardThrowSender {
 public:
  explicit SessionThrows(SeatClient& client) : client_(client) {}
  std::int32_t SendThrow(const char*, const CardsThrow& record) override {
    ++sent;
    return static_cast<std::int32_t>(client_.Throw(record).code);
  }
  int sent = 0;

 private:
  SeatClient& client_;
};

class ThrowRoundTest : public ThrowTest {
 protected:
  ThrowRoundTest() {
    LobbySeating seating;
    seating.userId = 55;
    seating.tableNo = 3;
    seating.chairNo = kOwnChair;
    RoundSettings settings;
    settings.robotDelayMs = 0;
    settings.seed = 23;
    table_ = std::make_unique<RoundTable>(seating, settings, server_);
    client_ = std::make_unique<SeatClient>(*table_, kSession, SessionSeat{55, 3, kOwnChair, false});
    client_->Enter();
    throws_ = std::make_unique<SessionThrows>(*client_);
    host.roomId = RoundTable::kRoomId;
  }

  // The round runs, the own steps played by a robot, until the tricks begin.
  bool PlayToTheTricks() {
    if (client_->Ask(REQ_START_GAME, client_->Identity()).code != RSP_ACCEPTED) return false;
    PeMkRobot brain(5);
    for (int i = 0; i < 20000 && table_->state().phase != RoundPhase::kThrowing; ++i) {
      round_test::PlayClientStep(*table_, *client_, brain);
      if (table_->state().phase == RoundPhase::kThrowing || !server_.RunNext()) break;
    }
    return table_->state().phase == RoundPhase::kThrowing;
  }

  // The view as the table stands: the trump, the own hand face up, the
  // others' hands as backs, the throw phase and its turn.
  void SetUpView() {
    CPeMkTable& t = table_->table();
    g_PeMkTable.m_nTrumpSuit = t.m_nTrumpSuit;
    g_PeMkTable.m_nLevelRank = t.m_nLevelRank;
    InitTableData(&Table());
    Table().play.dwStatus = TS_PLAYING_GAME | TS_WAITING_THROW;
    Table().play.nCurrentChair = t.GetCurrentChair();
    Table().play.nTrumpSuit = t.m_nTrumpSuit;
    for (CCardGroup* card : view->m_pCards)
      if (card) card->m_nPlace = CP_DECK;
    std::int32_t first = 0;
    for (std::int32_t chair = 0; chair < 4; ++chair) {
      const std::vector<CardId> hand = PeMkRobot::HandOf(t, chair);
      DealTo(chair, chair == kOwnChair ? hand : std::vector<std::int32_t>(hand.size(), -1), first);
      first += static_cast<std::int32_t>(hand.size());
    }
    hand_ = PeMkRobot::HandOf(t, kOwnChair);
    view->SetThrowSender(throws_.get());
    delivered_ = server_.sent.size();
  }

  // The session's throw notices to the view; the view's queue runs.
  void Deliver() {
    for (; delivered_ < server_.sent.size(); ++delivered_) {
      const round_test::SentNotice& n = server_.sent[delivered_];
      if (n.session == kSession && n.id == NTF_THROW)
        view->OnThrow(n.data.data(), static_cast<std::int32_t>(n.data.size()));
    }
    for (int i = 0; i < 4; ++i) Tick(11);
  }

  // The own turn as a player takes it: a lead picked and thrown with the
  // button, a follow by the remind button.
  void PlayOwnTurn() {
    view->m_pBtnThrow->Show();
    view->m_pBtnRemind->Show();
    view->m_pBtnRemind->EnableInput(1);
    if (Table().bout.nTrickOrder[0] == -1) {
      PeMkRobot brain(9);
      const std::vector<CardId> lead = brain.ChooseLead(table_->table(), hand_);
      view->LowerAllCards();
      Raise(lead);
      view->UpdateActionButtons();
      ASSERT_TRUE(view->m_pBtnThrow->IsInputEnabled());
      view->ThrowRaisedCards();
    } else {
      view->ThrowHint();
    }
  }

  FakeServer server_;
  std::unique_ptr<RoundTable> table_;
  std::unique_ptr<SeatClient> client_;
  std::unique_ptr<SessionThrows> throws_;
  std::vector<CardId> hand_;
  std::size_t delivered_ = 0;
};

TEST_F(ThrowRoundTest, AWholeTrickWithThreeRobots) {
  ASSERT_TRUE(PlayToTheTricks());
  SetUpView();
  const std::int64_t before = table_->state().throws;
  const std::int32_t refusedBefore = table_->state().refused;
  for (int step = 0; step < 200 && view->trickEnds.empty(); ++step) {
    Deliver();
    if (!view->trickEnds.empty()) break;
    if (table_->table().GetCurrentChair() == kOwnChair && throws_->sent == 0 && !view->m_pEventQueue->IsBusy()) {
      PlayOwnTurn();
      continue;
    }
    server_.RunNext();
  }
  Deliver();
  ASSERT_EQ(view->trickEnds.size(), 1u);
  EXPECT_EQ(throws_->sent, 1);
  EXPECT_EQ(table_->state().refused, refusedBefore);
  EXPECT_EQ(table_->state().throws - before, 4);
  // Every chair's throw lies on the table, as many cards each; the hands
  // gave them up.
  const std::int32_t lead = Table().bout.throws[0].nCount;
  ASSERT_GT(lead, 0);
  for (std::int32_t chair = 0; chair < 4; ++chair) {
    EXPECT_EQ(view->CountCards(chair, CP_TRICK), lead) << chair;
    EXPECT_EQ(view->CountCards(chair, CP_HAND),
              static_cast<std::int32_t>(PeMkRobot::HandOf(table_->table(), chair).size()))
        << chair;
  }
  // The trick's winner as the table has it: the next lead.
  EXPECT_EQ(view->trickEnds[0].a, table_->table().GetCurrentChair());
  EXPECT_EQ(view->shown.size(), 4u);
  // The own cards shown are the ones the table took.
  for (const CCardGroup* card : view->m_pCards) {
    if (card && card->m_nChair == kOwnChair && card->m_nPlace == CP_TRICK) {
      EXPECT_TRUE(std::count(hand_.begin(), hand_.end(), card->m_nCardId)) << card->m_nCardId;
    }
  }
}

}  // namespace
}  // namespace throw_test
