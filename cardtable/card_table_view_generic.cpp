// The generic throw and selection of a card table built on this layer (the
// game brings its own): the throw check and request, the throw sound, the
// throw-button update and the completion of a clicked selection to a whole
// combination. They judge cards with a scratch rules table built with the
// card functions the game installed, so the process-wide card model stays
// the game's.
//
// Sections: scratch table / throw / throw button / completion.
#include <algorithm>
#include <cstring>
#include <memory>

#include "cardtable/card_table_view.h"
#include "engine/widgets/button.h"
#include "rules/card_functions.h"
#include "rules/card_table.h"
#include "rules/game_data_base.h"
#include "rules/pemk_records.h"
#include "rules/pemk_table.h"
#include "rules/table_functions.h"

// ---- scratch table ------------------------------------------------------------------------------

namespace {

// A card table of 8 chairs and 324 cards over the installed card functions:
// building it installs them again, unchanged. The rest is the game's setup.
std::unique_ptr<CCardTable> MakeScratchTable(std::int32_t trumpSuit, std::int32_t trumpRank) {
  CardTableSetup setup = PeMkTableSetup();
  setup.chairCount = 8;
  setup.cardCount = CCardTableView::kMaxCards;
  setup.deckCount = CCardTableView::kMaxCards / 54;
  setup.suitFn = CardFunctions.pfnSuit;
  setup.rankFn = CardFunctions.pfnRank;
  setup.orderFn = CardFunctions.pfnOrder;
  auto table = std::make_unique<CCardTable>(setup);
  table->m_nTrumpSuit = trumpSuit;
  table->m_nTrumpRank = trumpRank;
  return table;
}

// Cards per group of a combination kind: 2 for pairs and their runs, 3 for
// triples and their runs, 0 for a kind searched by no group.
std::int32_t GroupSize(std::int32_t kind) {
  if (kind & (COMB_PAIR | COMB_PAIR_RUN)) return 2;
  if (kind & (COMB_TRIPLE | COMB_TRIPLE_RUN)) return 3;
  return 0;
}

bool IsRunKind(std::int32_t kind) { return (kind & (COMB_PAIR_RUN | COMB_TRIPLE_RUN)) != 0; }

// The hand's counts by card index, only of the suit class.
void CountClass(CCardTable& table, const CardId* hand, std::int32_t n, std::int32_t suitClass,
                std::int32_t* counts) {
  std::fill(counts, counts + CARD_INDEX_COUNT, 0);
  CountCardsBySuit(hand, n, counts, CARD_INDEX_COUNT, 0);
  for (std::int32_t k = 0; k < CARD_INDEX_COUNT; ++k)
    if (counts[k] && table.GetIndexSuitClass(k, table.m_nTrumpSuit, table.m_nTrumpRank) != suitClass) counts[k] = 0;
}

// Turns a table of wanted counts into ids of the hand: ids listed in
// `prefer` first, then the others of each index. Answers how many.
std::int32_t CountsToIds(const std::int32_t* wanted, const CardId* hand, std::int32_t n, const CardId* prefer,
                         std::int32_t preferCount, CardId* out, std::int32_t max) {
  std::int32_t left[CARD_INDEX_COUNT];
  std::copy(wanted, wanted + CARD_INDEX_COUNT, left);
  std::int32_t got = 0;
  const auto take = [&](CardId id) {
    if (id < 0 || got >= max) return;
    const std::int32_t k = CardIndex(id, 0);
    if (k < 0 || k >= CARD_INDEX_COUNT || left[k] <= 0 || ContainsId(out, got, id)) return;
    --left[k];
    out[got++] = id;
  };
  for (std::int32_t i = 0; i < preferCount; ++i) take(prefer[i]);
  for (std::int32_t i = 0; i < n; ++i) take(hand[i]);
  return got;
}

}  // namespace

// ---- throw --------------------------------------------------------------------------------------

std::int32_t CCardTableView::ThrowSelected(const std::int32_t* ids, std::int32_t count) {
  if (!ids || count <= 0) return kThrowFailed;
  count = std::min(count, THROW_CARDS);
  auto table = MakeScratchTable(host_.GetTrumpSuit(), host_.GetTrumpRank());
  ThrowAnalysis analysis{};
  if (!table->AnalyseThrow(host_.GetChairNO(), ids, count, &analysis, COMB_ALL_KINDS)) return kThrowFailed;
  // The server judges the throw; these checks only pick the reading sent.
  const ThrowCombination* lead = GetLeadCombination();
  if (GetTrickThrowCount() == 0 || !lead)
    table->CheckFirstThrow(&analysis);
  else
    table->CheckFollowThrow(lead, &analysis);
  const ThrowCombination& reading = analysis.entries[0];
  CardsThrow record;
  std::memset(&record, 0, sizeof record);
  record.nUserID = host_.GetUserID();
  record.nRoomID = host_.GetRoomID();
  record.nTableNO = host_.GetTableNO();
  record.nChairNO = host_.GetChairNO();
  record.nNextChair = PrevChair(record.nChairNO);  // play passes to the next lower chair
  record.block.nShape = reading.nKind;
  record.block.nShapeCopy = reading.nMask;
  record.block.nShapeOrder = reading.nValue;
  record.block.nCount = std::clamp(reading.nCount, 0, THROW_CARDS);
  std::copy(std::begin(reading.nCards), std::end(reading.nCards), record.block.nCards);
  if (!m_pThrowSender) return kThrowFailed;
  return m_pThrowSender->SendThrow(nullptr, record);
}

void CCardTableView::PlayThrowSound(std::int32_t kind, const std::int32_t* ids, std::int32_t count) {
  std::int32_t joker = 0;  // 1 small, 2 big
  for (std::int32_t i = 0; ids && i < count && !joker; ++i)
    if (ids[i] >= 0 && CardSuit(ids[i], 0) == 4) joker = CardRank(ids[i], 0) == 2 ? 2 : 1;
  const char* name = "Snd_Throw";
  switch (kind) {
    case 1: name = joker == 2 ? "JokerS" : joker ? "Joker" : ""; break;
    case 2: name = joker == 2 ? "2JokerS" : joker ? "2Joker" : ""; break;
    case 4: name = joker == 2 ? "3JokerS" : joker ? "3Joker" : ""; break;
    case 8: name = joker == 2 ? "4JokerS" : joker ? "4Joker" : ""; break;
    case 16: name = ""; break;
    case 32:
    case 64: name = "abt"; break;
    case 256: name = "rubish"; break;
    default: break;
  }
  if (*name) PlaySound(name, 1, nullptr);
}

// ---- turn controls and throw button -----------------------------------------------------------

void CCardTableView::UpdateTurnControls() {
  if (host_.IsReplayMode() || host_.IsLookOn()) return;
  const bool ownTurn = CurrentChair() == host_.GetChairNO();
  if (ownTurn) host_.FlashMainWindow();
  CGameDataBase* data = host_.GetGameData();
  const std::uint32_t status = data ? data->GetTableStatus() : 0;
  if (status & TS_WAITING_START) {
    if (!host_.IsMatch()) ShowStartButton();  // a match's rounds are started by the server
    return;
  }
  if (!ownTurn || !(status & TS_WAITING_THROW) || !m_pBtnThrow) return;
  ShowObject(m_pBtnThrow, true);
  FindHint();
  UpdateThrowButton();
  if (m_pBtnRemind) {
    ShowObject(m_pBtnRemind, true);
    m_pBtnRemind->EnableInput(1);
  }
}

void CCardTableView::UpdateThrowButton() {
  std::int32_t ids[THROW_CARDS];
  const std::int32_t n = CollectRaisedIds(ids, THROW_CARDS);
  m_bSelectionChanged = n;
  if (!m_pBtnThrow) return;
  m_pBtnThrow->EnableInput(0);
  if (n == 0) return;
  auto table = MakeScratchTable(host_.GetTrumpSuit(), host_.GetTrumpRank());
  const std::int32_t ts = table->m_nTrumpSuit, tr = table->m_nTrumpRank;
  const ThrowCombination* lead = GetLeadCombination();
  bool playable;
  if (GetTrickThrowCount() == 0 || !lead) {
    playable = table->CheckLead(ids, n, ts, tr) != 0;
  } else {
    // A follow must match the lead's count; which class it is of and
    // whether it beats the lead is the server's call.
    playable = n == lead->nCount && table->FindFollowCards(ids, n, ts, tr) >= 0;
  }
  m_pBtnThrow->EnableInput(playable ? 1 : 0);
}

// ---- completion ---------------------------------------------------------------------------------

namespace {

// One combination search over a hand: the scratch table, the hand's counts
// of the class of the combination's first card, and the found counts.
struct CombinationSearch {
  CombinationSearch(const ThrowCombination* combination, const std::int32_t* hand, std::int32_t count,
                    std::int32_t trumpSuit, std::int32_t trumpRank)
      : g(combination ? GroupSize(combination->nKind) : 0),
        first(combination ? FirstValidId(combination->nCards, THROW_CARDS) : -1) {
    if (!hand || count <= 0 || g == 0 || first < 0) return;
    table = MakeScratchTable(trumpSuit, trumpRank);
    suitClass = table->GetCardSuitClass(first, table->m_nTrumpSuit, table->m_nTrumpRank);
    CountClass(*table, hand, std::min(count, CCardTableView::kMaxCards), suitClass, counts);
  }
  bool Ready() const { return table != nullptr; }
  bool FindRun(std::int32_t least, std::int32_t& want) {
    return table->FindRunFrom(least, g, counts, suitClass, found, 0, want, table->m_nTrumpSuit, table->m_nTrumpRank) != 0;
  }
  bool FindHighest() {
    return table->FindHighestGroup(g, counts, suitClass, found, 0, table->m_nTrumpSuit, table->m_nTrumpRank) != 0;
  }

  std::int32_t g;
  CardId first;
  std::unique_ptr<CCardTable> table;
  std::int32_t suitClass = -1;
  std::int32_t counts[CARD_INDEX_COUNT] = {};
  std::int32_t found[CARD_INDEX_COUNT] = {};
};

}  // namespace

std::int32_t CCardTableView::FindFollowCombination(const ThrowCombination* lead, const std::int32_t* hand,
                                                   std::int32_t count, std::int32_t* out, std::int32_t max) {
  if (!out || max <= 0) return 0;
  CombinationSearch search(lead, hand, count, host_.GetTrumpSuit(), host_.GetTrumpRank());
  if (!search.Ready()) return 0;
  bool ok;
  if (IsRunKind(lead->nKind)) {
    std::int32_t want = std::max(lead->nCount / search.g, 2);
    ok = search.FindRun(want, want);
  } else {
    ok = search.FindHighest();
  }
  return ok ? CountsToIds(search.found, hand, count, nullptr, 0, out, max) : 0;
}

std::int32_t CCardTableView::FindLeadCombination(const ThrowCombination* pattern, const std::int32_t* hand,
                                                 std::int32_t count, std::int32_t* out, std::int32_t max) {
  if (!out || max <= 0) return 0;
  CombinationSearch search(pattern, hand, count, host_.GetTrumpSuit(), host_.GetTrumpRank());
  if (!search.Ready()) return 0;
  const std::int32_t index = CardIndex(search.first, 0);
  bool ok;
  if (IsRunKind(pattern->nKind)) {
    // The longest run of the class.
    std::int32_t want = 0;
    ok = search.FindRun(2, want);
  } else if (index >= 0 && index < CARD_INDEX_COUNT && search.counts[index] >= search.g) {
    // The group of the pattern's card itself.
    search.found[index] = search.g;
    ok = true;
  } else {
    ok = search.FindHighest();
  }
  const std::int32_t preferCount = std::min(std::max(pattern->nCount, 0), THROW_CARDS);
  return ok ? CountsToIds(search.found, hand, count, pattern->nCards, preferCount, out, max) : 0;
}

std::int32_t CCardTableView::CompleteSelection() {
  std::int32_t raised[THROW_CARDS];
  const std::int32_t n = CollectRaisedIds(raised, THROW_CARDS);
  if (n == 0) return 0;
  std::int32_t hand[kMaxCards];
  const std::int32_t m = GetHandCards(hand);
  std::int32_t raisedCounts[CARD_INDEX_COUNT] = {};
  CountCardsBySuit(raised, n, raisedCounts, CARD_INDEX_COUNT, 0);
  std::int32_t out[THROW_CARDS];
  // A found combination serves when it holds every raised card.
  const auto holdsRaised = [&](std::int32_t got) {
    if (got <= 0) return false;
    std::int32_t counts[CARD_INDEX_COUNT] = {};
    CountCardsBySuit(out, got, counts, CARD_INDEX_COUNT, 0);
    if (!HasAllCounts(counts, raisedCounts, CARD_INDEX_COUNT)) return false;
    for (std::int32_t i = 0; i < n; ++i)
      if (!ContainsId(out, got, raised[i])) return false;
    return got > n;  // something to add
  };
  std::int32_t got = 0;
  const ThrowCombination* lead = GetLeadCombination();
  if (GetTrickThrowCount() == 0 || !lead) {
    for (std::int32_t mask : {COMB_TRIPLE_RUN, COMB_PAIR_RUN, COMB_TRIPLE, COMB_PAIR}) {
      ThrowCombination pattern{};
      pattern.nKind = mask;
      pattern.nCount = n;
      FillInvalid(pattern.nCards, THROW_CARDS);
      std::copy(raised, raised + n, pattern.nCards);
      got = FindLeadCombination(&pattern, hand, m, out, THROW_CARDS);
      if (holdsRaised(got)) break;
      got = 0;
    }
  } else {
    got = FindFollowCombination(lead, hand, m, out, THROW_CARDS);
    if (!holdsRaised(got)) got = 0;
  }
  if (got == 0) return 0;
  RaiseCards(out, got);
  UpdateThrowButton();
  return 1;
}
