// A file system in memory, for tests: install it with port::ScopedFileSystem.
#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "port/files.h"

namespace ksl_testing {

// Paths are compared after separator rewriting; folders exist implicitly
// (a folder holding a file exists, and CreateDirectoryPath makes an empty one).
class MemoryFileSystem : public port::FileSystem {
 public:
  bool ReadWholeFile(const std::string& path, std::string& out) override;
  bool WriteWholeFile(const std::string& path, std::string_view data) override;
  bool AppendToFile(const std::string& path, std::string_view data) override;
  bool Exists(const std::string& path, bool* isDirectory = nullptr) override;
  std::vector<port::FoundFile> FindFiles(const std::string& pattern) override;
  bool CreateDirectoryPath(const std::string& path) override;
  bool RemoveFile(const std::string& path) override;

  const std::map<std::string, std::string>& files() const { return files_; }

 private:
  std::map<std::string, std::string> files_;
  std::set<std::string> dirs_;
};

}  // namespace ksl_testing
