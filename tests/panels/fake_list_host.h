// A list host whose table, match and answers a test sets, recording what the
// lists ask of it.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "panels/list_host.h"

namespace panels_test {

// Answers a list's questions from plain public fields and appends what the list asks for to
// vectors, so a test sets up a table, runs a list and reads the vectors back. MakeUser builds an
// entry and Seat files it under players or lookers by its lookOn field, and the look-ups then scan
// those two arrays. An id of 0 marks an empty place throughout, so an entry needs a nonzero id to
// be found. The own user's userId, chairNo and lookOn are separate fields that seating someone
// does not change.
inline UserInfo MakeUser(std::int32_t id, const char* name, std::int32_t chair, bool looker = false) {
  UserInfo u{};
  u.userId = id;
  // The copy stops one byte short of a zeroed buffer, so a name that is cut still ends in a
  // terminator.
  std::strncpy(u.userName, name, sizeof u.userName - 1);
  u.chairNo = chair;
  u.lookOn = looker ? 1 : 0;
  // Silver and score follow from the id: user 3 has 300 silver and a score of 30.
  u.silver = id * 100;
  u.score = id * 10;
  std::strncpy(u.levelTitle, "Lv", sizeof u.levelTitle - 1);
  return u;
}

class FakeListHost : public CListHost {
 public:
  std::int32_t GetUserID() const override { return userId; }
  std::int32_t GetChairNO() const override { return chairNo; }
  std::int32_t GetRoomID() const override { return 7; }
  std::int32_t GetTableNO() const override { return 3; }
  bool IsLookOn() const override { return lookOn; }
  std::int32_t GetChairCount() const override { return chairCount; }
  std::int32_t GetRoomOptions() const override { return roomOptions; }
  bool IsRandomTableRoom() const override { return randomRoom; }
  bool IsStateFlagSet() const override { return gameRunning; }
  const UserInfo* GetPlayer(int chair) const override {
    // The bound is the array's size, not chairCount: with chairCount 4, a player seated on chair 5
    // is still returned.
    return chair >= 0 && chair < 8 && players[chair].userId ? &players[chair] : nullptr;
  }
  const UserInfo* GetLooker(int slot) const override {
    return slot >= 0 && slot < 64 && lookers[slot].userId ? &lookers[slot] : nullptr;
  }
  std::int32_t GetUserChairNO(std::int32_t id) const override {
    // The test on id keeps 0 from matching the empty entries.
    for (const UserInfo& u : players)
      if (id && u.userId == id) return u.chairNo;
    for (const UserInfo& u : lookers)
      if (id && u.userId == id) return u.chairNo;
    return -1;
  }
  bool IsLookerUser(std::int32_t id) const override {
    // The array a user sits in decides, not his lookOn field, and a seat among the players wins
    // over one among the onlookers.
    for (const UserInfo& u : players)
      if (id && u.userId == id) return false;
    for (const UserInfo& u : lookers)
      if (id && u.userId == id) return true;
    return false;
  }
  std::string GetUserNameByID(std::int32_t id) const override {
    // Both arrays decay to pointers in this list, so the length has to be chosen again by
    // comparing with players.
    for (const UserInfo* table : {players, lookers})
      for (int i = 0; i < (table == players ? 8 : 64); ++i)
        if (id && table[i].userId == id) return table[i].userName;
    return {};
  }
  std::uint32_t GetPlayerViewHeaderColor() const override { return 0; }
  std::uint32_t GetPlayerViewTextColor() const override { return 0; }
  std::string GetCharacterImagePath(std::int32_t figure, int size) const override {
    return "figure" + std::to_string(figure) + "_" + std::to_string(size);
  }
  std::string GetMatchName() const override { return matchName; }
  const MatchRanking* GetMatchRanking() const override { return &ranking; }
  std::int32_t GetMatchClock() const override { return matchClock; }
  const MatchPlayerRecord* FindMatchPlayer(std::int32_t id) const override {
    // The own user alone can have a match record, and only after hasMatchRecord is set.
    return hasMatchRecord && id == userId ? &matchPlayer : nullptr;
  }
  bool IsMatchRunning() const override { return matchRunning; }
  int CallPlayer(std::int32_t id) override {
    calls.push_back(id);
    return 1;
  }
  int AnswerViewCards(std::int32_t id, std::int32_t allow) override {
    // Recorded before the result is returned, so an answer the test makes fail is listed too.
    answers.push_back({id, allow});
    return answerResult;
  }
  int GetUserDetail(std::int32_t id) override {
    detailRequests.push_back(id);
    return 1;
  }
  void AppendChatText(const std::string& markup) override { chat.push_back(markup); }
  void ShowUserDetails(std::int32_t id, int hide) override { shownDetails.push_back({id, hide}); }
  void OnCallPlayer(const CallPlayerRecord& record) override { callNotices.push_back(record); }

  // Seats a player on his chair, or an onlooker in the next slot.
  void Seat(const UserInfo& user) {
    if (user.lookOn) {
      // The first slot with id 0 takes him; when all 64 are taken he is not stored.
      for (UserInfo& slot : lookers)
        if (slot.userId == 0) {
          slot = user;
          return;
        }
    } else {
      // The chair must be 0 to 7, and a second player on the same chair replaces the first.
      players[user.chairNo] = user;
    }
  }

  std::int32_t userId = 1;
  std::int32_t chairNo = 0;
  bool lookOn = false;
  std::int32_t chairCount = 4;
  std::int32_t roomOptions = 0;
  bool randomRoom = false;
  bool gameRunning = false;
  UserInfo players[8]{};
  UserInfo lookers[64]{};
  std::string matchName = "Spring cup";
  MatchRanking ranking{};
  std::int32_t matchClock = 0;
  bool hasMatchRecord = false;
  MatchPlayerRecord matchPlayer{};
  bool matchRunning = false;
  int answerResult = 1;

  std::vector<std::int32_t> calls;
  std::vector<std::pair<std::int32_t, std::int32_t>> answers;
  std::vector<std::int32_t> detailRequests;
  std::vector<std::string> chat;
  std::vector<std::pair<std::int32_t, int>> shownDetails;
  std::vector<CallPlayerRecord> callNotices;
};

}  // namespace panels_test
