// The game's two-deck card model as the card-table tests, benchmarks and
// fuzz targets use it: ids 0..107; with c = id mod 54, c < 52 has suit c / 13
// and rank c mod 13 + 1 (1 = two .. 13 = ace), 52 and 53 are the small and
// big joker (suit 4, ranks 1 and 2). A table built here takes the game's
// construction values (PeMkTableSetup).
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "rules/card_table.h"
#include "rules/pemk_table.h"

namespace two_deck {

// The id of a card (copy 0 or 1 of the two decks); suit 4 names the jokers.
inline CardId Card(std::int32_t suit, std::int32_t rank, std::int32_t copy = 0) {
  return copy * 54 + (suit == 4 ? 52 + rank - 1 : suit * 13 + rank - 1);
}

// A throw block of the cards, with its shape.
inline ThrowBlock Block(std::int32_t shape, const std::vector<CardId>& cards) {
  ThrowBlock block{};
  block.nShape = block.nShapeCopy = shape;
  block.nCount = static_cast<std::int32_t>(cards.size());
  std::fill(std::begin(block.nCards), std::end(block.nCards), -1);
  std::copy(cards.begin(), cards.end(), block.nCards);
  return block;
}

// A card table (the game's own, or a layer below it) built with the game's
// construction values and the rule bits.
template <typename Table = CCardTable>
std::unique_ptr<Table> MakeTable(std::uint32_t options) {
  return std::make_unique<Table>(PeMkTableSetup(-1, -1, options));
}

}  // namespace two_deck
