// The lobby's records as the main window takes them: each type to its
// handler, the checks of a player-left record, the hook record dropped, and
// the looker slots a looker record fills.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/lobby_records.h"
#include "platform/platform_tables.h"
#include "tools/table/table_seating.h"

namespace {

class RecordingHost : public LobbyRecordHost {
 public:
  std::vector<std::string> calls;
  bool closeAllowed = true;
  std::int32_t tableNo = 3;
  std::uint32_t lobbyWindow = 0x4242;

  void OnLaunchRecord(const void*, std::size_t length) override { calls.push_back("launch " + std::to_string(length)); }
  void OnLookerRecord(const UserInfo& user) override { calls.push_back("looker " + std::to_string(user.userId)); }
  void OnShowPlayerRecord(const UserInfo& user) override { calls.push_back("show " + std::to_string(user.userId)); }
  void OnPlayerLeftRecord(const LobbySeatRecord& seat) override {
    calls.push_back("left " + std::to_string(seat.userId) + " " + std::to_string(seat.chairNo));
  }
  bool IsCloseAllowed() const override { return closeAllowed; }
  std::int32_t OwnTableNo() const override { return tableNo; }
  std::uint32_t LobbyWindow() const override { return lobbyWindow; }
};

// The record as the lobby sends it, through the channel cipher and back.
LobbyInbound Received(std::uint32_t type, const void* plain, std::size_t length) {
  std::uint8_t key[KSL_CHANNEL_KEY_SIZE];
  LoadLobbyKey("", key);
  std::vector<std::uint8_t> cipher;
  EXPECT_TRUE(EncryptLobbyData(length, plain, cipher, key));
  LobbyInbound in;
  // The lobby sends as many bytes as its record has (whole blocks).
  std::size_t sent = (length + 15) / 16 * 16;
  EXPECT_TRUE(DecodeLobbyCopyData(type, std::string_view(reinterpret_cast<const char*>(cipher.data()), sent), key, in));
  return in;
}

struct RecordCase {
  const char* what;
  std::uint32_t type;
  LobbySeatRecord seat;  // for the player-left record
  bool closeAllowed;
  LobbyRecordResult result;
  std::vector<std::string> calls;
};

TEST(LobbyRecords, EachTypeGoesToItsHandlerUnderItsRules) {
  const UserInfo user = MakeLobbyUser(77, -1, 1, "looker");
  const std::vector<RecordCase> cases = {
      {"looker", COPYDATA_LOOKER_ENTER, {}, true, LobbyRecordResult::kHandled, {"looker 77"}},
      {"show player", COPYDATA_SHOW_PLAYER, {}, true, LobbyRecordResult::kHandled, {"show 77"}},
      {"hook", COPYDATA_GAME_HOOK, {}, true, LobbyRecordResult::kIgnored, {}},
      {"player left", COPYDATA_201120, {0x4242, 56, 3, 1}, true, LobbyRecordResult::kHandled, {"left 56 1"}},
      {"left another table", COPYDATA_201120, {0x4242, 56, 4, 1}, true, LobbyRecordResult::kIgnored, {}},
      {"left, from another window", COPYDATA_201120, {0x4343, 56, 3, 1}, true, LobbyRecordResult::kIgnored, {}},
      {"left while closing is barred", COPYDATA_201120, {0x4242, 56, 3, 1}, false, LobbyRecordResult::kIgnored, {}},
  };
  for (const RecordCase& c : cases) {
    SCOPED_TRACE(c.what);
    RecordingHost host;
    host.closeAllowed = c.closeAllowed;
    LobbyInbound in = c.type == COPYDATA_201120 ? Received(c.type, &c.seat, sizeof c.seat)
                                                : Received(c.type, &user, sizeof user);
    EXPECT_EQ(DispatchLobbyRecord(in, host), c.result);
    EXPECT_EQ(host.calls, c.calls);
  }
}

TEST(LobbyRecords, ARecordShorterThanItsTypeOrOfAnotherTypeIsNotTaken) {
  RecordingHost host;
  LobbyInbound shortUser;
  shortUser.type = COPYDATA_SHOW_PLAYER;
  shortUser.plain.assign(64, 0);
  shortUser.length = 64;  // a decoder would refuse it; the dispatcher does too
  EXPECT_EQ(DispatchLobbyRecord(shortUser, host), LobbyRecordResult::kMalformed);
  LobbyInbound reply;
  reply.type = COPYDATA_QUERY_REPLY;  // the wait dialog's, not the window's
  reply.plain.assign(sizeof(LobbyQueryReply), 0);
  reply.length = reply.plain.size();
  EXPECT_EQ(DispatchLobbyRecord(reply, host), LobbyRecordResult::kMalformed);
  EXPECT_TRUE(host.calls.empty());
}

TEST(LobbyRecords, LookersFillTheFirstFreeSlotsUntilAllAreTaken) {
  LobbyCommandLine line;
  CPlatformTables tables(line, 4, false);
  for (int i = 0; i < MAX_LOOKER_SLOTS; ++i) ASSERT_TRUE(tables.AddLooker(MakeLobbyUser(1000 + i, -1, 1, "w")));
  EXPECT_EQ(tables.table().lookerCount, MAX_LOOKER_SLOTS);
  EXPECT_EQ(tables.Looker(0)->userId, 1000);
  EXPECT_EQ(tables.Looker(MAX_LOOKER_SLOTS - 1)->userId, 1000 + MAX_LOOKER_SLOTS - 1);
  EXPECT_TRUE(tables.IsLookerUser(1010));
  // Full: nothing changes.
  EXPECT_FALSE(tables.AddLooker(MakeLobbyUser(5000, -1, 1, "late")));
  EXPECT_EQ(tables.table().lookerCount, MAX_LOOKER_SLOTS);
  EXPECT_FALSE(tables.IsLookerUser(5000));
  // A record without a user would only look like a free slot.
  CPlatformTables fresh(line, 4, false);
  EXPECT_FALSE(fresh.AddLooker(UserInfo{}));
  EXPECT_EQ(fresh.table().lookerCount, 0);
}

}  // namespace
