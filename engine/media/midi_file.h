// Reading a Standard MIDI File held in memory: the header chunk, the track
// chunks and the events of one track. Every read stays inside the file's
// bytes; what would run past them fails.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// MidiTrackState flags.
constexpr std::uint32_t MIDI_TRACK_ENDED = 1;

// One track chunk and the read position in it.
struct MidiTrackState {
  std::uint32_t flags = 0;
  std::uint32_t length = 0;               // bytes of the chunk's data
  const std::uint8_t* start = nullptr;    // the chunk's data
  const std::uint8_t* current = nullptr;  // next byte to read
  std::uint32_t time = 0;                 // absolute tick of the track's next event
  std::uint8_t runningStatus = 0;         // 0: none

  std::uint32_t BytesLeft() const { return static_cast<std::uint32_t>(start + length - current); }
};

// One event read from a track.
struct MidiTrackEvent {
  std::uint32_t time = 0;   // absolute tick
  std::uint8_t status = 0;  // channel status, 0xF0 / 0xF7 SysEx, 0xFF meta
  std::uint8_t data1 = 0;   // first data byte; the type of a meta event
  std::uint8_t data2 = 0;
  std::uint32_t length = 0;  // 2 or 3 for channel messages (with the status byte); else the data's length
  std::unique_ptr<std::uint8_t[]> data;  // a copy of the SysEx or meta data

  void Clear() { *this = MidiTrackEvent(); }
  bool IsMeta(std::uint8_t type) const { return status == 0xFF && data1 == type; }
};

constexpr std::uint8_t MIDI_META_END_OF_TRACK = 0x2F;
constexpr std::uint8_t MIDI_META_TEMPO = 0x51;

struct MidiFileHeader {
  std::uint32_t format = 0;
  std::uint32_t trackCount = 0;
  std::uint32_t division = 0;  // ticks per quarter note
};

// Parses the header chunk and finds every track chunk; each track is
// rewound (its first delta time read). False, with the reason, when the
// file is refused.
bool ParseMidiFile(const std::uint8_t* data, std::size_t size, MidiFileHeader& header,
                   std::vector<MidiTrackState>& tracks, std::string& reason);

// A variable-length quantity; false when the track runs out first.
bool ReadMidiVarLen(MidiTrackState& track, std::uint32_t& value);

// Puts the track back at its start and reads its first delta time; a track
// of no bytes is marked ended. False when that read fails.
bool RewindMidiTrack(MidiTrackState& track);

// Reads the track's next event and the delta time after it. False when the
// read fails; *errorText is then the text to report, or none.
bool ReadMidiEvent(MidiTrackState& track, MidiTrackEvent& event, const char** errorText);
