// Answers the table asks for every card of every throw, kept so that they
// are not worked out again on each question:
//
//  - PeMkStrengthTable: the strength of each of the 108 cards under one
//    level rank and trump suit, and its suit as the installed card
//    functions give it. The strengths are forgotten as soon as it is asked
//    under another level rank or trump suit (the suits when other card
//    functions were installed), so a level or trump that changes in the
//    middle of a hand (or a record taken over from a server) is followed on
//    the next question; each strength is worked out again when first asked.
//  - CardPlaceIndex: the place in the card records of each card id. Cards
//    move between hands, the trick and the bottom by their owner and state
//    words; the place of a card id changes only when the records are built
//    again (a deal, a record taken over). Each place found is checked
//    against the records before it is used, and looked for again when the
//    records no longer hold the card there. The records of a deal hold every
//    card once; records that name one card in two places are broken, and the
//    place found may then be either.
#pragma once

#include <array>
#include <cstdint>
#include <limits>

#include "rules/card_records.h"
#include "rules/pemk_cards.h"

class PeMkStrengthTable {
 public:
  // PeMkCardStrength(id, levelRank, trumpSuit) of a card id 0..107.
  std::int32_t Of(CardId id, std::int32_t levelRank, std::int32_t trumpSuit) {
    if (levelRank != levelRank_ || trumpSuit != trumpSuit_) Forget(levelRank, trumpSuit);
    Entry& entry = entries_[static_cast<std::size_t>(id)];
    if (entry.generation != generation_) {
      entry.strength = PeMkCardStrength(id, levelRank, trumpSuit);
      entry.generation = generation_;
    }
    return entry.strength;
  }
  // CardSuit(id, 0) of a card id 0..107.
  std::int32_t SuitOf(CardId id) {
    if (CardFunctions.pfnSuit != suitFn_) FillSuits();
    return suit_[static_cast<std::size_t>(id)];
  }

 private:
  // A strength is worked out when first asked under the level rank and
  // trump suit of the generation it was noted in.
  struct Entry {
    std::uint32_t generation;
    std::int32_t strength;
  };
  // Another level rank or trump suit: every strength noted is forgotten.
  void Forget(std::int32_t levelRank, std::int32_t trumpSuit);
  void FillSuits();

  std::int32_t levelRank_ = std::numeric_limits<std::int32_t>::min();
  std::int32_t trumpSuit_ = std::numeric_limits<std::int32_t>::min();
  std::uint32_t generation_ = 1;  // entries of generation 0 were never noted
  std::array<Entry, PEMK_CARDS> entries_{};
  CardPropertyFn suitFn_ = nullptr;
  std::array<std::int32_t, PEMK_CARDS> suit_{};
};

class CardPlaceIndex {
 public:
  // The record that holds the card id (0..107), or null when none does.
  CardRecord* Find(CardRecord (&records)[PEMK_CARDS], CardId id) {
    const std::int32_t place = place_[static_cast<std::size_t>(id)];
    if (records[place].nCardID == id) return &records[place];
    return LookFor(records, id);
  }
  // The records were built with the card id (0..107) at the place (0..107).
  void Note(CardId id, std::int32_t place) {
    place_[static_cast<std::size_t>(id)] = static_cast<std::uint8_t>(place);
  }

 private:
  // The first record of the card, noted for the next question.
  CardRecord* LookFor(CardRecord (&records)[PEMK_CARDS], CardId id);

  // Until a card is looked for: the place the records of a fresh table and
  // of the tests' tables give it, its own id.
  std::array<std::uint8_t, PEMK_CARDS> place_ = [] {
    std::array<std::uint8_t, PEMK_CARDS> places{};
    for (std::size_t i = 0; i < places.size(); ++i) places[i] = static_cast<std::uint8_t>(i);
    return places;
  }();
};
