/*
 * Computes the skin's sounds by arithmetic, without recorded samples. EffectWav and VoiceOgg build
 * a wave of doubles and bring it to 16-bit samples with ToPcm; WavFile then wraps the effect,
 * while the voice goes through libvorbis in chunks and its packets are gathered into Ogg pages.
 * MusicMidi stores notes instead of samples and leaves the file layout to the MIDI writer.
 */
#include "tools/skin_builder/sound.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/packaging/midi_writer.h"

namespace skin {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kRate = 22050;

void PutLe(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>(value >> (8 * i));
}

std::vector<std::int16_t> ToPcm(const std::vector<double>& wave, double peak) {
  // The loudest sample is scaled to peak: with a top of 1.5 and a peak of 14000, 0.75 becomes
  // 7000. The tiny start value avoids a division by zero for a silent wave, and peak must not
  // exceed 32767 or the cast would overflow.
  double top = 1e-9;
  for (double v : wave) top = std::max(top, std::abs(v));
  std::vector<std::int16_t> out(wave.size());
  for (std::size_t i = 0; i < wave.size(); ++i) out[i] = static_cast<std::int16_t>(std::lround(wave[i] / top * peak));
  return out;
}

}  // namespace

std::string WavFile(const std::int16_t* samples, std::size_t count, int rate) {
  const auto dataBytes = static_cast<std::uint32_t>(count * 2);
  std::string out = "RIFF";
  // The RIFF size counts what follows this field: 36 bytes of headers and the samples. With no
  // samples the file is 44 bytes long.
  PutLe(out, 36 + dataBytes, 4);
  out += "WAVEfmt ";
  PutLe(out, 16, 4);
  PutLe(out, 1, 2);  // PCM
  PutLe(out, 1, 2);  // mono
  PutLe(out, static_cast<std::uint32_t>(rate), 4);
  // Bytes a second, at two bytes a sample: 44100 for a rate of 22050.
  PutLe(out, static_cast<std::uint32_t>(rate * 2), 4);
  PutLe(out, 2, 2);
  PutLe(out, 16, 2);
  out += "data";
  PutLe(out, dataBytes, 4);
  for (std::size_t i = 0; i < count; ++i) PutLe(out, static_cast<std::uint16_t>(samples[i]), 2);
  return out;
}

std::string EffectWav(std::uint32_t seed) {
  // One to three notes of a pentatonic scale, a timbre and a length of its own.
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  };
  static const int kScale[] = {0, 2, 4, 7, 9, 12, 14, 16, 19, 21};
  const int notes = 1 + static_cast<int>(next() % 3);
  // A note lasts 0.06 to 0.16 seconds, so three of the longest take 0.48.
  const double noteSeconds = 0.06 + (next() % 6) * 0.02;
  const int timbre = static_cast<int>(next() % 4);
  const int baseKey = 60 + static_cast<int>(next() % 12);
  std::vector<double> wave;
  for (int n = 0; n < notes; ++n) {
    const int key = baseKey + kScale[next() % 10];
    // Key 69 is 440 Hz and twelve keys double the frequency, so key 81 is 880 Hz.
    const double freq = 440.0 * std::pow(2.0, (key - 69) / 12.0);
    const auto length = static_cast<std::size_t>(noteSeconds * kRate);
    for (std::size_t i = 0; i < length; ++i) {
      const double t = static_cast<double>(i) / kRate;
      // The rise over the first 40 samples avoids a click at the start of a note; the decay leaves
      // about 0.17 of the level after 0.1 seconds.
      const double env = std::exp(-t * 18.0) * std::min(1.0, i / 40.0);
      double v = std::sin(2 * kPi * freq * t);
      if (timbre == 1) v = v > 0 ? 0.6 : -0.6;                                 // square
      if (timbre == 2) v += 0.5 * std::sin(4 * kPi * freq * t);               // octave
      if (timbre == 3) v = 2 * (freq * t - std::floor(freq * t + 0.5));       // saw
      wave.push_back(v * env);
    }
  }
  const std::vector<std::int16_t> pcm = ToPcm(wave, 14000);
  return WavFile(pcm.data(), pcm.size(), kRate);
}

std::string VoiceOgg(const std::string& word, bool female) {
  // Syllables: one per character (a GBK pair or a single byte).
  std::vector<unsigned> syllables;
  for (std::size_t i = 0; i < word.size();) {
    const auto lead = static_cast<unsigned char>(word[i]);
    const std::size_t n = lead >= 0x81 && i + 1 < word.size() ? 2 : 1;
    // Both bytes form one number: B0 A1 is 45217, which picks formant pair 2 (modulo 5) and raises
    // the pitch by 12 percent (4 modulo 7).
    syllables.push_back(n == 2 ? lead * 256u + static_cast<unsigned char>(word[i + 1]) : lead);
    i += n;
  }
  // An empty word still gets one syllable, so there is always sound to encode.
  if (syllables.empty()) syllables.push_back(0);
  // Formant pairs of five vowels.
  static const double kFormants[5][2] = {{730, 1090}, {270, 2290}, {300, 870}, {530, 1840}, {570, 840}};
  const double pitch = female ? 220.0 : 120.0;
  const double syllable = 0.16;
  std::vector<double> wave;
  double phase = 0;
  for (std::size_t s = 0; s < syllables.size(); ++s) {
    const double* f = kFormants[syllables[s] % 5];
    const auto length = static_cast<std::size_t>(syllable * kRate);
    for (std::size_t i = 0; i < length; ++i) {
      const double t = static_cast<double>(i) / length;
      // The pitch glides from 110 to 90 percent within a syllable, before the rise that the
      // character adds.
      const double f0 = pitch * (1.1 - 0.2 * t) * (1 + 0.03 * static_cast<double>(syllables[s] % 7));
      // The phase is summed in cycles, because working it out from the time alone would make the
      // wave jump as f0 changes.
      phase += f0 / kRate;
      double v = 0;
      // Harmonics stop below 4000 Hz, well under half the sample rate, so none folds back as a
      // false tone.
      for (int h = 1; h * f0 < 4000; ++h) {
        const double fh = h * f0;
        // Each formant is a resonance: the first gives 1 at its centre and half of that 120 Hz
        // away, the second 0.7 and half of that 160 Hz away.
        const double gain = 1.0 / (1 + std::pow((fh - f[0]) / 120, 2)) + 0.7 / (1 + std::pow((fh - f[1]) / 160, 2));
        v += gain * std::sin(2 * kPi * h * phase) / h;
      }
      // The half sine starts and ends each syllable near zero, so it meets the silence between
      // syllables without a click.
      wave.push_back(v * std::sin(kPi * t));
    }
    wave.insert(wave.end(), static_cast<std::size_t>(0.03 * kRate), 0.0);
  }
  const std::vector<std::int16_t> pcm = ToPcm(wave, 12000);

  vorbis_info info;
  vorbis_info_init(&info);
  // On refusal only info has been set up, so it is the only thing to clear.
  if (vorbis_encode_init_vbr(&info, 1, kRate, 0.1f) != 0) {
    vorbis_info_clear(&info);
    return {};
  }
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_dsp_state dsp;
  vorbis_block block;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  ogg_stream_init(&stream, 0x4B534C31);  // a fixed serial keeps the bytes the same
  std::string out;
  ogg_page page;
  // Without force a page comes out only once enough data has gathered; with force whatever is left
  // is written.
  auto flush = [&](bool force) {
    while (force ? ogg_stream_flush(&stream, &page) : ogg_stream_pageout(&stream, &page)) {
      out.append(reinterpret_cast<const char*>(page.header), page.header_len);
      out.append(reinterpret_cast<const char*>(page.body), page.body_len);
    }
  };
  ogg_packet header, headerComment, headerCode;
  // The three header packets must come first and in this order. The forced flush makes the audio
  // start on a new page, as Ogg Vorbis requires.
  vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
  ogg_stream_packetin(&stream, &header);
  ogg_stream_packetin(&stream, &headerComment);
  ogg_stream_packetin(&stream, &headerCode);
  flush(true);

  // Takes out every block the encoder has ready, so it must run after each vorbis_analysis_wrote.
  auto drain = [&] {
    ogg_packet packet;
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
        ogg_stream_packetin(&stream, &packet);
        flush(false);
      }
    }
  };
  constexpr std::size_t kChunk = 1024;
  for (std::size_t at = 0; at < pcm.size(); at += kChunk) {
    const std::size_t n = std::min(kChunk, pcm.size() - at);
    float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
    for (std::size_t i = 0; i < n; ++i) buffer[0][i] = pcm[at + i] / 32768.0f;
    vorbis_analysis_wrote(&dsp, static_cast<int>(n));
    drain();
  }
  // Zero samples mark the end of the stream; the encoder then releases its last blocks and flags
  // the final packet.
  vorbis_analysis_wrote(&dsp, 0);
  drain();
  flush(true);

  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return out;
}

std::string MusicMidi() {
  // Eight bars of a calm tune over a bass line, 96 ticks a quarter.
  using packaging::MidiTrack;
  MidiTrack tempo;
  // 600000 microseconds a quarter is 100 beats a minute.
  tempo.Tempo(0, 600000).End();
  static const int kMelody[] = {67, 69, 72, 69, 67, 64, 62, 64, 67, 72, 74, 72, 69, 67, 64, 67,
                                69, 67, 64, 62, 60, 62, 64, 67, 69, 72, 69, 67, 64, 62, 60, 60};
  static const int kBass[] = {48, 45, 41, 43, 48, 45, 43, 48};
  MidiTrack melody;
  melody.Event(0, {0xC0, 73});  // flute
  for (int key : kMelody) melody.NoteOn(0, 0, key, 90).NoteOff(96, 0, key);
  melody.End();
  MidiTrack bass;
  bass.Event(0, {0xC1, 32});  // acoustic bass
  // A bass note lasts 384 ticks, four melody notes. Eight of them make 3072 ticks, the same as 32
  // quarters of 96, so keep both tables in step.
  for (int key : kBass) bass.NoteOn(0, 1, key, 80).NoteOff(384, 1, key);
  bass.End();
  const std::vector<std::uint8_t> bytes = packaging::MidiFileBytes(1, 96, {tempo, melody, bass});
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace skin
