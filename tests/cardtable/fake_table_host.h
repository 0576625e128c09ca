// A card-table host with fixed, settable answers and the bid requests it
// records, for the table view's tests and fuzz targets.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "cardtable/bid_requests.h"
#include "cardtable/card_table_host.h"
#include "cardtable/player_board.h"
#include "rules/card_records.h"
#include "tests/cardtable/fake_game_data.h"

namespace cardtable_test {

// Records the bid and trump-call requests and answers each with `answer`.
class FakeBidRequests : public CardBidRequests {
 public:
  // The request is stored before the answer is returned, so a bid refused through `answer` still
  // shows up in `bids`.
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
  // One value answers bids and trump calls alike; a test that wants them to differ must change it
  // between the two requests.
  std::int32_t answer = kBidAccepted;
};

// The getters mostly read public fields that a test sets directly, so a change shows at the next
// call. Calls that would act on the program only store their argument or raise a counter for the
// test to check.
class FakeTableHost : public CardTableHost {
 public:
  std::int32_t GetChairCount() const override { return chairs; }
  std::int32_t GetChairNO() const override { return ownChair; }
  bool IsLookOn() const override { return lookOn; }
  // For a chair without an entry, `out` keeps what the caller had in it; only a true result makes
  // it valid.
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
  // Reads `soloRoom`, not the `solo` field behind IsSoloMode, so a test has to set the two
  // separately.
  bool HasRoomConfigBit1() const override { return soloRoom; }
  bool IsRelaunched() const override { return false; }
  std::uint32_t GetRuleWord() const override { return rules; }
  std::int32_t GetTrumpSuit() const override { return trumpSuit; }
  std::int32_t GetTrumpRank() const override { return trumpRank; }
  void SetLargeLayout(std::int32_t on) override { large = on; }
  CGameDataBase* GetGameData() override { return hasData ? &data : nullptr; }
  // The map is walked in ascending chair order, so if chairs 1 and 3 held the same user id, 1
  // would be returned.
  std::int32_t GetUserChairNO(std::int32_t user) const override {
    for (const auto& [chair, player] : players)
      if (player.userId == user) return chair;
    return -1;
  }
  // An unknown user becomes chair -1, which fails the lookup as long as no player is stored under
  // that key.
  bool FindUser(std::int32_t user, BoardPlayer& out) const override { return GetPlayer(GetUserChairNO(user), out); }
  bool IsEndedByLeave() const override { return endedByLeave; }
  std::int32_t GetMatchDataFlag() const override { return matchData; }
  void SendMatchWaitOver() override { ++matchWaitSent; }
  void UpdateScoreBar() override { ++scoreBarUpdates; }
  void FlashMainWindow() override { ++flashes; }
  bool IsSoloMode() const override { return solo; }
  bool HasRoomOptionBit2() const override { return silver; }
  std::int32_t GetUserID() const override { return userId; }
  std::int32_t GetRoomID() const override { return 7; }
  std::int32_t GetTableNO() const override { return 3; }
  CardBidRequests* GetBidRequests() override { return &requests; }
  // Only 1 counts as large: the initial -1 reads as 0 here, while the `large` field still tells
  // "never set" from "set to 0".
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
  int scoreBarUpdates = 0;
  int flashes = 0;
  // Keyed by chair and empty at first. Neither `ownChair` nor `userId` adds an entry, so user 501
  // has no chair until a test seats one.
  std::map<std::int32_t, BoardPlayer> players;
  FakeGameData data;
  bool hasData = true;  // false: the host keeps no game data
  bool solo = false, silver = false, matchRecord = true;
  std::int32_t userId = 501;
  std::string matchSystem, matchText;
  FakeBidRequests requests;
};

}  // namespace cardtable_test
