// The game's table view on the headless widget engine for the throw tests:
// the game's data in the host, the rules engine under a fixed trump (spades,
// jacks), the request sender on a fake transport, and a view that records
// what it asks of the other groups of the table scene (the turn clock, the
// turn controls, the trick end, the tips, sounds and chat lines), the queued
// throws it shows and the ends of the shape animations.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/sprite_object.h"
#include "engine/widgets/event_queue_runner.h"
#include "engine/widgets/image_text_label.h"
#include "game/pemk_connection.h"
#include "game/pemk_game_data.h"
#include "game/pemk_table_view.h"
#include "rules/pemk_cards.h"
#include "rules/pemk_records.h"
#include "rules/pemk_table.h"
#include "rules/table_functions.h"
#include "tests/cardtable/table_view_fixture.h"
#include "tests/support/fake_connection.h"

namespace throw_test {

constexpr std::int32_t kDiamonds = 0, kClubs = 1, kHearts = 2, kSpades = 3;
constexpr std::int32_t kTrumpSuit = kSpades;
constexpr std::int32_t kLevelRank = 10;  // jacks
constexpr std::int32_t kOwnChair = 2;

// The card of a suit and a value 2..14 (14 the ace) of the first deck, or
// of the second.
inline std::int32_t Card(std::int32_t suit, std::int32_t value, bool second = false) {
  return suit * 13 + value - 2 + (second ? 54 : 0);
}
constexpr std::int32_t kSmallJoker = 52, kBigJoker = 53;

class ThrowHost : public cardtable_test::FakeTableHost {
 public:
  CGameDataBase* GetGameData() override { return &pemk; }
  std::int32_t GetRoomID() const override { return roomId; }
  CPeMkGameData pemk;
  std::int32_t roomId = 7;
};

class ThrowTestView : public CPeMkTableView {
 public:
  using CPeMkTableView::CPeMkTableView;

  // The view's dispatch runs the queued throws and ends the animations.
  void ShowThrow(const CardsThrow* record) override {
    shown.push_back(record ? record->nChairNO : -1);
    CPeMkTableView::ShowThrow(record);
  }
  std::uint32_t OnEvent(const EventRecord& record) override {
    if (record.type == VIEWEV_DUN_DONE || record.type == VIEWEV_SISTER_PAIR_DONE ||
        record.type == VIEWEV_MOSQUITO_DONE)
      animationEnds.push_back(record.type);
    return CPeMkTableView::OnEvent(record);
  }
  void PlaySound(const char* name, std::int32_t, const EventRecord*) override { sounds.emplace_back(name); }
  void AppendChatText(const char* text) override { chat.emplace_back(text); }
  // The turn clock moves the table's turn.
  void SetCurrentChair(std::int32_t chair, std::int32_t seconds) override {
    turns.push_back({chair, seconds});
    if (auto* data = GetGameData()) data->GetTableData().play.nCurrentChair = chair;
  }
  void UpdateTurnControls() override {
    ++turnControls;
    CPeMkTableView::UpdateTurnControls();
  }
  void PlayTrickEnd(std::int32_t winner, std::int32_t points) override { trickEnds.push_back({winner, points}); }
  void PreselectFollow() override { ++preselections; }
  void UpdateFollowTip() override { ++followTips; }
  void UpdateBottomTip() override { ++bottomTips; }
  void ArrangeHandTrumpFirst() override { ++arranged; }
  void AddCapturedCard(std::int32_t id) override { captured.push_back(id); }
  void RefreshTable() override { ++refreshes; }
  void ShowScoreGain(std::int32_t seat, std::int32_t points) override { gains.push_back({seat, points}); }
  // The trump show's key: the card's strength under the trump.
  std::int32_t GetCardDisplayKey(std::int32_t id) const override {
    return PeMkCardStrength(id, kLevelRank, kTrumpSuit);
  }
  std::int32_t IsDialectVoiceOn() override { return dialect; }
  bool IsFemaleChair(std::int32_t chair) const override { return chair == femaleChair; }
  void PauseBeforeLastThrow(std::uint32_t ms) override { pauses.push_back(ms); }

  struct Pair {
    std::int32_t a, b;
    friend bool operator==(const Pair&, const Pair&) = default;
  };
  std::vector<std::string> sounds, chat;
  std::vector<Pair> turns, trickEnds, gains;
  std::vector<std::int32_t> shown, captured;
  std::vector<std::uint32_t> pauses;
  std::vector<EventType> animationEnds;
  int turnControls = 0, preselections = 0, followTips = 0, bottomTips = 0, arranged = 0, refreshes = 0;
  std::int32_t dialect = 1;
  std::int32_t femaleChair = -1;
};

class ThrowTest : public cardtable_test::TableViewTest {
 protected:
  ThrowTest() {
    g_PeMkTable.m_nTrumpSuit = kTrumpSuit;
    g_PeMkTable.m_nLevelRank = kLevelRank;
    for (const char* name : {"btn_埋底", "button_jd", "button_d", "button_jmd", "button_xwz"}) AddImage(name, 70, 30, 4);
    host.ownChair = kOwnChair;
    host.userId = 55;
    InitTableData(&Table());
    Table().play.dwStatus = TS_PLAYING_GAME | TS_WAITING_THROW;
    Table().play.nCurrentChair = kOwnChair;
    Table().play.nTrumpSuit = kTrumpSuit;
    requestHost.chairNo = kOwnChair;
    connection.SetApp(&requestHost);
    connection.SetGameData(&host.pemk);
    view = Register(new ThrowTestView(host));
    view->SetArea({0, 0, 640, 480});
    view->SetThrowSender(&connection);
    view->m_pBtnMaiDi = MakeButton("btn_埋底");
    view->m_pButtonJd = MakeButton("button_jd");
    view->m_pButtonD = MakeButton("button_d");
    view->m_pButtonJmd = MakeButton("button_jmd");
    view->m_pButtonXwz = MakeButton("button_xwz");
    for (Button* b : {view->m_pBtnThrow, view->m_pBtnRemind}) {
      b->Show();
      b->EnableInput(1);
    }
  }
  Button* MakeButton(const char* image) { return view->CreateButton(image, EventRecord{}, nullptr, 0, 0, 0); }
  TableData& Table() { return host.pemk.GetTableData(); }

  // The chair's hand: the ids on card objects from `first` on, face up.
  void DealTo(std::int32_t chair, const std::vector<std::int32_t>& ids, std::int32_t first) {
    std::int32_t i = 0;
    for (std::int32_t id : ids) {
      CCardGroup* card = view->m_pCards[first + i];
      card->m_nChair = chair;
      card->m_nSeat = view->GetSeat(chair);
      card->m_nPlace = CP_HAND;
      card->m_nIndex = i;
      card->m_nRowCount = static_cast<std::int32_t>(ids.size());
      card->m_nCardId = id;
      card->m_bFaceUp = chair == kOwnChair;
      card->m_bRaised = 0;
      card->UpdateDisplay();
      ++i;
    }
  }
  // The trick led by the chair with these cards (their shape by the engine).
  void Lead(std::int32_t chair, const std::vector<std::int32_t>& ids) {
    BoutState& bout = Table().bout;
    bout.nTrickOrder[0] = chair;
    ThrowBlock& block = bout.throws[0];
    FillInvalid(block.nCards, THROW_CARDS);
    std::copy(ids.begin(), ids.end(), block.nCards);
    block.nCount = static_cast<std::int32_t>(ids.size());
    block.nShape = block.nShapeCopy = g_PeMkTable.ClassifyShape(block.nCards, block.nCount);
  }
  void Raise(const std::vector<std::int32_t>& ids) { view->RaiseCards(ids.data(), static_cast<std::int32_t>(ids.size())); }
  std::vector<std::int32_t> RaisedIds() const {
    std::vector<std::int32_t> out;
    for (const CCardGroup* card : view->m_pCards)
      if (card && card->m_nChair == kOwnChair && card->m_nPlace == CP_HAND && card->m_bRaised)
        out.push_back(card->m_nCardId);
    std::sort(out.begin(), out.end());
    return out;
  }
  // A throw as the server announces it.
  static CardsThrow Announced(std::int32_t chair, std::int32_t index, const std::vector<std::int32_t>& ids,
                              std::int32_t next, std::int32_t seconds = 20, bool complete = false,
                              std::int32_t points = 0, std::int32_t kind = 0) {
    CardsThrow record{};
    record.nChairNO = chair;
    record.nThrowIndex = index;
    record.nNextChair = next;
    record.nNextTime = seconds;
    record.bTrickComplete = complete ? 1 : 0;
    record.nTrickPoints = points;
    FillInvalid(record.block.nCards, THROW_CARDS);
    std::copy(ids.begin(), ids.end(), record.block.nCards);
    record.block.nCount = static_cast<std::int32_t>(ids.size());
    record.block.nShape = record.block.nShapeCopy =
        kind ? kind : g_PeMkTable.ClassifyShape(record.block.nCards, record.block.nCount);
    return record;
  }
  void Notify(const CardsThrow& record) { view->OnThrow(&record, CardsThrowWireSize(record)); }

  ThrowHost host;
  testing_support::FixedRequestHost requestHost;
  testing_support::FakeConnection<CPeMkConnection> connection;
  ThrowTestView* view = nullptr;
};

}  // namespace throw_test
