// The real sound output over SDL2_mixer. Every stream is decoded into a
// mixer chunk at creation and owns one mixer channel for its lifetime, so
// that the stream handle can serve as the channel handle.
#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <climits>
#include <cmath>
#include <map>
#include <mutex>
#include <vector>

#include "port/audio.h"

namespace port {
namespace {

class SdlAudio : public AudioDevice {
 public:
  ~SdlAudio() override { Free(); }

  bool Init(int device, std::uint32_t frequency, std::uint32_t, void*) override {
    std::lock_guard<std::mutex> guard(mutex_);
    if (open_ || device < -1) return false;
    if (!SoundOutputPresent()) return false;
    // A retry after a failed open chooses the driver afresh.
    if (subsystemUp_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    subsystemUp_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (!subsystemUp_) return false;
    Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);  // a missing decoder only refuses its streams
    int rate = frequency ? static_cast<int>(frequency) : 44100;
    if (Mix_OpenAudio(rate, AUDIO_S16SYS, 2, 1024) != 0) {
      // The audio subsystem stays up, as it does while an output is open:
      // taking it down waits for SDL's device-watching thread to wake (a
      // tenth of a second or more, on the program's start when no output
      // exists).
      Mix_Quit();
      return false;
    }
    // The mixer records a pause by its tick count, so a pause at tick 0
    // would not hold: let the first millisecond pass.
    while (SDL_GetTicks() == 0) SDL_Delay(1);
    open_ = true;
    started_ = true;
    volume_ = 1.0f;
    return true;
  }

  bool Start() override {
    std::lock_guard<std::mutex> guard(mutex_);
    if (!open_) return false;
    started_ = true;
    return true;
  }

  bool Stop() override {
    std::lock_guard<std::mutex> guard(mutex_);
    if (!open_) return false;
    Mix_HaltChannel(-1);
    started_ = false;
    return true;
  }

  bool Free() override {
    std::lock_guard<std::mutex> guard(mutex_);
    if (!open_) return false;
    Mix_HaltChannel(-1);
    for (auto& [handle, s] : streams_) Mix_FreeChunk(s.chunk);
    streams_.clear();
    freeChannels_.clear();
    channelCount_ = 0;
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    subsystemUp_ = false;
    open_ = started_ = false;
    return true;
  }

  float GetVolume() override {
    std::lock_guard<std::mutex> guard(mutex_);
    return open_ ? volume_ : -1.0f;
  }

  bool SetVolume(float volume) override {
    std::lock_guard<std::mutex> guard(mutex_);
    if (!open_ || !(volume >= 0.0f && volume <= 1.0f)) return false;
    volume_ = volume;
    Mix_Volume(-1, MixerVolume());
    return true;
  }

  AudioStream StreamCreateFromMemory(const void* data, std::uint64_t offset, std::uint64_t length,
                                     std::uint32_t) override {
    std::lock_guard<std::mutex> guard(mutex_);
    if (!open_ || !data || length == 0 || length > INT_MAX) return 0;
    const char* bytes = static_cast<const char*>(data) + offset;
    if (DetectAudioFormat(std::string_view(bytes, length)) == AudioFormat::kUnknown) return 0;
    Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes, static_cast<int>(length)), 1);
    if (!chunk) return 0;
    int channel = TakeChannel();
    if (channel < 0) {
      Mix_FreeChunk(chunk);
      return 0;
    }
    AudioStream handle = nextHandle_++;
    if (nextHandle_ == 0) nextHandle_ = 1;
    streams_[handle] = Stream{chunk, channel};
    return handle;
  }

  bool StreamFree(AudioStream stream) override {
    std::lock_guard<std::mutex> guard(mutex_);
    auto it = streams_.find(stream);
    if (it == streams_.end()) return false;
    Mix_HaltChannel(it->second.channel);  // the chunk must not be mixed once freed
    Mix_FreeChunk(it->second.chunk);
    freeChannels_.push_back(it->second.channel);
    streams_.erase(it);
    return true;
  }

  bool ChannelPlay(AudioStream stream, bool restart) override {
    std::lock_guard<std::mutex> guard(mutex_);
    Stream* s = Find(stream);
    if (!s || !started_) return false;
    bool playing = Mix_Playing(s->channel) != 0;
    if (!restart && playing) {
      if (Mix_Paused(s->channel)) Mix_Resume(s->channel);
      return true;
    }
    Mix_Volume(s->channel, MixerVolume());
    return Mix_PlayChannel(s->channel, s->chunk, 0) == s->channel;
  }

  bool ChannelPause(AudioStream stream) override {
    std::lock_guard<std::mutex> guard(mutex_);
    Stream* s = Find(stream);
    if (!s || !Mix_Playing(s->channel) || Mix_Paused(s->channel)) return false;
    Mix_Pause(s->channel);
    return true;
  }

  bool ChannelStop(AudioStream stream) override {
    std::lock_guard<std::mutex> guard(mutex_);
    Stream* s = Find(stream);
    if (!s) return false;
    Mix_HaltChannel(s->channel);
    return true;
  }

  std::uint32_t ChannelIsActive(AudioStream stream) override {
    std::lock_guard<std::mutex> guard(mutex_);
    Stream* s = Find(stream);
    if (!s || !Mix_Playing(s->channel)) return kAudioStopped;
    return Mix_Paused(s->channel) ? kAudioPaused : kAudioPlaying;
  }

 private:
  struct Stream {
    Mix_Chunk* chunk = nullptr;
    int channel = -1;
  };

  Stream* Find(AudioStream stream) {
    auto it = streams_.find(stream);
    return it == streams_.end() ? nullptr : &it->second;
  }

  int MixerVolume() const { return static_cast<int>(std::lround(volume_ * MIX_MAX_VOLUME)); }

  // A mixer channel of its own for a new stream; the mixer grows by a
  // block when none is free.
  int TakeChannel() {
    if (freeChannels_.empty()) {
      int grown = Mix_AllocateChannels(channelCount_ + 16);
      if (grown <= channelCount_) return -1;
      for (int c = grown - 1; c >= channelCount_; --c) freeChannels_.push_back(c);
      channelCount_ = grown;
    }
    int channel = freeChannels_.back();
    freeChannels_.pop_back();
    return channel;
  }

  std::mutex mutex_;
  bool open_ = false;
  bool started_ = false;
  bool subsystemUp_ = false;  // SDL's audio subsystem initialised by us
  float volume_ = 1.0f;
  int channelCount_ = 0;
  std::vector<int> freeChannels_;
  AudioStream nextHandle_ = 1;
  std::map<AudioStream, Stream> streams_;
};

}  // namespace

AudioDevice& SystemAudio() {
  static SdlAudio device;
  return device;
}

}  // namespace port
