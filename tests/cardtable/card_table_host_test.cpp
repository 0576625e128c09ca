// The table view's host over the card-game application: seats and players
// as the launch data gave them, the modes of the command line and the room,
// and the game's own values through the application's overrides.
#include "cardtable/card_table_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "cardtable/card_game_app.h"
#include "platform/platform_tables.h"

namespace {

UserInfo MakeUser(std::int32_t id, const char* name, const char* second, std::int32_t chair, std::int32_t figure,
                  bool looker = false) {
  UserInfo u{};
  u.userId = id;
  std::memcpy(u.userName, name, std::min(std::strlen(name), sizeof u.userName));  // may fill the field
  std::strncpy(u.secondName, second, sizeof u.secondName - 1);
  u.chairNo = chair;
  u.imageId = figure;
  u.lookOn = looker ? 1 : 0;
  return u;
}

// A game's application: its own trump and the large layout it was told.
class TrumpApp : public CCardGameApp {
 public:
  using CCardGameApp::CCardGameApp;
  std::int32_t GetTrumpSuit() const override { return 1; }
  std::int32_t GetTrumpRank() const override { return 12; }
};

TEST(AppTableHost, SeatsAndModesFromTheApplication) {
  // A name filling the whole field: the tables keep it terminated.
  const std::string longName(32, 'n');
  const struct {
    const char* what;
    std::int32_t ownChair;
    bool lookOn;
    std::int32_t roomConfigs;
    std::int32_t relaunched;
    std::vector<UserInfo> players;
    // chair -> {name, figure, id}; chairs not listed are free.
    std::vector<std::pair<std::int32_t, BoardPlayer>> shown;
  } cases[] = {
      {"player, two taken chairs", 2, false, 0, 0,
       {MakeUser(55, "me", "x", 2, 7), MakeUser(56, "north", "", 0, 0)},
       {{2, {"me", 7, 55}}, {0, {"north", 0, 56}}}},
      {"onlooker watches chair 1, solo-wait room", 1, true, 0x2, 0, {MakeUser(60, "host", "", 1, 3)},
       {{1, {"host", 3, 60}}}},
      {"relaunched, other config bits", 3, false, 0x8 | 0x4, 1,
       {MakeUser(55, longName.c_str(), "", 3, 2)}, {{3, {longName.substr(0, 31), 2, 55}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TrumpApp app("CardTest", 0, 1, 0);
    const std::int32_t ownId = c.lookOn ? 99 : 55;
    app.CommandLine().userId = ownId;
    app.CommandLine().chairNo = c.ownChair;
    app.CommandLine().tableNo = 3;
    app.CommandLine().lookOn = c.lookOn ? 1 : 0;
    app.CommandLine().relaunched = c.relaunched;
    RoomInfo room{};
    room.roomConfigs = c.roomConfigs;
    TableInfo table{};
    table.tableNo = 3;
    std::vector<UserInfo> lookers;
    if (c.lookOn) lookers.push_back(MakeUser(ownId, "watcher", "", c.ownChair, 0, true));
    const std::string launch = WriteLaunchData(room, table, c.players, lookers, {});
    ASSERT_EQ(app.Tables().ParseLaunchData(launch.data(), launch.size()), 1);

    CAppTableHost host(app);
    EXPECT_EQ(host.GetChairCount(), 4);
    EXPECT_EQ(host.GetChairNO(), c.ownChair);
    EXPECT_EQ(host.IsLookOn(), c.lookOn);
    EXPECT_EQ(host.HasRoomConfigBit1(), (c.roomConfigs & 0x2) != 0);
    EXPECT_EQ(host.IsRelaunched(), c.relaunched != 0);
    for (std::int32_t chair = -1; chair <= 4; ++chair) {
      SCOPED_TRACE(chair);
      BoardPlayer got{"stale", 9, 9};
      const auto it = std::find_if(c.shown.begin(), c.shown.end(), [&](const auto& s) { return s.first == chair; });
      ASSERT_EQ(host.GetPlayer(chair, got), it != c.shown.end());
      if (it == c.shown.end()) continue;
      EXPECT_EQ(got.name, it->second.name);
      EXPECT_EQ(got.character, it->second.character);
      EXPECT_EQ(got.userId, it->second.userId);
    }
  }
}

TEST(AppTableHost, GameValuesAndDefaults) {
  TrumpApp app("CardTest", 0, 1, 0);
  CAppTableHost host(app);
  EXPECT_EQ(host.GetTrumpSuit(), 1);
  EXPECT_EQ(host.GetTrumpRank(), 12);
  host.SetLargeLayout(1);
  EXPECT_EQ(app.IsLargeLayout(), 1);
  EXPECT_FALSE(host.IsReplayMode());
  app.SetReplayMode(1);
  EXPECT_TRUE(host.IsReplayMode());
  app.SetStateFlag(true);
  EXPECT_TRUE(host.IsStateFlagSet());
  EXPECT_FALSE(host.IsMatch());
  // Before the frame and the game data exist.
  EXPECT_EQ(host.GetGameFrameId(), 0u);
  EXPECT_EQ(host.GetGameData(), nullptr);
  EXPECT_EQ(host.GetRuleWord(), 0u);
  EXPECT_EQ(host.GetCharacterImage(3, 1), "");
  // Outside stand-alone mode without a frame the failure shows nothing and
  // survives.
  app.OnNetworkFailure();
}

TEST(AppTableHost, UsersRoomAndFrameForTheTablesEvents) {
  TrumpApp app("CardTest", 0, 1, 0);
  app.CommandLine().userId = 99;
  app.CommandLine().chairNo = 1;
  app.CommandLine().tableNo = 3;
  app.CommandLine().lookOn = 1;
  RoomInfo room{};
  room.roomConfigs = 0x8 | 0xC0;
  TableInfo table{};
  table.tableNo = 3;
  const std::string launch = WriteLaunchData(room, table, {MakeUser(60, "host", "", 1, 3), MakeUser(61, "<b>", "", 2, 4)},
                                             {MakeUser(99, "watcher", "", 1, 5, true)}, {});
  ASSERT_EQ(app.Tables().ParseLaunchData(launch.data(), launch.size()), 1);
  CAppTableHost host(app);
  // Only players have a chair: the onlooker's record names the one it watches.
  const struct {
    std::int32_t user, chair;
    const char* name;
  } users[] = {{60, 1, "host"}, {61, 2, "<b>"}, {99, -1, "watcher"}, {0, -1, ""}, {1234, -1, ""}};
  for (const auto& u : users) {
    SCOPED_TRACE(u.user);
    EXPECT_EQ(host.GetUserChairNO(u.user), u.chair);
    EXPECT_EQ(host.GetUserNameByID(u.user), u.name);
    BoardPlayer found;
    EXPECT_EQ(host.FindUser(u.user, found), *u.name != 0);
  }
  EXPECT_EQ(host.GetChairUserName(2), "<b>");
  EXPECT_EQ(host.GetUserID(), 99);
  EXPECT_EQ(host.GetTableNO(), 3);
  EXPECT_TRUE(host.IsRandomTableRoom());
  EXPECT_EQ(host.GetRoomConfigs(), 0xC8u);
  EXPECT_FALSE(host.IsEndedByLeave());
  app.m_bEndedByLeave = 1;
  EXPECT_TRUE(host.IsEndedByLeave());
  // Without a frame or a main window these do nothing and survive.
  EXPECT_EQ(host.GetCharacterImagePath(3, 1), "");
  host.CloseMainWindow();
  host.ShowAutoPlaying(1);
  host.HideResultBoards();
  host.FlashIfInactive(nullptr);
}

// The ranking the server sends becomes the boards' match scores once the
// application orders it; the table notice is the ranking text.
TEST(AppTableHost, MatchScoresAndRankingTextFromTheApplication) {
  TrumpApp app("CardTest", 0, 1, 0);
  app.CommandLine().userId = 55;
  app.CommandLine().chairNo = 2;
  TableInfo table{};
  table.tableNo = 3;
  const std::string launch = WriteLaunchData(RoomInfo{}, table, {MakeUser(55, "me", "", 2, 1), MakeUser(56, "w", "", 0, 1)},
                                             {}, {});
  ASSERT_EQ(app.Tables().ParseLaunchData(launch.data(), launch.size()), 1);
  CAppTableHost host(app);
  TableMatchScores scores;
  ASSERT_TRUE(host.GetMatchScores(scores));
  EXPECT_EQ(scores.flag, 0);  // no ranking yet

  MatchRanking& ranking = app.Tables().RankingRecord();
  ranking.entryCount = 3;
  const std::int32_t rows[3][3] = {{90, 5, 1}, {56, 120, 2}, {55, 80, 3}};  // user, score, rank
  for (int i = 0; i < 3; ++i) {
    ranking.entries[i].userId = rows[i][0];
    ranking.entries[i].carried4[0] = rows[i][1];
    ranking.entries[i].sortKey = rows[i][2];
  }
  app.OnMatchData();
  EXPECT_EQ(app.Tables().ranking().entries[0].userId, 55);  // the own row first
  ASSERT_TRUE(host.GetMatchScores(scores));
  EXPECT_EQ(scores.flag, 1);
  EXPECT_EQ(scores.entries[0].userId, 56);
  EXPECT_EQ(scores.entries[0].score, 120);
  EXPECT_EQ(scores.entries[1].userId, 55);
  EXPECT_EQ(scores.entries[1].score, 80);
  EXPECT_EQ(scores.entries[2].userId, 0);

  EXPECT_FALSE(host.HasMatchRankingText());
  app.m_strTableNotice = "http://127.0.0.1/rank";
  EXPECT_TRUE(host.HasMatchRankingText());
  host.RefreshAdvertRanking();  // no frame: nothing to click, survives
}

}  // namespace
