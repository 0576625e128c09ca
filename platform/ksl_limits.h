// What one message may cost the receiving end. A message is joined from its
// segments (a KslPacketInfo, then u32 length and bytes per segment) and then
// decoded; neither form may exceed the message limit. A joined message past
// it is a protocol error of the connection (logged as "message too long!"),
// and a compression envelope that would inflate past it is refused (the
// message is dropped). The limit is far above any message the client and
// the game server exchange; it is a setting of the socket object
// (CKslSocket::SetMessageLimit) and of the game-server stand-in, because a
// peer's own limit may differ.
#pragma once

#include <cstddef>

constexpr std::size_t KSL_DEFAULT_MESSAGE_LIMIT = std::size_t{1} << 20;  // 1 MiB

// The smallest limit a setting may give: one whole segment with its packet
// info and length word always fits.
constexpr std::size_t KSL_MIN_MESSAGE_LIMIT = 4096;
