// How the text renderer, the canvas and the widgets walk GBK text: a byte
// of 0x81 or more is the lead byte of a two-byte character and takes the
// next byte with it, unless that byte is the terminating zero or lies past
// the end; then the lead byte is a character of one byte.
#pragma once

#include <cstddef>
#include <string_view>

inline bool IsWidgetLeadByte(char c) { return static_cast<unsigned char>(c) >= 0x81; }

// Size in bytes (1 or 2) of the character at text[pos], pos < text.size().
inline std::size_t WidgetCharSize(std::string_view text, std::size_t pos) {
  return IsWidgetLeadByte(text[pos]) && pos + 1 < text.size() && text[pos + 1] != '\0' ? 2 : 1;
}
