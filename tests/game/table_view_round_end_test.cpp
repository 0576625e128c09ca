// A whole round on the game-server stand-in's table (driven in-process: the
// own chair played by a scripted client, the others by the table's robots),
// its notices shown by the view: every completed trick ends with its
// flights and gain, the score bar holds exactly what the side below the
// stage took, the result goes to the chat and the continue box, and the
// box's "continue" starts the next round on the table.
#include <gtest/gtest.h>

#include <memory>

#include "platform/game_codes.h"
#include "port/files.h"
#include "port/profile.h"
#include "tests/game/trick_view_fixture.h"
#include "tests/tools/round_driver.h"

namespace game_test {
namespace {

using round_test::FakeServer;
using round_test::SeatClient;
using round_test::SentNotice;

constexpr std::uint32_t kSession = 1;
constexpr std::int32_t kTableNo = 3, kOwnChair = 2, kUserId = 55;

class RoundEndTest : public TrickViewTest {
 protected:
  RoundEndTest() {
    seating_.userId = kUserId;
    seating_.tableNo = kTableNo;
    seating_.chairNo = kOwnChair;
    settings_.robotDelayMs = 0;
    settings_.seed = 23;
    // A series of three games at the table's room: the first result is not the last.
    port::WriteProfileString("leastbout", std::to_string(RoundTable::kRoomId).c_str(), "3",
                             port::ProgramFolder() + "PeMkSvr.ini");
    round_ = std::make_unique<RoundTable>(seating_, settings_, server_);
    client_ = std::make_unique<SeatClient>(*round_, kSession, SessionSeat{kUserId, kTableNo, kOwnChair, false});
    client_->Enter();
  }
  bool RunUntil(const std::function<bool()>& done) {
    return round_test::RunTableUntil(*round_, server_, brain_, {client_.get()}, done, 40000);
  }
  // Ticks until the view hears the event (at most `ms`).
  bool RunUntilHeard(EventType type, std::uint32_t ms) {
    const std::size_t before = view->Heard(type).size();
    for (std::uint32_t t = 0; t < ms; t += 11) {
      Tick(11);
      if (view->Heard(type).size() > before) return true;
    }
    return false;
  }

  LobbySeating seating_;
  RoundSettings settings_;
  FakeServer server_;
  PeMkRobot brain_{7};
  std::unique_ptr<RoundTable> round_;
  std::unique_ptr<SeatClient> client_;
};

TEST_F(RoundEndTest, AWholeRoundToTheContinueBoxThenTheNextRound) {
  // The view's start request goes to the table as the client's session.
  host.ownChair = kOwnChair;
  host.start = [this] { return client_->Ask(REQ_START_GAME, client_->Identity()).code == RSP_ACCEPTED ? 1 : 0; };
  PlaceScoreBar();
  GameHost* tableHost = &host;
  TableData& t = tableHost->pemk.GetTableData();

  ASSERT_EQ(client_->Ask(REQ_START_GAME, client_->Identity()).code, RSP_ACCEPTED);
  ASSERT_TRUE(RunUntil([&] { return round_->state().rounds == 1; }));
  const std::vector<SentNotice> seen = server_.Of(kSession);

  // The banker as the round ended.
  const SentNotice* over = nullptr;
  for (const SentNotice& n : seen)
    if (n.id == NTF_GAME_OVER) over = &n;
  ASSERT_NE(over, nullptr);
  const auto result = round_test::FromBytes<GameResult>(over->data);
  InitTableData(&t);
  t.play.nFirstChair = result.card.base.nFirstChair;
  const std::int32_t banker = t.play.nFirstChair;
  const auto upper = [&](std::int32_t chair) { return chair == banker || chair == (banker + 2) % 4; };

  std::int32_t tricks = 0, thrown = 0, lowerPoints = 0;
  for (const SentNotice& n : seen) {
    if (n.id != NTF_THROW) continue;
    CardsThrow record;
    ASSERT_EQ(ReadCardsThrow(n.data.data(), n.data.size(), &record), 1);
    // The throw lies on the table as the throw display leaves it.
    const std::int32_t at = record.nThrowIndex;
    ASSERT_TRUE(at >= 0 && at < 4);
    t.bout.nTrickOrder[at] = record.nChairNO;
    t.bout.throws[at] = record.block;
    thrown += record.block.nCount;
    for (std::int32_t k = 0; k < record.block.nCount; ++k) {
      CCardGroup* card = view->m_pCards[record.block.nCards[k]];
      card->m_nCardId = record.block.nCards[k];
      card->m_nChair = record.nChairNO;
      card->m_nSeat = view->GetSeat(record.nChairNO);
      card->m_nPlace = CP_TRICK;
      card->m_nIndex = k;
      card->m_nRowCount = record.block.nCount;
      card->UpdateDisplay();
    }
    if (!record.bTrickComplete) continue;
    ++tricks;
    if (!upper(record.nWinner)) lowerPoints += record.nTrickPoints;
    view->PlayTrickEnd(record.nWinner, record.nTrickPoints);
    ASSERT_TRUE(RunUntilHeard(80000118, 8000)) << "trick " << tricks;
    // What the view's dispatch does next.
    view->ParkFlyingScoreCards();
    view->MoveTrickToLastTrick();
    t.chairs[record.nWinner].nPoints += record.nTrickPoints;
    view->ShowScoreGain(view->GetSeat(record.nWinner), record.nTrickPoints);
    ASSERT_TRUE(RunUntilHeard(80000119, 200));
    for (ThrowBlock& block : t.bout.throws) {
      block.nCount = 0;
      std::fill(std::begin(block.nCards), std::end(block.nCards), -1);
    }
  }
  EXPECT_EQ(thrown, 104);
  EXPECT_GT(tricks, 0);
  // The bar shows exactly the points the side below the stage took in tricks,
  // and the points left follow the seat records.
  EXPECT_EQ(bar->GetCapturedPoints(), std::min(lowerPoints, 999));
  std::int32_t taken = 0;
  for (const ChairState& chair : t.chairs) taken += chair.nPoints;
  EXPECT_EQ(bar->RemainingPoints(), 200 - taken);

  // The round's end: the chat and the continue box (games follow).
  ASSERT_TRUE(tableHost->pemk.SetGameResult(over->data.data(), over->data.size()));
  view->ShowRoundResult();
  const std::int32_t own = result.card.base.nScoreDelta[kOwnChair];
  const std::string ownLine = std::string("<c=255>") + (own >= 0 ? "+" : "") + std::to_string(own) + "分\r\n";
  EXPECT_NE(view->chat.find(ownLine), std::string::npos) << view->chat;
  ASSERT_NE(view->m_pContinueBox, nullptr);
  EXPECT_TRUE(view->m_pContinueBox->IsShown());
  EXPECT_EQ(view->Sounds(own > 0 ? "Snd_BankerWin" : "Snd_lose"), 1);

  // Ten seconds later the box continues: the next round starts on the table.
  ASSERT_TRUE(RunUntilHeard(80000170, 10200));
  EXPECT_EQ(tableHost->starts, 1);
  EXPECT_TRUE(RunUntil([&] { return round_->state().phase == RoundPhase::kDealing; }));
}

}  // namespace
}  // namespace game_test
