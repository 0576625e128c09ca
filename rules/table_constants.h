// Numbers shared by the three table layers: the table status bits, the rule
// option bits of the option word, the answers of StartGame, and the limits
// of a table.
#pragma once

#include <cstdint>

// A table has at most this many chairs; every per-chair array has this many entries.
constexpr int MAX_CHAIRS = 8;

// Table status word (CGameTable::m_dwStatus).
constexpr std::uint32_t TS_PLAYING_GAME = 0x1;
constexpr std::uint32_t TS_WAITING_START = 0x2;
constexpr std::uint32_t TS_WAITING_CALL = 0x10;
constexpr std::uint32_t TS_WAITING_TRUMP = 0x20;
constexpr std::uint32_t TS_WAITING_BURY_BOTTOM = 0x40;
constexpr std::uint32_t TS_FLAG_80 = 0x80;
constexpr std::uint32_t TS_WAITING_THROW = 0x100;
constexpr std::uint32_t TS_FLAG_200 = 0x200;
constexpr std::uint32_t TS_FLAG_1000 = 0x1000;
constexpr std::uint32_t TS_FLAG_100000 = 0x100000;
constexpr std::uint32_t TS_FLAG_200000 = 0x200000;
constexpr std::uint32_t TS_FLAG_1000000 = 0x1000000;
constexpr std::uint32_t TS_FLAG_2000000 = 0x2000000;

// Chair status words (CGameTable::m_dwChairStatus).
constexpr std::uint32_t CHAIR_REQUIRED = 0x1;      // required on every chair by the player summary
constexpr std::uint32_t CHAIR_READY = 0x2;         // ready to start
constexpr std::uint32_t CHAIR_PASSED_CALL = 0x4;   // passed in the trump calling
constexpr std::uint32_t CHAIR_AWAY_EXPIRED = 0x8;  // away, and its turn counts as expired
constexpr std::uint32_t CHAIR_STATUS_10 = 0x10;
constexpr std::uint32_t CHAIR_AWAY = 0x20;

// Flags of a TableUser record.
constexpr std::uint32_t USER_ROBOT = 0x1;

// Rule option bits of the option word (m_dwOptions).
constexpr std::uint32_t RULE_JOKER_CALL = 0x1;
constexpr std::uint32_t RULE_SUIT_OVERCALL = 0x2;
constexpr std::uint32_t RULE_RECALL_OTHER_SUIT = 0x4;
constexpr std::uint32_t RULE_RECALL_SAME_SUIT = 0x8;
constexpr std::uint32_t RULE_SINGLE_CALL = 0x10;
constexpr std::uint32_t RULE_MIXED_LEAD = 0x20;
constexpr std::uint32_t RULE_SUITED_MIXED_LEAD = 0x40;
constexpr std::uint32_t RULE_MIXED_LEAD_BY_CARD = 0x80;
constexpr std::uint32_t RULE_RESOLVE_BY_CARD = 0x100;
constexpr std::uint32_t RULE_FORCE_BIGGEST_GROUP = 0x200;
constexpr std::uint32_t RULE_FORCE_LOWEST_CARD = 0x400;
constexpr std::uint32_t RULE_SKIP_LEADER_HAND = 0x800;
constexpr std::uint32_t RULE_TRUMP_RANK_IN_SUIT = 0x1000;
constexpr std::uint32_t RULE_NO_FIXED_TRUMP_RUN = 0x2000;
constexpr std::uint32_t RULE_ACE_TWO_RUN = 0x4000;
constexpr std::uint32_t RULE_NO_RUN_ACROSS_TRUMP_RANK = 0x8000;
constexpr std::uint32_t RULE_LEVEL_WRAP_REDRAW = 0x10000;
constexpr std::uint32_t RULE_FIVE_TEN_KING = 0x20000;
constexpr std::uint32_t RULE_BANKER_ALONE = 0x40000;
constexpr std::uint32_t RULE_BID_ONCE = 0x100000;
constexpr std::uint32_t RULE_LOW_BID_WINS = 0x200000;
constexpr std::uint32_t RULE_NO_SILVER = 0x400000;
constexpr std::uint32_t RULE_FLAG_100000_SET = 0x1000000;
constexpr std::uint32_t RULE_WIN_LIMIT = 0x2000000;
constexpr std::uint32_t RULE_OWN_STAKE_CAP = 0x4000000;

// Answers of StartGame besides 1 (started).
constexpr std::int32_t START_NOT_SEATED = -10010;
constexpr std::int32_t START_SILVER_SHORT = -10001;
constexpr std::int32_t START_SCORE_LOW = -10100;
constexpr std::int32_t START_SCORE_HIGH = -10200;
constexpr std::int32_t START_PLAYER_BOUTS_OVER = -10300;
constexpr std::int32_t START_TABLE_BOUTS_OVER = -10400;
