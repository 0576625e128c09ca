/*
 * Checks how the client's settings are worked out from ini files: the skin, advert and pay
 * addresses, colours and folders. The fixture swaps in a file system held in memory and points the
 * program folder to /prog/ and the user's to /cfg/. A test writes its ini files and then builds a
 * CClientSettings, whose name "game" leads to /prog/game.ini. The lobby path is looked up again
 * when asked for, so one object sees a value written after it was built.
 */
#include "platform/client_settings.h"

#include <gtest/gtest.h>

#include "port/files.h"
#include "port/profile.h"
#include "port/user_folders.h"
#include "testing/memory_file_system.h"

namespace {

class ClientSettingsTest : public ::testing::Test {
 protected:
  // The program folder outlives a single test, so the old one is kept here and put back in
  // TearDown.
  void SetUp() override {
    folder_ = port::ProgramFolder();
    port::SetProgramFolder("/prog/");
    port::SetUserConfigFolder("/cfg/");
  }
  void TearDown() override {
    port::SetProgramFolder(folder_);
    port::SetUserConfigFolder("");
  }
  // Must stand before scope_, which refers to it: members are destroyed in reverse order, so the
  // scope ends while the file system still exists.
  ksl_testing::MemoryFileSystem fs_;
  port::ScopedFileSystem scope_{fs_};
  std::string folder_;
};

TEST_F(ClientSettingsTest, WithoutAnyIni) {
  port::WriteWholeFile("/prog/skins/skin.ini", "");
  CClientSettings settings("game");
  EXPECT_FALSE(settings.IsMatchMode());
  EXPECT_EQ(settings.GetIniPath(), "/prog/game.ini");
  EXPECT_EQ(settings.GetSkinIniPath(), "/prog/skins/skin.ini");
  EXPECT_EQ(settings.GetAdvertUrl("ads.example", 30), "http://ads.example/advert/window/30/qm.htm");
  EXPECT_EQ(settings.GetPayUrl(), "");
  // A skin ini without [CommColors]: the defaults.
  EXPECT_EQ(settings.GetAdvHeaderColor(), 0x355808u);
  EXPECT_EQ(settings.GetAdvBkColor(), 0xE5F1E1u);
  EXPECT_EQ(settings.GetAdvGridColor(), 0xD9E6D8u);
  EXPECT_EQ(settings.GetTitleTextColor(), 0u);
}

TEST_F(ClientSettingsTest, IniKeys) {
  port::WriteWholeFile("/prog/game.ini",
                       "[Test]\r\nIsMatch=1\r\n[SKIN]\r\nPath=/skins/blue.ini\r\n"
                       "[ADVERT]\r\nWWW3=\"   \"\r\nPay=\" http://pay.example/ \"\r\n");
  port::WriteWholeFile("/prog/skins/skin.ini", "[CommColors]\r\nAdvText=1 2 3\r\n");
  CClientSettings fallback("game");
  EXPECT_TRUE(fallback.IsMatchMode());
  // [SKIN] Path names a missing file: the program's own skin.
  EXPECT_EQ(fallback.GetSkinIniPath(), "/prog/skins/skin.ini");
  // Red goes into the lowest byte: "1 2 3" becomes 0x030201.
  EXPECT_EQ(fallback.GetAdvTextColor(), 0x030201u);
  // WWW3 of only spaces counts as empty.
  EXPECT_EQ(fallback.GetAdvertUrl("h", 7), "http://h/advert/window/7/qm.htm");
  EXPECT_EQ(fallback.GetPayUrl(), "http://pay.example/");

  port::WriteWholeFile("/skins/blue.ini", "[CommColors]\r\nTitleText=255 0 0\r\n");
  // A WWW3 with text replaces the whole built address, so the host "h" and the number 7 no longer
  // appear.
  port::WriteProfileString("ADVERT", "WWW3", "http://own/page", "/prog/game.ini");
  CClientSettings named("game");
  EXPECT_EQ(named.GetSkinIniPath(), "/skins/blue.ini");
  EXPECT_EQ(named.GetTitleTextColor(), 0xFFu);
  EXPECT_EQ(named.GetAdvertUrl("h", 7), "http://own/page");
}

TEST_F(ClientSettingsTest, NoSkinAtAll) {
  CClientSettings settings("game");
  EXPECT_EQ(settings.GetSkinIniPath(), "");
  EXPECT_EQ(settings.GetAdvHeaderColor(), 0x355808u);
}

TEST_F(ClientSettingsTest, PlatformPathsAndTempFolder) {
  CClientSettings settings("game");
  EXPECT_EQ(settings.GetLobbyIniPath(), "DareRivo.ini");
  port::WriteProfileString("SYSTEM", "ExePath", "/opt/p/lobby", "/cfg/gvlt.ini");
  // The folder is ExePath without its last part: "/opt/p/lobby" gives "/opt/p/", and the other
  // paths below start from it too.
  EXPECT_EQ(settings.GetLobbyIniPath(), "/opt/p/DareRivo.ini");
  EXPECT_EQ(settings.GetPortraitDir(), "/opt/p/Share/Image/portrait/");
  EXPECT_EQ(settings.GetCharacterDir(12), "/opt/p/Share/Image/Character/12/");
  EXPECT_EQ(settings.GetUserDataPath(55), "/opt/p/users/55.dat");

  bool isDirectory = false;
  EXPECT_FALSE(port::PathExists("/prog/temp/", &isDirectory));
  // Asking for the folder creates it; the second call finds it there and gives the same path.
  EXPECT_EQ(settings.GetTempDir(), "/prog/temp/");
  EXPECT_TRUE(port::PathExists("/prog/temp/", &isDirectory));
  EXPECT_TRUE(isDirectory);
  EXPECT_EQ(settings.GetTempDir(), "/prog/temp/");
}

}  // namespace
