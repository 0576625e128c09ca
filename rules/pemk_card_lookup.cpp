#include "rules/pemk_card_lookup.h"

void PeMkStrengthTable::Fill(std::int32_t levelRank, std::int32_t trumpSuit) {
  for (CardId id = 0; id < PEMK_CARDS; ++id) {
    strength_[static_cast<std::size_t>(id)] = static_cast<std::int16_t>(PeMkCardStrength(id, levelRank, trumpSuit));
    suit_[static_cast<std::size_t>(id)] = CardSuit(id, 0);
  }
  levelRank_ = levelRank;
  trumpSuit_ = trumpSuit;
  suitFn_ = CardFunctions.pfnSuit;
}

CardRecord* CardPlaceIndex::LookFor(CardRecord (&records)[PEMK_CARDS], CardId id) {
  for (std::int32_t place = 0; place < PEMK_CARDS; ++place) {
    if (records[place].nCardID != id) continue;
    place_[static_cast<std::size_t>(id)] = static_cast<std::uint8_t>(place);
    return &records[place];
  }
  return nullptr;
}
