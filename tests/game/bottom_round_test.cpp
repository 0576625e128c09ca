// The table view's bottom phases against the game-server stand-in's table
// (driven without sockets, robots on the other chairs): the table's notices
// go to the view, the view's game messages to the table as a client's. The
// steps the view leaves to other parts of the client (the deal's record,
// the fixed trump, the messages its wait events send) are played here as
// those parts would. The table must take every request the view sends, and
// the server's card list must find the view's hands in step at the end.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "platform/ksl_log.h"
#include "port/files.h"

#include "tests/game/bottom_view_fixture.h"
#include "tests/tools/round_driver.h"

namespace game_test {
namespace {

using round_test::FakeServer;
using round_test::FromBytes;
using round_test::SeatClient;
using round_test::ToBytes;

constexpr std::uint32_t kSession = 1;
constexpr std::int32_t kOwnChair = 2;

// The view's game messages as the client's requests to the table.
class TableRequests : public CardTableRequests {
 public:
  explicit TableRequests(SeatClient& client) : client_(client) {}
  std::int32_t SendGameMessage(std::uint32_t id, std::uint32_t length, const void* payload) override {
    const auto* p = static_cast<const std::uint8_t*>(payload);
    sent.push_back(id);
    return static_cast<std::int32_t>(client_.Message(id, round_test::Bytes(p, p + length)).code);
  }
  std::int32_t SendGameMessageWait(std::uint32_t id, std::uint32_t length, const void* payload, std::int32_t*,
                                   std::vector<std::uint8_t>*) override {
    return SendGameMessage(id, length, payload);
  }
  std::int32_t SendAskViewCards() override { return 0; }
  std::int32_t SendAnswerViewCards(std::int32_t, std::int32_t) override { return 0; }
  std::vector<std::uint32_t> sent;

 private:
  SeatClient& client_;
};

class BottomRoundTest : public BottomViewTest {
 protected:
  void Build(const std::vector<CardId>& deck) {
    seating_.userId = 55;
    seating_.tableNo = 3;
    seating_.chairNo = kOwnChair;
    settings_.robotDelayMs = 0;
    settings_.seed = 11;
    settings_.deck = deck;
    table_ = std::make_unique<RoundTable>(seating_, settings_, server_);
    client_ = std::make_unique<SeatClient>(*table_, kSession, SessionSeat{55, 3, kOwnChair, false});
    requests_ = std::make_unique<TableRequests>(*client_);
    host.requests = requests_.get();
    MakeView(kOwnChair);
    client_->Enter();
    ASSERT_EQ(client_->Ask(REQ_START_GAME, client_->Identity()).code, RSP_ACCEPTED);
  }
  RoundPhase Phase() const { return table_->state().phase; }

  // The notices the client got since the last call, each to the view, and
  // the messages of the view's wait events, until neither brings more.
  void Deliver() {
    while (delivered_ < server_.Of(kSession).size() || !view->waits.empty()) DeliverOnce();
  }
  void DeliverOnce() {
    const std::vector<round_test::SentNotice> seen = server_.Of(kSession);
    for (; delivered_ < seen.size(); ++delivered_) {
      const round_test::SentNotice& n = seen[delivered_];
      const auto length = static_cast<std::int32_t>(n.data.size());
      switch (n.id) {
        case NTF_GAME_BEGIN: GameBegins(FromBytes<PlayData>(n.data)); break;
        case GM_SHOW_TRUMP: shownSuit_ = FromBytes<TrumpShowRecord>(n.data).nSuit; break;
        case GM_TRUMP_FIXED: TrumpFixed(n.data); break;
        case GM_BURY_PHASE: view->OnBuryPhase(); break;
        case GM_BURY: view->OnBottomBuried(n.data.data(), length); break;
        case GM_PICK_BOTTOM: view->OnPickPhase(); break;
        case GM_BOTTOM_PICKED: view->OnBottomPicked(n.data.data(), length); break;
        case GM_PICK_END: view->OnPickEnd(); ++playStarts_; break;
        case GM_THROW_PHASE: view->OnThrowPhase(); ++playStarts_; break;
        case GM_CARD_SYNC: view->CheckCardSync(n.data.data(), length); break;
        default: break;
      }
    }
    // The view's wait events, as its command dispatch answers them.
    for (const std::string& wait : view->waits) {
      const std::uint32_t chair = kOwnChair;
      if (wait.rfind("80000199@", 0) == 0) client_->Message(GM_BURY_PHASE, ToBytes(chair));
      if (wait.rfind("80000200@", 0) == 0) client_->Message(GM_BOTTOM_PICKED, ToBytes(chair));
      if (wait.rfind("80000201@", 0) == 0) client_->Message(GM_BURY_SEEN, ToBytes(chair));
    }
    view->waits.clear();
  }
  // The deal as the round flow leaves it: every hand of 26, the own one known.
  void GameBegins(const PlayData& play) {
    ASSERT_TRUE(host.game.SetPlayData(&play, sizeof play));
    Deal(std::vector<CardId>(play.nHand, play.nHand + kHand), -1, -1, play.nTrumpSuit, play.nLevelRankCopy, {});
    host.game.SetPlayData(&play, sizeof play);
  }
  // The trump as the show notices leave it, then the fixed trump's notice to
  // the view, which hands the bottom to the banker.
  void TrumpFixed(const round_test::Bytes& notice) {
    TableData& t = host.game.GetTableData();
    t.play.nTrumpSuit = table_->table().m_nTrumpSuit;
    t.play.lastThrow.nCard = shownSuit_;
    view->OnTrumpFixed(notice.data(), static_cast<std::int32_t>(notice.size()));
  }
  // Runs the table, delivering each step's notices, until the test holds.
  bool RunUntil(const std::function<bool()>& done, const std::function<void()>& step = {}) {
    for (int i = 0; i < 20000; ++i) {
      Deliver();
      if (done()) return true;
      if (step) step();
      Deliver();
      if (done()) return true;
      if (!server_.RunNext()) return done();
    }
    return false;
  }
  // The client's own steps of the deal and the calling: finished, then pass.
  void DealAndPass() {
    const Bytes chair = ToBytes(kOwnChair);
    if (Phase() == RoundPhase::kDealing && !dealt_) dealt_ = client_->Message(GM_DEAL_FINISHED, chair).code == RSP_ACCEPTED;
    if (Phase() == RoundPhase::kCalling && !passed_) passed_ = client_->Message(GM_TRUMP_FIXED, chair).code == RSP_ACCEPTED;
  }
  // The client asks for the card list; the view checks its hands with it.
  std::string SyncLog() {
    KslLogInit("Sync", KSL_LOG_FILE | KSL_LOG_CRLF);
    EXPECT_EQ(client_->Ask(GM_CARD_SYNC, ToBytes(client_->Head())).code, RSP_ACCEPTED);
    Deliver();
    KslLogInit(nullptr, KSL_LOG_CRLF);
    std::string text;
    port::ReadWholeFile(dir_.path() + "Sync20150120.log", text);
    return text;
  }
  std::vector<CCardGroup*> OwnLight() const {
    std::vector<CCardGroup*> out;
    for (CCardGroup* card : view->m_pCards) {
      auto* game = dynamic_cast<CPeMkCardGroup*>(card);
      if (game && game->m_nChair == kOwnChair && game->m_nPlace == CP_HAND && !game->m_bDark) out.push_back(game);
    }
    return out;
  }

  using Bytes = round_test::Bytes;
  LobbySeating seating_;
  RoundSettings settings_;
  FakeServer server_;
  std::unique_ptr<RoundTable> table_;
  std::unique_ptr<SeatClient> client_;
  std::unique_ptr<TableRequests> requests_;
  std::size_t delivered_ = 0;
  std::int32_t shownSuit_ = -1;
  int playStarts_ = 0;
  bool dealt_ = false, passed_ = false;
};

// A deal that gives the own chair both small jokers, the pairs of the three
// and four of suit 2, and the fours of suits 0 and 1.
std::vector<CardId> ShowingDeal() { return round_test::DeckGiving(kOwnChair, {52, 106, 27, 81, 28, 82, 2, 15}); }

TEST_F(BottomRoundTest, TheUserBuriesAsBankerAndPicksAsTheShowChair) {
  Build(ShowingDeal());
  // The own show during the deal: both small jokers and the pairs 3-4 of suit 2.
  ASSERT_TRUE(RunUntil([&] { return Phase() == RoundPhase::kDealing; }));
  TrumpShowRecord show = EmptyTrumpShow();
  show.nChairNO = kOwnChair;
  show.nSuit = 2;
  show.nJokerCount = 2;
  show.nCardCount = 4;
  show.anJokers[0] = 52;
  show.anJokers[1] = 106;
  const CardId cards[] = {27, 81, 28, 82};
  std::copy(std::begin(cards), std::end(cards), show.anCards);
  ASSERT_EQ(client_->Message(GM_SHOW_TRUMP, ToBytes(show)).code, RSP_ACCEPTED);

  // The trump is fixed for the own chair: the hand grows by the bottom.
  ASSERT_TRUE(RunUntil([&] { return Phase() == RoundPhase::kBurying; }, [&] { DealAndPass(); }));
  ASSERT_EQ(table_->table().m_nFirstChair, kOwnChair);
  EXPECT_EQ(view->CountCards(kOwnChair, CP_HAND), 30);
  // The four bottom cards face up in the own hand, marked.
  std::vector<CardId> taken;
  for (std::int32_t k = 104; k < 108; ++k) {
    const CPeMkCardGroup* card = view->GameCard(k);
    EXPECT_EQ(card->m_bFaceUp, 1);
    EXPECT_EQ(card->m_bMarked, 1);
    taken.push_back(card->m_nCardId);
  }
  std::vector<CardId> bottom(table_->table().m_nBottomCards, table_->table().m_nBottomCards + 4);
  std::sort(taken.begin(), taken.end());
  std::sort(bottom.begin(), bottom.end());
  EXPECT_EQ(taken, bottom);
  EXPECT_TRUE(Shown(view->m_pBtnMaiDi));
  const std::int32_t level = table_->table().m_nLevelRank;
  ASSERT_NE(PeMkCardRank(28, 0), level) << "the deal needs a level other than the fours";

  // The bury: the trump-suit four and three other cards the view lights.
  std::vector<CCardGroup*> light = OwnLight();
  for (CCardGroup* card : light) EXPECT_TRUE(PeMkMayBury(card->m_nCardId, level)) << card->m_nCardId;
  std::vector<CardId> bury = {28};
  for (CCardGroup* card : light)
    if (bury.size() < 4 && card->m_nCardId != 28 && PeMkCardSuit(card->m_nCardId, 0) != 2 &&
        PeMkCardRank(card->m_nCardId, 0) != PeMkCardRank(28, 0))
      bury.push_back(card->m_nCardId);
  ASSERT_EQ(bury.size(), 4u);
  Raise({bury[0], bury[1], bury[2]});
  view->SendBury();
  EXPECT_TRUE(requests_->sent.empty()) << "three cards are no bury";
  Raise(bury);
  view->SendBury();
  ASSERT_EQ(requests_->sent, std::vector<std::uint32_t>{GM_BURY});
  EXPECT_EQ(table_->state().refused, 0);

  // The buried bottom at the centre, then the own pick-up of the trump four.
  ASSERT_TRUE(RunUntil([&] { return Phase() == RoundPhase::kPicking; }));
  EXPECT_EQ(view->CountCards(kOwnChair, CP_HAND), 26);
  std::vector<CardId> atBottom;
  for (const CCardGroup* card : InPlace(CP_BOTTOM)) atBottom.push_back(card->m_nCardId);
  std::sort(atBottom.begin(), atBottom.end());
  std::sort(bury.begin(), bury.end());
  EXPECT_EQ(atBottom, bury);
  EXPECT_TRUE(Shown(view->m_pButtonJd));
  EXPECT_EQ(CardOf(2)->m_bDark, 0);  // the fours of the other suits light
  EXPECT_EQ(CardOf(15)->m_bDark, 0);
  LowerAll();
  Raise({2});
  ASSERT_TRUE(view->CanPickSelected());
  view->m_pButtonJd->EnableInput(1);  // the action buttons' update
  view->SendPick();
  EXPECT_EQ(table_->state().refused, 0);
  ASSERT_TRUE(RunUntil([&] { return playStarts_ > 0; }));
  EXPECT_EQ(CardOf(28)->m_nPlace, CP_HAND);
  EXPECT_EQ(CardOf(28)->m_nChair, kOwnChair);
  EXPECT_EQ(CardOf(2)->m_nPlace, CP_BOTTOM);
  ASSERT_FALSE(view->chat.empty());
  EXPECT_NE(view->chat.back().find("【捡底】"), std::string::npos);
  EXPECT_EQ(host.game.GetTableStatus(), PEMK_STATUS_THROWING);
  for (const CCardGroup* card : InPlace(CP_BOTTOM)) EXPECT_EQ(card->m_bFaceUp, 0);

  // The server's card list finds the hands in step.
  ASSERT_EQ(Phase(), RoundPhase::kThrowing);
  EXPECT_EQ(SyncLog().find("check card"), std::string::npos);
  EXPECT_EQ(requests_->sent.front(), GM_BURY);
  EXPECT_EQ(table_->state().refused, 0);
}

TEST_F(BottomRoundTest, ARobotBankerBuriesWhileTheUserWatchesItsHand) {
  Build({});
  ASSERT_TRUE(RunUntil([&] { return Phase() == RoundPhase::kBurying; }, [&] { DealAndPass(); }));
  const std::int32_t banker = table_->table().m_nFirstChair;
  ASSERT_NE(banker, kOwnChair) << "the seed gives a robot the bank";
  // The banker's hand grew by four unknown cards; no bury button here.
  EXPECT_EQ(view->CountCards(banker, CP_HAND), 30);
  for (std::int32_t k = 104; k < 108; ++k) {
    EXPECT_EQ(view->m_pCards[k]->m_nCardId, -1);
    EXPECT_EQ(view->m_pCards[k]->m_bFaceUp, 0);
    EXPECT_EQ(view->m_pCards[k]->m_nIndex, 26 + k - 104);
  }
  EXPECT_FALSE(Shown(view->m_pBtnMaiDi));
  ASSERT_TRUE(RunUntil([&] { return playStarts_ > 0; }));
  EXPECT_EQ(view->CountCards(banker, CP_HAND), 26);
  EXPECT_EQ(InPlace(CP_BOTTOM).size(), 4u);
  EXPECT_EQ(host.game.GetTableStatus(), PEMK_STATUS_THROWING);
  EXPECT_TRUE(requests_->sent.empty());
  EXPECT_EQ(SyncLog().find("check card"), std::string::npos);
  EXPECT_EQ(table_->state().refused, 0);
}

}  // namespace
}  // namespace game_test
