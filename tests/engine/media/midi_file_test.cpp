/*
 * Builds tracks and whole files in memory with the packaging writer and reads them back through
 * the MIDI parsing functions. ParseMidiFile locates the chunks, RewindMidiTrack reads a track's
 * first delta time, and each successful ReadMidiEvent then takes one event and moves the state on.
 * Track states point into the bytes they were given, so those buffers must stay alive while a
 * state is read.
 */
#include "engine/media/midi_file.h"

#include <gtest/gtest.h>

#include "tools/packaging/midi_writer.h"

namespace {

using packaging::MidiFileBytes;
using packaging::MidiTrack;

// The state keeps raw pointers into `bytes`, so callers hold the string in a local instead of
// passing a temporary. The rewind has already consumed the first delta time.
MidiTrackState TrackOf(const std::string& bytes) {
  MidiTrackState t;
  t.start = reinterpret_cast<const std::uint8_t*>(bytes.data());
  t.length = static_cast<std::uint32_t>(bytes.size());
  EXPECT_TRUE(RewindMidiTrack(t));
  return t;
}

TEST(MidiFile, VariableLengthQuantities) {
  struct Case {
    std::string bytes;
    bool ok;
    std::uint32_t value;
  };
  // Each byte gives seven bits, high group first, and its top bit says that another follows: 81 00
  // is 1 * 128 + 0 = 0x80. Four full bytes give the 28-bit maximum.
  const Case cases[] = {
      {std::string("\x00", 1), true, 0},
      {"\x7F", true, 0x7F},
      {std::string("\x81\x00", 2), true, 0x80},
      {"\xFF\xFF\xFF\x7F", true, 0x0FFFFFFF},
      {"\x81", false, 0},  // runs out
      {"", false, 0},
  };
  for (const Case& c : cases) {
    MidiTrackState t;
    t.start = t.current = reinterpret_cast<const std::uint8_t*>(c.bytes.data());
    t.length = static_cast<std::uint32_t>(c.bytes.size());
    std::uint32_t value = 12345;
    EXPECT_EQ(ReadMidiVarLen(t, value), c.ok) << c.bytes.size();
    if (c.ok) {
      EXPECT_EQ(value, c.value);
    }
    EXPECT_LE(t.current, t.start + t.length);
  }
}

TEST(MidiFile, EventsWithRunningStatusAndAbsoluteTimes) {
  MidiTrack track;
  track.NoteOn(10, 2, 60).Bytes({0x05, 62, 90})  // running status after 5 ticks
      .Event(0, {0xC1, 7})                         // program change: one data byte
      .Bytes({0x03, 9})                            // under its running status, still one
      .Meta(0, 0x01, "hi")
      .Bytes({0x00, 0x40})                         // a meta event leaves the running status as it was
      .End(7);
  std::string bytes = track.bytes();
  MidiTrackState t = TrackOf(bytes);
  EXPECT_EQ(t.time, 10u);
  MidiTrackEvent e;
  const char* text = nullptr;
  struct Expect {
    std::uint32_t time;
    std::uint8_t status, data1, data2;
    std::uint32_t length;
  };
  // Times are running sums of the deltas: 10, 10 + 5 = 15, 15 + 3 = 18. A channel message's length
  // counts the status byte even where the file left it out; the meta event's counts only the two
  // bytes of "hi".
  const Expect expected[] = {
      {10, 0x92, 60, 100, 3}, {15, 0x92, 62, 90, 3}, {15, 0xC1, 7, 0, 2}, {18, 0xC1, 9, 0, 2},
      {18, 0xFF, 0x01, 0, 2}, {18, 0xC1, 0x40, 0, 2},
  };
  for (const Expect& x : expected) {
    ASSERT_TRUE(ReadMidiEvent(t, e, &text));
    EXPECT_EQ(e.time, x.time);
    EXPECT_EQ(e.status, x.status);
    EXPECT_EQ(e.data1, x.data1);
    EXPECT_EQ(e.data2, x.data2);
    EXPECT_EQ(e.length, x.length);
  }
  ASSERT_TRUE(ReadMidiEvent(t, e, &text));
  EXPECT_TRUE(e.IsMeta(MIDI_META_END_OF_TRACK));
  EXPECT_EQ(e.time, 25u);
  EXPECT_TRUE(t.flags & MIDI_TRACK_ENDED);
  EXPECT_FALSE(ReadMidiEvent(t, e, &text));
  EXPECT_EQ(text, nullptr);
}

TEST(MidiFile, MetaAndSysExDataAreCopied) {
  MidiTrack track;
  track.SysEx(0, std::string("\x7E\x7F\x09\x01\xF7", 5)).Tempo(0, 500000).End();
  std::string bytes = track.bytes();
  MidiTrackState t = TrackOf(bytes);
  MidiTrackEvent e;
  const char* text;
  ASSERT_TRUE(ReadMidiEvent(t, e, &text));
  EXPECT_EQ(e.status, 0xF0);
  // The length leaves out the F0 status but includes the closing F7.
  ASSERT_EQ(e.length, 5u);
  EXPECT_EQ(e.data[4], 0xF7);
  ASSERT_TRUE(ReadMidiEvent(t, e, &text));
  EXPECT_TRUE(e.IsMeta(MIDI_META_TEMPO));
  ASSERT_EQ(e.length, 3u);
  // 500000 is 0x07A120, stored high byte first.
  EXPECT_EQ(e.data[0], 0x07);
  EXPECT_EQ(e.data[1], 0xA1);
  EXPECT_EQ(e.data[2], 0x20);
}

TEST(MidiFile, ATrackThatStopsWithoutItsEndEventEndsAfterItsLastEvent) {
  std::string bytes = MidiTrack().NoteOn(0, 0, 60).bytes();
  MidiTrackState t = TrackOf(bytes);
  MidiTrackEvent e;
  const char* text;
  ASSERT_TRUE(ReadMidiEvent(t, e, &text));
  // The read that takes the last event sets the flag, as no bytes remain for another delta time.
  EXPECT_TRUE(t.flags & MIDI_TRACK_ENDED);
}

TEST(MidiFile, HeaderAndTracksAreFound) {
  auto file = MidiFileBytes(1, 480, {MidiTrack().Tempo(0, 500000).End(), MidiTrack(), MidiTrack().NoteOn(3, 0, 1).End()});
  MidiFileHeader header;
  std::vector<MidiTrackState> tracks;
  std::string reason;
  ASSERT_TRUE(ParseMidiFile(file.data(), file.size(), header, tracks, reason)) << reason;
  EXPECT_EQ(header.format, 1u);
  EXPECT_EQ(header.trackCount, 3u);
  EXPECT_EQ(header.division, 480u);
  ASSERT_EQ(tracks.size(), 3u);
  EXPECT_EQ(tracks[1].flags, MIDI_TRACK_ENDED);  // a chunk of no bytes
  // The track comes back already rewound, so its time is the first delta.
  EXPECT_EQ(tracks[2].time, 3u);
  EXPECT_EQ(tracks[2].start + tracks[2].length, file.data() + file.size());
}

}  // namespace
