// The table view's notice and game-message records from any bytes: the
// first byte picks the handler, the rest is the record (an exact copy, so
// the sanitizer sees any read past it). Allow lists with any count, game
// messages with any declared length, answers and asks of any user. The view
// is made once and reset before every input (see Fixture::Reset).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "cardtable/card_table_view.h"
#include "cardtable/player_board.h"
#include "engine/core/game_core.h"
#include "engine/core/object_module.h"
#include "fuzz/fuzz_fixture.h"
#include "port/message_box.h"
#include "tests/cardtable/fake_table_host.h"

namespace {

// A small pool keeps each input cheap.
class SmallView : public CCardTableView {
 public:
  using CCardTableView::CCardTableView;
  using CCardTableView::BoardOfChair;
  std::int32_t GetCardCount() const override { return 16; }
};

// Keeps the ids of the request boxes the view shows, so that they can go
// after the input.
class BoxKeepingHost : public cardtable_test::FakeTableHost {
 public:
  void FlashIfInactive(SceneObject* box) override {
    FakeTableHost::FlashIfInactive(box);
    if (box) boxes.push_back(box->GetId());
  }
  std::vector<ObjectId> boxes;
};

// The view with its boards and cards, made once: making them costs far more
// than an input. The host outlives the scene, which owns the view.
struct Fixture {
  Fixture() {
    objects = new ObjectModule();
    core.LoadModule(objects, true, false);
    objects->SetViewSize(640, 480);
    host.ownChair = 1;
    host.trumpRank = 2;
    host.hasData = false;
    for (std::int32_t chair = 0; chair < 4; ++chair) host.players[chair] = BoardPlayer{"<c=255>p", 1, 100 + chair};
    view = new SmallView(host);
    objects->AddObject(view, nullptr);
    view->SetArea(WidgetArea{0, 0, 640, 480});
  }

  // Before an input, what the last one may have changed goes back to how
  // the last reset left it: the cards leave the table, the boards show no
  // state, no offline mark and no auto-play mark; then five cards make the
  // watched hand.
  void Reset(bool lookOn) {
    view->ResetTable();
    for (std::int32_t chair = 0; chair < 4; ++chair) {
      if (CPlayerBoard* board = view->BoardOfChair(chair)) {
        board->HideStateAnimation();
        board->ShowOffline(0);
        board->ShowAutoPlay(0);
      }
    }
    host.lookOn = lookOn;
    for (std::int32_t i = 0; i < 5; ++i) {
      CCardGroup* card = view->m_pCards[i];
      card->m_nChair = 1;
      card->m_nPlace = CP_HAND;
      card->m_nIndex = i;
    }
  }
  // After an input, the request boxes it opened go.
  void CloseBoxes() {
    for (ObjectId id : host.boxes) objects->RemoveObject(id);
    host.boxes.clear();
  }

  // Fixed glyphs and no log files, before anything that draws or logs.
  bool quiet = [] {
    fuzz_fixture::InstallFixedGlyphs();
    fuzz_fixture::InstallQuietLogs();
    return true;
  }();
  port::HeadlessMessageBox boxes{[](const port::MessageBoxRequest&) {}};
  port::ScopedMessageBox boxScope{boxes};
  BoxKeepingHost host;
  GameCore core;
  ObjectModule* objects = nullptr;  // the core's
  SmallView* view = nullptr;        // the scene's
};

Fixture& TheFixture() {
  static Fixture fixture;
  return fixture;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > 4096) return 0;
  const std::vector<std::uint8_t> record(data + 1, data + size);
  const auto length = static_cast<std::int32_t>(record.size());
  const void* bytes = record.empty() ? nullptr : record.data();
  Fixture& fixture = TheFixture();
  fixture.Reset((data[0] & 0x80) != 0);
  SmallView* view = fixture.view;
  switch (data[0] & 0x7) {
    case 0: view->OnAllowView(bytes, length); break;
    case 1: view->OnGameMessage(bytes, length); break;
    case 2: view->OnViewCardsAnswer(bytes, length); break;
    case 3: view->OnAskViewCards(bytes, length); break;
    case 4: view->OnPlayerOffline(bytes, length); break;
    case 5: view->OnGameStarted(bytes, length); break;
    case 6: view->OnFrameMessage64(bytes, length); break;
    default: view->OnPlayerMessage(length > 0 ? record[0] + 19840324 : 0, bytes, length); break;
  }
  fixture.CloseBoxes();
  return 0;
}

// The view is made, and reset once, before the first input. Its scene
// keeps what the boards' animations leave (a hidden animation stays made),
// so the per-input leak check would scan the heap after most inputs.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz_fixture::NoLeakCheckAfterEachInput(argc, argv);
  TheFixture().Reset(false);
  return 0;
}
