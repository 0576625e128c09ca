// A player's chat record as the quick voice reads it: the sender, the kind
// (8: a chat line) and the line's text, taken after its first ">" and
// without its two last bytes (the line end). Read only inside the record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

struct QuickVoiceLine {
  std::int32_t userId = 0;
  std::string text;
};

// Where the chat record keeps its words and text, and the chat-line kind.
constexpr std::size_t QUICK_VOICE_KIND_AT = 8;
constexpr std::size_t QUICK_VOICE_TEXT_AT = 36;
constexpr std::size_t QUICK_VOICE_TEXT_FIELD = 512;
constexpr std::int32_t QUICK_VOICE_KIND_CHAT = 8;

// The line of a chat record of kind 8; none for another kind, a record too
// short for its words, or a text with nothing left after the cut.
std::optional<QuickVoiceLine> ReadQuickVoiceLine(const void* record, std::int32_t length);
