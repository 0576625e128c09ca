#include "engine/widgets/rich_text_quote.h"

namespace {

bool NeedsEscape(char c) { return c == '<' || c == '>' || c == '#'; }

bool IsGbkLead(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

// Calls `emit(bytes, count)` for each shown unit of the text: an escaped
// byte ("#<"), a two-byte GBK character, or a single byte.
template <typename Emit>
void WalkQuoted(std::string_view text, Emit&& emit) {
  for (std::size_t i = 0; i < text.size() && text[i] != '\0';) {
    const char c = text[i];
    if (NeedsEscape(c)) {
      const char escaped[2] = {'#', c};
      if (!emit(escaped, 2)) return;
      ++i;
    } else if (IsGbkLead(static_cast<unsigned char>(c)) && i + 1 < text.size() && text[i + 1] != '\0') {
      if (!emit(text.data() + i, 2)) return;
      i += 2;
    } else {
      if (!emit(text.data() + i, 1)) return;
      ++i;
    }
  }
}

}  // namespace

std::string QuoteRichText(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 8);
  WalkQuoted(text, [&out](const char* bytes, std::size_t count) {
    out.append(bytes, count);
    return true;
  });
  return out;
}

std::size_t QuoteRichTextTo(std::string_view text, char* out, std::size_t size) {
  if (size == 0) return 0;
  std::size_t used = 0;
  WalkQuoted(text, [&](const char* bytes, std::size_t count) {
    if (used + count + 1 > size) return false;
    for (std::size_t k = 0; k < count; ++k) out[used + k] = bytes[k];
    used += count;
    return true;
  });
  out[used] = '\0';
  return used;
}
