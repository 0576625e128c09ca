// host_list_writer: writes the advert browser's allowed-host file.
//
//   host_list_writer [--ini FILE] OUTPUT HOST...
//
// Each host becomes one enciphered 64-byte record, with the key the client
// reads: [Advert] HostListKey of the ini (32 hexadecimal digits), else the
// built-in key.
#include <cstdio>
#include <string>
#include <vector>

#include "panels/host_list.h"
#include "port/files.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: host_list_writer [--ini FILE] OUTPUT HOST...\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  HostListKey key = DefaultHostListKey();
  int i = 1;
  if (i + 1 < argc && std::string(argv[i]) == "--ini") {
    key = LoadHostListKey(argv[i + 1]);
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
