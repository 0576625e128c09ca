// The replay bar in the engine as the window runs it (the widgets' test
// engine: fake clock, headless window, temporary program folder), with the
// bar's skin images, a recording host, and helpers that record a game,
// take a saved file apart and put it together again.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/zlib_oneshot.h"
#include "frame/replay_recorders.h"
#include "port/files.h"
#include "replay_test_host.h"
#include "tests/engine/widgets/widget_fixture.h"

namespace replay_test {

// One notice of a recorded game: when it came (ms after the start), its id
// and data.
struct Note {
  std::uint32_t at;
  std::int32_t id;
  std::string data;
};

// A saved file taken apart: the plain header and the inflated body.
struct ReplayParts {
  std::string header;
  std::string body;
  // The file again, the body compressed as the recorder does it.
  std::string Bytes() const {
    std::uint32_t length = 0;
    auto packed = ZlibCompressGrow(length, body.data(), static_cast<std::uint32_t>(body.size()));
    return header + std::string(reinterpret_cast<const char*>(packed.get()), length);
  }
  std::int32_t HeaderWord(std::size_t offset) const {
    std::int32_t word;
    std::memcpy(&word, header.data() + offset, 4);
    return word;
  }
  void SetHeaderWord(std::size_t offset, std::int32_t word) { std::memcpy(header.data() + offset, &word, 4); }
  void SetBodyWord(std::size_t offset, std::int32_t word) { std::memcpy(body.data() + offset, &word, 4); }
};

// The sample game: notices at 0, 1000, 2000, 3000 and 4000 ms.
inline std::vector<Note> SampleGame() {
  return {{0, 211040, "begin"}, {1000, 222150, "a"}, {2000, 222151, "bb"}, {3000, 222155, ""}, {4000, 211080, "end"}};
}

class ReplayFixture : public widget_test::WidgetTest {
 protected:
  // The bar's parts: board 400 x 40; buttons 30 x 20 (four looks each);
  // slider 100 x 8.
  static constexpr double kBarX = 320;
  static constexpr double kBarY = 400;

  ReplayFixture() {
    AddImage("Rep_bitBoard", 400, 40, 1, 100, 0xFF404040);
    for (const char* name :
         {"Rep_btnPlay", "Rep_btnStop", "Rep_btnReset", "Rep_btnPreStep", "Rep_btnNextStep", "Rep_btnOpenFile"})
      AddImage(name, 30, 20, 4, 100, 0xFF2060A0);
    AddImage("Rep_Rrogressbar", 100, 8, 2, 100, 0xFF00C0C0);
    AddImage("GameIcon", 16, 16, 1, 100, 0xFFC03030);
    host_.platformDir = dir_.path() + "platform/";
    host_.muted = [this] { return music_->IsMuted(); };
  }

  template <typename Bar = CReplayRecorder>
  Bar* MakeBar() {
    auto* bar = Register(new Bar(host_));
    bar->MoveTo(kBarX, kBarY);
    bar->Show();
    bar->NotifyChanged();
    bar->SetMaxWait(5000);
    return bar;
  }

  // Records the notes as the table view does (start, table block, one
  // record per notice) and saves them: the file's path.
  std::string Record(CReplayBar* bar, const std::vector<Note>& notes) {
    bar->StartRecording();
    bar->WriteTableBlock();
    std::uint32_t now = 0;
    for (const Note& n : notes) {
      clock_.Advance(n.at - now);
      now = n.at;
      bar->AppendRecord(static_cast<std::uint32_t>(n.id), n.data.data(), static_cast<std::uint32_t>(n.data.size()));
    }
    return bar->StopAndSave(1);
  }

  static std::string ReadFile(const std::string& path) {
    std::string bytes;
    port::ReadWholeFile(path, bytes);
    return bytes;
  }

  static ReplayParts Split(const std::string& file, std::size_t headerSize) {
    ReplayParts parts;
    parts.header = file.substr(0, headerSize);
    std::uint32_t length = static_cast<std::uint32_t>(parts.HeaderWord(headerSize == 108 ? 64 : 60));
    auto body = ZlibUncompress(length, file.data() + headerSize, static_cast<std::uint32_t>(file.size() - headerSize));
    parts.body.assign(reinterpret_cast<const char*>(body.get()), length);
    return parts;
  }

  // Advances the engine by ms milliseconds, one millisecond at a time.
  void Run(std::uint32_t ms) {
    for (std::uint32_t i = 0; i < ms; ++i) Tick(1);
  }

  FakeReplayHost host_;
};

}  // namespace replay_test
