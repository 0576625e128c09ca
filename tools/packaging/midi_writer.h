// Builds Standard MIDI Files byte by byte: the skin builder's music and the
// tests' MIDI input.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace packaging {

// The bytes of one track chunk's data.
class MidiTrack {
 public:
  // Variable-length quantity: seven bits per byte, highest group first, with the top bit set on
  // each byte but the last. 200 ticks split into 0x48 and 0x01 and come out as 81 48. Zero still
  // writes one byte, because the loop body runs before its test. Meta and SysEx also write their
  // lengths with it.
  MidiTrack& Delta(std::uint32_t ticks) {
    // Five groups of seven bits cover a full 32-bit value.
    std::uint8_t groups[5];
    int n = 0;
    do {
      groups[n++] = ticks & 0x7F;
      ticks >>= 7;
    } while (ticks);
    while (n > 1) bytes_ += static_cast<char>(groups[--n] | 0x80);
    bytes_ += static_cast<char>(groups[0]);
    return *this;
  }
  MidiTrack& Bytes(std::initializer_list<int> bytes) {
    for (int b : bytes) bytes_ += static_cast<char>(b);
    return *this;
  }
  // A channel message after `delta` ticks.
  MidiTrack& Event(std::uint32_t delta, std::initializer_list<int> bytes) { return Delta(delta).Bytes(bytes); }
  // The channel is ORed in unmasked, so it must be 0 to 15: channel 9 gives status 0x99.
  MidiTrack& NoteOn(std::uint32_t delta, int channel, int key, int velocity = 100) {
    return Event(delta, {0x90 | channel, key, velocity});
  }
  MidiTrack& NoteOff(std::uint32_t delta, int channel, int key) { return Event(delta, {0x80 | channel, key, 0}); }
  MidiTrack& Meta(std::uint32_t delta, int type, const std::string& data) {
    Delta(delta).Bytes({0xFF, type});
    Delta(static_cast<std::uint32_t>(data.size()));
    bytes_ += data;
    return *this;
  }
  // Three bytes, high one first: 500000 is written as 07 A1 20. Bits above the 24th are dropped.
  MidiTrack& Tempo(std::uint32_t delta, std::uint32_t microsPerQuarter) {
    return Meta(delta, 0x51, std::string{static_cast<char>(microsPerQuarter >> 16),
                                         static_cast<char>(microsPerQuarter >> 8),
                                         static_cast<char>(microsPerQuarter)});
  }
  // The length counts what follows F0, so data has to bring its own closing F7.
  MidiTrack& SysEx(std::uint32_t delta, const std::string& data) {
    Delta(delta).Bytes({0xF0});
    Delta(static_cast<std::uint32_t>(data.size()));
    bytes_ += data;
    return *this;
  }
  // Call it last on every track; MidiFileBytes does not add the end event itself.
  MidiTrack& End(std::uint32_t delta = 0) { return Meta(delta, 0x2F, ""); }
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

inline void PutBigEndian(std::string& out, std::uint32_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out += static_cast<char>(value >> (8 * i));
}

// A file of the given format and division with one chunk per track.
inline std::vector<std::uint8_t> MidiFileBytes(std::uint16_t format, std::uint16_t division,
                                               const std::vector<MidiTrack>& tracks) {
  std::string f = "MThd";
  // Six bytes of header data: the three 16-bit fields below.
  PutBigEndian(f, 6, 4);
  PutBigEndian(f, format, 2);
  PutBigEndian(f, static_cast<std::uint32_t>(tracks.size()), 2);
  PutBigEndian(f, division, 2);
  for (const MidiTrack& t : tracks) {
    f += "MTrk";
    PutBigEndian(f, static_cast<std::uint32_t>(t.bytes().size()), 4);
    f += t.bytes();
  }
  return std::vector<std::uint8_t>(f.begin(), f.end());
}

}  // namespace packaging
