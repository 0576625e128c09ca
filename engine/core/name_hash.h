// The string hashes that make resource keys. Resources are looked up by the
// key of their name joined to their category suffix ("btnThrow.imge"), never
// by the name; skin packages store only the keys, so the hashes are fixed
// bit for bit. Texts are NUL-terminated GBK; every byte counts, case kept.
#pragma once

#include <cstdint>

// Three 32-bit hashes of one text, stored in files in this order,
// little-endian.
struct ResourceKey {
  std::uint32_t hashRS = 0;
  std::uint32_t hashJS = 0;
  std::uint32_t hashX31 = 0;

  friend bool operator==(const ResourceKey&, const ResourceKey&) = default;
};
static_assert(sizeof(ResourceKey) == 12, "a resource key is three 32-bit words");

// The RS hash, below 2^31; bytes enter as signed values.
std::uint32_t HashRS(const char* text);
// The JS hash, below 2^31; bytes enter as signed values.
std::uint32_t HashJS(const char* text);
// h * 31 + byte over the unsigned bytes; all 32 bits used.
std::uint32_t HashX31(const char* text);
// The hash that names file types and categories (".png", ".imge"): HashRS.
inline std::uint32_t HashName(const char* text) { return HashRS(text); }

// Fills the key with the three hashes of the text and answers it.
ResourceKey& MakeResourceKey(ResourceKey& key, const char* text);

// Word by word, as unsigned numbers: the order of the resource maps.
bool ResourceKeyLess(const ResourceKey& a, const ResourceKey& b);

