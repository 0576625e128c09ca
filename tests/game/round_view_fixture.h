// The game's table view on the headless widget engine for its round flow,
// clock and countdown: a host with the game's own data, users, room modes
// and recorded game messages, boards that record their marks, and a view
// that records its chat lines and the operations of other groups these
// flows call.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/sprite_object.h"
#include "engine/widgets/image_text_label.h"
#include "game/pemk_game_data.h"
#include "game/pemk_player_board.h"
#include "game/pemk_table_view.h"
#include "rules/pemk_cards.h"
#include "rules/pemk_messages.h"
#include "tests/cardtable/table_cycle_fixture.h"

namespace game_test {

class RoundHost : public cardtable_test::CycleHost {
 public:
  CGameDataBase* GetGameData() override { return &pemk; }
  std::string GetChairDisplayName(std::int32_t chair) const override {
    auto it = names.find(chair);
    return it != names.end() ? it->second : CycleHost::GetChairDisplayName(chair);
  }
  CPeMkGameData pemk;
  std::map<std::int32_t, std::string> names;
};

// A board that records its marks (and still draws them).
class MarkBoard : public CPeMkPlayerBoard {
 public:
  using CPeMkPlayerBoard::CPeMkPlayerBoard;
  void ShowReady() override {
    ++ready;
    CPeMkPlayerBoard::ShowReady();
  }
  void ShowOffline(std::int32_t on) override {
    offline.push_back(on);
    CPeMkPlayerBoard::ShowOffline(on);
  }
  int ready = 0;
  std::vector<std::int32_t> offline;
};

class RoundView : public CPeMkTableView {
 public:
  using CPeMkTableView::CPeMkTableView;
  CPlayerBoard* NewPlayerBoard() override { return new MarkBoard(*this); }
  MarkBoard* Board(std::int32_t chair) const { return static_cast<MarkBoard*>(BoardOfChair(chair)); }

  void AppendChatText(const char* text) override { chat.emplace_back(text); }
  void AutoAct() override { actions.push_back("act"); }
  void OnTimeout() override { actions.push_back("step"); }
  void ClearTrick(std::int32_t chair) override { cleared.push_back(chair); }
  void StartDeal() override { actions.push_back("deal"); }
  void ShowBankerMarks() override { actions.push_back("banker-marks"); }
  void HideActionControls() override { actions.push_back("hide-actions"); }
  void RevealBottomCards() override { actions.push_back("reveal-bottom"); }
  void UpdateTurnControls() override { actions.push_back("turn-controls"); }
  // Trumps from 100 up: the test's cards carry their key as their id.
  std::int32_t GetCardDisplayKey(std::int32_t id) const override { return id; }
  // The expiry request as the dispatch sends it, counted.
  void SendReadyExpired() override { ++expirySends; }

  std::vector<std::string> chat;
  std::vector<std::string> actions;
  std::vector<std::int32_t> cleared;
  int expirySends = 0;
};

class RoundViewTest : public cardtable_test::TableViewTest {
 protected:
  RoundViewTest() {
    AddImage("btn_CancelAutoPlay", 60, 24, 4);
    AddImage("animation_AutoPlay", 20, 20, 1);
    AddImage("animation_Offline", 20, 20, 1);
    AddImage("等待玩家准备", 280, 28, 4);
    for (std::int32_t chair = 0; chair < 4; ++chair)
      host.players[chair] = BoardPlayer{"player" + std::to_string(chair), 5, 100 + chair};
    host.requests = &requests;
    host.userId = 100;
    InitTableData(&host.pemk.GetTableData());
    // The game's card functions, as the client's rules engine installs them.
    InstallCardFunctions(PeMkCardSuit, PeMkCardRank, PeMkCardOrder);
  }
  ~RoundViewTest() override { CardFunctions = savedFunctions_; }
  RoundView* NewRoundView(const WidgetArea& area = {0, 0, 800, 600}) {
    view = Register(new RoundView(host));
    view->SetArea(area);
    return view;
  }
  TableData& Table() { return host.pemk.GetTableData(); }
  void Seconds(int n) {
    for (int i = 0; i < n; ++i) Tick(1000);
  }
  // The engine run for ms milliseconds in 50 ms ticks.
  void Run(int ms) {
    for (int t = 0; t < ms; t += 50) Tick(50);
  }
  std::int32_t ShownCount(CCardGroup* const* cards, std::int32_t count) const {
    std::int32_t n = 0;
    for (std::int32_t i = 0; i < count; ++i) n += cards[i] && cards[i]->m_bInTempView ? 1 : 0;
    return n;
  }

  CardFunctionTable savedFunctions_ = CardFunctions;
  RoundHost host;
  cardtable_test::RecordingRequests requests;
  RoundView* view = nullptr;
};

}  // namespace game_test
