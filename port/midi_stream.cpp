/*
 * Keeps one stream's state under a single mutex: client calls queue buffers and start, hold or
 * rewind a stream clock, while the playing side asks the sequencer for whatever that clock has
 * made due. The mutex is released around each callback, so state read before a callback has to be
 * read again after it. Buffers dropped by Stop or Reset wait in the sequencer until ReportFlushed
 * hands them out. The threaded kind supplies the real clock and a thread that sleeps between
 * events.
 */
#include "port/midi_stream.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <limits>
#include <thread>

#include "port/midi_sequencer.h"

namespace port {

// --- MidiStream --------------------------------------------------------------

MidiStream::MidiStream(MidiSink& sink, MidiStreamCallback callback, void* instance)
    : sequencer_(std::make_unique<MidiSequencer>(sink)), callback_(callback), instance_(instance) {}

// Defined here because the unique_ptr member needs the complete MidiSequencer to delete it.
MidiStream::~MidiStream() = default;

// Adds the time run since the last resume to the position saved at the last pause. Paused at
// 2000000 and resumed when the clock read 10000000, a clock of 10500000 gives 2500000.
std::uint64_t MidiStream::StreamMicros() {
  return running_ ? pausedAt_ + (ClockMicros() - resumedClock_) : pausedAt_;
}

void MidiStream::SetRunning(bool running) {
  if (running == running_) return;
  if (running) {
    resumedClock_ = ClockMicros();
  } else {
    // Must run while running_ is still true; after the switch StreamMicros would just return the
    // old pausedAt_ and the time played would be lost.
    pausedAt_ = StreamMicros();
  }
  running_ = running;
  Wake();
}

std::uint64_t MidiStream::NextDueMicros() const { return sequencer_->NextDue(); }

void MidiStream::PlayDue(std::unique_lock<std::mutex>& lock) {
  MidiSequencer::Notice notice;
  // All conditions and the clock are read again on each pass, because a callback may have paused
  // or flushed the stream while the lock was off.
  while (running_ && !closed_ && sequencer_->Step(StreamMicros(), notice)) {
    lock.unlock();
    if (notice.message == kMidiStreamPosition) notice.header->offset = notice.offset;
    if (callback_) callback_(notice.message, instance_, notice.header);
    lock.lock();
  }
}

void MidiStream::ReportFlushed(std::unique_lock<std::mutex>& lock) {
  MidiSequencer::Notice notice;
  while (sequencer_->TakeFlushed(notice)) {
    lock.unlock();
    if (callback_) callback_(notice.message, instance_, notice.header);
    lock.lock();
  }
}

int MidiStream::SetTimeDivision(std::uint32_t division) {
  std::lock_guard<std::mutex> guard(mutex_);
  if (closed_) return kMidiBadHandle;
  return sequencer_->SetDivision(division) ? kMidiOk : kMidiBadParameter;
}

int MidiStream::PrepareHeader(MidiHeader& header) {
  std::lock_guard<std::mutex> guard(mutex_);
  if (closed_) return kMidiBadHandle;
  // A buffer without data or of zero length cannot be prepared, and so Out refuses it too.
  if (!header.data || header.bufferLength == 0) return kMidiBadParameter;
  header.flags |= kMidiHeaderPrepared;
  return kMidiOk;
}

int MidiStream::UnprepareHeader(MidiHeader& header) {
  std::lock_guard<std::mutex> guard(mutex_);
  if (closed_) return kMidiBadHandle;
  if (header.flags & kMidiHeaderInQueue) return kMidiStillPlaying;
  header.flags &= ~kMidiHeaderPrepared;
  return kMidiOk;
}

int MidiStream::Out(MidiHeader& header) {
  std::lock_guard<std::mutex> guard(mutex_);
  if (closed_) return kMidiBadHandle;
  if (!(header.flags & kMidiHeaderPrepared)) return kMidiUnprepared;
  if (header.flags & kMidiHeaderInQueue) return kMidiStillPlaying;
  if (header.bytesRecorded > header.bufferLength) return kMidiBadParameter;
  // The in-queue flag makes a second Out or an UnprepareHeader of this header answer
  // kMidiStillPlaying while it is queued.
  header.flags = (header.flags & ~kMidiHeaderDone) | kMidiHeaderInQueue;
  header.offset = 0;
  sequencer_->Queue(header, StreamMicros());
  Wake();
  return kMidiOk;
}

int MidiStream::Restart() {
  std::lock_guard<std::mutex> guard(mutex_);
  if (closed_) return kMidiBadHandle;
  SetRunning(true);
  return kMidiOk;
}

int MidiStream::Pause() {
  std::lock_guard<std::mutex> guard(mutex_);
  if (closed_) return kMidiBadHandle;
  // Pausing a paused stream succeeds without sending the silencing messages again.
  if (running_) {
    SetRunning(false);
    sequencer_->Silence(false);
  }
  return kMidiOk;
}

int MidiStream::Flush(bool resetControllers) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (closed_) return kMidiBadHandle;
  SetRunning(false);
  sequencer_->Silence(resetControllers);
  sequencer_->Flush();
  // Has to follow SetRunning(false), which stores the position reached in pausedAt_ and would
  // overwrite the zero.
  pausedAt_ = 0;
  AfterFlush(lock);
  return kMidiOk;
}

int MidiStream::Stop() { return Flush(false); }
int MidiStream::Reset() { return Flush(true); }

int MidiStream::Close() {
  std::unique_lock<std::mutex> lock(mutex_);
  if (closed_) return kMidiBadHandle;
  // Checked before the thread is ended, so a Close refused for queued buffers leaves the stream
  // playing.
  if (sequencer_->queued() != 0) return kMidiStillPlaying;
  if (!EndPlaying(lock)) return kMidiWrongThread;
  // With the playing thread gone, these reports run on the closing thread, and closed_ is set only
  // after them.
  ReportFlushed(lock);
  closed_ = true;
  lock.unlock();
  if (callback_) callback_(kMidiStreamClosed, instance_, nullptr);
  return kMidiOk;
}

// Belongs in the destructor of the derived kind: EndPlaying is virtual, and the base destructor
// could no longer reach the override.
void MidiStream::CloseQuietly(std::unique_lock<std::mutex>& lock) {
  if (closed_) return;
  EndPlaying(lock);
  sequencer_->Flush();
  MidiSequencer::Notice dropped;
  // Takes the flushed notices and drops them, so no callback runs during destruction.
  while (sequencer_->TakeFlushed(dropped)) {
  }
  closed_ = true;
}

std::uint32_t MidiStream::timeDivision() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return sequencer_->division();
}

std::uint32_t MidiStream::tempo() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return sequencer_->tempo();
}

bool MidiStream::running() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return running_;
}

std::size_t MidiStream::queuedBuffers() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return sequencer_->queued();
}

// --- ThreadedMidiStream ------------------------------------------------------

namespace {

// Plays on a device thread of its own, on the steady clock. The thread
// sleeps until the next event is due or something changes.
class ThreadedMidiStream : public MidiStream {
 public:
  ThreadedMidiStream(MidiSink& sink, MidiStreamCallback callback, void* instance)
      : MidiStream(sink, callback, instance), thread_([this] { Run(); }) {}

  ~ThreadedMidiStream() override {
    std::unique_lock<std::mutex> lock(mutex_);
    CloseQuietly(lock);
  }

 protected:
  std::uint64_t ClockMicros() override {
    // Only differences between readings enter the stream time, so the steady clock's epoch does
    // not matter.
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch()).count());
  }
  void Wake() override { wake_.notify_all(); }
  void AfterFlush(std::unique_lock<std::mutex>&) override { Wake(); }
  bool EndPlaying(std::unique_lock<std::mutex>& lock) override {
    if (!thread_.joinable()) return true;
    // A thread cannot join itself, so a Close from a callback on the playing thread is turned down
    // here.
    if (std::this_thread::get_id() == thread_.get_id()) return false;
    quit_ = true;
    Wake();
    // Run needs the mutex to wake, see quit_ and leave; joining with it held would deadlock.
    lock.unlock();
    thread_.join();
    lock.lock();
    return true;
  }

 private:
  using Clock = std::chrono::steady_clock;

  void Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!quit_) {
      ReportFlushed(lock);
      PlayDue(lock);
      // PlayDue lets go of the lock around callbacks, so quit_ may have been set while nobody was
      // waiting for the wake.
      if (quit_) break;
      std::uint64_t due = NextDueMicros();
      // With nothing to time, the thread waits for Wake alone; a spurious wakeup merely goes round
      // the loop.
      if (!IsRunning() || due == std::numeric_limits<std::uint64_t>::max()) {
        wake_.wait(lock);
        continue;
      }
      std::uint64_t now = StreamMicros();
      // The event came due meanwhile; going round plays it, and the unsigned subtraction below
      // cannot wrap.
      if (due <= now) continue;
      // Sleep in slices of at most a second, so that absurd delta times
      // never make one huge wait.
      std::uint64_t wait = std::min<std::uint64_t>(due - now, 1000000);
      // Wake can cut the sleep short, and due is worked out afresh each time. An event 2500000
      // microseconds away takes sleeps of about 1, 1 and 0.5 seconds.
      wake_.wait_for(lock, std::chrono::microseconds(wait));
    }
  }

  std::condition_variable wake_;
  bool quit_ = false;
  std::thread thread_;  // last: starts once the rest is built
};

}  // namespace

ThreadedMidiDevice::ThreadedMidiDevice(std::unique_ptr<MidiSink> sink) : sink_(std::move(sink)) {
  // Streams get a reference to *sink_, so it must never be null, and the device must outlive its
  // streams.
  if (!sink_) sink_ = std::make_unique<NullMidiSink>();
}

int ThreadedMidiDevice::OpenStream(std::uint32_t deviceId, MidiStreamCallback callback, void* instance,
                                   std::unique_ptr<MidiStream>& out) {
  if (deviceId != kMidiMapper && deviceId != 0) return kMidiNoDevice;
  // Filled before the opened message is sent, so a callback that looks at the caller's pointer
  // finds the stream there.
  out = std::make_unique<ThreadedMidiStream>(*sink_, callback, instance);
  if (callback) callback(kMidiStreamOpened, instance, nullptr);
  return kMidiOk;
}

// --- The device in use -------------------------------------------------------

ServiceSlot<MidiDevice>& MidiDeviceSlot() {
  // Holds the function's address, not a device, so constant initialization suffices and the slot
  // is ready before any dynamic initializer runs.
  static constinit ServiceSlot<MidiDevice> slot{&SystemMidiDevice};
  return slot;
}

}  // namespace port
