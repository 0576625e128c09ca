// Small whole numbers as the table's chat lines write them in Chinese
// numerals ("一" .. "二十"), e.g. the knockout round of a match.
#pragma once

#include <cstdint>
#include <string>

// The word for 0..20; "N" for any other value, negative ones included.
std::string NumberToChineseWord(std::int32_t number);
