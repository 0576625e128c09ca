/*
 * Plays nothing: a stream is a map entry with a state and tick counts, and its progress is worked
 * out from the clock when it is looked up. Init must succeed before streams can be made, and
 * ChannelPlay also needs the output started. The channel calls go through Find, which settles a
 * finished stream before its state is used. Stop halts the streams but keeps them, while Free
 * drops them.
 */
#include "testing/null_audio.h"

#include <string_view>

#include "port/clock.h"

namespace ksl_testing {

using port::AudioFormat;
using port::AudioStream;
using port::kAudioPaused;
using port::kAudioPlaying;
using port::kAudioStopped;
using port::TickCount;
using port::TicksSince;

bool NullAudio::Init(int, std::uint32_t, std::uint32_t, void*) {
  // A second Init fails until Free has been called.
  if (initFails_ || initialised_) return false;
  initialised_ = true;
  started_ = true;
  volume_ = 1.0f;  // as the real output: every opening starts at full volume
  return true;
}

bool NullAudio::Start() {
  if (!initialised_) return false;
  started_ = true;
  return true;
}

bool NullAudio::Stop() {
  if (!initialised_) return false;
  for (auto& [handle, s] : streams_) s.state = kAudioStopped;
  started_ = false;
  return true;
}

bool NullAudio::Free() {
  if (!initialised_) return false;
  streams_.clear();
  initialised_ = started_ = false;
  return true;
}

float NullAudio::GetVolume() { return initialised_ ? volume_ : -1.0f; }

bool NullAudio::SetVolume(float volume) {
  // Written as a negated range test so that NaN, which fails both comparisons, is refused too.
  if (!initialised_ || !(volume >= 0.0f && volume <= 1.0f)) return false;
  volume_ = volume;
  return true;
}

AudioStream NullAudio::StreamCreateFromMemory(const void* data, std::uint64_t offset, std::uint64_t length,
                                              std::uint32_t) {
  if (!initialised_ || !data || length == 0) return 0;
  std::string_view bytes(static_cast<const char*>(data) + offset, length);
  if (port::DetectAudioFormat(bytes) == AudioFormat::kUnknown) return 0;
  AudioStream handle = nextHandle_++;
  streams_[handle].duration = defaultDuration_;
  return handle;
}

bool NullAudio::StreamFree(AudioStream stream) { return streams_.erase(stream) != 0; }

NullAudio::Stream* NullAudio::Find(AudioStream stream) {
  auto it = streams_.find(stream);
  if (it == streams_.end()) return nullptr;
  Settle(it->second);
  return &it->second;
}

void NullAudio::Settle(Stream& s) {
  if (s.state == kAudioPlaying && TicksSince(s.startedAt, TickCount()) >= s.duration) s.state = kAudioStopped;
}

bool NullAudio::ChannelPlay(AudioStream stream, bool restart) {
  Stream* s = Find(stream);
  if (!s || !started_) return false;
  if (!restart && s->state == kAudioPlaying) return true;
  if (!restart && s->state == kAudioPaused) {
    // Moves the start back by the time already played: paused at 300 and resumed at tick 5000,
    // startedAt becomes 4700. A resume is not counted in starts.
    s->startedAt = TickCount() - s->pausedAt;
  } else {
    s->startedAt = TickCount();
    ++s->starts;
  }
  s->state = kAudioPlaying;
  return true;
}

bool NullAudio::ChannelPause(AudioStream stream) {
  Stream* s = Find(stream);
  if (!s || s->state != kAudioPlaying) return false;
  s->pausedAt = TicksSince(s->startedAt, TickCount());
  s->state = kAudioPaused;
  return true;
}

bool NullAudio::ChannelStop(AudioStream stream) {
  Stream* s = Find(stream);
  if (!s) return false;
  s->state = kAudioStopped;
  return true;
}

std::uint32_t NullAudio::ChannelIsActive(AudioStream stream) {
  Stream* s = Find(stream);
  return s ? s->state : kAudioStopped;
}

bool NullAudio::SetStreamDuration(AudioStream stream, std::uint32_t ms) {
  auto it = streams_.find(stream);
  if (it == streams_.end()) return false;
  // Goes round Find, so the stream is not settled first; the next lookup judges it by the new
  // duration.
  it->second.duration = ms;
  return true;
}

int NullAudio::StartCount(AudioStream stream) const {
  auto it = streams_.find(stream);
  return it == streams_.end() ? 0 : it->second.starts;
}

}  // namespace ksl_testing
