// The engine's store of undecoded media: images, animations, sounds, scripts
// and texts, each registered under a ResourceKey and read when first asked
// for.
//
// A resource is addressed by its name (the file name without folder and
// extension, case kept, or an alias) joined to the category suffix of its
// extension: skins\btnThrow.png is registered under the key of
// "btnThrow.imge", and a consumer asks for MakeResourceKey of the same text.
// Its bytes come from a loose file, a block of memory, an entry of a skin
// package file or an entry of a package image in memory.
//
// Which source wins when two carry one key: a loose file or memory block
// added later replaces what is there; a package entry never replaces
// anything, so the package loaded first wins and a loose file added before a
// package shadows the package's entry.
//
// Consumers hold records by pointer: GetRecord reads the bytes when needed;
// a consumer may take the block over with TakeData, after which the record
// reads its bytes again from its file on the next GetRecord or GetData (a
// memory block or package-image entry has no file: its bytes are then gone).
// Everything runs on the UI thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine_module.h"
#include "engine/core/name_hash.h"
#include "port/files.h"

// Record flags.
constexpr std::uint32_t RESOURCE_FLAG_VALID = 1;       // set on every record
constexpr std::uint32_t RESOURCE_FLAG_OWNS_FILE = 16;  // a loose file: Release closes the handle
constexpr std::uint32_t RESOURCE_FLAG_PACKAGE = 32;    // a package entry: the handle is the package's

// A data block: size + 1 bytes, the last one 0, for data read from a file or
// copied from a package image; a memory block is the caller's block as given.
using ResourceBlock = std::unique_ptr<std::uint8_t[]>;

struct ResourceRecord {
  ResourceKey key;
  std::uint32_t type = 0;      // HashName of the source extension (".png")
  std::uint32_t category = 0;  // CategoryOfExtension(type)
  std::FILE* file = nullptr;   // where the bytes are read from; none for memory
  std::uint32_t flags = 0;
  std::uint32_t offset = 0;    // of the bytes in the file
  std::uint32_t size = 0;      // 0 for a loose file until it is first read
  ResourceBlock data;          // none until read

  // Hands the block to the caller; the record's data becomes none.
  ResourceBlock TakeData() { return std::move(data); }
  // The data as a NUL-terminated text (blocks read from files end in 0).
  const char* Text() const { return reinterpret_cast<const char*>(data.get()); }
};

struct ResourceKeyOrder {
  bool operator()(const ResourceKey& a, const ResourceKey& b) const { return ResourceKeyLess(a, b); }
};

class ResourceModule : public EngineModule {
 public:
  static constexpr const char* kName = "ResourceModule";

  ResourceModule() = default;
  ~ResourceModule() override = default;

  bool Init() override { return true; }
  // Closes every open file; records keep their data but can read no more.
  void Shutdown() override;
  // Handles posted messages; nothing periodic.
  void Update() override { DispatchMessages(); }
  ModuleId GetId() const override { return MODULE_ID_RESOURCE; }
  const char* GetName() const override { return kName; }
  // MODMSG_RESOURCE_ADD_FILE (p1 a path; answers 0),
  // MODMSG_RESOURCE_ADD_DIRECTORY (p1 a folder; the file count),
  // MODMSG_RESOURCE_LOAD_PACKAGE (p1 a package path; the entry count),
  // MODMSG_RESOURCE_LOAD_PACKAGE_MEMORY (p1 a package image, p2 its size in
  // bytes; the entry count); any other message changes nothing and answers
  // KESTRION_RETURN_OK.
  ReturnCode OnMessage(ModuleMessage message, ModuleParam p1, ModuleParam p2) override;

  // Registers a loose file under its base name, or under the alias when one
  // is given (not none, not empty), joined to the category suffix of its
  // extension; the zero key when the file cannot be opened.
  ResourceKey AddFile(const std::string& path, const char* alias = nullptr);
  // Registers a block under a name whose folder and extension are dropped
  // (the extension chooses the suffix and the type); the module takes the
  // block over.
  ResourceKey AddMemory(const std::string& name, ResourceBlock data, std::uint32_t size);
  // AddFile for every file of one folder (not its sub-folders), in name
  // order; answers the number of files found, those that failed to open
  // included.
  int AddDirectory(const std::string& folder);
  // Registers the entries of a package file; the entry count, 0 when the
  // package cannot be opened or is malformed (then reported to the daily log
  // and the notice sink).
  int LoadPackage(const std::string& path);
  // Registers the entries of a package image of `size` bytes, copying their
  // bytes (the image may go afterwards); the entry count, 0 on failure.
  int LoadPackageFromMemory(const void* image, std::size_t size);

  bool Exists(ResourceKey key) const;
  // The record's bytes, read first when needed; none when the key is not
  // registered or there is nothing to read from.
  const std::uint8_t* GetData(ResourceKey key);
  // The record with its data read; none in the same cases.
  ResourceRecord* GetRecord(ResourceKey key);
  // Release of the key that AddFile(path) would make.
  void UnloadFile(const std::string& path);
  // Frees the record's data, closes the file the record owns, removes it.
  void Release(ResourceKey key);

  std::size_t RecordCount() const { return records_.size(); }
  std::size_t OpenFileCount() const { return openFiles_.size(); }

 private:
  // The key of a name joined to the category suffix of ext.
  static ResourceKey KeyOf(std::string name, const std::string& ext);
  // The record of a loose file or memory block, without file or data.
  static ResourceRecord LooseRecord(const std::string& name, const std::string& ext);
  // Replaces whatever the key holds with the record.
  void Replace(ResourceRecord record);
  // Logs and posts the failure text of a package load.
  void ReportPackageFailure(const std::string& text);
  void CloseFile(std::FILE* file);

  std::map<ResourceKey, ResourceRecord, ResourceKeyOrder> records_;
  std::vector<port::FilePtr> openFiles_;  // in the order of opening
};
