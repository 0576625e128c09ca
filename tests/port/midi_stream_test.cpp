/*
 * Tests MIDI streams under two kinds of clock. The ManualStreamTest cases step a stream by hand
 * with Advance and check to the microsecond when short messages reach a RecordingMidiSink; the
 * ThreadedStreamTest cases play in real time and wait on an event. In both, a header is prepared,
 * queued with Out and played once Restart is called, while the stream reports opening, flagged
 * events, finished buffers and closing through Calls::Callback. Headers and their bytes belong to
 * the test and must stay alive while queued. The last tests render sound through the FluidSynth
 * sink.
 */
#include "port/midi_stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <vector>

#include "port/files.h"
#include "port/midi_synth.h"
#include "port/sync.h"
#include "testing/manual_midi_device.h"
#include "tests/support/recording_midi_sink.h"
#include "tests/support/skip_missing.h"

namespace port {
namespace {

using testing_support::RecordingMidiSink;

constexpr std::uint32_t kNoteOn = 0x90;
constexpr std::uint32_t kNoteOff = 0x80;

// Packs a short message with the status in the low byte, then key, then velocity: Note(0x90, 60)
// is 0x643C90. The top byte stays zero, because stream events keep their type there.
std::uint32_t Note(std::uint32_t status, std::uint32_t key, std::uint32_t velocity = 100) {
  return status | key << 8 | velocity << 16;
}
// The tempo must fit in the low 24 bits, or it would spill into the event type in the top byte.
std::uint32_t Tempo(std::uint32_t microsPerQuarter) { return kMidiEventTempo << 24 | microsPerQuarter; }

// A buffer of stream events and its header.
struct Buffer {
  // The header points into this object's own bytes and the stream keeps the header's address, so a
  // Buffer must not be copied and used in place of the original, nor have its bytes resized after
  // this.
  explicit Buffer(std::vector<MidiStreamEvent> events, std::uint32_t extraBytes = 0) {
    bytes.resize(events.size() * sizeof(MidiStreamEvent) + extraBytes);
    if (!events.empty()) std::memcpy(bytes.data(), events.data(), events.size() * sizeof(MidiStreamEvent));
    header.data = bytes.data();
    header.bufferLength = static_cast<std::uint32_t>(bytes.size());
    header.bytesRecorded = header.bufferLength;
  }
  std::vector<std::uint8_t> bytes;
  MidiHeader header;
};

// What a stream reported through its callback.
struct Calls {
  struct Call {
    std::uint32_t message;
    MidiHeader* header;
    std::uint32_t offset;
  };
  // The offset is copied at the time of the call, because the stream rewrites it in the same
  // header for the next flagged event. onCall runs with the mutex held, so it must not call Of or
  // do anything that reports to the same Calls on this thread: the mutex is not recursive.
  static void Callback(std::uint32_t message, void* instance, MidiHeader* header) {
    auto* calls = static_cast<Calls*>(instance);
    std::lock_guard<std::mutex> guard(calls->mutex);
    calls->list.push_back({message, header, header ? header->offset : 0});
    if (calls->onCall) calls->onCall(message, header);
  }
  std::vector<Call> Of(std::uint32_t message) {
    std::lock_guard<std::mutex> guard(mutex);
    std::vector<Call> out;
    for (const Call& c : list)
      if (c.message == message) out.push_back(c);
    return out;
  }
  std::mutex mutex;
  std::vector<Call> list;
  std::function<void(std::uint32_t, MidiHeader*)> onCall;
};

// With division 100 and a tempo of 100000 us per quarter note (the first
// event of the buffers that rely on it) a tick is one millisecond.
class ManualStreamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(device_.OpenStream(kMidiMapper, &Calls::Callback, &calls_, owned_), kMidiOk);
    stream_ = device_.stream();
    // owned_ holds the stream and stream_ is a plain pointer to the same object, kept for the
    // manual controls such as Advance that the MidiStream interface is not used for here.
    ASSERT_EQ(stream_, owned_.get());
    ASSERT_EQ(stream_->SetTimeDivision(100), kMidiOk);
  }
  void Queue(Buffer& b) {
    ASSERT_EQ(stream_->PrepareHeader(b.header), kMidiOk);
    ASSERT_EQ(stream_->Out(b.header), kMidiOk);
  }

  RecordingMidiSink sink_;
  ksl_testing::ManualMidiDevice device_{sink_};
  Calls calls_;
  std::unique_ptr<MidiStream> owned_;
  ksl_testing::ManualMidiStream* stream_ = nullptr;
};

TEST_F(ManualStreamTest, OpensPausedAndPlaysEachEventAtItsTime) {
  EXPECT_EQ(calls_.Of(kMidiStreamOpened).size(), 1u);
  Buffer b({{0, 0, Tempo(100000)}, {0, 0, Note(kNoteOn, 60)}, {10, 0, Note(kNoteOff, 60)}, {5, 0, Note(kNoteOn, 62)}});
  Queue(b);
  // This second must not count: the final time below is 15000, the sum of the steps taken after
  // Restart alone.
  stream_->Advance(1000000);  // paused: time stands still
  EXPECT_TRUE(sink_.messages().empty());
  EXPECT_FALSE(stream_->running());

  ASSERT_EQ(stream_->Restart(), kMidiOk);
  stream_->Advance(0);
  EXPECT_EQ(sink_.messages(), std::vector<std::uint32_t>({Note(kNoteOn, 60)}));
  // The note off is due ten ticks, or 10000 microseconds, after the start. Stopping one short and
  // then adding one pins the moment exactly; the next note follows five ticks later, at 15000.
  stream_->Advance(9999);
  EXPECT_EQ(sink_.messages().size(), 1u);
  stream_->Advance(1);
  EXPECT_EQ(sink_.messages().back(), Note(kNoteOff, 60));
  EXPECT_TRUE(calls_.Of(kMidiStreamDone).empty());
  stream_->Advance(5000);
  EXPECT_EQ(sink_.messages().back(), Note(kNoteOn, 62));
  // The buffer is handed back once its last event played.
  ASSERT_EQ(calls_.Of(kMidiStreamDone).size(), 1u);
  EXPECT_EQ(calls_.Of(kMidiStreamDone)[0].header, &b.header);
  EXPECT_TRUE(b.header.flags & kMidiHeaderDone);
  EXPECT_FALSE(b.header.flags & kMidiHeaderInQueue);
  EXPECT_EQ(stream_->timeMicros(), 15000u);
}

TEST_F(ManualStreamTest, ATempoEventChangesTheTimeOfTheFollowingEvents) {
  Buffer b({{0, 0, Tempo(100000)}, {10, 0, Note(kNoteOn, 60)}, {0, 0, Tempo(200000)}, {10, 0, Note(kNoteOn, 61)}});
  Queue(b);
  stream_->Restart();
  stream_->Advance(10000);
  EXPECT_EQ(sink_.messages().size(), 1u);
  EXPECT_EQ(stream_->tempo(), 200000u);
  // 200000 microseconds per quarter over 100 ticks gives 2000 a tick, so the second note comes
  // 20000 after the tempo change.
  stream_->Advance(19999);  // ten ticks now take 20 ms
  EXPECT_EQ(sink_.messages().size(), 1u);
  stream_->Advance(1);
  EXPECT_EQ(sink_.messages().size(), 2u);
}

TEST_F(ManualStreamTest, DivisionsAndTheirTickLengths) {
  struct Case {
    std::uint32_t division;
    int result;
    std::uint64_t microsFor10Ticks;  // at the default tempo of 500000 us per quarter
  };
  // A plain division gives ticks per quarter: 10 * 500000 / 96 is 52083 after truncation. With the
  // top bit set, the high byte is a negative frame rate and the low byte the ticks per frame:
  // 0xE728 is -25 and 40, so 1000 ticks a second and 10 ticks in 10000 microseconds. 0xE3 is -29
  // but counts as 29.97 frames, hence 8341.
  const Case cases[] = {
      {96, kMidiOk, 52083},
      {1, kMidiOk, 5000000},
      {0xE728, kMidiOk, 10000},  // SMPTE: 25 frames of 40 ticks a second
      {0, kMidiBadParameter, 0},
      {0xE228, kMidiOk, 8333},   // 30 frames of 40 ticks
      {0xE328, kMidiOk, 8341},   // 29.97 frames (drop frame) of 40 ticks
      {0x8028, kMidiBadParameter, 0},  // 128 frames a second: no SMPTE rate
      {0xE700, kMidiBadParameter, 0},  // no ticks per frame
  };
  for (const Case& c : cases) {
    RecordingMidiSink sink;
    ksl_testing::ManualMidiDevice device(sink);
    std::unique_ptr<MidiStream> stream;
    ASSERT_EQ(device.OpenStream(kMidiMapper, nullptr, nullptr, stream), kMidiOk);
    EXPECT_EQ(stream->SetTimeDivision(c.division), c.result) << c.division;
    if (c.result != kMidiOk) {
      // A refused division leaves the default of 96 in force.
      EXPECT_EQ(stream->timeDivision(), 96u);
      continue;
    }
    Buffer b({{10, 0, Note(kNoteOn, 60)}});
    stream->PrepareHeader(b.header);
    stream->Out(b.header);
    stream->Restart();
    // Moves straight to the next event, so the stream's time is then exactly the length of its ten
    // ticks.
    ASSERT_TRUE(device.stream()->PlayNext());
    EXPECT_EQ(device.stream()->timeMicros(), c.microsFor10Ticks) << c.division;
  }
}

TEST_F(ManualStreamTest, FlaggedEventsAreReportedWithTheirPlace) {
  Buffer b({{0, 0, Note(kNoteOn, 60)}, {0, 0, kMidiEventCallback | (0xB3 | 7 << 8 | 127 << 16)}, {0, 0, kMidiEventCallback | kMidiEventNop << 24}});
  Queue(b);
  stream_->Restart();
  stream_->Advance(0);
  auto positions = calls_.Of(kMidiStreamPosition);
  ASSERT_EQ(positions.size(), 2u);
  EXPECT_EQ(positions[0].header, &b.header);
  // Offsets count bytes from the start of the buffer to the flagged event. Events without
  // parameters take 12 bytes, so the second is at 12 and the third at 24; the first carries no
  // flag and is not reported.
  EXPECT_EQ(positions[0].offset, 12u);
  EXPECT_EQ(positions[1].offset, 24u);
  // The controller was played; the no-operation was not sent.
  EXPECT_EQ(sink_.messages(), std::vector<std::uint32_t>({Note(kNoteOn, 60), 0xB3 | 7 << 8 | 127 << 16}));
}

TEST_F(ManualStreamTest, LongEventsAndAPartialEventAreSkipped) {
  // A long event with 5 bytes of parameters (padded to 8), then a short
  // message, then 7 stray bytes that make no event.
  std::vector<std::uint8_t> raw;
  auto put = [&](MidiStreamEvent e) {
    raw.resize(raw.size() + 12);
    std::memcpy(raw.data() + raw.size() - 12, &e, 12);
  };
  // The low bits hold the true parameter length, 5, but the next event starts after the padded 8:
  // at 12 + 8 = 20, not 17.
  put({0, 0, kMidiEventLong | 5});
  raw.insert(raw.end(), {0xF0, 1, 2, 3, 0xF7, 0, 0, 0});
  put({0, 0, Note(kNoteOn, 64)});
  raw.insert(raw.end(), 7, 0x90);
  MidiHeader h;
  // Taken only after the last insert, since growing the vector may move its bytes.
  h.data = raw.data();
  h.bufferLength = h.bytesRecorded = static_cast<std::uint32_t>(raw.size());
  ASSERT_EQ(stream_->PrepareHeader(h), kMidiOk);
  ASSERT_EQ(stream_->Out(h), kMidiOk);
  stream_->Restart();
  stream_->Advance(0);
  EXPECT_EQ(sink_.messages(), std::vector<std::uint32_t>({Note(kNoteOn, 64)}));
  EXPECT_EQ(calls_.Of(kMidiStreamDone).size(), 1u);
}

TEST_F(ManualStreamTest, HeaderRulesAndCloseWhileQueued) {
  Buffer b({{0, 0, Note(kNoteOn, 60)}});
  EXPECT_EQ(stream_->Out(b.header), kMidiUnprepared);
  MidiHeader empty;
  EXPECT_EQ(stream_->PrepareHeader(empty), kMidiBadParameter);
  ASSERT_EQ(stream_->PrepareHeader(b.header), kMidiOk);
  // More recorded bytes than the buffer holds would let playback read past its end, so Out refuses
  // the header.
  b.header.bytesRecorded = b.header.bufferLength + 1;
  EXPECT_EQ(stream_->Out(b.header), kMidiBadParameter);
  b.header.bytesRecorded = b.header.bufferLength;
  ASSERT_EQ(stream_->Out(b.header), kMidiOk);
  EXPECT_EQ(stream_->Out(b.header), kMidiStillPlaying);
  EXPECT_EQ(stream_->UnprepareHeader(b.header), kMidiStillPlaying);
  // Close is refused while a buffer is queued. Reset hands the buffer back, and only then can it
  // be unprepared and the stream closed.
  EXPECT_EQ(stream_->Close(), kMidiStillPlaying);
  ASSERT_EQ(stream_->Reset(), kMidiOk);
  EXPECT_EQ(stream_->UnprepareHeader(b.header), kMidiOk);
  EXPECT_EQ(stream_->Close(), kMidiOk);
  EXPECT_EQ(calls_.Of(kMidiStreamClosed).size(), 1u);
  // The header is unprepared by now as well, so this result shows that the closed stream is
  // noticed before the header is looked at.
  EXPECT_EQ(stream_->Out(b.header), kMidiBadHandle);
  EXPECT_EQ(stream_->Restart(), kMidiBadHandle);
}

TEST_F(ManualStreamTest, StopHandsEveryBufferBackInOrderAndRewinds) {
  Buffer a({{0, 0, Note(kNoteOn, 60)}, {50, 0, Note(kNoteOff, 60)}});
  Buffer b({{10, 0, Note(kNoteOn, 61)}});
  Queue(a);
  Queue(b);
  stream_->Restart();
  // No tempo event here, so a tick is 500000 / 100 = 5000 microseconds. After 20000 the first
  // buffer still waits for its note off at 250000 and the second has not begun, yet both must come
  // back.
  stream_->Advance(20000);
  ASSERT_EQ(stream_->Stop(), kMidiOk);
  auto done = calls_.Of(kMidiStreamDone);
  ASSERT_EQ(done.size(), 2u);  // reported before Stop returned
  EXPECT_EQ(done[0].header, &a.header);
  EXPECT_EQ(done[1].header, &b.header);
  EXPECT_EQ(stream_->queuedBuffers(), 0u);
  EXPECT_FALSE(stream_->running());
  EXPECT_EQ(stream_->timeMicros(), 0u);
  // The sounding note was ended: all notes off on every channel.
  auto messages = sink_.messages();
  for (std::uint32_t ch = 0; ch < 16; ++ch)
    EXPECT_NE(std::find(messages.begin(), messages.end(), 0xB0 | ch | 123 << 8), messages.end()) << ch;
  // Controller 121 resets a channel's controllers. Stop only ends the notes, while Reset sends
  // this too, checked here on channel 0.
  EXPECT_EQ(std::count(messages.begin(), messages.end(), 0xB0 | 121 << 8), 0);
  stream_->Reset();
  messages = sink_.messages();
  EXPECT_EQ(std::count(messages.begin(), messages.end(), 0xB0 | 121 << 8), 1);
}

TEST_F(ManualStreamTest, PauseHoldsTheTimeAndSilences) {
  Buffer b({{0, 0, Tempo(100000)}, {0, 0, Note(kNoteOn, 60)}, {10, 0, Note(kNoteOff, 60)}});
  Queue(b);
  stream_->Restart();
  stream_->Advance(4000);
  ASSERT_EQ(stream_->Pause(), kMidiOk);
  EXPECT_EQ(sink_.notes().size(), 1u);
  // messages() also holds the controller messages that silence the channels, while notes() stays
  // at the one note played.
  EXPECT_GT(sink_.messages().size(), 1u);  // notes off
  stream_->Advance(60000);
  EXPECT_EQ(sink_.notes().size(), 1u);
  stream_->Restart();
  // 4000 of the 10000 microseconds had passed before the pause, so exactly 6000 remain, whatever
  // was advanced in between.
  stream_->Advance(5999);
  EXPECT_EQ(sink_.notes().size(), 1u);
  stream_->Advance(1);
  EXPECT_EQ(sink_.notes().size(), 2u);
}

TEST_F(ManualStreamTest, ABufferQueuedFromTheDoneCallbackFollowsWithoutAGap) {
  Buffer a({{0, 0, Tempo(100000)}, {0, 0, Note(kNoteOn, 60)}, {10, 0, Note(kNoteOff, 60)}});
  Buffer b({{10, 0, Note(kNoteOn, 61)}});
  // Prepared beforehand, so the callback below has only to queue it.
  ASSERT_EQ(stream_->PrepareHeader(b.header), kMidiOk);
  calls_.onCall = [&](std::uint32_t message, MidiHeader* h) {
    if (message == kMidiStreamDone && h == &a.header) {
      EXPECT_EQ(stream_->Out(b.header), kMidiOk);
    }
  };
  Queue(a);
  stream_->Restart();
  stream_->Advance(1000000);  // one long step: b's note falls 10 ms after a's last event
  ASSERT_EQ(sink_.notes().size(), 3u);
  EXPECT_EQ(calls_.Of(kMidiStreamDone).size(), 2u);
  EXPECT_EQ(calls_.Of(kMidiStreamDone)[1].header, &b.header);

  // A buffer that comes after the queue ran dry starts when it comes.
  Buffer c({{5, 0, Note(kNoteOn, 62)}});
  Queue(c);
  // Neither b nor c sets a tempo, so the 1 ms tick from a carries over. The delta of c counts from
  // when it was queued; counted from the end of b, long past, its note would be due at once.
  stream_->Advance(4999);
  EXPECT_EQ(sink_.notes().size(), 3u);
  stream_->Advance(1);
  EXPECT_EQ(sink_.notes().size(), 4u);
}

TEST_F(ManualStreamTest, AbsurdDeltasWaitWithoutWrapping) {
  Buffer b({{0xFFFFFFFFu, 0, Note(kNoteOn, 60)}, {0xFFFFFFFFu, 0, Note(kNoteOn, 61)}});
  Queue(b);
  stream_->SetTimeDivision(1);
  stream_->Restart();
  // The first note is due after about 2.1 * 10^15 microseconds, which does not fit in 32 bits,
  // against the 3.6 * 10^9 of this hour. Neither note may sound early through an overflow.
  stream_->Advance(3600ull * 1000000);
  EXPECT_TRUE(sink_.messages().empty());
  EXPECT_EQ(stream_->Stop(), kMidiOk);
  EXPECT_EQ(calls_.Of(kMidiStreamDone).size(), 1u);
}

TEST(ManualMidiDevice, KeepsTheLastStreamAndCanRefuse) {
  RecordingMidiSink sink;
  ksl_testing::ManualMidiDevice device(sink);
  ScopedMidiDevice scope(device);
  EXPECT_EQ(&CurrentMidiDevice(), &device);
  std::unique_ptr<MidiStream> a, b;
  ASSERT_EQ(device.OpenStream(kMidiMapper, nullptr, nullptr, a), kMidiOk);
  ASSERT_EQ(device.OpenStream(0, nullptr, nullptr, b), kMidiOk);
  EXPECT_EQ(device.stream(), b.get());
  EXPECT_EQ(device.openCount(), 2);
  b.reset();
  // The device forgets a stream that is destroyed and does not fall back to the earlier one,
  // though a is still open.
  EXPECT_EQ(device.stream(), nullptr);
  std::unique_ptr<MidiStream> c;
  EXPECT_EQ(device.OpenStream(7, nullptr, nullptr, c), kMidiNoDevice);
  device.SetUnavailable(true);
  EXPECT_EQ(device.OpenStream(kMidiMapper, nullptr, nullptr, c), kMidiNoDevice);
  EXPECT_EQ(c, nullptr);
}

// --- The threaded stream -------------------------------------------------------

class ThreadedStreamTest : public ::testing::Test {
 protected:
  // Opens a stream on a device over `sink`; done_ is set at each buffer
  // handed back, after onDone ran.
  void Open(std::unique_ptr<MidiSink> sink) {
    device_ = std::make_unique<ThreadedMidiDevice>(std::move(sink));
    // Installed before the stream opens, because from then on the callback may read onCall from
    // another thread.
    calls_.onCall = [this](std::uint32_t message, MidiHeader*) {
      if (message != kMidiStreamDone) return;
      // Runs before the event is set, so a test that has waited on done_ can read what onDone
      // wrote.
      if (onDone) onDone();
      done_.Set();
    };
    ASSERT_EQ(device_->OpenStream(kMidiMapper, &Calls::Callback, &calls_, stream_), kMidiOk);
  }
  void Queue(Buffer& b) {
    ASSERT_EQ(stream_->PrepareHeader(b.header), kMidiOk);
    ASSERT_EQ(stream_->Out(b.header), kMidiOk);
  }

  std::function<void()> onDone;
  Calls calls_;
  Event done_{true, false};
  std::unique_ptr<ThreadedMidiDevice> device_;
  // Declared last and so destroyed first, while the device, the event and the call record that its
  // callback uses still exist.
  std::unique_ptr<MidiStream> stream_;
};

TEST_F(ThreadedStreamTest, PlaysInRealTimeAndHandsBuffersBack) {
  auto owned = std::make_unique<RecordingMidiSink>();
  // The device takes over the sink, so this reference holds only as long as device_ does.
  RecordingMidiSink& sink = *owned;
  Open(std::move(owned));
  ASSERT_EQ(stream_->SetTimeDivision(100), kMidiOk);
  // Ticks of 0.1 ms: the buffer lasts 3 ms.
  Buffer b({{0, 0, Tempo(10000)}, {0, 0, Note(kNoteOn, 60)}, {30, 0, Note(kNoteOff, 60)}});
  Queue(b);
  EXPECT_FALSE(done_.Wait(20));  // a stream opens paused
  ASSERT_EQ(stream_->Restart(), kMidiOk);
  ASSERT_TRUE(done_.Wait(5000));
  EXPECT_EQ(sink.notes(), std::vector<std::uint32_t>({Note(kNoteOn, 60), Note(kNoteOff, 60)}));
  EXPECT_EQ(stream_->Close(), kMidiOk);
  EXPECT_EQ(calls_.Of(kMidiStreamClosed).size(), 1u);
}

TEST_F(ThreadedStreamTest, StopWakesALongWaitAndHandsTheBufferBack) {
  Open(std::make_unique<NullMidiSink>());
  // At the default division and tempo this delta is some 129 days, so the test can finish only if
  // Stop interrupts the wait.
  Buffer b({{0x7FFFFFFF, 0, Note(kNoteOn, 60)}});  // far in the future
  Queue(b);
  stream_->Restart();
  ASSERT_EQ(stream_->Stop(), kMidiOk);
  EXPECT_EQ(stream_->queuedBuffers(), 0u);
  EXPECT_TRUE(done_.Wait(5000));
  EXPECT_EQ(stream_->Close(), kMidiOk);
  EXPECT_EQ(calls_.Of(kMidiStreamDone).size(), 1u);
}

TEST_F(ThreadedStreamTest, ItsOwnCallbackCannotCloseIt) {
  int closeResult = -1;
  // Close is called here on the thread that delivers the callback and must be refused with
  // kMidiWrongThread. The same call from the test's thread succeeds afterwards.
  onDone = [&] { closeResult = stream_->Close(); };
  Open(nullptr);  // no sink: a silent one
  Buffer b({{0, 0, Note(kNoteOn, 60)}});
  Queue(b);
  stream_->Restart();
  ASSERT_TRUE(done_.Wait(5000));
  EXPECT_EQ(closeResult, kMidiWrongThread);
  EXPECT_EQ(stream_->Close(), kMidiOk);
}

// --- The synthesizer -------------------------------------------------------------

TEST(FluidSynthSink, AMissingSoundFontIsRefusedWithItsReason) {
  std::string error;
  EXPECT_EQ(FluidSynthSink::Open("/nonexistent/font.sf2", false, error), nullptr);
  EXPECT_NE(error.find("/nonexistent/font.sf2"), std::string::npos) << error;
}

TEST(FluidSynthSink, ANoteSoundsFromTheSystemSoundFont) {
  std::string font;
  // Takes the first sound font that exists; a machine without one skips the test rather than
  // failing it.
  for (const char* path : kSystemSoundFonts)
    if (PathExists(path)) {
      font = path;
      break;
    }
  if (font.empty()) KSL_SKIP_MISSING("no General MIDI sound font installed");
  std::string error;
  auto sink = FluidSynthSink::Open(font, false, error);
  ASSERT_NE(sink, nullptr) << error;
  // Renders the next 4410 stereo frames, two samples each, and returns their highest absolute
  // value. Each call moves the synthesizer on, so the order of the calls matters.
  auto loudness = [&] {
    std::vector<std::int16_t> samples(2 * 4410);
    sink->Render(samples.data(), 4410);
    int peak = 0;
    for (std::int16_t s : samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    return peak;
  };
  // Silence is no more than the dither of the 16-bit output.
  EXPECT_LT(loudness(), 64);
  sink->ShortMessage(0xC0 | 0 << 8);  // piano
  sink->ShortMessage(Note(kNoteOn, 60, 120));
  EXPECT_GT(loudness(), 1000);
  sink->ShortMessage(0xB0 | 120 << 8);  // all sound off
  // This stretch is rendered and thrown away, so that a remainder of the note does not count in
  // the measurement after it.
  loudness();
  EXPECT_LT(loudness(), 64);
}

}  // namespace
}  // namespace port
