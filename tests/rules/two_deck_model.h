// The game's two-deck card model as the card-table tests, benchmarks and
// fuzz targets use it: ids 0..107; with c = id mod 54, c < 52 has suit c / 13
// and rank c mod 13 + 1 (1 = two .. 13 = ace), 52 and 53 are the small and
// big joker (suit 4, ranks 1 and 2). A table built here takes the game's
// parameters and card functions: 108 cards of two decks, 4 bottom cards, 14
// ranks per suit, runs of at least two pairs or two triples.
#pragma once

#include <cstdint>
#include <memory>

#include "rules/card_table.h"
#include "rules/pemk_cards.h"

namespace two_deck {

// The id of a card (copy 0 or 1 of the two decks); suit 4 names the jokers.
inline CardId Card(std::int32_t suit, std::int32_t rank, std::int32_t copy = 0) {
  return copy * 54 + (suit == 4 ? 52 + rank - 1 : suit * 13 + rank - 1);
}

constexpr std::int32_t kRunMinGroups[RUN_TABLE_SIZE] = {0, 0, 2, 2};

template <typename Table = CCardTable>
std::unique_ptr<Table> MakeTable(std::uint32_t options, std::int32_t chairs = 4, std::int32_t scoreStep = 20,
                                 std::int32_t scoreThreshold = 80) {
  return std::make_unique<Table>(-1, -1, 1, chairs, options, 0, 3, 108, 2, 30, 4, 64, 14, 17, kRunMinGroups, 25, 4, 2,
                                 400, 0, 100, 10, 10, 30, scoreStep, scoreThreshold, 1, 13, PeMkCardSuit,
                                 PeMkCardRank, PeMkCardOrder);
}

}  // namespace two_deck
