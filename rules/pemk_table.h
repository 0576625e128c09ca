// CPeMkTable: the game's own table, the most derived layer of the table
// chain (CGameTable -> CCardTable -> CPeMkTable). It fixes the game's
// parameters (four chairs, 108 cards of two decks, 26 cards to each chair and
// 4 as the bottom), installs the game's card model, keeps the game's table
// record (TableData) and answers the card questions of a throw: card strength
// under the level rank and the trump suit, shapes and their orders, the suit
// of a set, the legality of a lead or a follow, and the hints of the table
// view. On a server it also runs the hand: the deal, the bury, the tricks
// and the settlement with the levels and the match (see rules/README.md for
// the order of the calls).
//
// The client keeps one instance, g_PeMkTable, as its rules engine. It calls
// the non-virtual card, shape, follow and hint functions directly and writes
// two fields from every table record it takes over: m_nTrumpSuit (word 54)
// and m_nLevelRank (word 59); every answer of those functions depends on
// these two fields alone.
//
// Section index of the implementation:
//   pemk_table.cpp          construction, resets, record access, card records, simple overrides
//   pemk_table_records.cpp  the table, play and result fills
//   pemk_table_shapes.cpp   shape classification, suit of a set, shape orders
//   pemk_table_throw.cpp    throw validation, follow tests, card-set functions
//   pemk_table_hints.cpp    hints, shape picks and the follow choice
//   pemk_table_deal.cpp     time settings, shuffle and deal, card records, bottom and bury
//   pemk_table_tricks.cpp   throws applied to the trick, trick winners and points
//   pemk_table_score.cpp    scoring, levels, next banker, match length, the server ini
#pragma once

#include <cstdint>
#include <memory>

#include "port/profile.h"
#include "rules/card_table.h"
#include "rules/pemk_card_lookup.h"
#include "rules/pemk_cards.h"
#include "rules/pemk_records.h"

// Places of the dealt-hands snapshot: 30 per chair.
constexpr std::int32_t PEMK_DEALT_PLACES = PEMK_CHAIR_SLOTS * PEMK_HAND_PLACES;

// Hands are looked at in at most this many places (there are no more cards).
constexpr std::int32_t PEMK_MAX_HAND = PEMK_CARDS;

// The straight test of a count table (walk of single cards, ace below the two).
std::int32_t IsStraightShape(const std::int32_t* t, std::int32_t n);

// The construction values of the game's table: four chairs, 108 cards of
// two decks, 30 hand places, 4 bottom cards, 14 ranks per suit, runs of at
// least two pairs or two triples, 25 seconds a throw, the level marks from
// the two to the ace, and the game's card functions. Every table of the game
// is built from these (the client's g_PeMkTable, a server's tables, tests,
// benchmarks and fuzz targets); the caller gives the room, the table number
// and the rule bits.
CardTableSetup PeMkTableSetup(std::int32_t roomId = -1, std::int32_t tableNo = -1, std::uint32_t options = 0);

class CPeMkTable : public CCardTable {
 public:
  // The 31 arguments of CCardTable, passed through unchanged.
  CPeMkTable(std::int32_t roomId, std::int32_t tableNo, std::int32_t levelScale, std::int32_t chairCount,
             std::uint32_t options, std::int32_t extraParam, std::int32_t unused, std::int32_t cardCount,
             std::int32_t deckCount, std::int32_t handLimit, std::int32_t bottomCount, std::int32_t indexCount,
             std::int32_t ranksPerSuit, std::int32_t rankCountLen, const std::int32_t* runMinGroups,
             std::int32_t throwTime, std::int32_t cardParamB, std::int32_t cardParamA, std::int32_t bidWinAt,
             std::int32_t lowBidWinAt, std::int32_t defaultBid, std::int32_t cardParamC, std::int32_t bidFinishTime,
             std::int32_t callFinishTime, std::int32_t scoreStep, std::int32_t scoreThreshold,
             std::int32_t lowestLevel, std::int32_t highestLevel, CardPropertyFn suitFn, CardPropertyFn rankFn,
             CardTrumpFn orderFn);
  // The same from a set of construction values (PeMkTableSetup for the game's table).
  explicit CPeMkTable(const CardTableSetup& setup);
  ~CPeMkTable() override;

  // ---- overrides ----
  void Reset(std::int32_t full) override;
  void ResetGameState() override;
  void CreateGameData() override;
  std::int32_t GetStartDataSize() override;   // 1096
  std::int32_t GetTableDataSize() override;   // 7436
  std::int32_t GetPlayDataSize() override;    // 416
  std::int32_t GetGameResultSize() override;  // 1104
  // The fills clear `size` bytes and write the record for the chair (a
  // player) or for an onlooker (non-zero flag); a buffer smaller than the
  // record is left alone.
  void FillTableData(void* buffer, std::int32_t size, std::int32_t chair, std::int32_t onlooker) override;
  void FillPlayData(void* buffer, std::int32_t size, std::int32_t chair, std::int32_t onlooker) override;
  // The record must be a whole GameResult (1104 bytes).
  std::int32_t FillGameResult(GameResultBase* result, std::int32_t a, std::int32_t b) override;
  // Writes the game part (words 0-103 but 19, 20, 23-52 and 100); a buffer
  // smaller than a PlayData is left alone.
  void FillGameData(void* buffer, std::int32_t size) override;
  // Both chairs valid and b is a or a's partner.
  std::int32_t IsSameTeam(std::int32_t chairA, std::int32_t chairB) override;
  // The game checks its throws itself: these answer 0.
  std::int32_t CheckFollowThrow(const ThrowCombination* lead, ThrowAnalysis* analysis) override;
  std::int32_t CheckFirstThrow(ThrowAnalysis* analysis) override;
  // 1 when the throw is legal (out, 64 places, then holds its cards); else
  // 0 with one log line.
  std::int32_t ValidateThrow(const CardsThrow* record, CardId* out) override;
  std::int32_t GetCardPoints(CardId card) override;  // 5 for a five, 10 for a ten or a king
  // The ids of the chair's hand cards in record order, at most 30; answers how many.
  std::int32_t GetChairCards(std::int32_t chair, CardId* out) override;
  // 1 when each of the first n ids that is not -1 is a card in the chair's hand.
  std::int32_t IsCardInHand(std::int32_t chair, const CardId* ids, std::int32_t n) override;
  // The first card record of the card, or null.
  CardRecord* FindCardOwner(CardId card) override;
  // Fills out (64) with -1, then the ids of the trick's throw named by the
  // winner word; answers their number. The chair is not used.
  std::int32_t GetWinningCards(std::int32_t chair, CardId* out) override;
  std::int32_t GetTrumpRank() override;  // m_nTrumpRank
  // Entries of the 64 that hold a card.
  std::int32_t CountValidCards(const CardId* ids) override;
  std::int32_t GetTrumpSuit() override;  // -1
  // Points captured by the chairs that are not on the banker's team.
  std::int32_t GetDefenderPoints() override;
  // Fills out (n places) with -1, then k cards to follow in suit s; 1.
  std::int32_t ChooseFollowCards(const CardId* hand, std::int32_t n, CardId* out, std::int32_t s, std::int32_t k,
                                 const CardId* lead, std::int32_t trumpSuit, std::int32_t trumpRank) override;

  // ---- the hand on the server: deal, bottom, tricks ----
  // Reads the time and match settings, shuffles, deals 26 cards to each
  // chair, keeps 4 as the bottom and notes the dealt hands.
  void PrepareGame() override;
  // Builds the card records from a deck of the 108 ids in deal order and
  // deals it as PrepareGame does after its shuffle: 26 cards to each chair
  // in turn, the last 4 as the bottom, the dealt hands noted. A server that
  // scripts its deals calls it after the start; the deck must hold every
  // card once.
  void DealDeck(const CardId* deck);
  // A random chair in the table's first bout, else the banker stays.
  std::int32_t PickFirstChair() override;
  // The next banker named by the result (word 161).
  std::int32_t PickNextFirstChair(const void* result, std::int32_t size) override;
  // 1 when each of the 54 cards is in the records once per deck.
  std::int32_t InitHands() override;
  std::uint32_t OnGameStarted() override;
  // The bottom cards (state 9) go to the banker's hand.
  void MoveBottomToBanker() override;
  // The banker must have buried the bottom before the throwing starts.
  std::int32_t OnBottomDone(const RequestHead* record) override;
  std::uint32_t SetWaitingThrow() override;
  // Applies a throw that ValidateThrow accepted: the trick, the card records,
  // the point cards and the chair's time. The shape words of the record are
  // computed here from its cards, not taken from the sender. Answers 0.
  std::uint32_t EnterThrowPhase(CardsThrow* record) override;
  // The winning throw number of the complete trick.
  std::int32_t FindTrickWinner() override;
  // Closes the throw: next chair, or the trick's winner with its points.
  // 1 when the hand is over.
  std::int32_t EndThrow(CardsThrow* record) override;
  void CollectPointCard(CardId card) override;
  std::int32_t AwardTrickPoints(std::int32_t chair) override;
  std::int32_t IsGameMessageId(std::int32_t id) override;

  // ---- scoring, levels, match length and the server ini ----
  std::int32_t GetTrumpRankValue() override;
  std::int32_t InitChairLevels() override;
  // The server ini: the program folder and "PeMkSvr.ini".
  std::string GetIniFileName() override;
  // Level steps from the defenders' points (result word 116).
  std::int32_t CalcLevelChange(CardGameResult* result, std::int32_t a, std::int32_t& defendersWon) override;
  // Advances the marks and levels of the winning side; answers wraps unchanged.
  std::int32_t CalcResult(CardGameResult* result, std::int32_t a, std::int32_t& defendersWon,
                          std::int32_t& wraps) override;
  // The record must be a whole GameResult. 1.
  std::int32_t SettleScores(GameResultBase* result, std::int32_t a, std::int32_t b, std::int32_t* steps) override;
  std::int32_t OnResultHook(GameResultBase* result, std::int32_t a, std::int32_t* scoreChanges,
                            std::int32_t* silverChanges) override;
  // The banker's partner below 80 defenders' points, else the chair after the banker.
  std::int32_t ChooseBanker(CardGameResult* result, std::int32_t a, std::int32_t banker) override;
  // The base operation, then the score history. The record must be a whole GameResult.
  void ApplyResultToPlayers(GameResultBase* result, std::int32_t a) override;
  // The base operation, then the next base score (word 162). The record must be a whole GameResult.
  void ReadBaseScore(GameResultBase* result, std::int32_t a, std::int32_t b) override;
  std::int32_t IsGameIdle() override;
  std::int32_t IsPlaying(std::int32_t a, std::int32_t b) override;
  std::int32_t CheckTurnTimeout(std::int32_t chair, std::int32_t seconds) override;

  // ---- the game's own operations, in slot order ----
  // The card at the deal position goes to the chair; -1 once the deck is dealt.
  virtual CardId DealOneCard(std::int32_t chair);
  // 1 when the card's owner was from and is now to (hand counts follow).
  virtual std::int32_t TransferCard(std::int32_t from, std::int32_t to, CardId card);
  // 1 when a record holds the card.
  virtual std::int32_t SetCardState(CardId card, std::int32_t owner, std::int32_t state);
  virtual void MarkThrownCardsPlayed();  // state 2 -> 3
  virtual void MarkThrownCardsOut();     // state 2 -> 4
  virtual void MarkPlayedCardsOut();     // state 3 -> 4
  // Adds the chair's thinking seconds; answers the operate time.
  virtual std::int32_t UpdateChairTime(std::int32_t chair);
  virtual std::int32_t SetTrumpRank(std::int32_t rank);
  // The chair's new level mark after steps for the defenders (1) or the banker's side (0).
  virtual std::int32_t AdvanceChairMark(std::int32_t chair, std::int32_t steps, std::int32_t defenders);
  // The banker buries four cards of its hand as the new bottom, then the
  // throwing starts (OnBottomDone). 1, or 0 with a log line when the request
  // may not act now or the cards are not four different cards of its hand.
  virtual std::int32_t BuryBottom(const BuryRequest* request);

  // ---- non-virtual ----
  // The chair's new match level after steps.
  std::int32_t AdvanceChairLevel(std::int32_t chair, std::int32_t steps, std::int32_t defenders);
  // Least bouts and least rank of the room from the server ini.
  void ReadLeastBout();
  // The server ini as it is now (empty when there is none).
  port::ProfileDocument ReadServerIni();
  // 1 when the later block beats the earlier: same shape, higher order.
  static std::int32_t CompareThrowBlocks(const ThrowBlock& earlier, const ThrowBlock& later);

  // ---- the table record ----
  // The record, allocated on first use.
  TableData* GetTableData();
  BoutState* GetBoutState();
  // The chair's block; null for a chair outside 0..3.
  ChairState* GetChairState(std::int32_t chair);
  // Cards in the chair's hand according to the card records.
  std::int32_t CountHandCards(std::int32_t chair);
  std::int32_t GetPartnerChair(std::int32_t chair);
  // 1 when the least bouts and the least rank of a match are both reached.
  std::int32_t IsMatchOver();

  // ---- shapes ----
  // The level rank, 1, 2 or 4.
  std::int32_t IsTrumpRank(std::int32_t rank);
  // PeMkCardStrength under the table's level rank and trump suit (kept per
  // level rank and trump suit: asked many times for every throw).
  std::int32_t GetCardStrength(CardId id) {
    return IsValidCardId(id) ? m_Strengths.Of(id, m_nLevelRank, m_nTrumpSuit)
                             : PeMkCardStrength(id, m_nLevelRank, m_nTrumpSuit);
  }
  // The SHAPE_ flag of the valid ids among the first n, or 0.
  std::int32_t ClassifyShape(const CardId* cards, std::int32_t n);
  std::int32_t IsValidShape(const CardId* cards, std::int32_t n);
  // The lead's shape when the cards have it (and, for the one-suit shapes,
  // the lead's suit or the trump suit), else SHAPE_UNMATCHED.
  std::int32_t CheckFollowShape(const CardId* cards, std::int32_t n, const ThrowBlock& lead);
  // The one plain suit of the set (trumps aside), the trump suit for trumps
  // only, else -1.
  std::int32_t GetCardsSuit(const CardId* cards, std::int32_t n);
  // The strength number of a throw of that shape.
  std::int32_t GetShapeOrder(const CardId* cards, std::int32_t n, std::int32_t shape);
  // Shape tests on a count table and the number of its cards.
  static std::int32_t IsSingleShape(const std::int32_t* t, std::int32_t n);
  static std::int32_t IsPairShape(const std::int32_t* t, std::int32_t n);
  static std::int32_t IsPairRunShape(const std::int32_t* t, std::int32_t n);
  std::int32_t IsFourSuitsShape(const std::int32_t* t, std::int32_t n, std::int32_t trump);
  std::int32_t IsFourSuitsRunShape(const std::int32_t* t, std::int32_t n, std::int32_t trump);
  std::int32_t IsFourPairsShape(const std::int32_t* t, std::int32_t n, std::int32_t trump);

  // ---- follows ----
  // 1 when the cards are a legal follow to the lead from that hand. The
  // arrays are not changed.
  std::int32_t ValidateFollow(const CardId* hand, std::int32_t handCount, const CardId* cards, std::int32_t n,
                              const ThrowBlock& lead);
  // The follow tests per lead shape. They work on the caller's copies: the
  // four-suit-run tests take the four-suit sets out of both arrays.
  std::int32_t FollowSingle(CardId* hand, std::int32_t hc, CardId* cards, std::int32_t n, const ThrowBlock& lead);
  std::int32_t FollowPair(CardId* hand, std::int32_t hc, CardId* cards, std::int32_t n, const ThrowBlock& lead);
  std::int32_t FollowPairRun(CardId* hand, std::int32_t hc, CardId* cards, std::int32_t n, const ThrowBlock& lead);
  std::int32_t FollowStraight(CardId* hand, std::int32_t hc, CardId* cards, std::int32_t n, const ThrowBlock& lead);
  std::int32_t FollowFourSuits(CardId* hand, std::int32_t hc, CardId* cards, std::int32_t n);
  std::int32_t FollowFourPairs(CardId* hand, std::int32_t hc, CardId* cards, std::int32_t n);
  std::int32_t FollowTrumpFourSuits(CardId* hand, std::int32_t hc, CardId* cards, std::int32_t n);
  std::int32_t FollowTrumpFourPairs(CardId* hand, std::int32_t hc, CardId* cards, std::int32_t n);
  std::int32_t FollowFourSuitsRun(CardId* hand, std::int32_t hc, CardId* cards, std::int32_t n);
  std::int32_t FollowTrumpFourSuitsRun(CardId* hand, std::int32_t hc, CardId* cards, std::int32_t n);

  // ---- card sets ----
  // Copies into out (n places) every trump when suit is the trump suit, else
  // every plain card of the suit; answers how many.
  std::int32_t CollectSuitCards(CardId* out, const CardId* cards, std::int32_t n, std::int32_t suit);
  // Card indexes held twice.
  static std::int32_t CountPairs(const CardId* cards, std::int32_t n);
  // The largest strength of a valid card, 0 when none.
  std::int32_t GetHighestStrength(const CardId* cards, std::int32_t n);
  // k times: the first card of the largest strength becomes -1; answers the
  // last strength found (0 when the set ran out).
  std::int32_t RemoveStrongestCards(CardId* cards, std::int32_t n, std::int32_t k);
  // -1 over every card whose index the set holds once / twice.
  static void RemoveSingleCards(CardId* cards, std::int32_t n);
  static void RemovePairedCards(CardId* cards, std::int32_t n);
  // For every rank of the kind (IsTrumpRank equal to trump) held in each
  // suit: two cards per suit when each suit holds it twice, else one.
  void RemoveFourSuitCards(CardId* cards, std::int32_t n, std::int32_t trump);
  // Per rank of the kind: 1 when held in each suit, 2 when twice in each.
  std::int32_t CountFourSuitSets(const CardId* cards, std::int32_t n, std::int32_t trump);
  std::int32_t HasFourSuitSet(const CardId* cards, std::int32_t n, std::int32_t trump);
  std::int32_t HasFourPairsSet(const CardId* cards, std::int32_t n, std::int32_t trump);
  // 1 when the cards hold consecutive four-suit sets of ranks of the kind
  // covering at least m cards.
  std::int32_t HasFourSuitRun(const CardId* cards, std::int32_t n, std::int32_t m, std::int32_t trump);
  // The effective suit (the trump suit for a trump) shared by every id that
  // is not -1; -1 when they differ or there is none.
  std::int32_t GetThrowSuit(const CardId* cards, std::int32_t n, std::int32_t trumpSuit);

  // ---- hints ----
  // Both answer the same for a hand in any order: they read it by strength,
  // the weakest first.
  // Appends the follow reminder behind *count (possibly nothing). out must
  // have room for *count + n ids.
  void FindHintCards(const CardId* hand, std::int32_t n, CardId* out, std::int32_t* count, const ThrowBlock& lead);
  // A whole follow suggestion into out (room for n ids, filled from the
  // front): 1 for the ten shapes, 0 (out untouched) for any other lead.
  std::int32_t FindFollowHint(const CardId* hand, std::int32_t n, CardId* out, const ThrowBlock& lead);
  // Consecutive pairs / single cards of one suit covering at least m cards
  // (the ace may end a run or stand below the two).
  static std::int32_t HasPairRun(const CardId* cards, std::int32_t n, std::int32_t m);
  static std::int32_t HasStraight(const CardId* cards, std::int32_t n, std::int32_t m);
  // Append every pair run / straight / four-suit set of the hand behind
  // *count, the first found first, and leave -1 in their hand places. out
  // must have room for *count + n ids.
  void ExtractPairRuns(CardId* cards, std::int32_t n, CardId* out, std::int32_t* count);
  void ExtractStraights(CardId* cards, std::int32_t n, CardId* out, std::int32_t* count);
  void ExtractFourSuitSets(CardId* cards, std::int32_t n, CardId* out, std::int32_t* count);

  // ---- fields ----
  std::unique_ptr<CardId[]> m_pDealtCards;    // PEMK_DEALT_PLACES ids once allocated
  std::unique_ptr<TableData> m_pTableData;
  std::int32_t m_nOperateTime = 25;           // seconds
  std::int32_t m_nLeastBout = 0;              // 0 = no such rule
  std::int32_t m_nReservedWord = -1;
  std::int32_t m_nCallTime = 10;              // seconds
  std::int32_t m_nBottomTime = 30;
  std::int32_t m_nBottomCheckTime = 20;
  std::int32_t m_nLeastRank = 0;              // 0 = no such rule
  std::int32_t m_nMatchLevel[PEMK_CHAIR_SLOTS]{};  // level reached in the match
  std::int32_t m_nLevelMark[PEMK_CHAIR_SLOTS]{};   // rank each chair plays at as the banker
  std::int32_t m_nLevelRank = 13;             // the rank played in this bout
  std::int32_t m_nMatchFlag = 1;
  CardListRecord m_LastThrow{};

 private:
  PeMkStrengthTable m_Strengths;
  CardPlaceIndex m_CardPlaces;
  // CardSuit(id, 0) of a card id 0..107, kept with the strengths.
  std::int32_t SuitOfCard(CardId id) { return m_Strengths.SuitOf(id); }
  // Whether a rank is of the kind asked for: a trump rank (trump non-zero)
  // or a plain rank (trump 0).
  bool OfKind(std::int32_t rank, std::int32_t trump) { return (IsTrumpRank(rank) != 0) == (trump != 0); }
  // An output list of the hint searches: appends stop at its capacity.
  struct HintList {
    CardId* ids;
    std::int32_t count;
    std::int32_t capacity;
    bool Full() const { return count >= capacity; }
    bool Has(CardId id) const;
    void Push(CardId id);
  };
  // The hand as the hints read it: the valid ids by strength, the weakest
  // first (both copies of a card together, the lower suit first where
  // strengths are equal), the other places first as -1. Answers hand itself
  // when it is already so, else sorted (n places) filled so.
  const CardId* InStrengthOrder(const CardId* hand, std::int32_t n, CardId* sorted);
  // Shared by FindHintCards and FindFollowHint (whole: the follow hint).
  std::int32_t BuildHint(const CardId* hand, std::int32_t n, HintList& out, const ThrowBlock& lead, bool whole);
  // Appends up to k valid ids of src not yet listed, from the front or the back.
  void AppendCards(const CardId* src, std::int32_t n, HintList& out, std::int32_t k, bool fromEnd);
  // Every card of the first index (in array order) that the set holds twice.
  void TakeFirstPair(const CardId* cards, std::int32_t n, HintList& out);
  // Lists len / 2 indexes held twice (walking from the front or the back),
  // then appends every card of them in array order.
  void FindPairCards(const CardId* cards, std::int32_t n, HintList& out, std::int32_t len, bool fromEnd);
  // The first run of indexes held `group` times that reaches len cards (pair
  // runs: every card of it; straights: one card per index).
  void FindRunCards(const CardId* cards, std::int32_t n, HintList& out, std::int32_t len, std::int32_t group);
  // Four-suit sets of the kind: the first one; the first of two copies in
  // each suit; sets rank by rank until m cards; the first run reaching m cards.
  void FindFourSuitCards(const CardId* cards, std::int32_t n, HintList& out, std::int32_t trump);
  void FindFourPairsCards(const CardId* cards, std::int32_t n, HintList& out, std::int32_t trump);
  void FindFourSuitSetCards(const CardId* cards, std::int32_t n, HintList& out, std::int32_t m, std::int32_t trump);
  void FindFourSuitRunCards(const CardId* cards, std::int32_t n, HintList& out, std::int32_t m, std::int32_t trump);
  // Appends, for each suit, its copy-th card of the rank in array order.
  void AppendRankOfEachSuit(const CardId* cards, std::int32_t n, HintList& out, std::int32_t rank,
                            std::int32_t copy);
  // Takes every pair run (group 2) or straight (group 1) out of the hand.
  void ExtractRuns(CardId* cards, std::int32_t n, HintList& out, std::int32_t group);
  // Whether the follow set holds the strongest k of the hand set (both are changed).
  bool HoldsStrongest(CardId* held, std::int32_t nHeld, CardId* followed, std::int32_t nFollowed, std::int32_t k);
  // The cards of the lead's suit in a hand and in a follow.
  struct SuitCards {
    CardId held[PEMK_MAX_HAND];
    std::int32_t nHeld = 0;
    CardId followed[PEMK_MAX_HAND];
    std::int32_t nFollowed = 0;
  };
  // Fills both lists with the cards of a suit (all trumps for the trump suit).
  void CollectBoth(SuitCards& suit, const CardId* hand, std::int32_t hc, const CardId* cards, std::int32_t n,
                   std::int32_t value);
  // The steps every one-suit follow test shares: 1 or 0 when they decide,
  // -1 when the shape's own rule must (on the suit's cards it leaves in suit).
  std::int32_t FollowOneSuit(const CardId* hand, std::int32_t hc, const CardId* cards, std::int32_t n,
                             const ThrowBlock& lead, SuitCards& suit);
  std::int32_t FollowFourSuitsRunOf(CardId* hand, std::int32_t hc, CardId* cards, std::int32_t n,
                                    std::int32_t trump);
  // Least bouts and least rank of the room from a read server ini.
  void ReadLeastBout(const port::ProfileDocument& ini);
  // Logs a refusal of ValidateThrow; answers 0.
  std::int32_t RefuseThrow(const char* format, ...) __attribute__((format(printf, 2, 3)));
};

// The client's rules engine, built before start-up with the game's
// parameters; its construction installs the game's card functions for the
// whole process.
extern CPeMkTable g_PeMkTable;
