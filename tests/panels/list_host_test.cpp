// The lists' host over the application: the table's users as the launch
// data gave them (free chairs and slots answer none), names, chairs and
// onlookers, and the match data outside a match.
#include "panels/list_host.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "fake_list_host.h"
#include "platform/game_app.h"

namespace {

using panels_test::MakeUser;

TEST(AppListHost, AnswersFromTheApplicationsTables) {
  CGameApp app("pemk", 0, 2, 2);
  app.CommandLine().userId = 55;
  app.CommandLine().chairNo = 2;
  app.CommandLine().tableNo = 3;
  RoomInfo room{};
  room.roomId = 9;
  room.roomConfigs = 0x8;
  TableInfo table{};
  table.tableNo = 3;
  const std::string launch =
      WriteLaunchData(room, table, {MakeUser(55, "me", 2), MakeUser(56, "north", 0)}, {MakeUser(70, "w", 2, true)}, {});
  ASSERT_EQ(app.Tables().ParseLaunchData(launch.data(), launch.size()), 1);

  CAppListHost host(app);
  EXPECT_EQ(host.GetUserID(), 55);
  EXPECT_EQ(host.GetChairNO(), 2);
  EXPECT_EQ(host.GetRoomID(), 9);
  EXPECT_EQ(host.GetChairCount(), 4);
  EXPECT_TRUE(host.IsRandomTableRoom());
  ASSERT_NE(host.GetPlayer(0), nullptr);
  EXPECT_EQ(host.GetPlayer(0)->userId, 56);
  EXPECT_EQ(host.GetPlayer(1), nullptr);  // a free chair
  EXPECT_EQ(host.GetPlayer(8), nullptr);
  EXPECT_EQ(host.GetPlayer(-1), nullptr);
  ASSERT_NE(host.GetLooker(0), nullptr);
  EXPECT_EQ(host.GetLooker(0)->userId, 70);
  EXPECT_EQ(host.GetLooker(1), nullptr);
  EXPECT_EQ(host.GetLooker(64), nullptr);
  EXPECT_EQ(host.GetUserNameByID(56), "north");
  EXPECT_EQ(host.GetUserNameByID(99), "");
  EXPECT_TRUE(host.IsLookerUser(70));
  EXPECT_FALSE(host.IsLookerUser(56));
  EXPECT_EQ(host.GetUserChairNO(56), 0);
  EXPECT_EQ(host.GetUserChairNO(99), -1);
  // Outside a match there is no ranking and no match player.
  EXPECT_EQ(host.GetMatchRanking(), nullptr);
  EXPECT_EQ(host.FindMatchPlayer(55), nullptr);
  EXPECT_EQ(host.FindMatchPlayer(0), nullptr);
}

}  // namespace
