// What the frame tests share: an application whose frame scene records the
// calls of its boxes and boards and attaches two recording children as the
// table view and the side panel; a headless desktop with a chosen work area;
// the launch data of one table (the own user 55 on chair 2 of table 3, user
// 56 on chair 3, looker 70).
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/widgets/area_widget.h"
#include "frame/frame_messages.h"
#include "frame/game_frame.h"
#include "frame/game_frame_app.h"
#include "frame/game_frame_wnd.h"
#include "frame/table_notify.h"
#include "port/audio.h"
#include "port/files.h"
#include "port/message_loop.h"
#include "port/profile.h"
#include "port/window_backend.h"
#include "port/window_headless.h"
#include "testing/null_audio.h"
#include "tests/support/temp_dir.h"
#include "tools/game_server/game_server.h"
#include "tools/lobby/lobby_stand_in.h"

namespace frame_test {

// A framework message as a child heard it: the type, and the text or body
// that came with it.
struct Heard {
  EventType type;
  std::string text;
  bool operator==(const Heard&) const = default;
};

class RecordingChild : public AreaWidget {
 public:
  std::uint32_t OnEvent(const EventRecord& record) override {
    std::string text;
    if (record.type == FMSG_CHAT_TEXT && record.param1) text = reinterpret_cast<const char*>(record.param1);
    if (record.param1 && record.param2 && record.type != FMSG_CHAT_TEXT)
      text.assign(reinterpret_cast<const char*>(record.param1), record.param2);
    if (record.type == FMSG_ADVERT_TEXT && record.param1) {
      text = reinterpret_cast<const char*>(record.param1);
      std::free(reinterpret_cast<void*>(record.param1));
    }
    heard.push_back({record.type, text});
    return AreaWidget::OnEvent(record);
  }
  std::vector<EventType> Types() const {
    std::vector<EventType> types;
    for (const Heard& h : heard) types.push_back(h.type);
    return types;
  }
  std::vector<std::string> ChatLines() const {
    std::vector<std::string> lines;
    for (const Heard& h : heard)
      if (h.type == FMSG_CHAT_TEXT) lines.push_back(h.text);
    return lines;
  }
  std::vector<Heard> heard;
};

// A splitter bar of a fixed width that remembers whether it is collapsed
// and where it was put.
class TestSplitter : public FrameSplitter {
 public:
  bool IsCollapsed() const override { return collapsed; }
  void SetCollapsed(bool on) override { collapsed = on; }
  std::int32_t GetBarWidth() const override { return 6; }
  void Place(std::int32_t x, std::int32_t, std::int32_t) override { placedAt = x; }
  bool collapsed = false;
  std::int32_t placedAt = -1;
};

// The calls of the frame scene's boxes, boards and relays, as "name:text".
class RecordingFrame : public CGameFrame {
 public:
  RecordingFrame(CGameFrameApp& app, bool children) : CGameFrame(app), children_(children) {}
  using CGameFrame::ShowMessageBox;
  using CGameFrame::ShowSystemBoard;
  FrameSplitter* CreateSplitter() override { return &splitter; }
  void OnChromeCreated() override {
    if (!children_) return;
    main = new RecordingChild;
    side = new RecordingChild;
    GetMainGameName(main);
    GetSubSystemName(side);
  }
  void ShowMessageBox(const char* text, const EventRecord* ok, const EventRecord*, std::int32_t seconds,
                      std::uint32_t style, const char*) override {
    calls.push_back("message:" + std::string(text) + "|" + std::to_string(seconds) + "|" + std::to_string(style) +
                    (ok && ok->type == FMSG_BOX_OK ? "|ok" : ""));
    oks.push_back(ok ? *ok : EventRecord{});
  }
  void ShowConfirmBox(const char* text, std::int32_t seconds, std::uint32_t style, const char* picture) override {
    calls.push_back("confirm:" + std::string(text) + "|" + std::to_string(seconds) + "|" + std::to_string(style) +
                    (picture ? "|" + std::string(picture) : ""));
  }
  void ShowConfirmBoxEx(const char* text, const char* link, std::int32_t, std::int32_t seconds, std::uint32_t,
                        const char*, const char*, const char*) override {
    calls.push_back("confirmEx:" + std::string(text) + "|" + link + "|" + std::to_string(seconds));
  }
  void ShowSystemBoard(const char* text, std::uint32_t, std::int32_t) override { calls.push_back("board:" + std::string(text)); }
  void ShowQuitRequest(const void*, std::size_t length) override { calls.push_back("quitRequest:" + std::to_string(length)); }
  void ShowForceQuitBox() override { calls.push_back("forceQuitBox:"); }
  void ShowQuitDialog() override { calls.push_back("quitDialog:"); }
  void ShowEliminationRound() override { calls.push_back("eliminationRound:"); }
  void OnMatchBegin(const void*, std::size_t) override { calls.push_back("matchBegin:"); }
  void ShowSystemCancelBoard() override { calls.push_back("systemCancel:"); }
  void SendEvent27(const void*, std::size_t length) override { calls.push_back("event27:" + std::to_string(length)); }

  RecordingChild* main = nullptr;
  RecordingChild* side = nullptr;
  TestSplitter splitter;
  std::vector<std::string> calls;
  // The OK record of each message box, in order.
  std::vector<EventRecord> oks;

 private:
  bool children_;
};

class TestApp : public CGameFrameApp {
 public:
  explicit TestApp(bool children = true) : CGameFrameApp("FrameTest", 0, 2, 2), children_(children) {}
  CGameFrame* CreateGameFrame() override {
    frame = new RecordingFrame(*this, children_);
    return frame;
  }
  RecordingFrame* frame = nullptr;
  std::vector<std::uint32_t> pauses;

 protected:
  void Pause(std::uint32_t ms) override { pauses.push_back(ms); }
  void NotifyLobbyOfFailure() override {}

 private:
  bool children_;
};

// The table of the tests: the own user 55 on chair 2 of table 3, user 56 on
// chair 3, looker 70.
inline LobbySeating TestSeating() {
  LobbySeating seating;
  seating.otherPlayers.push_back(MakeLobbyUser(56, 3, 0, "east"));
  seating.lookers.push_back(MakeLobbyUser(70, 0, 1, "watcher"));
  seating.otherPlayers[0].tableNo = seating.lookers[0].tableNo = seating.tableNo;
  seating.roomName = "Room";
  return seating;
}

// A headless desktop with a work area of the given width (height 740), a
// temporary program folder and silent audio.
class FrameEnvironment {
 public:
  explicit FrameEnvironment(std::int32_t workWidth = 1280)
      : backend_(port::Rect{0, 0, workWidth, 768}, port::Rect{0, 0, workWidth, 740}), scope_(backend_),
        audio_(null_) {
    folder_ = port::ProgramFolder();
    port::SetProgramFolder(dir_.path());
  }
  ~FrameEnvironment() { port::SetProgramFolder(folder_); }
  port::HeadlessWindowBackend& backend() { return backend_; }

 private:
  testing_support::TempDir dir_;
  std::string folder_;
  port::HeadlessWindowBackend backend_;
  port::ScopedWindowBackend scope_;
  ksl_testing::NullAudio null_;
  port::ScopedAudio audio_;
};

}  // namespace frame_test

namespace frame_test {

// A notice body built field by field (little-endian words, texts with NUL).
class Body {
 public:
  explicit Body(std::size_t size = 0) : bytes_(size, 0) {}
  Body& Word(std::size_t at, std::int32_t value) {
    Grow(at + 4);
    for (int i = 0; i < 4; ++i) bytes_[at + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i));
    return *this;
  }
  Body& Text(std::size_t at, const std::string& text) {
    Grow(at + text.size() + 1);
    std::copy(text.begin(), text.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(at));
    return *this;
  }
  Body& Size(std::size_t size) {
    bytes_.resize(size, 0);
    return *this;
  }
  const std::vector<std::uint8_t>& bytes() const { return bytes_; }

 private:
  void Grow(std::size_t size) {
    if (bytes_.size() < size) bytes_.resize(size, 0);
  }
  std::vector<std::uint8_t> bytes_;
};

// A client in stand-alone mode with its frame window and the test table's
// launch data taken.
class FrameSession {
 public:
  // match: the client's ini asks for match mode.
  explicit FrameSession(bool children = true, std::int32_t workWidth = 1280, bool match = false,
                        const LobbySeating& seating = TestSeating())
      : env(workWidth), matchIni_(match), app(children) {
    app.SetSoloMode(true);
    LobbyStandIn lobby(seating, key_);
    EXPECT_EQ(app.InitInstance(""), 1);
    // Stand-alone start-up reads no command line: the table's is put in place.
    EXPECT_TRUE(ParseLobbyCommandLine(lobby.CommandLine(), 0, app.CommandLine()));
    EXPECT_EQ(app.CreateMainFrame(), 1);
    if (match) return;  // a match's launch data has a form of its own
    const std::string launch = BuildLaunchData(seating);
    EXPECT_EQ(app.OnLaunchData(launch.data(), launch.size()), 1);
  }
  // A table of the test's own.
  explicit FrameSession(const LobbySeating& seating) : FrameSession(true, 1280, false, seating) {}
  ~FrameSession() { app.ExitInstance(); }
  int Notice(std::uint32_t id, const Body& body) {
    return app.GetNotifyHandler()->Dispatch(id, body.bytes().data(), body.bytes().size());
  }
  RecordingFrame& frame() { return *app.frame; }

  FrameEnvironment env;

 private:
  // Written before the application reads its settings.
  struct MatchIni {
    explicit MatchIni(bool match) {
      if (match) port::WriteProfileString("Test", "IsMatch", "1", port::ProgramFolder() + "FrameTest.ini");
    }
  } matchIni_;

 public:
  TestApp app;

 private:
  std::uint8_t key_[KSL_CHANNEL_KEY_SIZE]{};
};

// A scripted server answer: the code and the data.
inline ScriptedAnswer Answer(std::uint32_t code, std::vector<std::uint8_t> data = {}) {
  ScriptedAnswer a;
  a.reply.code = code;
  a.reply.data = std::move(data);
  return a;
}

// Runs the UI thread's messages until the condition holds (at most `limit`);
// a quit request is noted in `quit` (when given) and not dispatched.
inline bool RunMessagesUntil(const std::function<bool()>& done,
                             std::chrono::milliseconds limit = std::chrono::seconds(5), bool* quit = nullptr) {
  const auto end = std::chrono::steady_clock::now() + limit;
  port::QueuedMessage m;
  while (!done() && std::chrono::steady_clock::now() < end) {
    if (!port::PeekMessage(m)) {
      port::WaitMessage(10);
      continue;
    }
    if (m.message == port::WM_QUIT) {
      if (quit) *quit = true;
      continue;
    }
    port::DispatchMessage(m);
  }
  return done();
}

// A client started from the lobby stand-in's command line and connected to
// the game-server stand-in (which keeps the latest 64 requests); the launch
// data is handed over directly unless `waitForLobby` lets the lobby send it.
struct ServedClient {
  explicit ServedClient(LobbySeating seating, bool waitForLobby = false) {
    GameServerConfig config;
    config.port = 0;
    config.keepReceived = 64;
    config.table = seating;
    server = std::make_unique<GameServer>(config);
    EXPECT_TRUE(server->Start());
    seating.serverPort = server->port();
    LoadLobbyKey("", key);
    lobby = std::make_unique<LobbyStandIn>(seating, key);
    EXPECT_TRUE(lobby->Open());
    EXPECT_EQ(app.InitInstance("\"" + lobby->CommandLine() + "\""), 1);
    EXPECT_EQ(app.CreateMainFrame(), 1);
    if (waitForLobby) return;
    const std::string launch = BuildLaunchData(seating);
    EXPECT_EQ(app.OnLaunchData(launch.data(), launch.size()), 1);
  }
  ~ServedClient() {
    app.ExitInstance();
    lobby->Close();
    server->Stop();
  }
  bool Received(std::uint32_t id) const {
    for (const ReceivedRequest& r : server->Received())
      if (r.messageId == id) return true;
    return false;
  }
  // The ids of the requests that arrived after the start-up's.
  std::vector<std::uint32_t> Requests(std::size_t skip) {
    std::vector<std::uint32_t> ids;
    std::vector<ReceivedRequest> all = server->Received();
    for (std::size_t i = skip; i < all.size(); ++i) ids.push_back(all[i].messageId);
    return ids;
  }

  FrameEnvironment env;
  std::uint8_t key[KSL_CHANNEL_KEY_SIZE];
  std::unique_ptr<GameServer> server;
  std::unique_ptr<LobbyStandIn> lobby;
  TestApp app;
};

}  // namespace frame_test
