/*
 * Collects named resources in memory, lays them out as one package image and replaces files on
 * disk with finished bytes. Items keep the order they were added in, and their keys are hashed
 * from the text only when Build or FirstDuplicate runs. Build does not look for repeated keys, so
 * a caller that minds them asks FirstDuplicate first. An empty result from Build means the package
 * is too large and must be checked before the bytes go to WriteFileReplacing.
 */
#include "tools/packaging/qmr_writer.h"

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <limits>
#include <set>

#include "engine/media/extension_table.h"
#include "engine/media/qmr_package.h"

namespace packaging {

namespace {

struct KeyLess {
  bool operator()(const ResourceKey& a, const ResourceKey& b) const { return ResourceKeyLess(a, b); }
};

}  // namespace

ResourceKey KeyOfText(const std::string& keyText) {
  ResourceKey key;
  MakeResourceKey(key, keyText.c_str());
  return key;
}

// Overwrites in place and never grows the string, so at + 3 must already lie inside it.
void PutLe32(std::string& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
}

QmrWriter& QmrWriter::Add(const std::string& keyText, const std::string& ext, std::string bytes) {
  items_.push_back({keyText, ext, std::move(bytes)});
  return *this;
}

bool QmrWriter::AddResource(const std::string& name, const std::string& ext, std::string bytes) {
  std::string keyText = name;
  if (AppendCategoryExtension(keyText, ext) != 1) return false;
  Add(keyText, ext, std::move(bytes));
  return true;
}

std::string QmrWriter::Build() const {
  constexpr std::uint64_t kLimit = std::numeric_limits<std::uint32_t>::max();
  // Summed in 64 bits so that it cannot wrap before the test; once the total fits, every single
  // offset and size fits too.
  std::uint64_t total = kPackageHeaderSize + std::uint64_t{kPackageEntrySize} * items_.size();
  for (const Item& item : items_) total += item.bytes.size();
  if (total > kLimit) return {};

  // Header and table start as zeros, so fields not set below stay zero.
  std::string out(kPackageHeaderSize + kPackageEntrySize * items_.size(), '\0');
  out.reserve(static_cast<std::size_t>(total));
  const auto count = static_cast<std::uint32_t>(items_.size());
  PutLe32(out, offsetof(ResourcePackageHeader, entryCount), count);
  PutLe32(out, offsetof(ResourcePackageHeader, tableEntryCount), count);
  for (std::size_t i = 0; i < items_.size(); ++i) {
    const Item& item = items_[i];
    const ResourceKey key = KeyOfText(item.keyText);
    const std::size_t at = kPackageHeaderSize + kPackageEntrySize * i;
    PutLe32(out, at, key.hashRS);
    PutLe32(out, at + 4, key.hashJS);
    PutLe32(out, at + 8, key.hashX31);
    // The current length is where this item's bytes will start, so it is stored before they are
    // appended. With two items the first starts at 176 + 2 * 32 = 240; if it has 10 bytes, the
    // second starts at 250.
    PutLe32(out, at + offsetof(ResourcePackageEntry, offset), static_cast<std::uint32_t>(out.size()));
    PutLe32(out, at + offsetof(ResourcePackageEntry, size), static_cast<std::uint32_t>(item.bytes.size()));
    PutLe32(out, at + offsetof(ResourcePackageEntry, type), HashName(item.ext.c_str()));
    out += item.bytes;
  }
  return out;
}

std::optional<std::string> QmrWriter::FirstDuplicate() const {
  std::set<ResourceKey, KeyLess> seen;
  for (const Item& item : items_) {
    // Keys are compared, not texts, so two different texts with the same key count as duplicates
    // as well.
    if (!seen.insert(KeyOfText(item.keyText)).second) return item.keyText;
  }
  return std::nullopt;
}

bool WriteFileReplacing(const std::string& path, const std::string& bytes, std::string& error) {
  const std::string temporary = path + ".part";
  std::FILE* file = std::fopen(temporary.c_str(), "wb");
  if (!file) {
    error = "cannot create " + temporary + ": " + std::strerror(errno);
    return false;
  }
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // Closing flushes the buffer, so a full disk may show only here; it is done even after a short
  // write, to release the handle.
  const bool closed = std::fclose(file) == 0;
  if (!written || !closed) {
    error = "cannot write " + temporary;
    std::remove(temporary.c_str());
    return false;
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    error = "cannot rename " + temporary + " to " + path + ": " + std::strerror(errno);
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace packaging
