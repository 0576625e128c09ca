// Two table views, a player's and an onlooker's, joined through the
// game-server stand-in's table (without sockets): the onlooker's ask, the
// player's answer in the request box, the hand shown or turned down, and
// auto-play switched on by the player and seen by both. Each view's
// requests go to the table as its session's wire records; the notices the
// table sends a session reach that session's view.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "engine/core/sprite_object.h"
#include "frame/system_info_box.h"
#include "tests/cardtable/table_cycle_fixture.h"
#include "tests/tools/round_driver.h"

namespace cardtable_test {
namespace {

using round_test::Bytes;
using round_test::FakeServer;
using round_test::SeatClient;
using round_test::ToBytes;

constexpr std::uint32_t kPlayerSession = 1, kSecondSession = 2, kLookerSession = 3;
constexpr std::int32_t kTableNo = 3, kChair = 2;
constexpr std::int32_t kPlayerId = 55, kSecondId = 56, kLookerId = 57;

// A view's requests as its session sends them to the stand-in's table.
class SessionRequests : public CardTableRequests {
 public:
  explicit SessionRequests(SeatClient& client) : client_(client) {}
  std::int32_t SendGameMessage(std::uint32_t id, std::uint32_t length, const void* payload) override {
    const auto* p = static_cast<const std::uint8_t*>(payload);
    return static_cast<std::int32_t>(client_.Message(id, Bytes(p, p + length)).code);
  }
  std::int32_t SendGameMessageWait(std::uint32_t id, std::uint32_t length, const void* payload,
                                   std::int32_t* resultCode, std::vector<std::uint8_t>*) override {
    *resultCode = SendGameMessage(id, length, payload);
    return *resultCode;
  }
  std::int32_t SendAskViewCards() override {
    return static_cast<std::int32_t>(client_.Ask(REQ_ASK_VIEW_CARDS, client_.Identity()).code);
  }
  std::int32_t SendAnswerViewCards(std::int32_t askerId, std::int32_t allow) override {
    const ViewCardsAnswer answer{client_.Head(), askerId, allow, {}};
    return static_cast<std::int32_t>(client_.Ask(REQ_ANSWER_VIEW_CARDS, ToBytes(answer)).code);
  }

 private:
  SeatClient& client_;
};

struct SessionHost : CycleHost {
  CardTableRequests* GetCardRequests() override { return sessionRequests.get(); }
  std::unique_ptr<SessionRequests> sessionRequests;
};

class TableRelayTest : public TableCycleTest {
 protected:
  TableRelayTest() {
    seating_.userId = kPlayerId;
    seating_.tableNo = kTableNo;
    seating_.chairNo = kChair;
    seating_.otherPlayers = {MakeLobbyUser(kSecondId, 0, 0, "north")};
    settings_.robotDelayMs = 0;
    settings_.seed = 11;
    table_ = std::make_unique<RoundTable>(seating_, settings_, server_);
    player_ = std::make_unique<SeatClient>(*table_, kPlayerSession, SessionSeat{kPlayerId, kTableNo, kChair, false});
    second_ = std::make_unique<SeatClient>(*table_, kSecondSession, SessionSeat{kSecondId, kTableNo, 0, false});
    looker_ = std::make_unique<SeatClient>(*table_, kLookerSession, SessionSeat{kLookerId, kTableNo, kChair, true});
    for (SeatClient* c : {player_.get(), second_.get(), looker_.get()}) c->Enter();
  }

  // Both players start; the round runs until its deal.
  bool StartRound() {
    if (player_->Ask(REQ_START_GAME, player_->Identity()).code != RSP_ACCEPTED) return false;
    if (second_->Ask(REQ_START_GAME, second_->Identity()).code != RSP_ACCEPTED) return false;
    for (int i = 0; i < 20000 && table_->state().phase != RoundPhase::kDealing; ++i)
      if (!server_.RunNext()) break;
    return table_->state().phase == RoundPhase::kDealing;
  }

  // The two views on their hosts, with the seated users and the watched hand.
  void MakeViews() {
    for (SessionHost* h : {&playerHost_, &lookerHost_}) {
      h->players.clear();
      for (std::int32_t chair = 0; chair < 4; ++chair)
        h->players[chair] = BoardPlayer{"p" + std::to_string(chair), 5, table_->UserOf(chair)};
      h->players[kChair].name = "me";
      h->lookers = {BoardPlayer{"watcher", 7, kLookerId}};
      h->ownChair = kChair;
      h->data.status = TS_PLAYING_GAME;
    }
    playerHost_.userId = kPlayerId;
    lookerHost_.userId = kLookerId;
    lookerHost_.lookOn = true;
    playerHost_.sessionRequests = std::make_unique<SessionRequests>(*player_);
    lookerHost_.sessionRequests = std::make_unique<SessionRequests>(*looker_);
    hand_ = PeMkRobot::HandOf(table_->table(), kChair);
    playerView_ = NewRecordingView(playerHost_);
    lookerView_ = NewRecordingView(lookerHost_);
    DealTo(playerView_, kChair, hand_, 0);
    for (std::size_t i = 0; i < hand_.size(); ++i) playerView_->m_pCards[i]->m_bFaceUp = 1;
    DealTo(lookerView_, kChair, std::vector<std::int32_t>(hand_.size(), -1), 0);
    delivered_ = server_.sent.size();
  }

  // Hands the notices sent since the last delivery to the sessions' views,
  // as the card layer's notice handler does.
  void Deliver() {
    for (; delivered_ < server_.sent.size(); ++delivered_) {
      const round_test::SentNotice n = server_.sent[delivered_];
      RecordingView* view = n.session == kPlayerSession ? playerView_ : n.session == kLookerSession ? lookerView_ : nullptr;
      if (!view) continue;
      const auto length = static_cast<std::int32_t>(n.data.size());
      switch (n.id) {
        case NTF_ASK_VIEW_CARDS: view->OnAskViewCards(n.data.data(), length); break;
        case NTF_VIEW_CARDS_ANSWER: view->OnViewCardsAnswer(n.data.data(), length); break;
        case NTF_ALLOW_VIEW: view->OnAllowView(n.data.data(), length); break;
        case NTF_GAME_MESSAGE: view->OnGameMessage(n.data.data(), length); break;
        default: break;
      }
    }
  }

  // The player clicks a button of the request box.
  void Answer(bool allow) {
    ASSERT_EQ(playerHost_.boxes.size(), 1u);
    SceneObject* box = playerHost_.boxes.back();
    playerHost_.boxes.clear();
    box->OnEvent(MakeEvent(box->GetId(), allow ? SYSBOX_OK : SYSBOX_CANCEL, 0, 0));
    Tick();
    Deliver();
  }

  LobbySeating seating_;
  RoundSettings settings_;
  FakeServer server_;
  std::unique_ptr<RoundTable> table_;
  std::unique_ptr<SeatClient> player_, second_, looker_;
  SessionHost playerHost_, lookerHost_;
  RecordingView* playerView_ = nullptr;
  RecordingView* lookerView_ = nullptr;
  std::vector<CardId> hand_;
  std::size_t delivered_ = 0;
};

TEST_F(TableRelayTest, AnAllowedOnlookerSeesTheHandAndARefusedOneSeesItTurnDown) {
  ASSERT_TRUE(StartRound());
  MakeViews();
  lookerView_->AskToSeeCards();
  Deliver();
  EXPECT_EQ(lookerView_->chat, (std::vector<std::string>{" <c=2906200>请求me给我看牌\r\n"}));
  Answer(true);
  const std::string allowed = " <c=2906200>me允许watcher看牌 \r\n";
  EXPECT_EQ(playerView_->chat.front(), allowed) << "the player's own echo comes first";
  EXPECT_EQ(lookerView_->chat.back(), allowed);
  ASSERT_TRUE(lookerView_->IsWatchedHandShown());
  std::vector<std::int32_t> seen;
  for (std::size_t i = 0; i < hand_.size(); ++i) seen.push_back(lookerView_->m_pCards[i]->m_nCardId);
  std::vector<std::int32_t> expected(hand_.begin(), hand_.end());
  std::sort(seen.begin(), seen.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(seen, expected);

  // Asked again after the pause and refused: the hand turns face down.
  Tick(16000);
  lookerView_->AskToSeeCards();
  Deliver();
  Answer(false);
  EXPECT_EQ(lookerView_->chat.back(), " <c=2906200>me禁止watcher看牌 \r\n");
  EXPECT_FALSE(lookerView_->IsWatchedHandShown());
  EXPECT_TRUE(playerView_->m_pCards[0]->m_bFaceUp);
}

TEST_F(TableRelayTest, AutoPlayGoesOnThroughTheTableAndBothViewsShowIt) {
  ASSERT_TRUE(StartRound());
  MakeViews();
  playerView_->ToggleAutoPlay();
  Deliver();
  EXPECT_EQ(playerView_->m_bAutoPlay, 1);
  const std::int32_t seat = lookerView_->GetSeat(kChair);
  ASSERT_GE(seat, 0);
  EXPECT_TRUE(lookerView_->m_pBoards[seat]->m_pStatusSprite->IsShown());
  EXPECT_EQ(lookerView_->m_bAutoPlay, 0) << "an onlooker's own switch stays off";
  // The onlooker cannot switch the player's auto-play off: the table refuses it.
  lookerView_->m_bAutoPlay = 1;
  lookerView_->ToggleAutoPlay();
  Deliver();
  EXPECT_EQ(playerView_->m_bAutoPlay, 1);
  playerView_->ToggleAutoPlay();
  Deliver();
  EXPECT_EQ(playerView_->m_bAutoPlay, 0);
  EXPECT_NE(playerView_->m_dwAutoPlayEndTime, 0u);
}

}  // namespace
}  // namespace cardtable_test
