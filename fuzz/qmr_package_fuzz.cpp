// A skin package from outside: read from memory and from a file, walked,
// every entry loaded, and registered in a resource module. Whatever the
// header and table say, nothing may be read outside the package, and both
// readers must agree.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "engine/media/qmr_package.h"
#include "engine/media/resource_module.h"
#include "port/files.h"

namespace {

// The file the input is written to, removed at exit (with std::filesystem:
// port/'s file system may already be gone then). It lies in memory
// (/dev/shm) where the system has such a folder: every input is written.
struct TempPackage {
  TempPackage() {
    std::random_device random;
    std::error_code ignored;
    const std::filesystem::path folder = std::filesystem::is_directory("/dev/shm", ignored)
                                             ? std::filesystem::path("/dev/shm")
                                             : std::filesystem::temp_directory_path();
    path = (folder / ("qmr_fuzz_" + std::to_string(random()) + ".qmr")).string();
  }
  ~TempPackage() {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
  }
  std::string path;
};

const std::string& TempPackagePath() {
  static const TempPackage temp;
  return temp.path;
}

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

// Walks the reader and loads each entry; answers the entries seen.
std::vector<ResourcePackageEntry> Walk(ResourcePackageReader& reader, const std::uint8_t* data, std::size_t size) {
  std::vector<ResourcePackageEntry> seen;
  reader.Rewind();
  std::uint32_t index = 0;
  for (auto entry = reader.GetEntry(); entry; entry = reader.NextEntry(0) ? reader.GetEntry() : std::nullopt) {
    Check(std::uint64_t{entry->offset} + entry->size <= size);
    auto block = reader.LoadEntry(index);
    Check(block != nullptr);
    Check(entry->size == 0 || std::memcmp(block.get(), data + entry->offset, entry->size) == 0);
    std::vector<std::uint8_t> buffer(entry->size);
    Check(reader.ReadEntry(index, buffer.data(), entry->size) == 1);
    if (entry->size > 0) Check(reader.ReadEntry(index, buffer.data(), entry->size - 1) == 0);
    seen.push_back(*entry);
    ++index;
  }
  Check(index == reader.EntryCount());
  reader.Rewind();
  if (reader.EntryCount() > 0) reader.NextEntry(reader.GetEntry()->type);
  return seen;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!data) return 0;
  ResourcePackageMemoryReader memory(data, size);
  std::vector<ResourcePackageEntry> fromMemory;
  if (memory.IsOpen()) fromMemory = Walk(memory, data, size);

  std::string bytes(reinterpret_cast<const char*>(data), size);
  if (!port::WriteWholeFile(TempPackagePath(), bytes)) return 0;
  ResourcePackageReader file(TempPackagePath());
  Check(file.IsOpen() == memory.IsOpen());
  if (!file.IsOpen()) return 0;
  std::vector<ResourcePackageEntry> fromFile = Walk(file, data, size);
  Check(fromFile.size() == fromMemory.size());

  // Both ways into the module give the same bytes for every key.
  ResourceModule fromDisk, fromImage;
  Check(fromDisk.LoadPackage(TempPackagePath()) == static_cast<int>(file.EntryCount()));
  Check(fromImage.LoadPackageFromMemory(data, size) == static_cast<int>(memory.EntryCount()));
  for (const ResourcePackageEntry& entry : fromFile) {
    ResourceRecord* a = fromDisk.GetRecord(entry.key);
    ResourceRecord* b = fromImage.GetRecord(entry.key);
    Check(a && b && a->size == b->size && a->data[a->size] == 0 && b->data[b->size] == 0);
    Check(std::memcmp(a->data.get(), b->data.get(), a->size) == 0);
  }
  return 0;
}
