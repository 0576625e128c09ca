// Sound output: streams decoded from WAV, OGG or MP3 bytes in memory, each
// played on a channel of its own (the stream handle is the channel), with
// pause, stop, restart, an activity query and one output volume.
//
// The real back end mixes through SDL2_mixer; tests install a silent one
// through ScopedAudio.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string_view>

#include "port/service_slot.h"

namespace port {

// A stream, which is also the channel it plays on; 0 is no stream.
using AudioStream = std::uint32_t;

// What ChannelIsActive answers. Only kAudioStopped means the channel has
// ended or was stopped; every other value counts as still active.
constexpr std::uint32_t kAudioStopped = 0;
constexpr std::uint32_t kAudioPlaying = 1;
constexpr std::uint32_t kAudioStalled = 2;
constexpr std::uint32_t kAudioPaused = 3;

// The encodings a stream can be made from, recognised by their first bytes.
enum class AudioFormat { kUnknown, kWave, kOgg, kMp3 };
AudioFormat DetectAudioFormat(std::string_view bytes);

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;

  // Opens the output: device -1 is the default device; the window is the
  // program's main window (unused here). False when no output can be had.
  virtual bool Init(int device, std::uint32_t frequency, std::uint32_t flags, void* window) = 0;
  // Starts the output after Init or a Stop.
  virtual bool Start() = 0;
  // Stops every channel and the output; Start resumes the output.
  virtual bool Stop() = 0;
  // Closes the output and ends every stream.
  virtual bool Free() = 0;

  // The output volume, 0.0 to 1.0; GetVolume answers -1 before Init.
  virtual float GetVolume() = 0;
  virtual bool SetVolume(float volume) = 0;

  // Makes a stream from `length` bytes at data + offset. The bytes are
  // decoded at once: the caller may free them after the stream is freed.
  // Answers 0 when the bytes are not a sound this device can play, or
  // before Init.
  virtual AudioStream StreamCreateFromMemory(const void* data, std::uint64_t offset, std::uint64_t length,
                                             std::uint32_t flags) = 0;
  virtual bool StreamFree(AudioStream stream) = 0;

  // Plays the channel. Without restart a paused channel resumes and a
  // playing one goes on; a stopped or ended channel starts from the
  // beginning either way. With restart it starts from the beginning.
  virtual bool ChannelPlay(AudioStream stream, bool restart) = 0;
  // Pauses a playing channel; false when it is not playing.
  virtual bool ChannelPause(AudioStream stream) = 0;
  // Stops the channel; a later play starts from the beginning.
  virtual bool ChannelStop(AudioStream stream) = 0;
  // kAudioStopped, kAudioPlaying or kAudioPaused; kAudioStopped for an
  // unknown stream.
  virtual std::uint32_t ChannelIsActive(AudioStream stream) = 0;
};

// Whether the machine has somewhere to send sound: a driver chosen in
// SDL_AUDIODRIVER, a sound server (PULSE_SERVER, or PulseAudio's or
// PipeWire's socket in XDG_RUNTIME_DIR) or an ALSA playback device
// (/dev/snd/pcmC*D*p, through the current file system). The system output
// tries nothing without one, so that the sound libraries' own complaints
// never reach the terminal.
using EnvironmentLookup = std::function<const char*(const char*)>;
bool SoundOutputPresent(const EnvironmentLookup& env = [](const char* name) -> const char* { return std::getenv(name); });

// The machine's sound output (SDL2_mixer). Its Init fails at once where
// SoundOutputPresent finds no output.
AudioDevice& SystemAudio();

// The audio device in use: the system's unless a test installed another
// (ScopedAudio, for the lifetime of that object).
ServiceSlot<AudioDevice>& AudioSlot();
inline AudioDevice& CurrentAudio() { return AudioSlot().Current(); }
using ScopedAudio = ScopedService<AudioDevice, AudioSlot>;

}  // namespace port
