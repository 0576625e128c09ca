/*
 * Drives CPlatformTables with byte payloads built in memory and checks the seats, rankings, scores
 * and match data it keeps. Launch data comes first in most tests, since it seats the users whom
 * later results, notices and status changes look up by chair or id. Parsers answer 1 when they
 * take a payload and 0 when they refuse it, and many are also given one byte too few. The tables
 * share a LobbyCommandLine with the test: it tells them who the own user is, and server records
 * write a new chair and table number back into it. A recording listener shows which window updates
 * follow.
 */
#include "platform/platform_tables.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Builds a zeroed record, so fields a test does not set read as 0. The name carries the id, which
// lets a display name be traced to its user.
UserInfo MakeUser(std::int32_t id, std::int32_t chair, std::int32_t kind = 0, std::int32_t lookOn = 0) {
  UserInfo user{};
  user.userId = id;
  user.chairNo = chair;
  user.userKind = kind;
  user.lookOn = lookOn;
  std::snprintf(user.userName, sizeof user.userName, "user%d", id);
  return user;
}

// Adds the record's memory image, padding included, as the payloads carry it. T must be trivially
// copyable and hold no pointers.
template <typename T>
void Append(std::string& out, const T& record) {
  out.append(reinterpret_cast<const char*>(&record), sizeof record);
}

// A normal launch payload.
std::string MakeLaunch(const std::vector<UserInfo>& players, const std::vector<UserInfo>& lookers,
                       std::int32_t configs = 0, const char* textList = nullptr) {
  // The player and looker counts are not set here: WriteLaunchData is given the lists themselves.
  // A test that needs wrong counts patches the finished bytes.
  RoomInfo room{};
  room.roomId = 9;
  room.roomConfigs = configs;
  std::strcpy(room.advertHost, "ads.example");
  TableInfo table{};
  table.tableNo = 3;
  std::vector<std::string> titles;
  if (textList) titles.push_back(textList);
  return WriteLaunchData(room, table, players, lookers, titles);
}

class PlatformTablesTest : public ::testing::Test {
 protected:
  PlatformTablesTest() {
    line_.userId = 55;
    line_.chairNo = 2;
    line_.tableNo = 3;
  }
  // Must stay declared before tables_, which is constructed from it. The constructor body fills in
  // user 55, chair 2 and table 3 after tables_ exists, and the tables still see them, so they
  // refer to this object and do not work on a copy.
  LobbyCommandLine line_;
  CPlatformTables tables_{line_, 4, false};
};

TEST_F(PlatformTablesTest, PlayersGoToTheSlotsOfTheirChairs) {
  // The records are listed in the order chair 2, chair 0, so a parser that filled slots by
  // position would put user 55 in slot 0. The looker has no chair (-1) and takes the first looker
  // slot.
  std::string launch = MakeLaunch({MakeUser(55, 2), MakeUser(56, 0)}, {MakeUser(70, -1, 0, 1)});
  ASSERT_EQ(tables_.ParseLaunchData(launch.data(), launch.size()), 1);
  EXPECT_EQ(tables_.table().playerCount, 2);
  EXPECT_EQ(tables_.Player(2)->userId, 55);
  EXPECT_EQ(tables_.Player(0)->userId, 56);
  EXPECT_EQ(tables_.Player(1)->userId, 0);
  EXPECT_EQ(tables_.Looker(0)->userId, 70);
  EXPECT_STREQ(tables_.room().advertHost, "ads.example");
  EXPECT_TRUE(tables_.IsLookerUser(70));
  EXPECT_FALSE(tables_.IsLookerUser(55));
  EXPECT_EQ(tables_.GetUserChairNO(56), 0);
  EXPECT_EQ(tables_.GetUserChairNO(99), -1);
}

TEST_F(PlatformTablesTest, Kind12PlayersOfOtherChairsAreDroppedInSomeRooms) {
  // User 56 is the one dropped: kind 12 and not in the own chair 2. User 55 is kind 12 too but
  // sits there, and user 57 is of kind 0, so the count falls from 3 to 2.
  std::vector<UserInfo> players = {MakeUser(55, 2, 12), MakeUser(56, 1, 12), MakeUser(57, 3)};
  std::string launch = MakeLaunch(players, {MakeUser(70, -1, 0, 1)}, ROOM_CONFIG_40);
  ASSERT_EQ(tables_.ParseLaunchData(launch.data(), launch.size()), 1);
  EXPECT_EQ(tables_.table().playerCount, 2);
  EXPECT_EQ(tables_.Player(1)->userId, 0);
  EXPECT_EQ(tables_.Player(2)->userId, 55);  // the own chair stays
  EXPECT_EQ(tables_.Looker(0)->userId, 70);  // read after all three player records

  // ROOM_CONFIG_2 beside ROOM_CONFIG_40 lifts the rule, so all three players stay.
  launch = MakeLaunch(players, {}, ROOM_CONFIG_40 | ROOM_CONFIG_2);
  ASSERT_EQ(tables_.ParseLaunchData(launch.data(), launch.size()), 1);
  EXPECT_EQ(tables_.table().playerCount, 3);
}

TEST_F(PlatformTablesTest, TheOwnUserMustMatchTheCommandLine) {
  // Each case is measured against user 55 in chair 2, as the fixture's command line says. A result
  // of 0 means that the whole launch is refused.
  struct Case { std::vector<UserInfo> players; std::vector<UserInfo> lookers; int result; } cases[] = {
      {{MakeUser(56, 0)}, {}, 0},                   // absent
      {{MakeUser(55, 1)}, {}, 0},                   // another chair
      {{MakeUser(55, 2, 0, 1)}, {}, 0},             // looks on, the command line says player
      {{MakeUser(55, 9)}, {}, 0},                   // a chair without a slot
      {{MakeUser(56, 0)}, {MakeUser(55, 2)}, 1},    // found among the lookers
  };
  for (const Case& c : cases) {
    std::string launch = MakeLaunch(c.players, c.lookers);
    EXPECT_EQ(tables_.ParseLaunchData(launch.data(), launch.size()), c.result);
  }
}

TEST_F(PlatformTablesTest, ShortOrBoastfulLaunchDataIsRefused) {
  std::string launch = MakeLaunch({MakeUser(55, 2)}, {MakeUser(70, -1)}, 0, "a|b");
  ASSERT_EQ(tables_.ParseLaunchData(launch.data(), launch.size()), 1);
  // The text list is the last 360 bytes, so cutting 361 also takes the last byte of the looker
  // record, while cutting 1 leaves just the list short.
  for (std::size_t cut : {std::size_t{0}, std::size_t{619}, launch.size() - 361, launch.size() - 1})
    EXPECT_EQ(tables_.ParseLaunchData(launch.data(), cut), 0) << cut;
  EXPECT_EQ(tables_.ParseLaunchData(nullptr, 5000), 0);
  // Counts that the payload cannot hold.
  for (std::int32_t count : {-1, 2, 100000, INT32_MAX}) {
    std::string bad = launch;
    // The looker count lies 12 bytes into the table record, which follows the room record. The
    // payload holds one looker, so 2 is already too many, and INT32_MAX times the record size does
    // not fit in 32 bits, so a length check must not wrap.
    std::memcpy(&bad[sizeof(RoomInfo) + 12], &count, 4);
    int expected = count == -1 ? 1 : 0;  // a negative count is no looker at all
    EXPECT_EQ(tables_.ParseLaunchData(bad.data(), bad.size()), expected) << count;
  }
  // More than 64 lookers: the slots take 64.
  std::vector<UserInfo> lookers;
  // The ids run from 100 to 169. Slot 63 therefore holds 163, and 164 is the first without a slot;
  // the surplus does not make the launch fail.
  for (int i = 0; i < 70; ++i) lookers.push_back(MakeUser(100 + i, -1, 0, 1));
  launch = MakeLaunch({MakeUser(55, 2)}, lookers);
  ASSERT_EQ(tables_.ParseLaunchData(launch.data(), launch.size()), 1);
  EXPECT_EQ(tables_.Looker(63)->userId, 163);
  EXPECT_EQ(tables_.FindUser(164), nullptr);
}

TEST_F(PlatformTablesTest, FullTextFieldsEndInsideTheirRecords) {
  UserInfo own = MakeUser(55, 2);
  // The fields are filled to their last byte with no NUL. Reading them must give up one character
  // each: 31 of the user name, 15 of the second name and 63 of the room name.
  std::memset(own.userName, 'n', sizeof own.userName);
  std::memset(own.secondName, 's', sizeof own.secondName);
  RoomInfo room{};
  std::memset(room.roomName, 'r', sizeof room.roomName);
  TableInfo table{};
  std::string launch = WriteLaunchData(room, table, {own}, {}, {});
  ASSERT_EQ(tables_.ParseLaunchData(launch.data(), launch.size()), 1);
  EXPECT_EQ(std::string(tables_.room().roomName), std::string(63, 'r'));
  EXPECT_EQ(tables_.GetUserDisplayName(55), std::string(31, 'n') + "[" + std::string(15, 's') + "]");
}

TEST_F(PlatformTablesTest, TextListStopsAtTheFirstEmptyEntry) {
  std::string launch = MakeLaunch({MakeUser(55, 2)}, {}, 0, "novice|expert||master");
  ASSERT_EQ(tables_.ParseLaunchData(launch.data(), launch.size()), 1);
  EXPECT_EQ(tables_.LookupTextList(0), "novice");
  EXPECT_EQ(tables_.LookupTextList(1), "expert");
  // Entry 2 is the empty one, so "master" at index 3 is out of reach and the look-up answers an
  // empty string.
  EXPECT_EQ(tables_.LookupTextList(3), "");
  // A list that fills all 360 bytes without a NUL is still read safely.
  launch = MakeLaunch({MakeUser(55, 2)}, {}, 0, std::string(400, 'x').c_str());
  ASSERT_EQ(tables_.ParseLaunchData(launch.data(), launch.size()), 1);
  EXPECT_EQ(tables_.LookupTextList(0).size(), LAUNCH_TEXT_LIST_SIZE);

  ServerPlayerRecord record{};
  record.userId = 77;
  // Level 0 picks entry 0 of the text list, which is the 360 x's from the launch above. The title
  // is therefore cut to the 15 characters its field can hold.
  record.level = 0;
  record.playSeconds = 125;
  std::memset(record.userName, 'n', sizeof record.userName);  // no NUL: cut to 31
  UserInfo user;
  tables_.ConvertPlayerRecord(user, record);
  // 125 seconds are 2 whole minutes, with 5 seconds dropped. Turning 2 minutes back would give
  // 120, so the 125 expected further down shows that the seconds are kept beside the experience.
  EXPECT_EQ(user.experience, 2);
  EXPECT_EQ(std::string(user.userName), std::string(31, 'n'));
  EXPECT_EQ(std::string(user.levelTitle), std::string(15, 'x'));
  ServerPlayerRecord back;
  tables_.ConvertUserRecord(back, user);
  EXPECT_EQ(back.userId, 77);
  EXPECT_EQ(back.playSeconds, 125);
}

TEST_F(PlatformTablesTest, ScoreHistoryWrapsAfterThirtyGames) {
  std::int32_t scores[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  for (int i = 0; i < 30; ++i) tables_.AddScoreRound(scores);
  scores[0] = 100;
  // The 31st round goes over the oldest one, at index 0, and index 1 keeps its value.
  tables_.AddScoreRound(scores);
  EXPECT_EQ(tables_.ScoreHistory(0, 0), 100);
  EXPECT_EQ(tables_.ScoreHistory(0, 1), 1);
  // The total covers all rounds ever added, not the 30 still held: 30 * 1 + 100 = 130, where a sum
  // over the history would give 29 + 100 = 129.
  EXPECT_EQ(tables_.ScoreTotal(0), 130);
  EXPECT_EQ(tables_.ScoreTotal(4), 0);  // beyond the game's four chairs
  EXPECT_EQ(tables_.ScoreRounds(), 31);
  tables_.ClearScoreHistory();
  EXPECT_EQ(tables_.ScoreTotal(0), 0);
  EXPECT_EQ(tables_.ScoreRounds(), 0);
}

TEST_F(PlatformTablesTest, RankingPutsTheOwnUserFirst) {
  MatchRanking ranking{};
  ranking.entryCount = 3;
  // User 55 has the largest key, 9, and would come last by key. It is moved to the front, and the
  // others follow in ascending order: 3 (user 11), then 5 (user 10).
  std::int32_t ids[] = {10, 11, 55}, keys[] = {5, 3, 9};
  for (int i = 0; i < 3; ++i) {
    ranking.entries[i].userId = ids[i];
    ranking.entries[i].sortKey = keys[i];
  }
  ASSERT_EQ(tables_.OnMatchData(&ranking, sizeof ranking), 1);
  EXPECT_EQ(tables_.ranking().entries[0].userId, 55);
  EXPECT_EQ(tables_.ranking().entries[1].userId, 11);
  EXPECT_EQ(tables_.ranking().entries[2].userId, 10);

  ranking.entryCount = 1000;  // cut to the 100 entries the record holds
  EXPECT_EQ(tables_.OnMatchData(&ranking, sizeof ranking), 1);
  EXPECT_EQ(tables_.OnMatchData(&ranking, sizeof ranking - 1), 0);
}

// Writes one word for each call into a single string, so a comparison checks the order of the
// calls as well as their number.
struct Calls : PlatformTablesListener {
  void ShowAdvertBar() override { log += "advert "; }
  void RefreshUserListBar() override { log += "list "; }
  void ResetUserListBar() override { log += "reset "; }
  void RefreshPlayerDetail() override { log += "detail "; }
  std::int32_t ShownDetailUser() override { return shown; }
  void SetWindowTitle(const char* title) override { log += std::string("title:") + title + " "; }
  std::string log;
  // The user id reported as shown in the detail view. A status change of that user must refresh
  // the view.
  std::int32_t shown = 0;
};

TEST_F(PlatformTablesTest, GameResultUpdatesThePlayers) {
  Calls calls;
  // Set before the launch is parsed, so the log compared below covers the launch and the result
  // together.
  tables_.SetListener(&calls);
  std::string launch = MakeLaunch({MakeUser(55, 2), MakeUser(56, 0), MakeUser(57, 1)}, {});
  ASSERT_EQ(tables_.ParseLaunchData(launch.data(), launch.size()), 1);
  GameResultRecord r{};
  for (int c = 0; c < 8; ++c) {
    r.oldScore[c] = 100;
    r.oldSilver[c] = 1000;
    r.newLevel[c] = 4;
    std::strcpy(r.levelTitles[c], "lvl");
  }
  r.scoreChange[0] = 5;
  r.scoreChange[1] = -5;
  r.silverChange[0] = -20;
  r.silverChange[2] = 30;
  r.chairMask = 1u << 1;  // chair 1 is left out
  ASSERT_EQ(tables_.ApplyGameResult(&r, sizeof r), 1);
  EXPECT_EQ(calls.log, "advert list reset detail ");
  const UserInfo* p0 = tables_.Player(0);
  // The record brings old values and changes, and the player gets their sum: 100 + 5 = 105 for the
  // score and 1000 - 20 = 980 for the silver. Score and silver held before do not enter into it.
  EXPECT_EQ(p0->score, 105);
  EXPECT_EQ(p0->silver, 980);
  EXPECT_EQ(p0->level, 4);
  EXPECT_STREQ(p0->levelTitle, "lvl");
  EXPECT_EQ(p0->won, 1);
  EXPECT_EQ(tables_.Player(1)->played, 0);
  // Chair 2 won 30 silver, but its score change is 0, which makes the game a draw.
  EXPECT_EQ(tables_.Player(2)->drawn, 1);  // the score change counts here
  EXPECT_EQ(tables_.ScoreHistory(0, 0), 5);

  // With room option 0x4 the silver change counts.
  RoomInfo room = tables_.room();
  room.roomOptions = ROOM_OPTION_SILVER_COUNTS;
  // The room record stands at the start of the payload, so it can be replaced in place without
  // moving what follows.
  launch.replace(0, sizeof room, reinterpret_cast<const char*>(&room), sizeof room);
  ASSERT_EQ(tables_.ParseLaunchData(launch.data(), launch.size()), 1);
  ASSERT_EQ(tables_.ApplyGameResult(&r, sizeof r), 1);
  // The same record now turns out differently: -20 silver is a loss for chair 0, and +30 is a win
  // for chair 2.
  EXPECT_EQ(tables_.Player(0)->lost, 1);
  EXPECT_EQ(tables_.Player(2)->won, 1);
  // This is round index 1, because a new launch leaves the score history of the first result
  // standing.
  EXPECT_EQ(tables_.ScoreHistory(2, 1), 30);
  EXPECT_EQ(tables_.ApplyGameResult(&r, sizeof r - 1), 0);
}

TEST_F(PlatformTablesTest, MatchSilverGrowsFromTheOldSilver) {
  CPlatformTables match(line_, 4, true);
  MatchTableBlock block{};
  block.tableNo = 12;
  block.matchId = 800;
  block.playerCount = 2;
  block.replayUpload = 1;
  MatchPlayerRecord records[2]{};
  records[0].userId = 55;
  records[0].matchSilver = 500;
  records[0].chairFlag = 1;
  records[0].chairValue = 3;
  records[1].userId = 60;
  std::string data;
  Append(data, block);
  Append(data, records[0]);
  // The block announces two players while one record follows, so it is refused until the second is
  // appended.
  EXPECT_EQ(match.ApplyMatchTableBlock(data.data(), data.size()), 0);  // one record short
  Append(data, records[1]);
  ASSERT_EQ(match.ApplyMatchTableBlock(data.data(), data.size()), 1);
  // Applying the block checks and stores it; this call follows once it has been accepted. The
  // seats and the shared command line are looked at after both steps.
  match.ApplyMatchTable();
  EXPECT_EQ(match.GetMatchId(), 800);
  EXPECT_EQ(match.table().tableNo, 12);
  EXPECT_EQ(match.Player(0)->silver, 500);
  EXPECT_EQ(match.Player(1)->userId, 60);
  // The own user is the first match record, so the fixture's chair 2 becomes 0 in the command line
  // that both table objects share.
  EXPECT_EQ(line_.chairNo, 0);
  EXPECT_EQ(line_.tableNo, 12);
  EXPECT_TRUE(match.ShouldUploadReplay());
  EXPECT_EQ(match.GetMatchChairValue(0), 3);
  // Player 1 has chairFlag 0, and without the flag the answer is -1 whatever chairValue holds.
  EXPECT_EQ(match.GetMatchChairValue(1), -1);
  EXPECT_EQ(tables_.GetMatchChairValue(0), -1);  // not in match mode

  GameResultRecord r{};
  r.playerCount = 2;
  r.oldScore[0] = 7;
  r.oldSilver[0] = 500;
  r.scoreChange[0] = 3;
  r.silverChange[0] = 40;
  ASSERT_EQ(match.ApplyGameResult(&r, sizeof r), 1);
  // Old value plus change again: 7 + 3 = 10 for the score and 500 + 40 = 540 for the silver.
  EXPECT_EQ(match.matchPlayer(0).matchScore, 10);
  EXPECT_EQ(match.matchPlayer(0).matchSilver, 540);
}

TEST_F(PlatformTablesTest, MatchWaitReply) {
  CPlatformTables match(line_, 4, true);
  std::string reply(MATCH_WAIT_REPLY_SIZE, '\0');
  std::int32_t words[] = {55, 0, 0, 0, 0};
  std::memcpy(reply.data(), words, sizeof words);
  std::int32_t stage = 550, word66 = 1234;
  // The stage is word 2 of the part that begins at byte 260. The value 550 counts as running and
  // not yet over.
  std::memcpy(&reply[260 + 8], &stage, 4);
  std::memcpy(&reply[296], &word66, 4);
  EXPECT_EQ(match.ApplyMatchWaitReply(reply.data(), reply.size() - 1), 0);
  ASSERT_EQ(match.ApplyMatchWaitReply(reply.data(), reply.size()), 1);
  EXPECT_TRUE(match.IsMatchRunning());
  EXPECT_FALSE(match.IsMatchOver());
  std::int32_t stored;
  // Bytes 296 to 299 of the reply must arrive as word 66 of the match player record, that is at
  // byte 264. The copy goes by raw offset, so a change to the record's layout shows up here.
  std::memcpy(&stored, reinterpret_cast<const char*>(&match.matchPlayer(0)) + 66 * 4, 4);
  EXPECT_EQ(stored, 1234);
  EXPECT_EQ(match.Player(0)->userId, 55);
  // The reply has no 3 in it; the table number comes from the command line.
  EXPECT_EQ(match.Player(0)->tableNo, 3);
}

TEST_F(PlatformTablesTest, MatchLaunch) {
  Calls calls;
  CPlatformTables match(line_, 4, true);
  match.SetListener(&calls);
  std::string data(MATCH_LAUNCH_SIZE, '\0');
  UserInfo own = MakeUser(55, 5);
  std::memcpy(&data[748], &own, sizeof own);
  // Ten characters are copied without a NUL; the zeroed buffer ends the name.
  std::memcpy(&data[1068 + 72], "Spring cup", 10);
  EXPECT_EQ(match.ParseMatchLaunchData(data.data(), data.size() - 1), 0);
  ASSERT_EQ(match.ParseMatchLaunchData(data.data(), data.size()), 1);
  EXPECT_EQ(match.Player(0)->userId, 55);
  // The record says chair 5, but a match launch seats the own user in slot 0 and sets the command
  // line to match.
  EXPECT_EQ(line_.chairNo, 0);
  EXPECT_STREQ(match.matchInfo().matchName, "Spring cup");
  // One title although two launches were tried: the refused one tells the listener nothing.
  EXPECT_EQ(calls.log, "title:Spring cup ");
}

TEST_F(PlatformTablesTest, ServerTableRecords) {
  auto player = [](std::int32_t id, std::int32_t chair) {
    ServerPlayerRecord r{};
    r.userId = id;
    r.chairNo = chair;
    // Makes the silver tell whose record reached a slot: 550 can come from user 55 alone.
    r.silver = id * 10;
    return r;
  };
  std::string info(TABLE_INFO_PLAYERS_AT, '\0');
  // Word 1 is the table number 21 and word 2 the player count. The user ids 60 and 55 follow in
  // the order of chairs 0 and 1.
  std::int32_t header[] = {0, 21, 2, 60, 55};
  std::memcpy(info.data(), header, sizeof header);
  Append(info, player(60, 0));
  Append(info, player(55, 1));
  ASSERT_EQ(tables_.ApplyTableInfo(info.data(), info.size()), 1);
  EXPECT_EQ(line_.chairNo, 1);
  EXPECT_EQ(line_.tableNo, 21);
  EXPECT_EQ(tables_.Player(1)->silver, 550);
  EXPECT_EQ(tables_.ApplyTableInfo(info.data(), info.size() - 1), 0);

  std::string update(TABLE_UPDATE_PLAYERS_AT, '\0');
  std::int32_t updateHeader[] = {0, 0, 30, 3, 2};
  std::memcpy(update.data(), updateHeader, sizeof updateHeader);
  Append(update, player(55, 3));
  Append(update, player(61, 9));  // no slot for chair 9
  ASSERT_EQ(tables_.ApplyTableUpdate(update.data(), update.size()), 1);
  EXPECT_EQ(line_.chairNo, 3);
  EXPECT_EQ(tables_.table().tableNo, 30);
  EXPECT_EQ(tables_.Player(3)->userId, 55);
  // An update replaces the seating: user 60, seated by the table info above, is gone. A player
  // whose chair has no slot is skipped, and the rest of the update still counts.
  EXPECT_EQ(tables_.FindUser(60), nullptr);
  EXPECT_EQ(tables_.FindUser(61), nullptr);

  std::string players(TABLE_PLAYERS_PLAYERS_AT, '\0');
  std::int32_t count = 2;
  std::memcpy(&players[8], &count, 4);
  Append(players, player(70, 0));
  // The own chair is 3 because the update above wrote it to the command line, so this step depends
  // on that one.
  Append(players, player(71, 3));  // the own chair: not touched
  ASSERT_EQ(tables_.ApplyTablePlayers(players.data(), players.size()), 1);
  EXPECT_EQ(tables_.Player(0)->userId, 70);
  EXPECT_EQ(tables_.Player(1)->userId, 0);
  EXPECT_EQ(tables_.Player(3)->userId, 55);

  ServerRoomRecord room{};
  room.roomId = 4;
  // More players than there are slots: the stored count is capped, so that loops over the slots
  // stay inside them.
  room.playerCount = 99;
  room.roomConfigs = 0x80;
  ASSERT_EQ(tables_.ApplyRoomRecord(&room, sizeof room), 1);
  EXPECT_EQ(tables_.room().roomId, 4);
  EXPECT_EQ(tables_.table().playerCount, MAX_PLAYER_SLOTS);
  EXPECT_EQ(tables_.room().roomConfigs, 0x80);
}

TEST_F(PlatformTablesTest, NoticesAndStatusChanges) {
  Calls calls;
  tables_.SetListener(&calls);
  UserInfo second = MakeUser(56, 0);
  std::strcpy(second.secondName, "vip");
  second.userFlags = USER_FLAG_MEMBER;
  UserInfo looker = MakeUser(70, 1, 0, 1);
  std::string launch = MakeLaunch({MakeUser(55, 2), second}, {looker});
  ASSERT_EQ(tables_.ParseLaunchData(launch.data(), launch.size()), 1);
  EXPECT_EQ(tables_.GetUserDisplayName(56), "user56[vip]");
  EXPECT_EQ(tables_.GetUserDisplayName(55), "user55");
  EXPECT_EQ(tables_.GetUserDisplayName(99), "");
  EXPECT_TRUE(tables_.IsMemberUser(56));
  EXPECT_FALSE(tables_.IsMemberUser(70));

  // Words 6 and 7 are the old score and silver, 8 and 9 their changes, and 11 the level: 10 + 1 =
  // 11 and 20 + 2 = 22. The level title starts at word 12.
  std::int32_t n211510[16] = {0, 0, 0, 0, 0, 0, 10, 20, 1, 2, 0, 7};
  std::memcpy(&n211510[12], "champ", 6);
  ASSERT_EQ(tables_.OnNotice211510(n211510, sizeof n211510), 1);
  EXPECT_EQ(tables_.Player(0)->score, 11);
  EXPECT_EQ(tables_.Player(0)->silver, 22);
  EXPECT_EQ(tables_.Player(0)->level, 7);
  EXPECT_STREQ(tables_.Player(0)->levelTitle, "champ");
  // The loss is counted although both changes are positive, so this notice does not judge the game
  // by their sign as a game result does.
  EXPECT_EQ(tables_.Player(0)->lost, 1);
  EXPECT_EQ(tables_.OnNotice211510(n211510, 63), 0);

  // Word 1 is the chair and word 4 its new silver, stored as it is and not added.
  std::int32_t n211600[5] = {0, 2, 1, 0, 12345};
  ASSERT_EQ(tables_.OnNotice211600(n211600, sizeof n211600), 1);
  EXPECT_EQ(tables_.Player(2)->silver, 12345);
  n211600[1] = 8;  // no such chair: nothing changes, nothing breaks
  EXPECT_EQ(tables_.OnNotice211600(n211600, sizeof n211600), 1);

  // One entry of 52 bytes for each of the four chairs. Chair 2's starts at byte 104 and is filled
  // without a NUL, so the name is cut to 31 characters.
  char names[4 * 52] = {};
  std::memset(names + 2 * 52, 'z', 52);
  ASSERT_EQ(tables_.OnNotice211910(names, sizeof names), 1);
  EXPECT_EQ(std::string(tables_.Player(2)->userName), std::string(31, 'z'));
  EXPECT_EQ(tables_.OnNotice211910(names, sizeof names - 1), 0);

  calls.log.clear();
  calls.shown = 56;
  // The answer is 1 when a seated player's image really changes. The detail view is refreshed too,
  // since user 56 is the one shown.
  EXPECT_EQ(tables_.UpdateUserStatus(56, 0, 9), 1);
  EXPECT_EQ(calls.log, "list detail ");
  EXPECT_EQ(tables_.UpdateUserStatus(56, 0, 9), 0);   // unchanged
  EXPECT_EQ(tables_.UpdateUserStatus(56, 1, 3), 0);   // another chair
  // Chair 8 has no slot, and the next call's image of -1 is refused as well.
  EXPECT_EQ(tables_.UpdateUserStatus(56, 8, 3), 0);
  EXPECT_EQ(tables_.UpdateUserStatus(56, 0, -1), 0);
  EXPECT_EQ(tables_.UpdateUserStatus(70, 1, 4), 0);   // a looker: stored, answers 0
  EXPECT_EQ(tables_.FindUser(70)->imageId, 4);
  // Answers 1 on each change of the value and 0 on a repeat, so going from 1 back to 0 counts as a
  // change again.
  EXPECT_EQ(tables_.UpdateUser(56, 0, 1), 1);
  EXPECT_EQ(tables_.UpdateUser(56, 0, 1), 0);
  EXPECT_EQ(tables_.UpdateUser(56, 0, 0), 1);
  EXPECT_EQ(tables_.UpdateUser(57, 0, 1), 0);
}

TEST_F(PlatformTablesTest, RandomTableRoomsIgnoreOtherUsersChanges) {
  std::string launch = MakeLaunch({MakeUser(55, 2), MakeUser(56, 0)}, {}, ROOM_CONFIG_RANDOM_TABLE);
  ASSERT_EQ(tables_.ParseLaunchData(launch.data(), launch.size()), 1);
  // User 56 sits in chair 0 as stated, so the room setting alone causes the refusal. The own
  // user's change is still taken.
  EXPECT_EQ(tables_.UpdateUserStatus(56, 0, 5), 0);
  EXPECT_EQ(tables_.FindUser(56)->imageId, 0);
  EXPECT_EQ(tables_.UpdateUserStatus(55, 2, 5), 1);
}

}  // namespace
