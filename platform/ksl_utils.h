// Small process-wide helpers of the socket library: addresses, socket
// liveness, system flags, paths, hexadecimal and random texts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "port/socket.h"

// Error code of an address that cannot be resolved (the Windows socket
// error number, kept for callers that report it).
constexpr int KSL_ERROR_INVALID_ADDRESS = 10022;

// An IPv4 address: an empty host is the any-address, a dotted address is
// used as it is, another name is resolved and its first address taken.
// Answers 0, or KSL_ERROR_INVALID_ADDRESS. Hosts are at most 127 characters.
int KslMakeSockAddr(const char* host, std::uint16_t port, port::SocketAddress* out);

// Whether a socket handle is open and connected.
bool IsSocketAlive(int socket);

// Operating-system flags. This system reports itself as a current
// workstation of the NT family.
constexpr std::uint32_t KSL_OS_NT_LATEST = 0x10000000;
constexpr std::uint32_t KSL_OS_WORKSTATION = 0x20000;
std::uint32_t GetOsFlags();

// Parts of a path, concatenated in this order when their bit is set:
// 1 drive ("C:"), 2 folder with its trailing separator, 4 file name,
// 8 extension with its dot. Both separators are understood.
enum : int { PATH_DRIVE = 1, PATH_FOLDER = 2, PATH_NAME = 4, PATH_EXT = 8 };
std::string GetPathParts(const std::string& path, int mask);

// Folder of the program file, ending with a separator.
std::string GetModuleDirectory();

// True when the path exists and is a folder (folder set) or is not one.
bool FileExists(const std::string& path, bool folder);

// Appends each byte as two lower-case hexadecimal digits.
void BytesToHex(const void* bytes, std::size_t n, std::string& out);

// Fills n bytes from successive new UUIDs (16 bytes each).
bool MakeRandomBytes(void* out, std::size_t n);

// When text (a field of at least 31 characters) is empty: 30 random
// lower-case hexadecimal characters, answer 1. Otherwise leaves it, answers 0.
int FillRandomHex(char* text);

// Number of halvings while n stays above 1 (0 for n below 2).
int Log2(std::int32_t n);
// 2 to the power n (1 for n below 1).
std::int32_t PowerOfTwo(std::int32_t n);

// length -1 copies the whole text with its NUL; otherwise at most length
// characters (no NUL added when the source is longer).
void CopyBounded(char* destination, const char* source, int length);
