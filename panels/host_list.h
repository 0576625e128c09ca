// The advert browser's allowed hosts: the host-list file and the host filter.
//
// The file is a sequence of 64-byte records, each one AES-128 enciphered
// host name, NUL-terminated, at most 63 characters; a short tail is
// ignored. Its key is a setting, [Advert] HostListKey of the client ini (32
// hexadecimal digits), with a built-in default; it is never logged.
//
// The filter allows an address when its host, the host's parent domain or
// its last two labels are listed. The host is what follows "http://" up to
// the first '/', '?', '#' or '\\', without a "user@" part and without a
// port (':' and 1 to 5 digits); a host with any other ':' (another scheme
// kept in the text) is refused. Addresses
// beginning with "javascript:" pass (the browser never runs them).
//
// This file needs only port/ and platform/: the host-list writer of tools/
// builds it alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr std::size_t kHostRecordSize = 64;
constexpr std::size_t kHostNameLimit = kHostRecordSize - 1;
// Records read from one file at most; the rest is ignored.
constexpr std::size_t kHostListLimit = 4096;
constexpr std::size_t kHostListKeySize = 16;

constexpr const char* kHostListKeySection = "Advert";
constexpr const char* kHostListKeyName = "HostListKey";

struct HostListKey {
  std::uint8_t bytes[kHostListKeySize];
};

// The built-in key.
HostListKey DefaultHostListKey();
// The setting from the ini, else the built-in key (a malformed setting is
// logged without its value).
HostListKey LoadHostListKey(const std::string& iniPath);

// The names of whole records of `data`, lower case, in file order.
std::vector<std::string> DecodeHostList(const std::uint8_t* data, std::size_t size, const HostListKey& key);
// The file's names into `list` (replaced); answers their number, 0 when the
// file cannot be opened.
int LoadHostList(const std::string& path, const HostListKey& key, std::vector<std::string>& list);
// The records of the names; false (and nothing) when a name is empty, longer
// than 63 characters or holds a NUL.
bool EncodeHostList(const std::vector<std::string>& hosts, const HostListKey& key, std::string& out);

// The host the filter checks, lower case, its port dropped; empty when the
// address has none or its host carries another ':'.
std::string FilterHost(const std::string& url);
// The address begins with "javascript:" (after an "http://"), any case.
bool IsScriptAddress(const std::string& url);
// The host (lower case) at one of the three levels of the list.
bool IsHostListed(const std::string& host, const std::vector<std::string>& list);
// The whole check, reading the list anew.
bool IsHostAllowed(const std::string& url, const std::string& listPath, const HostListKey& key);
