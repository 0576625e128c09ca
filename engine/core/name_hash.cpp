/*
 * Reduces a text to three 32-bit hashes, which together form a key, and orders such keys.
 */
#include "engine/core/name_hash.h"

namespace {

// A byte taken as a signed 8-bit value, widened to 32 bits as the hash
// arithmetic wants it (0x80 and up add c - 256).
std::uint32_t SignedByte(char c) { return static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(c))); }

// A null text hashes like an empty one, so the loops below need no check of their own.
const char* OrEmpty(const char* text) { return text ? text : ""; }

}  // namespace

std::uint32_t HashRS(const char* text) {
  std::uint32_t h = 0, a = 63689;
  const std::uint32_t b = 378551;
  for (const char* p = OrEmpty(text); *p; ++p) {
    h = h * a + SignedByte(*p);
    // The multiplier changes after each byte, so the same byte counts differently at each
    // position.
    a *= b;
  }
  return h & 0x7FFFFFFFu;
}

std::uint32_t HashJS(const char* text) {
  std::uint32_t h = 1315423911u;
  for (const char* p = OrEmpty(text); *p; ++p) h ^= (h << 5) + SignedByte(*p) + (h >> 2);
  return h & 0x7FFFFFFFu;
}

std::uint32_t HashX31(const char* text) {
  std::uint32_t h = 0;
  // "ab" gives 97, then 97 * 31 + 98 = 3105; bytes from 0x80 up add 128 to 255 here, unlike in the
  // other two hashes.
  for (const char* p = OrEmpty(text); *p; ++p) h = h * 31 + static_cast<unsigned char>(*p);
  return h;
}

ResourceKey& MakeResourceKey(ResourceKey& key, const char* text) {
  key.hashRS = HashRS(text);
  key.hashJS = HashJS(text);
  key.hashX31 = HashX31(text);
  return key;
}

bool ResourceKeyLess(const ResourceKey& a, const ResourceKey& b) {
  if (a.hashRS != b.hashRS) return a.hashRS < b.hashRS;
  if (a.hashJS != b.hashJS) return a.hashJS < b.hashJS;
  return a.hashX31 < b.hashX31;
}
