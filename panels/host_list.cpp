/*
 * Reads and writes the enciphered host list and decides whether an address may be loaded. A check
 * strips the address to its bare host, loads the whole list from disk and compares the host at up
 * to three levels. Names are lowered on both sides, so the comparison itself is exact. A missing
 * file, an empty list or an address without a usable host refuses the address.
 */
#include "panels/host_list.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/ksl_aes.h"
#include "platform/ksl_channel_key.h"
#include "platform/ksl_codec_flags.h"
#include "port/files.h"
#include <cctype>

namespace {

// Room for the cipher's extra block.
constexpr std::size_t kCipherRoom = kHostRecordSize + 16;

// The prefix must be lower case, since only the text is lowered. `from` must not exceed the text's
// size, or the unsigned subtraction wraps; HostStart answers 7 only after seven characters have
// matched.
bool StartsNoCase(const std::string& text, std::size_t from, const char* prefix) {
  const std::size_t n = std::strlen(prefix);
  if (text.size() - from < n) return false;
  for (std::size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(text[from + i])) != prefix[i]) return false;
  return true;
}

std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

std::size_t HostStart(const std::string& url) { return StartsNoCase(url, 0, "http://") ? 7 : 0; }

bool Listed(const std::string& name, const std::vector<std::string>& list) {
  return std::find(list.begin(), list.end(), name) != list.end();
}

}  // namespace

// ---- the file -------------------------------------------------------------------------

HostListKey DefaultHostListKey() {
  return {{0x5A, 0x76, 0x6E, 0x41, 0x64, 0x76, 0x48, 0x6F, 0x73, 0x74, 0x4C, 0x69, 0x73, 0x74, 0x31, 0x37}};
}

HostListKey LoadHostListKey(const std::string& iniPath) {
  HostListKey key = DefaultHostListKey();
  KslLoadKeySetting(iniPath, kHostListKeySection, kHostListKeyName, key.bytes);
  return key;
}

std::vector<std::string> DecodeHostList(const std::uint8_t* data, std::size_t size, const HostListKey& key) {
  std::vector<std::string> list;
  if (!data) return list;
  const CAesStage aes;
  // Division drops a short tail: 200 bytes give 3 records and 8 bytes are ignored.
  const std::size_t records = std::min(size / kHostRecordSize, kHostListLimit);
  for (std::size_t i = 0; i < records; ++i) {
    std::uint8_t plain[kCipherRoom] = {};
    std::size_t length = 0;
    // A record that cannot be deciphered ends the list; the names before it are kept.
    if (!aes.Process(key.bytes, 128, data + i * kHostRecordSize, kHostRecordSize, plain, &length,
                     KSL_CODEC_AES | KSL_CODEC_DECODE))
      break;
    // Byte 63 is forced to NUL so that reading the name as a C string stops within the record
    // whatever the key produced.
    plain[kHostNameLimit] = 0;
    list.push_back(Lower(reinterpret_cast<const char*>(plain)));
  }
  return list;
}

int LoadHostList(const std::string& path, const HostListKey& key, std::vector<std::string>& list) {
  list.clear();
  port::FilePtr file = port::OpenFile(path, "rb");
  if (!file) return 0;
  std::vector<std::uint8_t> bytes(kHostRecordSize);
  std::size_t records = 0;
  // The buffer holds one spare record beyond those read, so the next read has room. A partial read
  // ends the loop and is not counted.
  while (records < kHostListLimit &&
         std::fread(bytes.data() + records * kHostRecordSize, 1, kHostRecordSize, file.get()) == kHostRecordSize) {
    ++records;
    bytes.resize((records + 1) * kHostRecordSize);
  }
  list = DecodeHostList(bytes.data(), records * kHostRecordSize, key);
  return static_cast<int>(list.size());
}

bool EncodeHostList(const std::vector<std::string>& hosts, const HostListKey& key, std::string& out) {
  out.clear();
  const CAesStage aes;
  std::string records;
  for (const std::string& host : hosts) {
    // At most 63 characters leave at least one zero byte in the record as terminator. An inner NUL
    // would cut the name short when it is decoded.
    if (host.empty() || host.size() > kHostNameLimit || host.find('\0') != std::string::npos) return false;
    std::uint8_t plain[kHostRecordSize] = {};
    std::memcpy(plain, host.data(), host.size());
    std::uint8_t cipher[kCipherRoom] = {};
    std::size_t length = 0;
    if (!aes.Process(key.bytes, 128, plain, kHostRecordSize, cipher, &length, KSL_CODEC_AES | KSL_CODEC_ENCODE))
      return false;
    // The whole blocks hold the record; the cipher's extra block is not kept.
    records.append(reinterpret_cast<const char*>(cipher), kHostRecordSize);
  }
  // Assigned only after every name is enciphered, so a failure leaves `out` empty.
  out = std::move(records);
  return true;
}

// ---- the filter -----------------------------------------------------------------------

bool IsScriptAddress(const std::string& url) { return StartsNoCase(url, HostStart(url), "javascript:"); }

std::string FilterHost(const std::string& url) {
  std::string host = url.substr(HostStart(url));
  // Without a delimiter find_first_of gives npos, and the minimum turns that into the size, so
  // nothing is erased.
  host.erase(std::min(host.size(), host.find_first_of("/?#\\")));
  if (const std::size_t at = host.rfind('@'); at != std::string::npos) host.erase(0, at + 1);
  // A port (1 to 5 digits) does not change the host; any other ':' is refused.
  if (const std::size_t colon = host.find(':'); colon != std::string::npos) {
    const std::string port = host.substr(colon + 1);
    if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos) return {};
    host.erase(colon);
  }
  return Lower(host);
}

bool IsHostListed(const std::string& host, const std::vector<std::string>& list) {
  if (host.empty() || list.empty()) return false;
  if (Listed(host, list)) return true;
  const std::size_t dot = host.find('.');
  if (dot == std::string::npos) return false;
  if (Listed(host.substr(dot + 1), list)) return true;
  const std::size_t last = host.rfind('.');
  if (last == dot) return false;  // one dot: the parent was the last two labels
  // At least two dots remain here, so this search finds one. For "a.b.example.com" the parent
  // tried above is "b.example.com" and this last try is "example.com".
  const std::size_t secondLast = host.rfind('.', last - 1);
  return Listed(host.substr(secondLast + 1), list);
}

bool IsHostAllowed(const std::string& url, const std::string& listPath, const HostListKey& key) {
  if (url.empty()) return false;
  // Must come before the host check: the text after "javascript:" would otherwise be taken for a
  // port and refused.
  if (IsScriptAddress(url)) return true;
  const std::string host = FilterHost(url);
  if (host.empty()) return false;
  std::vector<std::string> list;
  if (LoadHostList(listPath, key, list) == 0) return false;
  return IsHostListed(host, list);
}
