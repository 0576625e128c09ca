// Request ids and response codes of the game-server protocol that the
// connection itself knows: the request time-outs, the response texts and
// the version check. Both the client and the local game-server stand-in
// use them.
#pragma once

#include <cstdint>

// ---- requests ----
constexpr std::uint32_t REQ_OPEN_SAFEBOX = 200040;
constexpr std::uint32_t REQ_TAKE_DEPOSIT = 200041;
constexpr std::uint32_t REQ_SAVE_DEPOSIT = 200042;
constexpr std::uint32_t REQ_QUERY_PROTECTION = 200043;
constexpr std::uint32_t REQ_ENTER_GAME = 200110;
constexpr std::uint32_t REQ_CHECK_VERSION = 201001;
constexpr std::uint32_t REQ_PULSE = 201020;
constexpr std::uint32_t REQ_201120 = 201120;
constexpr std::uint32_t REQ_LEAVE_GAME = 201125;
constexpr std::uint32_t REQ_QUERY_LEAVE = 201130;
constexpr std::uint32_t REQ_GET_TABLE_INFO = 201140;
constexpr std::uint32_t REQ_START_GAME = 201160;
constexpr std::uint32_t REQ_201161 = 201161;
constexpr std::uint32_t REQ_NOTICE_FAILED = 201162;
constexpr std::uint32_t REQ_START_GAME_ALT = 201165;
constexpr std::uint32_t REQ_201180 = 201180;
constexpr std::uint32_t REQ_CALL_PLAYER = 201200;
constexpr std::uint32_t REQ_201210 = 201210;
constexpr std::uint32_t REQ_CHAT = 201211;
constexpr std::uint32_t REQ_FORCE_QUIT = 201212;
constexpr std::uint32_t REQ_ANSWER_QUIT = 201213;
constexpr std::uint32_t REQ_ENTER_MATCH = 201220;
constexpr std::uint32_t REQ_201221 = 201221;
constexpr std::uint32_t REQ_GET_USER_DETAIL = 201230;
constexpr std::uint32_t REQ_MATCH_SIGN_UP = 201231;
constexpr std::uint32_t REQ_MATCH_WITHDRAW = 201232;
constexpr std::uint32_t REQ_CHANGE_TABLE = 201300;
constexpr std::uint32_t REQ_201302 = 201302;
constexpr std::uint32_t REQ_GET_SILVER_REWARD = 201303;
constexpr std::uint32_t REQ_CLAIM_RELIEF = 214000;
constexpr std::uint32_t REQ_CLAIM_RELIEF_EX = 214001;
constexpr std::uint32_t REQ_GET_RELIEF_CONFIG = 214010;
constexpr std::uint32_t REQ_214102 = 214102;
constexpr std::uint32_t REQ_ANSWER_VIEW_CARDS = 229560;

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
// Replies of the framework requests.
constexpr std::uint32_t RSP_QUERY_LEAVE_OK = 210030;
constexpr std::uint32_t RSP_LEAVE_RANDOM_WAIT = 210085;
constexpr std::uint32_t RSP_LEAVE_KEEP_PLAYING = 210086;
constexpr std::uint32_t RSP_RESULT_PENDING = 210087;
constexpr std::uint32_t RSP_ENTER_NEW = 210200;
constexpr std::uint32_t RSP_ENTER_RUNNING = 210210;
constexpr std::uint32_t RSP_ENTER_TABLE = 210220;
constexpr std::uint32_t RSP_MATCH_WAIT = 210500;
constexpr std::uint32_t RSP_MATCH_NO_SIGN_UP = 210521;
constexpr std::uint32_t RSP_MATCH_TEXT_CLOSE = 210530;
constexpr std::uint32_t RSP_MATCH_WASHOUT = 210531;
constexpr std::uint32_t RSP_MATCH_STARTED = 210533;
constexpr std::uint32_t RSP_MATCH_END = 210534;
constexpr std::uint32_t RSP_MATCH_SYSTEM_CANCEL = 210536;
constexpr std::uint32_t RSP_MATCH_SELF_CANCEL = 210537;
constexpr std::uint32_t RSP_MATCH_WAIT_SIGN_UP_CHECK = 210538;
constexpr std::uint32_t RSP_MATCH_SYSTEM_REJECTED = 210539;
constexpr std::uint32_t RSP_MATCH_LATE = 210540;
constexpr std::uint32_t RSP_SILVER_BELOW_MIN = 210541;
constexpr std::uint32_t RSP_SILVER_ABOVE_MAX = 210542;
constexpr std::uint32_t RSP_CHANGE_TABLE_TOO_OFTEN = 210550;
constexpr std::uint32_t RSP_REWARD_FAILED = 10100;
// The response data is a text from the server.
constexpr std::uint32_t RSP_SERVER_TEXT = 60031;
// Set by the client itself.
constexpr std::uint32_t RSP_TIMEOUT = 1030;
constexpr std::uint32_t RSP_DISCONNECTED = 1031;

// The version reply: server major, server minor, then words the client
// does not read (28 bytes in all).
constexpr std::uint32_t KSL_VERSION_REPLY_SIZE = 28;
