// What the game's tests share: the game's application whose frame scene
// records its boxes (the frame tests' recording frame) and whose table view
// and side panel record the game's calls, in a headless environment with a
// temporary program folder; and a session that has taken one table's launch
// data in stand-alone mode (the own user 55 on chair 2, user "east" on
// chair 3).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "frame_fixture.h"
#include "game/pemk_app.h"
#include "game/pemk_table_notify.h"
#include "recording_view.h"

namespace game_test {

class TestPeMkApp : public CPeMkApp {
 public:
  TestPeMkApp() : host_(*this), view(host_) {}
  CGameFrame* CreateGameFrame() override {
    if (gameFrame) return CPeMkApp::CreateGameFrame();
    frame = new frame_test::RecordingFrame(*this, true);
    return frame;
  }
  CPeMkTableView* GetPeMkTableView() const override {
    if (gameFrame) return CPeMkApp::GetPeMkTableView();
    return withView ? &view : nullptr;
  }
  CSubSystem* GetSidePanel() const override { return gameFrame ? CPeMkApp::GetSidePanel() : &side; }

  frame_test::RecordingFrame* frame = nullptr;
  bool withView = true;
  // The game's own frame scene, table view and side panel instead of the
  // recording ones.
  bool gameFrame = false;

 private:
  CAppTableHost host_;

 public:
  mutable RecordingView view;
  mutable RecordingSidePanel side;

 protected:
  void Pause(std::uint32_t) override {}
  void NotifyLobbyOfFailure() override {}
};

// The game's client in stand-alone mode with its main window and the test
// table's launch data taken.
class GameSession {
 public:
  // match: the client's ini asks for match mode (no launch data then: a
  // match's has a form of its own). skinIni: the text of the skin's ini in
  // the program folder (none: no skin ini).
  explicit GameSession(bool match = false, bool gameFrame = false, std::int32_t workWidth = 1280,
                       const char* skinIni = nullptr)
      : env(workWidth), matchIni_(match), skinIni_(skinIni) {
    app.gameFrame = gameFrame;
    app.SetSoloMode(true);
    LobbyStandIn lobby(frame_test::TestSeating(), key_);
    // The framework's start-up alone: the game's own would leave
    // stand-alone mode and ask for the lobby.
    EXPECT_EQ(app.CGameFrameApp::InitInstance(""), 1);
    EXPECT_TRUE(ParseLobbyCommandLine(lobby.CommandLine(), 0, app.CommandLine()));
    EXPECT_EQ(app.CreateMainFrame(), 1);
    if (match) return;
    const std::string launch = BuildLaunchData(frame_test::TestSeating());
    EXPECT_EQ(app.OnLaunchData(launch.data(), launch.size()), 1);
  }
  ~GameSession() { app.ExitInstance(); }
  int Notice(std::uint32_t id, const std::vector<std::uint8_t>& body) {
    return app.GetNotifyHandler()->Dispatch(id, body.data(), body.size());
  }
  int Notice(std::uint32_t id, const frame_test::Body& body) { return Notice(id, body.bytes()); }

  frame_test::FrameEnvironment env;

 private:
  // Written before the application reads its settings.
  struct MatchIni {
    explicit MatchIni(bool match) {
      if (match) port::WriteProfileString("Test", "IsMatch", "1", port::ProgramFolder() + "pemk.ini");
    }
  } matchIni_;
  struct SkinIni {
    explicit SkinIni(const char* text) {
      if (!text) return;
      port::CreateDirectoryPath(port::ProgramFolder() + "skins");
      port::WriteWholeFile(port::ProgramFolder() + "skins/skin.ini", text);
    }
  } skinIni_;
  std::uint8_t key_[KSL_CHANNEL_KEY_SIZE]{};

 public:
  TestPeMkApp app;
};

}  // namespace game_test
