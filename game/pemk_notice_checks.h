// The game's notice records checked where they enter, before the game data
// or the table view takes anything from them: chairs of the table, card ids
// of the two decks (-1 only where a record's place may be empty or hidden
// from the receiver), counts within their lists and the hand's bounds,
// round numbers, scores, points, seconds and level ranks within plausible
// ranges. Each check adds its fields to a NoticeCheck, which keeps the first
// one refused.
//
// Sections: limits / the table's records / the phase records of a deal.
#pragma once

#include <cstdint>

#include "cardtable/notice_checks.h"
#include "rules/pemk_messages.h"
#include "rules/pemk_records.h"

// ---- limits ----
namespace pemk_checks {
constexpr std::int32_t kMaxRound = 1000000;  // rounds of one table's series
constexpr std::int32_t kMaxSeconds = NOTICE_MAX_SECONDS;  // any clock of the table
constexpr std::int32_t kMaxLevelRank = 13;   // 0 unset, 1 (two) .. 13 (ace)
constexpr std::int32_t kMaxSuit = 4;         // 0..3 the suits, 4 the jokers; -1 none
constexpr std::int32_t kMaxBottomPoints = 40;  // four cards of 10 points
}  // namespace pemk_checks

// ---- the table's records ----
// NTF_GAME_BEGIN: a round begins (round 1 on). A player's first 26 hand
// places are the cards dealt to him.
void CheckPlayData(NoticeCheck& check, const PlayData& play, bool player);
// NTF_TABLE_DATA: the whole table (round 0 before the first). A player's
// hand holds its count of cards first.
void CheckTableData(NoticeCheck& check, const TableData& table, bool player);
// NTF_GAME_OVER.
void CheckGameResult(NoticeCheck& check, const GameResult& result);

// ---- the phase records of a deal ----
void CheckTrumpShow(NoticeCheck& check, const TrumpShowRecord& show);
// The head only when the notice carries no bottom.
void CheckTrumpFixed(NoticeCheck& check, const TrumpFixedNotice& fixed, bool withBottom);
void CheckBury(NoticeCheck& check, const BuryMessage& bury);
void CheckBottomPick(NoticeCheck& check, const BottomPickRecord& pick);
void CheckCardSync(NoticeCheck& check, const CardSyncList& list);
