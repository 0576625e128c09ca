// The game-server stand-in plays rounds of four robots over loopback while a
// scripted wire client looks on: every phase's messages arrive in their
// order, no card or point is lost, and the onlooker sees no hand.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>

#include "platform/game_codes.h"
#include "port/files.h"
#include "rules/pemk_messages.h"
#include "tests/support/temp_dir.h"
#include "tests/tools/game_server_process.h"
#include "tests/platform/wire_test_support.h"
#include "tests/tools/wire_client.h"
#include "tools/game_server/game_server.h"
#include "tools/game_server/table_requests.h"

namespace {

using server_test::Client;
using wire_test::Bytes;
using wire_test::Notify;

// Bounds each single wait, not the whole test: the loops wait anew for every notice, so a slow run
// passes as long as no gap between notices reaches five seconds.
constexpr std::uint32_t kWaitMs = 5000;

template <typename Record>
Record As(const Bytes& data) {
  // The record starts zeroed and takes no more than the notice holds, so a short notice leaves
  // zeros at its end. Id 0 is a real card, so a hidden card that did not arrive reads as 0 and
  // fails the checks for -1.
  Record r{};
  std::memcpy(&r, data.data(), std::min(data.size(), sizeof r));
  return r;
}

// Enters the table as an onlooker of the chair.
void EnterLookingOn(Client& c, std::uint16_t port, std::int32_t user, std::int32_t table, std::int32_t chair) {
  // A failed assertion returns from this helper only; callers wrap the call in
  // ASSERT_NO_FATAL_FAILURE so that their test stops too.
  ASSERT_TRUE(c.Connect(port));
  Bytes enter(ENTER_REQUEST_SIZE, 0);
  // Each pair is a byte offset and the four-byte value written there; the rest of the request
  // stays zero.
  const std::int32_t fields[][2] = {{0, user}, {16, table}, {20, chair}, {56, 1}};
  for (const auto& f : fields) std::memcpy(enter.data() + f[0], &f[1], 4);
  ASSERT_EQ(c.Ask(REQ_ENTER_GAME, enter).code, RSP_ENTER_TABLE);
}

// The place of each notice in a round; a notice may not come after one of a
// later place, shows come only while the trump is open.
const std::map<std::uint32_t, int>& Places() {
  // GM_PICK_END and GM_THROW_PHASE share place 9, so they may come in either order. Places may be
  // skipped: a round without a pick goes from 6 to 9.
  static const std::map<std::uint32_t, int> places = {
      {NTF_START_GAME, 0}, {NTF_GAME_BEGIN, 1},   {GM_SHOW_TRUMP, 2},    {GM_DEAL_FINISHED, 3},
      {GM_TRUMP_FIXED, 4}, {GM_BURY_PHASE, 5},    {GM_BURY, 6},          {GM_PICK_BOTTOM, 7},
      {GM_BOTTOM_PICKED, 8}, {GM_PICK_END, 9},    {GM_THROW_PHASE, 9},   {NTF_THROW, 10},
      {NTF_GAME_OVER, 11}};
  return places;
}

TEST(RoundsOverLoopback, FourRobotsPlayRoundsInOrderForAnOnlooker) {
  GameServerConfig config;
  config.port = 0;
  // This has to be the seat the client enters with below: user 55, table 3, chair 1, looking on.
  config.table.userId = 55, config.table.tableNo = 3, config.table.chairNo = 1, config.table.lookOn = 1;
  config.round.robotDelayMs = 1;
  config.round.seed = 3;
  config.round.roundLimit = 3;
  GameServer server(config);
  ASSERT_TRUE(server.Start());
  Client c;
  ASSERT_NO_FATAL_FAILURE(EnterLookingOn(c, server.port(), 55, 3, 1));

  int rounds = 0, place = 0;
  std::set<CardId> thrown;
  std::set<std::uint32_t> seen;
  while (rounds < 3) {
    Notify n;
    ASSERT_TRUE(c.TakeNotice(n, kWaitMs)) << "round " << rounds << " stalled after place " << place;
    const std::uint32_t id = n.messageId;
    auto it = Places().find(id);
    ASSERT_NE(it, Places().end()) << "an unexpected notice " << id;
    // Shows are judged before the general check and leave the place as it is. A show may follow
    // GM_DEAL_FINISHED: with the place at 3, the show's own 2 would fail the comparison below.
    if (id == GM_SHOW_TRUMP) {
      EXPECT_TRUE(place >= 1 && place <= 3) << "a show after the calling";
      EXPECT_EQ(As<TrumpShowRecord>(n.data).anCards[0], -1) << "a shown suit card is its chair's";
      continue;
    }
    EXPECT_GE(it->second, place) << "notice " << id << " out of its order";
    place = it->second;
    seen.insert(id);
    switch (id) {
      case NTF_GAME_BEGIN: {
        ASSERT_EQ(n.data.size(), sizeof(PlayData));
        const auto play = As<PlayData>(n.data);
        for (CardId card : play.nHand) EXPECT_EQ(card, -1) << "an onlooker is dealt no card";
        break;
      }
      case GM_TRUMP_FIXED:
        ASSERT_EQ(n.data.size(), sizeof(TrumpFixedNotice));
        EXPECT_EQ(As<TrumpFixedNotice>(n.data).anBottom[0], -1);
        break;
      case GM_BURY:
        EXPECT_EQ(As<BuryMessage>(n.data).anCards[0], -1);
        break;
      case NTF_THROW: {
        CardsThrow record;
        ASSERT_EQ(ReadCardsThrow(n.data.data(), n.data.size(), &record), 1);
        for (std::int32_t k = 0; k < record.block.nCount; ++k)
          EXPECT_TRUE(thrown.insert(record.block.nCards[k]).second) << "card " << record.block.nCards[k] << " twice";
        break;
      }
      case NTF_GAME_OVER: {
        ASSERT_EQ(n.data.size(), sizeof(GameResult));
        const auto result = As<GameResult>(n.data);
        // Four hands of 26 are thrown; the four cards left over are the bottom, checked below to
        // be none of the thrown ones.
        EXPECT_EQ(thrown.size(), 104u);
        std::int32_t points = 0;
        for (std::int32_t chair = 0; chair < 4; ++chair) points += result.card.nChairPoints[chair];
        for (std::int32_t k = 0; k < 4; ++k) {
          const CardId card = result.card.nBottomCards[k];
          EXPECT_EQ(thrown.count(card), 0u);
          // Ids run through two decks of 54, so card % 54 folds the second onto the first, and 52
          // and 53 are its jokers. Ranks count from the two: 3 is the five, 8 the ten, 11 the
          // king. Card 62 gives 8, a ten, worth 10. A deck holds 4 * (5 + 10 + 10) = 100 points,
          // hence 200 in all.
          const std::int32_t rank = card % 54 % 13;
          if (card % 54 < 52) points += rank == 3 ? 5 : (rank == 8 || rank == 11) ? 10 : 0;
        }
        EXPECT_EQ(points, 200) << "points of the captured cards and the bottom";
        // The order check lets a round skip places, so the phases that every round must have are
        // looked up here.
        for (std::uint32_t needed : {NTF_GAME_BEGIN, GM_DEAL_FINISHED, GM_TRUMP_FIXED, GM_BURY_PHASE, GM_BURY})
          EXPECT_EQ(seen.count(needed), 1u) << "round " << rounds << " lacks " << needed;
        EXPECT_TRUE(seen.count(GM_PICK_END) || seen.count(GM_THROW_PHASE));
        ++rounds;
        // Without this the next round's NTF_START_GAME, place 0, would be compared with 11 and
        // fail.
        place = 0;
        thrown.clear();
        seen.clear();
        break;
      }
      default:
        break;
    }
  }
  // The table record over the wire, for the onlooker's seat.
  TableIdentity who{{55, 1, 3, 1}, {}};
  Bytes ask(sizeof who);
  std::memcpy(ask.data(), &who, sizeof who);
  Client::Outcome table = c.Ask(REQ_GET_TABLE_INFO, ask);
  ASSERT_TRUE(table.ok);
  EXPECT_EQ(table.code, RSP_ACCEPTED);
  EXPECT_EQ(table.data.size(), sizeof(TableData));
  EXPECT_TRUE(server.WaitForRound([](const RoundState& s) { return s.rounds == 3 && s.refused == 0; }, kWaitMs));
  server.Stop();
}

// The program takes its table from the lobby stand-in's description, its
// first deal from a file, its phase times from its server ini, and plays
// the rounds it is told to.
TEST(RoundsOverLoopback, TheProgramPlaysAScriptedDealWithItsServerTimes) {
  testing_support::TempDir dir;
  LobbySeating seating;
  seating.userId = 61, seating.tableNo = 5, seating.chairNo = 0, seating.lookOn = 1;
  ASSERT_TRUE(WriteTableSeating(dir.path() + "table.ini", seating));
  ASSERT_TRUE(port::WriteWholeFile(dir.path() + "PeMkSvr.ini", "[TimeSet]\r\nThrowWait=17\r\n"));
  std::string deal;
  // Writes the ids from the highest down to 0, with a line end after each multiple of 9, so the
  // file mixes commas and line ends. The card at position p is PEMK_CARDS - 1 - p, which the check
  // of the dealt hands relies on.
  for (CardId id = PEMK_CARDS - 1; id >= 0; --id) deal += std::to_string(id) + (id % 9 ? "," : "\n");
  ASSERT_TRUE(port::WriteWholeFile(dir.path() + "deal.txt", deal));
  server_test::GameServerProcess server;
  std::string why;
  ASSERT_TRUE(server.Start({"--table-ini", dir.path() + "table.ini", "--deal", dir.path() + "deal.txt", "--robot-delay",
                            "0", "--rounds", "1", "--server-dir", dir.path()},
                           &why))
      << why;
  Client c;
  ASSERT_NO_FATAL_FAILURE(EnterLookingOn(c, server.port(), 61, 5, 0));
  bool over = false;
  int throws = 0;
  while (!over) {
    Notify n;
    ASSERT_TRUE(c.TakeNotice(n, kWaitMs));
    if (n.messageId == NTF_THROW) {
      CardsThrow record;
      ASSERT_EQ(ReadCardsThrow(n.data.data(), n.data.size(), &record), 1);
      // A negative time is left unchecked. Otherwise the ini's 17 seconds must show, with 3 more
      // after a complete trick, which gives 20.
      if (record.nNextTime >= 0) {
        EXPECT_EQ(record.nNextTime, record.bTrickComplete ? 20 : 17);
      }
      ++throws;
    }
    if (n.messageId == NTF_GAME_OVER) {
      // Chair 1's third card (k = 2) lay at position 4 * 2 + 1 = 9 of the deal. Chair 3 starts at
      // place 90, so the limit of 104 leaves 14 of its cards to compare.
      const auto result = As<GameResult>(n.data);
      // The dealt hands, 30 places a chair (as far as the record reaches):
      // every fourth card of the given deal.
      for (std::int32_t chair = 0; chair < 4; ++chair)
        for (std::int32_t k = 0; k < 26 && chair * PEMK_HAND_PLACES + k < 104; ++k)
          EXPECT_EQ(result.nDealtCards[chair * PEMK_HAND_PLACES + k], PEMK_CARDS - 1 - (4 * k + chair)) << chair << " " << k;
      over = true;
    }
  }
  // Without a single throw the time check above would pass unused.
  EXPECT_GT(throws, 0);
  EXPECT_TRUE(server.Stop());
}

}  // namespace
