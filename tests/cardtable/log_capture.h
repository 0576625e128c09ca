// The program's log written into memory while a test runs (in whichever
// program folder is set when a line is written): the lines the code under
// test logged, read back as one text.
#pragma once

#include <string>

#include "platform/ksl_log.h"
#include "port/files.h"
#include "testing/memory_file_system.h"

namespace cardtable_test {

class LogCapture {
 public:
  LogCapture() : scope_(fs_) {
    folder_ = port::ProgramFolder();
    port::SetProgramFolder("/log/");
    KslLogInit("Game", KSL_LOG_CRLF | KSL_LOG_FILE);
  }
  ~LogCapture() {
    KslLogInit(nullptr, KSL_LOG_CRLF);
    port::SetProgramFolder(folder_);
  }
  std::string Text() const {
    std::string log;
    for (const auto& [path, text] : fs_.files())
      if (path.find("/Game", path.rfind('/')) != std::string::npos) log += text;
    return log;
  }
  bool Has(const std::string& part) const { return Text().find(part) != std::string::npos; }

 private:
  ksl_testing::MemoryFileSystem fs_;
  port::ScopedFileSystem scope_;
  std::string folder_;
};

}  // namespace cardtable_test
