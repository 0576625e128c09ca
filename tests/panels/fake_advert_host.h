// An advert-bar host for tests: four named chairs, scores by formula, the
// addresses and files the test gives, pages opened recorded.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "panels/advert_bar.h"

namespace panels_test {

// Answers the advert bar from public fields that a test sets directly, so room states, chairs and
// addresses can be switched without a running application. Opened pages collect in a list for
// checking, and round scores are computed from the round count instead of being stored.
class FakeAdvertHost : public CAdvertBarHost {
 public:
  bool IsSoloMode() const override { return solo; }
  std::int32_t GetUserID() const override { return 77; }
  // A trailing "+" records that signing was asked for, so one string comparison covers both
  // address and flag.
  void OpenUrl(const std::string& url, bool sign) override { opened.push_back(url + (sign ? "+" : "")); }
  std::string BuildSignedUrl(const std::string& url, bool sign) override {
    return sign ? CUrlHook::AppendQuery(url, "uid=77") : url;
  }
  int PostToLobbyFrame(std::uint32_t, std::uint64_t, std::int64_t) override { return 1; }
  bool IsRandomTableRoom() const override { return randomTable; }
  bool IsLookOn() const override { return lookOn; }
  bool HasRoomOptionBit2() const override { return optionBit2; }
  std::int32_t GetChairCount() const override { return chairs; }
  // Chairs 4 to 7 have empty names by default and so count as free.
  bool IsChairTaken(std::int32_t chair) const override { return chair < 8 && !names[chair].empty(); }
  std::string GetChairPlayerName(std::int32_t chair) const override { return names[chair]; }
  std::int32_t ScoreRounds() const override { return rounds; }
  std::int32_t ScoreTotal(std::int32_t chair) const override { return totals[chair]; }
  // Round k of a chair scored k x 10 + chair, at ring slot (k - 1) mod 30.
  std::int32_t ScoreHistory(std::int32_t chair, std::int32_t slot) const override {
    // Walks back from the newest round to the latest one kept in this slot: with 32 rounds, slot 1
    // gives round 32, and chair 2 scores 322. The slot must already hold a round.
    std::int32_t k = rounds;
    while ((k - 1) % 30 != slot) --k;
    return k * 10 + chair;
  }
  std::string GetIniPath() const override { return ini; }
  std::string GetAdvertUrl() const override { return advertUrl; }
  std::string GetShopUrl() const override { return "http://shop.example.com/"; }
  std::string GetHostListPath() const override { return hostList; }

  bool solo = false, randomTable = false, lookOn = false, optionBit2 = false;
  std::int32_t chairs = 4, rounds = 0;
  std::string names[8] = {"甲", "乙", "丙", "丁"};
  // Set apart from the rounds; these are not sums of ScoreHistory.
  std::int32_t totals[8] = {5, -5, 12, 0};
  std::string ini, hostList, advertUrl = "http://ads.example.com/window/42/qm.htm";
  std::vector<std::string> opened;
};

}  // namespace panels_test
