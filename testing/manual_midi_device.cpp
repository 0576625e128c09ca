/*
 * Plays queued MIDI events on a clock that moves only when a test steps it, by a time span or to
 * the next event. Device and stream point at each other, and whichever goes first clears the
 * other's pointer, so they may be destroyed in either order.
 */
#include "testing/manual_midi_device.h"

#include <algorithm>
#include <limits>

namespace ksl_testing {

ManualMidiStream::ManualMidiStream(ManualMidiDevice* device, port::MidiSink& sink, port::MidiStreamCallback callback,
                                   void* instance)
    : port::MidiStream(sink, callback, instance), device_(device) {}

ManualMidiStream::~ManualMidiStream() {
  if (device_ && device_->last_ == this) device_->last_ = nullptr;
  std::unique_lock<std::mutex> lock(mutex_);
  // Closed here, while this class's overrides are still in force; in the base destructor they no
  // longer are.
  CloseQuietly(lock);
}

void ManualMidiStream::Advance(std::uint64_t micros) {
  std::unique_lock<std::mutex> lock(mutex_);
  // The sum stops at the largest value instead of wrapping.
  const std::uint64_t target = clock_ + std::min(micros, std::numeric_limits<std::uint64_t>::max() - clock_);
  // Step from event to event, so that a buffer queued by a callback on the
  // way starts at the time it was queued.
  while (IsRunning() && !closed_) {
    std::uint64_t due = NextDueMicros();
    if (due == std::numeric_limits<std::uint64_t>::max()) break;
    // Due times are in stream time, so only the distance is added: clock 1000, stream 300, due 500
    // gives 1200.
    std::uint64_t dueClock = clock_ + (due > StreamMicros() ? due - StreamMicros() : 0);
    if (dueClock > target) break;
    clock_ = dueClock;
    PlayDue(lock);
  }
  // Covers the rest of the span after the last event, and never moves the clock back.
  clock_ = std::max(clock_, target);
}

bool ManualMidiStream::PlayNext() {
  std::unique_lock<std::mutex> lock(mutex_);
  if (!IsRunning() || closed_) return false;
  std::uint64_t due = NextDueMicros();
  if (due == std::numeric_limits<std::uint64_t>::max()) return false;
  std::uint64_t now = StreamMicros();
  if (due > now) clock_ += due - now;
  PlayDue(lock);
  return true;
}

std::uint64_t ManualMidiStream::timeMicros() {
  std::lock_guard<std::mutex> guard(mutex_);
  return StreamMicros();
}

ManualMidiDevice::~ManualMidiDevice() {
  if (last_) last_->device_ = nullptr;
}

int ManualMidiDevice::OpenStream(std::uint32_t deviceId, port::MidiStreamCallback callback, void* instance,
                                 std::unique_ptr<port::MidiStream>& out) {
  if (unavailable_ || (deviceId != port::kMidiMapper && deviceId != 0)) return port::kMidiNoDevice;
  // The device tracks only its newest stream, so the older one must let go now; the device's
  // destructor could not reach it later.
  if (last_) last_->device_ = nullptr;
  auto stream = std::make_unique<ManualMidiStream>(this, sink_, callback, instance);
  last_ = stream.get();
  ++openCount_;
  out = std::move(stream);
  // Called once out and last_ are set, so the callback can already find the stream.
  if (callback) callback(port::kMidiStreamOpened, instance, nullptr);
  return port::kMidiOk;
}

}  // namespace ksl_testing
