// The client's view of its room, table and users: one room record, one
// table record, 8 player slots, 64 looker slots and the match records, filled
// from the lobby's launch data and kept up to date from the server's table
// records, notices and game results. Every record from a peer is checked
// against its length before it is read; counts are cut to the slots.
//
// Section index: launch data / match tables / server records / game results
// and scores / notices / queries.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/lobby_command_line.h"
#include "platform/platform_records.h"
#include "platform/score_history.h"

// What the tables tell the screens after a change (the advert bar, the user
// list, the detail board, the frame and the table view). Every call has an
// empty default.
class PlatformTablesListener {
 public:
  virtual ~PlatformTablesListener() = default;
  virtual void ShowAdvertBar() {}
  virtual void RefreshUserListBar() {}
  virtual void ResetUserListBar() {}
  virtual void RefreshPlayerDetail() {}
  // The user whose details the frame shows (0 for none).
  virtual std::int32_t ShownDetailUser() { return 0; }
  virtual void SetWindowTitle(const char* /*title*/) {}
  virtual void OnSilverNotice(const void* /*record*/, std::size_t /*length*/) {}
  virtual void RelayNameNotice(const void* /*record*/, std::size_t /*length*/) {}
  // The ranking changed (framework message 80000022 to the side panel,
  // then the table view).
  virtual void OnRankingChanged() {}
};

// Normal launch data as the lobby writes it: the room (its text-list flag
// set when there are titles), the table with the two counts, the players,
// the lookers and the text list of the titles.
std::string WriteLaunchData(RoomInfo room, TableInfo table, const std::vector<UserInfo>& players,
                            const std::vector<UserInfo>& lookers, const std::vector<std::string>& titles);

// Match launch data as the lobby writes it: the room record (its last 128
// bytes zero), the table, the own user and the match information.
std::string WriteMatchLaunchData(const RoomInfo& room, const TableInfo& table, const UserInfo& own,
                                 const MatchInfo& match);

class CPlatformTables {
 public:
  // line: the command-line fields this client runs with (own user, chair,
  // table, onlooker flag), read and updated here. chairCount: the game's.
  CPlatformTables(LobbyCommandLine& line, int chairCount, bool matchMode);
  void SetListener(PlatformTablesListener* listener) { listener_ = listener ? listener : &noListener_; }

  // ---- launch data ----
  // Normal launch: 1 when the own user was found, consistent with the
  // command line; 0 otherwise, also for data shorter than it claims.
  int ParseLaunchData(const void* data, std::size_t length);
  // Match launch: 1 when the data has its full length.
  int ParseMatchLaunchData(const void* data, std::size_t length);
  // Room options, configs and launch flags from the command line until the
  // launch data replaces the room record.
  void PresetRoomWords(std::int32_t options, std::int32_t configs, std::int32_t launchFlags);

  // ---- match tables ----
  // Stores a match table block and its player records; 0 when too short.
  int ApplyMatchTableBlock(const void* data, std::size_t length);
  void ApplyMatchTable();
  void FillReplayPlayer(UserInfo& slot, const MatchPlayerRecord& record, int chair, std::int32_t tableNo);
  // The match waiting reply: match record 0, the match state, then slot 0.
  int ApplyMatchWaitReply(const void* data, std::size_t length);

  // ---- server records ----
  void ConvertUserRecord(ServerPlayerRecord& out, const UserInfo& user) const;
  void ConvertPlayerRecord(UserInfo& out, const ServerPlayerRecord& record) const;
  void ConvertServerRecord(UserInfo& out, const CompactPlayerRecord& record) const;
  int ApplyTableInfo(const void* data, std::size_t length);
  int ApplyTablePlayers(const void* data, std::size_t length);
  int ApplyTableUpdate(const void* data, std::size_t length);
  int ApplyRoomRecord(const void* data, std::size_t length);

  // ---- game results and scores ----
  int ApplyGameResult(const void* data, std::size_t length);
  void AddScoreRound(const std::int32_t scores[8]);
  void ClearScoreHistory();
  // The whole history replaced: scores [chair][game] and totals of the
  // first `chairs` chairs (at most the slots), the round count (at least 0).
  void SetScoreHistory(const std::int32_t (*scores)[SCORE_HISTORY_GAMES], const std::int32_t* totals, int chairs,
                       std::int32_t rounds);
  int OnMatchData(const void* data, std::size_t length);

  // ---- notices ----
  int OnNotice211510(const void* data, std::size_t length);
  int OnNotice211600(const void* data, std::size_t length);
  int OnNotice211910(const void* data, std::size_t length);
  int UpdateUserStatus(std::int32_t userId, std::int32_t chair, std::int32_t imageId);
  // A looker the lobby reports: into the first free looker slot, and the
  // table's looker count rises by one. Answers the slot; none (nothing
  // changes) when every slot is taken, or for user id 0, which would only
  // look like a free slot.
  UserInfo* AddLooker(const UserInfo& user);
  int UpdateUser(std::int32_t userId, std::int32_t chair, std::int32_t flag);

  // ---- queries ----
  const RoomInfo& room() const { return room_; }
  const TableInfo& table() const { return table_; }
  const MatchInfo& matchInfo() const { return matchInfo_; }
  const MatchTableBlock& matchTable() const { return matchTable_; }
  const MatchPlayerRecord& matchPlayer(int i) const { return matchPlayers_[i]; }
  const MatchState& matchState() const { return matchState_; }
  const MatchRanking& ranking() const { return ranking_; }
  const GameResultRecord& lastResult() const { return lastResult_; }
  // Player slot by chair (0 to 7), looker slot by index (0 to 63); null outside.
  const UserInfo* Player(int chair) const;
  const UserInfo* Looker(int index) const;
  // Players first, then lookers; null when absent (or for user id 0).
  const UserInfo* FindUser(std::int32_t userId) const;
  std::int32_t GetUserChairNO(std::int32_t userId) const;
  bool IsLookerUser(std::int32_t userId) const;
  bool IsMemberUser(std::int32_t userId) const;
  // "name[second name]", or the name alone; empty for an absent user.
  std::string GetUserDisplayName(std::int32_t userId) const;
  std::int32_t GetMatchChairValue(int chair) const;
  std::string LookupTextList(int index) const;
  std::int32_t ScoreHistory(int chair, int game) const { return history_[chair][game]; }
  std::int32_t ScoreTotal(int chair) const { return totals_[chair]; }
  std::int32_t ScoreRounds() const { return rounds_; }
  bool IsMatchWaiting() const { return matchState_.stage < 500; }
  bool IsMatchRunning() const { return matchState_.stage >= 500; }
  bool IsMatchOver() const { return matchState_.stage >= 600; }
  bool ShouldUploadReplay() const { return matchTable_.replayUpload != 0; }
  // The knockout round the match is in: the match launch's, then each new
  // table block's; 0 outside a knockout and outside match mode.
  std::int32_t KnockoutRound() const { return matchMode_ ? std::max(matchTable_.eliminationRound, 0) : 0; }
  std::int32_t GetMatchId() const { return matchId_; }
  int chairCount() const { return chairCount_; }

  // ---- records the notices and the lobby change in place ----
  UserInfo* PlayerSlot(int chair) { return const_cast<UserInfo*>(Player(chair)); }
  UserInfo* LookerSlot(int index) { return const_cast<UserInfo*>(Looker(index)); }
  UserInfo* FindUserSlot(std::int32_t userId) { return const_cast<UserInfo*>(FindUser(userId)); }
  TableInfo& TableRecord() { return table_; }
  // The match player record of a user; null when absent (or for user id 0).
  MatchPlayerRecord* FindMatchPlayer(std::int32_t userId);
  MatchRanking& RankingRecord() { return ranking_; }
  // The match table block and a match player record by index (0 to 7;
  // null outside), as a replay puts them back.
  MatchTableBlock& MatchTableRecord() { return matchTable_; }
  MatchPlayerRecord* MatchPlayerSlot(int index) {
    return index >= 0 && index < MAX_PLAYER_SLOTS ? &matchPlayers_[index] : nullptr;
  }
  void SetMatchStage(std::int32_t stage) { matchState_.stage = stage; }
  // The match clock (the state's word at 32): the seconds until the start,
  // counted down by the waiting screen, or minus the seconds since it.
  std::int32_t MatchSeconds() const { return matchState_.carried[5]; }
  void SetMatchSeconds(std::int32_t seconds) { matchState_.carried[5] = seconds; }

 private:
  UserInfo* TakenPlayer(std::int32_t chair);
  void AfterTableChange();

  LobbyCommandLine& line_;
  int chairCount_;
  bool matchMode_;
  PlatformTablesListener noListener_;
  PlatformTablesListener* listener_ = &noListener_;

  RoomInfo room_{};
  TableInfo table_{};
  UserInfo players_[MAX_PLAYER_SLOTS]{};
  UserInfo lookers_[MAX_LOOKER_SLOTS]{};
  MatchInfo matchInfo_{};
  std::map<int, std::string> textList_;
  MatchTableBlock matchTable_{};
  MatchPlayerRecord matchPlayers_[MAX_PLAYER_SLOTS]{};
  MatchState matchState_{};
  MatchRanking ranking_{};
  GameResultRecord lastResult_{};
  std::int32_t history_[MAX_PLAYER_SLOTS][SCORE_HISTORY_GAMES]{};
  std::int32_t totals_[MAX_PLAYER_SLOTS]{};
  std::int32_t rounds_ = 0;
  std::int32_t matchId_ = 0;
};
