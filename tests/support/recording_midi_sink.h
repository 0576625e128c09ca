// A MIDI sink that keeps every message it is sent, for tests; safe to read
// while a stream's device thread sends.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "port/midi_stream.h"

namespace testing_support {

class RecordingMidiSink : public port::MidiSink {
 public:
  void ShortMessage(std::uint32_t message) override {
    std::lock_guard<std::mutex> guard(mutex_);
    messages_.push_back(message);
  }
  std::vector<std::uint32_t> messages() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return messages_;
  }
  // The messages other than the control changes a stream sends to silence
  // the channels (all notes off, reset all controllers).
  std::vector<std::uint32_t> notes() const {
    std::vector<std::uint32_t> out;
    for (std::uint32_t m : messages()) {
      bool silencing = (m & 0xF0) == 0xB0 && (((m >> 8) & 0xFF) == 123 || ((m >> 8) & 0xFF) == 121);
      if (!silencing) out.push_back(m);
    }
    return out;
  }
  void Clear() {
    std::lock_guard<std::mutex> guard(mutex_);
    messages_.clear();
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::uint32_t> messages_;
};

}  // namespace testing_support
