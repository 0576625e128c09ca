// CPeMkTable: construction and resets, the table record and its card
// records, teams, and the overrides that answer plain values.
#include "rules/pemk_table.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace {

// Least number of consecutive groups that make a run, per group size: runs
// of pairs and of triples need two.
constexpr std::int32_t kRunMinGroups[RUN_TABLE_SIZE] = {0, 0, 2, 2};

}  // namespace

// The designated initialisers must stay in the order CardTableSetup declares its members, or the
// code stops compiling. runMinGroups stores only a pointer, which stays good because kRunMinGroups
// has static storage and outlives every table built from this setup.
CardTableSetup PeMkTableSetup(std::int32_t roomId, std::int32_t tableNo, std::uint32_t options) {
  return CardTableSetup{.roomId = roomId,
                        .tableNo = tableNo,
                        .levelScale = 1,
                        .chairCount = 4,
                        .options = options,
                        .extraParam = 0,
                        .unused = 3,
                        .cardCount = PEMK_CARDS,
                        .deckCount = 2,
                        .handLimit = PEMK_HAND_PLACES,
                        .bottomCount = 4,
                        .indexCount = 64,
                        .ranksPerSuit = 14,
                        .rankCountLen = 17,
                        .runMinGroups = kRunMinGroups,
                        .throwTime = 25,
                        .cardParamB = 4,
                        .cardParamA = 2,
                        .bidWinAt = 400,
                        .lowBidWinAt = 0,
                        .defaultBid = 100,
                        .cardParamC = 10,
                        .bidFinishTime = 10,
                        .callFinishTime = 30,
                        .scoreStep = 0,
                        .scoreThreshold = 80,
                        .lowestLevel = 1,
                        .highestLevel = 13,
                        .suitFn = PeMkCardSuit,
                        .rankFn = PeMkCardRank,
                        .orderFn = PeMkCardOrder};
}

CPeMkTable::CPeMkTable(const CardTableSetup& setup) : CCardTable(setup) {
  // Set here because Reset below leaves it alone: it restores the separate m_nLevelRank, not this
  // field.
  m_nTrumpRank = 13;
  // While the base constructor runs, virtual calls can't reach this class, so its own reset has to
  // be run here. No table record exists yet, so the parts of Reset that touch it are skipped, and
  // the record is built on the first GetTableData.
  CPeMkTable::Reset(1);
}

// The arguments fill CardTableSetup by position. Most are plain 32-bit integers, so two swapped
// neighbours would still compile: this list, the braces and the struct must keep one order.
// Delegating keeps the start values in the other constructor alone.
CPeMkTable::CPeMkTable(std::int32_t roomId, std::int32_t tableNo, std::int32_t levelScale, std::int32_t chairCount,
                       std::uint32_t options, std::int32_t extraParam, std::int32_t unused, std::int32_t cardCount,
                       std::int32_t deckCount, std::int32_t handLimit, std::int32_t bottomCount,
                       std::int32_t indexCount, std::int32_t ranksPerSuit, std::int32_t rankCountLen,
                       const std::int32_t* runMinGroups, std::int32_t throwTime, std::int32_t cardParamB,
                       std::int32_t cardParamA, std::int32_t bidWinAt, std::int32_t lowBidWinAt,
                       std::int32_t defaultBid, std::int32_t cardParamC, std::int32_t bidFinishTime,
                       std::int32_t callFinishTime, std::int32_t scoreStep, std::int32_t scoreThreshold,
                       std::int32_t lowestLevel, std::int32_t highestLevel, CardPropertyFn suitFn,
                       CardPropertyFn rankFn, CardTrumpFn orderFn)
    : CPeMkTable(CardTableSetup{roomId, tableNo, levelScale, chairCount, options, extraParam, unused, cardCount,
                                deckCount, handLimit, bottomCount, indexCount, ranksPerSuit, rankCountLen,
                                runMinGroups, throwTime, cardParamB, cardParamA, bidWinAt, lowBidWinAt, defaultBid,
                                cardParamC, bidFinishTime, callFinishTime, scoreStep, scoreThreshold, lowestLevel,
                                highestLevel, suitFn, rankFn, orderFn}) {}

CPeMkTable::~CPeMkTable() {
  // Runs while the record is still held, since Reset writes into it. The qualified name fixes the
  // call to this class's version.
  CPeMkTable::Reset(1);
  m_pTableData.reset();
  m_pDealtCards.reset();
}

// ---- resets ----

void CPeMkTable::Reset(std::int32_t full) {
  // The base goes first so that the values written below are the ones that stand. A partial reset
  // (full is 0) keeps the level rank, marks, match levels and score history as far as this body
  // goes; a full one also starts the match over.
  CCardTable::Reset(full);
  if (m_pTableData) InitTableData(m_pTableData.get());
  m_nOperateTime = 25;
  if (full) {
    m_nLevelRank = 13;
    std::fill(std::begin(m_nChairGameWord), std::end(m_nChairGameWord), 0);
    if (m_pTableData)
      for (ChairState& chair : m_pTableData->chairs) chair.nFirstWord = 25;
    // The two-dimensional history is cleared as one flat run, so the product must match the
    // array's declared dimensions.
    std::fill(&m_nScoreHistory[0][0], &m_nScoreHistory[0][0] + MAX_CHAIRS * SCORE_HISTORY_GAMES, 0);
    std::fill(std::begin(m_nScoreTotal), std::end(m_nScoreTotal), 0);
    m_nLeastRank = 0;
    std::fill(std::begin(m_nMatchLevel), std::end(m_nMatchLevel), 1);
    std::fill(std::begin(m_nLevelMark), std::end(m_nLevelMark), 13);
    m_nMatchFlag = 1;
  }
  // From here on the steps apply to both kinds of reset: even a partial one drops the trump suit
  // and the last throw.
  m_nReservedWord = -1;
  m_nTrumpSuit = -1;
  ClearThrowRecord(&m_LastThrow);
}

// Unlike Reset, this doesn't run InitTableData on an existing record; of the record, it rewrites
// only each chair's first word here. It also puts m_nChairLevel back to 1 while leaving
// m_nMatchLevel and m_nLevelMark as they are.
void CPeMkTable::ResetGameState() {
  CCardTable::ResetGameState();
  if (m_pTableData)
    for (ChairState& chair : m_pTableData->chairs) chair.nFirstWord = 25;
  std::fill(std::begin(m_nChairGameWord), std::end(m_nChairGameWord), 0);
  std::fill(std::begin(m_nChairLevel), std::end(m_nChairLevel), 1);
  m_nOperateTime = 25;
}

// ---- the table record ----

void CPeMkTable::CreateGameData() {
  // A second call keeps the existing record, so pointers already handed out by the getters stay
  // valid.
  if (m_pTableData) return;
  m_pTableData = std::make_unique<TableData>();
  InitTableData(m_pTableData.get());
}

TableData* CPeMkTable::GetTableData() {
  if (!m_pTableData) CreateGameData();
  return m_pTableData.get();
}

BoutState* CPeMkTable::GetBoutState() { return &GetTableData()->bout; }

ChairState* CPeMkTable::GetChairState(std::int32_t chair) {
  // The leading :: selects the free function. Testing before GetTableData means a bad chair gives
  // null without allocating a record.
  if (!::IsValidChair(chair)) return nullptr;
  return &GetTableData()->chairs[chair];
}

std::int32_t CPeMkTable::GetStartDataSize() { return sizeof(StartData); }
std::int32_t CPeMkTable::GetTableDataSize() { return sizeof(TableData); }
std::int32_t CPeMkTable::GetPlayDataSize() { return sizeof(PlayData); }
std::int32_t CPeMkTable::GetGameResultSize() { return sizeof(GameResult); }

// ---- card records ----

CardRecord* CPeMkTable::FindCardOwner(CardId card) {
  CardRecord (&records)[PEMK_CARDS] = GetBoutState()->cards;
  // Valid ids go through the place index instead of the scan below.
  if (IsValidCardId(card)) return m_CardPlaces.Find(records, card);
  // An id that names no card (-1 for an emptied record): the first record with it.
  for (CardRecord& record : records)
    if (record.nCardID == card) return &record;
  return nullptr;
}

namespace {

// The ids of the records in the chair's hand, in record order, into
// found (108 places); answers how many. Every record is looked at the
// same way, so that the walk does not branch on the owners: the state and
// owner words, next to each other, are compared as one.
std::int32_t HandIds(const CardRecord (&records)[PEMK_CARDS], std::int32_t chair, CardId* found) {
  // The eight bytes copied from nState must cover exactly the state and the owner; a moved or
  // padded field would make the comparison read something else.
  static_assert(offsetof(CardRecord, nOwner) == offsetof(CardRecord, nState) + 4);
  CardRecord inHand{};
  inHand.nState = CARD_IN_HAND;
  inHand.nOwner = chair;
  std::uint64_t wanted;
  std::memcpy(&wanted, &inHand.nState, sizeof wanted);
  std::int32_t count = 0;
  for (const CardRecord& record : records) {
    std::uint64_t words;
    std::memcpy(&words, &record.nState, sizeof words);
    // The id is written before it is known to match, and a miss is overwritten by the next record.
    // With owners 1, 0, 0 and chair 0 asked for, the first id lands in place 0, the second
    // replaces it, and the third goes to place 1, giving 2. Places from count on may hold
    // leftovers. The index never passes 107, as count grows by at most one per record.
    found[count] = record.nCardID;
    count += static_cast<std::int32_t>(words == wanted);
  }
  return count;
}

}  // namespace

std::int32_t CPeMkTable::GetChairCards(std::int32_t chair, CardId* out) {
  // The hand part of the records has 30 places: the first ones found.
  const std::int32_t limit = std::clamp(m_nHandLimit, 0, PEMK_HAND_PLACES);
  // HandIds may write beyond the hand limit, so it gets a full-size buffer and only the capped
  // part reaches out. Places of out past the answer are left untouched.
  CardId found[PEMK_CARDS];
  const std::int32_t count = std::min(HandIds(GetBoutState()->cards, chair, found), limit);
  std::copy(found, found + count, out);
  return count;
}

// Not capped by the hand limit, so it can exceed the answer of GetChairCards.
std::int32_t CPeMkTable::CountHandCards(std::int32_t chair) {
  CardId found[PEMK_CARDS];
  return HandIds(GetBoutState()->cards, chair, found);
}

std::int32_t CPeMkTable::IsCardInHand(std::int32_t chair, const CardId* ids, std::int32_t n) {
  for (std::int32_t i = 0; i < n; ++i) {
    // Empty places pass, so a list of nothing but -1, or n of 0, answers 1. Repeated ids are
    // looked up one by one; a caller that needs different cards must test that itself.
    if (ids[i] == -1) continue;
    const CardRecord* record = FindCardOwner(ids[i]);
    if (!record || record->nState != CARD_IN_HAND || record->nOwner != chair) return 0;
  }
  return 1;
}

std::int32_t CPeMkTable::GetWinningCards(std::int32_t, CardId* out) {
  // Filled before the winner is tested, so out holds only -1 when there is no winning throw to
  // copy.
  FillInvalid(out, THROW_CARDS);
  const BoutState* bout = GetBoutState();
  const std::int32_t t = bout->nTrickWinner;
  if (t < 0 || t >= PEMK_TRICK_SLOTS) return 0;
  std::copy(std::begin(bout->throws[t].nCards), std::end(bout->throws[t].nCards), out);
  return CountValidIds(out, THROW_CARDS);
}

std::int32_t CPeMkTable::CountValidCards(const CardId* ids) { return CountValidIds(ids, THROW_CARDS); }

std::int32_t CPeMkTable::GetCardPoints(CardId card) {
  // Ranks lie one below the face value: the five is 4, the ten 9, the king 12. One suit is worth 5
  // + 10 + 10 = 25, so two decks hold 200 points.
  const std::int32_t rank = CardRank(card, 0);
  if (rank == 4) return 5;
  return rank == 9 || rank == 12 ? 10 : 0;
}

// ---- teams ----

std::int32_t CPeMkTable::GetPartnerChair(std::int32_t chair) { return GetPrevChair(GetPrevChair(chair)); }

std::int32_t CPeMkTable::IsSameTeam(std::int32_t chairA, std::int32_t chairB) {
  // Both chairs are tested before the partner is worked out by stepping back twice, which pairs 0
  // with 2 and 1 with 3.
  if (!::IsValidChair(chairA) || !::IsValidChair(chairB)) return 0;
  return chairB == chairA || chairB == GetPartnerChair(chairA) ? 1 : 0;
}

// With chair 1 as m_nFirstChair, chairs 0 and 2 are added. If m_nFirstChair is no valid chair,
// IsSameTeam answers 0 throughout and all four chairs count.
std::int32_t CPeMkTable::GetDefenderPoints() {
  std::int32_t points = 0;
  for (std::int32_t c = 0; c < PEMK_CHAIR_SLOTS; ++c)
    if (!IsSameTeam(m_nFirstChair, c)) points += GetChairState(c)->nPoints;
  return points;
}

// ---- plain answers ----

std::int32_t CPeMkTable::CheckFollowThrow(const ThrowCombination*, ThrowAnalysis*) { return 0; }
std::int32_t CPeMkTable::CheckFirstThrow(ThrowAnalysis*) { return 0; }
std::int32_t CPeMkTable::GetTrumpRank() { return m_nTrumpRank; }
// Fixed, whatever m_nTrumpSuit holds; GetCardStrength reads that field directly.
std::int32_t CPeMkTable::GetTrumpSuit() { return -1; }
