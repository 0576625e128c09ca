/*
 * Checks how the lobby's messages are keyed, enciphered and read back. A key comes from
 * LoadLobbyKey, a plain record is enciphered with it, and the decoder must return the same fields
 * or refuse the bytes. Copy-data goes through two steps: DecodeLobbyCopyData checks type and
 * length and fills a LobbyInbound, then a reader for one record type takes the fields out of it.
 */
#include "platform/lobby_messages.h"

#include <gtest/gtest.h>

#include <cstring>

#include "port/files.h"
#include "testing/memory_file_system.h"

namespace {

TEST(LobbyMessages, KeyIsASettingWithTheBuiltInDefault) {
  ksl_testing::MemoryFileSystem fs;
  port::ScopedFileSystem scope(fs);
  std::uint8_t key[KSL_CHANNEL_KEY_SIZE];
  LoadLobbyKey("", key);
  EXPECT_EQ(std::memcmp(key, LOBBY_KEY_TABLE, sizeof key), 0);
  port::WriteWholeFile("/c.ini", "[Lobby]\r\nChannelKey=000102030405060708090a0b0c0d0e0f\r\n");
  LoadLobbyKey("/c.ini", key);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(key[i], i);
  // The key still holds 0 to 15 from the load before, so a bad value must overwrite it. The two
  // valid bytes 00 01 must not survive in a half-read key either.
  port::WriteWholeFile("/c.ini", "[Lobby]\r\nChannelKey=0001zz\r\n");
  LoadLobbyKey("/c.ini", key);
  EXPECT_EQ(std::memcmp(key, LOBBY_KEY_TABLE, sizeof key), 0);
}

TEST(LobbyMessages, TextRecordTravelsAs544EncipheredBytes) {
  std::uint8_t key[KSL_CHANNEL_KEY_SIZE];
  LoadLobbyKey("", key);
  LobbyTextRecord record{};
  record.userId = 55;
  record.code = 3;
  std::strcpy(record.text, "hello");
  std::vector<std::uint8_t> cipher = EncodeLobbyText(record, key);
  ASSERT_EQ(cipher.size(), LOBBY_TEXT_CIPHER_SIZE);
  EXPECT_EQ(std::string(cipher.begin(), cipher.end()).find("hello"), std::string::npos);
  std::string_view bytes(reinterpret_cast<const char*>(cipher.data()), cipher.size());
  LobbyTextRecord back;
  ASSERT_TRUE(DecodeLobbyText(bytes, key, back));
  EXPECT_EQ(back.userId, 55);
  EXPECT_STREQ(back.text, "hello");
  EXPECT_FALSE(DecodeLobbyText(bytes.substr(0, 543), key, back));
}

TEST(LobbyMessages, RecordsFromTheLobbyAreCheckedByType) {
  std::uint8_t key[KSL_CHANNEL_KEY_SIZE];
  LoadLobbyKey("", key);
  // The length is passed to the string explicitly, because cipher bytes may contain zeros.
  auto encipher = [&](const void* plain, std::size_t n) {
    std::vector<std::uint8_t> cipher;
    EXPECT_TRUE(EncryptLobbyData(n, plain, cipher, key));
    return std::string(reinterpret_cast<const char*>(cipher.data()), cipher.size());
  };
  LobbySeatRecord seat{7, 55, 3, 2};
  LobbyInbound in;
  ASSERT_TRUE(DecodeLobbyCopyData(COPYDATA_201120, encipher(&seat, sizeof seat), key, in));
  LobbySeatRecord seatBack;
  ASSERT_TRUE(ReadLobbySeat(in, seatBack));
  EXPECT_EQ(seatBack.chairNo, 2);
  UserInfo user;
  EXPECT_FALSE(ReadLobbyUser(in, user));  // another type

  UserInfo looker{};
  looker.userId = 70;
  ASSERT_TRUE(DecodeLobbyCopyData(COPYDATA_LOOKER_ENTER, encipher(&looker, sizeof looker), key, in));
  ASSERT_TRUE(ReadLobbyUser(in, user));
  EXPECT_EQ(user.userId, 70);
  // 300 bytes are 18 blocks of 16 and 12 bytes over, so the looker record cannot be whole.
  EXPECT_FALSE(DecodeLobbyCopyData(COPYDATA_LOOKER_ENTER, encipher(&looker, 300).substr(0, 300), key, in));

  LobbyQueryReply reply{};
  std::memset(reply.answer, 'x', sizeof reply.answer);  // no NUL: 255 are taken
  ASSERT_TRUE(DecodeLobbyCopyData(COPYDATA_QUERY_REPLY, encipher(&reply, sizeof reply), key, in));
  LobbyQueryReply replyBack;
  ASSERT_TRUE(ReadLobbyQueryReply(in, replyBack));
  EXPECT_EQ(std::strlen(replyBack.answer), 255u);

  // Types the client sends, or knows not at all, are not taken from a peer.
  for (std::uint32_t type : {0u, std::uint32_t{COPYDATA_GAME_NOTICE}, std::uint32_t{COPYDATA_GAME_TEXT}, 99u}) {
    // The set of accepted types is tested apart from the decoder, so a refusal of the 400 bytes is
    // not put down to their length alone.
    EXPECT_FALSE(IsLobbyOnlyCopyData(type)) << type;
    EXPECT_FALSE(DecodeLobbyCopyData(type, std::string(400, 'x'), key, in)) << type;
  }
  EXPECT_TRUE(IsLobbyOnlyCopyData(COPYDATA_LAUNCH));
  // An accepted type does not excuse an empty payload.
  EXPECT_FALSE(DecodeLobbyCopyData(COPYDATA_LAUNCH, "", key, in));
}

}  // namespace
