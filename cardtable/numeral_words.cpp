/*
 * Looks the word up in a fixed table by position, so the range test follows the table's size when
 * entries are added.
 */
#include "cardtable/numeral_words.h"

#include <array>

std::string NumberToChineseWord(std::int32_t number) {
  static constexpr std::array<const char*, 21> kWords = {
      "零",   "一",   "二",   "三",   "四",   "五",   "六",   "七",   "八",   "九",  "十",
      "十一", "十二", "十三", "十四", "十五", "十六", "十七", "十八", "十九", "二十"};
  if (number < 0 || number >= static_cast<std::int32_t>(kWords.size())) return "N";
  return kWords[static_cast<std::size_t>(number)];
}
