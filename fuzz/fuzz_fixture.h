// What the fuzz targets with a heavy fixture share:
//   DroppedLogFiles   the real file system, but log lines are not appended
//   InstallQuietLogs  installs it once per process
//   InstallFixedGlyphs  glyphs of fixed size instead of the system's fonts
//   TextBoxInScene    a text box made once in a small scene of its own
//   NoLeakCheckAfterEachInput  turns off libFuzzer's per-input leak check
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/core/game_core.h"
#include "engine/core/object_module.h"
#include "port/files.h"
#include "port/glyphs.h"
#include "testing/fake_glyph_rasterizer.h"

namespace fuzz_fixture {

// The real file system, except that lines appended to a ".log" file are
// dropped: the engine and the framework log every missing picture and most
// refused records, and an append opens, writes and closes the file, which
// costs more than the input and fills the disk. The engine's lines are
// still formatted, so its logging code runs as ever (the frame's fuzz
// client leaves the framework's logger without a file instead:
// frame_fuzz_client.h).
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

// Fixed glyphs, installed once per process: text is measured and drawn
// without the system's fonts, whose library keeps what it loads for a new
// face or size out of the leak checker's sight.
inline void InstallFixedGlyphs() {
  static ksl_testing::FakeGlyphRasterizer glyphs;
  static port::ScopedGlyphRasterizer glyphScope(glyphs);
}

// A text box of 120 x 60 with the style flags, in the middle of a 320 x 240
// scene, made once per process with fixed glyphs and no log files: making
// it costs far more than an input. The scene owns the box.
template <class Box>
Box& TextBoxInScene(std::uint32_t styleFlags) {
  InstallFixedGlyphs();
  InstallQuietLogs();
  static GameCore core;
  static Box* box = [styleFlags] {
    auto* objects = new ObjectModule();
    core.LoadModule(objects, true, false);
    objects->SetViewCentre(160, 120);
    objects->SetViewSize(320, 240);
    auto* made = new Box;
    objects->AddObject(made, nullptr);
    made->MoveTo(160, 120);
    made->Create(120, 60, styleFlags, 512);
    return made;
  }();
  return *box;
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
