// What the side panel's lists (the user list and the tournament list) ask of
// the rest of the client: the launch identity and the table's users, the
// match data, the skin's colours and portraits, and the few actions the
// lists start (requests, chat lines, the details board, the call notice).
// The side panel gives each list its host; tests give a fake one.
//
// CAppListHost answers from the application object (its tables, settings,
// connection and chat line); the parts that belong to the frame scene (the
// portraits, the details board, the call notice) are hooks that do nothing
// here and that CGameAppListHost (game_app_list_host.h) answers.
#pragma once

#include <cstdint>
#include <string>

#include "frame/player_detail.h"
#include "platform/platform_records.h"

class CGameApp;

// The record of a call, as the server's call notice carries it.
struct CallPlayerRecord {
  std::int32_t callerId;
  std::int32_t roomId;
  std::int32_t tableNo;
  std::int32_t callerChair;
  std::int32_t calledId;
  std::int32_t calledChair;
  std::int32_t reserved[4];
};
static_assert(sizeof(CallPlayerRecord) == 40);

// Sizes of the character images (GetCharacterImagePath), the frame's kinds.
constexpr int CHARACTER_PORTRAIT = CHARACTER_SIZE_SMALL;  // 32 x 32
constexpr int CHARACTER_FIGURE = CHARACTER_SIZE_MEDIUM;   // 48 x 48

class CListHost {
 public:
  virtual ~CListHost() = default;

  // ---- identity and table ----
  virtual std::int32_t GetUserID() const = 0;
  virtual std::int32_t GetChairNO() const = 0;
  virtual std::int32_t GetRoomID() const = 0;
  virtual std::int32_t GetTableNO() const = 0;
  virtual bool IsLookOn() const = 0;
  virtual std::int32_t GetChairCount() const = 0;
  virtual std::int32_t GetRoomOptions() const = 0;
  virtual bool IsRandomTableRoom() const = 0;
  // A game runs at the table.
  virtual bool IsStateFlagSet() const = 0;
  // The player on the chair (0 to 7) or the onlooker in the slot (0 to 63);
  // none outside, and none for a free chair or slot.
  virtual const UserInfo* GetPlayer(int chair) const = 0;
  virtual const UserInfo* GetLooker(int slot) const = 0;
  virtual std::int32_t GetUserChairNO(std::int32_t userId) const = 0;
  virtual bool IsLookerUser(std::int32_t userId) const = 0;
  virtual std::string GetUserNameByID(std::int32_t userId) const = 0;

  // ---- skin ----
  virtual std::uint32_t GetPlayerViewHeaderColor() const = 0;
  virtual std::uint32_t GetPlayerViewTextColor() const = 0;
  // The image name of a figure's character image of the size; empty when
  // there is none.
  virtual std::string GetCharacterImagePath(std::int32_t figure, int size) const = 0;

  // ---- match ----
  virtual std::string GetMatchName() const = 0;
  // The ranking as the application keeps it (sorted); none outside matches.
  virtual const MatchRanking* GetMatchRanking() const = 0;
  // Seconds to the start (positive) or minus the seconds since it (negative).
  virtual std::int32_t GetMatchClock() const = 0;
  virtual const MatchPlayerRecord* FindMatchPlayer(std::int32_t userId) const = 0;
  virtual bool IsMatchRunning() const = 0;

  // ---- actions ----
  // Requests; each answers non-zero when it went out.
  virtual int CallPlayer(std::int32_t userId) = 0;
  virtual int AnswerViewCards(std::int32_t userId, std::int32_t allow) = 0;
  virtual int GetUserDetail(std::int32_t userId) = 0;
  // A markup line into the chat box.
  virtual void AppendChatText(const std::string& markup) = 0;
  // The frame's details of a user (hideBoard: its board is hidden first).
  virtual void ShowUserDetails(std::int32_t userId, int hideBoard) = 0;
  // The notification handler's call notice, as the server's echo would run it.
  virtual void OnCallPlayer(const CallPlayerRecord& record) = 0;
};

class CAppListHost : public CListHost {
 public:
  explicit CAppListHost(CGameApp& app) : app_(app) {}

  std::int32_t GetUserID() const override;
  std::int32_t GetChairNO() const override;
  std::int32_t GetRoomID() const override;
  std::int32_t GetTableNO() const override;
  bool IsLookOn() const override;
  std::int32_t GetChairCount() const override;
  std::int32_t GetRoomOptions() const override;
  bool IsRandomTableRoom() const override;
  bool IsStateFlagSet() const override;
  const UserInfo* GetPlayer(int chair) const override;
  const UserInfo* GetLooker(int slot) const override;
  std::int32_t GetUserChairNO(std::int32_t userId) const override;
  bool IsLookerUser(std::int32_t userId) const override;
  std::string GetUserNameByID(std::int32_t userId) const override;
  std::uint32_t GetPlayerViewHeaderColor() const override;
  std::uint32_t GetPlayerViewTextColor() const override;
  std::string GetCharacterImagePath(std::int32_t, int) const override { return {}; }
  std::string GetMatchName() const override;
  const MatchRanking* GetMatchRanking() const override;
  std::int32_t GetMatchClock() const override;
  const MatchPlayerRecord* FindMatchPlayer(std::int32_t userId) const override;
  bool IsMatchRunning() const override;
  int CallPlayer(std::int32_t userId) override;
  int AnswerViewCards(std::int32_t userId, std::int32_t allow) override;
  int GetUserDetail(std::int32_t userId) override;
  void AppendChatText(const std::string& markup) override;
  void ShowUserDetails(std::int32_t, int) override {}
  void OnCallPlayer(const CallPlayerRecord&) override {}

 private:
  CGameApp& app_;
};
