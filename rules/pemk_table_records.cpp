// CPeMkTable: the records it fills for the players: the game part shared by
// the play and table records, the play record, the table record as one chair
// or an onlooker may see it, and the result record.
//
// Buffers come from the caller and need not be aligned: each record is
// built in a local copy and copied out whole.
#include <algorithm>
#include <cstring>

#include "rules/pemk_table.h"

namespace {

template <typename Record>
Record LoadRecord(const void* buffer) {
  Record record;
  std::memcpy(&record, buffer, sizeof record);
  return record;
}

template <typename Record>
void StoreRecord(void* buffer, const Record& record) {
  std::memcpy(buffer, &record, sizeof record);
}

// A card the requester may not see: the id and everything that tells the
// card (its index, suit and rank) become -1; state, owner, place and count stay.
void HideCard(CardRecord& record) {
  record.nCardID = -1;
  record.nIndex = -1;
  record.nSuit = -1;
  record.nRank = -1;
}

}  // namespace

void CPeMkTable::FillGameData(void* buffer, std::int32_t size) {
  if (!buffer || size < static_cast<std::int32_t>(sizeof(PlayData))) return;
  auto p = LoadRecord<PlayData>(buffer);
  std::memcpy(p.szGameSerial, m_szGameSerial, sizeof p.szGameSerial);
  p.nBoutCount = m_nBoutCount;
  p.nBaseSilver = m_nBaseSilver;
  p.nBaseScore = m_nBaseScore;
  p.bSilverGame = m_bSilverGame;
  p.bAllFlag4000 = m_bAllFlag4000;
  p.nFirstChair = m_nFirstChair;
  p.nCurrentChair = GetCurrentChair();
  p.dwStatus = m_dwStatus;
  p.nThrowTime = m_nFirstThrowTime;
  p.nConst90 = 90;
  p.nConst3 = 3;
  p.nFinalLevel = m_nFinalLevel;
  p.dwOptions = m_dwOptions;
  p.nClockChair = m_nReservedWord;
  p.nTrumpSuit = m_nTrumpSuit;
  std::copy(std::begin(m_nLevelMark), std::end(m_nLevelMark), p.nLevelMark);
  p.nLevelRankCopy = m_nLevelRank;
  p.nCallTime = m_nCallTime;
  p.nBottomTime = m_nBottomTime;
  p.nBottomCheckTime = m_nBottomCheckTime;
  std::copy(m_nBottomCards, m_nBottomCards + 4, p.nBottomCards);
  p.nMatchFlag = m_nMatchFlag;
  p.lastThrow = m_LastThrow;
  StoreRecord(buffer, p);
}

void CPeMkTable::FillPlayData(void* buffer, std::int32_t size, std::int32_t chair, std::int32_t onlooker) {
  if (!buffer || size < static_cast<std::int32_t>(sizeof(PlayData))) return;
  std::memset(buffer, 0, static_cast<std::size_t>(size));
  FillGameData(buffer, size);
  auto p = LoadRecord<PlayData>(buffer);
  p.nHandCount = 26;
  FillInvalid(p.nHand, PEMK_HAND_PLACES);
  if (onlooker) {
    // An onlooker sees no bottom card, as in the table record.
    FillInvalid(p.nBottomCards, 4);
  } else {
    GetChairCards(chair, p.nHand);
  }
  StoreRecord(buffer, p);
}

void CPeMkTable::FillTableData(void* buffer, std::int32_t size, std::int32_t chair, std::int32_t onlooker) {
  if (!buffer || size < static_cast<std::int32_t>(sizeof(TableData))) return;
  std::memset(buffer, 0, static_cast<std::size_t>(size));
  FillGameData(buffer, size);
  TableData& own = *GetTableData();
  auto t = std::make_unique<TableData>(LoadRecord<TableData>(buffer));
  const bool player = onlooker == 0;

  // The hand part.
  FillInvalid(t->play.nHand, PEMK_HAND_PLACES);
  if (player) {
    t->play.nHandCount = GetChairCards(chair, t->play.nHand);
  } else {
    t->play.nHandCount = CountHandCards(chair);
    FillInvalid(t->play.nBottomCards, 4);
  }

  // Seconds the current chair has been thinking.
  if (m_dwThinkStartTick != 0) {
    const std::int64_t seconds = ElapsedSince(m_dwThinkStartTick) / 1000;
    t->play.nTurnSeconds = static_cast<std::int32_t>(std::min<std::int64_t>(seconds, GetDefaultWaitSeconds() - 5));
  }

  // The bout state, with what the requester may not see taken out.
  t->bout = own.bout;
  std::int32_t handCounts[PEMK_CHAIR_SLOTS];
  for (std::int32_t c = 0; c < PEMK_CHAIR_SLOTS; ++c) handCounts[c] = CountHandCards(c);
  const bool bottomShown = (m_dwStatus & (TS_WAITING_THROW | TS_FLAG_1000000 | TS_FLAG_2000000)) != 0;
  for (CardRecord& record : t->bout.cards) {
    switch (record.nState) {
      case CARD_IN_HAND:
        if (!player || record.nOwner != chair) HideCard(record);
        record.nCount = ::IsValidChair(record.nOwner) ? handCounts[record.nOwner] : CountHandCards(record.nOwner);
        break;
      case CARD_IN_DECK:
      case CARD_OUT:
        HideCard(record);
        break;
      case CARD_BOTTOM:
        if (!bottomShown) HideCard(record);
        break;
      case CARD_LAST_TRICK:
        if (!player) HideCard(record);
        break;
      default:
        break;
    }
  }

  t->play.nTrumpSuit = m_nTrumpSuit;
  t->play.nLevelRank = m_nLevelRank;
  std::copy(std::begin(m_dwChairStatus), std::end(m_dwChairStatus), t->bout.dwChairStatus);
  for (std::int32_t c = 0; c < PEMK_CHAIR_SLOTS; ++c) {
    std::copy(std::begin(m_nScoreHistory[c]), std::end(m_nScoreHistory[c]), t->bout.nScoreHistory[c]);
    t->bout.nScoreTotal[c] = m_nScoreTotal[c];
  }
  for (std::int32_t c = 0; c < PEMK_CHAIR_SLOTS; ++c) {
    own.chairs[c].nCardCount = handCounts[c];
    t->chairs[c] = own.chairs[c];
  }
  if (player && ::IsValidChair(chair)) t->chairs[chair].nGameWord = m_nChairGameWord[chair];
  StoreRecord(buffer, *t);
}

std::int32_t CPeMkTable::FillGameResult(GameResultBase* base, std::int32_t a, std::int32_t b) {
  auto* result = reinterpret_cast<GameResult*>(base);
  std::memset(result, 0, sizeof *result);
  CardGameResult& card = result->card;
  const std::int32_t chairs = std::min(m_nChairCount, PEMK_CHAIR_SLOTS);
  for (std::int32_t c = 0; c < chairs; ++c) card.nChairPoints[c] = GetChairState(c)->nPoints;
  card.nPoints = GetDefenderPoints();

  // The bottom goes to the defenders when they took the last trick,
  // multiplied by the cards of each throw of that trick.
  CardId winning[THROW_CARDS];
  GetWinningCards(GetCurrentChair(), winning);
  if (IsOpponentTurn(winning)) {
    card.bBottomToDefenders = 1;
    card.nBottomMultiplier = CountValidCards(winning);
    card.nBottomPoints = SumPointsOf(m_nBottomCards);
    card.nPoints += card.nBottomPoints * card.nBottomMultiplier;
  }
  std::copy(std::begin(m_nBottomCards), std::end(m_nBottomCards), card.nBottomCards);
  result->nConst5 = 5;
  if (m_pDealtCards)
    std::copy(m_pDealtCards.get(), m_pDealtCards.get() + std::size(result->nDealtCards), result->nDealtCards);
  else
    FillInvalid(result->nDealtCards, static_cast<std::int32_t>(std::size(result->nDealtCards)));

  std::int32_t defendersWon = 0;
  std::int32_t wraps = 0;
  card.nWraps = CalcResult(&card, a, defendersWon, wraps);
  card.nNextBanker = ChooseBanker(&card, a, m_nFirstChair);
  result->bMatchOver = IsMatchOver();
  if (::IsValidChair(card.nNextBanker)) m_nLevelRank = m_nLevelMark[card.nNextBanker];
  result->nNextLevelRank = m_nLevelRank;
  return CGameTable::FillGameResult(base, a, b);
}
