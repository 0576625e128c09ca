/*
 * Wraps platform services for addresses, sockets, paths and random data in small helpers that keep
 * no state between calls. One chain links them: FillRandomHex draws bytes through MakeRandomBytes
 * and turns them into text with BytesToHex. Failures are reported only through return values.
 */
#include "platform/ksl_utils.h"

#include <cstring>

#include "port/files.h"
#include "port/random.h"
#include "port/text.h"

int KslMakeSockAddr(const char* host, std::uint16_t port, port::SocketAddress* out) {
  *out = port::MakeSocketAddress(port::kIpv4Any, port);
  // The any-address is already in out, so an empty or null host is done here, and a failed lookup
  // below leaves that address in place.
  if (!host || !*host) return 0;
  char name[128];
  std::strncpy(name, host, sizeof name - 1);
  name[sizeof name - 1] = '\0';
  std::uint32_t ipv4 = 0;
  if (!port::ResolveIpv4(name, &ipv4)) return KSL_ERROR_INVALID_ADDRESS;
  *out = port::MakeSocketAddress(ipv4, port);
  return 0;
}

bool IsSocketAlive(int socket) { return port::IsSocketConnected(socket); }

std::uint32_t GetOsFlags() { return KSL_OS_NT_LATEST | KSL_OS_WORKSTATION; }

std::string GetPathParts(const std::string& path, int mask) {
  std::size_t drive = 0;
  if (path.size() >= 2 && path[1] == ':' && static_cast<unsigned char>(path[0]) < 0x80) drive = 2;
  // Last separator and last dot of the name, found on character boundaries.
  std::size_t slash = std::string::npos;
  // A GBK trail byte can equal a backslash, so stepping by single bytes could split the path
  // inside a character.
  for (std::size_t i = drive; i < path.size(); i += port::GbkCharSize(path, i))
    if (path[i] == '\\' || path[i] == '/') slash = i;
  std::size_t nameStart = slash == std::string::npos ? drive : slash + 1;
  std::size_t dot = std::string::npos;
  // The search starts at the name, so a dot in a folder starts no extension: C:\a.b\c.tar.gz gives
  // C:, \a.b\, c.tar and .gz.
  for (std::size_t i = nameStart; i < path.size(); i += port::GbkCharSize(path, i))
    if (path[i] == '.') dot = i;
  std::size_t nameEnd = dot == std::string::npos ? path.size() : dot;

  std::string out;
  if (mask & PATH_DRIVE) out += path.substr(0, drive);
  if (mask & PATH_FOLDER) out += path.substr(drive, nameStart - drive);
  if (mask & PATH_NAME) out += path.substr(nameStart, nameEnd - nameStart);
  if (mask & PATH_EXT) out += path.substr(nameEnd);
  return out;
}

std::string GetModuleDirectory() { return port::ProgramFolder(); }

bool FileExists(const std::string& path, bool folder) {
  bool isDirectory = false;
  return port::PathExists(path, &isDirectory) && isDirectory == folder;
}

void BytesToHex(const void* bytes, std::size_t n, std::string& out) {
  static const char kDigits[] = "0123456789abcdef";
  const auto* p = static_cast<const unsigned char*>(bytes);
  for (std::size_t i = 0; i < n; ++i) {
    out += kDigits[p[i] >> 4];
    out += kDigits[p[i] & 15];
  }
}

bool MakeRandomBytes(void* out, std::size_t n) {
  auto* p = static_cast<unsigned char*>(out);
  while (n > 0) {
    port::Uuid uuid;
    if (!port::NewUuid(uuid)) return false;
    // The last UUID may be used in part: n = 20 takes 16 bytes, then 4.
    std::size_t take = n < uuid.size() ? n : uuid.size();
    std::memcpy(p, uuid.data(), take);
    p += take;
    n -= take;
  }
  return true;
}

int FillRandomHex(char* text) {
  if (text[0] != '\0') return 0;
  unsigned char bytes[32];
  // A failed draw also answers 0, and text then stays empty.
  if (!MakeRandomBytes(bytes, sizeof bytes)) return 0;
  std::string hex;
  BytesToHex(bytes, sizeof bytes, hex);
  // 32 bytes give 64 digits, of which the first 30 are kept; the NUL fills the 31st place.
  std::memcpy(text, hex.data(), 30);
  text[30] = '\0';
  return 1;
}

int Log2(std::int32_t n) {
  int count = 0;
  // The result is rounded down: 9 goes to 4, 2 and 1, which gives 3.
  while (n > 1) {
    n >>= 1;
    ++count;
  }
  return count;
}

std::int32_t PowerOfTwo(std::int32_t n) {
  // Doubling in a 32-bit word: 2^31 reads negative, beyond that nothing is left.
  if (n < 1) return 1;
  return n > 31 ? 0 : static_cast<std::int32_t>(1u << n);
}

void CopyBounded(char* destination, const char* source, int length) {
  if (length < 0) {
    std::strcpy(destination, source);
    return;
  }
  std::strncpy(destination, source, static_cast<std::size_t>(length));
}
