// A side-panel host for tests: answers from fields, records what the panel
// asks of it, reads the lists through a FakeListHost.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fake_list_host.h"
#include "panels/sub_system.h"

namespace panels_test {

// Gives the panel fixed answers for some questions and field values for others, and logs or counts
// the requests it makes. Names and flags of people are computed from the id alone, so they do not
// depend on who is seated in lists, the nested list host. Look-on state is likewise held twice:
// lookOn here and lists.lookOn are set separately.
class FakeSubSystemHost : public CSubSystemHost {
 public:
  bool IsMatch() const override { return match; }
  bool IsLookOn() const override { return lookOn; }
  bool IsRandomTableRoom() const override { return randomTable; }
  std::int32_t GetChairCount() const override { return 4; }
  bool HasRoomOptionBit2() const override { return optionBit2; }
  bool HasRoomConfigBit24() const override { return config24; }
  std::string GetRoomName() const override { return "新手<房>"; }
  std::string GetRoomLocation() const override { return "一区"; }
  void StartNoticeDownload() override { ++downloads; }
  int GetUserDetail(std::int32_t userId) override {
    details.push_back(userId);
    return 1;
  }
  CListHost* GetListHost() override { return &lists; }
  bool IsSoloMode() const override { return solo; }
  int SendChat(const char* text) override {
    sent.emplace_back(text);
    return 1;
  }
  // Going through std::string compares the characters and not the pointers. Just the exact text
  // counts as a command: "/cmd" gives 1, "/cmd x" gives 0.
  int OnChatCommand(const char* text) override { return std::string(text) == "/cmd"; }
  void ClearScoreHistory() override { ++historyClears; }
  std::int32_t GetGameID() const override { return 42; }
  std::string GetAdviceHost() const override { return adviceHost; }
  int SendTextToLobby(const std::string& text, std::int32_t kind) override {
    // The kind comes first: text "hi" of kind 1 is logged as "1:hi".
    lobby.push_back(std::to_string(kind) + ":" + text);
    return 1;
  }
  std::string adviceHost;
  std::vector<std::string> lobby;
  std::string GetGameName() const override { return "cards"; }
  std::string GetProgramFolder() const override { return folder; }
  bool CaptureScreenToJpeg(const std::string& path, int quality) override {
    // Logged even when captureWorks is false, so a failed capture still shows its path and
    // quality, as in "a.jpg@80".
    captured.push_back(path + "@" + std::to_string(quality));
    return captureWorks;
  }
  std::string folder;
  bool captureWorks = true;
  std::vector<std::string> captured;
  // ---- people: 1 is the own user, 5 a member, 9 privileged ----
  std::int32_t GetUserID() const override { return 1; }
  std::string GetUserDisplayName(std::int32_t id) const override { return GetUserNameByID(id); }
  // User 5 is "u5"; id 0 has an empty name.
  std::string GetUserNameByID(std::int32_t id) const override { return id ? "u" + std::to_string(id) : ""; }
  // User 5 has this flag but is not an IsMemberUser, and user 9 is the reverse. The own user gets
  // the first through ownMember and the second through ownPrivileged, both off by default.
  bool HasUserFlagBit0(std::int32_t id) const override { return id == 5 || (id == 1 && ownMember); }
  bool IsMemberUser(std::int32_t id) const override { return id == 9 || (id == 1 && ownPrivileged); }
  std::int32_t GetTableNO() const override { return 3; }
  std::int32_t GetBaseSilver() const override { return 0; }
  // The three colours differ, so a test can tell which one was used.
  std::int32_t OwnNameColour() const override { return 11; }
  std::int32_t NameColour() const override { return 22; }
  std::int32_t TextColour() const override { return 33; }
  bool match = false, lookOn = false, randomTable = false, optionBit2 = false, config24 = false;
  bool solo = false, ownMember = false, ownPrivileged = false;
  std::vector<std::string> sent;
  int historyClears = 0;
  int downloads = 0;
  std::vector<std::int32_t> details;
  FakeListHost lists;
  // The advert bar's host; none: no advert bar.
  CAdvertBarHost* advert = nullptr;
  // The pointer is handed out as it is and not owned here, so its target must outlive the panel's
  // use of it.
  CAdvertBarHost* GetAdvertBarHost() override { return advert; }
};

}  // namespace panels_test
