// The table view bids against the game-server stand-in's bidding table
// (driven without sockets): the table's bid notices go to the view, the
// view's bid and pass requests go to the table as their wire records. The
// view's turn must be the table's, and the table must take every request
// the view sends on it.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "cardtable/card_table_view.h"
#include "engine/core/sprite_object.h"
#include "engine/widgets/button.h"
#include "tests/cardtable/table_view_fixture.h"
#include "tests/tools/round_driver.h"

namespace cardtable_test {
namespace {

using round_test::Bytes;
using round_test::FakeServer;
using round_test::SeatClient;

constexpr std::uint32_t kSession = 1;
constexpr std::int32_t kOwnChair = 2;

// The view's requests as the client's requests to the table.
class TableBidRequests : public CardBidRequests {
 public:
  explicit TableBidRequests(SeatClient& client) : client_(client) {}
  std::int32_t SendBid(const BidRequest& bid) override {
    sent.push_back(bid);
    return static_cast<std::int32_t>(client_.Ask(REQ_BID, round_test::ToBytes(bid)).code);
  }
  std::int32_t SendTrumpCall(const CallRequest& call) override {
    return static_cast<std::int32_t>(client_.Ask(REQ_CALL_TRUMP, round_test::ToBytes(call)).code);
  }
  std::vector<BidRequest> sent;

 private:
  SeatClient& client_;
};

class RoundHost : public FakeTableHost {
 public:
  CardBidRequests* GetBidRequests() override { return table; }
  TableBidRequests* table = nullptr;
};

class BiddingRoundTest : public TableViewTest {
 protected:
  BiddingRoundTest() {
    AddImage("游戏叫分框", 400, 280);
    for (const char* name : {"叫分框左箭头", "叫分框右箭头", "叫分框叫分", "叫分框不叫"}) AddImage(name, 30, 24, 4);
    seating_.userId = 55;
    seating_.tableNo = 3;
    seating_.chairNo = kOwnChair;
    settings_.bidding = true;
    settings_.robotDelayMs = 0;
    table_ = std::make_unique<RoundTable>(seating_, settings_, server_);
    client_ = std::make_unique<SeatClient>(*table_, kSession, SessionSeat{55, 3, kOwnChair, false});
    requests_ = std::make_unique<TableBidRequests>(*client_);
    roundHost_.ownChair = kOwnChair;
    roundHost_.userId = 55;
    roundHost_.table = requests_.get();
    view_ = Register(new CCardTableView(roundHost_));
    view_->SetArea(WidgetArea{0, 0, 640, 480});
  }
  bool OwnTurn() const { return view_->m_pBidBtn && view_->m_pBidBtn->GetSprite()->IsInputEnabled(); }
  // The notices the client got since the last call, handed to the view.
  void Deliver() {
    const std::vector<round_test::SentNotice> seen = server_.Of(kSession);
    for (; delivered_ < seen.size(); ++delivered_) {
      const auto& n = seen[delivered_];
      const auto length = static_cast<std::int32_t>(n.data.size());
      if (n.id == NTF_BID) {
        view_->OnBid(n.data.data(), length);
        ++bidNotices_;
      } else if (n.id == NTF_BID_FINISHED) {
        finished_ = true;
      }
    }
  }

  LobbySeating seating_;
  RoundSettings settings_;
  FakeServer server_;
  PeMkRobot brain_{5};
  std::unique_ptr<RoundTable> table_;
  std::unique_ptr<SeatClient> client_;
  std::unique_ptr<TableBidRequests> requests_;
  RoundHost roundHost_;
  CCardTableView* view_ = nullptr;
  std::size_t delivered_ = 0;
  int bidNotices_ = 0;
  bool finished_ = false;
};

TEST_F(BiddingRoundTest, TheViewsTurnIsTheTablesAndTheTableTakesItsBidsAndPasses) {
  client_->Enter();
  ASSERT_EQ(client_->Ask(REQ_START_GAME, client_->Identity()).code, RSP_ACCEPTED);
  for (int i = 0; i < 5000 && table_->state().phase != RoundPhase::kBidding; ++i) {
    round_test::PlayClientStep(*table_, *client_, brain_);
    if (table_->state().phase != RoundPhase::kBidding && !server_.RunNext()) break;
  }
  ASSERT_EQ(table_->state().phase, RoundPhase::kBidding);
  // The phase event of the game: the box opens with the table's first bidder.
  roundHost_.data.current = table_->table().GetCurrentChair();
  view_->OpenBidBox();
  Deliver();

  int ownTurns = 0;
  for (int i = 0; i < 5000 && !finished_; ++i) {
    if (OwnTurn()) {
      ++ownTurns;
      ASSERT_EQ(table_->table().GetCurrentChair(), kOwnChair) << "the view's turn is not the table's";
      // The first turn bids above the floor, later ones pass.
      if (ownTurns == 1) {
        while (view_->m_nBidValue <= CCardTableView::kBidFloor) view_->RaiseBid();
        view_->OnBidConfirm();
      } else {
        view_->PassBid();
      }
      EXPECT_FALSE(OwnTurn()) << "a taken request leaves the buttons off";
    } else if (!server_.RunNext()) {
      break;
    }
    Deliver();
  }
  EXPECT_TRUE(finished_);
  EXPECT_GT(bidNotices_, 0);
  EXPECT_GE(ownTurns, 1);
  EXPECT_EQ(static_cast<int>(requests_->sent.size()), ownTurns);
  EXPECT_EQ(table_->state().refused, 0);
}

}  // namespace
}  // namespace cardtable_test
