// The game's table view on the headless widget engine with the game's data,
// a score bar placed as the side panel would place it, and a view that
// records what the trick end, the refresh and the result ask of the rest of
// the table: its own events with their engine time, the sounds of its
// effects, the chat texts and the operations of the other groups.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/game_score_bar.h"
#include "game/pemk_game_data.h"
#include "game/pemk_table_view.h"
#include "rules/card_functions.h"
#include "rules/pemk_cards.h"
#include "tests/cardtable/table_view_fixture.h"

namespace game_test {

// Cards of the first deck: suit * 13 + rank place (five 3, ten 8, king 11);
// the second deck is the same plus 54.
constexpr std::int32_t Card(std::int32_t suit, std::int32_t place, std::int32_t deck = 0) {
  return deck * 54 + suit * 13 + place;
}
constexpr std::int32_t kFive = 3, kTen = 8, kKing = 11, kSix = 4;

class GameHost : public cardtable_test::FakeTableHost {
 public:
  CGameDataBase* GetGameData() override { return &pemk; }
  // The start request: 1 when it was accepted.
  int StartGame(std::string& text) override {
    text.clear();
    ++starts;
    return start ? start() : 0;
  }
  CPeMkGameData pemk;
  std::function<int()> start;
  int starts = 0;
};

struct HeardEvent {
  EventType type;
  EventParam param1, param2;
  std::uint32_t time;
};

class TrickView : public CPeMkTableView {
 public:
  using CPeMkTableView::CPeMkTableView;

  std::uint32_t OnEvent(const EventRecord& record) override {
    if (record.type >= 80000100 && record.type < 80000300)
      events.push_back({record.type, record.param1, record.param2, GetTime()});
    return CPeMkTableView::OnEvent(record);
  }
  std::uint64_t StartSoundEffect(const char* name, std::int32_t loops, const EventRecord* notify) override {
    sounds.emplace_back(name);
    return CPeMkTableView::StartSoundEffect(name, loops, notify);
  }
  void PlaySound(const char* name, std::int32_t loops, const EventRecord* notify) override {
    sounds.emplace_back(name);
    CPeMkTableView::PlaySound(name, loops, notify);
  }
  void AppendChatText(const char* text) override { chat += text; }
  // The fixture places a score bar without the side panel's bars: the
  // bars' reservation and landing on it, in the bars' screen terms.
  std::int32_t ReserveScoreBarSlot(std::int32_t card, port::Point* at) override {
    CPeMkScoreBar* bar = FindScoreBar();
    port::Point slot{};
    if (!bar || !bar->AddCard(card, &slot)) return 0;
    *at = {slot.x + GetIntSetting(SETTING_LARGE_CARD_W) / 2 + static_cast<std::int32_t>(bar->GetLeft()),
           slot.y + static_cast<std::int32_t>(bar->GetTop())};
    return 1;
  }
  void ShowScoreBarCard(std::int32_t card) override {
    if (CPeMkScoreBar* bar = FindScoreBar()) bar->ShowCard(card);
  }

  // The other groups' operations, as calls.
  void SetCurrentChair(std::int32_t chair, std::int32_t seconds) override {
    Add("clock:" + std::to_string(chair) + "," + std::to_string(seconds));
  }
  void ShowTrumpBox() override { Add("ShowTrumpBox"); }
  void UpdateSuitButtons() override { Add("UpdateSuitButtons"); }
  void ShowStatusTip() override { Add("ShowStatusTip"); }
  void MarkPickableCards() override { Add("MarkPickableCards"); }
  void UpdateActionButtons() override { Add("UpdateActionButtons"); }
  void MarkBuryableCards() override { Add("MarkBuryableCards"); }
  void UpdateShapeButtons() override { Add("UpdateShapeButtons"); }
  void ShowCapturedPoints() override { Add("ShowCapturedPoints"); }
  void ArrangeHandTrumpFirst() override { Add("ArrangeHandTrumpFirst"); }
  void UpdateTurnControls() override { Add("UpdateTurnControls"); }
  std::int32_t SendGameMessage(std::int32_t id, std::int32_t length, const void* payload, std::int32_t wait) override {
    Add("message:" + std::to_string(id));
    return CPeMkTableView::SendGameMessage(id, length, payload, wait);
  }

  // The events of a type heard so far.
  std::vector<HeardEvent> Heard(EventType type) const {
    std::vector<HeardEvent> out;
    for (const HeardEvent& e : events)
      if (e.type == type) out.push_back(e);
    return out;
  }
  std::int32_t Sounds(const std::string& name) const {
    std::int32_t n = 0;
    for (const std::string& s : sounds) n += s == name;
    return n;
  }

  std::vector<HeardEvent> events;
  std::vector<std::string> sounds;
  std::vector<std::string> calls;
  std::string chat;

 private:
  void Add(std::string call) { calls.push_back(std::move(call)); }
};

class TrickViewTest : public cardtable_test::TableViewTest {
 protected:
  TrickViewTest() {
    InstallCardFunctions(PeMkCardSuit, PeMkCardRank, PeMkCardOrder);
    AddImage("scorebar_bk", 16, 16, 1, 100, 0xFF202020);
    AddImage("scorebar_pattern", 8, 8);
    AddImage("digit_green", 8, 12, 10);
    AddImage("digit_yellow", 8, 12, 10);
    AddImage("抓分", 30, 14);
    AddImage("余分", 30, 14);
    AddImage("digitScore", 14, 20, 10);
    AddImage("digitPlus", 14, 20);
    AddImage(CPeMkCardGroup::kMarkImage, 12, 12);
    host.ownChair = 0;
    for (std::int32_t chair = 0; chair < 4; ++chair)
      host.players[chair] = BoardPlayer{"p" + std::to_string(chair), 0, 100 + chair};
    InitTableData(&Table());
    view = Register(new TrickView(host));
    view->SetArea({0, 0, 640, 480});
  }
  // The score bar at the side panel's place: 200 x 300, top-left (440, 0).
  CPeMkScoreBar* PlaceScoreBar() {
    bar = new CPeMkScoreBar;
    bar->SetSize(200, 300);
    bar->MoveTo(540, 150);
    Register(bar);
    bar->Layout();
    return bar;
  }
  TableData& Table() { return host.pemk.GetTableData(); }
  // Throw index t of the trick: the chair and its cards, laid on the table
  // as that chair's trick cards (table objects from `firstObject`).
  void Throw(std::int32_t t, std::int32_t chair, std::vector<std::int32_t> ids, std::int32_t firstObject) {
    BoutState& bout = Table().bout;
    bout.nTrickOrder[t] = chair;
    ThrowBlock& block = bout.throws[t];
    block.nCount = static_cast<std::int32_t>(ids.size());
    for (std::size_t i = 0; i < ids.size(); ++i) {
      block.nCards[i] = ids[i];
      CCardGroup* card = view->m_pCards[firstObject + static_cast<std::int32_t>(i)];
      card->m_nCardId = ids[i];
      card->m_nChair = chair;
      card->m_nSeat = view->GetSeat(chair);
      card->m_nPlace = CP_TRICK;
      card->m_nIndex = static_cast<std::int32_t>(i);
      card->m_nRowCount = block.nCount;
      card->m_bFaceUp = 1;
      card->UpdateDisplay();
    }
  }
  // Ticks the engine for `ms` milliseconds in 11 ms steps.
  void Run(std::uint32_t ms) {
    for (std::uint32_t t = 0; t < ms; t += 11) Tick(11);
  }

  GameHost host;
  TrickView* view = nullptr;
  CPeMkScoreBar* bar = nullptr;
};

}  // namespace game_test
