// GBK text: walking, conversion to and from Unicode, path separators, markup
// escapes.
//
// Text inside the program is GBK (code page 936). A byte 0x81..0xFE is the
// lead byte of a two-byte character and takes the next byte with it, unless
// that byte is the terminating NUL. Conversion to UTF-8 or UTF-32 happens only
// at the edges: fonts, the terminal, the clipboard and file names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace port {

inline bool IsGbkLeadByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

// Size in bytes (1 or 2) of the character starting at text[pos]; a lead
// byte at the end of the view or before a NUL is a one-byte character.
inline std::size_t GbkCharSize(std::string_view text, std::size_t pos) {
  if (pos + 1 < text.size() && IsGbkLeadByte(static_cast<unsigned char>(text[pos])) &&
      text[pos + 1] != '\0')
    return 2;
  return 1;
}

// Same for a NUL-terminated text; p must not point at the NUL.
inline std::size_t GbkCharSize(const char* p) {
  return (IsGbkLeadByte(static_cast<unsigned char>(p[0])) && p[1] != '\0') ? 2 : 1;
}

// The Unicode code point of one two-byte GBK character, or 0 when the pair
// has no mapping.
char32_t GbkDecodePair(unsigned char lead, unsigned char trail);

// The GBK code of one code point: the byte itself below 0x80, (lead << 8 |
// trail) for a two-byte character, 0 when GBK has no form for it.
std::uint16_t GbkEncodeChar(char32_t cp);

// Conversions. Undecodable GBK becomes U+FFFD; a code point GBK cannot
// represent becomes '?'; malformed UTF-8 bytes become U+FFFD.
std::u32string GbkToUtf32(std::string_view gbk);
std::string Utf32ToGbk(std::u32string_view text);
std::string GbkToUtf8(std::string_view gbk);
std::string Utf8ToGbk(std::string_view utf8);

std::string Utf32ToUtf8(std::u32string_view text);
std::u32string Utf8ToUtf32(std::string_view utf8);

// Rewrites every backslash character to '/', leaving trail bytes alone
// (0x5C is a valid GBK trail byte).
std::string BackslashesToSlashes(std::string_view path);

// Cuts a GBK text to at most maxBytes bytes without splitting a character.
std::size_t GbkCutLength(std::string_view text, std::size_t maxBytes);

// ASCII-only case-insensitive comparison that never folds a trail byte.
bool GbkEqualsNoCase(std::string_view a, std::string_view b);

// The text with '&', '<', '>' and '"' written as entities, for XML or HTML
// text and attribute values (none of them is a GBK trail byte).
std::string EscapeMarkup(std::string_view text);

}  // namespace port
