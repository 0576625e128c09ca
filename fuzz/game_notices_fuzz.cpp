// The game's notice dispatch over its game data and a recording table view
// in the frame's scene, whose reload is the view's own (so hostile
// NTF_TABLE_DATA records of a running game reach the refresh), or the game's own
// table view when the first byte is odd: the input is a
// sequence of notices, each a selector byte (which notice id),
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

// The view's own throw display runs on every throw notice (its record
// checks, the trick state, the hands) and its refresh on every table
// record; the other groups' steps they call are left out.
class FuzzView : public game_test::RecordingView {
 public:
  using RecordingView::RecordingView;
  void OnThrow(const void* record, std::int32_t length) override {
    RecordingView::OnThrow(record, length);
    CPeMkTableView::OnThrow(record, length);
  }
  void SetCurrentChair(std::int32_t, std::int32_t) override {}
  void UpdateTurnControls() override {}
  void PlayTrickEnd(std::int32_t, std::int32_t) override {}
  void PreselectFollow() override {}
  void UpdateFollowTip() override {}
  void ArrangeHandTrumpFirst() override {}
  void AddCapturedCard(std::int32_t) override {}
  void ReloadTable() override {
    RecordingView::ReloadTable();
    CPeMkTableView::ReloadTable();
  }
};

class FuzzApp : public CPeMkApp {
 public:
  FuzzApp() : host_(*this) {}
  CGameFrame* CreateGameFrame() override { return new frame_fuzz::QuietFrame(*this); }
  // The recording view, or the game's own table view (made on first use)
  // when an input asks for it.
  CPeMkTableView* GetPeMkTableView() const override { return useTable_ && table_ ? table_ : view_; }
  CSubSystem* GetSidePanel() const override { return &side_; }
  game_test::RecordingView& view() { return *view_; }
  // The view joins the frame's scene (which owns it) over the whole window.
  void AttachView() {
    view_ = new FuzzView(host_);
    view_->realShows = true;
    GetGameFrame()->RegisterObject(view_);
    view_->SetArea(WidgetArea{0, 0, 800, 600});
    // No ticks run here: a queued throw would wait for ever with its copy.
    // The display runs without the queue, as for a view outside a scene.
    view_->m_pEventQueue = nullptr;
  }
  void UseTable(bool on) {
    useTable_ = on;
    if (!on || table_) return;
    table_ = new CPeMkTableView(host_);
    GetGameFrame()->RegisterObject(table_);
    table_->SetArea(WidgetArea{0, 0, 1000, 700});
    table_->m_pEventQueue = nullptr;
  }

 protected:
  void Pause(std::uint32_t) override {}
  void NotifyLobbyOfFailure() override {}

 private:
  CAppTableHost host_;
  FuzzView* view_ = nullptr;
  CPeMkTableView* table_ = nullptr;  // the scene's
  bool useTable_ = false;
  mutable game_test::RecordingSidePanel side_;
};

FuzzApp& Client() {
  static FuzzApp* app = [] {
    FuzzApp* started = frame_fuzz::StartQuietClient(new FuzzApp, &Client);
    started->AttachView();
    return started;
  }();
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
  const frame_fuzz::BoxesOfOneInput boxes(app);
  CTableNotify* notify = app.GetNotifyHandler();
  // An odd first byte hands the notices to the game's own table view.
  app.UseTable(size > 0 && (data[0] & 1));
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

// The client is started before the first input. It keeps its state from
// input to input (as a client does from notice to notice), so the per-input
// leak check would scan its whole heap after most inputs.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz_fixture::NoLeakCheckAfterEachInput(argc, argv);
  Client();
  return 0;
}
