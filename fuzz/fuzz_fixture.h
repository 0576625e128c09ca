// What the fuzz targets with a heavy fixture share:
//   DroppedLogFiles   the real file system, but log lines are not appended
//   InstallQuietLogs  installs it once per process
//   NoLeakCheckAfterEachInput  turns off libFuzzer's per-input leak check
#pragma once

#include <cstring>
#include <string>
#include <string_view>

#include "port/files.h"

namespace fuzz_fixture {

// The real file system, except that lines appended to a ".log" file are
// dropped: the engine and the framework log every missing picture and most
// refused records, and an append opens, writes and closes the file, which
// costs more than the input and fills the disk. The lines are still
// formatted, so the logging code runs as ever.
class DroppedLogFiles : public port::FileSystem {
 public:
  bool ReadWholeFile(const std::string& path, std::string& out) override { return real().ReadWholeFile(path, out); }
  bool WriteWholeFile(const std::string& path, std::string_view data) override {
    return real().WriteWholeFile(path, data);
  }
  bool AppendToFile(const std::string& path, std::string_view data) override {
    return IsLog(path) || real().AppendToFile(path, data);
  }
  bool Exists(const std::string& path, bool* isDirectory = nullptr) override { return real().Exists(path, isDirectory); }
  std::vector<port::FoundFile> FindFiles(const std::string& pattern) override { return real().FindFiles(pattern); }
  bool CreateDirectoryPath(const std::string& path) override { return real().CreateDirectoryPath(path); }
  bool RemoveFile(const std::string& path) override { return real().RemoveFile(path); }

 private:
  static port::FileSystem& real() { return port::RealFileSystem(); }
  static bool IsLog(std::string_view path) { return path.size() >= 4 && path.substr(path.size() - 4) == ".log"; }
};

inline void InstallQuietLogs() {
  static DroppedLogFiles files;
  static port::ScopedFileSystem scope(files);
}

// For LLVMFuzzerInitialize: puts -detect_leaks=0 before the command line's
// own flags (which still win). After an input that leaves more blocks
// allocated than it freed, libFuzzer runs it again and then LeakSanitizer
// over the whole heap; with a fixture kept across inputs, whose tables and
// caches grow to their working size, that scan costs far more than the
// input.
inline void NoLeakCheckAfterEachInput(int* argc, char*** argv) {
  static char flag[] = "-detect_leaks=0";
  static char* args[256];
  if (*argc < 1 || *argc + 2 > static_cast<int>(sizeof args / sizeof args[0])) return;
  args[0] = (*argv)[0];
  args[1] = flag;
  for (int i = 1; i < *argc; ++i) args[i + 1] = (*argv)[i];
  args[*argc + 1] = nullptr;
  ++*argc;
  *argv = args;
}

}  // namespace fuzz_fixture
