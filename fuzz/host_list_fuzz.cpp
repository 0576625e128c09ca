// The advert browser's host-list file from any bytes: whole records only,
// each name bounded and in lower case, and what is read writes back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "panels/host_list.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const HostListKey key = DefaultHostListKey();
  const std::vector<std::string> list = DecodeHostList(data, size, key);
  if (list.size() > size / kHostRecordSize || list.size() > kHostListLimit) std::abort();
  std::vector<std::string> named;
  for (const std::string& host : list) {
    if (host.size() > kHostNameLimit || host.find('\0') != std::string::npos) std::abort();
    for (char c : host)
      if (c >= 'A' && c <= 'Z') std::abort();
    if (!host.empty()) named.push_back(host);
  }
  std::string bytes;
  if (!EncodeHostList(named, key, bytes) || DecodeHostList(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                                           bytes.size(), key) != named)
    std::abort();
  return 0;
}
