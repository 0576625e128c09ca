/*
 * Keeps file contents in a map and explicitly made folders in a set, and answers file operations
 * from these two. Apart from FindFiles, each operation passes its path through MemoryKey first, so
 * one file can be reached by several spellings. Other folders have no entry: Exists and FindFiles
 * infer them from the paths of the stored files.
 */
#include "testing/memory_file_system.h"

#include "port/text.h"

namespace ksl_testing {
namespace {

std::string MemoryKey(std::string_view path) {
  // Trailing slashes go so that a folder named "a/b/" gets the same key as "a/b"; the size check
  // keeps a lone "/" from becoming empty.
  std::string p = port::BackslashesToSlashes(path);
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  return p;
}

}  // namespace

bool MemoryFileSystem::ReadWholeFile(const std::string& path, std::string& out) {
  auto it = files_.find(MemoryKey(path));
  if (it == files_.end()) return false;
  out = it->second;
  return true;
}

bool MemoryFileSystem::WriteWholeFile(const std::string& path, std::string_view data) {
  files_[MemoryKey(path)] = std::string(data);
  return true;
}

bool MemoryFileSystem::AppendToFile(const std::string& path, std::string_view data) {
  files_[MemoryKey(path)].append(data);
  return true;
}

bool MemoryFileSystem::Exists(const std::string& path, bool* isDirectory) {
  std::string key = MemoryKey(path);
  if (files_.count(key)) {
    if (isDirectory) *isDirectory = false;
    return true;
  }
  bool dir = dirs_.count(key) > 0;
  if (!dir) {
    std::string prefix = key + "/";
    // Keys are sorted, so one probe is enough: if anything starts with "a/", the first key not
    // below "a/" does. The slash keeps "ab" from counting as inside "a".
    auto it = files_.lower_bound(prefix);
    dir = it != files_.end() && it->first.compare(0, prefix.size(), prefix) == 0;
  }
  if (dir && isDirectory) *isDirectory = true;
  return dir;
}

std::vector<port::FoundFile> MemoryFileSystem::FindFiles(const std::string& pattern) {
  std::string folder, last;
  port::SplitLastComponent(pattern, folder, last);
  std::string prefix = folder == "." ? "" : folder;
  std::vector<port::FoundFile> found;
  std::set<std::string> seenDirs;
  for (const auto& [path, data] : files_) {
    if (path.compare(0, prefix.size(), prefix) != 0) continue;
    std::string rest = path.substr(prefix.size());
    std::size_t slash = rest.find('/');
    if (slash == std::string::npos) {
      if (port::WildcardMatch(last, rest)) found.push_back({rest, false, data.size()});
    } else {
      std::string dir = rest.substr(0, slash);
      // The insert lets a folder through once, however many files lie below it.
      if (port::WildcardMatch(last, dir) && seenDirs.insert(dir).second) found.push_back({dir, true, 0});
    }
  }
  return found;
}

bool MemoryFileSystem::CreateDirectoryPath(const std::string& path) {
  dirs_.insert(MemoryKey(path));
  return true;
}

bool MemoryFileSystem::RemoveFile(const std::string& path) { return files_.erase(MemoryKey(path)) > 0; }

}  // namespace ksl_testing
