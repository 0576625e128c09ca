// The card layer's numbers beyond the table's messages (rules/
// table_messages.h, whose ids, envelope and records serve here too): the
// notices that only the client's card layer handles, the generic card
// requests, the response of a request that got no reply, the routing
// ranges of the game-message envelope, and the inner id a notice carries.
#pragma once

#include <cstddef>
#include <cstdint>

#include "rules/pemk_records.h"
#include "rules/table_messages.h"

// ---- notices handled by the card layer besides the table's ----
constexpr std::uint32_t NTF_TABLE_NOTICE = 211300;  // no data: the table waits
constexpr std::uint32_t NTF_GAME_NOTICE_A = 222160;
constexpr std::uint32_t NTF_GAME_NOTICE_D = 222175;
constexpr std::uint32_t NTF_GAME_NOTICE_B = 225165;
constexpr std::uint32_t NTF_GAME_NOTICE_C = 225166;

// ---- requests ----
// Requests above this id are the game's: 5 s to answer, failures logged.
constexpr std::uint32_t REQ_GAME_FIRST_ABOVE = 220000;
constexpr std::uint32_t REQ_CARDS_A = 222060;  // 32 + 4 n bytes, n in word 4
constexpr std::uint32_t REQ_CARDS_B = 222065;  // 64 + 4 n bytes, n in word 11
constexpr int GAME_REQUEST_TIMEOUT_SECONDS = 5;

// No reply could be had: not connected, timed out, or the send failed.
constexpr std::uint32_t RSP_SEND_FAILED = 10100;

// ---- the game-message envelope ----
// Also sent when a running game is shown again: the table is restored.
constexpr std::uint32_t GM_TABLE_RESTORED = GM_OFFLINE_REPLY;
// The inner ids the table view routes: players' messages, table messages.
constexpr std::uint32_t GM_PLAYER_FIRST = 19840324;
constexpr std::uint32_t GM_PLAYER_LAST = 19840332;
constexpr std::uint32_t GM_TABLE_FIRST = 19840335;
constexpr std::uint32_t GM_TABLE_LAST = 19840341;

// The inner id a notice carries: word 2 of a game message (its envelope's
// GM_ id), 0 for every other notice and for a message too short to hold it.
inline std::int32_t NoticeInnerId(std::uint32_t noticeId, const void* data, std::size_t length) {
  constexpr std::size_t at = offsetof(GameMessageHeader, nMessageID);
  if (noticeId != NTF_GAME_MESSAGE || !data || length < at + 4) return 0;
  const auto* bytes = static_cast<const std::uint8_t*>(data) + at;
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
                                   static_cast<std::uint32_t>(bytes[2]) << 16 |
                                   static_cast<std::uint32_t>(bytes[3]) << 24);
}
