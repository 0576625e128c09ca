/*
 * Turns a skin package into a checked directory and hands out entry bytes by index, from a file or
 * from an image in memory. Both constructors pass a read callback to TakeDirectory, which
 * validates the header, the table and the walkable entries before it fills the members. ReadEntry
 * and LoadEntry look entries up through EntryAt and rely on those checks. NextEntry and GetEntry
 * share one cursor, which reading by index neither uses nor moves.
 */
#include "engine/media/qmr_package.h"

#include <cstring>
#include <new>

#include "engine/media/file_range.h"
#include "engine/media/little_endian.h"
#include "port/files.h"

ResourcePackageHeader ResourcePackageHeader::Parse(const std::uint8_t* bytes) {
  ResourcePackageHeader header;
  std::memcpy(header.unused1, bytes, sizeof header.unused1);
  header.entryCount = ReadLe32(bytes + 100);
  header.tableEntryCount = ReadLe32(bytes + 104);
  std::memcpy(header.unused2, bytes + 108, sizeof header.unused2);
  return header;
}

ResourcePackageEntry ResourcePackageEntry::Parse(const std::uint8_t* bytes) {
  ResourcePackageEntry entry;
  entry.key.hashRS = ReadLe32(bytes);
  entry.key.hashJS = ReadLe32(bytes + 4);
  entry.key.hashX31 = ReadLe32(bytes + 8);
  entry.offset = ReadLe32(bytes + 12);
  entry.size = ReadLe32(bytes + 16);
  entry.type = ReadLe32(bytes + 20);
  entry.unused1 = ReadLe32(bytes + 24);
  entry.unused2 = ReadLe32(bytes + 28);
  return entry;
}

// ---- ResourcePackageReader ---------------------------------------------------

ResourcePackageReader::ResourcePackageReader(const std::string& path) {
  // "/" is never the second byte of a GBK character, so a byte-wise rewrite
  // is safe.
  std::string kept = path;
  for (char& c : kept)
    if (c == '/') c = '\\';
  port::FilePtr file = port::OpenFile(kept, "rb");
  if (!file) return;
  std::optional<std::uint64_t> length = FileLength(file.get());
  if (!length) return;
  bool ok = TakeDirectory(*length, [&](std::uint64_t offset, void* out, std::size_t size) {
    return ReadFileRange(file.get(), offset, out, size);
  });
  // path_ doubles as the open flag, so it is set last: after any earlier return IsOpen answers
  // false.
  if (ok) path_ = std::move(kept);
}

template <typename ReadAt>
bool ResourcePackageReader::TakeDirectory(std::uint64_t length, ReadAt read) {
  std::uint8_t headerBytes[kPackageHeaderSize];
  if (!RangeFits(0, kPackageHeaderSize, length) || !read(0, headerBytes, kPackageHeaderSize)) return false;
  ResourcePackageHeader header = ResourcePackageHeader::Parse(headerBytes);

  // The table must lie inside the package, and every entry walked must be
  // one of the table's.
  std::uint64_t tableBytes = std::uint64_t{header.tableEntryCount} * kPackageEntrySize;
  // tableBytes is computed in 64 bits: a count of 0x08000001 gives 4294967328, where 32 bits would
  // wrap to 32 and pass for a tiny table. Testing before the allocation also bounds the vector by
  // the package's length.
  if (!RangeFits(kPackageHeaderSize, tableBytes, length)) return false;
  if (header.entryCount > header.tableEntryCount) return false;

  std::vector<std::uint8_t> raw(tableBytes);
  if (tableBytes > 0 && !read(kPackageHeaderSize, raw.data(), raw.size())) return false;
  std::vector<ResourcePackageEntry> table;
  table.reserve(header.tableEntryCount);
  for (std::uint32_t i = 0; i < header.tableEntryCount; ++i)
    table.push_back(ResourcePackageEntry::Parse(raw.data() + std::size_t{i} * kPackageEntrySize));

  // Every entry that can be walked or read must name bytes inside the
  // package.
  for (std::uint32_t i = 0; i < header.entryCount; ++i)
    if (!RangeFits(table[i].offset, table[i].size, length)) return false;

  // Members change only after every check has passed, so a refused package keeps an entry count of
  // 0.
  header_ = header;
  table_ = std::move(table);
  current_ = 0;
  return true;
}

// The bound is the entry count, not the table's length: with 3 walkable of 5 stored entries,
// indexes 3 and 4 are refused, as their ranges were not checked.
const ResourcePackageEntry* ResourcePackageReader::EntryAt(std::uint32_t index) const {
  return index < header_.entryCount ? &table_[index] : nullptr;
}

int ResourcePackageReader::ReadEntry(std::uint32_t index, void* buffer, std::uint32_t bufferSize) {
  const ResourcePackageEntry* entry = EntryAt(index);
  if (!entry || bufferSize < entry->size) return 0;
  port::FilePtr file = port::OpenFile(path_, "rb");
  if (!file) return 0;
  return ReadFileRange(file.get(), entry->offset, buffer, entry->size) ? 1 : 0;
}

std::unique_ptr<std::uint8_t[]> ResourcePackageReader::LoadEntry(std::uint32_t index) {
  const ResourcePackageEntry* entry = EntryAt(index);
  if (!IsOpen() || !entry) return nullptr;
  port::FilePtr file = port::OpenFile(path_, "rb");
  if (!file) return nullptr;
  std::unique_ptr<std::uint8_t[]> block(new (std::nothrow) std::uint8_t[entry->size]);
  if (!block || !ReadFileRange(file.get(), entry->offset, block.get(), entry->size)) return nullptr;
  return block;
}

int ResourcePackageReader::NextEntry(std::uint32_t typeFilter) {
  // Adding in 64 bits, rather than subtracting 1 from the count, lets an empty package end here (1
  // >= 0) without wrapping.
  if (current_ + std::uint64_t{1} >= header_.entryCount) return 0;
  ++current_;
  if (typeFilter == 0) return 1;
  // The entry the call started from is not tested, so a filtered walk must look at entry 0 through
  // GetEntry first. With types A, B, A and filter A, the first call stops at 2 and the next
  // answers 0.
  while (table_[current_].type != typeFilter) {
    if (current_ + std::uint64_t{1} >= header_.entryCount) return 0;
    ++current_;
  }
  return 1;
}

std::optional<ResourcePackageEntry> ResourcePackageReader::GetEntry() const {
  const ResourcePackageEntry* entry = EntryAt(current_);
  if (!entry) return std::nullopt;
  return *entry;
}

// ---- ResourcePackageMemoryReader ---------------------------------------------

ResourcePackageMemoryReader::ResourcePackageMemoryReader(const void* image, std::size_t size) {
  if (!image) return;
  const auto* bytes = static_cast<const std::uint8_t*>(image);
  bool ok = TakeDirectory(size, [&](std::uint64_t offset, void* out, std::size_t n) {
    std::memcpy(out, bytes + offset, n);  // TakeDirectory checked the range
    return true;
  });
  // The image is borrowed, not copied. path_ stays empty for this reader, so IsOpen is overridden
  // to test image_.
  if (ok) image_ = bytes;
}

int ResourcePackageMemoryReader::ReadEntry(std::uint32_t index, void* buffer, std::uint32_t bufferSize) {
  const ResourcePackageEntry* entry = EntryAt(index);
  if (!entry || bufferSize < entry->size) return 0;
  // memcpy needs valid pointers even for 0 bytes, so an empty entry skips it and still counts as
  // read.
  if (entry->size > 0) std::memcpy(buffer, image_ + entry->offset, entry->size);  // checked at open
  return 1;
}

std::unique_ptr<std::uint8_t[]> ResourcePackageMemoryReader::LoadEntry(std::uint32_t index) {
  const ResourcePackageEntry* entry = EntryAt(index);
  if (!IsOpen() || !entry) return nullptr;
  // An entry of size 0 still gets a non-null block, so null means failure.
  std::unique_ptr<std::uint8_t[]> block(new (std::nothrow) std::uint8_t[entry->size]);
  if (block && entry->size > 0) std::memcpy(block.get(), image_ + entry->offset, entry->size);
  return block;
}
