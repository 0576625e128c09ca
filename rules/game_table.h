// CGameTable: the game-independent base of the table classes. It holds what
// every game table needs whatever the game: the table's identity and
// description, the users at the table (seated players and watchers), chairs
// and teams, the status word, turns, time-outs and a start countdown, the
// start of a game, the settlement of results, fees and silver, robots and the
// records the owner sends to the players. Pure logic: the only outside
// services are the tick count, the table random generator and the ini file.
//
// The card-game table and the game's table derive from it and override its
// virtual operations, which are declared in their fixed slot order.
//
// Section index of the implementation:
//   game_table.cpp          construction, resets, users, chairs and teams
//   game_table_status.cpp   status word, turns, time-outs, countdown, idle players
//   game_table_start.cpp    starting a game, the start record, the next game
//   game_table_result.cpp   results, levels, fees and silver settlement
//   game_table_robots.cpp   robots, chair views and player records
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "port/sync.h"
#include "rules/table_constants.h"
#include "rules/table_functions.h"
#include "rules/table_records.h"

// The table's fields are public: the table's owner sets the flag words, the
// grace ticks and the chair status bits it manages, and inserts watchers.
class CGameTable {
 public:
  using UserMap = std::unordered_map<std::uint32_t, std::unique_ptr<TableUser>>;
  using VisitorMap = std::unordered_map<std::uint32_t, TableUser*>;

  // The seventh argument is not used.
  CGameTable(std::int32_t roomId, std::int32_t tableNo, std::int32_t levelScale, std::int32_t chairCount,
             std::uint32_t options, std::int32_t extraParam, std::int32_t unused);
  // A copy would have chair slots and watcher lists pointing at records that the source table's
  // m_mapUsers owns, so both copying operations are closed.
  CGameTable(const CGameTable&) = delete;
  CGameTable& operator=(const CGameTable&) = delete;

  // ---- virtual operations, in slot order ----
  virtual ~CGameTable();                                                              // 1
  // Null keeps the description already held. In both cases the bout count is taken from the
  // description, the turn and status ticks restart and the table goes to TS_WAITING_START; the
  // answer is whatever SetTableStatus returns.
  virtual std::uint32_t SetTableInfo(const ServerTableInfo* info);                   // 2
  // Puts back a default description and answers 0. The bout count that SetTableInfo copied out of
  // the old one stays as it was.
  virtual std::int32_t ClearTableInfo();                                              // 3
  // Reduces the description's kPresent word to 1 or 0; GetTableInfoFlag hands out the same word
  // unchanged, and IsTableReady tests that one.
  virtual std::int32_t HasTableInfo();                                                // 4
  virtual void OnConstruct();                                                         // 5
  // A non-zero full also throws out users and watchers, destroying the records, and clears flags,
  // teams, grace ticks, idle bouts and game parameters. Zero keeps those and clears the game
  // serial, chair status words, turn state and robot changes, and stops the countdown. The
  // description in m_TableInfo survives both.
  virtual void Reset(std::int32_t full);                                              // 6
  // Empties one chair's slot, watcher list and per-user words. The record stays in m_mapUsers and
  // still counts in GetPlayerCount, which is why RemovePlayer takes the record out before calling
  // this.
  virtual void ClearChair(std::int32_t chair);                                        // 7
  // Users, watchers and the flag words stay. Base score, base silver, start parameters and bout
  // count are cleared along with the turn state, so they have to be supplied again before the next
  // game.
  virtual void ResetGameState();                                                      // 8
  virtual void ResetAll();                                                            // 9
  // Seats a user: the new user count, or -1 (table full, chair taken or
  // outside the table, user already at the table). The table takes the record.
  virtual std::int32_t AddPlayer(TableUser* user);                                    // 10
  // The chair the user sat at, or -1. With destroy 0 the record goes back to the caller.
  virtual std::int32_t RemovePlayer(std::uint32_t userId, std::int32_t destroy);      // 11
  // Destroys the record held under the id, if there is one, which also takes it out of every slot
  // and list, then drops the id from the given chair's watcher list. A chair outside 0..7 skips
  // just the second step. The caller is not told whether anything was found.
  virtual void RemoveUser(std::uint32_t userId, std::int32_t chair);                  // 12
  // Drops the id from the watcher list of each chair at the table. With destroy set, the record in
  // m_mapUsers is destroyed first, and nVisitor is not consulted; with 0 that record stays where
  // it is.
  virtual void RemoveVisitor(std::uint32_t userId, std::int32_t destroy);             // 13
  virtual std::int32_t IsPlayer(std::uint32_t userId);                                // 14
  virtual std::int32_t IsVisitor(std::uint32_t userId);                               // 15
  // Compares the number of records held with the chair count, so a table of four answers 1 at
  // exactly four records.
  virtual std::int32_t IsTableFull();                                                 // 16
  // Decided by m_mapUsers alone: a watcher inserted just in a chair's visitor map leaves the table
  // empty here. HasUsers is the exact opposite.
  virtual std::int32_t IsTableEmpty();                                                // 17
  // Needs a full table and a non-zero kPresent word together, so filling the last chair is not
  // enough until SetTableInfo has delivered such a description.
  virtual std::int32_t IsTableReady();                                                // 18
  // The bound is the table's own chair count: with four chairs, 4 is refused here although
  // InChairArray accepts it. This is the test for seating, the other one for array access.
  virtual std::int32_t IsValidChair(std::int32_t chair);                              // 19
  // The size of the user map, whatever nVisitor its records have. AddPlayer's capacity check and
  // IsTableFull call this, so an override changes them too.
  virtual std::int32_t GetPlayerCount();                                              // 20
  // Null for an unknown id and for a record with nVisitor set. The table keeps ownership, so the
  // pointer must not be used after the record is destroyed, for instance by RemoveUser or a full
  // Reset.
  virtual TableUser* FindPlayer(std::uint32_t userId);                                // 21
  // Searches m_mapUsers, not the per-chair visitor maps, so it can answer null for an id that a
  // chair's watcher list does hold.
  virtual TableUser* FindVisitor(std::uint32_t userId);                               // 22
  virtual void PrepareGame();                                                         // 23
  virtual std::int32_t AfterPrepareGame();                                            // 24
  virtual void CreateGameData();                                                      // 25
  virtual void BeforePrepareGame();                                                   // 26
  virtual std::int32_t StartGame(std::int32_t* outChair, std::int32_t silverMultiplier, std::int32_t minSilver,
                                 std::int32_t feePerHundred, std::int32_t escapeCap, std::int32_t escapeFeePercent,
                                 std::int32_t winLimit, std::int32_t roomKind, std::int32_t fixedFee,
                                 std::int32_t silverBaseCap, std::int32_t durationCap, std::int32_t baseScore,
                                 std::int32_t minScore, std::int32_t maxScore, std::int32_t playerBoutLimit,
                                 std::int32_t tableBoutLimit, std::int32_t leastReady, std::int32_t ratePerTenThousand,
                                 std::int32_t rateThreshold);                                       // 27
  virtual std::int32_t PrepareNextGame(const void* result, std::int32_t size);                      // 28
  virtual std::int32_t GetStartDataSize();                                                          // 29
  virtual void FillStartData(void* buffer, std::int32_t size, std::int32_t a, std::int32_t b);      // 30
  virtual std::int32_t GetTableDataSize();                                                          // 31
  virtual void FillTableData(void* buffer, std::int32_t size, std::int32_t a, std::int32_t b);      // 32
  virtual std::int32_t GetPlayDataSize();                                                           // 33
  virtual void FillPlayData(void* buffer, std::int32_t size, std::int32_t a, std::int32_t b);       // 34
  virtual std::int32_t GetGameResultSize();                                                         // 35
  virtual std::int32_t FillGameResult(GameResultBase* result, std::int32_t a, std::int32_t b);      // 36
  virtual std::uint32_t GetResultFlag1(GameResultBase* result, std::int32_t a);                     // 37
  virtual std::uint32_t GetResultFlag2(GameResultBase* result, std::int32_t a);                     // 38
  virtual std::int32_t IsGameIdle();                                                                // 39
  // How many different team numbers the table's chairs carry; 0 while all are -1, as after a full
  // Reset.
  virtual std::int32_t GetTeamCount();                                                              // 40
  // A team outside 0..7 gives 0, so asking for -1 does not count the unassigned chairs.
  virtual std::int32_t GetTeamSize(std::int32_t team);                                              // 41
  // For a team in 0..7 and with every chair assigned, this and GetTeamSize add up to the chair
  // count.
  virtual std::int32_t GetOtherTeamsSize(std::int32_t team);                                        // 42
  // Looks towards lower chair numbers and wraps round. The starting chair itself is never the
  // answer, even when it belongs to the team; -1 means no other chair does.
  virtual std::int32_t NextChairOfTeam(std::int32_t chair, std::int32_t team);                      // 43
  virtual std::int32_t NextChairNotOfTeam(std::int32_t chair, std::int32_t team);                   // 44
  // Gives each chair its own number as team, so a table of four has teams 0 to 3 and GetTeamCount
  // answers 4.
  virtual void AssignSoloTeams();                                                                   // 45
  virtual std::int32_t OnPrepareNextGame(const void* result, std::int32_t size);                    // 46
  virtual std::int32_t IsSameTeam(std::int32_t chairA, std::int32_t chairB);                        // 47
  virtual std::int32_t LatchTableFlag();                                                            // 48
  virtual std::int32_t GetTableFlag(const void* result, std::int32_t size);                         // 49
  virtual std::int32_t GetCurrentChair();                                                           // 50
  virtual std::int32_t SetCurrentChair(std::int32_t chair, std::int32_t seconds);                   // 51
  virtual std::int32_t SwitchCurrentChair(std::int32_t chair);                                      // 52
  virtual void RestartTurnTimer();                                                                  // 53
  // The two team searches step with this operation, so an override that changes the seating order
  // changes their results too.
  virtual std::int32_t GetPrevChair(std::int32_t chair);                                            // 54
  virtual std::int32_t GetNextChair(std::int32_t chair);                                            // 55
  virtual std::int32_t StartFromFirstChair();                                                       // 56
  virtual std::int32_t PickFirstChair();                                                            // 57
  virtual std::int32_t PickNextFirstChair(const void* result, std::int32_t size);                   // 58
  virtual std::int32_t GetRecordUserId(const void* record, std::int32_t size);                      // 59
  virtual std::uint32_t GetResultFlags(const void* record, std::int32_t size);                      // 60
  virtual std::uint32_t AddTableStatus(std::uint32_t bits);                                         // 61
  virtual std::uint32_t RemoveTableStatus(std::uint32_t bits);                                      // 62
  virtual std::uint32_t SetTableStatus(std::uint32_t status);                                       // 63
  virtual std::uint32_t OnGameStarted();                                                            // 64
  virtual std::uint32_t TouchTableStatus();                                                         // 65
  virtual std::uint32_t AddStatusFlag1000();                                                        // 66
  virtual std::uint32_t RemoveStatusFlag1000();                                                     // 67
  virtual std::int32_t SettleScores(GameResultBase* result, std::int32_t a, std::int32_t b,
                                    std::int32_t* deltas);                                          // 68
  virtual std::int32_t IsOpponent(GameResultBase* result, std::int32_t a, std::int32_t chair);      // 69
  virtual std::int32_t QueryTrue1();                                                                // 70
  virtual std::int32_t QueryTrue2();                                                                // 71
  // Stores 8 for a non-zero flag and 4 for zero, replacing the old mode, and answers the new
  // value. The first argument has no effect.
  virtual std::uint32_t SetTeamMode(std::int32_t a, std::int32_t flag);                             // 72
  // Stores 2 as the mode. Clearing the turn state puts the word back to 0, so a mode has to be
  // chosen again after Reset or ResetGameState.
  virtual std::uint32_t SetSoloMode(std::int32_t a);                                                // 73
  virtual std::int32_t GetTableInfoFlag();                                                          // 74
  virtual std::int32_t ResolveBaseScore(std::int32_t value);                                        // 75
  virtual std::int32_t ResolveBaseSilver(std::int32_t multiplier);                                  // 76
  virtual std::int32_t GetLevelFromScore(std::int32_t score, std::int32_t scale);                   // 77
  virtual void CalcLevels(const std::int32_t* scores, const std::int32_t* deltas, std::int32_t* levels);  // 78
  virtual std::int32_t CalcBaseFromScores(const std::int32_t* scores, std::int32_t p);              // 79
  virtual std::int32_t CalcBaseFromSilver(const std::int32_t* silvers, std::int32_t p);             // 80
  virtual std::int32_t FillLevelNames(GameResultBase* result, std::int32_t a, const LevelNameMap* names);  // 81
  virtual void ReadBaseScore(GameResultBase* result, std::int32_t a, std::int32_t b);               // 82
  virtual std::int32_t SumValues(const std::int32_t* values);                                       // 83
  virtual std::int32_t BalanceLosses(const std::int32_t* stakes, std::int32_t* deltas);             // 84
  virtual std::int32_t DeductFees(std::int32_t* deltas, std::int32_t* fees);                        // 85
  virtual std::int32_t ApplySilverLimits(const std::int32_t* stakes, std::int32_t* kept, std::int32_t* unused,
                                         std::int32_t* taken);                                      // 86
  virtual std::int32_t GetMaxFeePercent();                                                          // 87
  virtual std::int32_t CheckZeroSum(std::int32_t* deltas, std::int32_t* fees, std::int32_t total);  // 88
  virtual void ApplyResultToPlayers(GameResultBase* result, std::int32_t a);                        // 89
  virtual void ClearResultDeltas(GameResultBase* result, std::int32_t a);                           // 90
  virtual void FillResultEntries(GameResultBase* result, std::int32_t a, ResultEntry* entries);     // 91
  virtual std::int32_t GetGameDuration(std::int32_t* seconds, std::int32_t* minutes);               // 92
  virtual std::int32_t OnResultHook(GameResultBase* result, std::int32_t a, std::int32_t* scoreDeltas,
                                    std::int32_t* silverDeltas);                                    // 93
  virtual std::int32_t RunRobotPass(GameResultBase* result, std::int32_t a, std::int32_t* scoreDeltas,
                                    std::int32_t* d);                                               // 94
  virtual void CollectScores(GameResultBase* result, std::int32_t a);                               // 95
  virtual std::int32_t IsPlaying(std::int32_t a, std::int32_t b);                                   // 96
  virtual std::int32_t IsInGracePeriod(std::int32_t chair, std::int32_t seconds);                   // 97
  virtual std::int32_t CheckTurnTimeout(std::int32_t chair, std::int32_t seconds);                  // 98
  virtual std::int32_t GetChairRelation(std::int32_t chairA, std::int32_t chairB, std::int32_t value);  // 99
  virtual std::int32_t NegateValue(std::int32_t value);                                             // 100
  virtual std::int32_t CalcEscapePenalty(std::int32_t chair, std::int32_t multiplier, std::int32_t* fee);  // 101
  virtual std::int32_t ShareAmong(std::int32_t chairA, std::int32_t chairB, std::int32_t value);    // 102
  virtual std::int32_t AreOthersSettled(std::int32_t chair);                                        // 103
  virtual std::int32_t FillPlayerSummary(PlayerSummary* out, const LevelNameMap* names);            // 104
  virtual std::int32_t HasPlayerFlag100000();                                                       // 105
  virtual std::int32_t LacksPlayerFlag4();                                                          // 106
  virtual std::int32_t IsScoreLimitReached(GameResultBase* result, std::int32_t a);                 // 107
  virtual std::int32_t HasPlayerFlag400();                                                          // 108
  virtual std::int32_t HasPlayerFlag80000();                                                        // 109
  virtual std::int32_t HasPlayerFlag200();                                                          // 110
  virtual std::int32_t IsWaitingStart();                                                            // 111
  virtual std::int32_t IsIdleTooLong();                                                             // 112
  // Passes on the value of the flag helper as it comes, while IsSeatFlag1Set asks the same
  // question and reduces it to 1 or 0. Test this one for non-zero rather than comparing it with 1.
  virtual std::int32_t HasSeatFlag1();                                                              // 113
  virtual std::int32_t HasUsers();                                                                  // 114
  virtual std::int32_t IsTurnTimedOut();                                                            // 115
  virtual std::int32_t IsTableStale();                                                              // 116
  virtual std::int32_t IsChairAway(std::int32_t chair);                                             // 117
  virtual std::int32_t IsChairStatus10(std::int32_t chair);                                         // 118
  virtual std::int32_t IsChairTurnExpired(std::int32_t chair);                                      // 119
  virtual std::int32_t IncChairCounter(std::int32_t chair);                                         // 120
  virtual std::int32_t IsSeatFlag1Set();                                                            // 121
  // Rests on m_nBoutCount, which a full Reset and ResetGameState put to 0 and Reset(0) leaves, so
  // it can answer 1 again after either of the former.
  virtual std::int32_t IsFirstBout();                                                               // 122
  virtual std::int32_t QueryTrue3();                                                                // 123
  virtual void SettleGame(GameResultBase* result, std::int32_t a, std::int32_t b, std::int32_t noChange,
                          const LevelNameMap* names);                                               // 124
  virtual std::int32_t FillResultHeader(GameResultBase* result, std::int32_t a, std::int32_t c,
                                        std::int32_t recordNo, ResultHeader* header,
                                        ResultEntry* entries);                                      // 125
  virtual void AddResultToRecords(const ResultEntry* entries);                                      // 126
  virtual std::int32_t ApplyPendingResult(const ResultReport* report, const LevelNameMap* names);   // 127
  // Answers the record's nSeedB word. 0 can mean an unknown user, a record whose id no longer
  // agrees, or a stored 0; the caller cannot tell these apart.
  virtual std::int32_t GetUserRecord(std::uint32_t userId);                                         // 128
  virtual std::int32_t IsWithinSeconds(std::int32_t seconds);                                       // 129
  // Sets CHAIR_READY in the chair's status word and leaves its other bits. A chair outside the
  // table is ignored, and AddPlayer removes the bit again for a newly seated user.
  virtual void MarkChairReady(std::int32_t chair);                                                  // 130
  virtual std::int32_t IsCountdownEnabled();                                                        // 131
  virtual std::int32_t IsCountdownRunning();                                                        // 132
  virtual std::int32_t StartCountdown(std::int32_t start, std::int32_t seconds);                    // 133
  virtual std::int32_t GetCountdownSeconds();                                                       // 134
  // Looks at the chair slots and asks for an id above 0, where GetPlayerCount counts the records
  // in the map, so the two can differ.
  virtual std::int32_t CountRealPlayers();                                                          // 135
  virtual std::int32_t GetCountdownLeft(std::uint32_t now);                                         // 136
  virtual void StopCountdown();                                                                     // 137
  virtual void MarkIdlePlayers();                                                                   // 138
  virtual std::int32_t GetChairDeltas(std::int32_t chair, std::int32_t* a, std::int32_t* b, std::int32_t* c);  // 139
  virtual std::int32_t FillPlayerInfo(PlayerInfo* info, std::int32_t a, std::int32_t chair, std::int32_t noChange,
                                      const LevelNameMap* names);                                   // 140
  virtual std::int32_t FillUserStatus(const PlayerInfo* info, std::int32_t b, std::int32_t c, std::int32_t chair,
                                      std::int32_t recordNo, ResultHeader* header, ResultEntry* entry);  // 141
  virtual std::int32_t AddUserResult(const ResultEntry* entry);                                     // 142
  virtual std::int32_t FillRanking(GameResultBase* result, std::int32_t b, std::int32_t c, std::int32_t recordNo,
                                   ResultHeader* header, ResultEntry* entries);                     // 143
  virtual std::int32_t FillResultEntriesEx(GameResultBase* result, std::int32_t a, ResultEntry* entries);  // 144
  virtual void MarkEmptyChairs(GameResultBase* result, std::int32_t a);                             // 145
  virtual std::int32_t ClampToZero(std::int32_t value, std::int32_t* delta);                        // 146
  virtual std::int32_t DeductFee(std::int32_t amount, std::int32_t* delta, std::int32_t* feeSum);   // 147
  virtual std::int32_t CalcWinLimit(std::int32_t amount, std::int32_t* kept, std::int32_t* unused,
                                    std::int32_t* taken);                                           // 148
  virtual std::int32_t CheckNonNegative(std::int32_t* a, std::int32_t* b);                          // 149
  virtual std::int32_t HasSeatFlag40();                                                             // 150
  virtual std::int32_t HasSeatFlag2();                                                              // 151
  virtual std::int32_t HasSeatFlag1000();                                                           // 152
  virtual std::int32_t QueryTrue4();                                                                // 153
  virtual void CollectChairResults(std::int32_t all);                                               // 154
  virtual std::int32_t IsRobotTable();                                                              // 155
  virtual std::int32_t AssignRobotScores(GameResultBase* result, std::int32_t b, std::int32_t* scoreDeltas);  // 156
  virtual std::int32_t RandomRobotScore(std::int32_t score);                                        // 157
  virtual void GetRobotParams(std::int32_t* chance, std::int32_t* weights, std::int32_t* percents,
                              std::int32_t count);                                                  // 158
  virtual std::int32_t CollectRobotChanges(std::int32_t* ids, std::int32_t* deltas);                // 159
  virtual std::int32_t GetKickTime();                                                               // 160
  virtual std::int32_t SendToOthers(std::int32_t viewer, ChairInfoList* list);                      // 161
  virtual void MakeRobotName(std::int32_t viewer, ChairInfo* info);                                 // 162
  virtual void FillRobotInfo(std::int32_t viewer, ChairInfo* info);                                 // 163
  virtual std::int32_t StoreChairMatrix(std::int32_t viewer, const ChairInfoList* list);            // 164
  virtual void StoreChairList(const ChairInfoList* list);                                           // 165
  // "游戏玩家" and the chair's label, cut to size - 1 bytes.
  virtual void GetDefaultPlayerName(char* out, std::size_t size, std::int32_t chair);               // 166
  virtual std::int32_t GetLockedCount();                                                            // 167
  // Seated users with nIdle 0 whose IsActive() holds, counted afresh at each call; the stored
  // m_nLockedCount plays no part in it.
  virtual std::int32_t CountActiveLocked();                                                         // 168

  // ---- non-virtual members ----
  void SetLockedCount(std::int32_t value);
  // Hands the table a result to apply later (ApplyPendingResult): the table
  // keeps its own copy, at least a whole result record long (zero behind the
  // given bytes), with the argument handed to ReadBaseScore.
  void SetPendingResult(const void* result, std::int32_t size, std::int32_t arg);
  // Cell (viewer, chair) of the chair matrix (8 words), null before its first use.
  const std::int32_t* ChairMatrixCell(std::int32_t viewer, std::int32_t chair) const;
  // The i-th stored chair name (52 bytes), null before its first use.
  const char* StoredChairName(std::int32_t i) const;

  static constexpr int kChairNameStride = 52;
  static constexpr int kMatrixCellWords = 8;

  // ---- fields ----
  std::int32_t m_nRoomID;
  // The resets leave it alone. SetTableInfo copies its kBouts word to m_nBoutCount, and that copy
  // is what IsFirstBout tests.
  ServerTableInfo m_TableInfo{};
  port::CriticalSection m_csTable;  // entered by no operation
  std::int32_t m_nTableNO;
  std::int32_t m_nLevelScale;
  // The constructor turns 0 into 1 and 12 into 8. The field is public, so a later write has to
  // keep that range: 0 would make GetPrevChair divide by zero, and 9 would run the chair loops
  // past the eight array entries.
  std::int32_t m_nChairCount;  // 1..8
  std::uint32_t m_dwOptions;
  std::int32_t m_nExtraParam;
  // Keyed by the unsigned form of nUserID. Seated users and watchers share it, told apart by
  // nVisitor. Taking an entry out destroys the record unless its pointer was moved out first, so
  // the chair slots and watcher lists must be cleared of it as well.
  UserMap m_mapUsers;  // owns its records
  // An entry must not outlive its record. DestroyRecord searches all eight maps for that reason,
  // and code that destroys a watcher's record by another way has to do the same.
  std::array<VisitorMap, MAX_CHAIRS> m_mapChairVisitors{};  // watchers per chair, not owned
  // Null marks a free chair. AddPlayer fills a slot with a pointer to a record that m_mapUsers
  // then owns, so emptying a slot frees no memory.
  std::array<TableUser*, MAX_CHAIRS> m_pChairUsers{};
  // Tied to the user in the chair: ClearChair and a full Reset zero the word, while Reset(0) and
  // ResetGameState keep it for the next game.
  std::uint32_t m_dwPlayerFlags[MAX_CHAIRS]{};
  std::uint32_t m_dwSeatFlags[MAX_CHAIRS]{};
  std::int32_t m_bAllFlag2 = 0;
  std::int32_t m_bSilverGame = 0;
  std::int32_t m_bAllFlag4000 = 0;
  std::int32_t m_bGraceEnabled = 0;
  StartParams m_StartParams{};
  // Zeroed by either kind of Reset. ClearChair does not touch the entry, so it stays after
  // RemovePlayer.
  std::int32_t m_nRobotDelta[MAX_CHAIRS]{};
  std::int32_t m_bMatchLatched = 0;
  std::int32_t m_nBoutCount = 0;
  std::int32_t m_nFirstChair = 0;
  // A team number in 0..7, or -1 for none. The initialiser gives 0, which is a real team; the
  // constructor's Reset(1) replaces it by -1 before the table is used.
  std::int32_t m_nTeamOfChair[MAX_CHAIRS]{};
  std::uint32_t m_dwLastResultFlags = 0;
  std::uint32_t m_dwGraceTick[MAX_CHAIRS]{};
  // Reset fills all 32 bytes with zero, also when full is 0, so the old serial does not carry over
  // into the next game.
  char m_szGameSerial[32]{};
  std::uint32_t m_dwStatus = 0;
  std::uint32_t m_dwStatusTick = 0;
  // -1 while no chair has the turn, which is what clearing the turn state stores; 0 cannot serve
  // for that because it is a real chair.
  std::int32_t m_nCurrentChair = -1;
  std::uint32_t m_dwTurnStartTick = 0;
  std::uint32_t m_dwThinkStartTick = 0;
  std::uint32_t m_dwGameStartTick = 0;
  std::uint32_t m_dwThinkTime[MAX_CHAIRS]{};
  std::int32_t m_bChairSettled[MAX_CHAIRS]{};
  std::uint32_t m_dwChairTurnTick[MAX_CHAIRS]{};
  std::int32_t m_nChairCounter[MAX_CHAIRS]{};
  // Holds CHAIR_READY among other bits. Either kind of Reset zeroes the words, but ready marks set
  // before ResetGameState are still there after it.
  std::uint32_t m_dwChairStatus[MAX_CHAIRS]{};
  std::int32_t m_nChairGameWord[MAX_CHAIRS]{};
  std::int32_t m_bPairFlags[MAX_CHAIRS][MAX_CHAIRS]{};
  std::int32_t m_nBaseScore = 0;
  std::int32_t m_nBaseSilver = 0;
  std::uint32_t m_dwTeamMode = 0;
  std::uint32_t m_dwTurnLimit = 0;
  std::uint32_t m_dwResetTick = 0;
  std::uint32_t m_dwCountdownTick = 0;
  std::int32_t m_nCountdownSeconds = 0;
  std::uint32_t m_dwRankingFlag = 0;
  // Kept across Reset(0) and ResetGameState and zeroed by ClearChair and a full Reset, so the
  // count follows the user in the chair from game to game and is not passed on to the next user.
  std::int32_t m_nIdleBouts[MAX_CHAIRS]{};
  // Cleared with memset, so ChairResult has to stay a plain record: a member such as a string or
  // an owning pointer would be damaged by it.
  ChairResult m_ChairResults[MAX_CHAIRS]{};
  // Goes together with m_nPendingSize and m_nPendingArg: FreePendingResult puts the three to null,
  // 0 and -1 at once. Reset and ResetGameState both call it by way of ClearTurnState, so a waiting
  // result does not survive them.
  std::unique_ptr<std::int32_t[]> m_pPendingResult;
  std::int32_t m_nPendingSize = 0;
  std::int32_t m_nPendingArg = -1;
  // Clearing zeroes the cells but does not shrink the vector, so once it has been used it does not
  // return to the empty state through a reset.
  std::vector<std::int32_t> m_pChairMatrix;  // empty until first used
  std::vector<char> m_pChairNames;           // empty until first used
  port::CriticalSection m_csCounters;
  // Read and written under m_csCounters by GetLockedCount and SetLockedCount; use those two, since
  // direct access to this public field goes round the lock.
  std::int32_t m_nLockedCount = 0;

 protected:
  // Whether c indexes a per-chair array (0..7).
  static bool InChairArray(std::int32_t c) { return c >= 0 && c < MAX_CHAIRS; }
  // The seated user of a chair, or null (also for a chair outside the arrays).
  TableUser* ChairUser(std::int32_t chair) const { return InChairArray(chair) ? m_pChairUsers[chair] : nullptr; }
  // Seated with idle flag 0.
  bool IsTakingPart(std::int32_t chair) const {
    // ChairUser answers null for a bad chair number, so this one test covers an empty chair and a
    // chair outside the arrays.
    TableUser* user = ChairUser(chair);
    return user && user->nIdle == 0;
  }
  std::uint32_t Now() const;
  std::uint32_t ElapsedSince(std::uint32_t tick) const;

 private:
  void FreePendingResult();
  void ClearBuffers();
  // The parts both resets clear: the game's parameters, and the status word
  // with the turn state, per-game chair words and pending result.
  void ClearGameParameters();
  // Called by Reset for both values of full and by ResetGameState, so a new field that belongs to
  // a single game is best cleared here.
  void ClearTurnState();
  // Header words 0, 1, 2 and 6 of a result header.
  void FillHeaderBase(ResultHeader* header, std::int32_t count, std::int32_t recordNo) const;
  // Takes a record out of every chair slot and visitor map, then destroys it.
  void DestroyRecord(std::unique_ptr<TableUser> user);
  // The team is compared as given, without a range check: -1 with sameTeam true finds an
  // unassigned chair, and with sameTeam false an unassigned chair counts as not belonging to a
  // team of 0 or above.
  std::int32_t NextChairMatching(std::int32_t chair, std::int32_t team, bool sameTeam);
  // Hands the chair count to the helper as the length, so entries behind the table's last chair
  // take no part.
  std::int32_t AnyPlayerFlag(std::uint32_t mask) const;
  std::int32_t AnySeatFlag(std::uint32_t mask) const;
  // The silver of a chair for the fixed-fee rule, and whether the chair pays it.
  bool FixedFeeSilver(std::int32_t chair, std::int32_t* silver);
  std::int32_t TakenForRate(std::int32_t stake, std::int32_t base) const;
  void FillOneEntry(GameResultBase* result, std::int32_t chair, ResultEntry* entry);
};
