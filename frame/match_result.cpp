/*
 * Builds the dialog's prize text from a match result record, adding a line for each prize that
 * passes its own test.
 */
#include "frame/match_result.h"

#include <cstdio>
#include <cstring>

#include "engine/widgets/rich_text_quote.h"

std::string BuildMatchResultText(const MatchResultRecord& r) {
  std::string text = "\r\n";
  char line[96];
  if (r.awardId > 0) {
    // strnlen bounds the read, as a name that fills all 128 bytes has no NUL to stop at.
    const std::string name(r.awardName, strnlen(r.awardName, sizeof r.awardName));
    std::snprintf(line, sizeof line, "  <c=%d>", 65535);
    text += line + QuoteRichText(name) + "\r\n";
  }
  if (r.silver != 0) {
    std::snprintf(line, sizeof line, "  银两   +%d\r\n", r.silver);
    text += line;
  }
  if (r.coupons != 0) {
    std::snprintf(line, sizeof line, "  奖券   +%d\r\n", r.coupons);
    text += line;
  }
  text += "\r\n";
  if (r.rankPoints > 0) {
    std::snprintf(line, sizeof line, "  <c=%d>段位分   +%d", 16776960, r.rankPoints);
    text += line;
  }
  return text;
}
