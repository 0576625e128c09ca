// A player's or onlooker's chat on the game-server stand-in: the request is
// answered and its text, as a line, goes to every session of the sender's
// table as the chat-line notice. The sender is the session's own user (never an id the
// request carries), and only a session that entered a table may chat; an
// empty text is taken and goes nowhere.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "tools/game_server/request_dispatch.h"

// The chat request: identity (16 bytes), the machine id (32), the text (80).
constexpr std::size_t CHAT_REQUEST_SIZE = 128;
constexpr std::size_t CHAT_REQUEST_TEXT_AT = 48;
constexpr std::size_t CHAT_REQUEST_TEXT_SIZE = 80;
// The chat-line notice (the client's 211200): the sender at 0, the table at 4, the kind (8 for a
// chat line) at 8, the text with its line end, ended inside its field, at 36. The client shows the
// text as it comes, so the line end closes its line; a quick phrase is read without it.
constexpr std::uint32_t CHAT_LINE_NOTICE = 211200;
constexpr std::size_t CHAT_LINE_TEXT_AT = 36;
constexpr std::size_t CHAT_LINE_TEXT_SIZE = 512;
constexpr std::size_t CHAT_LINE_NOTICE_SIZE = CHAT_LINE_TEXT_AT + CHAT_LINE_TEXT_SIZE;
constexpr std::int32_t CHAT_LINE_KIND_CHAT = 8;
constexpr const char CHAT_LINE_END[] = "\r\n";

// Sends a notice to every session of the table; the number it went to.
using TableNotice = std::function<std::size_t(std::int32_t tableNo, std::uint32_t noticeId,
                                              const std::vector<std::uint8_t>& data)>;

void RegisterChatRequests(RequestDispatcher& dispatcher, TableNotice toTable);
