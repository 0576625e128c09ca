// Quoting for rich-text markup: turns any text (a player's name, a peer's
// words) into markup that shows exactly that text. Every byte the markup
// scanner could read as the start of a tag or a '#' code ('<', '>' and '#')
// gets its '#' escape; nothing else changes, so GBK characters (whose trail
// bytes never fall on these three) pass through whole. The text ends at
// its first zero byte, as the scanner's does.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The markup that shows `text` as typed.
std::string QuoteRichText(std::string_view text);

// The same into a bounded buffer of `size` bytes (zero-terminated): the
// quoted text is cut before a character (or escape) that would not fit, so
// no escape or GBK character is ever split. Returns the bytes written
// without the terminator; nothing is written when `size` is 0.
std::size_t QuoteRichTextTo(std::string_view text, char* out, std::size_t size);
