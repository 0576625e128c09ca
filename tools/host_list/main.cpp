// host_list_writer: writes the advert browser's allowed-host file.
//
//   host_list_writer [--key HEX32] OUTPUT HOST...
//
// Each host becomes one enciphered 64-byte record. Without --key the
// client's built-in key is used; with it, the same 32 hexadecimal digits go
// into the client ini as [Advert] HostListKey.
#include <cstdio>
#include <string>
#include <vector>

#include "panels/host_list.h"
#include "port/files.h"

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool ParseKey(const std::string& text, HostListKey& key) {
  if (text.size() != 2 * kHostListKeySize) return false;
  for (std::size_t i = 0; i < kHostListKeySize; ++i) {
    const int high = HexDigit(text[2 * i]), low = HexDigit(text[2 * i + 1]);
    if (high < 0 || low < 0) return false;
    key.bytes[i] = static_cast<std::uint8_t>(high << 4 | low);
  }
  return true;
}

int Usage() {
  std::fprintf(stderr, "usage: host_list_writer [--key HEX32] OUTPUT HOST...\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  HostListKey key = DefaultHostListKey();
  int i = 1;
  if (i + 1 < argc && std::string(argv[i]) == "--key") {
    if (!ParseKey(argv[i + 1], key)) {
      std::fprintf(stderr, "host_list_writer: the key is not 32 hexadecimal digits\n");
      return 2;
    }
    i += 2;
  }
  if (i >= argc) return Usage();
  const std::string output = argv[i++];
  const std::vector<std::string> hosts(argv + i, argv + argc);
  std::string bytes;
  if (!EncodeHostList(hosts, key, bytes)) {
    std::fprintf(stderr, "host_list_writer: a host is empty or longer than %zu characters\n", kHostNameLimit);
    return 1;
  }
  if (!port::WriteWholeFile(output, bytes)) {
    std::fprintf(stderr, "host_list_writer: %s cannot be written\n", output.c_str());
    return 1;
  }
  return 0;
}
