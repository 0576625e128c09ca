// What the own hand may show or outbid during the deal, the show request a
// suit button builds, and the order of cards in the shown hands under the
// trump. Pure: the hand is a list of card ids (-1 entries are skipped), the
// standing show the table's current one, whatever its words hold (its
// counts are read only within its arrays).
//
// A show is jokers of one kind with a run of consecutive pairs of one suit.
// Against another chair's show (or none) a new one needs at least as many
// jokers and as long a run, and more of one of the two; the chair of the
// standing show may only strengthen it with a further joker of its kind or
// pairs that lengthen its run (the ace below the two or above the king).
#pragma once

#include <cstdint>

#include "rules/pemk_messages.h"

// The show that stands in the table record, and the record's place of it.
TrumpShowRecord ShowOfTable(const TableData& table);
void SetShowOfTable(TableData& table, const TrumpShowRecord& show);

// The suits (bit 1 << suit, suits 0..3) whose button the own chair may press.
std::uint32_t ShowableSuits(const CardId* hand, std::int32_t count, const TrumpShowRecord& standing,
                            std::int32_t ownChair);

// The request of the button of `suit`: true with `out` filled when the hand
// can make or strengthen a show that way, false (out untouched) otherwise.
// Strengthening keeps the standing show's suit whatever the button.
bool BuildShowRequest(const CardId* hand, std::int32_t count, const TrumpShowRecord& standing, std::int32_t ownChair,
                      std::int32_t suit, TrumpShowRecord* out);

// The order of a card in the shown hands: its strength under the level rank
// and the trump suit, plus, for the strong trumps (above 150), an order of
// its suit that puts the trump suit last (highest); 0 for an invalid id.
std::int32_t CardDisplayKey(CardId card, std::int32_t trumpSuit, std::int32_t levelRank);
