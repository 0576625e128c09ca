// What the game-server stand-in does on purpose to try a client's
// defences, each from a moment of the session's life: "connected" (at once
// when a client connects, before anything is answered) or a stage of the
// table's rounds (stage_signals.h: entered, dealt, shown, trick, over).
//
//   flood   chat lines (the chat-line notice, said by the table's first
//           other player) or server texts at the rate the client takes
//           them, numbered "flood N", for some seconds, then one "flood
//           over N" that tells how many went out; the session's send queue
//           is kept half full, never overflowed
//   stall   half a frame, then silence: nothing more is sent (requests are
//           still read, never answered)
//   deaf    nothing more is read (a small receive buffer, so the client's
//           bytes soon stay with the client); answers still go out
//   garble  one frame whose CRC does not match (a protocol error)
//   close   the connection closed (the server goes on listening)
//
// On the command line (game_server): --flood chat:SECONDS[@STAGE] or
// --flood notice:SECONDS[@STAGE] (from "entered" unless a stage is given),
// --stall-at STAGE, --deaf-at STAGE, --garble-at STAGE, --close-at STAGE.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class MisbehaviourKind { kFloodChat, kFloodNotice, kStall, kDeaf, kGarble, kClose };

// The moment of a session's connection (no table stage).
constexpr const char* MISBEHAVE_CONNECTED = "connected";

struct Misbehaviour {
  MisbehaviourKind kind = MisbehaviourKind::kClose;
  std::string at = MISBEHAVE_CONNECTED;  // when it starts
  std::uint32_t seconds = 0;             // a flood's length
};

// Reads one command-line option (and its value) into `out`. Answers 1 when
// it was one of the options above and valid, 0 when it is another option,
// -1 when it was one of them but its value is wrong.
int ParseMisbehaviourOption(const std::string& option, const std::string& value, std::vector<Misbehaviour>& out);

// The text of a flood's notice number n, and of its closing notice after n.
std::string FloodText(std::uint32_t n);
std::string FloodOverText(std::uint32_t sent);

// The body of a flood notice: the chat-line notice (kind chat, from the
// sender) or the server-text notice, carrying the text.
std::uint32_t FloodNoticeId(MisbehaviourKind kind);
std::vector<std::uint8_t> FloodNoticeBody(MisbehaviourKind kind, const std::string& text, std::int32_t sender);
