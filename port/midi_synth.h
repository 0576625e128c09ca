// The synthesizer behind the system's MIDI device: FluidSynth playing a
// General MIDI sound font. Without a sound font or an audio output the
// system device plays into a NullMidiSink and says why.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "port/midi_stream.h"

namespace port {

class FluidSynthSink : public MidiSink {
 public:
  // Starts a synthesizer with the sound font (a GBK path). With
  // audioOutput it plays on the machine's sound output; without, nothing
  // is heard and Render hands the samples out. Answers none, with the
  // reason in `error`, when the font or the output cannot be had.
  static std::unique_ptr<FluidSynthSink> Open(const std::string& soundFont, bool audioOutput, std::string& error);
  ~FluidSynthSink() override;
  FluidSynthSink(const FluidSynthSink&) = delete;
  FluidSynthSink& operator=(const FluidSynthSink&) = delete;

  void ShortMessage(std::uint32_t message) override;
  // Renders `frames` frames of interleaved 16-bit stereo at 44100 Hz.
  void Render(std::int16_t* samples, int frames);

 private:
  struct Impl;
  explicit FluidSynthSink(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// The General MIDI sound fonts looked for when no setting names one, in
// order (the paths of Debian's packages).
inline constexpr const char* kSystemSoundFonts[] = {
    "/usr/share/sounds/sf2/TimGM6mb.sf2",
    "/usr/share/sounds/sf2/default-GM.sf2",
    "/usr/share/sounds/sf2/FluidR3_GM.sf2",
};

// The sound font to use: the setting (SetMidiSoundFont, else the
// environment's KSL_MIDI_SOUNDFONT) when it names a file, else the first
// system sound font present; empty when there is none.
std::string FindSoundFont();
// Names the sound font of the system device; takes effect at its first use.
void SetMidiSoundFont(std::string path);

// One line that tells how the system MIDI device was set up (which sound
// font, or why it is silent), handed out once after its first stream
// opened; empty otherwise.
std::string TakeMidiDeviceNote();

}  // namespace port
