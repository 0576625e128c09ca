// What the replay tests put around the recorder and player: an application,
// notice handler and frame scene that keep the records a recording takes
// and record every call playback makes, with the clock's tick at each
// dispatched notice.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "frame/replay_host.h"
#include "port/clock.h"

namespace replay_test {

// Stands in for the application, the playback target and the frame scene at once. The constructor
// seats a full table with recognisable values, the getters hand out the public fields, and a test
// changes those fields before it records or plays. Calls made during playback are appended to
// vectors or counted, so their order and number can be checked afterwards. Notices come back to
// the same object, because it names itself as the notice handler, and each is stored with its
// bytes copied.
struct Dispatched {
  std::int32_t id;
  std::string data;
  std::uint32_t tick;
  bool muted;
};

class FakeReplayHost : public CReplayHost, public ReplayNoticeHandler {
 public:
  // Fills each chair from its number, with ids from 1000 for players and from 2000 for match
  // players, so a record shows which source and which chair it came from. Chair 1 gets user id
  // 1001, silver 1000 and the name 玩家1, which agrees with the default userId, chairNo and userName
  // below.
  FakeReplayHost() {
    for (int chair = 0; chair < MAX_PLAYER_SLOTS; ++chair) {
      UserInfo& u = players[chair];
      // Zeroes the whole record, padding included, so the fields not set below have known values
      // when a test compares bytes.
      std::memset(&u, 0, sizeof u);
      u.userId = 1000 + chair;
      u.chairNo = chair;
      u.silver = 500 * (chair + 1);
      u.won = chair;
      std::snprintf(u.userName, sizeof u.userName, "玩家%d", chair);
      std::snprintf(u.levelTitle, sizeof u.levelTitle, "级%d", chair);
      MatchPlayerRecord& m = matchPlayers[chair];
      std::memset(&m, 0, sizeof m);
      m.userId = 2000 + chair;
      m.chairValue = chair;
      m.matchScore = 10 * chair;
      std::snprintf(m.userName, sizeof m.userName, "选手%d", chair);
    }
    std::memset(&matchBlock, 0, sizeof matchBlock);
    matchBlock.roomId = 77;
    matchBlock.matchId = 88;
    matchBlock.tableNo = 9;
    matchBlock.playerCount = 4;
    matchBlock.replayUpload = 1;
    table.roomId = 31;
    table.tableNo = 12;
    table.chairCount = 4;
    table.roomOptions = 0x4 | 0x100;
    table.roomConfigs = 0x40;
    table.tableWords[0] = 3;
    table.tableWords[1] = 2;
    table.tableWords[2] = 10;
    table.tableWords[3] = 9;
  }

  // ---- the application ----
  std::string GetGameName() const override { return gameName; }
  std::int32_t GetGameID() const override { return gameId; }
  std::int32_t GetMajorVersion() const override { return major; }
  std::int32_t GetMinorVersion() const override { return minor; }
  std::int32_t GetUserID() const override { return userId; }
  std::int32_t GetChairNO() const override { return chairNo; }
  void SetUserID(std::int32_t id) override { userId = id; }
  void SetChairNO(std::int32_t chair) override { chairNo = chair; }
  // Knows just the current user: any other id gives an empty name. After SetUserID the same name
  // answers for the new id.
  std::string GetUserNameByID(std::int32_t id) const override { return id == userId ? userName : ""; }
  std::string GetMatchName() const override { return matchName; }
  std::string GetTitleText() const override { return title; }
  std::string GetPlatformDir() const override { return platformDir; }
  void SetReplayMode(int on) override { replayMode = on; }
  ReplayTableSource GetTableSource() const override { return table; }
  const UserInfo* GetPlayer(int chair) const override {
    // A user id of 0 marks an empty chair, so a test clears a seat by zeroing that id. The pointer
    // leads into the host's own array and shows later changes to it.
    return chair >= 0 && chair < MAX_PLAYER_SLOTS && players[chair].userId != 0 ? &players[chair] : nullptr;
  }
  MatchTableBlock GetMatchTableBlock() const override { return matchBlock; }
  // Unlike GetPlayer this has no range check, and neither has FillReplayPlayer: the chair must be
  // from 0 to MAX_PLAYER_SLOTS - 1.
  MatchPlayerRecord GetMatchPlayer(int chair) const override { return matchPlayers[chair]; }

  // ---- playback ----
  void ApplyRoomRecord(const ServerRoomRecord& record) override { rooms.push_back(record); }
  void ConvertServerRecord(int chair, const CompactPlayerRecord& record) override {
    converted.push_back({chair, record});
  }
  // Replaces the block that GetMatchTableBlock returns, so a later read sees the applied table and
  // no longer the constructor's values.
  void ApplyMatchTable(const MatchTableBlock& block) override {
    matchBlock = block;
    ++matchTablesApplied;
  }
  void FillReplayPlayer(int chair, const MatchPlayerRecord& record) override {
    matchPlayers[chair] = record;
    filled.push_back(chair);
  }
  ReplayNoticeHandler* GetNotifyHandler() override { return this; }
  // The payload is copied by length, so NUL bytes survive and the caller's buffer may go
  // afterwards. The muted probe is tested before it is called, since calling an empty
  // std::function throws; without a probe the notice counts as not muted.
  int Dispatch(std::int32_t noticeId, const void* data, std::size_t length) override {
    dispatched.push_back({noticeId, std::string(static_cast<const char*>(data), length), port::TickCount(),
                          muted && muted()});
    return 1;
  }

  // ---- the frame scene ----
  void ShowSystemBox(const char* text, int countdown) override { boxes.push_back({text, countdown}); }
  void RelayReplayLoaded() override { ++relayed; }
  void ShowEliminationRound() override { ++eliminationBoards; }
  void OnMatchReplaySaved(const std::string& path) override { saved.push_back(path); }
  int ShouldUploadReplay() const override { return uploadReplay; }
  std::string GetReplayUploadServer() const override { return uploadServer; }

  // Reduces the log to its ids in order of arrival, for comparing a whole playback with one
  // expected list.
  std::vector<std::int32_t> DispatchedIds() const {
    std::vector<std::int32_t> ids;
    for (const Dispatched& d : dispatched) ids.push_back(d.id);
    return ids;
  }

  std::string gameName = "pemk";
  std::int32_t gameId = 105;
  std::int32_t major = 2;
  std::int32_t minor = 2;
  std::int32_t userId = 1001;
  std::int32_t chairNo = 1;
  std::string userName = "玩家1";
  std::string matchName = "春季赛";
  std::string title = "升级";
  std::string platformDir;
  int replayMode = 0;
  ReplayTableSource table;
  UserInfo players[MAX_PLAYER_SLOTS];
  MatchTableBlock matchBlock;
  MatchPlayerRecord matchPlayers[MAX_PLAYER_SLOTS];
  // Optional probe, asked at the moment of each dispatch, so the log keeps the state of that
  // moment and not the one after playback.
  std::function<bool()> muted;

  std::vector<ServerRoomRecord> rooms;
  std::vector<std::pair<int, CompactPlayerRecord>> converted;
  int matchTablesApplied = 0;
  std::vector<int> filled;
  std::vector<Dispatched> dispatched;
  std::vector<std::pair<std::string, int>> boxes;
  int relayed = 0;
  int eliminationBoards = 0;
  std::vector<std::string> saved;
  int uploadReplay = 0;
  std::string uploadServer;
};

}  // namespace replay_test
