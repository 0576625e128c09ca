// Quoting for rich-text markup: turns any text (a player's name, a peer's
// words) into markup that shows exactly that text. Every byte the markup
// scanner could read as the start of a tag or a '#' code gets its '#'
// escape; characters are walked as the scanner walks them (a byte from 0x81
// up and the byte after it are one character), so no escape ever lands
// inside a character. The text ends at its first zero byte, as the
// scanner's does.
//
// The chat form lets a peer's faces and colour letters through and nothing
// else: a '#' before a colour letter ("#r") or before two double-byte
// characters (a face code "#xxxx") stays as typed; every other '#', and
// every '<' and '>', is escaped. Scanned, its result yields characters,
// faces and colour changes only: never a tag, link or image.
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

// The chat form, unbounded and bounded as above.
std::string QuoteChatText(std::string_view text);
std::size_t QuoteChatTextTo(std::string_view text, char* out, std::size_t size);
