#pragma once
// Texts of the tournament screens: the countdown to the start, the sign-up
// fee, the tables still playing and the welcome line in the chat.

#include <cstdint>
#include <string>

// "比赛倒计时:" and the days, hours, minutes and seconds left; a larger
// unit brings the smaller ones with it; seconds always.
std::string FormatMatchCountdown(std::int32_t seconds);
// "报名费<amount>两" (kind 1) or "...珑贝" (kind 2) with a line break; empty
// for any other kind.
std::string FormatSignUpFee(std::int32_t kind, std::int32_t amount);
// With both counts at least 1 the tables and the places that go on; with
// tables only the tables; empty without tables (the label keeps its text).
std::string FormatRestTables(std::int32_t tables, std::int32_t players);
// The chat's welcome line: the rank points still needed for the next rank.
std::string FormatMatchWelcome(std::int32_t pointsNeeded, std::int32_t nextRank);
