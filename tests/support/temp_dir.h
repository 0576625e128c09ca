// A temporary folder that is removed with everything in it.
#pragma once

#include <filesystem>
#include <string>

#include <stdlib.h>

namespace testing_support {

class TempDir {
 public:
  TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "ksltest-XXXXXX").string();
    path_ = mkdtemp(tmpl.data()) ? tmpl : std::string();
  }
  ~TempDir() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // The folder, ending with '/'.
  std::string path() const { return path_ + "/"; }

 private:
  std::string path_;
};

}  // namespace testing_support
