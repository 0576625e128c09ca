#include "port/service_slot.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "port/audio.h"
#include "port/clock.h"
#include "port/cursor_clip.h"
#include "port/files.h"
#include "port/glyphs.h"
#include "port/message_box.h"
#include "port/midi_stream.h"
#include "port/window_backend.h"
#include "port/window_headless.h"
#include "testing/fake_clock.h"
#include "testing/fake_glyph_rasterizer.h"
#include "testing/manual_midi_device.h"
#include "testing/memory_file_system.h"
#include "testing/null_audio.h"

namespace port {
namespace {

struct Greeter {
  explicit Greeter(int id) : id(id) {}
  virtual ~Greeter() = default;
  int id;
};

Greeter& DefaultGreeter() {
  static Greeter greeter(0);
  return greeter;
}

ServiceSlot<Greeter>& GreeterSlot() {
  static constinit ServiceSlot<Greeter> slot{&DefaultGreeter};
  return slot;
}

using ScopedGreeter = ScopedService<Greeter, GreeterSlot>;

TEST(ServiceSlot, ScopesNestAndPutBackWhatTheyReplaced) {
  EXPECT_EQ(GreeterSlot().Current().id, 0);
  Greeter outer(1), inner(2);
  {
    ScopedGreeter a(outer);
    EXPECT_EQ(GreeterSlot().Current().id, 1);
    {
      ScopedGreeter b(inner);
      EXPECT_EQ(GreeterSlot().Current().id, 2);
    }
    EXPECT_EQ(GreeterSlot().Current().id, 1);
  }
  EXPECT_EQ(&GreeterSlot().Current(), &DefaultGreeter());
}

TEST(ServiceSlot, ReplaceWithNoneGoesBackToTheDefaultUntilRestored) {
  Greeter installed(1);
  ScopedGreeter scope(installed);
  Greeter* previous = GreeterSlot().Replace(nullptr);
  EXPECT_EQ(previous, &installed);
  EXPECT_EQ(&GreeterSlot().Current(), &DefaultGreeter());
  GreeterSlot().Restore(previous);
  EXPECT_EQ(&GreeterSlot().Current(), &installed);
}

// A reader on another thread sees either service whole while the slot is
// changed under it (the thread-sanitizer build checks the handover).
TEST(ServiceSlot, ReadersOnOtherThreadsSeeOneServiceOrTheOther) {
  Greeter installed(7);
  std::atomic<bool> stop{false};
  std::atomic<int> odd{0};
  std::thread reader([&] {
    while (!stop.load()) {
      const int id = GreeterSlot().Current().id;
      if (id != 0 && id != 7) ++odd;
    }
  });
  for (int i = 0; i < 2000; ++i) ScopedGreeter scope(installed);
  stop = true;
  reader.join();
  EXPECT_EQ(odd.load(), 0);
  EXPECT_EQ(&GreeterSlot().Current(), &DefaultGreeter());
}

// Every service of port/ is installed through its slot and falls back to
// its default once the scope ends.
TEST(ServiceSlot, EachServiceInstallsAndFallsBack) {
  {
    ksl_testing::FakeClock clock;
    ScopedClock scope(clock);
    EXPECT_EQ(&CurrentClock(), &clock);
  }
  EXPECT_EQ(&CurrentClock(), &SystemClock());
  {
    ksl_testing::MemoryFileSystem files;
    ScopedFileSystem scope(files);
    EXPECT_EQ(&CurrentFileSystem(), &files);
  }
  EXPECT_EQ(&CurrentFileSystem(), &RealFileSystem());
  {
    ksl_testing::NullAudio audio;
    ScopedAudio scope(audio);
    EXPECT_EQ(&CurrentAudio(), &audio);
  }
  EXPECT_EQ(&CurrentAudio(), &SystemAudio());
  {
    ksl_testing::FakeGlyphRasterizer glyphs;
    ScopedGlyphRasterizer scope(glyphs);
    EXPECT_EQ(&CurrentGlyphRasterizer(), &glyphs);
  }
  EXPECT_EQ(&CurrentGlyphRasterizer(), &SystemGlyphRasterizer());
  {
    NullMidiSink sink;
    ksl_testing::ManualMidiDevice midi(sink);
    ScopedMidiDevice scope(midi);
    EXPECT_EQ(&CurrentMidiDevice(), &midi);
  }
  EXPECT_EQ(&CurrentMidiDevice(), &SystemMidiDevice());
  MessageBoxService& box = CurrentMessageBox();
  EXPECT_NE(dynamic_cast<HeadlessMessageBox*>(&box), nullptr);
  {
    HeadlessMessageBox other;
    ScopedMessageBox scope(other);
    EXPECT_EQ(&CurrentMessageBox(), &other);
  }
  EXPECT_EQ(&CurrentMessageBox(), &box);
  CursorClipService& clip = CurrentCursorClip();
  EXPECT_NE(dynamic_cast<HeadlessCursorClip*>(&clip), nullptr);
  {
    HeadlessCursorClip other;
    ScopedCursorClip scope(other);
    EXPECT_EQ(&CurrentCursorClip(), &other);
  }
  EXPECT_EQ(&CurrentCursorClip(), &clip);
  WindowBackend& desktop = CurrentWindowBackend();
  EXPECT_NE(dynamic_cast<HeadlessWindowBackend*>(&desktop), nullptr);
  {
    HeadlessWindowBackend other;
    ScopedWindowBackend scope(other);
    EXPECT_EQ(&CurrentWindowBackend(), &other);
  }
  EXPECT_EQ(&CurrentWindowBackend(), &desktop);
}

}  // namespace
}  // namespace port
