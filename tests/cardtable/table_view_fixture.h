// The table view on the headless widget engine: a host with fixed answers,
// a game-data copy with settable status, and every skin image the view
// builds from (distinct sizes, so positions tell the objects apart).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "cardtable/card_table_view.h"
#include "engine/widgets/button.h"
#include "port/message_box.h"
#include "tests/cardtable/fake_game_data.h"
#include "rules/card_records.h"
#include "rules/game_data_base.h"
#include "tests/cardtable/card_fixture.h"

namespace cardtable_test {

// Records the bid and trump-call requests and answers each with `answer`.
class FakeBidRequests : public CardBidRequests {
 public:
  std::int32_t SendBid(const BidRequest& bid) override {
    bids.push_back(bid);
    return answer;
  }
  std::int32_t SendTrumpCall(const CallRequest& call) override {
    calls.push_back(call);
    return answer;
  }
  std::vector<BidRequest> bids;
  std::vector<CallRequest> calls;
  std::int32_t answer = kBidAccepted;
};

class FakeTableHost : public CardTableHost {
 public:
  std::int32_t GetChairCount() const override { return chairs; }
  std::int32_t GetChairNO() const override { return ownChair; }
  bool IsLookOn() const override { return lookOn; }
  bool GetPlayer(std::int32_t chair, BoardPlayer& out) const override {
    auto it = players.find(chair);
    if (it == players.end()) return false;
    out = it->second;
    return true;
  }
  std::string GetCharacterImage(std::int32_t character, std::int32_t type) const override {
    return "figure" + std::to_string(character) + "_" + std::to_string(type);
  }
  ObjectId GetGameFrameId() const override { return 0; }
  bool IsMatch() const override { return match; }
  bool IsReplayMode() const override { return replay; }
  bool IsStateFlagSet() const override { return stateFlag; }
  bool HasRoomConfigBit1() const override { return soloRoom; }
  bool IsRelaunched() const override { return false; }
  std::uint32_t GetRuleWord() const override { return rules; }
  std::int32_t GetTrumpSuit() const override { return trumpSuit; }
  std::int32_t GetTrumpRank() const override { return trumpRank; }
  void SetLargeLayout(std::int32_t on) override { large = on; }
  CGameDataBase* GetGameData() override { return &data; }
  bool IsEndedByLeave() const override { return endedByLeave; }
  std::int32_t GetMatchDataFlag() const override { return matchData; }
  void SendMatchWaitOver() override { ++matchWaitSent; }
  void FlashMainWindow() override { ++flashes; }
  bool IsSoloMode() const override { return solo; }
  bool HasRoomOptionBit2() const override { return silver; }
  std::int32_t GetUserID() const override { return userId; }
  std::int32_t GetRoomID() const override { return 7; }
  std::int32_t GetTableNO() const override { return 3; }
  CardBidRequests* GetBidRequests() override { return &requests; }
  std::int32_t IsLargeLayout() const override { return large == 1 ? 1 : 0; }
  bool HasOwnMatchRecord() const override { return matchRecord; }
  std::string GetMatchSystemName() const override { return matchSystem; }
  std::string GetMatchSystemText() const override { return matchText; }

  std::int32_t chairs = 4;
  std::int32_t ownChair = 0;
  bool lookOn = false, match = false, replay = false, stateFlag = false, soloRoom = false;
  std::uint32_t rules = 0;
  std::int32_t trumpSuit = 3, trumpRank = 1;
  std::int32_t large = -1;
  bool endedByLeave = false;
  std::int32_t matchData = 0;
  int matchWaitSent = 0;
  int flashes = 0;
  std::map<std::int32_t, BoardPlayer> players;
  FakeGameData data;
  bool solo = false, silver = false, matchRecord = true;
  std::int32_t userId = 501;
  std::string matchSystem, matchText;
  FakeBidRequests requests;
};

class TableViewTest : public CardTableTest {
 protected:
  TableViewTest() {
    AddImage("bit_BkgPattern", 64, 64);
    AddImage("slogan", 260, 26);
    AddImage("waitsolo", 220, 40, 8);
    AddImage("digit_Clock", 12, 20, 10);
    AddImage("digit_Pen", 10, 16, 12);
    AddImage("digit_Pen2", 10, 16, 10);
    AddImage("animation_shuffle", 160, 110, 4);
    AddImage("放大版_animation_shuffle", 220, 150, 4);
    AddImage("animation_Ready", 60, 20, 4);
    AddImage("btn_StartGame", 96, 36, 4);
    for (const char* name : {"btnSetBottom", "btnExchange", "btnNotExchange", "btnThrow", "btnRemind"})
      AddImage(name, 80, 30, 4);
    for (const char* name : {"btn_KanDi", "btn_LastThrow", "btn_KanFen", "btn_AutoPlay", "btn_CheckResult",
                             "btn_AskCardView"})
      AddImage(name, 60, 24, 4);
    AddImage("figure5_3", CPlayerBoard::kFigureWidth, CPlayerBoard::kFigureHeight);
    AddImage("figure5_1", 16, 16);
  }
  // Registers the view (it builds its scene) and gives it the area.
  CCardTableView* NewView(const WidgetArea& area) {
    view_ = Register(new CCardTableView(host_));
    view_->SetArea(area);
    return view_;
  }
  // Puts cards of the chair into its hand: ids in pool order, index i.
  void Deal(std::int32_t chair, std::initializer_list<std::int32_t> ids, std::int32_t firstObject = 0) {
    std::int32_t i = 0;
    for (std::int32_t id : ids) {
      CCardGroup* card = view_->m_pCards[firstObject + i];
      card->m_nChair = chair;
      card->m_nPlace = CP_HAND;
      card->m_nIndex = i;
      card->m_nCardId = id;
      card->m_bFaceUp = 0;
      card->m_bRaised = 0;
      ++i;
    }
  }

  FakeTableHost host_;
  CCardTableView* view_ = nullptr;
  std::vector<std::string> boxes_;
  port::HeadlessMessageBox boxService_{[this](const port::MessageBoxRequest& r) { boxes_.push_back(r.text); }};
  port::ScopedMessageBox boxScope_{boxService_};
};

}  // namespace cardtable_test
