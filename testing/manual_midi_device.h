// MIDI streams a test steps by hand: install the device with
// port::ScopedMidiDevice.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

#include "port/midi_stream.h"

namespace ksl_testing {

class ManualMidiDevice;

// A stream that plays only when the test advances it, and calls back on the
// test's thread (Stop and Reset report the returned buffers before they
// return).
class ManualMidiStream : public port::MidiStream {
 public:
  ManualMidiStream(ManualMidiDevice* device, port::MidiSink& sink, port::MidiStreamCallback callback, void* instance);
  ~ManualMidiStream() override;

  // Moves the clock on by `micros` and plays what fell due on the way; the
  // stream time moves only while the stream runs.
  void Advance(std::uint64_t micros);
  // Moves the clock to the next event and plays it (with all that is due at
  // the same time); false when the stream is paused or nothing is queued.
  bool PlayNext();
  std::uint64_t timeMicros();

 protected:
  std::uint64_t ClockMicros() override { return clock_; }
  void AfterFlush(std::unique_lock<std::mutex>& lock) override { ReportFlushed(lock); }

 private:
  friend class ManualMidiDevice;
  ManualMidiDevice* device_;
  std::uint64_t clock_ = 0;
};

// Opens manual streams over one sink and keeps the one opened last.
class ManualMidiDevice : public port::MidiDevice {
 public:
  explicit ManualMidiDevice(port::MidiSink& sink) : sink_(sink) {}
  ~ManualMidiDevice() override;
  int OpenStream(std::uint32_t deviceId, port::MidiStreamCallback callback, void* instance,
                 std::unique_ptr<port::MidiStream>& out) override;
  // The stream opened last, while it exists; else none.
  ManualMidiStream* stream() { return last_; }
  int openCount() const { return openCount_; }
  // While set, opening fails with kMidiNoDevice.
  void SetUnavailable(bool unavailable) { unavailable_ = unavailable; }

 private:
  friend class ManualMidiStream;
  port::MidiSink& sink_;
  ManualMidiStream* last_ = nullptr;
  int openCount_ = 0;
  bool unavailable_ = false;
};

}  // namespace ksl_testing
