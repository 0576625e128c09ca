/*
 * Runs MidiStreamPlayer against a hand-driven MIDI device, a fake clock and an in-memory file
 * system. A test builds a tune, Open reads its start into two queued stream buffers, Play starts
 * the stream, and Advance or PlayNext moves the music on while the sink records what is sent.
 * Refusals and read errors are checked through the daily log. Stopping with reopen, or playing
 * again from the start, opens a new stream, so stream() is fetched anew after such calls. The last
 * tests swap in a device that loses buffers and one with a real thread.
 */
#include "engine/media/midi_stream_player.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <tuple>

#include "platform/ksl_log.h"
#include "port/clock.h"
#include "port/files.h"
#include "testing/fake_clock.h"
#include "testing/manual_midi_device.h"
#include "testing/memory_file_system.h"
#include "tools/packaging/midi_writer.h"
#include "tests/support/recording_midi_sink.h"

namespace {

using packaging::MidiFileBytes;
using packaging::MidiTrack;
using testing_support::RecordingMidiSink;

// Packs a short message as the sink records it, status in the low byte, then key, then velocity:
// On(1, 60) is 0x91 | 60 << 8 | 100 << 16 = 0x643C91.
std::uint32_t On(int channel, int key, int velocity = 100) { return 0x90 | channel | key << 8 | velocity << 16; }
std::uint32_t Off(int channel, int key) { return 0x80 | channel | key << 8; }

// Division 100 with a tempo of 100000 us per quarter note: a tick is a
// millisecond.
constexpr std::uint16_t kDivision = 100;
constexpr std::uint32_t kTempo = 100000;
// Stream time is in microseconds, so Advance(5 * kMs) is five ticks at the tempo above.
constexpr std::uint64_t kMs = 1000;

// A tune of `count` notes on channel 0, one every `spacing` ticks, each
// ending before the next.
std::vector<std::uint8_t> Scale(int count, std::uint32_t spacing = 10) {
  MidiTrack t;
  t.Tempo(0, kTempo);
  // With spacing 10, notes start at ticks 0, 10, 20 and end at 9, 19, 29; the one-tick delta
  // before each later note makes up for the `spacing - 1` before the note-off. Spacing must be at
  // least 1, or the unsigned subtraction wraps. The modulo keeps keys within 40 to 119.
  for (int i = 0; i < count; ++i) t.NoteOn(i == 0 ? 0 : 1, 0, 40 + i % 80).NoteOff(spacing - 1, 0, 40 + i % 80);
  t.End(1);
  return MidiFileBytes(0, kDivision, {t});
}

// Records posts instead of delivering them; clearing `live` plays the part of a window that has
// been destroyed.
class FakeWindow : public MidiNotifyWindow {
 public:
  bool IsWindow() const override { return live; }
  void PostMessage(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override {
    posts.emplace_back(message, wParam, lParam);
  }
  bool live = true;
  std::vector<std::tuple<std::uint32_t, std::uintptr_t, std::intptr_t>> posts;
};

class MidiPlayerTest : public ::testing::Test {
 protected:
  // The folder, the date and the name "Game" together make up the path that Log() reads, so a
  // change to one of them has to be made there too.
  void SetUp() override {
    folder_ = port::ProgramFolder();
    port::SetProgramFolder("/prog/");
    clock_.SetLocalTime(2015, 1, 20, 9, 0, 0);
    KslLogInit("Game", KSL_LOG_CRLF | KSL_LOG_FILE);
  }
  void TearDown() override {
    KslLogInit(nullptr, KSL_LOG_CRLF);
    port::SetProgramFolder(folder_);
  }
  std::string Log() {
    std::string text;
    fs_.ReadWholeFile("/prog/Game20150120.log", text);
    return text;
  }
  ksl_testing::ManualMidiStream* stream() { return device_.stream(); }
  // Plays event by event until the stream has nothing left (bounded).
  void PlayOut() {
    // stream() is asked again on each turn because it is null once the player has closed. The
    // bound keeps a looping tune from hanging the test.
    for (int i = 0; i < 100000 && stream() && stream()->PlayNext(); ++i) {
    }
  }

  std::string folder_;
  ksl_testing::MemoryFileSystem fs_;
  port::ScopedFileSystem fsScope_{fs_};
  ksl_testing::FakeClock clock_;
  port::ScopedClock clockScope_{clock_};
  // Order matters from here on: the device refers to the sink, and the player is declared last so
  // that it is destroyed first, while its device is still installed.
  RecordingMidiSink sink_;
  ksl_testing::ManualMidiDevice device_{sink_};
  port::ScopedMidiDevice deviceScope_{device_};
  MidiStreamPlayer player_;
};

TEST_F(MidiPlayerTest, OpensPausedWithBothBuffersQueued) {
  ASSERT_TRUE(player_.Open(Scale(3)));
  EXPECT_TRUE(player_.IsOpen());
  EXPECT_FALSE(player_.IsPlaying());
  EXPECT_EQ(player_.format(), 0u);
  EXPECT_EQ(player_.trackCount(), 1u);
  EXPECT_EQ(player_.division(), kDivision);
  ASSERT_NE(stream(), nullptr);
  // Open fills the buffers ahead of time, so Play has only to start the stream.
  EXPECT_EQ(stream()->queuedBuffers(), 2u);
  EXPECT_EQ(stream()->timeDivision(), kDivision);
  EXPECT_FALSE(stream()->running());
  for (int ch = 0; ch < 16; ++ch) EXPECT_EQ(player_.ChannelVolume(ch), 100u);
  // A second file is refused while one is open.
  EXPECT_FALSE(player_.Open(Scale(1)));
  EXPECT_NE(Log().find("a file is already open"), std::string::npos);
}

TEST_F(MidiPlayerTest, TracksThatCoincidePlayInTrackOrder) {
  MidiTrack conductor;
  conductor.Tempo(0, kTempo).End(30);
  MidiTrack a, b;
  a.NoteOn(0, 1, 60).NoteOff(10, 1, 60).End();
  b.NoteOn(0, 2, 64).NoteOn(5, 2, 65).NoteOff(5, 2, 64).End();
  MidiTrack c;
  c.NoteOn(10, 3, 67).End();
  ASSERT_TRUE(player_.Open(MidiFileBytes(1, kDivision, {conductor, a, b, c})));
  ASSERT_TRUE(player_.Play(false));
  // Advancing by zero plays what is due at the current time without moving it.
  stream()->Advance(0);
  EXPECT_EQ(sink_.notes(), std::vector<std::uint32_t>({On(1, 60), On(2, 64)}));
  stream()->Advance(5 * kMs);
  EXPECT_EQ(sink_.notes().back(), On(2, 65));
  stream()->Advance(5 * kMs);
  // At tick 10 tracks a, b and c all have an event due, and the lower track index goes first. The
  // tempo in the conductor track governs the others as well.
  EXPECT_EQ(sink_.notes(), std::vector<std::uint32_t>(
                               {On(1, 60), On(2, 64), On(2, 65), Off(1, 60), Off(2, 64), On(3, 67)}));
}

TEST_F(MidiPlayerTest, TempoChangesAndDroppedEventsKeepTheTiming) {
  MidiTrack t;
  t.Tempo(0, kTempo)
      .SysEx(0, std::string("\x7E\x7F\x09\x01\xF7", 5))
      .Meta(0, 0x03, "Title")
      .NoteOn(0, 0, 60)
      .Tempo(10, 2 * kTempo)  // from tick 10 on a tick lasts 2 ms
      .Meta(5, 0x01, "text in the middle")
      .NoteOn(5, 0, 62)  // tick 20: 10 ms + 10 ticks of 2 ms
      .Meta(0, 0x51, std::string("\0\0\0", 3))  // a tempo of no time is dropped
      .Meta(0, 0x51, "\x01")                     // so is one without its three bytes
      .NoteOn(10, 0, 64)  // tick 30: 20 ms later still
      .End();
  ASSERT_TRUE(player_.Open(MidiFileBytes(0, kDivision, {t})));
  ASSERT_TRUE(player_.Play(false));
  stream()->Advance(0);
  EXPECT_EQ(sink_.notes(), std::vector<std::uint32_t>({On(0, 60)}));  // no SysEx, no text
  // The text at tick 15 is not sent, but its delta must be carried over to the next event, or the
  // note at tick 20 would come early. It is due at 10 * 1 ms + 10 * 2 ms = 30 ms, so one
  // microsecond before that nothing may sound.
  stream()->Advance(30 * kMs - 1);
  EXPECT_EQ(sink_.notes().size(), 1u);
  stream()->Advance(1);
  EXPECT_EQ(sink_.notes().back(), On(0, 62));
  EXPECT_EQ(player_.tempo(), 2 * kTempo);
  stream()->Advance(20 * kMs - 1);
  EXPECT_EQ(sink_.notes().size(), 2u);
  stream()->Advance(1);
  EXPECT_EQ(sink_.notes().back(), On(0, 64));
  EXPECT_EQ(player_.tempo(), 2 * kTempo);
}

TEST_F(MidiPlayerTest, ALongTunePlaysWholeThroughRefilledBuffers) {
  const int kNotes = 300;  // 600 channel messages: far more than two buffers hold
  ASSERT_TRUE(player_.Open(Scale(kNotes)));
  ASSERT_TRUE(player_.Play(false));
  PlayOut();
  auto notes = sink_.notes();
  // Two messages a note. This has to be an ASSERT, since the loop below indexes by the expected
  // count.
  ASSERT_EQ(notes.size(), 2u * kNotes);
  for (int i = 0; i < kNotes; ++i) {
    EXPECT_EQ(notes[2 * i], On(0, 40 + i % 80)) << i;
    EXPECT_EQ(notes[2 * i + 1], Off(0, 40 + i % 80)) << i;
  }
  // Ten ticks a note; nothing lost or stretched by the buffer boundaries.
  EXPECT_EQ(stream()->timeMicros(), (kNotes * 10 - 1) * kMs);
  EXPECT_FALSE(player_.IsPlaying());
}

TEST_F(MidiPlayerTest, WithoutLoopThePlayingFlagClearsAndPlayStartsOver) {
  ASSERT_TRUE(player_.Open(Scale(5)));
  ASSERT_TRUE(player_.Play(false));
  EXPECT_TRUE(player_.IsPlaying());
  PlayOut();
  EXPECT_FALSE(player_.IsPlaying());
  EXPECT_EQ(sink_.notes().size(), 10u);
  EXPECT_EQ(device_.openCount(), 1);  // the callback re-opened nothing

  sink_.Clear();
  ASSERT_TRUE(player_.Play(false));
  // The finished stream is not reused: Play opens another to get back to the beginning.
  EXPECT_EQ(device_.openCount(), 2);
  EXPECT_TRUE(player_.IsPlaying());
  stream()->Advance(0);
  EXPECT_EQ(sink_.notes(), std::vector<std::uint32_t>({On(0, 40)}));
  PlayOut();
  EXPECT_EQ(sink_.notes().size(), 10u);
  EXPECT_FALSE(player_.IsPlaying());
}

TEST_F(MidiPlayerTest, WithLoopTheTuneStartsAgainWithoutAGap) {
  ASSERT_TRUE(player_.Open(Scale(3)));  // 30 ticks to the end-of-track event
  ASSERT_TRUE(player_.Play(true));
  // Five messages by now: on and off at 0, 9, 10 and 19, then on at 20. A pass is 29 ticks long,
  // not 30, because the loop does not wait for the end-of-track event. The second pass therefore
  // begins at 29 ms and the third at 58 ms.
  stream()->Advance(28 * kMs);
  EXPECT_EQ(sink_.notes().size(), 5u);
  // The last note ends at tick 29; the next pass follows its last event.
  stream()->Advance(1 * kMs);
  EXPECT_EQ(sink_.notes().size(), 7u);
  EXPECT_EQ(sink_.notes().back(), On(0, 40));
  stream()->Advance(29 * kMs);  // the second pass, and the third begins
  EXPECT_EQ(sink_.notes().size(), 7u + 6u);
  EXPECT_EQ(sink_.notes().back(), On(0, 40));
  EXPECT_TRUE(player_.IsPlaying());
  EXPECT_EQ(device_.openCount(), 1);
}

TEST_F(MidiPlayerTest, ALoopOverAPieceOfNoTimeEnds) {
  MidiTrack t;
  t.Tempo(0, kTempo).End();
  ASSERT_TRUE(player_.Open(MidiFileBytes(0, kDivision, {t})));
  // A pass that takes no time could be repeated for ever without the music moving on, so the
  // player has to end here even though a loop was asked for.
  ASSERT_TRUE(player_.Play(true));
  PlayOut();
  EXPECT_FALSE(player_.IsPlaying());
}

TEST_F(MidiPlayerTest, PauseHoldsAndPlayResumes) {
  ASSERT_TRUE(player_.Open(Scale(3)));
  ASSERT_TRUE(player_.Play(false));
  stream()->Advance(5 * kMs);
  EXPECT_EQ(player_.Pause(), 0);
  EXPECT_TRUE(player_.IsPaused());
  EXPECT_TRUE(player_.IsPlaying());
  stream()->Advance(1000 * kMs);
  EXPECT_EQ(sink_.notes().size(), 1u);
  ASSERT_TRUE(player_.Play(false));  // resumes, does not start over
  EXPECT_FALSE(player_.IsPaused());
  EXPECT_EQ(device_.openCount(), 1);
  // The second spent paused does not count: 5 ms before the pause and 4 ms after it reach tick 9,
  // where the first note ends.
  stream()->Advance(4 * kMs);
  EXPECT_EQ(sink_.notes().back(), Off(0, 40));
  // Pause and resume do nothing out of their state.
  EXPECT_EQ(player_.Resume(), 0);
  EXPECT_EQ(player_.Pause(), 0);
  EXPECT_EQ(player_.Resume(), 0);
  EXPECT_FALSE(player_.IsPaused());
}

TEST_F(MidiPlayerTest, StopWithReopenRewindsForTheNextPlay) {
  ASSERT_TRUE(player_.Open(Scale(50)));
  ASSERT_TRUE(player_.Play(false));
  stream()->Advance(205 * kMs);
  ASSERT_GT(sink_.notes().size(), 20u);
  ASSERT_TRUE(player_.Stop(true));
  EXPECT_FALSE(player_.IsPlaying());
  EXPECT_TRUE(player_.IsOpen());
  // The reopen happens inside Stop, which leaves the new stream filled and paused just as Open
  // does.
  EXPECT_EQ(device_.openCount(), 2);
  EXPECT_EQ(stream()->queuedBuffers(), 2u);
  EXPECT_FALSE(stream()->running());
  sink_.Clear();
  ASSERT_TRUE(player_.Play(false));
  stream()->Advance(0);
  EXPECT_EQ(sink_.notes(), std::vector<std::uint32_t>({On(0, 40)}));  // from the beginning
  // Play while playing also starts over.
  stream()->Advance(15 * kMs);
  sink_.Clear();
  ASSERT_TRUE(player_.Play(false));
  stream()->Advance(0);
  EXPECT_EQ(sink_.notes(), std::vector<std::uint32_t>({On(0, 40)}));
}

TEST_F(MidiPlayerTest, StopWithoutReopenClosesAndPlayFails) {
  ASSERT_TRUE(player_.Open(Scale(5)));
  ASSERT_TRUE(player_.Play(false));
  stream()->Advance(12 * kMs);
  ASSERT_TRUE(player_.Stop(false));
  EXPECT_FALSE(player_.IsOpen());
  // The stream is gone after a stop without reopen, so a pointer kept from before would dangle.
  EXPECT_EQ(stream(), nullptr);
  EXPECT_FALSE(player_.Play(false));
  EXPECT_TRUE(player_.Stop(false));  // stopping again is harmless
}

TEST_F(MidiPlayerTest, AChannelVolumeControllerIsReported) {
  MidiTrack t;
  // Controller 7 is the channel volume, reported as a whole percentage: 127 gives 100, and 64 *
  // 100 / 127 gives 50. Controller 10 must leave the volume as it is.
  t.Tempo(0, kTempo).Event(0, {0xB3, 7, 127}).Event(5, {0xB5, 7, 64}).Event(0, {0xB5, 10, 0}).End();
  FakeWindow window;
  ASSERT_TRUE(player_.Open(MidiFileBytes(0, kDivision, {t}), &window));
  ASSERT_TRUE(player_.Play(false));
  stream()->Advance(0);
  EXPECT_EQ(player_.ChannelVolume(3), 100u);
  ASSERT_EQ(window.posts.size(), 1u);
  // The channel is in the low word and the percentage in the high word.
  EXPECT_EQ(window.posts[0], std::make_tuple(WM_MIDI_CHANNEL_VOLUME, reinterpret_cast<std::uintptr_t>(&player_),
                                             std::intptr_t{3 | 100 << 16}));
  window.live = false;  // a window that is gone is not posted to
  // The volume is still tracked when there is no window left to tell.
  stream()->Advance(5 * kMs);
  EXPECT_EQ(player_.ChannelVolume(5), 50u);
  EXPECT_EQ(window.posts.size(), 1u);
  // Channels run from 0 to 15; one out of range reads as 0.
  EXPECT_EQ(player_.ChannelVolume(16), 0u);
}

TEST_F(MidiPlayerTest, MalformedFilesAreRefusedWithTheirLogText) {
  // Puts `data` into a one-track file of format 0 with a correct chunk length, so that only the
  // track's content is at fault. The header takes 22 bytes, so cutting such a file to 24 leaves
  // two bytes of data.
  auto withTrack = [](const std::string& data) {
    std::string f("MThd\0\0\0\x06\0\0\0\x01\0\x64MTrk", 18);
    packaging::PutBigEndian(f, static_cast<std::uint32_t>(data.size()), 4);
    return f + data;
  };
  struct Case {
    const char* name;
    std::string bytes;
    const char* logText;
  };
  // Strings holding zero bytes are given a length, as a plain literal would stop at the first
  // zero. The chunk length 0xFFFFFFF0 tests the bounds check: 22 plus that wraps to 6 in 32 bits.
  // The "\r\n" in some texts tells "truncated" from "truncated (length)".
  const Case cases[] = {
      {"empty", "", "no MThd header"},
      {"bad header length", std::string("MThd\0\0\0\x07\0\0\0\x01\0\x64\0", 15), "no MThd header"},
      {"not a MIDI file", "RIFF....WAVEfmt ", "no MThd header"},
      {"missing track", std::string("MThd\0\0\0\x06\0\x01\0\x02\0\x64", 14), "track 0 is not an MTrk chunk"},
      {"foreign chunk", std::string("MThd\0\0\0\x06\0\0\0\x01\0\x64MTrX\0\0\0\0", 22), "not an MTrk chunk"},
      {"truncated chunk", withTrack(std::string("\0\x90\x3C\x64", 4)).substr(0, 24), "runs past the end"},
      {"absurd chunk length", std::string("MThd\0\0\0\x06\0\0\0\x01\0\x64MTrk\xFF\xFF\xFF\xF0\0", 23),
       "runs past the end"},
      {"no first delta", withTrack("\x81"), "has no first delta time"},
      {"running status at the start", withTrack(std::string("\0\x3C\x64", 3)),
       "Reference to missing running status."},
      {"absurd SysEx length", withTrack(std::string("\0\xF0\xFF\xFF\xFF\x7F\x01", 7)), "SysEx event truncated\r\n"},
      {"SysEx length cut", withTrack(std::string("\0\xF0\x81", 3)), "SysEx event truncated (length)"},
      {"absurd meta length", withTrack(std::string("\0\xFF\x01\x8F\xFF\xFF\x7F\x41", 8)), "Meta event truncated\r\n"},
      {"meta length cut", withTrack(std::string("\0\xFF\x01", 3)), "Meta event truncated (length)"},
      {"system byte", withTrack(std::string("\0\xF1\x01", 3)), "its first events cannot be read"},
      {"note cut short", withTrack(std::string("\0\x90\x3C", 3)), "its first events cannot be read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts each case with no log, so that a match cannot come from an earlier case.
    fs_.RemoveFile("/prog/Game20150120.log");
    MidiStreamPlayer player;
    EXPECT_FALSE(player.Open(std::vector<std::uint8_t>(c.bytes.begin(), c.bytes.end())));
    EXPECT_FALSE(player.IsOpen());
    EXPECT_FALSE(player.Play(false));
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_NE(Log().find(c.logText), std::string::npos) << Log();
  }
  // A refused player takes a good file afterwards.
  MidiStreamPlayer player;
  EXPECT_FALSE(player.Open({}));
  EXPECT_TRUE(player.Open(Scale(1)));
}

TEST_F(MidiPlayerTest, AReadErrorLaterInThePieceEndsItWithItsText) {
  MidiTrack t;
  t.Tempo(0, kTempo);
  for (int i = 0; i < 200; ++i) t.NoteOn(1, 0, 60).NoteOff(1, 0, 60);
  t.Delta(1).Bytes({0xFF, 0x01, 0x7F, 'x'});  // a text that claims 127 bytes
  ASSERT_TRUE(player_.Open(MidiFileBytes(0, kDivision, {t})));
  // Open reads only as far as its two buffers reach, so the bad event behind 400 messages has not
  // been met yet.
  EXPECT_EQ(Log().find("truncated"), std::string::npos);
  ASSERT_TRUE(player_.Play(false));
  PlayOut();
  // The buffers queued before the error play; the one being filled when
  // it came is dropped.
  EXPECT_GT(sink_.notes().size(), 300u);
  EXPECT_LT(sink_.notes().size(), 400u);
  EXPECT_FALSE(player_.IsPlaying());
  EXPECT_NE(Log().find("MIDI track 0: Meta event truncated"), std::string::npos) << Log();
}

TEST_F(MidiPlayerTest, ADeviceThatCannotOpenLeavesThePlayerClosed) {
  device_.SetUnavailable(true);
  EXPECT_FALSE(player_.Open(Scale(2)));
  EXPECT_FALSE(player_.IsOpen());
  EXPECT_FALSE(player_.Play(false));
}

// A stream that loses the buffers it is told to hand back on a stop.
class LosingStream : public port::MidiStream {
 public:
  LosingStream(port::MidiSink& sink, port::MidiStreamCallback callback, void* instance)
      : MidiStream(sink, callback, instance) {}
  // Closes under the lock while this class's overrides are still in force; in the base destructor
  // virtual calls would no longer reach them.
  ~LosingStream() override {
    std::unique_lock<std::mutex> lock(mutex_);
    CloseQuietly(lock);
  }

 protected:
  std::uint64_t ClockMicros() override { return 0; }
  // Hands nothing back, so the player's wait in Stop has to run into its limit.
  void AfterFlush(std::unique_lock<std::mutex>&) override {}
};

class LosingDevice : public port::MidiDevice {
 public:
  int OpenStream(std::uint32_t, port::MidiStreamCallback callback, void* instance,
                 std::unique_ptr<port::MidiStream>& out) override {
    // The stream is given a reference to this device's sink, so the device must outlive it.
    out = std::make_unique<LosingStream>(sink_, callback, instance);
    return port::kMidiOk;
  }
  port::NullMidiSink sink_;
};

TEST_F(MidiPlayerTest, StopGivesUpWaitingForLostBuffersAfterTwoSeconds) {
  // Declared before the player so that the player, and its stream, are destroyed first.
  LosingDevice losing;
  port::ScopedMidiDevice scope(losing);
  MidiStreamPlayer player;
  ASSERT_TRUE(player.Open(Scale(20)));
  ASSERT_TRUE(player.Play(false));
  // Measured on the real steady clock, since nothing here advances the fixture's one.
  auto start = std::chrono::steady_clock::now();
  // Stop reports success and closes even though the buffers are lost; the log alone tells of it.
  EXPECT_TRUE(player.Stop(false));
  auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_LT(waited, std::chrono::milliseconds(MIDI_STOP_WAIT_MS + 500));
  EXPECT_FALSE(player.IsPlaying());
  EXPECT_FALSE(player.IsOpen());
  EXPECT_NE(Log().find("did not hand its buffers back"), std::string::npos);
}

// The real device thread: the player's callbacks come from another thread.
TEST_F(MidiPlayerTest, PlaysToTheEndOnADeviceThreadAndStopsPromptly) {
  auto owned = std::make_unique<RecordingMidiSink>();
  // Taken before the move: the device then owns the sink, and the reference holds for as long as
  // the device lives.
  RecordingMidiSink& sink = *owned;
  port::ThreadedMidiDevice threaded(std::move(owned));
  port::ScopedMidiDevice scope(threaded);
  MidiTrack fast;  // 200 notes a tenth of a millisecond apart
  // 10000 us over 100 ticks makes a tick 100 us, so the whole tune lasts about 20 ms.
  fast.Tempo(0, 10000);
  for (int i = 0; i < 200; ++i) fast.NoteOn(1, 0, 60).NoteOff(0, 0, 60);
  fast.End();
  MidiStreamPlayer player;
  ASSERT_TRUE(player.Open(MidiFileBytes(0, kDivision, {fast})));
  ASSERT_TRUE(player.Play(false));
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // The device thread clears the playing flag, so the test polls for it; the deadline turns a hang
  // into a failure.
  while (player.IsPlaying() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_FALSE(player.IsPlaying());
  EXPECT_EQ(sink.notes().size(), 400u);

  // Once more, stopped in the middle of a long tune.
  ASSERT_TRUE(player.Play(false));
  EXPECT_TRUE(player.IsPlaying());
  MidiStreamPlayer slow;
  // A second player shares the device with the first. Its tune lasts 1000 * 10 ms = 10 s, so the
  // stop after 30 ms falls well inside it.
  ASSERT_TRUE(slow.Open(Scale(1000)));
  ASSERT_TRUE(slow.Play(false));
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(slow.Stop(true));
  // Staying under the wait limit shows that the buffers came back, not that the wait ran out.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(MIDI_STOP_WAIT_MS));
  EXPECT_FALSE(slow.IsPlaying());
  EXPECT_TRUE(player.Stop(false));
  EXPECT_EQ(Log().find("did not hand its buffers back"), std::string::npos);
}

}  // namespace
