// The deal and the trump show against the game-server stand-in's table
// (driven without sockets): the table's notices go to the view, the view's
// game messages go to the table as the client's requests. A robot shows, the
// user outbids it with a press of the suit button the view lit, and the
// fixed trump names the user's chair as the show chair.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>

#include "tests/game/deal_view_fixture.h"
#include "tests/tools/round_driver.h"

namespace game_test {
namespace {

using round_test::FakeServer;
using round_test::SeatClient;

constexpr std::uint32_t kSession = 1;
constexpr std::int32_t kOwn = 2, kRobot = 1;
constexpr CardId kSmall = 52, kSmall2 = 106, kBig = 53, kBig2 = 107;
constexpr CardId kHeart7 = 2 * 13 + 6, kSpade9 = 3 * 13 + 7;

// A deal in which the robot on chair 1 holds one big joker and one pair of
// spades, the user two small jokers and one pair of hearts, chairs 0 and 3
// no joker; the other big joker lies in the bottom.
std::vector<CardId> ScriptedDeck() {
  std::array<std::vector<CardId>, 4> hands;
  hands[kRobot] = {kBig, kSpade9, kSpade9 + 54};
  hands[kOwn] = {kSmall, kSmall2, kHeart7, kHeart7 + 54};
  std::vector<CardId> bottom = {kBig2};
  std::vector<bool> used(108, false);
  for (const auto& hand : hands)
    for (CardId id : hand) used[static_cast<std::size_t>(id)] = true;
  used[kBig2] = true;
  std::int32_t next = 0;
  for (CardId id = 0; id < 108; ++id) {
    if (used[static_cast<std::size_t>(id)]) continue;
    const CardId twin = id < 54 ? id + 54 : id - 54;
    // The first chair with room (from a rotating start) that would not make
    // a second pair for the robot or the user.
    bool placed = false;
    for (std::int32_t k = 0; k < 4 && !placed; ++k) {
      auto& hand = hands[static_cast<std::size_t>((next + k) % 4)];
      const bool keepsRuns = (next + k) % 4 == kRobot || (next + k) % 4 == kOwn;
      if (hand.size() >= 26 || (keepsRuns && std::count(hand.begin(), hand.end(), twin))) continue;
      hand.push_back(id);
      placed = true;
    }
    if (!placed) bottom.push_back(id);
    next = (next + 1) % 4;
  }
  std::vector<CardId> deck(108, -1);
  for (std::int32_t c = 0; c < 4; ++c)
    for (std::int32_t k = 0; k < 26; ++k) deck[static_cast<std::size_t>(4 * k + c)] = hands[static_cast<std::size_t>(c)][static_cast<std::size_t>(k)];
  std::copy(bottom.begin(), bottom.begin() + 4, deck.begin() + 104);
  return deck;
}

class TrumpShowRoundTest : public DealViewTest {
 protected:
  TrumpShowRoundTest() {
    seating_.userId = 55;
    seating_.tableNo = 3;
    seating_.chairNo = kOwn;
    settings_.robotDelayMs = 0;
    settings_.deck = ScriptedDeck();
    table_ = std::make_unique<RoundTable>(seating_, settings_, server_);
    client_ = std::make_unique<SeatClient>(*table_, kSession, SessionSeat{55, 3, kOwn, false});
    NewDealView(kOwn);
    view->SetArea({0, 0, 640, 480});  // the engine window's, where the mouse reaches
    view->relay = [this](const RecordingDealView::Message& m) {
      return static_cast<std::int32_t>(client_->Message(static_cast<std::uint32_t>(m.id), m.payload).code);
    };
  }
  // The notices the client got since the last call, handed to the view as
  // the game's notice handler does.
  void Deliver() {
    const std::vector<round_test::SentNotice> seen = server_.Of(kSession);
    for (; delivered_ < seen.size(); ++delivered_) {
      const auto& n = seen[delivered_];
      const auto length = static_cast<std::int32_t>(n.data.size());
      if (n.id == NTF_GAME_BEGIN) host.pemk.SetPlayData(n.data.data(), n.data.size());
      if (n.id == GM_SHOW_TRUMP) view->OnTrumpShown(n.data.data(), length);
      if (n.id == GM_TRUMP_FIXED) view->OnTrumpFixed(n.data.data(), length);
    }
  }
  // The table's timed steps until the phase is reached (or nothing is left).
  void RunTableUntil(RoundPhase phase) {
    for (int i = 0; i < 1000 && table_->state().phase != phase && server_.RunNext(); ++i) Deliver();
    Deliver();
  }
  std::vector<std::int32_t> ShownChairs() const {
    std::vector<std::int32_t> out;
    for (const CCardGroup* c : view->m_pCards)
      if (c && c->m_nPlace == CP_TRICK) out.push_back(c->m_nChair);
    return out;
  }
  bool HeartLit() const { return view->m_apSuitBtns[1]->IsInputEnabled() != 0; }
  // A press of the suit's button where it stands, as the mouse gives it.
  void Press(std::int32_t suit) {
    const SceneObject* button = view->m_apSuitBtns[3 - suit];
    const auto x = static_cast<std::int32_t>(button->GetX()), y = static_cast<std::int32_t>(button->GetY());
    input_->OnMouseMove(x, y, 0);
    input_->OnLButtonDown(x, y, 0);
    input_->OnLButtonUp(x, y, 0);
    Run(50);
  }

  LobbySeating seating_;
  RoundSettings settings_;
  FakeServer server_;
  std::unique_ptr<RoundTable> table_;
  std::unique_ptr<SeatClient> client_;
  std::size_t delivered_ = 0;
};

TEST_F(TrumpShowRoundTest, ARobotShowsTheUserOutbidsAndTheTrumpIsFixed) {
  client_->Enter();
  ASSERT_EQ(client_->Ask(REQ_START_GAME, client_->Identity()).code, RSP_ACCEPTED);
  RunTableUntil(RoundPhase::kDealing);
  ASSERT_EQ(table_->state().phase, RoundPhase::kDealing);

  // The round begins: the trump frame, then the deal on the engine's clock.
  view->ShowTrumpBox();
  view->OnEvent(MakeEvent(view->GetId(), 80000106, 0, 0));
  Run(30 + 104 * 80 + 2000);
  ASSERT_EQ(view->messages.size(), 1u);  // the deal is over: the table heard it
  EXPECT_EQ(view->messages[0].id, static_cast<std::int32_t>(GM_DEAL_FINISHED));
  EXPECT_TRUE(HeartLit());  // two small jokers and a pair of hearts

  // The robot's show, as the table runs on: its joker face up, its spades as backs.
  for (int i = 0; i < 8 && ShownChairs().empty() && server_.RunNext(); ++i) Deliver();
  ASSERT_EQ(ShownChairs(), (std::vector<std::int32_t>{kRobot, kRobot, kRobot}));
  std::int32_t faces = 0;
  for (const CCardGroup* c : view->m_pCards)
    if (c && c->m_nPlace == CP_TRICK) faces += c->m_bFaceUp;
  EXPECT_EQ(faces, 1);
  EXPECT_TRUE(HeartLit());  // two jokers beat one

  // A press of a suit the hand cannot show sends nothing; the user outbids
  // with a press of the hearts; the robot's cards go back.
  EXPECT_FALSE(view->m_apSuitBtns[0]->IsInputEnabled());
  EXPECT_EQ(view->m_apSuitBtns[0]->GetFrame(), 3) << "drawn disabled";
  EXPECT_NE(view->m_apSuitBtns[1]->GetFrame(), 3) << "the hearts drawn lit";
  Press(3);
  ASSERT_EQ(view->messages.size(), 1u);
  Press(2);
  ASSERT_EQ(view->messages.size(), 2u);
  EXPECT_EQ(view->messages[1].id, static_cast<std::int32_t>(GM_SHOW_TRUMP));
  Deliver();
  EXPECT_EQ(ShownChairs(), (std::vector<std::int32_t>{kOwn, kOwn, kOwn, kOwn}));
  EXPECT_EQ(table_->state().refused, 0);

  // Everybody passes; the trump is fixed with the user's chair as the show chair.
  RunTableUntil(RoundPhase::kCalling);
  ASSERT_EQ(client_->Message(GM_TRUMP_FIXED, round_test::ToBytes(kOwn)).code, RSP_ACCEPTED);
  RunTableUntil(RoundPhase::kBuryWait);
  ASSERT_EQ(table_->state().phase, RoundPhase::kBuryWait);
  EXPECT_TRUE(ShownChairs().empty());
  EXPECT_EQ(host.pemk.GetTableStatus(), PEMK_STATUS_TRUMP_FIXED);
  EXPECT_EQ(host.pemk.GetShowChair(), kOwn);
  EXPECT_EQ(host.pemk.GetBankerChair(), table_->table().m_nFirstChair);
  EXPECT_EQ(table_->state().refused, 0);
}

}  // namespace
}  // namespace game_test
