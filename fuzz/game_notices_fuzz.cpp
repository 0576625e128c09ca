// The game's notice dispatch over its game data and a recording table view:
// the input is a sequence of notices, each a selector byte (which notice id),
// a 16-bit little-endian length and that many body bytes (cut at the
// input's end). Every handler checks a record's length before it reads or
// copies it and survives any bytes and any order; the trump show notices
// run the view's own handlers, whatever counts and chairs they carry.
#include <cstddef>
#include <cstdint>

#include "frame_fuzz_client.h"
#include "game/pemk_app.h"
#include "game/pemk_table_notify.h"
#include "tests/game/recording_view.h"

namespace {

class FuzzApp : public CPeMkApp {
 public:
  FuzzApp() : host_(*this), view_(host_) { view_.realShows = true; }
  CGameFrame* CreateGameFrame() override { return new frame_fuzz::QuietFrame(*this); }
  CPeMkTableView* GetPeMkTableView() const override { return &view_; }
  CSubSystem* GetSidePanel() const override { return &side_; }
  game_test::RecordingView& view() { return view_; }

 protected:
  void Pause(std::uint32_t) override {}
  void NotifyLobbyOfFailure() override {}

 private:
  CAppTableHost host_;
  mutable game_test::RecordingView view_;
  mutable game_test::RecordingSidePanel side_;
};

FuzzApp& Client() {
  static FuzzApp* app = frame_fuzz::StartQuietClient(new FuzzApp, &Client);
  return *app;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The game's notices, the framework notices the game extends, one that
  // only the framework knows, and one nobody handles.
  static const std::uint32_t kIds[] = {201160,   211040,   211080,   211160,   211240,   222170,   229500,
                                       19840344, 19840345, 19840346, 19840347, 19840348, 19840349, 19840350,
                                       19840351, 19840352, 19840353, 19840354, 211000,   211200,   201210,
                                       12345};
  FuzzApp& app = Client();
  CTableNotify* notify = app.GetNotifyHandler();
  std::size_t at = 0;
  while (at + 3 <= size) {
    const std::uint32_t id = kIds[data[at] % (sizeof kIds / sizeof kIds[0])];
    std::size_t length = data[at + 1] | (static_cast<std::size_t>(data[at + 2]) << 8);
    at += 3;
    if (length > size - at) length = size - at;
    notify->Dispatch(id, length ? data + at : nullptr, length);
    notify->SetLastNotice(id, data + at, length);
    at += length;
  }
  app.view().calls.clear();
  frame_fuzz::DropPosted(app);
  return 0;
}
