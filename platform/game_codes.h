// Request ids and response codes of the game-server protocol that the
// connection itself knows: the request time-outs, the response texts and
// the version check. Both the client and the local game-server stand-in
// use them.
#pragma once

#include <cstdint>

// ---- requests ----
constexpr std::uint32_t REQ_ENTER_GAME = 200110;
constexpr std::uint32_t REQ_ENTER_MATCH = 201220;
constexpr std::uint32_t REQ_CLAIM_RELIEF = 214000;
constexpr std::uint32_t REQ_CLAIM_RELIEF_EX = 214001;
constexpr std::uint32_t REQ_GET_RELIEF_CONFIG = 214010;
constexpr std::uint32_t REQ_CHECK_VERSION = 201001;
constexpr std::uint32_t REQ_QUERY_LEAVE = 201130;

// ---- responses (word 1 of the response's message header) ----
constexpr std::uint32_t RSP_ACCEPTED = 10;
constexpr std::uint32_t RSP_OBJECT_NOT_FOUND = 1000;
constexpr std::uint32_t RSP_OBJECT_EXISTS = 1001;
constexpr std::uint32_t RSP_REQUEST_FAILED = 1010;
constexpr std::uint32_t RSP_UNSUPPORTED = 10000;
constexpr std::uint32_t RSP_AUTH_FAILED = 210008;
constexpr std::uint32_t RSP_GAME_NOT_READY = 210010;
constexpr std::uint32_t RSP_NO_LOOKER_SEAT = 210020;
constexpr std::uint32_t RSP_210060 = 210060;
constexpr std::uint32_t RSP_210070 = 210070;
constexpr std::uint32_t RSP_210078 = 210078;
constexpr std::uint32_t RSP_210535 = 210535;
// The response data is a text from the server.
constexpr std::uint32_t RSP_SERVER_TEXT = 60031;
// Set by the client itself.
constexpr std::uint32_t RSP_TIMEOUT = 1030;
constexpr std::uint32_t RSP_DISCONNECTED = 1031;

// The version reply: server major, server minor, then words the client
// does not read (28 bytes in all).
constexpr std::uint32_t KSL_VERSION_REPLY_SIZE = 28;
