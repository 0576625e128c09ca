/*
 * Formats the tournament texts, with no state shared between the functions; the fee and the
 * rest-table texts come back empty when their arguments select no wording.
 */
#include "frame/match_texts.h"

#include <cstdio>

// Each unit is what the larger ones leave over: 90061 seconds give 1 day, 1 hour, 1 minute and 1
// second. 3600 gives 1小时0分0秒, since the hour brings the zero minutes along.
std::string FormatMatchCountdown(std::int32_t seconds) {
  const std::int32_t d = seconds / 86400;
  const std::int32_t h = (seconds - d * 86400) / 3600;
  const std::int32_t m = (seconds - d * 86400 - h * 3600) / 60;
  const std::int32_t s = seconds % 60;
  std::string text = "比赛倒计时:";
  char part[24];
  if (d > 0) {
    std::snprintf(part, sizeof part, "%d天", d);
    text += part;
  }
  if (h > 0 || d > 0) {
    std::snprintf(part, sizeof part, "%d小时", h);
    text += part;
  }
  if (m > 0 || d > 0 || h > 0) {
    std::snprintf(part, sizeof part, "%d分", m);
    text += part;
  }
  std::snprintf(part, sizeof part, "%d秒", s);
  return text + part;
}

std::string FormatSignUpFee(std::int32_t kind, std::int32_t amount) {
  const char* unit = kind == 1 ? "两" : kind == 2 ? "珑贝" : nullptr;
  if (!unit) return {};
  char text[48];
  std::snprintf(text, sizeof text, "报名费%d%s\r\n", amount, unit);
  return text;
}

std::string FormatRestTables(std::int32_t tables, std::int32_t players) {
  char text[64];
  // 3 tables with 0 players take the second wording; 0 tables give an empty text whatever the
  // players.
  if (tables >= 1 && players >= 1)
    std::snprintf(text, sizeof text, " 还有%d桌游戏中，前%d名晋级", tables, players);
  else if (tables > 0)
    std::snprintf(text, sizeof text, "还有%d桌游戏中", tables);
  else
    return {};
  return text;
}

std::string FormatMatchWelcome(std::int32_t pointsNeeded, std::int32_t nextRank) {
  char text[256];
  std::snprintf(text, sizeof text,
                " <z=zv系统通知><c=%d> 欢迎加入比赛,您还需要获得:\r\n<c=%d>%d段位分<c=%d>升入<z=bit_Duan,%d><m=qmf加油>\r\n",
                527845, 16711680, pointsNeeded, 527845, nextRank);
  return text;
}
