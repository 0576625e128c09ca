// The playing core of a MIDI stream: the queue of buffers, the position in
// the front buffer, the tempo and the time base. It turns the 12-byte
// events into channel messages for the sink at their due times and tells
// the stream what to report. Not locked: the stream that owns it is.
#pragma once

#include <cstdint>
#include <deque>

#include "port/midi_stream.h"

namespace port {

class MidiSequencer {
 public:
  struct Notice {
    std::uint32_t message = 0;  // kMidiStreamDone or kMidiStreamPosition
    MidiHeader* header = nullptr;
    std::uint32_t offset = 0;   // of the reported event
  };

  static constexpr std::uint32_t kDefaultDivision = 96;
  static constexpr std::uint32_t kDefaultTempo = 500000;

  explicit MidiSequencer(MidiSink& sink) : sink_(sink) {}

  // False (and no change) for a division of no time.
  bool SetDivision(std::uint32_t division);
  std::uint32_t division() const { return division_; }
  std::uint32_t tempo() const { return tempo_; }

  // Queues a buffer at stream time `now`. A buffer that comes after the
  // queue ran dry starts at `now`, not in the past.
  void Queue(MidiHeader& header, std::uint64_t now);
  std::size_t queued() const { return queue_.size(); }

  // Stream time of the next thing to do; UINT64_MAX with an empty queue.
  std::uint64_t NextDue() const;
  // Plays what is due at `now` until something is to be reported; false
  // when nothing more is due.
  bool Step(std::uint64_t now, Notice& notice);

  // Hands every queued buffer back (marked done) into the flushed list and
  // rewinds the time base to 0.
  void Flush();
  bool TakeFlushed(Notice& notice);

  // Ends the sounding notes of every channel (and with resetControllers
  // puts the controllers back to their defaults).
  void Silence(bool resetControllers);

 private:
  struct Due {
    std::uint64_t micros;
    std::uint64_t remainder;
  };
  Due DueOf(std::uint32_t deltaTicks) const;
  void Apply(std::uint32_t event);

  MidiSink& sink_;
  std::deque<MidiHeader*> queue_;
  std::deque<Notice> flushed_;
  std::uint32_t offset_ = 0;        // in the front buffer
  std::uint32_t division_ = kDefaultDivision;
  std::uint32_t tempo_ = kDefaultTempo;
  std::uint64_t lastDue_ = 0;       // stream time of the last event played
  std::uint64_t remainder_ = 0;     // sub-microsecond part carried between events
};

}  // namespace port
