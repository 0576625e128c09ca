// A silent sound output for tests: install it with port::ScopedAudio.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>

#include "port/audio.h"

namespace ksl_testing {

// A stream plays for its duration on the current clock (kDefaultDuration
// unless the test sets another) and then reports stopped; a pause holds its
// position. It accepts the same encodings the real device does, by their
// first bytes, and refuses others.
class NullAudio : public port::AudioDevice {
 public:
  static constexpr std::uint32_t kDefaultDuration = 1000;

  bool Init(int device, std::uint32_t frequency, std::uint32_t flags, void* window) override;
  bool Start() override;
  bool Stop() override;
  bool Free() override;
  float GetVolume() override;
  bool SetVolume(float volume) override;
  port::AudioStream StreamCreateFromMemory(const void* data, std::uint64_t offset, std::uint64_t length,
                                           std::uint32_t flags) override;
  bool StreamFree(port::AudioStream stream) override;
  bool ChannelPlay(port::AudioStream stream, bool restart) override;
  bool ChannelPause(port::AudioStream stream) override;
  bool ChannelStop(port::AudioStream stream) override;
  std::uint32_t ChannelIsActive(port::AudioStream stream) override;

  // What the test controls and reads.
  void SetInitFails(bool fails) { initFails_ = fails; }
  // Duration of the streams made from now on; SetStreamDuration changes one.
  void SetDefaultDuration(std::uint32_t ms) { defaultDuration_ = ms; }
  bool SetStreamDuration(port::AudioStream stream, std::uint32_t ms);
  bool initialised() const { return initialised_; }
  bool started() const { return started_; }
  std::size_t StreamCount() const { return streams_.size(); }
  // How often the stream was started from its beginning.
  int StartCount(port::AudioStream stream) const;

 private:
  struct Stream {
    std::uint32_t duration = 0;
    std::uint32_t state = port::kAudioStopped;
    std::uint32_t startedAt = 0;  // tick count at which position 0 would have played
    std::uint32_t pausedAt = 0;   // position when paused
    int starts = 0;
  };
  Stream* Find(port::AudioStream stream);
  void Settle(Stream& s);  // a playing stream past its end becomes stopped

  bool initFails_ = false;
  bool initialised_ = false;
  bool started_ = false;
  float volume_ = 1.0f;
  std::uint32_t defaultDuration_ = kDefaultDuration;
  port::AudioStream nextHandle_ = 1;
  std::map<port::AudioStream, Stream> streams_;
};

}  // namespace ksl_testing
