// A trump show record of the given chair, suit, jokers and suit cards, the
// other entries empty; for the tests of the show rules and their users.
#pragma once

#include <cstdint>
#include <vector>

#include "rules/pemk_messages.h"

namespace rules_test {

inline TrumpShowRecord MakeShow(std::int32_t chair, std::int32_t suit, const std::vector<CardId>& jokers,
                                const std::vector<CardId>& cards) {
  TrumpShowRecord show = EmptyTrumpShow();
  show.nChairNO = chair;
  show.nSuit = suit;
  show.nJokerCount = static_cast<std::int32_t>(jokers.size());
  show.nCardCount = static_cast<std::int32_t>(cards.size());
  for (std::size_t i = 0; i < jokers.size() && i < 2; ++i) show.anJokers[i] = jokers[i];
  for (std::size_t i = 0; i < cards.size() && i < 26; ++i) show.anCards[i] = cards[i];
  return show;
}

}  // namespace rules_test
