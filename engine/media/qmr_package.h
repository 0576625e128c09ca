// Skin resource packages (".qmr"): one file gathering the resources of a
// skin. Layout, all numbers little-endian, offsets from the start of the
// file:
//
//   0    176 bytes    ResourcePackageHeader (entry count at 100, table entry
//                     count at 104, the rest unused)
//   176  32 x n       the entry table, n = table entry count
//   anywhere          the resources' bytes, found by each entry's offset and
//                     size, stored unchanged
//
// Entries carry no names, only the ResourceKey of the name joined to its
// category suffix and the HashName of the source file's extension. There is
// no magic number, version or checksum. A reader checks that the header, the
// table and every entry it walks lie inside the file (or image) before it
// reads any of them, and refuses a package whose counts and sizes do not
// agree with its length.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/name_hash.h"

constexpr std::size_t kPackageHeaderSize = 176;
constexpr std::size_t kPackageEntrySize = 32;

struct ResourcePackageHeader {
  std::uint8_t unused1[100] = {};
  std::uint32_t entryCount = 0;       // entries walked and readable
  std::uint32_t tableEntryCount = 0;  // 32-byte entries stored after the header
  std::uint8_t unused2[68] = {};

  // The header as it lies in the package's first 176 bytes.
  static ResourcePackageHeader Parse(const std::uint8_t* bytes);
};
static_assert(sizeof(ResourcePackageHeader) == kPackageHeaderSize, "the package header is 176 bytes");

struct ResourcePackageEntry {
  ResourceKey key;
  std::uint32_t offset = 0;  // of the bytes, from the start of the package
  std::uint32_t size = 0;    // number of bytes
  std::uint32_t type = 0;    // HashName of the source extension (".png")
  std::uint32_t unused1 = 0;
  std::uint32_t unused2 = 0;

  // The entry as it lies in 32 bytes of the table.
  static ResourcePackageEntry Parse(const std::uint8_t* bytes);
};
static_assert(sizeof(ResourcePackageEntry) == kPackageEntrySize, "a package entry is 32 bytes");

// Reads the header and the table of a package file, then closes it; entry
// bytes are read later by reopening the file by its path.
class ResourcePackageReader {
 public:
  // Opens the file, reads and checks header and table, closes the file. A
  // file that cannot be opened or does not hold what its header says leaves
  // the reader not open (empty path, no entries).
  explicit ResourcePackageReader(const std::string& path);
  virtual ~ResourcePackageReader() = default;
  ResourcePackageReader(const ResourcePackageReader&) = delete;
  ResourcePackageReader& operator=(const ResourcePackageReader&) = delete;

  // Copies entry index into the buffer: 1 on success; 0 for an index not
  // below the entry count, a buffer smaller than the entry, or bytes that
  // can no longer be read.
  virtual int ReadEntry(std::uint32_t index, void* buffer, std::uint32_t bufferSize);
  // The bytes of entry index in a new block of exactly its size; none when
  // the reader is not open, the index is not below the entry count or the
  // bytes can no longer be read.
  virtual std::unique_ptr<std::uint8_t[]> LoadEntry(std::uint32_t index);
  virtual bool IsOpen() const { return !path_.empty(); }

  // Walking: the current entry starts at 0. NextEntry moves on by one, or
  // with a type other than 0 on to the next entry of that type; 1 when it
  // moved onto such an entry, 0 at the end (the reader then stays where it
  // was, or on the last entry when a filter ran past the others).
  int NextEntry(std::uint32_t typeFilter);
  void Rewind() { current_ = 0; }
  // The current entry; none when there are no entries.
  std::optional<ResourcePackageEntry> GetEntry() const;

  const ResourcePackageHeader& Header() const { return header_; }
  std::uint32_t EntryCount() const { return header_.entryCount; }
  // The path with every "/" turned into "\"; empty when not open.
  const std::string& Path() const { return path_; }

 protected:
  // For a reader over another source.
  ResourcePackageReader() = default;

  // Takes header and table from a package of `length` bytes through
  // read(offset, out, size), checking every range first; false leaves the
  // reader without entries.
  template <typename ReadAt>
  bool TakeDirectory(std::uint64_t length, ReadAt read);
  // Entry index when it is below the entry count, else none.
  const ResourcePackageEntry* EntryAt(std::uint32_t index) const;

 private:
  std::vector<ResourcePackageEntry> table_;
  ResourcePackageHeader header_;
  std::string path_;
  std::uint32_t current_ = 0;
};

// The same over a package image in memory (the whole package as it would
// lie in a file) of `size` bytes. The image is the caller's and is read only
// while the reader lives; its size bounds every read.
class ResourcePackageMemoryReader : public ResourcePackageReader {
 public:
  ResourcePackageMemoryReader(const void* image, std::size_t size);

  int ReadEntry(std::uint32_t index, void* buffer, std::uint32_t bufferSize) override;
  std::unique_ptr<std::uint8_t[]> LoadEntry(std::uint32_t index) override;
  bool IsOpen() const override { return image_ != nullptr; }

 private:
  const std::uint8_t* image_ = nullptr;
};
