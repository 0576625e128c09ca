/*
 * Tests the slot through which a replaceable service is reached. A slot answers the installed
 * service, or its default when none is installed, and a scope object installs one and puts back
 * the one before when it ends. The first tests use a small made-up service to check nesting,
 * replacing by hand and reading from another thread. The last one runs the same install and
 * restore check over the real services and then looks at what each falls back to.
 */
#include "port/service_slot.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "port/audio.h"
#include "port/clipboard.h"
#include "port/clock.h"
#include "port/cursor_clip.h"
#include "port/file_types.h"
#include "port/files.h"
#include "port/glyphs.h"
#include "port/message_box.h"
#include "port/midi_stream.h"
#include "port/network_adapters.h"
#include "port/window_backend.h"
#include "port/window_headless.h"
#include "testing/fake_clipboard.h"
#include "testing/fake_clock.h"
#include "testing/fake_glyph_rasterizer.h"
#include "testing/fixed_network_adapters.h"
#include "testing/manual_midi_device.h"
#include "testing/memory_file_system.h"
#include "testing/null_audio.h"

namespace port {
namespace {

// A stand-alone service whose id tells instances apart: 0 is the default, other numbers are those
// a test installs.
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
  // The slot is initialised at compile time, so it is usable even from other static initialisers.
  // It holds the address of the function, not the object, and the default is built when that
  // function first runs.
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
    // The inner scope must put back outer, not the default, so each scope has to remember what it
    // replaced.
    EXPECT_EQ(GreeterSlot().Current().id, 1);
  }
  EXPECT_EQ(&GreeterSlot().Current(), &DefaultGreeter());
}

TEST(ServiceSlot, ReplaceWithNoneGoesBackToTheDefaultUntilRestored) {
  Greeter installed(1);
  ScopedGreeter scope(installed);
  // Replace hands back the service that was installed. Restore needs that pointer, because the
  // scope above still expects its service to be in place when it ends.
  Greeter* previous = GreeterSlot().Replace(nullptr);
  EXPECT_EQ(previous, &installed);
  EXPECT_EQ(&GreeterSlot().Current(), &DefaultGreeter());
  GreeterSlot().Restore(previous);
  EXPECT_EQ(&GreeterSlot().Current(), &installed);
}

// A reader on another thread sees either service whole while the slot is
// changed under it (the thread-sanitizer build checks the handover).
TEST(ServiceSlot, ReadersOnOtherThreadsSeeOneServiceOrTheOther) {
  // Declared before the thread and alive until after the join, so the reader cannot hold a
  // reference to a destroyed service.
  Greeter installed(7);
  std::atomic<bool> stop{false};
  std::atomic<int> odd{0};
  std::thread reader([&] {
    while (!stop.load()) {
      const int id = GreeterSlot().Current().id;
      // Counted here and checked after the join, so a wrong id is reported once, from the main
      // thread.
      if (id != 0 && id != 7) ++odd;
    }
  });
  // The scope is the whole loop body, so each pass installs the service and takes it out again:
  // 2000 changes in each direction under the reader.
  for (int i = 0; i < 2000; ++i) ScopedGreeter scope(installed);
  stop = true;
  reader.join();
  EXPECT_EQ(odd.load(), 0);
  EXPECT_EQ(&GreeterSlot().Current(), &DefaultGreeter());
}

// Installs `replacement` with the service's scope and answers whether it
// was the one in use meanwhile and the one before came back after.
template <class Scope, class Service>
bool InstallsAndPutsBack(Service& (*current)(), Service& replacement) {
  // Services are compared by address, so an equal copy would not pass. The inner block ends the
  // scope before current() is asked again.
  Service& before = current();
  bool installed = false;
  {
    Scope scope(replacement);
    installed = &current() == &replacement;
  }
  return installed && &current() == &before;
}

// Every service of port/ goes through its slot, and without one installed
// its default is in use.
TEST(ServiceSlot, EachServiceInstallsAndFallsBack) {
  ksl_testing::FakeClock clock;
  // The cast is needed because Service is deduced from both arguments, and FakeClock would clash
  // with the Clock that CurrentClock returns.
  EXPECT_TRUE(InstallsAndPutsBack<ScopedClock>(CurrentClock, static_cast<Clock&>(clock)));
  EXPECT_EQ(&CurrentClock(), &SystemClock());
  ksl_testing::MemoryFileSystem files;
  EXPECT_TRUE(InstallsAndPutsBack<ScopedFileSystem>(CurrentFileSystem, static_cast<FileSystem&>(files)));
  EXPECT_EQ(&CurrentFileSystem(), &RealFileSystem());
  ksl_testing::NullAudio audio;
  EXPECT_TRUE(InstallsAndPutsBack<ScopedAudio>(CurrentAudio, static_cast<AudioDevice&>(audio)));
  EXPECT_EQ(&CurrentAudio(), &SystemAudio());
  ksl_testing::FakeGlyphRasterizer glyphs;
  EXPECT_TRUE(InstallsAndPutsBack<ScopedGlyphRasterizer>(CurrentGlyphRasterizer, static_cast<GlyphRasterizer&>(glyphs)));
  EXPECT_EQ(&CurrentGlyphRasterizer(), &SystemGlyphRasterizer());
  // Declared before the device that is built on it, so it is destroyed after the device.
  NullMidiSink sink;
  ksl_testing::ManualMidiDevice midi(sink);
  EXPECT_TRUE(InstallsAndPutsBack<ScopedMidiDevice>(CurrentMidiDevice, static_cast<MidiDevice&>(midi)));
  EXPECT_EQ(&CurrentMidiDevice(), &SystemMidiDevice());
  ksl_testing::FixedNetworkAdapters adapters({{0x00, 0x1a, 0x2b, 0x3c, 0x4d, 0x5e}});
  // The plus sign turns the lambda into a plain function pointer; Service cannot be deduced from a
  // lambda object.
  auto currentAdapters = +[]() -> NetworkAdapters& { return NetworkAdaptersSlot().Current(); };
  EXPECT_TRUE(InstallsAndPutsBack<ScopedNetworkAdapters>(currentAdapters, static_cast<NetworkAdapters&>(adapters)));
  EXPECT_EQ(&NetworkAdaptersSlot().Current(), &SystemNetworkAdapters());
  ksl_testing::FakeClipboard clipboard;
  EXPECT_TRUE(InstallsAndPutsBack<ScopedClipboard>(CurrentClipboard, static_cast<Clipboard&>(clipboard)));
  EXPECT_EQ(&CurrentClipboard(), &SystemClipboard());
  XdgFileTypeStore fileTypes("/nowhere");
  EXPECT_TRUE(InstallsAndPutsBack<ScopedFileTypes>(CurrentFileTypes, static_cast<FileTypeStore&>(fileTypes)));
  EXPECT_EQ(&CurrentFileTypes(), &SystemFileTypes());

  // For the remaining three services the fallback is checked by type instead of address: the cast
  // gives null if the default is not the headless one.
  HeadlessMessageBox box;
  EXPECT_TRUE(InstallsAndPutsBack<ScopedMessageBox>(CurrentMessageBox, static_cast<MessageBoxService&>(box)));
  EXPECT_NE(dynamic_cast<HeadlessMessageBox*>(&CurrentMessageBox()), nullptr);
  HeadlessCursorClip clip;
  EXPECT_TRUE(InstallsAndPutsBack<ScopedCursorClip>(CurrentCursorClip, static_cast<CursorClipService&>(clip)));
  EXPECT_NE(dynamic_cast<HeadlessCursorClip*>(&CurrentCursorClip()), nullptr);
  HeadlessWindowBackend desktop;
  EXPECT_TRUE(InstallsAndPutsBack<ScopedWindowBackend>(CurrentWindowBackend, static_cast<WindowBackend&>(desktop)));
  EXPECT_NE(dynamic_cast<HeadlessWindowBackend*>(&CurrentWindowBackend()), nullptr);
}

}  // namespace
}  // namespace port
