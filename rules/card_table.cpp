// CCardTable: construction and resets, the records, state queries, teams,
// levels and the settlement of a hand, the phase steps, and the card entries
// and counts that are not card rules.
#include "rules/card_table.h"

#include <algorithm>
#include <cstring>

#include "port/profile.h"
#include "rules/table_random.h"

namespace {

// Keeps a table parameter that sizes a loop over a fixed array inside it.
std::int32_t Within(std::int32_t value, std::int32_t low, std::int32_t high) { return std::clamp(value, low, high); }

}  // namespace

// Installing the card functions is a side effect of the m_nCardCount initialiser: the comma
// expression calls InstallCardFunctions and yields cardCount. Members are initialised in the order
// the class declares them, not in the order listed here, so a member that needs the game's suit or
// rank must be declared after m_nCardCount. The function table belongs to the whole process, so
// building another table replaces the functions for every table.
CCardTable::CCardTable(std::int32_t roomId, std::int32_t tableNo, std::int32_t levelScale, std::int32_t chairCount,
                       std::uint32_t options, std::int32_t extraParam, std::int32_t unused, std::int32_t cardCount,
                       std::int32_t deckCount, std::int32_t handLimit, std::int32_t bottomCount,
                       std::int32_t indexCount, std::int32_t ranksPerSuit, std::int32_t rankCountLen,
                       const std::int32_t* runMinGroups, std::int32_t throwTime, std::int32_t cardParamB,
                       std::int32_t cardParamA, std::int32_t bidWinAt, std::int32_t lowBidWinAt,
                       std::int32_t defaultBid, std::int32_t cardParamC, std::int32_t bidFinishTime,
                       std::int32_t callFinishTime, std::int32_t scoreStep, std::int32_t scoreThreshold,
                       std::int32_t lowestLevel, std::int32_t highestLevel, CardPropertyFn suitFn,
                       CardPropertyFn rankFn, CardTrumpFn orderFn)
    : CGameTable(roomId, tableNo, levelScale, chairCount, options, extraParam, unused),
      // The card functions go in first: every caller sees the game's model from here on.
      m_nCardCount((InstallCardFunctions(suitFn, rankFn, orderFn), cardCount)),
      m_nDeckCount(deckCount),
      m_nHandLimit(handLimit),
      // Loops over the bottom cards and count tables stay inside their arrays,
      // and card indexes are divided by the ranks per suit.
      m_nBottomCount(Within(bottomCount, 0, MAX_BOTTOM_CARDS)),
      m_nIndexCount(Within(indexCount, 0, CARD_INDEX_COUNT)),
      m_nRanksPerSuit(std::max(ranksPerSuit, 1)),
      m_nRankCountLen(Within(rankCountLen, 0, CARD_INDEX_COUNT)),
      m_nFirstThrowTime(throwTime),
      m_nOtherThrowTime(throwTime),
      m_nCardParamA(cardParamA),
      m_nCardParamB(cardParamB),
      m_nBidWinAt(bidWinAt),
      m_nLowBidWinAt(lowBidWinAt),
      m_nDefaultBid(defaultBid),
      m_nCardParamC(cardParamC),
      m_nBidFinishTime(bidFinishTime),
      m_nCallFinishTime(callFinishTime),
      m_nScoreStep(scoreStep),
      m_nScoreThreshold(scoreThreshold),
      m_nLowestLevel(lowestLevel),
      m_nHighestLevel(highestLevel) {
  // The array must hold RUN_TABLE_SIZE entries, since all of them are copied. A null pointer skips
  // the copy.
  if (runMinGroups) std::copy(runMinGroups, runMinGroups + RUN_TABLE_SIZE, m_nRunMinGroups);
  // Reset copies m_nDefaultBid into m_nCurrentBid, so it has to run after the initialiser list.
  // The qualified name fixes this class's version, as no derived part exists yet.
  CCardTable::Reset(1);
}

// Hands the setup record on by position. Nearly all arguments share one integer type, so a swapped
// pair would still compile; note that cardParamB goes before cardParamA here, as in the
// constructor above.
CCardTable::CCardTable(const CardTableSetup& s)
    : CCardTable(s.roomId, s.tableNo, s.levelScale, s.chairCount, s.options, s.extraParam, s.unused, s.cardCount,
                 s.deckCount, s.handLimit, s.bottomCount, s.indexCount, s.ranksPerSuit, s.rankCountLen,
                 s.runMinGroups, s.throwTime, s.cardParamB, s.cardParamA, s.bidWinAt, s.lowBidWinAt, s.defaultBid,
                 s.cardParamC, s.bidFinishTime, s.callFinishTime, s.scoreStep, s.scoreThreshold, s.lowestLevel,
                 s.highestLevel, s.suitFn, s.rankFn, s.orderFn) {}

// Only the table's own state is reset; the installed card functions stay in place after the table
// is gone.
CCardTable::~CCardTable() { CCardTable::Reset(1); }

// ---- small helpers ----

std::int32_t CCardTable::IndexOf(std::int32_t suitClass, std::int32_t rank) const {
  // The product is taken in 64 bits so that a wild suit class cannot overflow. With 14 ranks per
  // suit, class 3 rank 5 gives 47, while class 4 rank 8 gives 64, which is past the count table
  // and becomes -1. A rank larger than the suit is not refused; it lands in the next suit's range.
  const std::int64_t index = static_cast<std::int64_t>(suitClass) * m_nRanksPerSuit + rank;
  return index >= 0 && index < CARD_INDEX_COUNT ? static_cast<std::int32_t>(index) : -1;
}

std::int32_t CCardTable::RunMinimum(std::int32_t g) const {
  // A group size outside the run table has a minimum of 0 instead of reading past the array.
  return g >= 0 && g < RUN_TABLE_SIZE ? m_nRunMinGroups[g] : 0;
}

// Capped at the last slot of the run table, so the answer can be used as an index into
// m_nRunMinGroups.
std::int32_t CCardTable::LargestGroup() const { return Within(m_nDeckCount, 0, RUN_TABLE_SIZE - 1); }

std::int32_t CCardTable::CountIds(const CardId* ids, std::int32_t n, std::int32_t* counts) const {
  // CountCardsBySuit only adds to the table, so it is cleared here first; counts must therefore
  // have room for CARD_INDEX_COUNT entries. The indexes come from the process-wide CardIndex,
  // whose default multiplies the suit by 14 and does not look at m_nRanksPerSuit.
  std::fill(counts, counts + CARD_INDEX_COUNT, 0);
  return CountCardsBySuit(ids, n, counts, CARD_INDEX_COUNT, static_cast<std::int32_t>(m_dwOptions));
}

// ---- resets ----

void CCardTable::Reset(std::int32_t full) {
  // A reset with full = 0 keeps trump, final level and chair levels, so they carry over from one
  // hand to the next, while hands, bids and calls are cleared either way. The score history is
  // left to ResetGameState.
  CGameTable::Reset(full);
  if (full) {
    m_nFinalLevel = 0;
    m_nTrumpSuit = 0;
    m_nTrumpRank = 0;
    std::fill(std::begin(m_nChairLevel), std::end(m_nChairLevel), 0);
  }
  std::memset(m_nHandCounts, 0, sizeof m_nHandCounts);
  std::fill(std::begin(m_nBottomCards), std::end(m_nBottomCards), 0);
  m_nBidCount = 0;
  std::memset(m_Bids, 0, sizeof m_Bids);
  m_nCallCount = 0;
  std::memset(m_Calls, 0, sizeof m_Calls);
  m_nCallExtra = 0;
  m_nCurrentBid = m_nDefaultBid;
  // Chair 0 is a real chair, so "nobody has called" needs -1 and not the zero used for the other
  // fields.
  m_nBestCaller = -1;
}

void CCardTable::ClearChair(std::int32_t chair) { CGameTable::ClearChair(chair); }

// Clears the match-long values, including the score history that Reset leaves alone. Chair levels
// are not touched here; InitChairLevels sets them again in bout 1.
void CCardTable::ResetGameState() {
  CGameTable::ResetGameState();
  m_nFinalLevel = 0;
  m_nTrumpSuit = 0;
  m_nTrumpRank = 0;
  std::memset(m_nScoreHistory, 0, sizeof m_nScoreHistory);
  std::memset(m_nScoreTotal, 0, sizeof m_nScoreTotal);
}

// ---- a game ----

std::int32_t CCardTable::StartGame(std::int32_t* outChair, std::int32_t silverMultiplier, std::int32_t minSilver,
                                   std::int32_t feePerHundred, std::int32_t escapeCap, std::int32_t escapeFeePercent,
                                   std::int32_t winLimit, std::int32_t roomKind, std::int32_t fixedFee,
                                   std::int32_t silverBaseCap, std::int32_t durationCap, std::int32_t baseScore,
                                   std::int32_t minScore, std::int32_t maxScore, std::int32_t playerBoutLimit,
                                   std::int32_t tableBoutLimit, std::int32_t leastReady,
                                   std::int32_t ratePerTenThousand, std::int32_t rateThreshold) {
  const std::int32_t answer = CGameTable::StartGame(
      outChair, silverMultiplier, minSilver, feePerHundred, escapeCap, escapeFeePercent, winLimit, roomKind, fixedFee,
      silverBaseCap, durationCap, baseScore, minScore, maxScore, playerBoutLimit, tableBoutLimit, leastReady,
      ratePerTenThousand, rateThreshold);
  // Whatever the base answered, the hand's trump is set.
  m_nTrumpSuit = GetTrumpSuit();
  // In bout 1 this is m_nLowestLevel; in later bouts GetTrumpRankValue hands back the rank that
  // PrepareNextGame stored. It and InitChairLevels read m_nBoutCount as it stands after the base
  // call.
  m_nTrumpRank = GetTrumpRankValue();
  InitChairLevels();
  return answer;
}

// The next trump is taken from the result record before the base class prepares the game. The rank
// depends on m_nChairLevel, so the settlement in CalcResult must already have moved the levels.
std::int32_t CCardTable::PrepareNextGame(const void* result, std::int32_t size) {
  m_nTrumpSuit = GetNextTrumpSuit(result, size);
  m_nTrumpRank = GetNextTrumpRank(result, size);
  return CGameTable::PrepareNextGame(result, size);
}

// The settings are read in bout 1 and then kept for the later bouts. The room id is the key in
// both sections, and 30 is the default passed for a missing entry.
void CCardTable::ReadThrowTimes() {
  if (m_nBoutCount != 1) return;
  const std::string key = std::to_string(m_nRoomID);
  const std::string file = GetIniFileName();
  m_nFirstThrowTime = port::GetProfileInt("FirstThrowTime", key.c_str(), 30, file);
  m_nOtherThrowTime = port::GetProfileInt("OtherThrowTime", key.c_str(), 30, file);
}

std::string CCardTable::GetIniFileName() { return std::string(); }

std::int32_t CCardTable::GetTrumpSuit() { return 3; }

std::int32_t CCardTable::GetTrumpRankValue() { return m_nBoutCount == 1 ? m_nLowestLevel : m_nTrumpRank; }

// Levels start at the lowest one in bout 1 and are otherwise left as the previous hand settled
// them.
std::int32_t CCardTable::InitChairLevels() {
  if (m_nBoutCount == 1) std::fill(std::begin(m_nChairLevel), std::end(m_nChairLevel), m_nLowestLevel);
  return 1;
}

std::int32_t CCardTable::GetNextTrumpSuit(const void*, std::int32_t) { return 3; }

std::int32_t CCardTable::GetNextTrumpRank(const void* result, std::int32_t size) {
  // A record too short to name the next banker, or naming no chair, keeps
  // the current trump rank.
  constexpr std::int32_t kWord = offsetof(CardGameResult, nNextBanker) / 4;
  // The next banker is word 161, so the record must have at least 162 * 4 = 648 bytes.
  if (!result || size < (kWord + 1) * 4) return m_nTrumpRank;
  const std::int32_t banker = ReadRecordWord(result, size, kWord);
  // The next banker's level, already advanced by the finished hand, becomes the trump rank of the
  // next one.
  return InChairArray(banker) ? m_nChairLevel[banker] : m_nTrumpRank;
}

// ---- records ----

std::int32_t CCardTable::GetStartDataSize() { return sizeof(CardStartData); }

void CCardTable::FillStartData(void* buffer, std::int32_t size, std::int32_t a, std::int32_t b) {
  CGameTable::FillStartData(buffer, size, a, b);
  // A buffer that ends with the base part has no room for card data. This test also keeps the
  // subtraction below from going under zero.
  if (!buffer || size <= static_cast<std::int32_t>(sizeof(StartDataBase))) return;
  CardStartData start{};
  std::memcpy(start.nScoreHistory, m_nScoreHistory, sizeof m_nScoreHistory);
  std::memcpy(start.nScoreTotal, m_nScoreTotal, sizeof m_nScoreTotal);
  // A shorter buffer gets what fits of the card part.
  const std::size_t from = sizeof(StartDataBase);
  // The base part is words 0-21, or 88 bytes. A full 1096-byte buffer gets 1008 more bytes, and
  // one of 100 bytes gets 12.
  const std::size_t bytes = std::min(sizeof start, static_cast<std::size_t>(size)) - from;
  std::memcpy(static_cast<char*>(buffer) + from, reinterpret_cast<const char*>(&start) + from, bytes);
}

// The buffer is zeroed before the FillGameData hook, so a hook need only write the fields it has.
// The hook is called even for a null buffer or a size of 0, and has to check both itself.
void CCardTable::FillTableData(void* buffer, std::int32_t size, std::int32_t, std::int32_t) {
  if (buffer && size > 0) std::memset(buffer, 0, static_cast<std::size_t>(size));
  FillGameData(buffer, size);
}

void CCardTable::FillGameData(void*, std::int32_t) {}

std::int32_t CCardTable::GetGameResultSize() { return sizeof(CardGameResult); }

// The record must have the size GetGameResultSize gives, because no length is passed. The steps
// build on each other: points must be final before CalcResult, and nWraps must be stored before
// ChooseBanker reads it. CalcResult advances m_nChairLevel, so a second call for the same hand
// would move the levels again.
std::int32_t CCardTable::FillGameResult(GameResultBase* base, std::int32_t a, std::int32_t b) {
  auto* result = reinterpret_cast<CardGameResult*>(base);
  result->nPoints = GetDefenderPoints();
  CardId winning[THROW_CARDS];
  FillInvalid(winning, THROW_CARDS);
  // GetWinningCards may write nothing, as the version in this class does, so the array is filled
  // with empty slots beforehand.
  GetWinningCards(GetCurrentChair(), winning);
  if (IsOpponentTurn(winning)) {
    // The bottom goes to the defenders, multiplied by the last trick's size.
    result->bBottomToDefenders = 1;
    // With 20 points in the bottom and a count of 2, the defenders gain 40. These bottom fields
    // are written only in this branch; otherwise the record keeps what the caller put there.
    result->nBottomMultiplier = CountValidCards(winning);
    result->nBottomPoints = SumPointsOf(m_nBottomCards);
    result->nPoints += result->nBottomPoints * result->nBottomMultiplier;
  }
  std::copy(std::begin(m_nBottomCards), std::end(m_nBottomCards), result->nBottomCards);
  std::int32_t defendersWon = 0;
  std::int32_t wraps = 0;
  // Both outputs must start at 0: LevelSteps only ever sets defendersWon to 1, and AdvanceLevel
  // only adds to wraps.
  result->nWraps = CalcResult(result, a, defendersWon, wraps);
  std::copy(std::begin(m_nChairLevel), std::end(m_nChairLevel), result->nChairLevel);
  result->nNextBanker = ChooseBanker(result, a, defendersWon);
  return CGameTable::FillGameResult(base, a, b);
}

// Set while a latched match with a final level has not gone past it, judged by the next banker's
// new level. A wrap is excluded because a level that has started again from the bottom would look
// as if it were still below the final one.
std::uint32_t CCardTable::GetResultFlag1(GameResultBase* base, std::int32_t) {
  const auto* result = reinterpret_cast<const CardGameResult*>(base);
  if (m_nFinalLevel == 0 || m_bMatchLatched != 1 || result->nWraps != 0) return 0;
  const std::int32_t banker = result->nNextBanker;
  return InChairArray(banker) && m_nChairLevel[banker] <= m_nFinalLevel ? 1 : 0;
}

std::uint32_t CCardTable::GetResultFlag2(GameResultBase* base, std::int32_t) {
  const auto* result = reinterpret_cast<const CardGameResult*>(base);
  return result->nWraps != 0 && (m_dwOptions & RULE_LEVEL_WRAP_REDRAW) ? 2 : 0;
}

// ---- state queries ----

std::int32_t CCardTable::IsGameIdle() {
  if (m_dwStatus & TS_PLAYING_GAME) return 0;
  // The conditional applies to the whole chain of tests. With final level 12 and the match
  // latched, trump rank 12 is not idle and rank 13 is. This is the exact opposite of the last test
  // in IsPlaying, so the two must change together.
  return m_nFinalLevel == 0 || m_bMatchLatched != 1 || m_nTrumpRank > m_nFinalLevel ? 1 : 0;
}

std::int32_t CCardTable::IsPlaying(std::int32_t, std::int32_t b) {
  if (m_dwStatus & TS_PLAYING_GAME) return 1;
  // A non-zero b widens the answer: with b = 1, a latch value of 0 or 1 already counts as playing.
  if (b != 0 && m_bMatchLatched <= b) return 1;
  return m_nFinalLevel != 0 && m_bMatchLatched == 1 && m_nTrumpRank <= m_nFinalLevel ? 1 : 0;
}

// Names the chair that is holding up the table. The caller's own chair comes back when nothing is
// overdue, and also when that chair is itself the late one, so only a different answer points at
// someone else.
std::int32_t CCardTable::CheckTurnTimeout(std::int32_t chair, std::int32_t seconds) {
  // Widened before multiplying, because 32 bits would overflow above 2,147,483 seconds.
  const std::int64_t limit = static_cast<std::int64_t>(seconds) * 1000;
  auto firstLacking = [&](std::uint32_t bit) {
    // The limit is strict: a wait of exactly that many milliseconds is not yet late.
    if (ElapsedSince(m_dwStatusTick) <= limit) return chair;
    for (std::int32_t c = 0; c < m_nChairCount; ++c)
      if (!(m_dwChairStatus[c] & bit)) return c;
    // Time is up but every chair has the bit, so chair 0 is answered.
    return 0;
  };
  if (!(m_dwStatus & TS_PLAYING_GAME)) return firstLacking(CHAIR_READY);
  if (m_dwStatus & TS_WAITING_TRUMP) return firstLacking(CHAIR_PASSED_CALL);
  if (chair == GetCurrentChair() || ElapsedSince(m_dwTurnStartTick) <= limit) return chair;
  return GetCurrentChair();
}

// The waiting bits then follow one order: call, trump, bury bottom, throw. Each step below removes
// its own bit before adding the next, so a step called out of turn would leave an earlier waiting
// bit standing.
std::uint32_t CCardTable::OnGameStarted() { return AddTableStatus(TS_PLAYING_GAME | TS_WAITING_CALL); }

// ---- phase steps ----

std::uint32_t CCardTable::EndCallPhase() {
  RemoveTableStatus(TS_WAITING_CALL);
  return AddTableStatus(TS_WAITING_TRUMP);
}

std::uint32_t CCardTable::EndBottomPhase() {
  RemoveTableStatus(TS_WAITING_TRUMP);
  return AddTableStatus(TS_WAITING_BURY_BOTTOM);
}

std::uint32_t CCardTable::StartThrowPhase() {
  RemoveTableStatus(TS_WAITING_BURY_BOTTOM);
  return AddTableStatus(TS_WAITING_THROW);
}

// Adds the throw bit without removing any other waiting bit, and answers the status word itself.
std::uint32_t CCardTable::SetWaitingThrow() {
  AddTableStatus(TS_WAITING_THROW);
  return m_dwStatus;
}

std::uint32_t CCardTable::EnterThrowPhase(CardsThrow*) { return SetTableStatus(TS_PLAYING_GAME | TS_WAITING_THROW); }

std::int32_t CCardTable::GetChairWaitSeconds(std::int32_t) { return 30; }
std::int32_t CCardTable::GetDefaultWaitSeconds() { return 30; }
std::int32_t CCardTable::GetActingChair() { return GetCurrentChair(); }
std::int32_t CCardTable::FindTrickWinner() { return -1; }
std::int32_t CCardTable::GetThrowExtra() { return 0; }
std::int32_t CCardTable::EndThrow(CardsThrow*) { return 1; }
void CCardTable::MoveBottomToBanker() {}

// ---- teams ----

std::int32_t CCardTable::IsSameTeam(std::int32_t chairA, std::int32_t chairB) {
  // The range checks come first because the chairs index m_nTeamOfChair. An invalid chair is on no
  // team, not even its own.
  return IsValidChair(chairA) && IsValidChair(chairB) && m_nTeamOfChair[chairA] == m_nTeamOfChair[chairB] ? 1 : 0;
}

// Answers 1 when the next banker named in the record is on the team of m_nFirstChair.
std::int32_t CCardTable::IsOpponent(GameResultBase* base, std::int32_t, std::int32_t) {
  const auto* result = reinterpret_cast<const CardGameResult*>(base);
  return IsSameTeam(result->nNextBanker, m_nFirstChair) != 0 ? 1 : 0;
}

// FillGameResult uses this to decide whether the defenders took the last trick. An invalid current
// chair shares no team with the banker and so counts as an opponent.
std::int32_t CCardTable::IsOpponentTurn(const CardId*) { return IsSameTeam(m_nFirstChair, GetCurrentChair()) ? 0 : 1; }

// Finds a chair's partner. Normally that is two seats on. When the banker plays alone, the banker
// is its own partner and any other chair gets the first chair that is neither itself nor the
// banker: with banker 0 of four, chair 1 gets 2, and chairs 2 and 3 both get 1. With two chairs
// the non-banker has none, hence -1.
std::int32_t CCardTable::NextPlayingChair(std::int32_t chair) {
  if (!(m_dwOptions & RULE_BANKER_ALONE)) return GetNextChair(GetNextChair(chair));
  if (chair == m_nFirstChair) return chair;
  for (std::int32_t c = 0; c < m_nChairCount; ++c)
    if (c != chair && c != m_nFirstChair) return c;
  return -1;
}

// Team 0 is the banker's side and team 1 the defenders, so m_nFirstChair must be set before this
// runs. With four chairs, banker 1 and partner play, chairs 1 and 3 are team 0.
void CCardTable::MarkTeams() {
  const bool alone = (m_dwOptions & RULE_BANKER_ALONE) != 0;
  const std::int32_t partner = alone ? m_nFirstChair : NextPlayingChair(m_nFirstChair);
  for (std::int32_t c = 0; c < m_nChairCount; ++c)
    m_nTeamOfChair[c] = c == m_nFirstChair || c == partner ? 0 : 1;
}

std::int32_t CCardTable::ChooseBanker(CardGameResult* result, std::int32_t, std::int32_t defendersWon) {
  if (result->nWraps != 0 && (m_dwOptions & RULE_LEVEL_WRAP_REDRAW)) return RandomBelow(m_nChairCount);
  // One round at the most: before the teams are marked every chair is on
  // the banker's team, and a defenders' win would find no chair at all.
  std::int32_t c = m_nFirstChair;
  // Walks back from the banker to the nearest chair of the winning side. For partners 0 and 2 of
  // four chairs, where the seat before 0 is 3, a banker win picks 2 and a defender win picks 3. A
  // banker who wins alone is reached again on the last step and keeps the bank.
  for (std::int32_t step = 0; step < m_nChairCount; ++step) {
    c = GetPrevChair(c);
    const bool onBankerTeam = IsSameTeam(c, m_nFirstChair) != 0;
    if (onBankerTeam == (defendersWon == 0)) return c;
  }
  return GetPrevChair(m_nFirstChair);
}

// ---- levels and settlement ----

std::int32_t CCardTable::LevelSteps(std::int32_t points, std::int32_t& defendersWon) const {
  // Wide arithmetic: the points come from the game's record.
  const std::int64_t p = points;
  // Take threshold 80 and step 40. The defenders win from 80 points: 80 gives 0 steps and 130
  // gives 1. Below that the banker's side gains 1 step at 40 to 79 points, 2 at 1 to 39, and 3 at
  // none.
  const std::int64_t t = m_nScoreThreshold;
  const std::int64_t s = m_nScoreStep;
  // Zero points never win for the defenders, even with a threshold of 0 or less. defendersWon is
  // written only here, so the caller has to clear it first.
  if (p >= t && p > 0) {
    defendersWon = 1;
    return s == 0 ? 0 : static_cast<std::int32_t>((p - t) / s);
  }
  // Without a step size the hand moves no level (and divides by nothing).
  if (s == 0) return 0;
  if (p <= 0) return static_cast<std::int32_t>(t / s + 1);
  // When the threshold is a multiple of the step, this is the missing points divided by the step
  // and rounded up: 45 points gives 35 / 40 = 0, plus 1 for the remainder.
  return static_cast<std::int32_t>((t - p) / s + (p % s != 0 ? 1 : 0));
}

std::int32_t CCardTable::CalcLevelChange(CardGameResult* result, std::int32_t, std::int32_t& defendersWon) {
  return LevelSteps(result->nPoints, defendersWon);
}

std::int32_t CCardTable::CalcResult(CardGameResult* result, std::int32_t a, std::int32_t& defendersWon,
                                    std::int32_t& wraps) {
  // Must come first, because it sets defendersWon, which the loop needs to pick the winning side.
  const std::int32_t steps = CalcLevelChange(result, a, defendersWon);
  std::int32_t before[MAX_CHAIRS];
  // The old levels are kept so that FilterNewLevel can compare each chair's level before and after
  // the hand.
  std::copy(std::begin(m_nChairLevel), std::end(m_nChairLevel), before);
  for (std::int32_t c = 0; c < m_nChairCount; ++c) {
    const bool onBankerTeam = IsSameTeam(m_nFirstChair, c) != 0;
    // The comparison is true for the banker's team when the defenders lost and for the others when
    // they won. Only winners advance, and wraps are added up per chair, so two partners who both
    // pass the top count as 2.
    if (onBankerTeam == (defendersWon == 0)) AdvanceLevel(c, steps, wraps);
  }
  for (std::int32_t c = 0; c < MAX_CHAIRS; ++c) m_nChairLevel[c] = FilterNewLevel(before[c], m_nChairLevel[c]);
  return wraps;
}

std::int32_t CCardTable::AdvanceLevel(std::int32_t chair, std::int32_t steps, std::int32_t& wraps) {
  if (!InChairArray(chair)) return 0;
  std::int32_t& level = m_nChairLevel[chair];
  for (std::int32_t i = 0; i < steps; ++i) {
    ++level;
    // With levels 1 to 13, a chair at 12 moving 3 steps goes to 13, wraps to 1 and ends at 2.
    // Under RULE_LEVEL_WRAP_REDRAW it stops at 1 and the remaining steps are lost.
    if (level > m_nHighestLevel) {
      level = m_nLowestLevel;
      ++wraps;
      if (m_dwOptions & RULE_LEVEL_WRAP_REDRAW) break;
    }
    // The level just reached is tested, never the starting one, so a chair that already stands on
    // a stop level can leave it.
    if (IsStopLevel(level)) break;
  }
  return level;
}

std::int32_t CCardTable::IsStopLevel(std::int32_t) { return 0; }
std::int32_t CCardTable::FilterNewLevel(std::int32_t, std::int32_t newLevel) { return newLevel; }

// Works from nPoints in the record, so FillGameResult must already have added the bottom bonus.
// deltas needs an entry for each playing chair.
std::int32_t CCardTable::SettleScores(GameResultBase* base, std::int32_t, std::int32_t, std::int32_t* deltas) {
  const auto* result = reinterpret_cast<const CardGameResult*>(base);
  std::int32_t defendersWon = 0;
  const std::int32_t k = LevelSteps(result->nPoints, defendersWon);
  // A defender win just at the threshold moves no level (k = 0) but still has to score, so the
  // defenders' amount is one higher than their level steps.
  const std::int32_t moved = defendersWon ? k + 1 : k;
  for (std::int32_t c = 0; c < m_nChairCount; ++c) {
    const bool onBankerTeam = IsSameTeam(m_nFirstChair, c) != 0;
    const bool wins = onBankerTeam == (defendersWon == 0);
    deltas[c] = wins ? moved : -moved;
  }
  if (m_dwTeamMode != 1) return 0;
  // A settled chair takes over the loss of its partner that is not settled.
  const bool alone = (m_dwOptions & RULE_BANKER_ALONE) != 0;
  for (std::int32_t c = 0; c < m_nChairCount; ++c) {
    // A banker playing alone is its own partner and has no loss to take over.
    if (alone && c == m_nFirstChair) continue;
    const std::int32_t p = NextPlayingChair(c);
    if (!IsValidChair(p)) continue;
    // With deltas 2, -2, 2, -2, chair 1 settled and its partner 3 not, chair 1 ends at -4 and
    // chair 3 at 0. The total stays the same, and zeroing the partner's entry keeps another chair
    // from taking the same loss again.
    if (m_bChairSettled[c] && !m_bChairSettled[p] && deltas[p] < 0) {
      deltas[c] += deltas[p];
      deltas[p] = 0;
    }
  }
  return 0;
}

std::int32_t CCardTable::GetDefenderPoints() { return 0; }
// The neutral multiplier: bottom points count once unless the real number of cards is supplied.
std::int32_t CCardTable::CountValidCards(const CardId*) { return 1; }

// ---- card entries and counts ----

CardId CCardTable::FindCardOfIndex(CardRecord* entries, std::int32_t owner, std::int32_t index) {
  if (!entries) return -1;
  for (std::int32_t i = 0; i < m_nCardCount; ++i) {
    CardRecord& entry = entries[i];
    if (entry.nCardID == -1 || entry.nOwner != owner || entry.nState != CARD_IN_HAND) continue;
    if (entry.nSuit != SuitOf(index) || entry.nRank != RankOf(index)) continue;
    // Taking the card out of the hand state makes the next search for the same index find another
    // copy. The search therefore changes the entries and is not a plain lookup.
    entry.nState = CARD_OUT;
    return entry.nCardID;
  }
  return -1;
}

std::int32_t CCardTable::CountsToCards(const std::int32_t* counts, CardId* out, std::int32_t owner) {
  FillInvalid(out, THROW_CARDS);
  std::int32_t appended = 0;
  for (std::int32_t index = 0; index < m_nIndexCount; ++index) {
    for (std::int32_t i = 0; i < counts[index] && appended < THROW_CARDS; ++i) {
      // This layer holds no card entries, and FindCardOfIndex answers -1 for null, so out stays
      // empty here. An override has to search its own entries.
      const CardId id = FindCardOfIndex(nullptr, owner, index);
      if (id == -1) break;
      out[appended++] = id;
    }
  }
  return appended;
}

// The output is ordered by card index, and cards of the same index keep their input order. out is
// wiped first, so it must not be the same array as ids.
void CCardTable::FilterCardsBySuit(const std::int32_t* flags, const CardId* ids, std::int32_t n, CardId* out) {
  FillInvalid(out, n);
  std::int32_t appended = 0;
  for (std::int32_t index = 0; index < m_nIndexCount; ++index) {
    if (flags[index] == 0) continue;
    for (std::int32_t i = 0; i < n; ++i)
      if (ids[i] >= 0 && GetCardIndexOf(ids[i]) == index) out[appended++] = ids[i];
  }
}

std::int32_t CCardTable::SumIndexCounts(const std::int32_t* counts) { return SumArray(counts, m_nIndexCount); }
std::int32_t CCardTable::SumSuitCounts(const std::int32_t* counts) { return SumArray(counts, m_nRankCountLen); }

std::int32_t CCardTable::FirstUsedIndex(const std::int32_t* counts) {
  for (std::int32_t i = 0; i < m_nIndexCount; ++i)
    if (counts[i] != 0) return i;
  return -1;
}

std::int32_t CCardTable::FirstUsedSuit(const std::int32_t* counts) {
  for (std::int32_t i = 0; i < m_nRankCountLen; ++i)
    if (counts[i] != 0) return i;
  return -1;
}

// The game does not replace these two: they read the installed card
// functions, which under the defaults answer suit 0 and rank id + 1.
std::int32_t CCardTable::GetCardSuitIndex(CardId card) { return CardSuit(card, static_cast<std::int32_t>(m_dwOptions)); }
std::int32_t CCardTable::GetCardRankIndex(CardId card) { return CardRank(card, static_cast<std::int32_t>(m_dwOptions)); }

// Uses the table's own ranks per suit: with 14, suit 2 rank 5 is index 33.
std::int32_t CCardTable::GetCardIndexOf(CardId card) {
  return GetCardSuitIndex(card) * m_nRanksPerSuit + GetCardRankIndex(card);
}

// Scores by the rank alone and does not go through the replaceable points entry of the function
// table.
std::int32_t CCardTable::GetCardPoints(CardId card) {
  const std::int32_t rank = GetCardRankIndex(card);
  if (rank == 4) return 5;
  if (rank == 9 || rank == 12) return 10;
  return 0;
}

// The count argument is ignored: THROW_CARDS slots are always read, so a shorter list must be
// padded with -1 to that length.
std::int32_t CCardTable::SumPoints(std::int32_t, const CardId* ids, std::int32_t) {
  std::int32_t sum = 0;
  for (std::int32_t i = 0; i < THROW_CARDS; ++i)
    if (ids[i] >= 0) sum += GetCardPoints(ids[i]);
  return sum;
}

// Reads m_nBottomCount slots, which the constructor holds to MAX_BOTTOM_CARDS at the most.
std::int32_t CCardTable::SumPointsOf(const CardId* ids) {
  std::int32_t sum = 0;
  for (std::int32_t i = 0; i < m_nBottomCount; ++i)
    if (ids[i] >= 0) sum += GetCardPoints(ids[i]);
  return sum;
}

// Ids at or above m_nCardCount are left out as well as empty slots.
std::int32_t CCardTable::GetCardCount(const CardId* ids, std::int32_t n) {
  std::int32_t count = 0;
  for (std::int32_t i = 0; i < n; ++i)
    if (ids[i] >= 0 && ids[i] < m_nCardCount) ++count;
  return count;
}

std::int32_t CCardTable::IsCardInHand(std::int32_t chair, const CardId* ids, std::int32_t n) {
  for (std::int32_t i = 0; i < n; ++i) {
    // Only -1 is skipped as empty; any other negative id goes to the lookup. A list with nothing
    // but empty slots answers 1.
    if (ids[i] == -1) continue;
    // Ownership alone is checked, not the card's state. FindCardOwner in this class knows no
    // cards, so here any real id makes the answer 0.
    const CardRecord* entry = FindCardOwner(ids[i]);
    if (!entry || entry->nOwner != chair) return 0;
  }
  return 1;
}

// Answers the suit class of a set of cards. When GetSingleSuitClass finds no single class, the
// first card that is not empty decides, and a list without cards gives -1.
std::int32_t CCardTable::FindFollowCards(const CardId* ids, std::int32_t n, std::int32_t ts, std::int32_t tr) {
  CardCountTable counts;
  CountIds(ids, n, counts);
  const std::int32_t single = GetSingleSuitClass(counts, ts, tr);
  if (single != -1) return single;
  for (std::int32_t i = 0; i < n; ++i)
    if (ids[i] >= 0) return GetCardSuitClass(ids[i], ts, tr);
  return -1;
}

std::int32_t CCardTable::CountChairCards(std::int32_t chair) {
  return InChairArray(chair) ? SumIndexCounts(m_nHandCounts[chair]) : 0;
}

// Each suit takes up 13 ids per deck: with two decks, suit 1 rank 5 is 26 + 5 - 1 = 30. Ranks
// count from 1 here.
CardId CCardTable::MakeCardId(std::int32_t suit, std::int32_t rank) { return m_nDeckCount * 13 * suit + rank - 1; }

void CCardTable::ShuffleDeck() {
  const TableUser* first = ChairUser(0);
  // Both seeds of the user on chair 0 go into one number, for example B = 12 and A = 3 give 123.
  // An empty chair 0 gives seed 0.
  const std::int32_t seed = first ? first->nSeedB * 10 + first->nSeedA : 0;
  std::vector<std::uint32_t> order;
  RandomPermutation(order, m_nCardCount, seed);
  SortCardArray(order);
}

void CCardTable::SortCardArray(const std::vector<std::uint32_t>& ids) {
  // Builds the card entries of the shuffled deck; the card layer keeps none
  // of them (the game deals from its own records).
  std::vector<CardRecord> entries;
  entries.reserve(ids.size());
  for (std::uint32_t id : ids) {
    const auto card = static_cast<CardId>(id);
    // The size is read before the new entry is added, so nPlace is the card's position in the
    // shuffled deck, starting at 0.
    entries.push_back(CardRecord{card, GetCardIndexOf(card), GetCardSuitIndex(card), GetCardRankIndex(card),
                                 CARD_IN_DECK, -1, static_cast<std::int32_t>(entries.size()), 0});
  }
}

// ---- plain answers ----

std::int32_t CCardTable::QueryMinusOne1(std::int32_t) { return -1; }
std::int32_t CCardTable::QueryMinusOne2(std::int32_t) { return -1; }
std::int32_t CCardTable::QueryFalse1() { return 0; }
std::int32_t CCardTable::QueryFalse2() { return 0; }
std::int32_t CCardTable::QueryFalse3() { return 0; }
std::int32_t CCardTable::QueryFalse4(std::int32_t, std::int32_t, std::int32_t) { return 0; }
std::int32_t CCardTable::QueryFalse5(std::int32_t, std::int32_t, std::int32_t) { return 0; }
std::int32_t CCardTable::QueryFalse6() { return 0; }
std::int32_t CCardTable::QueryTrue5(std::int32_t, std::int32_t, std::int32_t) { return 1; }
std::int32_t CCardTable::QueryTrue6(std::int32_t) { return 1; }
std::int32_t CCardTable::PickRandomChair() { return RandomBelow(m_nChairCount); }
std::int32_t CCardTable::PickRandomBanker(std::int32_t, std::int32_t) { return RandomBelow(m_nChairCount); }
std::int32_t CCardTable::GetStartChair(std::int32_t, std::int32_t) { return m_nFirstChair; }
std::int32_t CCardTable::GetBankerChair() { return m_nFirstChair; }
// Cards left after the bottom, shared evenly: (108 - 8) / 4 = 25. The division drops any remainder
// and needs at least one chair.
std::int32_t CCardTable::GetHandSize() { return (m_nCardCount - m_nBottomCount) / m_nChairCount; }
std::int32_t CCardTable::InitHands() { return 1; }
std::int32_t CCardTable::GetHalfCardCount() { return m_nCardCount / 2; }
// A fixed 0, separate from GetTrumpRankValue, which StartGame uses for the real trump rank.
std::int32_t CCardTable::GetTrumpRank() { return 0; }
void CCardTable::CollectPointCard(CardId) {}
std::int32_t CCardTable::AwardTrickPoints(std::int32_t) { return 0; }
// The array is left untouched, so a caller must fill it with empty slots before asking.
std::int32_t CCardTable::GetChairCards(std::int32_t, CardId*) { return 0; }
CardRecord* CCardTable::FindCardOwner(CardId) { return nullptr; }
std::int32_t CCardTable::GetWinningCards(std::int32_t, CardId*) { return 0; }
