// Builds skin package images for the tests: a 176-byte header with both
// counts, the entry table, then each entry's bytes in the order added.
// Tests patch the result with PutLe32 to make malformed packages.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/name_hash.h"

namespace media_test {

inline void PutLe32(std::string& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
}

inline ResourceKey KeyOfText(const std::string& text) {
  ResourceKey key;
  MakeResourceKey(key, text.c_str());
  return key;
}

// Where the fields of entry i lie in a package.
inline std::size_t EntryAt(std::size_t i) { return 176 + 32 * i; }
constexpr std::size_t kEntryCountAt = 100;
constexpr std::size_t kTableEntryCountAt = 104;
constexpr std::size_t kOffsetField = 12;
constexpr std::size_t kSizeField = 16;

class PackageBuilder {
 public:
  // keyText is the name joined to its suffix ("btnThrow.imge"), ext the
  // source extension (".png").
  PackageBuilder& Add(const std::string& keyText, const std::string& ext, const std::string& bytes) {
    items_.push_back({keyText, ext, bytes});
    return *this;
  }

  std::string Build() const {
    std::string out(176 + 32 * items_.size(), '\0');
    PutLe32(out, kEntryCountAt, static_cast<std::uint32_t>(items_.size()));
    PutLe32(out, kTableEntryCountAt, static_cast<std::uint32_t>(items_.size()));
    for (std::size_t i = 0; i < items_.size(); ++i) {
      ResourceKey key = KeyOfText(items_[i].keyText);
      std::size_t at = EntryAt(i);
      PutLe32(out, at, key.hashRS);
      PutLe32(out, at + 4, key.hashJS);
      PutLe32(out, at + 8, key.hashX31);
      PutLe32(out, at + kOffsetField, static_cast<std::uint32_t>(out.size()));
      PutLe32(out, at + kSizeField, static_cast<std::uint32_t>(items_[i].bytes.size()));
      PutLe32(out, at + 20, HashName(items_[i].ext.c_str()));
      out += items_[i].bytes;
    }
    return out;
  }

 private:
  struct Item {
    std::string keyText, ext, bytes;
  };
  std::vector<Item> items_;
};

}  // namespace media_test
