// The game's table view on the headless widget engine for the tests of its
// boards, children, settings board and dispatch: a host with the game's
// data and a game frame, every image the game's children are made of, and a
// view whose settings and match badges are the test's and which records the
// operations of the other groups that its dispatch calls (without running
// them).
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "game/game_settings.h"
#include "game/pemk_game_data.h"
#include "game/pemk_player_board.h"
#include "game/pemk_table_view.h"
#include "rules/pemk_records.h"
#include "tests/cardtable/table_view_fixture.h"

namespace game_test {

// Lets the real game view run over a fixed host while the operations it triggers end up as strings
// in a log. The fixture's constructor first registers the images and publishes the frame's id
// through the host; a test then calls NewSceneView, which builds the view over that same host,
// sizes it and empties the log. From there a test edits the shared game data, drives the view and
// compares the logged strings, whose order is the call order.
class SceneHost : public cardtable_test::FakeTableHost {
 public:
  CGameDataBase* GetGameData() override { return &pemk; }
  ObjectId GetGameFrameId() const override { return frameId; }
  CPeMkGameData pemk;
  ObjectId frameId = 0;
};

class SceneView : public CPeMkTableView {
 public:
  using CPeMkTableView::CPeMkTableView;

  PeMkGameSet* GetGameSet() override { return &settings; }
  // A chair with no entry in badges reads as -1. The lookup uses find because operator[] would
  // insert an entry and cannot be called from a const method.
  std::int32_t GetMatchChairValue(std::int32_t chair) const override {
    auto it = badges.find(chair);
    return it == badges.end() ? -1 : it->second;
  }

  // ---- the other groups' operations, recorded ----
  void DealNextCard() override { Add("DealNextCard"); }
  void OnDealFinished() override { Add("OnDealFinished"); }
  void TakeBottomIntoHand() override { Add("TakeBottomIntoHand"); }
  void OnAuctionOver() override { Add("OnAuctionOver"); }
  // Reads the record without a null check, so the caller must pass a real throw. Chair 2 throwing
  // 3 cards is logged as "ShowThrow:2:3".
  void ShowThrow(const CardsThrow* t) override { Add("ShowThrow", t->nChairNO, t->block.nCount); }
  void ParkFlyingScoreCards() override { Add("ParkFlyingScoreCards"); }
  void MoveTrickToLastTrick() override { Add("MoveTrickToLastTrick"); }
  void AddTrickPoints(std::int32_t winner, std::int32_t points) override { Add("AddTrickPoints", winner, points); }
  // Logged under a name other than the method's: chair 1 with 20 seconds gives "ShowClockAt:1:20",
  // and expectations must use that text.
  void SetCurrentChair(std::int32_t chair, std::int32_t seconds) override { Add("ShowClockAt", chair, seconds); }
  void UpdateTurnControls() override { Add("UpdateTurnControls"); }
  void HideActionControls() override { Add("HideActionControls"); }
  void ShowStatusTip() override { Add("ShowStatusTip"); }
  void RevealBottomThenResult() override { Add("RevealBottomThenResult"); }
  void ShowRoundResult() override { Add("ShowRoundResult"); }
  void StartNextGame() override { Add("StartNextGame"); }
  void CloseResultPanel() override { Add("CloseResultPanel"); }
  // The base version still runs here, so the table really is cleared; the log entry appears only
  // when a test sets recordClear.
  void ClearTable() override {
    if (recordClear) Add("ClearTable");
    CPeMkTableView::ClearTable();
  }
  void ShowTrumpBox() override { Add("ShowTrumpBox"); }
  void SendPick() override { Add("SendPick"); }
  void SendBury() override { Add("SendBury"); }
  void ShowShapeHint(std::int32_t n) override { Add("ShowShapeHint", n); }
  void OnSuitButton(std::int32_t n) override { Add("OnSuitButton", n); }
  void OnReadyCountdownTick() override { Add("OnReadyCountdownTick"); }
  void SendReadyExpired() override { Add("SendReadyExpired"); }
  void ThrowRaisedCards() override { Add("ThrowRaisedCards"); }
  // Flips the flag at once, so code that runs after the call already sees the new state.
  void ToggleAutoPlay() override {
    Add("ToggleAutoPlay");
    m_bAutoPlay = !m_bAutoPlay;
  }
  void OnStartGame() override { Add("OnStartGame"); }
  // Logs only the first four payload bytes as one word, copied with memcpy so the buffer needs no
  // alignment. A null or shorter payload logs -1, which looks the same as a real first word of -1.
  std::int32_t SendGameMessage(std::int32_t id, std::int32_t length, const void* payload, std::int32_t) override {
    std::int32_t word = -1;
    if (payload && length >= 4) std::memcpy(&word, payload, 4);
    Add("SendGameMessage", id, word);
    return 10;
  }

  PeMkGameSet settings;
  std::map<std::int32_t, std::int32_t> badges;
  std::vector<std::string> calls;
  bool recordClear = false;

  void Add(const char* name) { calls.emplace_back(name); }
  void Add(const char* name, std::int64_t a) { calls.push_back(std::string(name) + ":" + std::to_string(a)); }
  void Add(const char* name, std::int64_t a, std::int64_t b) {
    calls.push_back(std::string(name) + ":" + std::to_string(a) + ":" + std::to_string(b));
  }
};

class TableSceneTest : public cardtable_test::TableViewTest {
 protected:
  TableSceneTest() {
    for (const char* name : {"btn_埋底", "button_bj", "button_jd", "button_d", "button_jmd", "button_xwz"})
      AddImage(name, 70, 30, 4);
    for (const char* name : {"animation_Banker", "庄", "图标_亮", "animation_AutoPlay", "animation_Offline"})
      AddImage(name, 20, 20, 2);
    AddImage("bit_Duan", 18, 18, 6);
    AddImage("ScoreDigit", 8, 12, 10);
    AddImage("ScoreDigitMatch", 9, 13, 10);
    AddImage("ScoreUnite", 12, 12);
    AddImage("ScoreUniteMatch", 13, 13);
    AddImage("digitScore", 10, 14, 10);
    AddImage("请选择花色，进行亮牌", 200, 30);
    AddImage("墩动画", 120, 60, 4);
    AddImage("姊妹对动画", 120, 60, 4);
    AddImage("蚊子动画", 120, 60, 4);
    AddImage("bit_gamesetboard", 260, 220);
    AddImage("复选框", 16, 16, 2);
    AddImage("btn_gameset_ok", 60, 24, 4);
    AddImage("btn_gameset_cancel", 60, 24, 4);
    AddImage(CPeMkCardGroup::kMarkImage, 12, 12);
    // Must be set before a view is made from the host, since GetGameFrameId answers 0 until then.
    host.frameId = widget_->GetId();
    widget_->SetName("GameFrame");  // the view is "MainGame"
  }
  // Registers the game's view (it builds its children) and lays it out.
  SceneView* NewSceneView(const WidgetArea& area = {0, 0, 1000, 600}) {
    view = Register(new SceneView(host));
    view->SetArea(area);
    // Drops whatever registration and layout logged, so a test sees only the calls it causes
    // itself.
    view->calls.clear();
    return view;
  }
  // Takes a seat, not a chair, and does not check its range. The result is null when the slot
  // holds no board of the game's type; NewSceneView must have run first, as view starts null.
  CPeMkPlayerBoard* BoardAtSeat(std::int32_t seat) const {
    return dynamic_cast<CPeMkPlayerBoard*>(view->m_pBoards[seat]);
  }
  TableData& Table() { return host.pemk.GetTableData(); }

  SceneHost host;
  SceneView* view = nullptr;
};

}  // namespace game_test
