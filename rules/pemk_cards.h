// The game's card model and the free card functions that need no table:
// 108 cards of two 54-card decks, their suit, rank, display sort key and
// strength under a level rank and a trump suit, and the count tables and list
// helpers the table view arranges hands with.
//
// A CardId of the game is 0..107; with c = id mod 54, c < 52 has suit c / 13
// and rank c mod 13 + 1 (1 = two, 2 = three, 4 = five, 9 = ten, 12 = king,
// 13 = ace), 52 is the small joker and 53 the big joker (suit 4, ranks 1 and
// 2). Both copies of a card are equal in every property.
//
// Besides the trump suit, the twos, threes and fives, both jokers and every
// card of the level rank are trumps in every hand.
#pragma once

#include <cstdint>

#include "rules/card_functions.h"

constexpr std::int32_t PEMK_CHAIRS = 4;
constexpr std::int32_t PEMK_CARDS = 108;
constexpr std::int32_t PEMK_JOKER_SUIT = 4;

// Strengths above this are trumps; plain cards stay below 56.
constexpr std::int32_t PEMK_TRUMP_STRENGTH = 100;

// Per-suit, per-rank counts: entry suit * 15 + rank, an ace also at suit * 15
// (its place below the two); jokers at 61 and 62, entries suit * 15 + 14 and
// 63 stay 0.
constexpr int SORT_KEY_COUNT = 64;
using SortKeyCountTable = std::int32_t[SORT_KEY_COUNT];

// 1 when 0 <= chair < 4.
std::int32_t IsValidChair(std::int32_t chair);
// 1 when 0 <= id < 108.
inline std::int32_t IsValidCardId(CardId id) { return id >= 0 && id < PEMK_CARDS ? 1 : 0; }

// The game's suit and rank functions (installed into CardFunctions); the
// option word is not read.
std::int32_t PeMkCardSuit(std::int32_t id, std::int32_t options);
std::int32_t PeMkCardRank(std::int32_t id, std::int32_t options);

// CardSuit * 15 + CardRank: each suit has 15 places (jokers 61 and 62).
std::int32_t PeMkCardSortKey(CardId id);

// The card's strength under the level rank and trump suit. From the top:
// level card of the trump suit 200, other level cards 199, big joker 190,
// small joker 189, fives 180 / 179, threes 170 / 169, twos 160 / 159 (the
// trump suit's first), the rest of the trump suit rank + 100, then the plain
// suits band by band (rank + 14 * band). A trump suit outside 0..3 means no
// trump suit: only the permanent trumps and the level cards are trumps.
std::int32_t PeMkCardStrength(CardId id, std::int32_t levelRank, std::int32_t trumpSuit);

// The order function of CardFunctions: PeMkCardStrength with the second
// argument as the level rank and the third as the trump suit.
std::int32_t PeMkCardOrder(std::int32_t id, std::int32_t levelRank, std::int32_t trumpSuit);

// Adds 1 to table[CardIndex(id)] for each valid id among the first n. The
// caller clears the table.
void CountCardsByIndex(const CardId* cards, std::int32_t n, std::int32_t* table);

// Adds 1 to table[suit * 15 + rank] for each valid id among the first n; an
// ace also adds 1 at suit * 15. The caller clears the table.
void CountCardsBySuitRank(const CardId* cards, std::int32_t n, std::int32_t* table);

// Moves the source's valid ids whose sort key is `key` (key + 13 when key is
// a multiple of 15: the low place of an ace stands for the ace) behind the
// valid prefix of dest while dest has room, leaving -1 in their source
// places. Answers how many moved.
std::int32_t MoveCardsWithKey(CardId* dest, std::int32_t destCapacity, CardId* source, std::int32_t sourceCount,
                              std::int32_t key);

// Four-suit sets in a count table of card indexes (rank 0..13): the fewest
// times any of the four suits holds the rank, and whether each suit holds it
// exactly `copies` times.
std::int32_t LeastInEachSuit(const std::int32_t* t, std::int32_t rank);
bool HeldInEachSuit(const std::int32_t* t, std::int32_t rank, std::int32_t copies);

// The lowest rank of the set (jokers count 14 and 15); 0 when it is a two and
// an ace is among the cards (the ace stands below the two); -1 for no valid id.
std::int32_t GetLowestRank(const CardId* cards, std::int32_t n);
