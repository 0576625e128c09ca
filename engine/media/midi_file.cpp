/*
 * Splits a Standard MIDI File into its track chunks and steps through a track one event at a time.
 * ParseMidiFile leaves each MidiTrackState pointing into the caller's bytes, so that memory must
 * outlive the tracks. ReadMidiEvent works from this state: track.time already holds the tick of
 * the event about to be read, and a successful read moves it on by the delta time that follows,
 * unless the track has ended.
 */
#include "engine/media/midi_file.h"

#include <cstring>
#include <new>

namespace {

// Each byte is widened before its shift; as a plain int, a top byte of 0x80 or more would not fit
// after << 24.
std::uint32_t BigEndian32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

std::uint32_t BigEndian16(const std::uint8_t* p) { return std::uint32_t{p[0]} << 8 | p[1]; }

bool ReadByte(MidiTrackState& track, std::uint8_t& byte) {
  if (track.BytesLeft() == 0) return false;
  byte = *track.current++;
  return true;
}

// The data of a SysEx or meta event: its length, then that many bytes
// copied out. The length is checked against the track before anything is
// allocated.
bool ReadEventData(MidiTrackState& track, MidiTrackEvent& event, const char* lengthText, const char* dataText,
                   const char** errorText) {
  if (!ReadMidiVarLen(track, event.length)) {
    *errorText = lengthText;
    return false;
  }
  if (event.length > track.BytesLeft()) {
    *errorText = dataText;
    return false;
  }
  // An empty event succeeds with data left null, so length has to be checked before data is used.
  if (event.length != 0) {
    event.data.reset(new (std::nothrow) std::uint8_t[event.length]);
    if (!event.data) {
      *errorText = "Out of memory during malloc call";
      return false;
    }
    std::memcpy(event.data.get(), track.current, event.length);
    track.current += event.length;
  }
  return true;
}

bool HasSecondDataByte(std::uint8_t status) {
  std::uint8_t kind = status & 0xF0;
  return kind != 0xC0 && kind != 0xD0;  // program change and channel pressure take one
}

}  // namespace

// Each byte adds seven bits, highest group first, and a set high bit means another follows: 0x81
// 0x48 gives 1 * 128 + 72 = 200. On failure the bytes already read stay consumed.
bool ReadMidiVarLen(MidiTrackState& track, std::uint32_t& value) {
  value = 0;
  std::uint8_t byte;
  do {
    if (!ReadByte(track, byte)) return false;
    value = value * 128 + (byte & 0x7F);
  } while (byte & 0x80);
  return true;
}

bool RewindMidiTrack(MidiTrackState& track) {
  track.current = track.start;
  track.runningStatus = 0;
  track.time = 0;
  track.flags = 0;
  if (track.length == 0) {
    track.flags |= MIDI_TRACK_ENDED;
    return true;
  }
  return ReadMidiVarLen(track, track.time);
}

bool ParseMidiFile(const std::uint8_t* data, std::size_t size, MidiFileHeader& header,
                   std::vector<MidiTrackState>& tracks, std::string& reason) {
  tracks.clear();
  if (size < 14 || std::memcmp(data, "MThd", 4) != 0 || BigEndian32(data + 4) != 6) {
    reason = "no MThd header chunk of length 6";
    return false;
  }
  header.format = BigEndian16(data + 8);
  header.trackCount = BigEndian16(data + 10);
  header.division = BigEndian16(data + 12);
  std::size_t at = 14;
  for (std::uint32_t i = 0; i < header.trackCount; ++i) {
    // at never passes size, since it starts at 14 and grows only by checked amounts, so size - at
    // cannot wrap.
    if (size - at < 8 || std::memcmp(data + at, "MTrk", 4) != 0) {
      reason = "track " + std::to_string(i) + " is not an MTrk chunk";
      tracks.clear();
      return false;
    }
    std::uint32_t length = BigEndian32(data + at + 4);
    at += 8;
    if (length > size - at) {
      reason = "track " + std::to_string(i) + " runs past the end of the file";
      tracks.clear();
      return false;
    }
    MidiTrackState track;
    track.length = length;
    track.start = data + at;
    if (!RewindMidiTrack(track)) {
      reason = "track " + std::to_string(i) + " has no first delta time";
      tracks.clear();
      return false;
    }
    tracks.push_back(track);
    at += length;
  }
  return true;
}

bool ReadMidiEvent(MidiTrackState& track, MidiTrackEvent& event, const char** errorText) {
  *errorText = nullptr;
  event.Clear();
  // An ended track gives false with no text, just as a short read can; the caller tells them apart
  // by the flag.
  if (track.flags & MIDI_TRACK_ENDED) return false;
  std::uint8_t b;
  if (!ReadByte(track, b)) return false;
  if (b < 0x80) {
    // A data byte: the message repeats the running status.
    if (track.runningStatus == 0) {
      *errorText = "Reference to missing running status.";
      return false;
    }
    event.status = track.runningStatus;
    event.data1 = b;
    // The length counts the status byte even though the track left it out: after 0x90 0x3C 0x40,
    // the bytes 0x3C 0x00 give another three-byte message.
    event.length = 2;
    if (HasSecondDataByte(event.status)) {
      if (!ReadByte(track, event.data2)) return false;
      event.length = 3;
    }
  } else if (b == 0xF0 || b == 0xF7) {
    event.status = b;
    if (!ReadEventData(track, event, "SysEx event truncated (length)", "SysEx event truncated", errorText))
      return false;
  } else if (b == 0xFF) {
    event.status = b;
    if (!ReadByte(track, event.data1)) return false;
    if (!ReadEventData(track, event, "Meta event truncated (length)", "Meta event truncated", errorText))
      return false;
    // The end-of-track event itself is still returned with true; the flag keeps the code below
    // from looking for a delta time after it.
    if (event.data1 == MIDI_META_END_OF_TRACK) track.flags |= MIDI_TRACK_ENDED;
  } else if (b >= 0xF1) {
    return false;  // system common and real-time bytes have no place in a file
  } else {
    track.runningStatus = b;
    event.status = b;
    if (!ReadByte(track, event.data1)) return false;
    event.length = 2;
    if (HasSecondDataByte(b)) {
      if (!ReadByte(track, event.data2)) return false;
      event.length = 3;
    }
  }
  // Taken before the next delta is added, which would give this event its successor's tick.
  event.time = track.time;
  if (!(track.flags & MIDI_TRACK_ENDED) && track.BytesLeft() == 0) {
    track.flags |= MIDI_TRACK_ENDED;  // a track that stops without its end-of-track event
  } else if (!(track.flags & MIDI_TRACK_ENDED)) {
    std::uint32_t delta;
    if (!ReadMidiVarLen(track, delta)) return false;
    track.time += delta;
  }
  return true;
}
