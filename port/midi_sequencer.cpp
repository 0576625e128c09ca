/*
 * Plays queued MIDI stream buffers against a clock that the caller passes in. Queue appends
 * buffers and NextDue tells when to call again; Step plays events up to the given time and stops
 * at the first thing to report, so it is repeated until it answers false. While buffers are
 * queued, each due time is built on the previous due time, not on the time of the call, so late
 * calls do not add up. Flushed buffers go through a list of their own, which TakeFlushed empties.
 */
#include "port/midi_sequencer.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace port {

bool MidiSequencer::SetDivision(std::uint32_t division) {
  // The high byte is the negated frame rate: 0xE728 holds -25 and 40, so 25 frames of 40 ticks, or
  // 1000 microseconds a tick. Zero ticks are refused because DueOf would divide by them.
  if (division & 0x8000) {
    // SMPTE time: 24, 25, 29 (30 drop frame) or 30 frames a second.
    int framesPerSecond = -static_cast<std::int8_t>((division >> 8) & 0xFF);
    bool known = framesPerSecond == 24 || framesPerSecond == 25 || framesPerSecond == 29 || framesPerSecond == 30;
    if (!known || (division & 0xFF) == 0) return false;
  } else if ((division & 0xFFFF) == 0) {
    return false;
  }
  division_ = division & 0xFFFF;
  return true;
}

MidiSequencer::Due MidiSequencer::DueOf(std::uint32_t deltaTicks) const {
  // Microseconds per tick as a fraction: tempo / ticks per quarter note, or
  // one second / (frames per second x ticks per frame).
  std::uint64_t numerator = tempo_;
  std::uint64_t denominator = division_;
  if (division_ & 0x8000) {
    // Drop-frame time runs at 29.97 frames a second.
    std::uint64_t frames = static_cast<std::uint64_t>(-static_cast<std::int8_t>(division_ >> 8));
    std::uint64_t ticksPerFrame = division_ & 0xFF;
    if (frames == 29) {
      numerator = 100000000;
      denominator = 2997 * ticksPerFrame;
    } else {
      numerator = 1000000;
      denominator = frames * ticksPerFrame;
    }
  }
  // The remainder keeps the fractions: at 500000 over 96, three one-tick events take 5208, 5208
  // and 5209 microseconds, exactly 15625 together.
  std::uint64_t scaled = static_cast<std::uint64_t>(deltaTicks) * numerator + remainder_;
  std::uint64_t micros = scaled / denominator;
  // One below the maximum, which NextDue gives for an empty queue.
  constexpr std::uint64_t kNever = std::numeric_limits<std::uint64_t>::max() - 1;
  // Absurd deltas saturate instead of wrapping round to the past.
  return {micros > kNever - lastDue_ ? kNever : lastDue_ + micros, scaled % denominator};
}

void MidiSequencer::Queue(MidiHeader& header, std::uint64_t now) {
  if (queue_.empty()) {
    lastDue_ = std::max(lastDue_, now);
    offset_ = 0;
  }
  // Just the pointer is kept, so the header and its data must stay in place until the done notice.
  queue_.push_back(&header);
}

std::uint64_t MidiSequencer::NextDue() const {
  if (queue_.empty()) return std::numeric_limits<std::uint64_t>::max();
  const MidiHeader& h = *queue_.front();
  // A used-up buffer is due at once so that Step can report it.
  if (static_cast<std::uint64_t>(offset_) + sizeof(MidiStreamEvent) > h.bytesRecorded) return lastDue_;
  MidiStreamEvent e;
  std::memcpy(&e, h.data + offset_, sizeof e);
  return DueOf(e.deltaTime).micros;
}

bool MidiSequencer::Step(std::uint64_t now, Notice& notice) {
  while (!queue_.empty()) {
    MidiHeader* h = queue_.front();
    if (static_cast<std::uint64_t>(offset_) + sizeof(MidiStreamEvent) > h->bytesRecorded) {
      // Played to its end (a partial event at the end is not played).
      queue_.pop_front();
      offset_ = 0;
      h->flags = (h->flags & ~kMidiHeaderInQueue) | kMidiHeaderDone;
      notice = {kMidiStreamDone, h, 0};
      return true;
    }
    MidiStreamEvent e;
    std::memcpy(&e, h->data + offset_, sizeof e);
    Due due = DueOf(e.deltaTime);
    if (due.micros > now) return false;
    lastDue_ = due.micros;
    remainder_ = due.remainder;
    std::uint32_t at = offset_;
    std::uint64_t next = static_cast<std::uint64_t>(offset_) + sizeof e;
    // 5 parameter bytes take up 8, so with the 12-byte event next moves by 20; the data is
    // skipped, not sent to the sink.
    if (e.event & kMidiEventLong) next += ((e.event & 0xFFFFFF) + 3u) & ~3u;  // parameters, padded to words
    offset_ = static_cast<std::uint32_t>(std::min<std::uint64_t>(next, h->bytesRecorded));
    if (!(e.event & kMidiEventLong)) Apply(e.event);
    if (e.event & kMidiEventCallback) {
      notice = {kMidiStreamPosition, h, at};
      return true;
    }
  }
  return false;
}

void MidiSequencer::Apply(std::uint32_t event) {
  switch (MidiEventType(event)) {
    case kMidiEventShortMessage:
      sink_.ShortMessage(event & 0xFFFFFF);
      break;
    case kMidiEventTempo:
      if (event & 0xFFFFFF) tempo_ = event & 0xFFFFFF;  // a tempo of no time would stop the clock
      break;
    default:  // kMidiEventNop and types this stream does not know
      break;
  }
}

void MidiSequencer::Flush() {
  for (MidiHeader* h : queue_) {
    h->flags = (h->flags & ~kMidiHeaderInQueue) | kMidiHeaderDone;
    flushed_.push_back({kMidiStreamDone, h, 0});
  }
  queue_.clear();
  // Tempo and division outlive a flush.
  offset_ = 0;
  lastDue_ = 0;
  remainder_ = 0;
}

void MidiSequencer::Silence(bool resetControllers) {
  constexpr std::uint32_t kControlChange = 0xB0;
  constexpr std::uint32_t kResetAllControllers = 121;
  constexpr std::uint32_t kAllNotesOff = 123;
  for (std::uint32_t channel = 0; channel < 16; ++channel) {
    if (resetControllers) sink_.ShortMessage(kControlChange | channel | kResetAllControllers << 8);
    // Channel 2 gives 0x7BB2: status 0xB2 in the low byte, controller 123 above it, value 0.
    sink_.ShortMessage(kControlChange | channel | kAllNotesOff << 8);
  }
}

bool MidiSequencer::TakeFlushed(Notice& notice) {
  if (flushed_.empty()) return false;
  notice = flushed_.front();
  flushed_.pop_front();
  return true;
}

}  // namespace port
