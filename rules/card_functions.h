// The card model as every part of the program sees it: one process-wide
// table of six replaceable card functions, read only through the six
// call-through functions below, and the small count and sort helpers that
// work on card-id arrays.
//
// A CardId is a signed 32-bit number naming one physical card; any negative
// value (the program writes -1) marks an empty slot. What an id means is
// decided by the installed functions alone: the card-game table installs the
// game's suit, rank and order functions when it is constructed, and from then
// on every caller sees the game's card model.
#pragma once

#include <cstdint>

using CardId = std::int32_t;

// Entries of a per-index count table (card index = suit * 14 + rank).
constexpr int CARD_INDEX_COUNT = 64;
using CardCountTable = std::int32_t[CARD_INDEX_COUNT];

// (card id, option word) -> value
using CardPropertyFn = std::int32_t (*)(std::int32_t card, std::int32_t options);
// (card id or rank, trump rank, option word) -> value
using CardTrumpFn = std::int32_t (*)(std::int32_t card, std::int32_t trumpRank, std::int32_t options);

// The six entries, in their fixed order.
struct CardFunctionTable {
  CardPropertyFn pfnIndex;
  CardPropertyFn pfnSuit;
  CardPropertyFn pfnRank;
  CardPropertyFn pfnPoints;
  CardTrumpFn pfnOrder;
  CardTrumpFn pfnMapValue;
};

// The one table of the process. It holds the defaults from program load (it
// is constant-initialised, so a table built during static initialisation may
// already write it); the card-game table's constructor replaces the suit,
// rank and order entries; nothing else writes it.
extern CardFunctionTable CardFunctions;

// The defaults.
std::int32_t DefaultCardIndex(std::int32_t card, std::int32_t options);
std::int32_t DefaultCardSuit(std::int32_t card, std::int32_t options);
std::int32_t DefaultCardRank(std::int32_t card, std::int32_t options);
std::int32_t DefaultCardPoints(std::int32_t card, std::int32_t options);
std::int32_t DefaultCardOrder(std::int32_t card, std::int32_t trumpRank, std::int32_t options);
std::int32_t DefaultCardMapValue(std::int32_t rank, std::int32_t trumpRank, std::int32_t options);

// Call-throughs: the only readers of the table. Single indirect calls, no checks.
inline std::int32_t CardIndex(std::int32_t card, std::int32_t options) {
  return CardFunctions.pfnIndex(card, options);
}
inline std::int32_t CardSuit(std::int32_t card, std::int32_t options) {
  return CardFunctions.pfnSuit(card, options);
}
inline std::int32_t CardRank(std::int32_t card, std::int32_t options) {
  return CardFunctions.pfnRank(card, options);
}
inline std::int32_t CardPoints(std::int32_t card, std::int32_t options) {
  return CardFunctions.pfnPoints(card, options);
}
inline std::int32_t CardOrder(std::int32_t card, std::int32_t trumpRank, std::int32_t options) {
  return CardFunctions.pfnOrder(card, trumpRank, options);
}
inline std::int32_t CardMapValue(std::int32_t rank, std::int32_t trumpRank, std::int32_t options) {
  return CardFunctions.pfnMapValue(rank, trumpRank, options);
}

// Installs the suit, rank and order entries (the card-game table's
// constructor does this, unconditionally). The index and points defaults are
// built on CardSuit and CardRank, so they follow.
void InstallCardFunctions(CardPropertyFn suit, CardPropertyFn rank, CardTrumpFn order);

// Counts the non-negative ids among the first n: entry CardIndex(id) of the
// table grows by one when that index is below limit (signed); the answer
// counts every non-negative id, below the limit or not. The table is not
// cleared first; limit 0 only counts.
std::int32_t CountCardsBySuit(const CardId* cards, std::int32_t n, std::int32_t* counts, std::int32_t limit,
                              std::int32_t options);

// Exchange sorts: for each i, every later j whose value is out of order with
// position i is exchanged with it. Equal values never exchange, but an
// exchange with a later element can carry one past its equals; callers rely
// on exactly this order.
void SortInts(std::int32_t* values, std::int32_t n);
void SortCardsByKey(CardId* cards, std::int32_t* keys, std::int32_t n);
void SortCardsByKeyDesc(CardId* cards, std::int32_t* keys, std::int32_t n);
