// The channel key of the game connection: the AES-128 key that both ends of
// the connection share. It is a setting, [Server] ChannelKey of an ini file
// (32 hexadecimal digits); without the setting it is the first 16 bytes of
// the program's key table. The key is never logged.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

constexpr std::size_t KSL_KEY_TABLE_SIZE = 128;
constexpr std::size_t KSL_CHANNEL_KEY_SIZE = 16;  // AES-128

constexpr const char* KSL_CHANNEL_KEY_SECTION = "Server";
constexpr const char* KSL_CHANNEL_KEY_NAME = "ChannelKey";

// The program's key table; its first 16 bytes are the default channel key.
extern const std::uint8_t KSL_KEY_TABLE[KSL_KEY_TABLE_SIZE];

// Reads the setting from iniPath into key. Answers true when the setting
// gave the key; a missing setting leaves the default, a malformed one (not
// exactly 32 hexadecimal digits) also leaves the default and is logged
// (without its value).
bool KslLoadChannelKey(const std::string& iniPath, std::uint8_t key[KSL_CHANNEL_KEY_SIZE]);

// Reads a key of 32 hexadecimal digits from [section] name of iniPath into
// key. A missing setting leaves key alone and answers false; a malformed one
// too, and is logged without its value.
bool KslLoadKeySetting(const std::string& iniPath, const char* section, const char* name,
                       std::uint8_t key[KSL_CHANNEL_KEY_SIZE]);

// The default key.
void KslDefaultChannelKey(std::uint8_t key[KSL_CHANNEL_KEY_SIZE]);
