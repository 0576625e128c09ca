#include "engine/media/resource_module.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <new>
#include <optional>

#include "engine/core/bounded_text.h"
#include "engine/core/engine_log.h"
#include "engine/core/file_utils.h"
#include "engine/media/extension_table.h"
#include "engine/media/file_range.h"
#include "engine/media/qmr_package.h"
#include "port/text.h"

namespace {

constexpr std::uint32_t kLooseFlags = RESOURCE_FLAG_VALID | RESOURCE_FLAG_OWNS_FILE;
constexpr std::uint32_t kPackageFlags = RESOURCE_FLAG_VALID | RESOURCE_FLAG_PACKAGE;

// Whether the last character of the path is a separator; a GBK character
// whose second byte is 0x5C is not one.
bool EndsWithSeparator(const std::string& path) {
  bool separator = false;
  for (std::size_t i = 0; i < path.size();) {
    std::size_t n = port::GbkCharSize(path, i);
    separator = n == 1 && (path[i] == '\\' || path[i] == '/');
    i += n;
  }
  return separator;
}

// A block of size + 1 bytes, all 0; none when the heap has no room.
ResourceBlock NewBlock(std::uint32_t size) {
  return ResourceBlock(new (std::nothrow) std::uint8_t[std::size_t{size} + 1]());
}

// The record of a package entry, without file or data.
ResourceRecord PackageRecord(const ResourcePackageEntry& entry) {
  ResourceRecord record;
  record.key = entry.key;
  record.type = entry.type;
  record.category = CategoryOfExtension(entry.type);
  record.flags = kPackageFlags;
  record.offset = entry.offset;
  record.size = entry.size;
  return record;
}

}  // namespace

ResourceKey ResourceModule::KeyOf(std::string name, const std::string& ext) {
  AppendCategoryExtension(name, ext);
  ResourceKey key;
  MakeResourceKey(key, name.c_str());
  return key;
}

ResourceRecord ResourceModule::LooseRecord(const std::string& name, const std::string& ext) {
  ResourceRecord record;
  record.key = KeyOf(name, ext);
  record.type = HashName(ext.c_str());
  record.category = CategoryOfExtension(record.type);
  record.flags = kLooseFlags;
  return record;
}

void ResourceModule::Shutdown() {
  openFiles_.clear();
  // The handles are gone; a record asked for afterwards has nothing to read.
  for (auto& [key, record] : records_) record.file = nullptr;
}

ReturnCode ResourceModule::OnMessage(ModuleMessage message, ModuleParam p1, ModuleParam p2) {
  auto path = [p1] {
    const char* text = FromParam<const char>(p1);
    return std::string(text ? text : "");
  };
  switch (message) {
    case MODMSG_RESOURCE_ADD_FILE:
      AddFile(path());
      return 0;
    case MODMSG_RESOURCE_ADD_DIRECTORY:
      return AddDirectory(path());
    case MODMSG_RESOURCE_LOAD_PACKAGE:
      return LoadPackage(path());
    case MODMSG_RESOURCE_LOAD_PACKAGE_MEMORY:
      return LoadPackageFromMemory(FromParam<const void>(p1), p2);
    default:
      return KESTRION_RETURN_OK;
  }
}

ResourceKey ResourceModule::AddFile(const std::string& path, const char* alias) {
  port::FilePtr file = port::OpenFile(path, "rb");
  if (!file) return ResourceKey{};
  ResourceRecord record = LooseRecord(alias && *alias ? std::string(alias) : GetFileBaseName(path),
                                      GetFileExtLower(path));
  record.file = file.get();
  openFiles_.push_back(std::move(file));
  ResourceKey key = record.key;
  Replace(std::move(record));
  return key;
}

ResourceKey ResourceModule::AddMemory(const std::string& name, ResourceBlock data, std::uint32_t size) {
  ResourceRecord record = LooseRecord(GetFileBaseName(name), GetFileExtLower(name));
  record.size = size;
  record.data = std::move(data);
  ResourceKey key = record.key;
  Replace(std::move(record));
  return key;
}

void ResourceModule::Replace(ResourceRecord record) {
  Release(record.key);
  ResourceKey key = record.key;
  records_.emplace(key, std::move(record));
}

int ResourceModule::AddDirectory(const std::string& folder) {
  std::string prefix = folder;
  if (!EndsWithSeparator(prefix)) prefix += '\\';
  // "*" here is what the mask "*.*" means to the Windows file search: every
  // entry, with or without a dot in its name.
  std::vector<port::FoundFile> found = port::FindFiles(prefix + "*");
  // Name order, so that of two files of one key the same one always wins.
  std::sort(found.begin(), found.end(),
            [](const port::FoundFile& a, const port::FoundFile& b) { return a.name < b.name; });
  int count = 0;
  for (const port::FoundFile& entry : found) {
    if (entry.isDirectory) continue;
    AddFile(prefix + entry.name);
    ++count;
  }
  return count;
}

int ResourceModule::LoadPackage(const std::string& path) {
  ResourcePackageReader reader(path);
  port::FilePtr file = reader.IsOpen() ? port::OpenFile(reader.Path(), "rb") : nullptr;
  if (!file) {
    ReportPackageFailure(FormatBounded(kLogMessageBuffer, "资源包%s加载失败!", path.c_str()));
    return 0;
  }
  std::FILE* handle = file.get();
  openFiles_.push_back(std::move(file));

  reader.Rewind();
  for (std::optional<ResourcePackageEntry> entry = reader.GetEntry(); entry;
       entry = reader.NextEntry(0) ? reader.GetEntry() : std::nullopt) {
    if (records_.count(entry->key)) continue;  // the first registered wins
    ResourceRecord record = PackageRecord(*entry);
    record.file = handle;
    records_.emplace(entry->key, std::move(record));
  }
  return static_cast<int>(reader.EntryCount());
}

int ResourceModule::LoadPackageFromMemory(const void* image, std::size_t size) {
  ResourcePackageMemoryReader reader(image, size);
  if (!reader.IsOpen()) {
    ReportPackageFailure(FormatBounded(kLogMessageBuffer, "资源包%lx加载失败!",
                                       static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(image))));
    return 0;
  }
  reader.Rewind();
  std::uint32_t index = 0;
  for (std::optional<ResourcePackageEntry> entry = reader.GetEntry(); entry;
       entry = reader.NextEntry(0) ? reader.GetEntry() : std::nullopt, ++index) {
    if (records_.count(entry->key)) continue;
    ResourceBlock copy = NewBlock(entry->size);
    if (!copy || !reader.ReadEntry(index, copy.get(), entry->size)) continue;
    ResourceRecord record = PackageRecord(*entry);
    record.data = std::move(copy);
    records_.emplace(entry->key, std::move(record));
  }
  return static_cast<int>(reader.EntryCount());
}

void ResourceModule::ReportPackageFailure(const std::string& text) {
  WriteDailyLog("%s", text.c_str());
  // The core copies a posted notice text, so this one may go at once.
  PostModuleMessage(MODULE_ID_NOTICE, MODMSG_NOTICE_ERROR, ToParam(text.c_str()), 0);
}

bool ResourceModule::Exists(ResourceKey key) const { return records_.count(key) > 0; }

const std::uint8_t* ResourceModule::GetData(ResourceKey key) {
  ResourceRecord* record = GetRecord(key);
  return record ? record->data.get() : nullptr;
}

ResourceRecord* ResourceModule::GetRecord(ResourceKey key) {
  auto it = records_.find(key);
  if (it == records_.end()) return nullptr;
  ResourceRecord& record = it->second;
  if (record.data) return &record;
  if (!record.file) return nullptr;
  if (record.size == 0 && (record.flags & RESOURCE_FLAG_OWNS_FILE)) {
    // A loose file learns its size on its first read. A package entry of
    // size 0 stays empty: the package's length is not its size.
    std::optional<std::uint64_t> length = FileLength(record.file);
    if (!length || *length >= std::numeric_limits<std::uint32_t>::max()) return nullptr;
    record.size = static_cast<std::uint32_t>(*length);
  }
  ResourceBlock block = NewBlock(record.size);
  // A file that no longer holds the bytes gives none rather than a block
  // with a hole.
  if (!block || !ReadFileRange(record.file, record.offset, block.get(), record.size)) return nullptr;
  record.data = std::move(block);
  return &record;
}

void ResourceModule::UnloadFile(const std::string& path) {
  Release(KeyOf(GetFileBaseName(path), GetFileExtLower(path)));
}

void ResourceModule::Release(ResourceKey key) {
  auto it = records_.find(key);
  if (it == records_.end()) return;
  const ResourceRecord& record = it->second;
  if ((record.flags & RESOURCE_FLAG_VALID) && (record.flags & RESOURCE_FLAG_OWNS_FILE) && record.file)
    CloseFile(record.file);
  records_.erase(it);
}

void ResourceModule::CloseFile(std::FILE* file) {
  auto it = std::find_if(openFiles_.begin(), openFiles_.end(),
                         [file](const port::FilePtr& open) { return open.get() == file; });
  if (it != openFiles_.end()) openFiles_.erase(it);
}
