/*
 * Keeps the client's view of its room, table, players, lookers, match and scores, and updates it
 * from byte records. The parsing methods first check the length, then copy the record out and
 * change the members; they return 0 for a record that is too short. Normal launch data fills the
 * title list from which later player records get their level titles. The user id in line_ tells
 * which record is the own user's, and several methods write the chair and table they find back to
 * line_. Listener calls come after the change, so the listener finds the new state.
 */
#include "platform/platform_tables.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/framework_utils.h"
#include "platform/ksl_log.h"

namespace {

// Most player records a launch may list; far above any table, it only
// bounds the work a peer can ask for.
constexpr std::int64_t kMaxLaunchUsers = 1024;

// Scores, silver and game counts from the server add up in 32 bits and
// wrap as the server's own sums do, never overflowing.
std::int32_t WrappingSum(std::int32_t a, std::int32_t b) {
  // The sum is made in unsigned arithmetic because signed overflow is undefined: 2147483647 + 1
  // becomes -2147483648.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

// Copies up to the first NUL, the end of the source or N - 1 bytes, whichever comes first, so the
// source needs no NUL. The rest is zeroed, which ends the text and leaves no old bytes behind: 40
// characters into a field of 32 give 31 and one NUL.
template <std::size_t N>
void CopyText(char (&out)[N], const char* in, std::size_t inSize) {
  std::size_t n = strnlen(in, std::min(inSize, N - 1));
  std::memcpy(out, in, n);
  std::memset(out + n, 0, N - n);
}

template <std::size_t N, std::size_t M>
void CopyText(char (&out)[N], const char (&in)[M]) {
  CopyText(out, in, M);
}

// Copies instead of casting the pointer, since a record can start at an address that is not
// aligned for T.
template <typename T>
T ReadRecord(const std::uint8_t* at) {
  T record;
  std::memcpy(&record, at, sizeof record);
  return record;
}

std::int32_t ReadWord(const std::uint8_t* data, std::size_t offset) {
  std::int32_t word;
  std::memcpy(&word, data + offset, sizeof word);
  return word;
}

bool ValidChair(std::int32_t chair) { return chair >= 0 && chair < MAX_PLAYER_SLOTS; }

const std::uint8_t* Bytes(const void* data) { return static_cast<const std::uint8_t*>(data); }

// The player count of a server table record, cut to the slots, when the
// record holds that many players from playersAt; -1 otherwise.
int CheckedPlayers(const std::uint8_t* data, std::size_t length, std::size_t countAt, std::size_t playersAt) {
  // The header must reach both the count word and the first player before either is used.
  if (!data || length < playersAt || length < countAt + 4) return -1;
  // A negative count becomes 0 and one above 8 becomes 8; further players are not read. A count of
  // 2 with players at 64 then needs 64 + 2 * 136 = 336 bytes.
  std::int32_t count = std::clamp(ReadWord(data, countAt), 0, MAX_PLAYER_SLOTS);
  if (length < playersAt + static_cast<std::size_t>(count) * sizeof(ServerPlayerRecord)) return -1;
  return count;
}

}  // namespace

// Writes the layout ParseLaunchData reads: room, table, players, lookers, then the list if there
// are titles. Room and table are taken by value, because the flag and the two counts are set here
// from the arguments, whatever the caller had in them.
std::string WriteLaunchData(RoomInfo room, TableInfo table, const std::vector<UserInfo>& players,
                            const std::vector<UserInfo>& lookers, const std::vector<std::string>& titles) {
  room.textListFlag = titles.empty() ? 0 : 1;
  table.playerCount = static_cast<std::int32_t>(players.size());
  table.lookerCount = static_cast<std::int32_t>(lookers.size());
  std::string out(reinterpret_cast<const char*>(&room), sizeof room);
  out.append(reinterpret_cast<const char*>(&table), sizeof table);
  for (const UserInfo& u : players) out.append(reinterpret_cast<const char*>(&u), sizeof u);
  for (const UserInfo& u : lookers) out.append(reinterpret_cast<const char*>(&u), sizeof u);
  if (!titles.empty()) {
    std::string list;
    for (const std::string& title : titles) list += (list.empty() ? "" : "|") + title;
    // Pads a short list with NULs and cuts a long one, so the field has exactly 360 bytes.
    list.resize(LAUNCH_TEXT_LIST_SIZE, '\0');
    out += list;
  }
  return out;
}

// Writes the layout ParseMatchLaunchData reads, 2548 bytes in all. There is one user only, and no
// counts or title list are set.
std::string WriteMatchLaunchData(const RoomInfo& room, const TableInfo& table, const UserInfo& own,
                                 const MatchInfo& match) {
  std::string out(reinterpret_cast<const char*>(&room), sizeof room);
  // Adds 128 zero bytes after the room, so that the table lands at offset 572.
  out.resize(MATCH_ROOM_RECORD_SIZE, '\0');
  out.append(reinterpret_cast<const char*>(&table), sizeof table);
  out.append(reinterpret_cast<const char*>(&own), sizeof own);
  out.append(reinterpret_cast<const char*>(&match), sizeof match);
  return out;
}

// The chair count is clamped because it bounds the loops over the player slots, the score history
// and the eight-element arrays of a game result.
CPlatformTables::CPlatformTables(LobbyCommandLine& line, int chairCount, bool matchMode)
    : line_(line), chairCount_(std::clamp(chairCount, 0, MAX_PLAYER_SLOTS)), matchMode_(matchMode) {}

// ---- launch data ----

void CPlatformTables::PresetRoomWords(std::int32_t options, std::int32_t configs, std::int32_t launchFlags) {
  // These three words hold until launch data arrives, which replaces the whole room record.
  room_.roomOptions = options;
  room_.roomConfigs = configs;
  room_.launchFlags = launchFlags;
}

// Fills room, table, users and titles from normal launch data. Returns 1 only if the own user is
// listed with the chair and looker state of the command line; that check needs the filled tables,
// so they are already replaced when it fails.
int CPlatformTables::ParseLaunchData(const void* data, std::size_t length) {
  const std::uint8_t* bytes = Bytes(data);
  if (!bytes || length < LAUNCH_NORMAL_USERS_AT) {
    KslLog("launch data of %zu bytes is shorter than its room and table", length);
    return 0;
  }
  RoomInfo room = ReadRecord<RoomInfo>(bytes);
  TableInfo table = ReadRecord<TableInfo>(bytes + sizeof(RoomInfo));
  // The counts are bounded before they are multiplied into offsets, so the sums below cannot
  // overflow. Two players, one looker and no list need 620 + 3 * 320 = 1580 bytes.
  std::int64_t players = std::clamp<std::int64_t>(table.playerCount, 0, kMaxLaunchUsers);
  std::int64_t lookers = std::clamp<std::int64_t>(table.lookerCount, 0, kMaxLaunchUsers);
  std::size_t lookersAt = LAUNCH_NORMAL_USERS_AT + static_cast<std::size_t>(players) * sizeof(UserInfo);
  std::size_t listAt = lookersAt + static_cast<std::size_t>(lookers) * sizeof(UserInfo);
  std::size_t needed = listAt + (room.textListFlag ? LAUNCH_TEXT_LIST_SIZE : 0);
  // Nothing has been stored up to here, so data that is too short leaves the earlier tables as
  // they were.
  if (length < needed) {
    KslLog("launch data of %zu bytes is shorter than the %zu its users need", length, needed);
    return 0;
  }
  room_ = room;
  EndTexts(room_);
  table_ = table;
  std::memset(players_, 0, sizeof players_);
  std::memset(lookers_, 0, sizeof lookers_);

  // Users of kind 12 at other chairs are dropped only when ROOM_CONFIG_40 is set and ROOM_CONFIG_2
  // is not. The own chair's user is always kept.
  bool dropKind12 = (room_.roomConfigs & ROOM_CONFIG_40) && !(room_.roomConfigs & ROOM_CONFIG_2);
  int placed = 0;
  for (std::int64_t i = 0; i < players; ++i) {
    UserInfo user = ReadRecord<UserInfo>(bytes + LAUNCH_NORMAL_USERS_AT + i * sizeof(UserInfo));
    if (dropKind12 && user.chairNo != line_.chairNo && user.userKind == USER_KIND_12) continue;
    // The chair becomes an array index below, so a record with a chair outside 0 to 7 is skipped
    // and not counted.
    if (!ValidChair(user.chairNo)) continue;
    EndTexts(user);
    players_[user.chairNo] = user;
    ++placed;
  }
  // Lookers past the 64 slots are not stored, but their bytes were counted in listAt, so the title
  // list is still found behind them.
  for (std::int64_t i = 0; i < std::min<std::int64_t>(lookers, MAX_LOOKER_SLOTS); ++i) {
    lookers_[i] = ReadRecord<UserInfo>(bytes + lookersAt + i * sizeof(UserInfo));
    EndTexts(lookers_[i]);
  }

  textList_.clear();
  if (room_.textListFlag) {
    // The extra zero byte ends a list that fills its whole field.
    char list[LAUNCH_TEXT_LIST_SIZE + 1] = {};
    std::memcpy(list, bytes + listAt, LAUNCH_TEXT_LIST_SIZE);
    char* entries[LAUNCH_TEXT_LIST_MAX];
    int count = SplitFields(list, entries, LAUNCH_TEXT_LIST_MAX, nullptr);
    // The place in the list is the key, counted from 0, by which a level finds its title. The
    // first empty entry ends the list.
    for (int i = 0; i < count && entries[i][0]; ++i) textList_[i] = entries[i];
  }
  // From here the count is that of the users who got a chair, not the number the peer stated.
  table_.playerCount = placed;

  // The search covers lookers too, since the own user may be there only to watch.
  const UserInfo* own = FindUser(line_.userId);
  if (!own) {
    KslLog("launch data does not list the own user %d", line_.userId);
    return 0;
  }
  if (own->lookOn != line_.lookOn || own->chairNo != line_.chairNo) {
    KslLog("launch data places the own user otherwise than the command line");
    return 0;
  }
  return 1;
}

// Match launch data has a fixed size and names no other players; they come later through
// ApplyMatchTableBlock. The own user goes into slot 0 whatever chair the record states.
int CPlatformTables::ParseMatchLaunchData(const void* data, std::size_t length) {
  const std::uint8_t* bytes = Bytes(data);
  if (!bytes || length < MATCH_LAUNCH_SIZE) {
    KslLog("match launch data of %zu bytes is shorter than %zu", length, MATCH_LAUNCH_SIZE);
    return 0;
  }
  room_ = ReadRecord<RoomInfo>(bytes);
  EndTexts(room_);
  table_ = ReadRecord<TableInfo>(bytes + MATCH_ROOM_RECORD_SIZE);
  std::memset(players_, 0, sizeof players_);
  players_[0] = ReadRecord<UserInfo>(bytes + MATCH_ROOM_RECORD_SIZE + sizeof(TableInfo));
  EndTexts(players_[0]);
  matchInfo_ = ReadRecord<MatchInfo>(bytes + MATCH_ROOM_RECORD_SIZE + sizeof(TableInfo) + sizeof(UserInfo));
  matchInfo_.matchName[sizeof matchInfo_.matchName - 1] = '\0';
  matchInfo_.matchString[sizeof matchInfo_.matchString - 1] = '\0';
  // Gives the round a value before the first match table arrives; the next table block overwrites
  // it.
  matchTable_.eliminationRound = matchInfo_.knockoutRound;
  // Keeps the command line's chair in step with slot 0, where the own user was just put.
  line_.chairNo = 0;
  listener_->SetWindowTitle(matchInfo_.matchName);
  return 1;
}

// ---- match tables ----

int CPlatformTables::ApplyMatchTableBlock(const void* data, std::size_t length) {
  const std::uint8_t* bytes = Bytes(data);
  if (!bytes || length < sizeof(MatchTableBlock)) return 0;
  MatchTableBlock block = ReadRecord<MatchTableBlock>(bytes);
  std::int32_t count = std::clamp(block.playerCount, 0, MAX_PLAYER_SLOTS);
  // Two players, for example, need 244 + 2 * 288 = 820 bytes.
  if (length < sizeof block + static_cast<std::size_t>(count) * sizeof(MatchPlayerRecord)) return 0;
  // The clamped count is stored with the block, so ApplyMatchTable can use it as a loop bound
  // without a check of its own.
  block.playerCount = count;
  matchTable_ = block;
  for (int i = 0; i < count; ++i)
    matchPlayers_[i] = ReadRecord<MatchPlayerRecord>(bytes + sizeof block + i * sizeof(MatchPlayerRecord));
  return 1;
}

// The second step after ApplyMatchTableBlock: that one only stores the block and its players, this
// one moves them into the room, the table and the player slots. The slots are cleared first,
// because FillReplayPlayer does not set all fields.
void CPlatformTables::ApplyMatchTable() {
  room_.roomId = matchTable_.roomId;
  table_.tableNo = matchTable_.tableNo;
  table_.playerCount = matchTable_.playerCount;
  matchId_ = matchTable_.matchId;
  std::memset(players_, 0, sizeof players_);
  for (int i = 0; i < matchTable_.playerCount; ++i)
    FillReplayPlayer(players_[i], matchPlayers_[i], i, matchTable_.tableNo);
}

// Writes only what a match record knows. Level, title, score and experience keep what the slot
// held, which is zero after ApplyMatchTable but may be older data after ApplyMatchWaitReply.
void CPlatformTables::FillReplayPlayer(UserInfo& slot, const MatchPlayerRecord& record, int chair,
                                       std::int32_t tableNo) {
  slot.userId = record.userId;
  slot.userFlags = record.userFlags;
  slot.words[0] = record.words[0];
  slot.words[1] = record.words[1];
  slot.imageId = record.words[2];
  CopyText(slot.userName, record.userName);
  CopyText(slot.secondName, record.secondName);
  slot.silver = record.matchSilver;
  slot.won = record.won;
  slot.lost = record.lost;
  slot.drawn = record.drawn;
  slot.played = record.played;
  slot.breakCount = record.breakWord;
  slot.playSeconds = record.playSeconds;
  slot.tableNo = tableNo;
  slot.chairNo = chair;
  // The 24 bytes from offset 148 to 171 cover lookOn, carried152, userOption and the first four
  // bytes of carried168.
  std::memset(reinterpret_cast<std::uint8_t*>(&slot) + offsetof(UserInfo, lookOn), 0, 24);
  // The own user may have been moved to another table or chair, so the command line follows the
  // record.
  if (record.userId == line_.userId) {
    line_.chairNo = chair;
    line_.tableNo = tableNo;
  }
}

int CPlatformTables::ApplyMatchWaitReply(const void* data, std::size_t length) {
  const std::uint8_t* bytes = Bytes(data);
  if (!bytes || length < MATCH_WAIT_REPLY_SIZE) return 0;
  // The reply holds only the start of the record; the bytes from 260 on keep their old content,
  // except for the word set below.
  std::memcpy(&matchPlayers_[0], bytes, 260);
  matchState_ = ReadRecord<MatchState>(bytes + 260);
  // This word lies 36 bytes into the match state and is also stored at byte 264 of the player
  // record, behind the part copied above.
  std::int32_t word = ReadWord(bytes, 296);
  std::memcpy(reinterpret_cast<std::uint8_t*>(&matchPlayers_[0]) + 66 * 4, &word, sizeof word);
  FillReplayPlayer(players_[0], matchPlayers_[0], 0, line_.tableNo);
  return 1;
}

// ---- server records ----

namespace {

// The fields that the user record and the server's player records share
// under the same names, copied either way into a zeroed record.
template <typename To, typename From>
void CopySharedFields(To& out, const From& in) {
  // Clearing comes first, so fields without a counterpart are 0. Callers therefore set their own
  // fields after this call, not before.
  std::memset(&out, 0, sizeof out);
  out.userId = in.userId;
  out.userFlags = in.userFlags;
  out.userKind = in.userKind;
  out.chairNo = in.chairNo;
  out.words[0] = in.words[0];
  out.words[1] = in.words[1];
  out.imageId = in.imageId;
  CopyText(out.userName, in.userName);
  CopyText(out.secondName, in.secondName);
  out.silver = in.silver;
  out.level = in.level;
  out.score = in.score;
  out.breakCount = in.breakCount;
  out.won = in.won;
  out.lost = in.lost;
  out.drawn = in.drawn;
  out.played = in.played;
  out.playSeconds = in.playSeconds;
}

}  // namespace

// The way back to the server's form. Experience and the level title have no place in that record
// and are lost.
void CPlatformTables::ConvertUserRecord(ServerPlayerRecord& out, const UserInfo& user) const {
  CopySharedFields(out, user);
  out.tableNo = user.tableNo;
  out.netSpeed = user.netSpeed;
}

void CPlatformTables::ConvertPlayerRecord(UserInfo& out, const ServerPlayerRecord& record) const {
  CopySharedFields(out, record);
  out.tableNo = record.tableNo;
  out.netSpeed = record.netSpeed;
  // The level is the key into the title list; a level that is not listed gives an empty title.
  std::string title = LookupTextList(record.level);
  CopyText(out.levelTitle, title.c_str(), title.size() + 1);
  out.experience = record.playSeconds / 60;
}

void CPlatformTables::ConvertServerRecord(UserInfo& out, const CompactPlayerRecord& record) const {
  CopySharedFields(out, record);
  CopyText(out.levelTitle, record.levelTitle);
  out.experience = record.playSeconds / 60;
}

int CPlatformTables::ApplyTableInfo(const void* data, std::size_t length) {
  const std::uint8_t* bytes = Bytes(data);
  int count = CheckedPlayers(bytes, length, 8, TABLE_INFO_PLAYERS_AT);
  if (count < 0) return 0;
  // One user id per place starts at offset 12. Eight of them end at 44, inside the 64 bytes
  // CheckedPlayers has confirmed. If the own id is not among them, the chair stays as it was.
  for (int i = 0; i < count; ++i)
    if (ReadWord(bytes, 12 + 4 * i) == line_.userId) {
      line_.chairNo = i;
      break;
    }
  line_.tableNo = table_.tableNo = ReadWord(bytes, 4);
  table_.playerCount = count;
  std::memset(players_, 0, sizeof players_);
  // Here the place in the list picks the slot, while ApplyTableUpdate goes by the chair number in
  // each record.
  for (int i = 0; i < count; ++i)
    ConvertPlayerRecord(players_[i], ReadRecord<ServerPlayerRecord>(bytes + TABLE_INFO_PLAYERS_AT +
                                                                    i * sizeof(ServerPlayerRecord)));
  return 1;
}

int CPlatformTables::ApplyTablePlayers(const void* data, std::size_t length) {
  const std::uint8_t* bytes = Bytes(data);
  int count = CheckedPlayers(bytes, length, 8, TABLE_PLAYERS_PLAYERS_AT);
  if (count < 0) return 0;
  for (int i = 0; i < count; ++i) {
    auto record = ReadRecord<ServerPlayerRecord>(bytes + TABLE_PLAYERS_PLAYERS_AT + i * sizeof(ServerPlayerRecord));
    // The record with the own chair is passed over. Nothing is cleared beforehand, so slots that
    // are not written keep their users, and the table number and count stay too.
    if (record.chairNo != line_.chairNo) ConvertPlayerRecord(players_[i], record);
  }
  return 1;
}

int CPlatformTables::ApplyTableUpdate(const void* data, std::size_t length) {
  const std::uint8_t* bytes = Bytes(data);
  int count = CheckedPlayers(bytes, length, 16, TABLE_UPDATE_PLAYERS_AT);
  if (count < 0) return 0;
  // The own table and chair are read from the header itself, with no search for the own user id.
  line_.tableNo = table_.tableNo = ReadWord(bytes, 8);
  line_.chairNo = ReadWord(bytes, 12);
  table_.playerCount = count;
  std::memset(players_, 0, sizeof players_);
  for (int i = 0; i < count; ++i) {
    auto record = ReadRecord<ServerPlayerRecord>(bytes + TABLE_UPDATE_PLAYERS_AT + i * sizeof(ServerPlayerRecord));
    // A record with a chair outside the slots is left out, since the chair is the index here.
    if (ValidChair(record.chairNo)) ConvertPlayerRecord(players_[record.chairNo], record);
  }
  return 1;
}

// Takes over only the ids, the count and the two option words; the users and the other room fields
// stay as they are.
int CPlatformTables::ApplyRoomRecord(const void* data, std::size_t length) {
  if (!data || length < sizeof(ServerRoomRecord)) return 0;
  auto record = ReadRecord<ServerRoomRecord>(Bytes(data));
  room_.roomId = record.roomId;
  table_.tableNo = record.tableNo;
  table_.playerCount = std::clamp(record.playerCount, 0, MAX_PLAYER_SLOTS);
  room_.roomOptions = record.roomOptions;
  room_.roomConfigs = record.roomConfigs;
  return 1;
}

// ---- game results and scores ----

int CPlatformTables::ApplyGameResult(const void* data, std::size_t length) {
  if (!data || length < sizeof(GameResultRecord)) return 0;
  // The whole result is kept as a member, and r refers to that copy, so the caller's buffer is not
  // needed afterwards.
  lastResult_ = ReadRecord<GameResultRecord>(Bytes(data));
  const GameResultRecord& r = lastResult_;
  bool silverCounts = room_.roomOptions & ROOM_OPTION_SILVER_COUNTS;
  if (!matchMode_) {
    for (int chair = 0; chair < chairCount_; ++chair) {
      UserInfo& user = players_[chair];
      // Empty chairs and those marked in the mask keep their figures.
      if (user.userId == 0 || (r.chairMask & (1u << chair))) continue;
      user.level = r.newLevel[chair];
      CopyText(user.levelTitle, r.levelTitles[chair]);
      // Built from the old value in the record, not from the one held here, so a stale score is
      // corrected by the next result.
      user.score = WrappingSum(r.oldScore[chair], r.scoreChange[chair]);
      user.silver = WrappingSum(r.oldSilver[chair], r.silverChange[chair]);
      user.played = WrappingSum(user.played, 1);
      // With silver counting, a silver change of -200 is a lost game even if the score change is
      // +3.
      std::int32_t counted = silverCounts ? r.silverChange[chair] : r.scoreChange[chair];
      if (counted > 0) user.won = WrappingSum(user.won, 1);
      else if (counted < 0) user.lost = WrappingSum(user.lost, 1);
      else user.drawn = WrappingSum(user.drawn, 1);
    }
  } else {
    // In match mode the sums go into the match records, and the users in the player slots are not
    // touched.
    int count = std::clamp(r.playerCount, 0, MAX_PLAYER_SLOTS);
    for (int i = 0; i < count; ++i) {
      matchPlayers_[i].matchScore = WrappingSum(r.oldScore[i], r.scoreChange[i]);
      matchPlayers_[i].matchSilver = WrappingSum(r.oldSilver[i], r.silverChange[i]);
    }
  }
  // The round is added in both modes, and before the listener calls, so a listener that reads the
  // history finds it there.
  AddScoreRound(silverCounts ? r.silverChange : r.scoreChange);
  listener_->ShowAdvertBar();
  listener_->RefreshUserListBar();
  listener_->ResetUserListBar();
  listener_->RefreshPlayerDetail();
  return 1;
}

// The history is a ring: once SCORE_HISTORY_GAMES rounds are stored, the next overwrites the
// oldest column. The totals still include the overwritten rounds, so they can't be recomputed from
// the history.
void CPlatformTables::AddScoreRound(const std::int32_t scores[8]) {
  for (int chair = 0; chair < chairCount_; ++chair) {
    history_[chair][rounds_ % SCORE_HISTORY_GAMES] = scores[chair];
    totals_[chair] = WrappingSum(totals_[chair], scores[chair]);
  }
  // Counted once after the loop, so that all chairs write to the same column.
  ++rounds_;
}

void CPlatformTables::ClearScoreHistory() {
  std::memset(history_, 0, sizeof history_);
  std::memset(totals_, 0, sizeof totals_);
  rounds_ = 0;
}

// Replaces the history with one kept elsewhere. The columns are copied in place, so they must
// already be in the ring order that AddScoreRound uses for this number of rounds.
void CPlatformTables::SetScoreHistory(const std::int32_t (*scores)[SCORE_HISTORY_GAMES], const std::int32_t* totals,
                                      int chairs, std::int32_t rounds) {
  ClearScoreHistory();
  // If either array is null no chair is copied, and scores and totals stay zero.
  const int n = scores && totals ? std::clamp(chairs, 0, MAX_PLAYER_SLOTS) : 0;
  for (int chair = 0; chair < n; ++chair) {
    std::copy(scores[chair], scores[chair] + SCORE_HISTORY_GAMES, history_[chair]);
    totals_[chair] = totals[chair];
  }
  // A negative count would make the remainder in AddScoreRound a negative index.
  rounds_ = std::max(rounds, 0);
}

// Sorts the ranking by rising key, with the own user moved to the front and then the front entries
// if the flag is set. The position test uses the order of arrival, so the keys are all made before
// anything is swapped.
int CPlatformTables::OnMatchData(const void* data, std::size_t length) {
  if (!data || length < sizeof(MatchRanking)) return 0;
  ranking_ = ReadRecord<MatchRanking>(Bytes(data));
  int count = std::clamp(ranking_.entryCount, 0, MatchRanking::kMaxEntries);
  // Keys are 64 bits wide so that the subtractions cannot overflow. An own key of 50 becomes
  // -9999950, a front entry's 30 becomes -999970, and another's 10 stays 10, which puts them in
  // that order.
  std::vector<std::int64_t> keys(count);
  for (int i = 0; i < count; ++i) {
    keys[i] = ranking_.entries[i].sortKey;
    if (ranking_.entries[i].userId == line_.userId) keys[i] -= 10000000;
    else if (ranking_.frontFlag && i < ranking_.frontCount) keys[i] -= 1000000;
  }
  for (int i = 0; i < count; ++i)
    for (int j = i + 1; j < count; ++j)
      if (keys[j] < keys[i]) {
        // Key and entry move together, or later comparisons would use the wrong key. The sortKey
        // inside the entry keeps the value the server sent.
        std::swap(keys[i], keys[j]);
        std::swap(ranking_.entries[i], ranking_.entries[j]);
      }
  listener_->OnRankingChanged();
  return 1;
}

// ---- notices ----

UserInfo* CPlatformTables::TakenPlayer(std::int32_t chair) {
  // A slot with user id 0 is free, so a notice about an empty chair finds no one and changes no
  // one.
  return ValidChair(chair) && players_[chair].userId != 0 ? &players_[chair] : nullptr;
}

void CPlatformTables::AfterTableChange() {
  listener_->RefreshUserListBar();
  listener_->RefreshPlayerDetail();
}

int CPlatformTables::OnNotice211510(const void* data, std::size_t length) {
  const std::uint8_t* bytes = Bytes(data);
  // The last field read is the 16-byte title at offset 48, which ends at 64.
  if (!bytes || length < 64) return 0;
  // The chair's user is charged with one more game played and lost. Score and silver are each the
  // sum of two words of the notice.
  if (UserInfo* user = TakenPlayer(ReadWord(bytes, 4))) {
    user->level = ReadWord(bytes, 44);
    CopyText(user->levelTitle, reinterpret_cast<const char*>(bytes + 48), 16);
    user->score = WrappingSum(ReadWord(bytes, 24), ReadWord(bytes, 32));
    user->silver = WrappingSum(ReadWord(bytes, 28), ReadWord(bytes, 36));
    user->played = WrappingSum(user->played, 1);
    user->lost = WrappingSum(user->lost, 1);
  }
  AfterTableChange();
  return 1;
}

int CPlatformTables::OnNotice211600(const void* data, std::size_t length) {
  const std::uint8_t* bytes = Bytes(data);
  if (!bytes || length < 20) return 0;
  std::int32_t chair = ReadWord(bytes, 4);
  // The silver is taken only when the word at offset 8 is not zero and the chair is occupied.
  if (ReadWord(bytes, 8) != 0 && TakenPlayer(chair)) {
    if (matchMode_) matchPlayers_[chair].matchSilver = ReadWord(bytes, 16);
    else players_[chair].silver = ReadWord(bytes, 16);
  }
  AfterTableChange();
  // The listener gets the full notice even when no silver was changed here.
  listener_->OnSilverNotice(data, length);
  return 1;
}

int CPlatformTables::OnNotice211910(const void* data, std::size_t length) {
  const std::uint8_t* bytes = Bytes(data);
  // Each chair has 52 bytes, empty chairs included, so four chairs need 208.
  if (!bytes || length < static_cast<std::size_t>(chairCount_) * 52) return 0;
  for (int chair = 0; chair < chairCount_; ++chair)
    if (UserInfo* user = TakenPlayer(chair))
      CopyText(user->userName, reinterpret_cast<const char*>(bytes + chair * 52), 52);
  listener_->RelayNameNotice(data, length);
  return 1;
}

// Returns 1 only when the picture of a player changed. A looker's new picture is stored and the
// list refreshed, but the answer is 0.
int CPlatformTables::UpdateUserStatus(std::int32_t userId, std::int32_t chair, std::int32_t imageId) {
  if (!ValidChair(chair) || imageId < 0) return 0;
  // FindUser returns a const pointer into this object's own arrays; this method is not const, so
  // writing through it is allowed.
  UserInfo* user = const_cast<UserInfo*>(FindUser(userId));
  if (!user || user->chairNo != chair || user->imageId == imageId) return 0;
  // In a random-table room a player gets no picture changes of other users; one who looks on still
  // does.
  if ((room_.roomConfigs & ROOM_CONFIG_RANDOM_TABLE) && !line_.lookOn && userId != line_.userId) return 0;
  user->imageId = imageId;
  listener_->RefreshUserListBar();
  bool player = !IsLookerUser(userId);
  if (player && listener_->ShownDetailUser() == userId) listener_->RefreshPlayerDetail();
  return player ? 1 : 0;
}

// Sets or clears the one bit and tells by its result whether anything changed. It does not call
// the listener.
int CPlatformTables::UpdateUser(std::int32_t userId, std::int32_t chair, std::int32_t flag) {
  if (!ValidChair(chair)) return 0;
  UserInfo* user = const_cast<UserInfo*>(FindUser(userId));
  if (!user || user->chairNo != chair) return 0;
  std::int32_t before = user->userFlags;
  if (flag) user->userFlags |= USER_FLAG_BIT0;
  else user->userFlags &= ~USER_FLAG_BIT0;
  return before != user->userFlags ? 1 : 0;
}

// ---- queries ----

const UserInfo* CPlatformTables::Player(int chair) const { return ValidChair(chair) ? &players_[chair] : nullptr; }

// A valid index gives a pointer even for a free slot, so a caller has to look at userId as well.
const UserInfo* CPlatformTables::Looker(int index) const {
  return index >= 0 && index < MAX_LOOKER_SLOTS ? &lookers_[index] : nullptr;
}

MatchPlayerRecord* CPlatformTables::FindMatchPlayer(std::int32_t userId) {
  // 0 marks a free record, and a search for it would return the first of those as a user.
  if (userId == 0) return nullptr;
  for (MatchPlayerRecord& player : matchPlayers_)
    if (player.userId == userId) return &player;
  return nullptr;
}

// Players are searched before lookers, so a user found in both lists is returned as a player.
const UserInfo* CPlatformTables::FindUser(std::int32_t userId) const {
  if (userId == 0) return nullptr;
  for (const UserInfo& user : players_)
    if (user.userId == userId) return &user;
  for (const UserInfo& user : lookers_)
    if (user.userId == userId) return &user;
  return nullptr;
}

// -1 stands for a user who is not listed, since 0 is a real chair. For a looker it is the chair in
// the looker's own record.
std::int32_t CPlatformTables::GetUserChairNO(std::int32_t userId) const {
  const UserInfo* user = FindUser(userId);
  return user ? user->chairNo : -1;
}

// The player slots are checked first: someone who sits at the table is not a looker, even if still
// in the looker list.
bool CPlatformTables::IsLookerUser(std::int32_t userId) const {
  if (userId == 0) return false;
  for (const UserInfo& user : players_)
    if (user.userId == userId) return false;
  for (const UserInfo& user : lookers_)
    if (user.userId == userId) return true;
  return false;
}

// Looks the other way round from FindUser: for a user in both lists the flags of the looker record
// decide.
bool CPlatformTables::IsMemberUser(std::int32_t userId) const {
  if (userId == 0) return false;
  for (const UserInfo& user : lookers_)
    if (user.userId == userId) return user.userFlags & USER_FLAG_MEMBER;
  const UserInfo* user = FindUser(userId);
  return user && (user->userFlags & USER_FLAG_MEMBER);
}

// Takes the first free slot and returns a pointer into the table, not to the caller's record. The
// slot is cleared when new launch data is parsed.
UserInfo* CPlatformTables::AddLooker(const UserInfo& user) {
  if (user.userId == 0) {
    KslLog("a looker without a user id is not taken");
    return nullptr;
  }
  for (UserInfo& slot : lookers_) {
    if (slot.userId != 0) continue;
    slot = user;
    EndTexts(slot);
    ++table_.lookerCount;
    return &slot;
  }
  KslLog("no free looker slot for user %d", user.userId);
  return nullptr;
}

// A name "abc" with the second name "xy" gives "abc[xy]"; without a second name the brackets are
// left out. An unknown user gives an empty string.
std::string CPlatformTables::GetUserDisplayName(std::int32_t userId) const {
  const UserInfo* user = FindUser(userId);
  if (!user) return {};
  std::string name(user->userName, strnlen(user->userName, sizeof user->userName));
  std::string second(user->secondName, strnlen(user->secondName, sizeof user->secondName));
  return second.empty() ? name : name + "[" + second + "]";
}

// Outside match mode, for a chair out of range or for one without its flag the answer is -1.
std::int32_t CPlatformTables::GetMatchChairValue(int chair) const {
  if (!matchMode_ || !ValidChair(chair) || !matchPlayers_[chair].chairFlag) return -1;
  return matchPlayers_[chair].chairValue;
}

std::string CPlatformTables::LookupTextList(int index) const {
  // Uses find because operator[] would add an empty entry for an unknown index and is not
  // available in a const method.
  auto it = textList_.find(index);
  return it == textList_.end() ? std::string() : it->second;
}
