// The MIDI player refills a stream buffer on the device's callback thread
// while the other buffer plays: conversion and playing of the events must
// stay far below the ~60 ms a buffer lasts.
#include <benchmark/benchmark.h>

#include "engine/media/midi_stream_player.h"
#include "port/midi_stream.h"
#include "testing/manual_midi_device.h"
#include "tools/packaging/midi_writer.h"

namespace {

std::vector<std::uint8_t> Tune(int notes, int tracks) {
  std::vector<packaging::MidiTrack> all(tracks);
  all[0].Tempo(0, 500000);
  for (int t = 0; t < tracks; ++t) {
    for (int i = 0; i < notes; ++i) all[t].NoteOn(i == 0 ? 0 : 1, t, 40 + (i + t) % 60).Delta(23).Bytes({40 + (i + t) % 60, 0});
    all[t].End();
  }
  return packaging::MidiFileBytes(1, 96, all);
}

// Open, play and step a whole tune through a silent stream.
void BM_MidiPlayThrough(benchmark::State& state) {
  const int notes = static_cast<int>(state.range(0));
  const int tracks = 4;
  std::vector<std::uint8_t> file = Tune(notes, tracks);
  port::NullMidiSink sink;
  ksl_testing::ManualMidiDevice device(sink);
  port::ScopedMidiDevice scope(device);
  for (auto _ : state) {
    MidiStreamPlayer player;
    player.Open(file);
    player.Play(false);
    while (device.stream() && device.stream()->PlayNext()) {
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * notes * tracks * 2);
}
BENCHMARK(BM_MidiPlayThrough)->Arg(500);

}  // namespace
