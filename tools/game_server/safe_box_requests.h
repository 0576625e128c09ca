// The safe-box requests of the game-server stand-in: opening the safe box
// (its balance), the protection query (a challenge, or "no protection
// password" when none is set), taking silver into the game and storing it
// back, with their failure and limit answers. The stand-in keeps one safe
// box and the own player's game silver for the whole server; requests act
// only for the user seated on the session. A take is checked against the
// protection password with the client's own formula and settings; the
// password is never logged.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "panels/protection_answer.h"
#include "tools/game_server/request_dispatch.h"

constexpr std::size_t SAFEBOX_QUERY_REQUEST_SIZE = 76;
constexpr std::size_t DEPOSIT_REQUEST_SIZE = 112;
constexpr std::size_t SAFEBOX_INFO_SIZE = 32;

struct SafeBoxSettings {
  std::int32_t balance = 100000;  // silver in the safe box
  std::int32_t silver = 1000;     // the own player's silver in the game
  std::string password;           // digits; empty: no protection password
  std::int32_t challenge = 0;     // 0: a new one for every query
  std::int32_t dailyTakeLimit = 0;  // 0: none
  std::int32_t keepOnSave = 0;      // silver that must stay in the game; 0: none
  ProtectionSettings protection;
};

// [SafeBox] Balance, Silver, Password, Challenge, DailyTakeLimit,
// KeepOnSave, PasswordGroup, ChallengeDivisor; missing keys keep the
// defaults. False when the file cannot be read.
bool ReadSafeBoxSettings(const std::string& path, SafeBoxSettings& out);

// Registers the handlers; answers the own player's game silver as the safe
// box keeps it (read on the service thread only).
std::function<std::int32_t()> RegisterSafeBoxRequests(RequestDispatcher& dispatcher, const SafeBoxSettings& settings);
