// The application as the safe-box dialogs see it, before it has entered a
// table: no own player (no silver), no room permission, no lobby link, and
// the files where the client settings put them.
#include "panels/game_app_safe_box_host.h"

#include <gtest/gtest.h>

#include "platform/game_app.h"
#include "safe_box_fixture.h"

namespace panels_test {
namespace {

TEST(GameAppSafeBoxHost, AnswersFromTheApplicationAndItsSettings) {
  CGameApp app("pemk", 21548, 2, 2);
  RecordingMessageBox box;
  GameAppSafeBoxHost host(app, box);
  EXPECT_EQ(host.GetConnection(), app.GetConnection());
  EXPECT_EQ(host.GetOwnSilver(), 0);
  EXPECT_FALSE(host.HasRoomConfigBit24());
  EXPECT_EQ(host.GetIniPath(), app.Settings().GetIniPath());
  EXPECT_EQ(host.GetUserDataPath(), app.Settings().GetUserDataPath(app.GetUserID()));
  host.SendTextToLobby("http://127.0.0.1/pay", 1);  // no lobby link yet: nothing
  host.ShowWaitText("正在打开保险箱，请稍等......", 1);  // no communication thread yet: nothing
  EXPECT_EQ(&host.GetMessageBox(), &box);
}

}  // namespace
}  // namespace panels_test
