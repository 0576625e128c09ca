// The game's table view between the fixed trump and the first trick, on the
// headless widget engine: a host with the game's data, the players' records
// and a recorder of the game messages the view sends; a view that records
// the sounds, voices, chat lines, waits, clock places and the operations of
// other groups it calls; boards that record their marks and speech bubbles;
// and a table dealt four hands of 26 with the bottom objects still in the
// deck.
#pragma once

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "cardtable/card_table_requests.h"
#include "engine/widgets/button.h"
#include "game/pemk_game_data.h"
#include "game/pemk_player_board.h"
#include "game/pemk_table_view.h"
#include "platform/platform_records.h"
#include "rules/pemk_messages.h"
#include "tests/cardtable/table_view_fixture.h"

namespace game_test {

struct SentMessage {
  std::uint32_t id;
  std::vector<std::uint8_t> payload;
};

class RecordingRequests : public CardTableRequests {
 public:
  std::int32_t SendGameMessage(std::uint32_t id, std::uint32_t length, const void* payload) override {
    const auto* p = static_cast<const std::uint8_t*>(payload);
    sent.push_back(SentMessage{id, p ? std::vector<std::uint8_t>(p, p + length) : std::vector<std::uint8_t>{}});
    return 10;
  }
  std::int32_t SendGameMessageWait(std::uint32_t id, std::uint32_t length, const void* payload, std::int32_t*,
                                   std::vector<std::uint8_t>*) override {
    return SendGameMessage(id, length, payload);
  }
  std::int32_t SendAskViewCards() override { return 0; }
  std::int32_t SendAnswerViewCards(std::int32_t, std::int32_t) override { return 0; }
  std::vector<SentMessage> sent;
};

class BottomHost : public cardtable_test::FakeTableHost {
 public:
  CGameDataBase* GetGameData() override { return &game; }
  CardTableRequests* GetCardRequests() override { return requests; }
  const UserInfo* FindUserInfo(std::int32_t userId) const override {
    auto it = users.find(userId);
    return it == users.end() ? nullptr : &it->second;
  }
  std::int32_t GetUserChairNO(std::int32_t userId) const override {
    auto it = users.find(userId);
    return it == users.end() ? -1 : it->second.chairNo;
  }
  // A seated player (or an onlooker) of the lists.
  void AddUser(std::int32_t userId, std::int32_t chair, std::int32_t silenced = 0, const char* name = "p") {
    UserInfo user{};
    user.userId = userId;
    user.chairNo = chair;
    user.lookOn = silenced;
    std::strncpy(user.userName, name, sizeof user.userName - 1);
    users[userId] = user;
    players[chair] = BoardPlayer{name, 0, userId};
  }

  CPeMkGameData game;
  RecordingRequests recorder;
  CardTableRequests* requests = &recorder;
  std::map<std::int32_t, UserInfo> users;
};

class RecordingBoard : public CPeMkPlayerBoard {
 public:
  using CPeMkPlayerBoard::CPeMkPlayerBoard;
  void ShowBanker(std::int32_t on) override {
    banker = on;
    CPeMkPlayerBoard::ShowBanker(on);
  }
  void SetPartner(std::int32_t on) override { partner = on; }
  void ShowChatBubble(std::string text) override { bubbles.push_back(std::move(text)); }
  std::int32_t banker = -1, partner = -1;
  std::vector<std::string> bubbles;
};

class BottomView : public CPeMkTableView {
 public:
  using CPeMkTableView::CPeMkTableView;
  CPlayerBoard* NewPlayerBoard() override { return new RecordingBoard(*this); }
  void PlaySound(const char* name, std::int32_t, const EventRecord*) override { sounds.emplace_back(name); }
  void PlayVoice(std::int32_t chair, const char* word) override {
    voices.push_back(std::to_string(chair) + ":" + word);
  }
  void AppendChatText(const char* text) override { chat.emplace_back(text); }
  void RelayoutHand(std::int32_t chair) override {
    calls.push_back("RelayoutHand" + std::to_string(chair));
    if (layHands) CPeMkTableView::RelayoutHand(chair);
  }
  void ArrangeHandTrumpFirst() override {
    calls.push_back("ArrangeHandTrumpFirst");
    if (layHands) CPeMkTableView::ArrangeHandTrumpFirst();
  }
  void UpdateShapeButtons() override { calls.push_back("UpdateShapeButtons"); }
  void UpdateActionButtons() override { calls.push_back("UpdateActionButtons"); }
  void ShowStatusTip() override { calls.push_back("ShowStatusTip"); }
  void ShowBaseInfo() override { calls.push_back("ShowBaseInfo"); }
  void SetCurrentChair(std::int32_t chair, std::int32_t seconds) override {
    clockChair = chair;
    clockSeconds = seconds;
  }
  std::uint64_t StartWaitEffect(std::uint32_t ms, const EventRecord* record) override {
    waits.push_back(std::to_string(record ? record->type : 0) + "@" + std::to_string(ms));
    return 0;
  }
  RecordingBoard* Board(std::int32_t chair) const { return dynamic_cast<RecordingBoard*>(GameBoardOfChair(chair)); }
  using CPeMkTableView::GameCard;

  std::vector<std::string> sounds, voices, chat, calls, waits;
  std::int32_t clockChair = -1, clockSeconds = -1;
  // The hands are laid out and sorted as well as recorded.
  bool layHands = false;
};

class BottomViewTest : public cardtable_test::TableViewTest {
 protected:
  static constexpr std::int32_t kHand = 26;

  BottomViewTest() {
    AddImage("btn_埋底", 70, 30, 4);
    AddImage("button_bj", 60, 30, 4);
    AddImage("button_jd", 60, 30, 4);
    AddImage(CPeMkCardGroup::kMarkImage, 12, 12);
    AddImage("digit_green", 10, 16, 10, 100, kDigitPixel);
    AddImage("sz_bottom_多", 16, 16, 1, 100, kTooManyPixel);
    AddImage("sz_bottom_缺", 16, 16, 1, 100, kShortPixel);
    AddImage("sz_bottom_张", 16, 16, 1, 100, kDigitPixel);
    AddImage("游戏叫分框", 400, 280);  // a bidding room's score-bidding box
  }
  // The view for the own chair (an onlooker watches it), with the phase
  // buttons the view's children would make.
  void MakeView(std::int32_t ownChair, bool onlooker = false) {
    host.ownChair = ownChair;
    host.lookOn = onlooker;
    for (std::int32_t chair = 0; chair < 4; ++chair) host.AddUser(100 + chair, chair);
    view = Register(new BottomView(host));
    view->SetArea(WidgetArea{0, 0, 1000, 700});
    view->m_pBtnMaiDi = view->CreateButton("btn_埋底", EventRecord{}, nullptr, 0, 0, 0);
    view->m_pButtonBj = view->CreateButton("button_bj", EventRecord{}, nullptr, 0, 0, 0);
    view->m_pButtonJd = view->CreateButton("button_jd", EventRecord{}, nullptr, 0, 0, 0);
    for (std::int32_t chair = 0; chair < 4; ++chair)
      if (CPlayerBoard* board = view->GameBoardOfChair(chair)) board->SetPlayer(chair);
  }
  // Every chair's 26 cards in hand (the own ones known, the others -1),
  // the four bottom objects in the deck; the table's banker, show chair,
  // trump, level and bottom.
  void Deal(const std::vector<CardId>& own, std::int32_t banker, std::int32_t showChair, std::int32_t trump,
            std::int32_t level, const std::vector<CardId>& bottom) {
    TableData& t = host.game.GetTableData();
    InitTableData(&t);
    t.play.nFirstChair = banker;
    t.play.nClockChair = showChair;
    t.play.nTrumpSuit = trump;
    t.play.lastThrow.nCard = trump;
    t.play.nBottomTime = 30;
    t.play.nBottomCheckTime = 20;
    t.play.nCallTime = 10;
    host.game.SetLevelRank(level);
    for (std::size_t k = 0; k < 4; ++k) t.play.nBottomCards[k] = k < bottom.size() ? bottom[k] : -1;
    for (std::int32_t chair = 0; chair < 4; ++chair) {
      for (std::int32_t k = 0; k < kHand; ++k) {
        CCardGroup* card = view->m_pCards[chair * kHand + k];
        const bool mine = chair == host.ownChair && !host.lookOn;
        card->m_nChair = chair;
        card->m_nSeat = view->GetSeat(chair);
        card->m_nPlace = CP_HAND;
        card->m_nIndex = k;
        card->m_nCardId = mine && static_cast<std::size_t>(k) < own.size() ? own[static_cast<std::size_t>(k)] : -1;
        card->m_bFaceUp = mine ? 1 : 0;
        card->m_bRaised = 0;
      }
    }
    for (std::int32_t i = 104; i < 108; ++i) {
      view->m_pCards[i]->m_nPlace = CP_DECK;
      view->m_pCards[i]->m_nCardId = -1;
    }
  }
  // Raises the own in-hand cards showing the ids.
  void Raise(const std::vector<CardId>& ids) {
    for (CCardGroup* card : view->m_pCards)
      if (card && card->m_nChair == host.ownChair && card->m_nPlace == CP_HAND &&
          std::find(ids.begin(), ids.end(), card->m_nCardId) != ids.end())
        card->m_bRaised = 1;
  }
  void LowerAll() {
    for (CCardGroup* card : view->m_pCards)
      if (card) card->m_bRaised = 0;
  }
  CPeMkCardGroup* CardOf(CardId id) const { return dynamic_cast<CPeMkCardGroup*>(view->FindCardById(id)); }
  std::vector<CCardGroup*> InPlace(std::int32_t place) const {
    std::vector<CCardGroup*> out;
    for (CCardGroup* card : view->m_pCards)
      if (card && card->m_nPlace == place) out.push_back(card);
    return out;
  }
  std::vector<std::uint32_t> SentIds() const {
    std::vector<std::uint32_t> ids;
    for (const SentMessage& m : host.recorder.sent) ids.push_back(m.id);
    return ids;
  }
  static bool Shown(const SceneObject* object) { return object && object->IsShown(); }

  static constexpr std::uint32_t kDigitPixel = 0xFF202020;
  static constexpr std::uint32_t kShortPixel = 0xFF00C000;  // symmetric in both channel orders
  static constexpr std::uint32_t kTooManyPixel = 0xFFC000C0;

  BottomHost host;
  BottomView* view = nullptr;
};

// Card ids: suit * 13 + rank - 1 (rank 1 the two ... 13 the ace), +54 for
// the second deck.
constexpr CardId Card(std::int32_t suit, std::int32_t rank, bool second = false) {
  return suit * 13 + rank - 1 + (second ? 54 : 0);
}

}  // namespace game_test
