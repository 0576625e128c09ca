// CCardTable: the card-game layer of the table chain. Over the game-
// independent table it adds what every card game of this family needs: the
// card model's parameters, the chairs' hands as per-index count tables, the
// bottom cards, trump suit and trump rank, each chair's level, the bid and
// trump-call records, the phase steps of a hand, and the settlement of a hand
// by captured points with the level progression that follows.
//
// The card rules are virtual operations, so that a game can replace any of
// them: ranking of cards under a trump suit and trump rank, the search for
// groups, runs and tractors, throw analysis, lead and follow checks, and the
// suit combination maps the follow rules rest on.
//
// Construction installs the given suit, rank and order functions into the
// process-wide CardFunctions, for every caller.
//
// Card indexes: index = suit * R + rank with R = m_nRanksPerSuit (14: the
// index of CardIndex). Trump suit ts is 0..3, or 4 when only the jokers and
// the trump-rank cards are trumps; trump rank tr is 1..13. Comparisons answer
// 1 (the first is higher, or holds), -1 (the second is higher), 0 (equal)
// or -2 (not comparable by that operation).
//
// Section index of the implementation:
//   card_table.cpp         construction, resets, records, teams, levels, phases, card entries
//   card_table_calls.cpp   bidding, trump calling, the bottom and exchange steps, turn time-outs
//   card_table_order.cpp   trump membership, comparison, successors, extremes, suit classes
//   card_table_runs.cpp    runs, tractors and highest groups
//   card_table_throw.cpp   classification and throw analysis
//   card_table_lead.cpp    lead checks and mixed leads
//   card_table_follow.cpp  follow checks, follow choice, suit combination maps
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "rules/card_records.h"
#include "rules/game_table.h"

// The game's record of one throw; only the game's operations read it.
struct CardsThrow;

constexpr int RUN_TABLE_SIZE = 16;

// The construction values of a card table, in the constructor's order. A
// game names its own set once (see PeMkTableSetup); a caller that needs a
// variant changes the fields it needs.
struct CardTableSetup {
  std::int32_t roomId;
  std::int32_t tableNo;
  std::int32_t levelScale;
  std::int32_t chairCount;
  std::uint32_t options;
  std::int32_t extraParam;
  std::int32_t unused;
  std::int32_t cardCount;
  std::int32_t deckCount;
  std::int32_t handLimit;
  std::int32_t bottomCount;
  std::int32_t indexCount;
  std::int32_t ranksPerSuit;
  std::int32_t rankCountLen;
  const std::int32_t* runMinGroups;
  std::int32_t throwTime;
  std::int32_t cardParamB;
  std::int32_t cardParamA;
  std::int32_t bidWinAt;
  std::int32_t lowBidWinAt;
  std::int32_t defaultBid;
  std::int32_t cardParamC;
  std::int32_t bidFinishTime;
  std::int32_t callFinishTime;
  std::int32_t scoreStep;
  std::int32_t scoreThreshold;
  std::int32_t lowestLevel;
  std::int32_t highestLevel;
  CardPropertyFn suitFn;
  CardPropertyFn rankFn;
  CardTrumpFn orderFn;
};

class CCardTable : public CGameTable {
 public:
  // Arguments 1-7 are those of CGameTable. runMinGroups (16 words, copied
  // when not null) gives per group size the least number of consecutive
  // groups that make a run, 0 = no runs of that size. The last three are
  // installed into CardFunctions before anything else of the layer is set up.
  CCardTable(std::int32_t roomId, std::int32_t tableNo, std::int32_t levelScale, std::int32_t chairCount,
             std::uint32_t options, std::int32_t extraParam, std::int32_t unused, std::int32_t cardCount,
             std::int32_t deckCount, std::int32_t handLimit, std::int32_t bottomCount, std::int32_t indexCount,
             std::int32_t ranksPerSuit, std::int32_t rankCountLen, const std::int32_t* runMinGroups,
             std::int32_t throwTime, std::int32_t cardParamB, std::int32_t cardParamA, std::int32_t bidWinAt,
             std::int32_t lowBidWinAt, std::int32_t defaultBid, std::int32_t cardParamC, std::int32_t bidFinishTime,
             std::int32_t callFinishTime, std::int32_t scoreStep, std::int32_t scoreThreshold,
             std::int32_t lowestLevel, std::int32_t highestLevel, CardPropertyFn suitFn, CardPropertyFn rankFn,
             CardTrumpFn orderFn);
  // The same from a set of construction values.
  explicit CCardTable(const CardTableSetup& setup);
  ~CCardTable() override;

  // ---- overrides of the table base ----
  void Reset(std::int32_t full) override;
  void ClearChair(std::int32_t chair) override;
  void ResetGameState() override;
  std::int32_t StartGame(std::int32_t* outChair, std::int32_t silverMultiplier, std::int32_t minSilver,
                         std::int32_t feePerHundred, std::int32_t escapeCap, std::int32_t escapeFeePercent,
                         std::int32_t winLimit, std::int32_t roomKind, std::int32_t fixedFee,
                         std::int32_t silverBaseCap, std::int32_t durationCap, std::int32_t baseScore,
                         std::int32_t minScore, std::int32_t maxScore, std::int32_t playerBoutLimit,
                         std::int32_t tableBoutLimit, std::int32_t leastReady, std::int32_t ratePerTenThousand,
                         std::int32_t rateThreshold) override;
  std::int32_t PrepareNextGame(const void* result, std::int32_t size) override;
  std::int32_t GetStartDataSize() override;  // 1096
  void FillStartData(void* buffer, std::int32_t size, std::int32_t a, std::int32_t b) override;
  void FillTableData(void* buffer, std::int32_t size, std::int32_t a, std::int32_t b) override;
  std::int32_t GetGameResultSize() override;  // 652
  // The record must be a whole CardGameResult (GetGameResultSize bytes).
  std::int32_t FillGameResult(GameResultBase* result, std::int32_t a, std::int32_t b) override;
  std::uint32_t GetResultFlag1(GameResultBase* result, std::int32_t a) override;
  std::uint32_t GetResultFlag2(GameResultBase* result, std::int32_t a) override;
  std::int32_t IsGameIdle() override;
  std::int32_t IsSameTeam(std::int32_t chairA, std::int32_t chairB) override;
  std::uint32_t OnGameStarted() override;
  std::int32_t SettleScores(GameResultBase* result, std::int32_t a, std::int32_t b, std::int32_t* deltas) override;
  std::int32_t IsOpponent(GameResultBase* result, std::int32_t a, std::int32_t chair) override;
  std::int32_t IsPlaying(std::int32_t a, std::int32_t b) override;
  std::int32_t CheckTurnTimeout(std::int32_t chair, std::int32_t seconds) override;

  // ---- operations the card layer adds, in slot order ----
  // Table, chairs and card entries.
  virtual void ReadThrowTimes();                                                                     // 169
  virtual std::string GetIniFileName();                                                              // 170
  virtual std::int32_t QueryMinusOne1(std::int32_t a);                                               // 171
  virtual std::int32_t QueryMinusOne2(std::int32_t a);                                               // 172
  // Fills n outputs with -1, then appends, index by index, every valid input
  // id whose card index has a non-zero flag.
  virtual void FilterCardsBySuit(const std::int32_t* flags, const CardId* ids, std::int32_t n, CardId* out);  // 173
  // Fills 64 outputs with -1 and appends, per index, as many ids of the
  // owner's cards as the count asks (FindCardOfIndex); answers how many.
  virtual std::int32_t CountsToCards(const std::int32_t* counts, CardId* out, std::int32_t owner);   // 174
  // The first of m_nCardCount records of the owner in a hand with that index
  // gets state CARD_OUT, and its id is answered; -1 when none (or no records).
  virtual CardId FindCardOfIndex(CardRecord* entries, std::int32_t owner, std::int32_t index);       // 175
  virtual std::int32_t SumIndexCounts(const std::int32_t* counts);                                   // 176
  virtual std::int32_t SumSuitCounts(const std::int32_t* counts);                                    // 177
  virtual std::int32_t GetCardIndexOf(CardId card);                                                  // 178
  virtual std::int32_t FirstUsedIndex(const std::int32_t* counts);                                   // 179
  virtual std::int32_t FirstUsedSuit(const std::int32_t* counts);                                    // 180
  virtual void ShuffleDeck();                                                                        // 181
  virtual void SortCardArray(const std::vector<std::uint32_t>& ids);                                 // 182
  virtual std::int32_t QueryFalse1();                                                                // 183
  virtual std::int32_t PickRandomChair();                                                            // 184
  virtual std::int32_t GetHandSize();                                                                // 185
  virtual std::int32_t InitHands();                                                                  // 186
  virtual std::int32_t GetHalfCardCount();                                                           // 187
  virtual std::int32_t QueryFalse2();                                                                // 188
  virtual std::int32_t GetBankerChair();                                                             // 189
  virtual std::int32_t PickRandomBanker(std::int32_t a, std::int32_t b);                             // 190
  virtual std::int32_t GetStartChair(std::int32_t a, std::int32_t b);                                // 191
  // 1 when the current chair is not on the banker's team.
  virtual std::int32_t IsOpponentTurn(const CardId* winningCards);                                   // 192
  virtual void FillGameData(void* buffer, std::int32_t size);                                        // 193

  // Phase steps of a hand.
  virtual std::uint32_t EndCallPhase();                                                              // 194
  virtual std::uint32_t EndBottomPhase();                                                            // 195
  virtual std::uint32_t StartThrowPhase();                                                           // 196
  virtual std::uint32_t SetWaitingThrow();                                                           // 197
  virtual std::int32_t GetChairWaitSeconds(std::int32_t a);                                          // 198
  virtual std::int32_t GetDefaultWaitSeconds();                                                      // 199
  virtual std::int32_t GetActingChair();                                                             // 200

  // Throw analysis.
  // The COMB_ kind of the whole set; 0 for no cards.
  virtual std::int32_t ClassifyCards(const CardId* ids, std::int32_t n, std::int32_t ts, std::int32_t tr);  // 201
  virtual std::int32_t IsJokerCard(CardId card);                                                     // 202
  virtual std::int32_t IsFiveTenKingSet(const std::int32_t* counts, std::int32_t a, std::int32_t b);  // 203
  // The index holding at least g cards with the largest mapped value, or -1.
  virtual std::int32_t FindBestIndexWithCount(const std::int32_t* counts, std::int32_t m, std::int32_t g);  // 204
  // The index holding at least g cards with the smallest weighted value above the threshold, or -1.
  virtual std::int32_t FindBestGroupWeighted(const std::int32_t* counts, std::int32_t m, std::int32_t g,
                                             std::int32_t threshold);                                // 205
  // Fills readings of the requested kinds (COMB_ bits); 1 when any is in use.
  virtual std::int32_t AnalyseThrow(std::int32_t chair, const CardId* ids, std::int32_t n, ThrowAnalysis* analysis,
                                    std::int32_t request);                                           // 206
  // 1 when a reading beats the combination on the table; that reading is then the only one left.
  virtual std::int32_t CheckFollowThrow(const ThrowCombination* lead, ThrowAnalysis* analysis);     // 207
  // Reduces a first throw to its best reading; 1.
  virtual std::int32_t CheckFirstThrow(ThrowAnalysis* analysis);                                     // 208
  // Moves up to m source ids of the index (and suit, unless -1) to the end of
  // the destination's valid prefix; m moved ids are then sorted by value.
  // Answers how many moved.
  virtual std::int32_t PickCardsOfIndex(CardId* dst, std::int32_t dstSize, CardId* src, std::int32_t srcSize,
                                        std::int32_t index, std::int32_t m, std::int32_t suit);      // 209
  virtual std::int32_t AddSingles(const CardId* ids, std::int32_t n, std::int32_t count, ThrowAnalysis* analysis);  // 210
  virtual std::int32_t MatchSingle(const CardId* ids, std::int32_t n, ThrowCombination* entry);      // 211
  virtual std::int32_t AddPairs(const CardId* ids, std::int32_t n, std::int32_t count, ThrowAnalysis* analysis);  // 212
  virtual std::int32_t MatchPairs(const CardId* ids, std::int32_t n, const std::int32_t* counts, std::int32_t m,
                                  ThrowCombination* entry);                                          // 213
  virtual std::int32_t AddFiveTenKing(const CardId* ids, std::int32_t n, std::int32_t count,
                                      ThrowAnalysis* analysis);                                      // 214
  virtual std::int32_t MatchFiveTenKing(const CardId* ids, std::int32_t n, const std::int32_t* counts,
                                        std::int32_t m, ThrowCombination* entry);                    // 215
  virtual std::int32_t AddThreeOfAKind(const CardId* ids, std::int32_t n, std::int32_t count,
                                       ThrowAnalysis* analysis);                                     // 216
  virtual std::int32_t MatchTriples(const CardId* ids, std::int32_t n, const std::int32_t* counts, std::int32_t m,
                                    ThrowCombination* entry);                                        // 217
  virtual std::int32_t AddPairRuns(const CardId* ids, std::int32_t n, std::int32_t count, ThrowAnalysis* analysis);  // 218
  virtual std::int32_t MatchPairRuns(const CardId* ids, std::int32_t n, const std::int32_t* counts, std::int32_t m,
                                     ThrowCombination* entry, std::int32_t pairs);                   // 219
  virtual std::int32_t AddTripleRuns(const CardId* ids, std::int32_t n, std::int32_t count,
                                     ThrowAnalysis* analysis);                                       // 220
  virtual std::int32_t MatchTripleRuns(const CardId* ids, std::int32_t n, const std::int32_t* counts,
                                       std::int32_t m, ThrowCombination* entry, std::int32_t triples);  // 221
  virtual std::int32_t AddMixedThrow(const CardId* ids, std::int32_t n, std::int32_t count, ThrowAnalysis* analysis);  // 222
  // 1 for every throw; the game checks its own. out receives the throw's 64 cards.
  virtual std::int32_t ValidateThrow(const CardsThrow* record, CardId* out);                         // 223

  // Tricks and cards.
  virtual std::uint32_t EnterThrowPhase(CardsThrow* record);                                         // 224
  virtual std::int32_t FindTrickWinner();                                                            // 225
  virtual std::int32_t GetThrowExtra();                                                              // 226
  virtual std::int32_t EndThrow(CardsThrow* record);                                                 // 227
  // The one suit class of the cards, else the class of the first valid one.
  virtual std::int32_t FindFollowCards(const CardId* ids, std::int32_t n, std::int32_t ts, std::int32_t tr);  // 228
  virtual std::int32_t GetCardSuitIndex(CardId card);                                                // 229
  virtual std::int32_t GetCardRankIndex(CardId card);                                                // 230
  virtual std::int32_t GetCardPoints(CardId card);                                                   // 231
  virtual void CollectPointCard(CardId card);                                                        // 232
  virtual std::int32_t AwardTrickPoints(std::int32_t chair);                                         // 233
  virtual std::int32_t GetChairCards(std::int32_t chair, CardId* out);                               // 234
  // 1 when every id that is not -1 has a card record owned by the chair.
  virtual std::int32_t IsCardInHand(std::int32_t chair, const CardId* ids, std::int32_t n);          // 235
  virtual CardRecord* FindCardOwner(CardId card);                                                    // 236
  virtual std::int32_t GetSingleSuitClass(const std::int32_t* counts, std::int32_t ts, std::int32_t tr);  // 237
  // How many of the first n ids have that card index.
  virtual std::int32_t GetIndexCount(const CardId* ids, std::int32_t n, std::int32_t index);         // 238
  virtual std::int32_t GetOptionValue(std::int32_t kindBits);                                        // 239
  virtual std::int32_t GetWinningCards(std::int32_t chair, CardId* out);                             // 240
  // The trump rank handed to the card functions: 0 in the card layer.
  virtual std::int32_t GetTrumpRank();                                                               // 241
  // Ids from 0 to m_nCardCount - 1 among the first n.
  virtual std::int32_t GetCardCount(const CardId* ids, std::int32_t n);                              // 242

  // Teams, levels and settlement.
  // The chair's partner.
  virtual std::int32_t NextPlayingChair(std::int32_t chair);                                         // 243
  virtual void MarkTeams();                                                                          // 244
  virtual std::int32_t QueryFalse3();                                                                // 245
  // The next banker; needs only a whole CardGameResult.
  virtual std::int32_t ChooseBanker(CardGameResult* result, std::int32_t a, std::int32_t defendersWon);  // 246
  // The multiplier of the bottom points.
  virtual std::int32_t CountValidCards(const CardId* ids);                                           // 247
  // Advances the winning side's levels; answers the wrap count.
  virtual std::int32_t CalcResult(CardGameResult* result, std::int32_t a, std::int32_t& defendersWon,
                                  std::int32_t& wraps);                                              // 248
  // Level steps of the hand; sets defendersWon when the defenders reached the threshold.
  virtual std::int32_t CalcLevelChange(CardGameResult* result, std::int32_t a, std::int32_t& defendersWon);  // 249
  virtual std::int32_t AdvanceLevel(std::int32_t chair, std::int32_t steps, std::int32_t& wraps);    // 250
  virtual std::int32_t IsStopLevel(std::int32_t level);                                              // 251
  virtual std::int32_t FilterNewLevel(std::int32_t oldLevel, std::int32_t newLevel);                 // 252
  virtual std::int32_t GetTrumpSuit();                                                               // 253
  virtual std::int32_t GetTrumpRankValue();                                                          // 254
  virtual std::int32_t InitChairLevels();                                                            // 255
  virtual std::int32_t GetNextTrumpSuit(const void* result, std::int32_t size);                      // 256
  virtual std::int32_t GetNextTrumpRank(const void* result, std::int32_t size);                      // 257
  virtual CardId MakeCardId(std::int32_t suit, std::int32_t rank);                                   // 258
  // Points of the 64 ids that are not negative.
  virtual std::int32_t SumPoints(std::int32_t a, const CardId* ids, std::int32_t b);                 // 259
  // Points of the first m_nBottomCount ids.
  virtual std::int32_t SumPointsOf(const CardId* ids);                                               // 260
  virtual std::int32_t QueryFalse4(std::int32_t a, std::int32_t b, std::int32_t c);                  // 261
  virtual std::int32_t QueryFalse5(std::int32_t a, std::int32_t b, std::int32_t c);                  // 262
  virtual std::int32_t QueryTrue5(std::int32_t a, std::int32_t b, std::int32_t c);                   // 263
  virtual std::int32_t CountChairCards(std::int32_t chair);                                          // 264
  virtual std::int32_t GetDefenderPoints();                                                          // 265

  // Bidding, trump calling, the bottom and exchange steps. The operations that
  // take a chair's request first make sure that it may act now (see
  // AcceptChairRequest); a request that may not is answered 0 with a log line.
  // Records the bid; finished (set to 0 by the caller) becomes 1 when the
  // bidding is decided, otherwise the turn passes on. 0 for a refused request
  // and for a bid beyond the 32 places of the bid list.
  virtual std::int32_t OnBid(const BidRequest* request, std::int32_t& finished);                     // 266
  // Ends the bidding: the winner gets the turn and the teams are marked; 1.
  virtual std::int32_t FinishBidding();                                                              // 267
  virtual std::int32_t QueryTrue6(std::int32_t a);                                                   // 268
  // A call or a pass (count 0) in the calling phase: 1 accepted, 0 refused.
  virtual std::int32_t OnCallTrump(const CallRequest* request);                                      // 269
  // 0 while some chair has not passed; else fixes the trump and the banker,
  // moves on to the bottom phase and gives the banker the bottom; 1.
  virtual std::int32_t FinishCalling();                                                              // 270
  virtual std::int32_t CompareValues(std::int32_t a, std::int32_t b);                                // 271
  // The best caller in the table's first hand or after a redraw, else the first chair.
  virtual std::int32_t GetBanker();                                                                  // 272
  // The banker's bottom step is over: the throwing starts with the banker; 1.
  virtual std::int32_t OnBottomDone(const RequestHead* record);                                      // 273
  // A chair's bottom call in the exchange phase: 0 refused, else 1.
  virtual std::int32_t OnSetBottom(const CallRequest* request);                                      // 274
  // The status word after the step (0 for a refused request).
  virtual std::uint32_t OnExchange(const CallRequest* request);                                      // 275
  // Passes the turn (a second card of 0) or gives it to the chair; 1, or 0 when refused.
  virtual std::int32_t OnExchangeDone(const CallRequest* request);                                   // 276
  virtual std::int32_t QueryFalse6();                                                                // 277
  virtual void MoveBottomToBanker();                                                                 // 278
  virtual void AfterBottomDone(const RequestHead* record);                                           // 279

  // Leads.
  // The lead's COMB_ kind, COMB_NONE for an accepted mixed lead, 0 when refused.
  virtual std::int32_t CheckLead(const CardId* ids, std::int32_t n, std::int32_t ts, std::int32_t tr);  // 280
  // CheckLead, and for an accepted mixed lead 0 when the other cards can beat a part of it.
  virtual std::int32_t CheckLeadAgainstOthers(const CardId* others, const CardId* thrown, std::int32_t n,
                                              std::int32_t ts, std::int32_t tr);                     // 281
  virtual std::int32_t RunKindOfGroupSize(std::int32_t g);                                           // 282
  virtual std::int32_t KindOfGroupSize(std::int32_t g);                                              // 283
  // 1 when the set is exactly k cards of one index.
  virtual std::int32_t IsUniformGroup(const std::int32_t* counts, std::int32_t k);                   // 284
  virtual std::int32_t IsFiveTenKing(const std::int32_t* counts);                                    // 285
  // Runs: every index holds exactly g cards and each is the successor of the
  // one below, at least m groups.
  virtual std::int32_t IsRunCombination(const std::int32_t* counts, std::int32_t m, std::int32_t g, std::int32_t ts,
                                        std::int32_t tr);                                            // 286
  virtual std::int32_t IsConsecutiveGroups(const std::int32_t* counts, std::int32_t m, std::int32_t g,
                                           std::int32_t ts, std::int32_t tr);                        // 287
  // 1 when the chair's turn has run out (a settled chair gets one second).
  virtual std::int32_t IsChairTimedOut(std::int32_t chair);                                          // 288

  // Follows.
  // 1 when the follow keeps the lead's count, the led class as far as the
  // hand holds it, and (RULE_MIXED_LEAD) the lead's structure.
  virtual std::int32_t CheckFollow(const CardId* hand, std::int32_t n, const CardId* follow, std::int32_t followCount,
                                   std::int32_t suitClass, std::int32_t leadCount, const CardId* lead,
                                   std::int32_t ts, std::int32_t tr);                                // 289
  // Fills out (n entries) with k cards of the hand to follow with; 1.
  virtual std::int32_t ChooseFollowCards(const CardId* hand, std::int32_t n, CardId* out, std::int32_t suitClass,
                                         std::int32_t k, const CardId* lead, std::int32_t ts, std::int32_t tr);  // 290
  virtual std::int32_t ChooseFollowCardsEx(const CardId* hand, std::int32_t n, CardId* out, std::int32_t suitClass,
                                           std::int32_t k, const CardId* lead, std::int32_t ts, std::int32_t tr,
                                           std::int32_t flag);                                       // 291
  // Check (resolve 0): 1 when no part of the thrown cards can be beaten by a
  // hand. Resolve: 1, out (64 ids) receiving the part the leader must play.
  // 0 when the thrown cards are not of one suit class.
  virtual std::int32_t ResolveMixedLead(const std::int32_t* thrown, std::int32_t chair, const CardCountTable* hands,
                                        std::int32_t resolve, CardId* out, std::int32_t ts, std::int32_t tr);  // 292
  virtual std::int32_t ResolveMixedLeadIds(const CardId* thrown, std::int32_t chair, const CardCountTable* hands,
                                           std::int32_t resolve, CardId* out, std::int32_t ts, std::int32_t tr);  // 293

  // Suit classes.
  virtual std::int32_t CountOfSuitClass(const std::int32_t* counts, std::int32_t suitClass, std::int32_t ts,
                                        std::int32_t tr);                                            // 294
  virtual std::int32_t CountIdsOfSuitClass(const CardId* ids, std::int32_t n, std::int32_t suitClass,
                                           std::int32_t ts, std::int32_t tr);                        // 295
  virtual std::int32_t GetIndexSuitClass(std::int32_t index, std::int32_t ts, std::int32_t tr);      // 296
  virtual std::int32_t GetCardSuitClass(CardId card, std::int32_t ts, std::int32_t tr);              // 297
  // Number of different suit classes among the valid ids.
  virtual std::int32_t CountBySuitClass(const CardId* ids, std::int32_t n, std::int32_t ts, std::int32_t tr);  // 298

  // Trump membership.
  virtual std::int32_t IsFixedTrump(std::int32_t suit, std::int32_t rank, std::int32_t runFlag, std::int32_t ts,
                                    std::int32_t tr);                                                // 299
  virtual std::int32_t IsTrump(std::int32_t suit, std::int32_t rank, std::int32_t ts, std::int32_t tr);  // 300

  // Runs and groups in a hand of counts. With take, the found cards leave the
  // hand. want: 0 asks for the whole run found (its length is written back),
  // else exactly that many groups.
  virtual std::int32_t FindRunFrom(std::int32_t n, std::int32_t g, std::int32_t* counts, std::int32_t suitClass,
                                   std::int32_t* out, std::int32_t take, std::int32_t& want, std::int32_t ts,
                                   std::int32_t tr);                                                 // 301
  virtual std::int32_t FindTractor(std::int32_t n, std::int32_t g, std::int32_t* counts, std::int32_t suitClass,
                                   std::int32_t* out, std::int32_t take, std::int32_t& want, std::int32_t ts,
                                   std::int32_t tr);                                                 // 302
  // Sets out[k] = g at the highest index k of the class holding g cards (out is not cleared).
  virtual std::int32_t FindHighestGroup(std::int32_t g, std::int32_t* counts, std::int32_t suitClass,
                                        std::int32_t* out, std::int32_t take, std::int32_t ts, std::int32_t tr);  // 303

  // Comparison.
  virtual std::int32_t CompareCounts(const std::int32_t* a, const std::int32_t* b, std::int32_t ts, std::int32_t tr);  // 304
  virtual std::int32_t CompareFirstIndex(const std::int32_t* a, const std::int32_t* b, std::int32_t ts,
                                         std::int32_t tr);                                           // 305
  virtual std::int32_t CompareCardIdsForSort(CardId a, CardId b, std::int32_t ts, std::int32_t tr);  // 306
  virtual std::int32_t CompareCards(std::int32_t a, std::int32_t b, std::int32_t holding, std::int32_t runFlag,
                                    std::int32_t ts, std::int32_t tr);                               // 307
  virtual std::int32_t CompareCardIds(CardId a, CardId b, std::int32_t holding, std::int32_t runFlag, std::int32_t ts,
                                      std::int32_t tr);                                              // 308
  virtual std::int32_t CompareFixedTrumps(std::int32_t suitA, std::int32_t rankA, std::int32_t suitB,
                                          std::int32_t rankB, std::int32_t holding, std::int32_t runFlag,
                                          std::int32_t ts, std::int32_t tr);                         // 309
  virtual std::int32_t CompareRanks(std::int32_t suitA, std::int32_t rankA, std::int32_t suitB, std::int32_t rankB,
                                    std::int32_t holding, std::int32_t runFlag, std::int32_t ts, std::int32_t tr);  // 310
  virtual std::int32_t CompareSuitRank(std::int32_t suitA, std::int32_t rankA, std::int32_t suitB,
                                       std::int32_t rankB, std::int32_t holding, std::int32_t ts, std::int32_t tr);  // 311
  // Successors in a run (the run flag moves the trump suit's trump-rank card
  // into its suit under RULE_TRUMP_RANK_IN_SUIT).
  virtual std::int32_t IsSuccessorIndex(std::int32_t a, std::int32_t b, std::int32_t runFlag, std::int32_t ts,
                                        std::int32_t tr);                                            // 312
  virtual std::int32_t IsNextFixedTrump(std::int32_t suitA, std::int32_t rankA, std::int32_t suitB,
                                        std::int32_t rankB, std::int32_t runFlag, std::int32_t ts, std::int32_t tr);  // 313
  virtual std::int32_t IsNextTrumpSuitCard(std::int32_t suitA, std::int32_t rankA, std::int32_t suitB,
                                           std::int32_t rankB, std::int32_t runFlag, std::int32_t ts,
                                           std::int32_t tr);                                         // 314
  virtual std::int32_t IsNextPlainCard(std::int32_t suitA, std::int32_t rankA, std::int32_t suitB,
                                       std::int32_t rankB, std::int32_t ts, std::int32_t tr);        // 315
  virtual std::int32_t IsAcrossTrumpRank(std::int32_t suitA, std::int32_t rankA, std::int32_t suitB,
                                         std::int32_t rankB, std::int32_t ts, std::int32_t tr);      // 316
  virtual std::int32_t IsOffSuitTrumpRank(std::int32_t suit, std::int32_t rank, std::int32_t runFlag,
                                          std::int32_t ts, std::int32_t tr);                         // 317
  // Extremes: -1 for an empty table (the lowest index answers 0 then).
  virtual std::int32_t FindHighestIndex(const std::int32_t* counts, std::int32_t runFlag, std::int32_t ts,
                                        std::int32_t tr);                                            // 318
  virtual std::int32_t GetHighestPlainTrumpIndex(std::int32_t runFlag, std::int32_t ts, std::int32_t tr);  // 319
  virtual std::int32_t NextPlainIndexInSuit(std::int32_t index, std::int32_t ts, std::int32_t tr);   // 320
  virtual std::int32_t NextPlainTrumpIndex(std::int32_t index, std::int32_t runFlag, std::int32_t ts,
                                           std::int32_t tr);                                         // 321
  virtual std::int32_t FindLowestIndex(const std::int32_t* counts, std::int32_t runFlag, std::int32_t ts,
                                       std::int32_t tr);                                             // 322
  virtual CardId FindLowestCard(const CardId* ids, std::int32_t n, std::int32_t runFlag, std::int32_t ts,
                                std::int32_t tr);                                                    // 323
  // a is the combination already on the table.
  virtual std::int32_t CompareCombinations(const std::int32_t* a, std::int32_t kindA, const std::int32_t* b,
                                           std::int32_t kindB, std::int32_t ts, std::int32_t tr);    // 324
  virtual std::int32_t CompareThrowSets(std::int32_t n, const CardId* a, std::int32_t kindA, const CardId* b,
                                        std::int32_t kindB, std::int32_t ts, std::int32_t tr);       // 325
  // -1 when an all-trump answer copies the structure of a plain lead (kind and
  // out then name its leading part), else 1.
  virtual std::int32_t AnalyseMixedLead(std::int32_t n, const CardId* lead, std::int32_t unusedA, const CardId* follow,
                                        std::int32_t unusedB, std::int32_t* out, std::int32_t& kind, std::int32_t ts,
                                        std::int32_t tr);                                            // 326

  // Structure matching and suit combination maps.
  // mode 0 checks that the follow copies the lead's structure as far as the
  // hand allows; mode 1 adds a choice of hand cards to the follow table.
  virtual std::int32_t SplitIntoCombinations(const std::int32_t* lead, std::int32_t suitClass,
                                             const std::int32_t* hand, std::int32_t* follow, std::int32_t mode,
                                             std::int32_t ts, std::int32_t tr);                      // 327
  virtual std::int32_t SplitCards(const CardId* lead, std::int32_t n, std::int32_t suitClass, const std::int32_t* hand,
                                  std::int32_t* follow, std::int32_t mode, std::int32_t ts, std::int32_t tr);  // 328
  // Takes the cards of the class out of counts into the map, largest structures first.
  virtual std::int32_t BuildSuitCombinationMap(std::int32_t* counts, std::int32_t suitClass, SuitCombinationMap* map,
                                               std::int32_t ts, std::int32_t tr);                    // 329
  virtual void FreeSuitCombinationMap(SuitCombinationMap* map);                                      // 330
  virtual std::int32_t HasCombination(const SuitCombinationMap* map, std::int32_t bucket, std::int32_t g);  // 331
  virtual std::int32_t TakeCombinationOf(SuitCombinationMap* map, std::int32_t bucket, std::int32_t g,
                                         std::int32_t* out, std::int32_t suitClass, std::int32_t ts,
                                         std::int32_t tr);                                           // 332
  virtual std::int32_t RemoveCombinationCovering(SuitCombinationMap* map, std::int32_t bucket, std::int32_t g,
                                                 const std::int32_t* cards, std::int32_t suitClass, std::int32_t ts,
                                                 std::int32_t tr);                                   // 333
  // k = 0: the cards of out leave the combination when it holds them all;
  // k > 0: g cards of each of its first k indexes move to out. What is left
  // is split into the map again; the element leaves its bucket.
  virtual std::int32_t TakeCombination(SuitCombinationMap* map, std::int32_t bucket, std::int32_t g,
                                       std::int32_t element, std::int32_t k, std::int32_t* out,
                                       std::int32_t suitClass, std::int32_t ts, std::int32_t tr);    // 334
  virtual std::int32_t CountMapCards(const SuitCombinationMap* map);                                 // 335
  virtual std::int32_t CollectMapCards(const SuitCombinationMap* map, std::int32_t* out);            // 336
  virtual std::int32_t CountGroupsInMap(const SuitCombinationMap* map, std::int32_t g);              // 337
  virtual std::int32_t MapHasCards(const SuitCombinationMap* map, const std::int32_t* cards);        // 338
  virtual std::int32_t RemoveCardsFromMap(SuitCombinationMap* map, const std::int32_t* cards, std::int32_t suitClass,
                                          std::int32_t ts, std::int32_t tr);                         // 339
  // 1 for the inner game-message ids the layer knows.
  virtual std::int32_t IsGameMessageId(std::int32_t id);                                             // 340

  // ---- fields ----
  std::int32_t m_nCardCount;
  std::int32_t m_nDeckCount;
  std::int32_t m_nHandLimit;
  std::int32_t m_nBottomCount;   // 0..32
  std::int32_t m_nIndexCount;    // entries of a count table looked at, 0..64
  std::int32_t m_nRanksPerSuit;  // at least 1
  std::int32_t m_nRankCountLen;  // 0..64
  std::int32_t m_nRunMinGroups[RUN_TABLE_SIZE]{};
  std::int32_t m_nFirstThrowTime;
  std::int32_t m_nOtherThrowTime;
  std::int32_t m_nCardParamA;
  std::int32_t m_nCardParamB;
  std::int32_t m_nBidWinAt;
  std::int32_t m_nLowBidWinAt;
  std::int32_t m_nDefaultBid;
  std::int32_t m_nCardParamC;
  std::int32_t m_nBidFinishTime;
  std::int32_t m_nCallFinishTime;
  std::int32_t m_nScoreStep;
  std::int32_t m_nScoreThreshold;
  std::int32_t m_nLowestLevel;
  std::int32_t m_nHighestLevel;
  std::int32_t m_nScoreHistory[MAX_CHAIRS][SCORE_HISTORY_GAMES]{};
  std::int32_t m_nScoreTotal[MAX_CHAIRS]{};
  std::int32_t m_nFinalLevel = 0;  // 0 = no final level
  std::int32_t m_nTrumpSuit = 0;
  std::int32_t m_nTrumpRank = 0;
  std::int32_t m_nChairLevel[MAX_CHAIRS]{};
  CardCountTable m_nHandCounts[MAX_CHAIRS]{};
  CardId m_nBottomCards[MAX_BOTTOM_CARDS]{};
  std::int32_t m_nBidCount = 0;
  BidRecord m_Bids[MAX_BIDS]{};
  std::int32_t m_nCurrentBid = 0;
  std::int32_t m_nCallCount = 0;
  std::int32_t m_nBestCaller = -1;
  TrumpCallRecord m_Calls[MAX_CHAIRS]{};
  std::int32_t m_nCallExtra = 0;

 protected:
  // Suit and rank of a card index.
  std::int32_t SuitOf(std::int32_t index) const { return index / m_nRanksPerSuit; }
  std::int32_t RankOf(std::int32_t index) const { return index % m_nRanksPerSuit; }
  // Index of rank r of a suit class, or -1 when it falls outside a count table.
  std::int32_t IndexOf(std::int32_t suitClass, std::int32_t rank) const;
  // The least run length of group size g (0 outside the table).
  std::int32_t RunMinimum(std::int32_t g) const;
  // Group sizes from the number of decks down, held inside the run table.
  std::int32_t LargestGroup() const;
  // A count table of the first n ids, counted with the rule option word;
  // answers the number of valid ids.
  std::int32_t CountIds(const CardId* ids, std::int32_t n, std::int32_t* counts) const;
  // The steps of the hand from the points, the threshold and the step;
  // defendersWon is set when the points reach the threshold.
  std::int32_t LevelSteps(std::int32_t points, std::int32_t& defendersWon) const;
  // Whether a chair's request may act now: the chair is one of the table's,
  // the request names this table and the user seated at that chair, the
  // status word holds one of the phase bits and, with turn, the chair has the
  // turn. Otherwise one log line naming the operation, and false. The caller
  // puts the sender's user id (known from its connection) in the request.
  bool AcceptChairRequest(const char* operation, const RequestHead& head, std::uint32_t phases, bool turn);
  // Judges a call or a pass against the best call so far and records it
  // (the rules of OnCallTrump without the request checks); 1 or 0.
  std::int32_t JudgeCall(const CallRequest& request);

 private:
  // The visiting order of runs: candidate indexes ascending by card order.
  std::vector<std::int32_t> OrderedIndexes(const std::int32_t* counts, std::int32_t least, std::int32_t suitClass,
                                           bool anyClass, std::int32_t ts, std::int32_t tr);
  // Whether the ace-two rule lets the ace group of the class stand below its two.
  bool AceTwoApplies(const std::int32_t* counts, std::int32_t suitClass, std::int32_t g, bool exactly,
                     std::int32_t tr) const;
  // Matches one lead combination of `bucket` groups of g cards against the
  // hand (check or choose mode); stop is set when the matching as a whole
  // ends with the answer.
  std::int32_t MatchLeadCombination(SuitCombinationMap& handMap, SuitCombinationMap& followMap,
                                    std::int32_t* follow, std::int32_t bucket, std::int32_t g,
                                    std::int32_t& remaining, std::int32_t mode, std::int32_t suitClass,
                                    std::int32_t ts, std::int32_t tr, bool& stop);
  // Takes the thrown cards apart into their components (runs by group size
  // from the number of decks down, then groups) and hands each to
  // visit(g, run, part); false as soon as visit answers false.
  template <typename Visit>
  bool ForEachComponent(std::int32_t* thrown, std::int32_t suitClass, std::int32_t ts, std::int32_t tr, Visit visit);
  // Whether a component of thrown cards loses to the best of its shape in a hand.
  bool ComponentLoses(std::int32_t g, bool run, const std::int32_t* part, const std::int32_t* hand,
                      std::int32_t suitClass, std::int32_t ts, std::int32_t tr);
  // The structured choice of follow cards: the hand's cards of the indexes
  // the lead's structure picks, at most k of them, into out (n places).
  void ChooseStructure(const CardId* hand, std::int32_t n, CardId* out, std::int32_t suitClass, std::int32_t k,
                       const CardId* lead, std::int32_t ts, std::int32_t tr);
  // Appends hand cards to out (n places) until it holds k: those of the class
  // not yet in out, in hand order, then with withOthers those of other
  // classes, in hand order or from the end backwards.
  void TopUpFollow(const CardId* hand, std::int32_t n, CardId* out, std::int32_t suitClass, std::int32_t k,
                   bool withOthers, bool othersFromEnd, std::int32_t ts, std::int32_t tr);
  // Sets a reading's fields and its cards: the first `count` valid ids.
  void FillFromThrowEntry(ThrowCombination* entry, std::int32_t kind, std::int32_t mask, std::int32_t value,
                          const CardId* ids, std::int32_t n, std::int32_t count);
  // The Add steps' common frame: room, a cleared entry, the Match step.
  template <typename Match>
  std::int32_t AddReading(ThrowAnalysis* analysis, Match match);
  // The same, the Match step given the count table of the ids (option word 0).
  template <typename Match>
  std::int32_t AddCountedReading(const CardId* ids, std::int32_t n, ThrowAnalysis* analysis, Match match);
};
