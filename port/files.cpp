/*
 * Implements the file system over POSIX calls, turning GBK program paths into native UTF-8 ones at
 * the point of each call and names read back into GBK. File contents go through OpenFile, which
 * refuses folders, while searches split the pattern, list the folder and test each name with
 * WildcardMatch. The program's own folder and file name are worked out on first use and then kept
 * in two strings under one lock. An empty string there means "not known yet", so setting an empty
 * value makes the next query work it out again.
 */
#include "port/files.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "port/text.h"

namespace port {
namespace {

unsigned char FoldAscii(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; }

class PosixFileSystem : public FileSystem {
 public:
  bool ReadWholeFile(const std::string& path, std::string& out) override {
    FilePtr f = OpenFile(path, "rb");
    if (!f) return false;
    // Cleared only after the open succeeds, so a missing file leaves the caller's text untouched.
    out.clear();
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f.get())) > 0) out.append(buf, n);
    // fread returns 0 both at the end and on an error; after an error, out holds what was read so
    // far.
    return !std::ferror(f.get());
  }
  bool WriteWholeFile(const std::string& path, std::string_view data) override {
    return Write(path, data, "wb");
  }
  bool AppendToFile(const std::string& path, std::string_view data) override {
    return Write(path, data, "ab");
  }
  bool Exists(const std::string& path, bool* isDirectory) override {
    struct stat st{};
    if (stat(NativePath(path).c_str(), &st) != 0) return false;
    if (isDirectory) *isDirectory = S_ISDIR(st.st_mode);
    return true;
  }
  std::vector<FoundFile> FindFiles(const std::string& pattern) override {
    std::string folder, last;
    SplitLastComponent(pattern, folder, last);
    std::vector<FoundFile> found;
    std::string nativeFolder = NativePath(folder);
    DIR* dir = opendir(nativeFolder.c_str());
    if (!dir) return found;
    while (dirent* e = readdir(dir)) {
      if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
      // The pattern is GBK, so the name is converted before matching; the stat path below keeps
      // the raw directory bytes, so it doesn't depend on the conversion being reversible.
      std::string name = Utf8ToGbk(e->d_name);
      if (!WildcardMatch(last, name)) continue;
      struct stat st{};
      std::string full = nativeFolder + (nativeFolder.back() == '/' ? "" : "/") + e->d_name;
      // An entry that vanished meanwhile, or a link whose target is missing, is left out.
      if (stat(full.c_str(), &st) != 0) continue;
      found.push_back({name, S_ISDIR(st.st_mode), static_cast<unsigned long long>(st.st_size)});
    }
    closedir(dir);
    return found;
  }
  bool CreateDirectoryPath(const std::string& path) override {
    std::string p = NativePath(path);
    // Starts at 1 so that a leading '/' never yields an empty part: "/a/b" makes "/a", then
    // "/a/b".
    for (std::size_t i = 1; i <= p.size(); ++i) {
      if (i == p.size() || p[i] == '/') {
        std::string part = p.substr(0, i);
        if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
      }
    }
    struct stat st{};
    // EEXIST is also reported when a plain file has the name, so the result is checked to be a
    // folder.
    return stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  }
  bool RemoveFile(const std::string& path) override {
    return unlink(NativePath(path).c_str()) == 0;
  }

 private:
  static bool Write(const std::string& path, std::string_view data, const char* mode) {
    FilePtr f = OpenFile(path, mode);
    if (!f) return false;
    if (!data.empty() && std::fwrite(data.data(), 1, data.size(), f.get()) != data.size()) return false;
    // Flushed here because FileCloser drops fclose's result, and a late write error such as a full
    // disk would go unnoticed.
    return std::fflush(f.get()) == 0;
  }
};

std::mutex g_folderLock;
std::string g_programFolder;
std::string g_programFileName;

}  // namespace

FileSystem& RealFileSystem() {
  static PosixFileSystem fs;
  return fs;
}

ServiceSlot<FileSystem>& FileSystemSlot() {
  static constinit ServiceSlot<FileSystem> slot{&RealFileSystem};
  return slot;
}

// Separators are changed while the text is still GBK, where a 0x5C trail byte can be told from a
// real backslash.
std::string NativePath(std::string_view gbkPath) { return GbkToUtf8(BackslashesToSlashes(gbkPath)); }

FilePtr OpenFile(std::string_view gbkPath, const char* mode) {
  FilePtr f(std::fopen(NativePath(gbkPath).c_str(), mode));
  // A folder opens here but not on Windows, where nothing can be read from it.
  struct stat st{};
  if (f && fstat(fileno(f.get()), &st) == 0 && S_ISDIR(st.st_mode)) f.reset();
  return f;
}

std::string ProgramFolder() {
  std::lock_guard<std::mutex> lock(g_folderLock);
  if (g_programFolder.empty()) {
    std::string folder;
    if (const char* env = std::getenv("KSL_PROGRAM_DIR"); env && *env) {
      folder = Utf8ToGbk(env);
    } else {
      char buf[4096];
      ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
      if (n > 0) {
        std::string exe(buf, static_cast<size_t>(n));
        folder = Utf8ToGbk(exe.substr(0, exe.rfind('/') + 1));
      } else {
        folder = "./";
      }
    }
    folder = BackslashesToSlashes(folder);
    if (folder.back() != '/') folder += '/';
    g_programFolder = folder;
  }
  return g_programFolder;
}

void SetProgramFolder(std::string folder) {
  std::lock_guard<std::mutex> lock(g_folderLock);
  folder = BackslashesToSlashes(folder);
  if (!folder.empty() && folder.back() != '/') folder += '/';
  g_programFolder = std::move(folder);
}

std::string ProgramFileName() {
  std::lock_guard<std::mutex> lock(g_folderLock);
  if (g_programFileName.empty()) {
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n > 0) {
      std::string exe(buf, static_cast<size_t>(n));
      g_programFileName = Utf8ToGbk(exe.substr(exe.rfind('/') + 1));
    }
  }
  return g_programFileName;
}

void SetProgramFileName(std::string name) {
  std::lock_guard<std::mutex> lock(g_folderLock);
  g_programFileName = std::move(name);
}

// On a mismatch the last '*' takes one more character and matching resumes after it. For "*ab" and
// "aab", 'b' fails against the second 'a', the star then takes the first 'a', and "ab" matches the
// rest.
bool WildcardMatch(std::string_view pattern, std::string_view name) {
  // Iterative match with one backtrack point for the last '*'.
  std::size_t p = 0, n = 0, starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
      continue;
    }
    std::size_t nameChar = GbkCharSize(name, n);
    if (p < pattern.size()) {
      std::size_t patChar = GbkCharSize(pattern, p);
      if (pattern[p] == '?' && patChar == 1) {
        p += 1;
        n += nameChar;
        continue;
      }
      if (patChar == nameChar) {
        // Two-byte characters are compared exactly: a trail byte can lie in the range 'A' to 'Z',
        // and folding it would equate different characters.
        bool same = patChar == 2 ? (pattern.substr(p, 2) == name.substr(n, 2))
                                 : FoldAscii(pattern[p]) == FoldAscii(name[n]);
        if (same) {
          p += patChar;
          n += nameChar;
          continue;
        }
      }
    }
    if (starP == std::string_view::npos) return false;
    p = starP + 1;
    // Moves by a whole character so that a retry never starts on a trail byte.
    starN += GbkCharSize(name, starN);
    n = starN;
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

// For example, "a\b*.t" gives "a/" and "b*.t"; a path ending in a separator leaves last empty.
void SplitLastComponent(std::string_view path, std::string& folder, std::string& last) {
  std::string p = BackslashesToSlashes(path);
  std::size_t cut = p.rfind('/');
  // rfind may land on a trail byte in theory; BackslashesToSlashes left
  // trail 0x5C alone and 0x2F is never a trail byte, so '/' is safe.
  if (cut == std::string::npos) {
    folder = ".";
    last = p;
  } else {
    folder = p.substr(0, cut + 1);
    last = p.substr(cut + 1);
  }
}

}  // namespace port
