// The kinds of room the stand-ins offer: the table description that carries
// a room's kind, the game server's answers to entering (a new player, one
// coming back to a running round, an onlooker, a match player), a silver
// room's limits at the start and the safe box that lifts them, the robots
// that agree to a force-quit where the table lets them, and the match's
// records.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/game_codes.h"
#include "platform/platform_records.h"
#include "port/files.h"
#include "rules/table_messages.h"
#include "tests/support/temp_dir.h"
#include "tests/tools/wire_client.h"
#include "tools/game_server/game_server.h"
#include "tools/game_server/match_records.h"
#include "tools/game_server/quit_requests.h"
#include "tools/game_server/safe_box_requests.h"
#include "tools/game_server/silver_limits.h"
#include "tools/game_server/table_requests.h"

namespace {

using server_test::Client;
using server_test::EnterTable;
using server_test::WordOf;
using server_test::Words;
using wire_test::Bytes;

// The identity record sent with start requests. Table 3 is fixed here and has to match the tableNo
// that Table() sets.
Bytes Identity(std::int32_t user, std::int32_t chair) { return Words(32, {{0, user}, {4, 1}, {8, 3}, {12, chair}}); }

// Builds a table of the given kind with user 55 on chair 2 and 56 on chair 0. The watcher starts
// with chair -1, so he is tied to a chair only by his own enter request.
GameServerConfig Table(RoomKind kind) {
  GameServerConfig config;
  config.port = 0;
  // The kind comes first so that whatever is set after it, here or in a test, holds over the
  // kind's own values.
  ApplyRoomKind(config.table, kind);
  config.table.userId = 55, config.table.tableNo = 3, config.table.chairNo = 2;
  config.table.otherPlayers = {MakeLobbyUser(56, 0, 0, "north")};
  config.table.lookers = {MakeLobbyUser(57, -1, 1, "watcher")};
  // Robots act without a pause, which keeps the waits for a round short.
  config.round.robotDelayMs = 0;
  return config;
}

// ---- the table description ----

TEST(RoomKinds, EachKindSetsItsRoomAndTheFileCarriesIt) {
  struct Case {
    RoomKind kind;
    const char* name;
    std::int32_t options, configs, least, silver;
  } cases[] = {
      {RoomKind::kNormal, "normal", 0, 0, 0, kDefaultSilver},
      {RoomKind::kBidding, "bidding", 0, 0, 0, kDefaultSilver},
      {RoomKind::kSilver, "silver", ROOM_OPTION_SILVER,
       ROOM_CONFIG_SILVER_START | ROOM_CONFIG_SILVER_LIMITS | ROOM_CONFIG_SAFE_BOX, kSilverRoomLeast, kSilverRoomOwnSilver},
      {RoomKind::kMatch, "match", 0, 0, 0, kDefaultSilver},
  };
  testing_support::TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RoomKind parsed = RoomKind::kNormal;
    ASSERT_TRUE(ParseRoomKind(c.name, parsed));
    EXPECT_EQ(parsed, c.kind);
    EXPECT_STREQ(RoomKindName(c.kind), c.name);
    // The kind alone in the file sets its room.
    const std::string ini = dir.path() + "/" + c.name + ".ini";
    // The file names nothing but the kind, so each value checked below must follow from that one
    // key.
    ASSERT_TRUE(port::WriteWholeFile(ini, std::string("[Table]\r\nKind=") + c.name + "\r\n"));
    LobbySeating read;
    ASSERT_TRUE(ReadTableSeating(ini, read));
    EXPECT_EQ(read.roomKind, c.kind);
    EXPECT_EQ(read.roomOptions, c.options);
    EXPECT_EQ(read.roomConfigs, c.configs);
    EXPECT_EQ(read.silverMin, c.least);
    EXPECT_EQ(read.silver, c.silver);
    // A match begins in knockout round 1; 0 marks a table outside any match.
    EXPECT_EQ(read.knockoutRound, c.kind == RoomKind::kMatch ? 1 : 0);
  }
  // Names are matched with their case, and a failed parse must leave the caller's value alone.
  RoomKind kept = RoomKind::kSilver;
  EXPECT_FALSE(ParseRoomKind("Silver", kept));
  EXPECT_EQ(kept, RoomKind::kSilver);
}

// Writes a seating, reads it into a fresh one and compares, so a field dropped by either side
// shows up. The second half reads hand-written files instead, for input that the writer need not
// produce.
TEST(RoomKinds, TheTableFileKeepsSilverMatchQuitsAndTheWatchedChair) {
  testing_support::TempDir dir;
  const std::string ini = dir.path() + "/table.ini";
  LobbySeating s;
  ApplyRoomKind(s, RoomKind::kMatch);
  s.silver = 321, s.silverMax = 9000, s.robotsAgreeQuit = true;
  s.matchId = 17, s.matchName = "Cup", s.knockoutRound = 2, s.matchRounds = 5;
  s.otherPlayers = {MakeLobbyUser(56, 0, 0, "north")};
  s.otherPlayers[0].silver = 4444;
  ASSERT_TRUE(WriteTableSeating(ini, s));
  LobbySeating read;
  ASSERT_TRUE(ReadTableSeating(ini, read));
  EXPECT_EQ(read.roomKind, RoomKind::kMatch);
  EXPECT_EQ(read.silver, 321);
  EXPECT_EQ(read.silverMax, 9000);
  EXPECT_TRUE(read.robotsAgreeQuit);
  // Nothing here sets this bit, and a match room alone has no configs, so it must come from
  // robotsAgreeQuit. The mask leaves other bits free to change.
  EXPECT_EQ(read.roomConfigs & ROOM_CONFIG_LEAVE_IN_GAME, ROOM_CONFIG_LEAVE_IN_GAME) << "agreed quits leave mid-game";
  EXPECT_EQ(read.matchId, 17);
  EXPECT_EQ(read.matchName, "Cup");
  EXPECT_EQ(read.knockoutRound, 2);
  EXPECT_EQ(read.matchRounds, 5);
  ASSERT_EQ(read.otherPlayers.size(), 1u);
  EXPECT_EQ(read.otherPlayers[0].silver, 4444);
  // Another player's silver comes from his own entry, the own user's from the table, and a
  // stranger counts as having 0. This test never sets userId, so it relies on 55 being the own
  // user by default.
  EXPECT_EQ(SeatedSilver(read, 56), 4444);
  EXPECT_EQ(SeatedSilver(read, 55), 321);
  EXPECT_EQ(SeatedSilver(read, 99), 0);

  // An onlooker watches the chair the file names (a player may sit there),
  // none when it names none.
  const struct {
    const char* text;
    // The expected chair, -1 for none. Chair 7 is not a chair of the table and must also read as
    // -1, while chair 2 is kept although Player1 sits on it.
    std::int32_t chair;
    std::size_t players;
  } lookers[] = {
      {"[Table]\r\nLookOn=1\r\nChair=2\r\n[Player1]\r\nUser=55\r\nChair=2\r\n", 2, 1},
      {"[Table]\r\nLookOn=1\r\n[Player1]\r\nUser=55\r\nChair=2\r\n", -1, 1},
      {"[Table]\r\nLookOn=1\r\nChair=7\r\n", -1, 0},
  };
  for (const auto& l : lookers) {
    SCOPED_TRACE(l.text);
    ASSERT_TRUE(port::WriteWholeFile(ini, l.text));
    LobbySeating looker;
    ASSERT_TRUE(ReadTableSeating(ini, looker));
    EXPECT_EQ(looker.chairNo, l.chair);
    EXPECT_EQ(looker.otherPlayers.size(), l.players);
  }
}

// ---- entering ----

TEST(RoomKinds, EnteringIsAnsweredByWhatTheTableIsDoing) {
  GameServerConfig config = Table(RoomKind::kNormal);
  GameServer server(config);
  ASSERT_TRUE(server.Start());
  // The second connection for user 55 is opened ahead of time, so it can take over the chair once
  // the first one is gone.
  Client watcher, again;
  ASSERT_TRUE(watcher.Connect(server.port()));
  ASSERT_TRUE(again.Connect(server.port()));
  {
    // Before any round a player is new; a match's enter is refused outside
    // a match. The player's connection is lost once the round runs: its
    // chair waits for it.
    Client me;
    // This client lives only inside the block: leaving the block destroys it, which is how the
    // test loses the player's connection.
    ASSERT_TRUE(me.Connect(server.port()));
    ASSERT_EQ(me.Ask(REQ_ENTER_GAME, EnterTable(55, 2)).code, RSP_ENTER_NEW);
    EXPECT_EQ(again.Ask(REQ_ENTER_MATCH, Words(ENTER_MATCH_REQUEST_SIZE, {{0, 55}, {20, 3}})).code,
              RSP_OBJECT_NOT_FOUND);
    ASSERT_EQ(me.Ask(REQ_START_GAME, Identity(55, 2)).code, RSP_ACCEPTED);
    // The round must be running before the block ends; otherwise the connection would be lost at
    // an idle table and there would be no round to come back to.
    ASSERT_TRUE(server.WaitForRound([](const RoundState& s) { return s.phase != RoundPhase::kWaitingStart; }, 5000));
  }
  // The server notices the lost connection in its own time. Entering before it counts the player
  // as away would race with that and might not be taken as a return.
  ASSERT_TRUE(server.WaitForRound([](const RoundState& s) { return s.aways == 1; }, 5000));
  // Mid-round an onlooker gets the table, the player comes back to the
  // game; both get the round as it stands.
  EXPECT_EQ(watcher.Ask(REQ_ENTER_GAME, EnterTable(57, 2, true)).code, RSP_ENTER_TABLE);
  EXPECT_EQ(again.Ask(REQ_ENTER_GAME, EnterTable(55, 2)).code, RSP_ENTER_RUNNING);
  // The two arrivals are counted apart: the player as a rejoin, the onlooker as a look-in.
  ASSERT_TRUE(server.WaitForRound([](const RoundState& s) { return s.rejoins == 1 && s.lookIns == 1; }, 5000));
  for (Client* c : {&watcher, &again}) {
    wire_test::Notify n;
    bool table = false;
    while (!table && c->TakeNotice(n)) table = n.messageId == NTF_TABLE_DATA;
    EXPECT_TRUE(table);
  }
  server.Stop();
}

TEST(RoomKinds, AMatchPlayerEntersTheMatchAndLearnsItsTable) {
  GameServerConfig config = Table(RoomKind::kMatch);
  GameServer server(config);
  ASSERT_TRUE(server.Start());
  Client me, watcher;
  ASSERT_TRUE(me.Connect(server.port()));
  ASSERT_TRUE(watcher.Connect(server.port()));
  // The refusals come before the good request, and each spoils one thing: the user is an onlooker,
  // the table is 4 instead of 3, or the record is 100 bytes long although its user and table are
  // right. Only the wrong size gives RSP_REQUEST_FAILED.
  EXPECT_EQ(watcher.Ask(REQ_ENTER_MATCH, Words(ENTER_MATCH_REQUEST_SIZE, {{0, 57}, {20, 3}})).code,
            RSP_OBJECT_NOT_FOUND)
      << "an onlooker plays no match";
  EXPECT_EQ(me.Ask(REQ_ENTER_MATCH, Words(ENTER_MATCH_REQUEST_SIZE, {{0, 55}, {20, 4}})).code, RSP_OBJECT_NOT_FOUND)
      << "another table";
  EXPECT_EQ(me.Ask(REQ_ENTER_MATCH, Words(100, {{0, 55}, {20, 3}})).code, RSP_REQUEST_FAILED);
  // The chair the request names is 0 until the match table tells the own one.
  const Client::Outcome entered = me.Ask(REQ_ENTER_MATCH, Words(ENTER_MATCH_REQUEST_SIZE, {{0, 55}, {20, 3}}));
  ASSERT_EQ(entered.code, RSP_MATCH_WAIT);
  ASSERT_EQ(entered.data.size(), MATCH_WAIT_REPLY_SIZE);
  EXPECT_EQ(WordOf(entered.data, 0), 55);
  EXPECT_LT(WordOf(entered.data, 260 + 8), 500) << "the match waits for its start";
  std::uint32_t order[2] = {};
  wire_test::Notify n;
  // Takes exactly the next two notices and skips none, unlike the loops elsewhere, because their
  // order is what is being checked.
  for (std::uint32_t& id : order) {
    ASSERT_TRUE(me.TakeNotice(n));
    id = n.messageId;
    if (id == NTF_MATCH_TABLE) {
      EXPECT_EQ(WordOf(n.data, 12), 4);
      // The player records follow the block in chair order, so two records are skipped to reach
      // chair 2, the chair the configuration gave to user 55.
      EXPECT_EQ(WordOf(n.data, sizeof(MatchTableBlock) + 2 * sizeof(MatchPlayerRecord)), 55) << "the own record on chair 2";
    }
  }
  // The player has to know its table before it hears that the match has begun.
  EXPECT_EQ(order[0], NTF_MATCH_TABLE);
  EXPECT_EQ(order[1], NTF_MATCH_BEGUN);
  // Its wait over, the match deals.
  me.Ask(REQ_201221, Words(32, {{0, 55}}), false);
  // No start request is sent in this test; the 201221 request is enough to get the round out of
  // kWaitingStart.
  EXPECT_TRUE(server.WaitForRound([](const RoundState& s) { return s.phase != RoundPhase::kWaitingStart; }, 5000));
  server.Stop();
}

// ---- a silver room ----

TEST(RoomKinds, ASilverRoomRefusesAStartOutsideItsLimits) {
  // Both limits are inclusive: 500 passes a least of 500 and 9000 passes a most of 9000, while
  // 9001 is refused. A limit of 0 is switched off: 500 passes with a most of 0, and even -5 passes
  // with a least of 0.
  struct Case {
    std::int32_t silver, least, most;
    std::uint32_t code;  // 0: no refusal
    std::int32_t limit;
  } cases[] = {
      {100, 500, 0, RSP_SILVER_BELOW_MIN, 500},   {500, 500, 0, 0, 0},       {9001, 0, 9000, RSP_SILVER_ABOVE_MAX, 9000},
      {9000, 500, 9000, 0, 0},                    {-5, 0, 0, 0, 0},          {0, 1, 9000, RSP_SILVER_BELOW_MIN, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.silver);
    LobbySeating s;
    s.silverMin = c.least, s.silverMax = c.most;
    // Called directly, without a server. An empty result means the player may start; otherwise it
    // holds the complete reply to send.
    const std::optional<Reply> refused = CheckSilverLimits(s, 55, 2, c.silver);
    ASSERT_EQ(refused.has_value(), c.code != 0);
    if (!refused) continue;
    EXPECT_EQ(refused->code, c.code);
    ASSERT_EQ(refused->data.size(), SILVER_LIMIT_RECORD_SIZE);
    EXPECT_EQ(WordOf(refused->data, 0), 55);
    // The record tells the player both what he has (at 8) and the limit he missed (at 12), which
    // is the least or the most depending on the code.
    EXPECT_EQ(WordOf(refused->data, 8), c.silver);
    EXPECT_EQ(WordOf(refused->data, 12), c.limit);
  }
}

// The limits are checked against silver that changes while the server runs: the player is refused,
// takes what he lacks from the box, and the same request then passes.
TEST(RoomKinds, SilverFromTheSafeBoxLetsTheRefusedPlayerStart) {
  GameServerConfig config = Table(RoomKind::kSilver);
  config.table.otherPlayers[0].silver = 20;  // below the least too
  GameServer server(config);
  SafeBoxSettings box;
  // The box starts from the table's silver, so box and table agree on the player's amount before
  // anything is taken.
  box.silver = config.table.silver;
  // The safe box is registered first, as its result is an argument of the limits' registration;
  // through it the check sees silver taken later. Both are added before Start, so no client can
  // send a start request that goes unchecked.
  RegisterSilverLimits(server.dispatcher(), config.table, RegisterSafeBoxRequests(server.dispatcher(), box));
  ASSERT_TRUE(server.Start());
  Client me, north;
  ASSERT_TRUE(me.Connect(server.port()));
  ASSERT_TRUE(north.Connect(server.port()));
  ASSERT_EQ(me.Ask(REQ_ENTER_GAME, EnterTable(55, 2)).code, RSP_ENTER_NEW);
  ASSERT_EQ(north.Ask(REQ_ENTER_GAME, EnterTable(56, 0)).code, RSP_ENTER_NEW);
  // Each of these requests has to be guarded, since one left out would be a way round the limit.
  // In a room without limits the seated player's 201302 is simply accepted.
  for (std::uint32_t request : {REQ_START_GAME_ALT, REQ_START_GAME, REQ_201302}) {
    SCOPED_TRACE(request);
    const Client::Outcome refused = me.Ask(request, Identity(55, 2));
    EXPECT_EQ(refused.code, RSP_SILVER_BELOW_MIN);
    EXPECT_EQ(WordOf(refused.data, 8), kSilverRoomOwnSilver);
    EXPECT_EQ(WordOf(refused.data, 12), kSilverRoomLeast);
  }
  EXPECT_EQ(north.Ask(REQ_START_GAME_ALT, Identity(56, 0)).code, RSP_SILVER_BELOW_MIN) << "the table's silver";
  // What the own player lacks comes from the safe box; then it may start.
  const Bytes take = Words(DEPOSIT_REQUEST_SIZE, {{0, 55}, {20, kSilverRoomLeast - kSilverRoomOwnSilver}});
  // Takes exactly the difference, so the player ends at kSilverRoomLeast itself, which is enough
  // because the limit is inclusive.
  ASSERT_EQ(me.Ask(REQ_TAKE_DEPOSIT, take).code, RSP_ACCEPTED);
  EXPECT_EQ(me.Ask(REQ_START_GAME_ALT, Identity(55, 2)).code, RSP_ACCEPTED);
  // Stays 0 although four starts were turned down above: the limits' refusals are not counted as
  // the round's own.
  EXPECT_EQ(server.Round().refused, 0);
  server.Stop();
}

// ---- the robots' answer to a force-quit ----

TEST(RoomKinds, RobotsAgreeToAForceQuitWhereTheTableLetsThem) {
  GameServerConfig config = Table(RoomKind::kNormal);
  config.table.robotsAgreeQuit = true;
  // A second robot player makes the test show that all of them answer, not just the first.
  config.table.otherPlayers.push_back(MakeLobbyUser(58, 1, 0, "west"));
  GameServer server(config);
  ASSERT_TRUE(server.Start());
  Client me;
  ASSERT_TRUE(me.Connect(server.port()));
  ASSERT_EQ(me.Ask(REQ_ENTER_GAME, EnterTable(55, 2)).code, RSP_ENTER_NEW);
  ASSERT_EQ(me.Ask(REQ_FORCE_QUIT, Words(FORCE_QUIT_REQUEST_SIZE, {{0, 55}})).code, RSP_ACCEPTED);
  // Each robot player agrees, then the table lets the player go.
  std::vector<std::int32_t> agreed;
  wire_test::Notify n;
  bool left = false;
  // Once the leave notice arrives, the check of left stops the loop before another TakeNotice, so
  // n still holds that notice for the checks below. An agreement arriving after it would be
  // missing from agreed, so the comparison also proves that the answers come first.
  while (!left && me.TakeNotice(n)) {
    if (n.messageId == REQ_ANSWER_QUIT) {
      EXPECT_EQ(WordOf(n.data, 16), 55);
      EXPECT_EQ(WordOf(n.data, 20), 1);
      agreed.push_back(WordOf(n.data, 0));
    }
    left = n.messageId == 211010;
  }
  ASSERT_TRUE(left);
  // The answers come in the order of the table's otherPlayers.
  EXPECT_EQ(agreed, (std::vector<std::int32_t>{56, 58}));
  ASSERT_EQ(n.data.size(), PLAYER_LEFT_NOTICE_SIZE);
  EXPECT_EQ(WordOf(n.data, 0), 55);
  EXPECT_EQ(WordOf(n.data, 4), 2);
  EXPECT_EQ(WordOf(n.data, 28), 3);
  EXPECT_EQ(WordOf(n.data, 32), 1) << "the others agreed";
  server.Stop();
}

// ---- the match's records ----

TEST(RoomKinds, MatchPlacesShareTiesAndEachRecordHasItsSize) {
  // The index is the chair. A place is one more than the number of players with a higher score:
  // chairs 0 and 2 share 10 points and place 1, chair 3 with 0 has two above it and gets 3, and
  // chair 1 with -5 gets 4. Nobody is second.
  const MatchSeats seats = {MatchSeat{9000, 10}, MatchSeat{9001, -5}, MatchSeat{55, 10}, MatchSeat{9003, 0}};
  EXPECT_EQ(MatchPlace(seats, 0), 1);
  EXPECT_EQ(MatchPlace(seats, 2), 1);
  EXPECT_EQ(MatchPlace(seats, 3), 3);
  EXPECT_EQ(MatchPlace(seats, 1), 4);
  LobbySeating s;
  ApplyRoomKind(s, RoomKind::kMatch);
  const std::vector<std::uint8_t> table = BuildMatchTable(s, seats);
  ASSERT_EQ(table.size(), sizeof(MatchTableBlock) + 4 * sizeof(MatchPlayerRecord));
  EXPECT_EQ(WordOf(table, offsetof(MatchTableBlock, eliminationRound)), 1);
  const std::size_t own = sizeof(MatchTableBlock) + 2 * sizeof(MatchPlayerRecord);
  EXPECT_EQ(WordOf(table, own), 55);
  // A seat here holds only a user and a score, so the name has to come from the seating, whose own
  // user is called "me" by default.
  EXPECT_STREQ(reinterpret_cast<const char*>(table.data() + own + offsetof(MatchPlayerRecord, userName)), "me");
  EXPECT_EQ(WordOf(table, own + offsetof(MatchPlayerRecord, matchScore)), 10);
  const std::vector<std::uint8_t> ranking = BuildMatchRanking(s, seats);
  ASSERT_EQ(ranking.size(), 24 + 4 * sizeof(MatchRankingEntry));
  // Entries stay in chair order and are not sorted by place: chair 1 is last in the match but has
  // the second entry, after the 24 leading bytes. A reader must use the place stored at 12, not
  // the position.
  EXPECT_EQ(WordOf(ranking, 24 + sizeof(MatchRankingEntry) + 12), 4) << "chair 1's place";
  EXPECT_STREQ(reinterpret_cast<const char*>(ranking.data() + 24 + 2 * sizeof(MatchRankingEntry) + 32), "me");
  EXPECT_EQ(BuildMatchEnded(s).size(), MATCH_ENDED_SIZE);
  // Built for a single user, who is named at 12 with his place at 20. A user without a seat gives
  // an empty record, so a caller has to check for that before reading it.
  const std::vector<std::uint8_t> place = BuildMatchPlace(seats, 55);
  ASSERT_EQ(place.size(), MATCH_PLACE_SIZE);
  EXPECT_EQ(WordOf(place, 12), 55);
  EXPECT_EQ(WordOf(place, 20), 1);
  EXPECT_TRUE(BuildMatchPlace(seats, 77).empty()) << "not a player of the table";
}

}  // namespace
