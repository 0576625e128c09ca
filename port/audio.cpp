/*
 * Recognises sound data by its first bytes, looks for a place to send sound, and holds the slot
 * through which the audio device in use is reached.
 */
#include "port/audio.h"

#include <string>

#include "port/files.h"

namespace port {

AudioFormat DetectAudioFormat(std::string_view b) {
  // Plain char may be signed, and then a byte of 0xFF would never equal 0xFF. With the cast, FF FB
  // passes the frame test below, while FF F1 fails it because its layer bits are 0.
  auto at = [&](std::size_t i) { return static_cast<unsigned char>(b[i]); };
  if (b.size() >= 12 && b.substr(0, 4) == "RIFF" && b.substr(8, 4) == "WAVE") return AudioFormat::kWave;
  if (b.size() >= 4 && b.substr(0, 4) == "OggS") return AudioFormat::kOgg;
  if (b.size() >= 3 && b.substr(0, 3) == "ID3") return AudioFormat::kMp3;
  // A bare MPEG audio frame: eleven sync bits, a version other than the
  // reserved one and a layer.
  if (b.size() >= 4 && at(0) == 0xFF && (at(1) & 0xE0) == 0xE0 && (at(1) & 0x18) != 0x08 && (at(1) & 0x06) != 0)
    return AudioFormat::kMp3;
  return AudioFormat::kUnknown;
}

bool SoundOutputPresent(const EnvironmentLookup& env) {
  // A variable set to an empty string counts as unset, as does every variable when env holds no
  // function.
  auto set = [&](const char* name) {
    const char* value = env ? env(name) : nullptr;
    return value && *value;
  };
  if (set("SDL_AUDIODRIVER") || set("PULSE_SERVER")) return true;
  if (set("XDG_RUNTIME_DIR")) {
    const std::string runtime = std::string(env("XDG_RUNTIME_DIR")) + "/";
    for (const char* socket : {"pulse/native", "pipewire-0"})
      if (PathExists(runtime + socket)) return true;
  }
  return !FindFiles("/dev/snd/pcmC*D*p").empty();
}

ServiceSlot<AudioDevice>& AudioSlot() {
  static constinit ServiceSlot<AudioDevice> slot{&SystemAudio};
  return slot;
}

}  // namespace port
