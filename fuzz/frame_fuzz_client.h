// The client the frame's fuzz targets feed: stand-alone, with its frame
// window on the headless desktop and one table's launch data taken; boxes
// show nothing, glyphs are fixed and waits take no time, so that every input
// is cheap.
#pragma once

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "frame/game_frame.h"
#include "frame/game_frame_app.h"
#include "frame/game_frame_wnd.h"
#include "frame/table_notify.h"
#include "port/audio.h"
#include "port/message_box.h"
#include "port/message_loop.h"
#include "port/glyphs.h"
#include "testing/fake_glyph_rasterizer.h"
#include "testing/null_audio.h"

namespace frame_fuzz {

class QuietFrame : public CGameFrame {
 public:
  using CGameFrame::CGameFrame;
  using CGameFrame::ShowMessageBox;
  void ShowMessageBox(const char*, const EventRecord*, const EventRecord*, std::int32_t, std::uint32_t,
                      const char*) override {}
};

class QuietApp : public CGameFrameApp {
 public:
  QuietApp() : CGameFrameApp("FrameFuzz", 0, 2, 2) {}
  CGameFrame* CreateGameFrame() override { return new QuietFrame(*this); }

 protected:
  void Pause(std::uint32_t) override {}
  void NotifyLobbyOfFailure() override {}
};

// Made once per process.
inline QuietApp& Client() {
  static ksl_testing::NullAudio audio;
  static port::ScopedAudio audioScope(audio);
  // Fixed glyphs: the title needs no system fonts.
  static ksl_testing::FakeGlyphRasterizer glyphs;
  static port::ScopedGlyphRasterizer glyphScope(glyphs);
  static port::HeadlessMessageBox boxes([](const port::MessageBoxRequest&) {});
  static port::ScopedMessageBox boxScope(boxes);
  static QuietApp* app = [] {
    auto* a = new QuietApp;
    a->SetSoloMode(true);
    a->InitInstance("");
    LobbyCommandLine& line = a->CommandLine();
    line.userId = 55;
    line.tableNo = 3;
    line.chairNo = 2;
    a->CreateMainFrame();
    // The launch data: a room, table 3 and the own player on chair 2.
    std::string launch(sizeof(RoomInfo) + sizeof(TableInfo) + sizeof(UserInfo), '\0');
    TableInfo table{};
    table.tableNo = 3;
    table.playerCount = 1;
    UserInfo own{};
    own.userId = 55;
    own.tableNo = 3;
    own.chairNo = 2;
    std::memcpy(launch.data() + sizeof(RoomInfo), &table, sizeof table);
    std::memcpy(launch.data() + sizeof(RoomInfo) + sizeof(TableInfo), &own, sizeof own);
    a->OnLaunchData(launch.data(), launch.size());
    // The client's threads end before the services above go at exit.
    std::atexit([] { Client().ExitInstance(); });
    return a;
  }();
  return *app;
}

// Drops what the handlers posted (closes, enters) without running it.
inline void DropPosted() {
  port::QueuedMessage m;
  while (port::PeekMessage(m)) {
    if (CGameFrameWnd* wnd = Client().GetFrameWnd()) wnd->OnUndeliveredMessage(m);
  }
}

}  // namespace frame_fuzz
