// The records the user list bar and its block share: a column of the list
// and a row (a copy of one user's record).
#pragma once

#include <cstdint>

#include "platform/platform_records.h"

// What a column shows.
constexpr std::int32_t USERLIST_COL_NAME = 0;
constexpr std::int32_t USERLIST_COL_SCORE = 1;
constexpr std::int32_t USERLIST_COL_SILVER = 2;
constexpr std::int32_t USERLIST_COL_LEVEL = 3;
constexpr std::int32_t USERLIST_COL_WEALTH = 4;
constexpr std::int32_t USERLIST_COL_WATCHED = 5;
constexpr std::int32_t USERLIST_COL_SECOND_NAME = 7;
constexpr std::int32_t USERLIST_COL_SEX = 8;

struct UserListColumn {
  std::int32_t kind = 0;
  std::int32_t width = 0;            // pixels
  const char* title = nullptr;       // a constant text, not owned
  std::int32_t extra[3] = {0, 0, 0}; // kept with the column
};

struct UserListRow {
  UserInfo user{};             // all zero for a blank row
  std::int32_t shade = 1;      // 1 at an even index, 2 at an odd one
  std::int32_t highlight = 0;
  std::int32_t hover = 0;
};
