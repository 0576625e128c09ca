// MIDI output as a stream of timed events. The client queues buffers of
// 12-byte stream events; the stream plays them in order, each after its
// delta time in ticks (converted by the time division and the current
// tempo), hands the channel messages to a synthesizer sink, reports events
// flagged for a callback and hands every buffer back when it is done, also
// when the stream is stopped or reset.
//
// A stream opens paused and plays after Restart. Callbacks never run under
// the stream's own lock, so a callback may queue the next buffer.
//
// A device opens streams; the one here plays each on a device thread of
// its own in real time. Other kinds (a test's, stepped by hand) derive
// from MidiStream and play through its protected interface.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "port/service_slot.h"

namespace port {

// --- Records -----------------------------------------------------------------

// A buffer handed to the stream. The stream reads `bytesRecorded` bytes of
// events from `data`; `offset` tells a position callback where its event is.
struct MidiHeader {
  std::uint8_t* data = nullptr;
  std::uint32_t bufferLength = 0;
  std::uint32_t bytesRecorded = 0;
  std::uintptr_t user = 0;
  std::uint32_t flags = 0;
  std::uint32_t offset = 0;
};

// MidiHeader flags.
constexpr std::uint32_t kMidiHeaderDone = 0x1;
constexpr std::uint32_t kMidiHeaderPrepared = 0x2;
constexpr std::uint32_t kMidiHeaderInQueue = 0x4;

// One stream event as it lies in a buffer (little-endian words).
struct MidiStreamEvent {
  std::uint32_t deltaTime;  // ticks since the previous event of the stream
  std::uint32_t streamId;   // 0
  std::uint32_t event;      // type in the top byte, parameters below
};
static_assert(sizeof(MidiStreamEvent) == 12);

// The event word: a type in bits 24..29, two flags above it.
constexpr std::uint32_t kMidiEventCallback = 0x40000000;  // report it when played
constexpr std::uint32_t kMidiEventLong = 0x80000000;      // a parameter block of (event & 0xFFFFFF) bytes follows
constexpr std::uint32_t kMidiEventShortMessage = 0x00;    // status | data1 << 8 | data2 << 16
constexpr std::uint32_t kMidiEventTempo = 0x01;           // microseconds per quarter note
constexpr std::uint32_t kMidiEventNop = 0x02;
inline std::uint32_t MidiEventType(std::uint32_t event) { return (event >> 24) & 0x3F; }

// Messages of the stream callback.
constexpr std::uint32_t kMidiStreamOpened = 967;
constexpr std::uint32_t kMidiStreamClosed = 968;
constexpr std::uint32_t kMidiStreamDone = 969;      // a buffer is handed back
constexpr std::uint32_t kMidiStreamPosition = 970;  // a flagged event was played; header->offset is its place

using MidiStreamCallback = void (*)(std::uint32_t message, void* instance, MidiHeader* header);

// Results of the stream operations.
constexpr int kMidiOk = 0;
constexpr int kMidiNoDevice = 2;
constexpr int kMidiBadHandle = 5;
constexpr int kMidiBadParameter = 11;
constexpr int kMidiUnprepared = 64;
constexpr int kMidiStillPlaying = 65;
constexpr int kMidiWrongThread = 66;  // an operation its own callback may not call (Close)

// The device id of the default MIDI output.
constexpr std::uint32_t kMidiMapper = 0xFFFFFFFFu;

// --- Sinks -------------------------------------------------------------------

// Where a stream's channel messages go (status | data1 << 8 | data2 << 16).
// Called on the stream's playing thread.
class MidiSink {
 public:
  virtual ~MidiSink() = default;
  virtual void ShortMessage(std::uint32_t message) = 0;
};

// Drops every message: for a machine without a synthesizer.
class NullMidiSink : public MidiSink {
 public:
  void ShortMessage(std::uint32_t) override {}
};

// --- Streams and devices -----------------------------------------------------

class MidiSequencer;

class MidiStream {
 public:
  virtual ~MidiStream();
  MidiStream(const MidiStream&) = delete;
  MidiStream& operator=(const MidiStream&) = delete;

  // Ticks per quarter note, or with the top bit set SMPTE frames per
  // second (negated, high byte) and ticks per frame (low byte); 96 until
  // set.
  int SetTimeDivision(std::uint32_t division);
  int PrepareHeader(MidiHeader& header);
  // Fails with kMidiStillPlaying while the buffer is queued.
  int UnprepareHeader(MidiHeader& header);
  // Queues a prepared buffer behind the others.
  int Out(MidiHeader& header);
  // Plays from the current position (a new stream starts paused).
  int Restart();
  // Holds the position; the sounding notes are silenced.
  int Pause();
  // Silences the notes, hands every queued buffer back as done, rewinds
  // the position and leaves the stream paused.
  int Stop();
  // As Stop, and also resets the controllers of every channel.
  int Reset();
  // Closes the stream; fails while buffers are queued, and when called
  // from the stream's own callback. Buffers handed back by Stop or Reset
  // are reported before kMidiStreamClosed.
  int Close();

  std::uint32_t timeDivision() const;
  std::uint32_t tempo() const;  // microseconds per quarter note
  bool running() const;
  std::size_t queuedBuffers() const;

 protected:
  MidiStream(MidiSink& sink, MidiStreamCallback callback, void* instance);

  // The stream kind's own clock in microseconds (real or stepped); the
  // stream time runs on it only while the stream is running. Under the lock.
  virtual std::uint64_t ClockMicros() = 0;
  // There is new work for the playing thread (called under the lock).
  virtual void Wake() {}
  // After Stop or Reset: the returned buffers are to be reported.
  virtual void AfterFlush(std::unique_lock<std::mutex>& lock) = 0;
  // Ends the playing thread, if any, before the stream closes; false when
  // called on that thread itself.
  virtual bool EndPlaying(std::unique_lock<std::mutex>&) { return true; }

  // Stream time (microseconds since the start, paused time not counted).
  std::uint64_t StreamMicros();
  // Plays every event due by the stream time and reports what they raise,
  // outside the lock. The lock is held on entry and on return.
  void PlayDue(std::unique_lock<std::mutex>& lock);
  // Reports the buffers that Stop and Reset handed back.
  void ReportFlushed(std::unique_lock<std::mutex>& lock);
  // Stream time of the next event to play; UINT64_MAX when none.
  std::uint64_t NextDueMicros() const;
  bool IsRunning() const { return running_; }
  // Closes without callbacks (for destructors of the stream kinds).
  void CloseQuietly(std::unique_lock<std::mutex>& lock);

  mutable std::mutex mutex_;
  bool closed_ = false;

 private:
  int Flush(bool resetControllers);
  void SetRunning(bool running);

  std::unique_ptr<MidiSequencer> sequencer_;
  MidiStreamCallback callback_;
  void* instance_;
  bool running_ = false;
  std::uint64_t pausedAt_ = 0;     // stream time when it last stopped running
  std::uint64_t resumedClock_ = 0; // the kind's clock when it last started running
};

// Opens streams on a MIDI output.
class MidiDevice {
 public:
  virtual ~MidiDevice() = default;
  // Opens a stream on the device (kMidiMapper: the default output); the
  // callback gets kMidiStreamOpened before this returns.
  virtual int OpenStream(std::uint32_t deviceId, MidiStreamCallback callback, void* instance,
                         std::unique_ptr<MidiStream>& out) = 0;
};

// Streams that play in real time, each on a device thread of its own, into
// one sink.
class ThreadedMidiDevice : public MidiDevice {
 public:
  explicit ThreadedMidiDevice(std::unique_ptr<MidiSink> sink);
  int OpenStream(std::uint32_t deviceId, MidiStreamCallback callback, void* instance,
                 std::unique_ptr<MidiStream>& out) override;
  MidiSink& sink() { return *sink_; }

 private:
  std::unique_ptr<MidiSink> sink_;
};

// The MIDI device in use: the system's unless a test installed another
// (ScopedMidiDevice, for the lifetime of that object).
MidiDevice& SystemMidiDevice();
ServiceSlot<MidiDevice>& MidiDeviceSlot();
inline MidiDevice& CurrentMidiDevice() { return MidiDeviceSlot().Current(); }
using ScopedMidiDevice = ScopedService<MidiDevice, MidiDeviceSlot>;

}  // namespace port
