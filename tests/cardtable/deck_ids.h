// Card ids as the game deals them: 54 per deck, suits of 13 from two up,
// then the small and the big joker. DeckFunctions installs them for a test
// and puts the defaults back.
#pragma once

#include <cstdint>

#include "rules/card_functions.h"

namespace cardtable_test {

inline std::int32_t DeckSuit(std::int32_t id, std::int32_t) {
  const std::int32_t f = id % 54;
  return f >= 52 ? 4 : f / 13;
}
inline std::int32_t DeckRank(std::int32_t id, std::int32_t) {
  const std::int32_t f = id % 54;
  return f >= 52 ? f - 51 : f % 13 + 1;
}
// The id of a card of the first deck (suit 4: rank 1 small joker, 2 big).
inline std::int32_t Card(std::int32_t suit, std::int32_t rank) { return suit == 4 ? 51 + rank : suit * 13 + rank - 1; }

class DeckFunctions {
 public:
  DeckFunctions() { InstallCardFunctions(DeckSuit, DeckRank, DefaultCardOrder); }
  ~DeckFunctions() { InstallCardFunctions(DefaultCardSuit, DefaultCardRank, DefaultCardOrder); }
};

}  // namespace cardtable_test
