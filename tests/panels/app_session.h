// An application of the frame tests entered at the test table: started
// from the lobby stand-in's command line, its main window made, the launch
// data handled; it exits with the session.
#pragma once

#include <cstdint>
#include <string>

#include "tests/frame/frame_fixture.h"

namespace panels_test {

template <class App>
class AppSession {
 public:
  explicit AppSession(std::int32_t workWidth = 1280) : env(workWidth) {
    app.SetSoloMode(true);
    LobbyStandIn lobby(frame_test::TestSeating(), key_);
    EXPECT_EQ(app.InitInstance(""), 1);
    EXPECT_TRUE(ParseLobbyCommandLine(lobby.CommandLine(), 0, app.CommandLine()));
    EXPECT_EQ(app.CreateMainFrame(), 1);
    const std::string launch = BuildLaunchData(frame_test::TestSeating());
    EXPECT_EQ(app.OnLaunchData(launch.data(), launch.size()), 1);
  }
  ~AppSession() { app.ExitInstance(); }
  frame_test::FrameEnvironment env;
  App app;

 private:
  std::uint8_t key_[KSL_CHANNEL_KEY_SIZE]{};
};

}  // namespace panels_test
