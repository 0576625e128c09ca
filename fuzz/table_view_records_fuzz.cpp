// The table view's notice and game-message records from any bytes: the
// first byte picks the handler, the rest is the record (an exact copy, so
// the sanitizer sees any read past it). Allow lists with any count, game
// messages with any declared length, answers and asks of any user.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "cardtable/card_table_view.h"
#include "engine/core/game_core.h"
#include "engine/core/object_module.h"
#include "port/message_box.h"
#include "tests/cardtable/fake_table_host.h"

namespace {

// A small pool keeps each input cheap.
class SmallView : public CCardTableView {
 public:
  using CCardTableView::CCardTableView;
  std::int32_t GetCardCount() const override { return 16; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > 4096) return 0;
  static port::HeadlessMessageBox boxes([](const port::MessageBoxRequest&) {});
  static port::ScopedMessageBox boxScope(boxes);
  const std::vector<std::uint8_t> record(data + 1, data + size);
  const auto length = static_cast<std::int32_t>(record.size());
  const void* bytes = record.empty() ? nullptr : record.data();
  GameCore core;
  auto* objects = new ObjectModule();
  core.LoadModule(objects, true, false);
  objects->SetViewSize(640, 480);
  cardtable_test::FakeTableHost host;
  host.ownChair = 1;
  host.trumpRank = 2;
  host.hasData = false;
  for (std::int32_t chair = 0; chair < 4; ++chair) host.players[chair] = BoardPlayer{"<c=255>p", 1, 100 + chair};
  host.lookOn = (data[0] & 0x80) != 0;
  auto* view = new SmallView(host);
  objects->AddObject(view, nullptr);
  view->SetArea(WidgetArea{0, 0, 640, 480});
  // A watched hand of five cards.
  for (std::int32_t i = 0; i < 5; ++i) {
    CCardGroup* card = view->m_pCards[i];
    card->m_nChair = 1;
    card->m_nPlace = CP_HAND;
    card->m_nIndex = i;
  }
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
  return 0;
}
