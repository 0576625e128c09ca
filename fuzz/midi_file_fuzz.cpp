// MIDI files come from skin packages and may be anything: every event of
// every track is read, then the file is played through to its end on a
// stream stepped by hand.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/media/midi_file.h"
#include "engine/media/midi_stream_player.h"
#include "port/midi_stream.h"
#include "testing/manual_midi_device.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  MidiFileHeader header;
  std::vector<MidiTrackState> tracks;
  std::string reason;
  if (ParseMidiFile(data, size, header, tracks, reason)) {
    for (MidiTrackState& track : tracks) {
      MidiTrackEvent event;
      const char* text;
      // Every read takes at least one byte or fails, so this ends.
      while (ReadMidiEvent(track, event, &text)) {
        if (event.length > track.length) __builtin_trap();
      }
    }
  }

  port::NullMidiSink sink;
  ksl_testing::ManualMidiDevice device(sink);
  port::ScopedMidiDevice scope(device);
  MidiStreamPlayer player;
  std::vector<std::uint8_t> bytes(data, data + size);
  if (player.Open(std::move(bytes)) && player.Play(false)) {
    for (int i = 0; i < 20000 && device.stream() && device.stream()->PlayNext(); ++i) {
    }
    player.Stop(false);
  }
  return 0;
}
