// Files and folders. Paths inside the program are GBK texts that may use
// either separator; they are turned into native UTF-8 paths with '/' only
// here. The file system in use can be replaced (tests keep files in memory).
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "port/service_slot.h"

namespace port {

struct FoundFile {
  std::string name;  // file name only, GBK
  bool isDirectory = false;
  unsigned long long size = 0;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  virtual bool ReadWholeFile(const std::string& path, std::string& out) = 0;
  virtual bool WriteWholeFile(const std::string& path, std::string_view data) = 0;
  virtual bool AppendToFile(const std::string& path, std::string_view data) = 0;
  // Whether the path exists; *isDirectory tells what it is when given.
  virtual bool Exists(const std::string& path, bool* isDirectory = nullptr) = 0;
  // Entries of one folder whose names match the last component of the
  // pattern ('*' any run, '?' one character, ASCII case ignored); the
  // entries "." and ".." are never listed.
  virtual std::vector<FoundFile> FindFiles(const std::string& pattern) = 0;
  // Creates the folder and every missing parent; true when it exists after.
  virtual bool CreateDirectoryPath(const std::string& path) = 0;
  virtual bool RemoveFile(const std::string& path) = 0;
};

FileSystem& RealFileSystem();

// The file system in use: the real one unless another was installed
// (ScopedFileSystem, for the lifetime of that object).
ServiceSlot<FileSystem>& FileSystemSlot();
inline FileSystem& CurrentFileSystem() { return FileSystemSlot().Current(); }
using ScopedFileSystem = ScopedService<FileSystem, FileSystemSlot>;

// Shorthands on the current file system.
inline bool ReadWholeFile(const std::string& path, std::string& out) {
  return CurrentFileSystem().ReadWholeFile(path, out);
}
inline bool WriteWholeFile(const std::string& path, std::string_view data) {
  return CurrentFileSystem().WriteWholeFile(path, data);
}
inline bool AppendToFile(const std::string& path, std::string_view data) {
  return CurrentFileSystem().AppendToFile(path, data);
}
inline bool PathExists(const std::string& path, bool* isDirectory = nullptr) {
  return CurrentFileSystem().Exists(path, isDirectory);
}
inline std::vector<FoundFile> FindFiles(const std::string& pattern) {
  return CurrentFileSystem().FindFiles(pattern);
}
inline bool CreateDirectoryPath(const std::string& path) {
  return CurrentFileSystem().CreateDirectoryPath(path);
}
inline bool RemoveFile(const std::string& path) { return CurrentFileSystem().RemoveFile(path); }

// The native form of a program path: UTF-8, '/' separators.
std::string NativePath(std::string_view gbkPath);

// Opens a real file for the C runtime's buffered functions; a folder is not
// a file and gives none.
struct FileCloser {
  void operator()(std::FILE* f) const { if (f) std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;
FilePtr OpenFile(std::string_view gbkPath, const char* mode);

// The program folder, ending with '/': the executable's folder, unless the
// setting KSL_PROGRAM_DIR (environment) or SetProgramFolder names another.
std::string ProgramFolder();
void SetProgramFolder(std::string folder);

// The program file's name without its folder (GBK): the executable's name,
// unless SetProgramFileName names another (tests); an empty name given there
// goes back to the executable's.
std::string ProgramFileName();
void SetProgramFileName(std::string name);

// Wildcard match of a GBK name ('*', '?', ASCII case ignored).
bool WildcardMatch(std::string_view pattern, std::string_view name);

// Splits a path or search pattern at its last separator: `folder` keeps
// the separator ('/' only), `last` is what follows; without a separator the
// folder is ".".
void SplitLastComponent(std::string_view path, std::string& folder, std::string& last);

}  // namespace port
