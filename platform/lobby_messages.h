// The messages between the game client and the platform lobby: the numbers
// of the posted messages, the copied-data records and their types, the
// lobby channel's cipher (AES-128 in ECB mode under the lobby key) and the
// checked readers of what a peer sends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ksl_channel_key.h"
#include "platform/platform_records.h"

// Posted messages, client to lobby.
constexpr std::uint32_t WM_LOBBY_GAME_WINDOW = 0x9105;
constexpr std::uint32_t WM_LOBBY_RELAY = 0x9107;
// A user's details asked for: wParam the game window, lParam the user id.
constexpr std::uint32_t WM_LOBBY_SHOW_USER = 0x9108;
constexpr std::uint32_t WM_LOBBY_QUERY = 0x910C;
constexpr std::uint32_t WM_LOBBY_MATCH_WINDOW = 0x9118;
// Posted to the main window when a page was handed to the browser.
constexpr std::uint32_t WM_URL_OPENED = 0x8618;

// Copied-data types.
enum : std::uint32_t {
  COPYDATA_LAUNCH = 1,
  COPYDATA_GAME_NOTICE = 2,
  COPYDATA_LOOKER_ENTER = 4,
  COPYDATA_GAME_NOTICE_EX = 5,
  COPYDATA_201120 = 6,
  COPYDATA_SHOW_PLAYER = 7,
  COPYDATA_GAME_TEXT = 11,
  COPYDATA_GAME_HOOK = 13,
  COPYDATA_QUERY_REPLY = 14,
};

// The top-level window class of the lobby's main frame.
constexpr const char* LOBBY_FRAME_CLASS = "DareRivoFrame";
constexpr std::uint32_t LOBBY_SEND_TIMEOUT_MS = 5000;
constexpr std::uint32_t LOBBY_QUERY_TIMEOUT_MS = 6000;

struct LobbyNotice {
  std::uint32_t mainWindow;    // 0 when the program ends before it has one
  std::int32_t userId;
  std::int32_t tableNo;
  std::int32_t chairNo;
  std::int32_t failedMajor;    // server version that failed the check, else 0
  std::int32_t lookOn;
  std::int32_t lostDuringGame;
  std::int32_t gameId;
  std::int32_t failedMinor;
  std::uint8_t zero[152];
};
static_assert(sizeof(LobbyNotice) == 188);

constexpr std::size_t LOBBY_TEXT_MAX = 255;
struct LobbyTextRecord {
  std::uint32_t mainWindow;
  std::int32_t userId;
  std::int32_t gameId;
  std::int32_t lobbyValue;     // command-line field 2
  std::int32_t code;
  char text[512];
};
static_assert(sizeof(LobbyTextRecord) == 532);
constexpr std::size_t LOBBY_TEXT_CIPHER_SIZE = 544;  // 34 cipher blocks

// A query's answer from the lobby. The token names the query it answers
// (the number the query was posted with).
struct LobbyQueryReply {
  std::int32_t userId;
  std::uint32_t event;
  char answer[256];
  std::uint32_t zero264;
  std::uint32_t token;         // 268
  std::uint8_t zero272[8];
};
static_assert(sizeof(LobbyQueryReply) == 280);

struct LobbySeatRecord {       // COPYDATA_201120
  std::uint32_t lobbyWindow;
  std::int32_t userId;
  std::int32_t tableNo;
  std::int32_t chairNo;
};
static_assert(sizeof(LobbySeatRecord) == 16);

// ---- the lobby key ----
// A setting, [Lobby] ChannelKey of an ini file (32 hexadecimal digits), that
// the client and the lobby share; without it the first 16 bytes of the
// lobby channel's key table. Never logged.
constexpr const char* LOBBY_KEY_SECTION = "Lobby";
constexpr const char* LOBBY_KEY_NAME = "ChannelKey";
extern const std::uint8_t LOBBY_KEY_TABLE[KSL_KEY_TABLE_SIZE];
void LoadLobbyKey(const std::string& iniPath, std::uint8_t key[KSL_CHANNEL_KEY_SIZE]);

// ---- the cipher ----
// The whole cipher output of n bytes (whole blocks, one more than n holds
// whole). False when the cipher cannot run.
bool EncryptLobbyData(std::size_t length, const void* plain, std::vector<std::uint8_t>& cipher,
                      const std::uint8_t key[KSL_CHANNEL_KEY_SIZE]);
// Deciphers into a buffer of the length rounded up to whole blocks (and the
// block the cipher adds); the record is read from offset 0.
bool DecryptLobbyData(std::size_t length, std::vector<std::uint8_t>& plain, const void* cipher,
                      const std::uint8_t key[KSL_CHANNEL_KEY_SIZE]);

// ---- what a peer sends ----
// Copied-data records only the lobby sends.
bool IsLobbyOnlyCopyData(std::uint32_t type);

// A record from the lobby, deciphered and checked against the least its type
// needs. False for a type the client does not take or a record too short.
struct LobbyInbound {
  std::uint32_t type = 0;
  std::vector<std::uint8_t> plain;  // the deciphered bytes, whole blocks
  std::size_t length = 0;           // the bytes the lobby sent
};
bool DecodeLobbyCopyData(std::uint32_t type, std::string_view data, const std::uint8_t key[KSL_CHANNEL_KEY_SIZE],
                         LobbyInbound& out);
// The single records inside, after DecodeLobbyCopyData.
bool ReadLobbyUser(const LobbyInbound& in, UserInfo& out);
bool ReadLobbySeat(const LobbyInbound& in, LobbySeatRecord& out);
bool ReadLobbyQueryReply(const LobbyInbound& in, LobbyQueryReply& out);

// The client's records, as the lobby reads them.
bool DecodeLobbyNotice(std::string_view data, LobbyNotice& out);
bool DecodeLobbyText(std::string_view data, const std::uint8_t key[KSL_CHANNEL_KEY_SIZE], LobbyTextRecord& out);

// Builders shared by both ends.
std::vector<std::uint8_t> EncodeLobbyText(const LobbyTextRecord& record, const std::uint8_t key[KSL_CHANNEL_KEY_SIZE]);
