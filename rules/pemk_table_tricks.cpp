// CPeMkTable: the trick flow on the server. An accepted throw enters the
// trick (EnterThrowPhase), the trick's last throw names its winner
// (FindTrickWinner), and EndThrow passes the turn on or closes the trick:
// the winner takes its point cards and leads the next trick. The hand is
// over when the last trick closes.
#include <algorithm>

#include "rules/pemk_table.h"

namespace {

// Appends a card to a point-card list of 24 places with its count.
void AppendPointCard(CardId* list, std::int32_t& count, CardId card) {
  if (count < 0 || count >= PEMK_POINT_CARDS) return;
  list[count++] = card;
}

}  // namespace

std::uint32_t CPeMkTable::SetWaitingThrow() {
  AddTableStatus(TS_WAITING_THROW);
  if (GetBoutState()->nThrowCount >= m_nChairCount)
    RemoveTableStatus(TS_FLAG_200);
  else
    AddTableStatus(TS_FLAG_200);
  return m_dwStatus;
}

std::uint32_t CPeMkTable::EnterThrowPhase(CardsThrow* record) {
  BoutState* bout = GetBoutState();
  const std::int32_t c = record->nChairNO;
  const std::int32_t t = bout->nThrowCount;
  // A trick holds one throw per chair.
  if (t < 0 || t >= std::min(m_nChairCount, PEMK_TRICK_SLOTS)) return 0;

  // The shape words are the table's own reading of the cards: the sender's
  // words would otherwise decide who wins the trick.
  ThrowBlock& block = record->block;
  const std::int32_t n = std::clamp(block.nCount, 0, THROW_CARDS);
  const std::int32_t shape =
      t == 0 ? ClassifyShape(block.nCards, n) : CheckFollowShape(block.nCards, n, bout->throws[0]);
  block.nShape = shape;
  block.nShapeCopy = shape;
  block.nShapeOrder = GetShapeOrder(block.nCards, n, shape);

  bout->nTrickOrder[t] = c;
  bout->throws[t] = block;
  if (t == 0) bout->nLeadSuit = GetThrowSuit(block.nCards, n, m_nTrumpSuit);
  if (t >= m_nChairCount - 1) bout->nTrickWinner = bout->nTrickOrder[FindTrickWinner()];
  if (t > 0) record->nThrowExtra = GetThrowExtra();
  record->nThrowIndex = t;
  bout->nThrowCount = t + 1;

  for (std::int32_t i = 0; i < THROW_CARDS && block.nCards[i] != -1; ++i) {
    const CardId id = block.nCards[i];
    if (CardRecord* card = FindCardOwner(id)) {
      card->nOwner = c;
      card->nState = CARD_THROWN;
      card->nPlace = i;
      card->nCount = n;
    }
    if (InChairArray(c)) --m_nHandCounts[c][CardIndex(id, 0)];
    CollectPointCard(id);
  }

  UpdateChairTime(c);
  if ((IsChairAway(c) || IsChairStatus10(c)) && ::IsValidChair(c)) ++GetChairState(c)->nAwayThrows;
  SetWaitingThrow();
  return 0;
}

std::int32_t CPeMkTable::CompareThrowBlocks(const ThrowBlock& earlier, const ThrowBlock& later) {
  return earlier.nShape == later.nShape &&
                 static_cast<std::uint32_t>(later.nShapeOrder) > static_cast<std::uint32_t>(earlier.nShapeOrder)
             ? 1
             : 0;
}

std::int32_t CPeMkTable::FindTrickWinner() {
  const BoutState* bout = GetBoutState();
  const std::int32_t throws = std::min(m_nChairCount, PEMK_TRICK_SLOTS);
  std::int32_t best = std::clamp(bout->nTrickWinner, 0, PEMK_TRICK_SLOTS - 1);
  for (std::int32_t k = 1; k < throws; ++k)
    if (CompareThrowBlocks(bout->throws[best], bout->throws[k])) best = k;
  return best;
}

std::int32_t CPeMkTable::EndThrow(CardsThrow* record) {
  BoutState* bout = GetBoutState();
  const bool complete = bout->nThrowCount >= m_nChairCount;
  if (!complete) {
    record->nNextChair = GetPrevChair(record->nChairNO);
  } else {
    const std::int32_t w = bout->nTrickWinner;
    record->nWinner = w;
    record->nTrickPoints = AwardTrickPoints(w);
    record->nNextChair = w;
    record->bTrickComplete = 1;
    const bool defenders = w != m_nFirstChair && w != GetPartnerChair(m_nFirstChair);
    ChairState* winner = GetChairState(w);
    const std::int32_t throws = std::min(m_nChairCount, PEMK_TRICK_SLOTS);
    for (std::int32_t k = 0; k < throws; ++k) {
      for (CardId id : bout->throws[k].nCards) {
        if (id < 0 || GetCardPoints(id) == 0) continue;
        if (winner) AppendPointCard(winner->nPointCards, winner->nPointCardCount, id);
        if (defenders) AppendPointCard(bout->nDefenderPointCards, bout->nDefenderPointCount, id);
      }
    }
    MarkPlayedCardsOut();
    MarkThrownCardsPlayed();
    bout->nThrowCount = 0;
    bout->nTrickWinner = 0;
    bout->nLeadSuit = -1;
    std::fill(bout->nTrickOrder, bout->nTrickOrder + throws, -1);
  }
  // The next chair's clock, also told to the table in the notice.
  const std::int32_t seconds = m_nFirstThrowTime + 3;
  SetCurrentChair(record->nNextChair, seconds);
  record->nNextTime = seconds;

  m_dwTeamMode = 0;
  if (complete && CountChairCards(record->nChairNO) == 0) {
    m_dwTeamMode = 1;
    return 1;
  }
  return 0;
}

void CPeMkTable::CollectPointCard(CardId card) {
  const std::int32_t points = GetCardPoints(card);
  if (points == 0) return;
  BoutState* bout = GetBoutState();
  AppendPointCard(bout->nTrickPointCards, bout->nTrickPointCount, card);
  bout->nTrickPoints += points;
}

std::int32_t CPeMkTable::AwardTrickPoints(std::int32_t chair) {
  BoutState* bout = GetBoutState();
  const std::int32_t points = bout->nTrickPoints;
  if (ChairState* state = GetChairState(chair)) state->nPoints += points;
  bout->nTrickPoints = 0;
  bout->nTrickPointCount = 0;
  FillInvalid(bout->nTrickPointCards, PEMK_POINT_CARDS);
  return points;
}

std::int32_t CPeMkTable::UpdateChairTime(std::int32_t chair) {
  if (ChairState* state = GetChairState(chair)) {
    state->nUsedSeconds += static_cast<std::int32_t>(ElapsedSince(m_dwStatusTick) / 1000);
    state->nOperateTime = m_nOperateTime;
  }
  return m_nOperateTime;
}

std::int32_t CPeMkTable::IsGameMessageId(std::int32_t id) {
  return CCardTable::IsGameMessageId(id) || (id >= 19840344 && id <= 19840356) ? 1 : 0;
}
