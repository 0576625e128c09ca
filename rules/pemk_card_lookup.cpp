/*
 * Holds the rarer paths behind the header's inline lookups: making the strength cache stale,
 * filling the suit cache, and searching the records for a card not at its noted place.
 */
#include "rules/pemk_card_lookup.h"

void PeMkStrengthTable::Forget(std::int32_t levelRank, std::int32_t trumpSuit) {
  levelRank_ = levelRank;
  trumpSuit_ = trumpSuit;
  // Stepping the generation makes all noted strengths stale at once, without touching the 108
  // entries.
  if (++generation_ != 0) return;
  // The generations came round: no entry may seem noted in the new one.
  for (Entry& entry : entries_) entry.generation = 0;
  generation_ = 1;
}

void PeMkStrengthTable::FillSuits() {
  for (CardId id = 0; id < PEMK_CARDS; ++id) suit_[static_cast<std::size_t>(id)] = CardSuit(id, 0);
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
