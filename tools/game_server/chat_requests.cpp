/*
 * Registers the handler that turns one chat request into a chat-line notice for the sender's
 * table. Sender and table come from the session's seat, and delivery is left to the `toTable`
 * callback, so this code does not touch the session list.
 */
#include "tools/game_server/chat_requests.h"

#include <algorithm>
#include <optional>

#include "platform/game_codes.h"
#include "tools/game_server/server_session.h"

namespace {

std::optional<Reply> Code(std::uint32_t code) { return Reply{code, {}}; }

void PutWordAt(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value) {
  // Low byte first, whatever the host's byte order: 8 is written as 08 00 00 00.
  for (int i = 0; i < 4; ++i) out[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace

void RegisterChatRequests(RequestDispatcher& dispatcher, TableNotice toTable) {
  dispatcher.On(REQ_CHAT, [toTable](ServerSession& session, const IncomingRequest& r) {
    if (r.data.size() < CHAT_REQUEST_SIZE) return Code(RSP_REQUEST_FAILED);
    const SessionSeat& seat = session.seat();
    if (seat.userId == 0 || seat.tableNo < 0) return Code(RSP_OBJECT_NOT_FOUND);
    // The text ends at its terminator or at its field's end, whichever comes first.
    const auto text = r.data.begin() + CHAT_REQUEST_TEXT_AT;
    const auto end = std::find(text, text + CHAT_REQUEST_TEXT_SIZE, std::uint8_t{0});
    if (end == text) return Code(RSP_ACCEPTED);  // nothing to say

    // The zero fill matters: it clears bytes 12 to 35, which nothing below writes, and ends the
    // text, which reaches byte 36 + 80 + 2 = 118 of 548 at most.
    std::vector<std::uint8_t> notice(CHAT_LINE_NOTICE_SIZE, 0);
    PutWordAt(notice, 0, static_cast<std::uint32_t>(seat.userId));
    PutWordAt(notice, 4, static_cast<std::uint32_t>(seat.tableNo));
    PutWordAt(notice, 8, static_cast<std::uint32_t>(CHAT_LINE_KIND_CHAT));
    // 80 bytes at most and the line end: ended inside its 512.
    const auto lineEnd = std::copy(text, end, notice.begin() + CHAT_LINE_TEXT_AT);
    std::copy(CHAT_LINE_END, CHAT_LINE_END + 2, lineEnd);
    if (toTable) toTable(seat.tableNo, CHAT_LINE_NOTICE, notice);
    return Code(RSP_ACCEPTED);
  });
}
