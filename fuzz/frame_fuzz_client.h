// The client the frame's fuzz targets feed: stand-alone, with its frame
// window on the headless desktop and one table's launch data taken; boxes
// show nothing, glyphs are fixed and waits take no time, so that every input
// is cheap.
#pragma once

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "engine/core/object_module.h"
#include "engine/core/scene_object.h"
#include "frame/game_frame.h"
#include "frame/game_frame_app.h"
#include "frame/game_frame_wnd.h"
#include "frame/system_info_box.h"
#include "frame/table_notify.h"
#include "fuzz/fuzz_fixture.h"
#include "platform/ksl_log.h"
#include "port/audio.h"
#include "port/message_box.h"
#include "port/message_loop.h"
#include "port/glyphs.h"
#include "port/window_backend.h"
#include "port/window_headless.h"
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

// The services every fuzz client runs on, installed once per process: no
// sound, fixed glyphs (the title needs no system fonts), boxes that show
// nothing, log lines not written, and a desktop of 1024 x 768, the smallest
// the client is laid out for: its maximised frame window, the engine's view
// buffers and the frame's chrome are made at that size, a fraction of the
// default headless desktop's 1920 x 1080, which the start-up spent most of
// its time filling.
inline void InstallQuietServices() {
  fuzz_fixture::InstallQuietLogs();
  // The scope is never ended: it refers to this thread's message queue,
  // which goes with the thread's state at exit, before static objects.
  static port::HeadlessWindowBackend desktop(port::Rect{0, 0, 1024, 768}, port::Rect{0, 0, 1024, 728});
  static const port::ScopedWindowBackend* desktopScope = new port::ScopedWindowBackend(desktop);
  (void)desktopScope;
  static ksl_testing::NullAudio audio;
  static port::ScopedAudio audioScope(audio);
  fuzz_fixture::InstallFixedGlyphs();
  static port::HeadlessMessageBox boxes([](const port::MessageBoxRequest&) {});
  static port::ScopedMessageBox boxScope(boxes);
}

// Starts an application stand-alone (the framework's start-up) with its
// frame window, and hands it the launch data of a room, table 3 and the own
// player 55 on chair 2. Its threads end at exit, before the services go.
// The framework's logger is left without its daily file (the start-up
// gives it one): a handler logs most refused records, and formatting a line
// for a file nobody writes cost more than refusing the record. The logger
// has tests of its own.
template <typename App>
App* StartQuietClient(App* a, App& (*client)()) {
  InstallQuietServices();
  a->SetSoloMode(true);
  a->CGameFrameApp::InitInstance("");
  KslLogInit(nullptr, KSL_LOG_CRLF);
  LobbyCommandLine& line = a->CommandLine();
  line.userId = 55;
  line.tableNo = 3;
  line.chairNo = 2;
  a->CreateMainFrame();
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
  static App& (*exitClient)() = client;
  std::atexit([] { exitClient().ExitInstance(); });
  return a;
}

// Made once per process.
inline QuietApp& Client() {
  static QuietApp* app = StartQuietClient(new QuietApp, &Client);
  return *app;
}

// The id the scene's next object gets (a probe is made and removed).
inline ObjectId NextObjectId(ObjectModule& objects) {
  auto* probe = new SceneObject;
  objects.AddObject(probe, nullptr);
  const ObjectId id = probe->GetId();
  objects.RemoveObject(id);
  return id + 1;
}

// Closes, at its end, the system boxes one input's notices opened, as their
// buttons would: a box stays until answered, and the scene would otherwise
// grow by a box or more an input for the whole run.
class BoxesOfOneInput {
 public:
  explicit BoxesOfOneInput(CGameFrameApp& app)
      : objects_(app.GetGameFrame() ? app.GetGameFrame()->GetObjectModule() : nullptr),
        first_(objects_ ? NextObjectId(*objects_) : 0) {}
  ~BoxesOfOneInput() {
    if (!objects_) return;
    for (ObjectId id = first_, end = NextObjectId(*objects_); id < end; ++id)
      if (dynamic_cast<CSystemInfoBox*>(objects_->FindById(id))) objects_->RemoveObject(id);
  }
  BoxesOfOneInput(const BoxesOfOneInput&) = delete;
  BoxesOfOneInput& operator=(const BoxesOfOneInput&) = delete;

 private:
  ObjectModule* objects_;
  ObjectId first_;
};

// Drops what the handlers posted (closes, enters) without running it.
inline void DropPosted(CGameFrameApp& app) {
  port::QueuedMessage m;
  while (port::PeekMessage(m)) {
    if (CGameFrameWnd* wnd = app.GetFrameWnd()) wnd->OnUndeliveredMessage(m);
  }
}
inline void DropPosted() { DropPosted(Client()); }

}  // namespace frame_fuzz
