// The skin's sounds: short effects as PCM WAV, spoken-word stand-ins as Ogg
// Vorbis and the background music as a Standard MIDI File. Each depends only
// on its arguments, so two builds give the same bytes.
#pragma once

#include <cstdint>
#include <string>

namespace skin {

// A short effect (well under a second) whose notes and timbre follow from
// the seed: different seeds sound different.
std::string EffectWav(std::uint32_t seed);
// A stand-in for a spoken word: one voiced syllable per character, higher for
// a female voice; the vowels follow from the characters. Empty on failure.
std::string VoiceOgg(const std::string& gbkWord, bool female);
// The background music: a short piece in a loop-friendly form.
std::string MusicMidi();

// 16-bit mono PCM samples as a WAV file.
std::string WavFile(const std::int16_t* samples, std::size_t count, int rate);

}  // namespace skin
