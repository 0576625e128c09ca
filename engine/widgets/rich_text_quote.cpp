#include "engine/widgets/rich_text_quote.h"

#include "engine/core/text_walk.h"

namespace {

bool IsColourLetter(char c) {
  switch (c) {
    case 'w': case 'W': case 'b': case 'B': case 'k': case 'K':
    case 'r': case 'R': case 'g': case 'G': case 'y': case 'Y':
      return true;
    default:
      return false;
  }
}

// Whether text[pos] starts a character of two bytes.
bool IsPair(std::string_view text, std::size_t pos) {
  return pos < text.size() && text[pos] != '\0' && WidgetCharSize(text, pos) == 2;
}

// The bytes a '#' at text[i] keeps in the chat form: 2 before a colour
// letter, 5 before two double-byte characters, 0 when it is escaped.
std::size_t KeptCode(std::string_view text, std::size_t i) {
  if (i + 1 < text.size() && IsColourLetter(text[i + 1])) return 2;
  if (IsPair(text, i + 1) && IsPair(text, i + 3)) return 5;
  return 0;
}

// Calls `emit(bytes, count)` for each shown unit of the text: an escaped
// byte ("#<"), a kept chat code, a two-byte character, or a single byte.
template <typename Emit>
void WalkQuoted(std::string_view text, bool chat, Emit&& emit) {
  for (std::size_t i = 0; i < text.size() && text[i] != '\0';) {
    const char c = text[i];
    std::size_t kept = 0;
    if (c == '#' && chat) kept = KeptCode(text, i);
    if (kept > 0) {
      if (!emit(text.data() + i, kept)) return;
      i += kept;
    } else if (c == '<' || c == '>' || c == '#') {
      const char escaped[2] = {'#', c};
      if (!emit(escaped, 2)) return;
      ++i;
    } else {
      const std::size_t size = WidgetCharSize(text, i);
      if (!emit(text.data() + i, size)) return;
      i += size;
    }
  }
}

std::string Quote(std::string_view text, bool chat) {
  std::string out;
  out.reserve(text.size() + 8);
  WalkQuoted(text, chat, [&out](const char* bytes, std::size_t count) {
    out.append(bytes, count);
    return true;
  });
  return out;
}

std::size_t QuoteTo(std::string_view text, bool chat, char* out, std::size_t size) {
  if (size == 0) return 0;
  std::size_t used = 0;
  WalkQuoted(text, chat, [&](const char* bytes, std::size_t count) {
    if (used + count + 1 > size) return false;
    for (std::size_t k = 0; k < count; ++k) out[used + k] = bytes[k];
    used += count;
    return true;
  });
  out[used] = '\0';
  return used;
}

}  // namespace

std::string QuoteRichText(std::string_view text) { return Quote(text, false); }

std::size_t QuoteRichTextTo(std::string_view text, char* out, std::size_t size) {
  return QuoteTo(text, false, out, size);
}

std::string QuoteChatText(std::string_view text) { return Quote(text, true); }

std::size_t QuoteChatTextTo(std::string_view text, char* out, std::size_t size) {
  return QuoteTo(text, true, out, size);
}
