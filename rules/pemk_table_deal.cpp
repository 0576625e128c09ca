// CPeMkTable: a hand from the deck to the first throw: the time and match
// settings, the shuffle and the deal, the card records that follow every
// card, the bottom given to the banker and buried again.
#include <algorithm>
#include <array>
#include <cstring>

#include "platform/ksl_log.h"
#include "rules/pemk_table.h"
#include "rules/table_random.h"

namespace {

// Shuffle keys are drawn below this bound.
constexpr std::int32_t kShuffleKeyRange = 108000;

// The deck by key, largest first, as the exchange sort orders it. Keys that
// all differ leave one order, which a quick sort finds; where two keys are
// equal the exchange sort's own order of them is kept by running it.
void SortDeckByKey(std::array<CardId, PEMK_CARDS>& deck, std::array<std::int32_t, PEMK_CARDS>& keys) {
  static_assert(kShuffleKeyRange <= (1 << 24) && PEMK_CARDS <= 128);
  std::array<std::int32_t, PEMK_CARDS> packed;  // key, then the card in the low 7 bits
  for (std::size_t i = 0; i < packed.size(); ++i) packed[i] = keys[i] * 128 + deck[i];
  std::sort(packed.begin(), packed.end(), [](std::int32_t a, std::int32_t b) { return a > b; });
  for (std::size_t i = 1; i < packed.size(); ++i) {
    if (packed[i] / 128 == packed[i - 1] / 128) {
      SortCardsByKeyDesc(deck.data(), keys.data(), PEMK_CARDS);
      return;
    }
  }
  for (std::size_t i = 0; i < packed.size(); ++i) {
    keys[i] = packed[i] / 128;
    deck[i] = packed[i] % 128;
  }
}

}  // namespace

// ---- the deal ----

void CPeMkTable::PrepareGame() {
  // The server ini is read once for all its settings.
  const port::ProfileDocument ini = ReadServerIni();
  ReadLeastBout(ini);
  m_nFirstThrowTime = ini.GetInt("TimeSet", "ThrowWait", 25);
  m_nOtherThrowTime = ini.GetInt("TimeSet", "ThrowWaitEx", 25);
  m_nOperateTime = ini.GetInt("TimeSet", "OperateTime", 25);
  m_nCallTime = ini.GetInt("TimeSet", "CallMain", 10);
  m_nBottomTime = ini.GetInt("TimeSet", "WaitBottom", 30);
  m_nBottomCheckTime = ini.GetInt("TimeSet", "WaitCheckBottom", 20);

  for (ChairState& chair : GetTableData()->chairs) chair.nOperateTime = m_nOperateTime;
  GetBoutState()->nDealPos = 0;
  m_nFirstChair = PickFirstChair();

  // Shuffle: a key per card, then the exchange sort by key, largest first
  // (cards of equal keys are never exchanged with each other).
  const TableUser* first = ChairUser(0);
  const std::uint32_t words =
      first ? static_cast<std::uint32_t>(first->nSeedB) * 10u + static_cast<std::uint32_t>(first->nSeedA) : 0u;
  const std::uint32_t seed = Now() + words;
  SeedTableRandom(seed);
  std::array<CardId, PEMK_CARDS> deck;
  std::array<std::int32_t, PEMK_CARDS> keys;
  for (std::int32_t i = 0; i < PEMK_CARDS; ++i) {
    deck[i] = i;
    keys[i] = NextTableRandom() % kShuffleKeyRange;
  }
  SortDeckByKey(deck, keys);
  DealDeck(deck.data());
}

void CPeMkTable::DealDeck(const CardId* deck) {
  BoutState* bout = GetBoutState();
  bout->nDealPos = 0;
  std::memset(m_nHandCounts, 0, sizeof m_nHandCounts);
  for (std::int32_t i = 0; i < PEMK_CARDS; ++i) {
    const CardId id = deck[i];
    bout->cards[i] = CardRecord{id, CardIndex(id, 0), CardSuit(id, 0), CardRank(id, 0), CARD_IN_DECK, -1, i, 0};
    if (IsValidCardId(id)) m_CardPlaces.Note(id, i);
  }
  // The deal: one card to each chair in turn.
  const std::int32_t chairs = std::clamp(m_nChairCount, 0, PEMK_CHAIR_SLOTS);
  for (std::int32_t pass = 0; pass < GetHandSize(); ++pass)
    for (std::int32_t c = 0; c < chairs; ++c) DealOneCard(c);
  // The bottom: the cards behind the deal position; the position stays.
  const std::int32_t cards = std::min(m_nCardCount, PEMK_CARDS);
  if (bout->nDealPos <= cards - m_nBottomCount) {
    std::int32_t kept = 0;
    for (std::int32_t i = bout->nDealPos; i < cards && kept < m_nBottomCount; ++i) {
      bout->cards[i].nState = CARD_BOTTOM;
      m_nBottomCards[kept++] = bout->cards[i].nCardID;
    }
  }
  // The hands as dealt, for the result record.
  if (!m_pDealtCards) m_pDealtCards = std::make_unique<CardId[]>(PEMK_DEALT_PLACES);
  FillInvalid(m_pDealtCards.get(), PEMK_DEALT_PLACES);
  for (std::int32_t c = 0; c < PEMK_CHAIR_SLOTS; ++c) GetChairCards(c, m_pDealtCards.get() + c * PEMK_HAND_PLACES);
}

std::int32_t CPeMkTable::PickFirstChair() { return m_nBoutCount == 1 ? RandomBelow(m_nChairCount) : m_nFirstChair; }

std::int32_t CPeMkTable::PickNextFirstChair(const void* result, std::int32_t size) {
  // A record too short to name a chair keeps the banker.
  constexpr std::int32_t kWord = offsetof(CardGameResult, nNextBanker) / 4;
  const std::int32_t banker = ReadRecordWord(result, size, kWord);
  return size >= (kWord + 1) * 4 && ::IsValidChair(banker) ? banker : m_nFirstChair;
}

std::int32_t CPeMkTable::InitHands() {
  std::array<std::int32_t, PEMK_CARDS / 2> seen{};
  for (const CardRecord& record : GetBoutState()->cards) {
    if (!IsValidCardId(record.nCardID)) return 0;
    ++seen[static_cast<std::size_t>(record.nCardID % (PEMK_CARDS / 2))];
  }
  for (std::int32_t count : seen)
    if (count != m_nDeckCount) return 0;
  return 1;
}

std::uint32_t CPeMkTable::OnGameStarted() { return AddTableStatus(TS_PLAYING_GAME | TS_FLAG_100000 | TS_FLAG_200000); }

// ---- card records ----

CardId CPeMkTable::DealOneCard(std::int32_t chair) {
  BoutState* bout = GetBoutState();
  const std::int32_t pos = bout->nDealPos;
  if (pos < 0 || pos >= std::min(m_nCardCount, PEMK_CARDS)) return -1;
  CardRecord& record = bout->cards[pos];
  record.nState = CARD_IN_HAND;
  record.nOwner = chair;
  record.nPlace = 0;
  if (InChairArray(chair)) ++m_nHandCounts[chair][CardIndex(record.nCardID, 0)];
  bout->nDealPos = pos + 1;
  return record.nCardID;
}

std::int32_t CPeMkTable::TransferCard(std::int32_t from, std::int32_t to, CardId card) {
  CardRecord* record = FindCardOwner(card);
  if (!record || record->nOwner != from) return 0;
  record->nOwner = to;
  const std::int32_t index = CardIndex(card, 0);
  if (InChairArray(from)) --m_nHandCounts[from][index];
  if (InChairArray(to)) ++m_nHandCounts[to][index];
  return 1;
}

std::int32_t CPeMkTable::SetCardState(CardId card, std::int32_t owner, std::int32_t state) {
  CardRecord* record = FindCardOwner(card);
  if (!record) return 0;
  record->nState = state;
  record->nOwner = owner;
  return 1;
}

namespace {

void ChangeStates(BoutState* bout, std::int32_t from, std::int32_t to) {
  for (CardRecord& record : bout->cards)
    if (record.nState == from) record.nState = to;
}

}  // namespace

void CPeMkTable::MarkThrownCardsPlayed() { ChangeStates(GetBoutState(), CARD_THROWN, CARD_LAST_TRICK); }
void CPeMkTable::MarkThrownCardsOut() { ChangeStates(GetBoutState(), CARD_THROWN, CARD_OUT); }
void CPeMkTable::MarkPlayedCardsOut() { ChangeStates(GetBoutState(), CARD_LAST_TRICK, CARD_OUT); }

std::int32_t CPeMkTable::SetTrumpRank(std::int32_t rank) {
  m_nTrumpRank = rank;
  return rank;
}

// ---- the bottom ----

void CPeMkTable::MoveBottomToBanker() {
  std::int32_t place = 0;
  for (CardRecord& record : GetBoutState()->cards) {
    if (record.nState != CARD_BOTTOM) continue;
    record.nState = CARD_IN_HAND;
    record.nOwner = m_nFirstChair;
    record.nPlace = place++;
    if (InChairArray(m_nFirstChair)) ++m_nHandCounts[m_nFirstChair][CardIndex(record.nCardID, 0)];
  }
}

std::int32_t CPeMkTable::BuryBottom(const BuryRequest* request) {
  if (!request || !AcceptChairRequest("BuryBottom", request->head, TS_WAITING_BURY_BOTTOM, true)) return 0;
  const std::int32_t chair = request->head.nChairNO;
  if (chair != m_nFirstChair) {
    KslLog("BuryBottom false chair [%d]: not the banker [%d]", chair, m_nFirstChair);
    return 0;
  }
  const CardId* ids = request->nCards;
  for (std::int32_t i = 0; i < PEMK_BOTTOM_CARDS; ++i) {
    if (!IsValidCardId(ids[i]) || std::find(ids, ids + i, ids[i]) != ids + i) {
      KslLog("BuryBottom false chair [%d]: cards [%d][%d][%d][%d] are not four cards", chair, ids[0], ids[1], ids[2],
             ids[3]);
      return 0;
    }
  }
  if (!IsCardInHand(chair, ids, PEMK_BOTTOM_CARDS)) {
    KslLog("BuryBottom false chair [%d]: cards [%d][%d][%d][%d] not in its hand", chair, ids[0], ids[1], ids[2],
           ids[3]);
    return 0;
  }
  for (std::int32_t i = 0; i < PEMK_BOTTOM_CARDS; ++i) {
    CardRecord* record = FindCardOwner(ids[i]);
    record->nState = CARD_BOTTOM;
    record->nOwner = -1;
    record->nPlace = i;
    record->nCount = 0;
    --m_nHandCounts[chair][CardIndex(ids[i], 0)];
    m_nBottomCards[i] = ids[i];
  }
  return OnBottomDone(&request->head);
}

std::int32_t CPeMkTable::OnBottomDone(const RequestHead* record) {
  // With the bottom still in the banker's hand the hand could not end.
  if (InChairArray(m_nFirstChair) && CountChairCards(m_nFirstChair) > GetHandSize()) {
    KslLog("OnBottomDone false chair [%d]: the banker holds %d cards, the bottom is not buried",
           record ? record->nChairNO : -1, CountChairCards(m_nFirstChair));
    return 0;
  }
  return CCardTable::OnBottomDone(record);
}
