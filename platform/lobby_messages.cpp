/*
 * Converts between the byte blocks exchanged with the lobby and the records the client works with.
 * An inbound block goes through DecodeLobbyCopyData, which checks its type and size and deciphers
 * it into a LobbyInbound; the matching ReadLobby function then copies the record out. Notices
 * travel as plain bytes, while text records are padded to a fixed size and enciphered. Both sides
 * must use the same key, which LoadLobbyKey prepares.
 */
#include "platform/lobby_messages.h"

#include <cstring>

#include "platform/ksl_aes.h"
#include "platform/ksl_codec_flags.h"

const std::uint8_t LOBBY_KEY_TABLE[KSL_KEY_TABLE_SIZE] = {
    0x3C, 0x91, 0xE4, 0x07, 0x5A, 0xB2, 0x6F, 0x18, 0xD3, 0x2E, 0x84, 0xC9, 0x71, 0x0B, 0xF6, 0x5D,
    0x9A, 0x47, 0x13, 0xE8, 0x2C, 0xB5, 0x60, 0xDF, 0x8E, 0x31, 0xA7, 0x4C, 0x05, 0xFA, 0x92, 0x6B,
    0x17, 0xC4, 0x58, 0xAD, 0x3F, 0x82, 0xE1, 0x76, 0x0D, 0x99, 0x4A, 0xB7, 0x63, 0x2F, 0xD8, 0x15,
    0xA1, 0x5E, 0xF3, 0x28, 0x86, 0xCB, 0x39, 0x74, 0xEE, 0x03, 0x9D, 0x42, 0xB9, 0x67, 0x1A, 0xC5,
    0x50, 0xAB, 0x0E, 0xF9, 0x35, 0x8C, 0xD1, 0x6A, 0x27, 0xE3, 0x7C, 0x10, 0xBE, 0x49, 0x95, 0x02,
    0xDC, 0x61, 0x3A, 0x87, 0xF0, 0x1D, 0xA4, 0x58, 0x0C, 0xB3, 0x6E, 0xC7, 0x2B, 0x94, 0x41, 0xEA,
    0x7F, 0x16, 0xCD, 0x33, 0x98, 0x5B, 0xE6, 0x0A, 0xA9, 0x44, 0xF1, 0x2D, 0x8B, 0x70, 0x1F, 0xD6,
    0x62, 0xBF, 0x04, 0x9E, 0x37, 0xCA, 0x53, 0x88, 0xE0, 0x25, 0x7A, 0xB1, 0x4E, 0x93, 0x0F, 0x68,
};

// Takes only the first KSL_CHANNEL_KEY_SIZE bytes of the table. They go in first so that key is
// filled before the ini setting is looked up.
void LoadLobbyKey(const std::string& iniPath, std::uint8_t key[KSL_CHANNEL_KEY_SIZE]) {
  std::memcpy(key, LOBBY_KEY_TABLE, KSL_CHANNEL_KEY_SIZE);
  KslLoadKeySetting(iniPath, LOBBY_KEY_SECTION, LOBBY_KEY_NAME, key);
}

// ---- the cipher ----

namespace {

bool Crypt(std::uint32_t direction, std::size_t length, const void* in, std::vector<std::uint8_t>& out,
           const std::uint8_t key[KSL_CHANNEL_KEY_SIZE]) {
  CAesStage stage;
  // OutputLength gives the room to reserve and produced the bytes really written, hence the resize
  // afterwards. On failure out keeps its untrimmed size and must not be used.
  out.assign(CAes::OutputLength(length), 0);
  std::size_t produced = 0;
  if (!stage.Process(key, 128, static_cast<const std::uint8_t*>(in), length, out.data(), &produced,
                     KSL_CODEC_AES | direction))
    return false;
  out.resize(produced);
  return true;
}

}  // namespace

bool EncryptLobbyData(std::size_t length, const void* plain, std::vector<std::uint8_t>& cipher,
                      const std::uint8_t key[KSL_CHANNEL_KEY_SIZE]) {
  return Crypt(KSL_CODEC_ENCODE, length, plain, cipher, key);
}

// The argument order differs from the encrypting call in meaning: the output vector again comes
// before the raw block, but here the raw block is the input.
bool DecryptLobbyData(std::size_t length, std::vector<std::uint8_t>& plain, const void* cipher,
                      const std::uint8_t key[KSL_CHANNEL_KEY_SIZE]) {
  return Crypt(KSL_CODEC_DECODE, length, cipher, plain, key);
}

// ---- what a peer sends ----

namespace {

// The least a record of the type must hold; 0 for a type the client does
// not take from the lobby.
std::size_t LeastLength(std::uint32_t type) {
  switch (type) {
    case COPYDATA_LAUNCH: return 1;  // the launch parsers check the rest
    case COPYDATA_LOOKER_ENTER:
    case COPYDATA_SHOW_PLAYER: return sizeof(UserInfo);
    case COPYDATA_201120: return sizeof(LobbySeatRecord);
    case COPYDATA_GAME_HOOK: return 1;
    case COPYDATA_QUERY_REPLY: return sizeof(LobbyQueryReply);
    default: return 0;
  }
}

template <typename T>
bool ReadFront(const LobbyInbound& in, std::uint32_t type, T& out) {
  // length is the size of the enciphered block and plain the deciphered bytes, so both are checked
  // before copying. Bytes beyond the record are ignored. T must be trivially copyable.
  if (in.type != type || in.length < sizeof out || in.plain.size() < sizeof out) return false;
  std::memcpy(&out, in.plain.data(), sizeof out);
  return true;
}

}  // namespace

bool IsLobbyOnlyCopyData(std::uint32_t type) { return LeastLength(type) != 0; }

bool DecodeLobbyCopyData(std::uint32_t type, std::string_view data, const std::uint8_t key[KSL_CHANNEL_KEY_SIZE],
                         LobbyInbound& out) {
  std::size_t least = LeastLength(type);
  if (least == 0 || data.size() < least) return false;
  // Set before deciphering, so after a false answer out may be partly filled.
  out.type = type;
  out.length = data.size();
  return DecryptLobbyData(data.size(), out.plain, data.data(), key);
}

bool ReadLobbyUser(const LobbyInbound& in, UserInfo& out) {
  // Both types carry the same UserInfo layout. After this test in.type can be handed to ReadFront
  // as the expected type.
  if (in.type != COPYDATA_LOOKER_ENTER && in.type != COPYDATA_SHOW_PLAYER) return false;
  if (!ReadFront(in, in.type, out)) return false;
  EndTexts(out);
  return true;
}

bool ReadLobbySeat(const LobbyInbound& in, LobbySeatRecord& out) { return ReadFront(in, COPYDATA_201120, out); }

bool ReadLobbyQueryReply(const LobbyInbound& in, LobbyQueryReply& out) {
  if (!ReadFront(in, COPYDATA_QUERY_REPLY, out)) return false;
  // The bytes come from another process and may lack a terminator, yet the answer is later read as
  // a C string.
  out.answer[sizeof out.answer - 1] = '\0';  // at most 255 characters are taken
  return true;
}

bool DecodeLobbyNotice(std::string_view data, LobbyNotice& out) {
  if (data.size() < sizeof out) return false;
  std::memcpy(&out, data.data(), sizeof out);
  return true;
}

bool DecodeLobbyText(std::string_view data, const std::uint8_t key[KSL_CHANNEL_KEY_SIZE], LobbyTextRecord& out) {
  std::vector<std::uint8_t> plain;
  // Only the fixed cipher size is deciphered; anything after it in the block is ignored.
  if (data.size() < LOBBY_TEXT_CIPHER_SIZE || !DecryptLobbyData(LOBBY_TEXT_CIPHER_SIZE, plain, data.data(), key))
    return false;
  std::memcpy(&out, plain.data(), sizeof out);
  out.text[LOBBY_TEXT_MAX] = '\0';
  return true;
}

std::vector<std::uint8_t> EncodeLobbyText(const LobbyTextRecord& record, const std::uint8_t key[KSL_CHANNEL_KEY_SIZE]) {
  // The record must fit in LOBBY_TEXT_CIPHER_SIZE; the rest stays zero, so every text gives a
  // block of the same length.
  std::uint8_t padded[LOBBY_TEXT_CIPHER_SIZE] = {};
  std::memcpy(padded, &record, sizeof record);
  std::vector<std::uint8_t> cipher;
  // An empty vector tells the caller that enciphering failed.
  if (!EncryptLobbyData(sizeof padded, padded, cipher, key)) return {};
  cipher.resize(LOBBY_TEXT_CIPHER_SIZE);
  return cipher;
}
