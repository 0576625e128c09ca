// A peer's quick-phrase line as the chat bubble lays it out: bounded by the
// work buffer, every cell inside the line width, characters whole.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "game/chat_bubble.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto known = [](const std::string& image) { return image.size() % 2 == 1; };
  const auto cells = LayoutChatText(text, 15, 8, 75, known);
  if (cells.size() >= CHAT_BUBBLE_WORK_BYTES) std::abort();
  for (const ChatBubbleCell& cell : cells) {
    if (cell.x < 0 || cell.x + (cell.face ? CHAT_BUBBLE_CELL : 8) > CHAT_BUBBLE_LINE_WIDTH) std::abort();
    if (!cell.face && (cell.text.size() == 2) != (static_cast<unsigned char>(cell.text[0]) >= 0x80)) std::abort();
  }
  std::string rest(text), token;
  while (!rest.empty()) {
    const std::size_t before = rest.size();
    NextChatToken(rest, token);
    if (rest.size() >= before || token.empty()) std::abort();
  }
  return 0;
}
