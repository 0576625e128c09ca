/*
 * Drives the music module inside a real core, with audio output, MIDI device and clock replaced by
 * fakes, so that plays, loops and end notices can be checked step by step. A test writes a sound
 * into a temporary program folder, registers it as a resource and plays it by name. The module
 * answers with a channel; later updates find ended plays and restart them or post their notice to
 * a listening object. MIDI tunes run as channel 0 and move on when the manual stream is driven.
 * The final test uses SDL's dummy driver and real time instead of the fakes.
 */
#include "engine/media/music_module.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/core/game_core.h"
#include "engine/core/object_module.h"
#include "platform/ksl_log.h"
#include "port/audio.h"
#include "port/clock.h"
#include "port/files.h"
#include "port/midi_stream.h"
#include "testing/fake_clock.h"
#include "testing/manual_midi_device.h"
#include "testing/null_audio.h"
#include "tests/engine/core/scene_fixture.h"
#include "tools/packaging/midi_writer.h"
#include "tests/support/recording_midi_sink.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wave.h"

namespace media_test {
namespace {

using engine_test::RecordingObject;
using packaging::MidiFileBytes;
using packaging::MidiTrack;

// Heard() filters by this type, so other events that reach the listener do not disturb the
// expected tags.
constexpr EventType kSoundEnded = 80000009;
// Longer than two ticks of 101 ms and shorter than three, so an ended play is found on every third
// Tick(): 202 < 250 < 303.
constexpr std::uint32_t kDuration = 250;  // how long every sound of the null output lasts

// Division 100 at 100000 us per quarter note: a tick is a millisecond.
// Three notes, 10 ms apart.
std::string Tune(int firstKey = 60) {
  MidiTrack t;
  t.Tempo(0, 100000);
  // The first NoteOn has delta 0, the later ones 1 and each NoteOff 9, so the keys sound from 0 to
  // 9, 10 to 19 and 20 to 29 ms. The track ends at 30 ms.
  for (int i = 0; i < 3; ++i) t.NoteOn(i == 0 ? 0 : 1, 0, firstKey + i).NoteOff(9, 0, firstKey + i);
  t.End(1);
  std::vector<std::uint8_t> bytes = MidiFileBytes(0, 100, {t});
  return std::string(bytes.begin(), bytes.end());
}

// Packs a message the way the sink records it, with the status in the low byte, then the key, then
// the velocity: key 60 gives 0x643C90. Tune() passes no velocity, so the 100 here has to match the
// MIDI writer's default.
std::uint32_t NoteOn(int key) { return 0x90 | key << 8 | 100 << 16; }

// A core with the resource, object and music modules over loose files in a
// temporary program folder, the null audio output on a fake clock and a
// manual MIDI device; an object that hears the notices.
class MusicModuleTest : public ::testing::Test {
 protected:
  // The folder and the local date are set before the log starts, because DailyLog() expects a file
  // of that date in the temporary folder. The resource module is loaded first, since the music
  // module refuses to load without it.
  MusicModuleTest() {
    previousFolder_ = port::ProgramFolder();
    port::SetProgramFolder(dir_.path());
    clock_.SetLocalTime(2015, 1, 20, 9, 0, 0);
    KslLogInit("Game", KSL_LOG_CRLF | KSL_LOG_FILE);
    audio_.SetDefaultDuration(kDuration);
    resources_ = new ResourceModule;
    objects_ = new ObjectModule;
    music_ = new MusicModule;
    EXPECT_EQ(core_.LoadModule(resources_, true, true), KESTRION_RETURN_OK);
    EXPECT_EQ(core_.LoadModule(objects_, true, false), KESTRION_RETURN_OK);
    EXPECT_EQ(core_.LoadModule(music_, true, false), KESTRION_RETURN_OK);
    listener_ = new RecordingObject;
    objects_->AddObject(listener_, nullptr);
  }
  // Unloads the modules while the fake clock, audio and MIDI device are still installed. The log
  // leaves its file and the old folder is restored before the destruction of dir_.
  ~MusicModuleTest() override {
    core_.UnloadAll();
    KslLogInit(nullptr, KSL_LOG_CRLF);
    port::SetProgramFolder(previousFolder_);
  }

  // Registers a loose file of the program folder as a resource.
  void AddSound(const std::string& file, const std::string& bytes) {
    // A failed ASSERT leaves this helper but not the test that called it, which runs on without
    // the sound.
    ASSERT_TRUE(port::WriteWholeFile(dir_.path() + file, bytes));
    resources_->AddFile(dir_.path() + file);
  }
  // The tag travels as param1, the field Heard() collects, so a test can tell whose notice arrived
  // and in what order.
  EventRecord Notice(EventParam tag) const { return MakeEvent(listener_->GetId(), kSoundEnded, tag, 0); }
  // The tags of the notices heard so far, in order.
  std::vector<EventParam> Heard() const {
    std::vector<EventParam> tags;
    for (const EventRecord& r : listener_->heard)
      if (r.type == kSoundEnded) tags.push_back(r.param1);
    return tags;
  }
  // One engine tick late enough for the music module's update.
  void Tick(int count = 1) {
    for (int i = 0; i < count; ++i) {
      clock_.Advance(MusicModule::kUpdateInterval + 1);
      core_.Update();
    }
  }
  ksl_testing::ManualMidiStream* stream() { return device_.stream(); }
  // Plays the MIDI stream until it has nothing left (bounded).
  void PlayOut() {
    // PlayNext() answers false once nothing is left, and the limit keeps a tune that never ends
    // from hanging the test. stream() is null as long as no MIDI stream has been opened.
    for (int i = 0; i < 10000 && stream() && stream()->PlayNext(); ++i) {
    }
  }
  std::string DailyLog() {
    std::string text;
    port::ReadWholeFile(dir_.path() + "Game20150120.log", text);
    return text;
  }

  testing_support::TempDir dir_;
  std::string previousFolder_;
  ksl_testing::FakeClock clock_;
  // Each scope is declared after the fake it installs, so it is undone before that fake is
  // destroyed. The core is declared after all of them and therefore goes first.
  port::ScopedClock clockScope_{clock_};
  ksl_testing::NullAudio audio_;
  port::ScopedAudio audioScope_{audio_};
  testing_support::RecordingMidiSink sink_;
  ksl_testing::ManualMidiDevice device_{sink_};
  port::ScopedMidiDevice deviceScope_{device_};
  GameCore core_;
  ResourceModule* resources_ = nullptr;  // the modules and the object are owned by the core
  ObjectModule* objects_ = nullptr;
  MusicModule* music_ = nullptr;
  RecordingObject* listener_ = nullptr;
};

TEST_F(MusicModuleTest, IdentityVolumeAndMessages) {
  EXPECT_EQ(music_->GetId(), MODULE_ID_MUSIC);
  EXPECT_STREQ(music_->GetName(), "MusicModule");
  EXPECT_EQ(music_->GetUpdateInterval(), 100u);
  EXPECT_EQ(music_->GetQueueLimit(), 8096u);
  EXPECT_TRUE(music_->HasAudio());
  EXPECT_TRUE(audio_.initialised());
  EXPECT_TRUE(audio_.started());
  // It handles no message, so a send reports the message as not handled.
  EXPECT_EQ(music_->OnMessage(4242, 1, 2), 1);
  EXPECT_FALSE(core_.SendModuleMessage(MODULE_ID_MUSIC, 4242, 0, 0));

  EXPECT_FLOAT_EQ(music_->GetVolume(), 1.0f);
  music_->SetVolume(0.25f);
  EXPECT_FLOAT_EQ(audio_.GetVolume(), 0.25f);
  EXPECT_FLOAT_EQ(music_->GetVolume(), 0.25f);
}

TEST_F(MusicModuleTest, WithoutResourcesTheModuleIsNotLoaded) {
  ksl_testing::NullAudio other;
  // Covers the fixture's output within this test, so initialised() speaks of this load alone: the
  // module gives up before it opens the output.
  port::ScopedAudio scope(other);
  GameCore core;
  EXPECT_EQ(core.LoadModule(new MusicModule, true, false), KESTRION_RETURN_MODULE_INITIAL_FAILD);
  EXPECT_EQ(core.GetModule(MODULE_ID_MUSIC), nullptr);
  EXPECT_FALSE(other.initialised());
}

// No audio output: the module loads silent and says so in one line; no
// failed load is logged and every play answers 0.
TEST_F(MusicModuleTest, WithoutAnAudioOutputTheModuleLoadsSilentAndSaysSoOnce) {
  // Used here mainly to write the files. The second core has a resource module of its own, so the
  // same paths are registered again with that one below.
  AddSound("Snd_HitCard.wav", testing_support::MakeToneWave(5));
  AddSound("tune.mid", Tune());
  ksl_testing::NullAudio other;
  other.SetInitFails(true);
  port::ScopedAudio scope(other);
  GameCore core;
  auto* resources = new ResourceModule;
  ASSERT_EQ(core.LoadModule(resources, true, true), KESTRION_RETURN_OK);
  resources->AddFile(dir_.path() + "Snd_HitCard.wav");
  resources->AddFile(dir_.path() + "tune.mid");
  auto* silent = new MusicModule;
  ASSERT_EQ(core.LoadModule(silent, true, false), KESTRION_RETURN_OK);
  EXPECT_EQ(core.GetModule(MODULE_ID_MUSIC), silent);
  EXPECT_FALSE(silent->HasAudio());
  EXPECT_EQ(silent->PlayFile("Snd_HitCard", 1, nullptr), 0u);
  // A tune answers 0 even when it plays, so this result proves little by itself. The play count
  // and the absent MIDI stream settle it.
  EXPECT_EQ(silent->PlayFile("tune", 1, nullptr), 0u);
  EXPECT_EQ(silent->PlayingCount(), 0u);
  EXPECT_EQ(stream(), nullptr);  // no MIDI stream was opened either
  const std::string log = DailyLog();
  std::size_t lines = 0;
  for (std::size_t at = log.find("no audio output"); at != std::string::npos; at = log.find("no audio output", at + 1))
    ++lines;
  EXPECT_EQ(lines, 1u) << log;
  EXPECT_EQ(log.find("INITIAL"), std::string::npos) << log;
  core.UnloadAll();
}

TEST_F(MusicModuleTest, AFileNameAddressesItsBaseNameAsASound) {
  AddSound("Snd_HitCard.wav", testing_support::MakeToneWave(5));
  std::uint32_t first = music_->PlayFile("Snd_HitCard", 1, nullptr);
  ASSERT_NE(first, 0u);
  // The folder, with either kind of slash, and the extension are dropped, even an extension that
  // differs from the file's. These names therefore lead to the channel of the first play.
  for (const char* name : {"sound\\Snd_HitCard.wav", "Snd_HitCard.mp3", "sound/Snd_HitCard"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(music_->PlayFile(name, 1, nullptr), first);
  }
  // One stream serves every play; each play has an entry of its own.
  EXPECT_EQ(music_->LoadedCount(), 1u);
  EXPECT_EQ(audio_.StreamCount(), 1u);
  // One entry comes from the first play and three from the loop, although all four share one
  // stream.
  EXPECT_EQ(music_->PlayingCount(), 4u);
  EXPECT_EQ(audio_.StartCount(first), 1);  // playing it again restarts nothing
  ResourceKey key;
  // A lookup by key needs the full resource name with its .sound type, which PlayFile() callers
  // leave out.
  EXPECT_EQ(music_->Play(MakeResourceKey(key, "Snd_HitCard.sound"), 1, nullptr), first);
}

TEST_F(MusicModuleTest, LoopsPlayTheSoundThatOftenAndNoticeOnceAfterTheLast) {
  AddSound("Snd_Bomb.wav", testing_support::MakeToneWave(5));
  struct Case {
    std::int32_t loops;
    int starts;  // within 40 updates: a play is noticed ended every third
    bool ends;
  };
  EventParam tag = 0;
  std::uint32_t channel = 0;  // the one stream of the sound, once loaded
  // Counts of zero and below loop without end. Restarts fall on updates 3, 6 and so on up to 39,
  // which makes 1 + 13 = 14 starts. Three loops start at 0, 3 and 6 and end on update 9.
  for (const Case& c : {Case{1, 1, true}, Case{3, 3, true}, Case{0, 14, false}, Case{-2, 14, false}}) {
    SCOPED_TRACE(c.loops);
    listener_->heard.clear();
    EventRecord notice = Notice(++tag);
    // The stream stays loaded from case to case and its start count keeps growing, so each case
    // measures the difference.
    const int before = audio_.StartCount(channel);
    channel = music_->PlayFile("Snd_Bomb", c.loops, &notice);
    ASSERT_NE(channel, 0u);
    for (int i = 0; i < 40; ++i) {
      Tick();
      // The notice comes only after the last play has ended.
      if (!Heard().empty()) {
        EXPECT_EQ(audio_.StartCount(channel) - before, c.starts);
      }
    }
    EXPECT_EQ(audio_.StartCount(channel) - before, c.starts);
    EXPECT_EQ(Heard(), c.ends ? std::vector<EventParam>{tag} : std::vector<EventParam>{});
    EXPECT_EQ(music_->PlayingCount(), c.ends ? 0u : 1u);
    // Ends the endless plays. The tick delivers their notice now, so that the clear() at the head
    // of the next case removes it and it cannot be taken for that case's own.
    music_->StopAll();
    Tick();
  }
}

TEST_F(MusicModuleTest, StopChannelNoticesOnceAndTheChannelNeverComesBack) {
  AddSound("Snd_Bomb.wav", testing_support::MakeToneWave(5));
  AddSound("Snd_Other.wav", testing_support::MakeToneWave(5));
  EventRecord first = Notice(1), second = Notice(2), other = Notice(3);
  std::uint32_t channel = music_->PlayFile("Snd_Bomb", 0, &first);
  ASSERT_EQ(music_->PlayFile("Snd_Bomb", 0, &second), channel);  // a second entry of one channel
  std::uint32_t otherChannel = music_->PlayFile("Snd_Other", 0, &other);
  Tick();
  music_->StopChannel(channel);
  EXPECT_EQ(audio_.ChannelIsActive(channel), port::kAudioStopped);
  EXPECT_EQ(music_->PlayingCount(), 1u);
  // These ticks take 2020 ms, about eight sound lengths, so a looping entry that had survived the
  // stop would have restarted the channel by now.
  Tick(20);
  EXPECT_EQ(Heard(), (std::vector<EventParam>{1, 2}));
  EXPECT_EQ(audio_.StartCount(channel), 1);
  EXPECT_EQ(audio_.ChannelIsActive(channel), port::kAudioStopped);
  EXPECT_NE(audio_.ChannelIsActive(otherChannel), port::kAudioStopped);

  // A channel without an entry is stopped all the same.
  music_->PlayChannel(channel, false);
  // PlayChannel() started the stream without making an entry, so the stop that follows has no
  // notice to post and the count stays at two.
  EXPECT_EQ(audio_.ChannelIsActive(channel), port::kAudioPlaying);
  music_->StopChannel(channel);
  EXPECT_EQ(audio_.ChannelIsActive(channel), port::kAudioStopped);
  Tick(2);
  EXPECT_EQ(Heard().size(), 2u);
}

TEST_F(MusicModuleTest, APausedSoundWaitsAndResumesWhereItWas) {
  AddSound("Snd_Bomb.wav", testing_support::MakeToneWave(5));
  EventRecord notice = Notice(1);
  std::uint32_t channel = music_->PlayFile("Snd_Bomb", 1, &notice);
  // The pause begins 100 ms into the sound. The ten ticks after it take 1010 ms, far more than the
  // 150 ms left, so a pause mistaken for an end would show.
  clock_.Advance(100);
  music_->PauseChannel(channel);
  EXPECT_EQ(music_->IsChannelActive(channel), port::kAudioPaused);
  Tick(10);
  EXPECT_EQ(music_->IsChannelActive(channel), port::kAudioPaused);
  EXPECT_TRUE(Heard().empty());
  music_->PlayChannel(channel, false);
  EXPECT_EQ(music_->IsChannelActive(channel), port::kAudioPlaying);
  // 100 ms before the pause and 149 ms now make 249, one short of the end. The two ticks that
  // follow carry it over.
  clock_.Advance(kDuration - 100 - 1);
  EXPECT_EQ(music_->IsChannelActive(channel), port::kAudioPlaying);
  Tick(2);
  EXPECT_EQ(Heard(), std::vector<EventParam>{1});
  EXPECT_EQ(audio_.StartCount(channel), 1);  // resumed, never restarted
}

TEST_F(MusicModuleTest, MissingAndRefusedSoundsPlayNothingAndKeepNothing) {
  AddSound("Snd_Noise.wav", "this is not a sound");
  // The first name has no resource at all; the second has one whose bytes are not a sound. Neither
  // may leave a stream, an entry or a notice behind.
  for (const char* name : {"Snd_Missing", "Snd_Noise"}) {
    SCOPED_TRACE(name);
    EventRecord notice = Notice(1);
    EXPECT_EQ(music_->PlayFile(name, 1, &notice), 0u);
    EXPECT_EQ(music_->LoadedCount(), 0u);
    EXPECT_EQ(music_->PlayingCount(), 0u);
    EXPECT_EQ(audio_.StreamCount(), 0u);
  }
  Tick(2);
  EXPECT_TRUE(Heard().empty());
}

TEST_F(MusicModuleTest, MutedTheModulePlaysAndFreesNothingWhileSoundsGoOn) {
  AddSound("Snd_Bomb.wav", testing_support::MakeToneWave(5));
  AddSound("Snd_Other.wav", testing_support::MakeToneWave(5));
  std::uint32_t channel = music_->PlayFile("Snd_Bomb", 0, nullptr);
  ASSERT_NE(channel, 0u);
  music_->SetMuted(true);
  EXPECT_TRUE(music_->IsMuted());
  EXPECT_EQ(music_->PlayFile("Snd_Other", 1, nullptr), 0u);
  EXPECT_EQ(music_->LoadedCount(), 1u);
  music_->FreeSound("Snd_Bomb");
  EXPECT_EQ(music_->LoadedCount(), 1u);
  // Five ticks are 505 ms, past the 250 ms end, so an update restarted the looping sound while
  // muted. Muting blocks new plays and frees, not the loops already running.
  Tick(5);
  EXPECT_EQ(music_->IsChannelActive(channel), port::kAudioPlaying);
  music_->SetMuted(false);
  EXPECT_NE(music_->PlayFile("Snd_Other", 1, nullptr), 0u);
  EXPECT_EQ(music_->LoadedCount(), 2u);
}

TEST_F(MusicModuleTest, FreeSoundDropsTheStreamAndItsEntriesAndTheNextPlayReloads) {
  AddSound("Snd_Bomb.wav", testing_support::MakeToneWave(5));
  EventRecord notice = Notice(7);
  std::uint32_t channel = music_->PlayFile("Snd_Bomb", 0, &notice);
  ASSERT_NE(channel, 0u);
  // Freeing reduces a path to its base name just as playing does. The entry would loop forever,
  // yet dropping it still posts its notice.
  music_->FreeSound("sound\\Snd_Bomb.wav");
  EXPECT_EQ(music_->LoadedCount(), 0u);
  EXPECT_EQ(music_->PlayingCount(), 0u);
  EXPECT_EQ(audio_.StreamCount(), 0u);
  Tick(10);
  EXPECT_EQ(Heard(), std::vector<EventParam>{7});
  // The resource's bytes are read again from its file.
  std::uint32_t again = music_->PlayFile("Snd_Bomb", 1, nullptr);
  EXPECT_NE(again, 0u);
  // The reload makes a new stream with a different channel, so a channel number kept from before
  // the free no longer stands for this sound.
  EXPECT_NE(again, channel);
  EXPECT_EQ(music_->IsChannelActive(again), port::kAudioPlaying);
}

TEST_F(MusicModuleTest, AMidiTunePlaysAsChannelZeroWithItsLoops) {
  AddSound("Tune.mid", Tune());
  EventRecord notice = Notice(5);
  // 0 is both the channel of a tune and the answer of a failed play, so success has to be read
  // from the MIDI player and the entry count.
  EXPECT_EQ(music_->PlayFile("music\\Tune.mid", 2, &notice), 0u);
  ASSERT_NE(music_->GetMidiPlayer(), nullptr);
  EXPECT_EQ(music_->LoadedCount(), 0u);  // tunes are never in the sound map
  EXPECT_EQ(music_->PlayingCount(), 1u);
  EXPECT_EQ(music_->IsChannelActive(0), 1u);
  // Sends what is due at time 0, the first NoteOn, without moving the tune on.
  stream()->Advance(0);
  EXPECT_EQ(sink_.notes(), std::vector<std::uint32_t>{NoteOn(60)});

  // A paused tune counts as active and waits.
  music_->PauseChannel(0);
  EXPECT_TRUE(music_->GetMidiPlayer()->IsPaused());
  // If a paused tune looked ended, these updates would use up a loop and start the tune again.
  Tick(3);
  EXPECT_EQ(music_->IsChannelActive(0), 1u);
  music_->PlayChannel(0, false);
  EXPECT_FALSE(music_->GetMidiPlayer()->IsPaused());

  PlayOut();
  // The stream has run dry, but the next loop is started by an update, so channel 0 is idle until
  // the tick below.
  EXPECT_EQ(music_->IsChannelActive(0), 0u);
  Tick();
  // The second time round starts from the beginning.
  EXPECT_EQ(music_->IsChannelActive(0), 1u);
  sink_.Clear();
  stream()->Advance(0);
  EXPECT_EQ(sink_.notes(), std::vector<std::uint32_t>{NoteOn(60)});
  EXPECT_TRUE(Heard().empty());
  PlayOut();
  Tick(2);
  EXPECT_EQ(Heard(), std::vector<EventParam>{5});
  EXPECT_EQ(music_->PlayingCount(), 0u);
  EXPECT_EQ(music_->IsChannelActive(0), 0u);
}

TEST_F(MusicModuleTest, StoppingChannelZeroRewindsTheTune) {
  AddSound("Tune.mid", Tune());
  EventRecord notice = Notice(5);
  music_->PlayFile("Tune", 0, &notice);
  // 12000 us are 12 ms. By then the NoteOn at 0, the NoteOff at 9 and the second NoteOn at 10 have
  // gone out, hence three messages.
  stream()->Advance(12000);
  ASSERT_EQ(sink_.notes().size(), 3u);  // into the second note
  music_->StopChannel(0);
  EXPECT_EQ(music_->IsChannelActive(0), 0u);
  EXPECT_EQ(music_->PlayingCount(), 0u);
  Tick(3);
  EXPECT_EQ(Heard(), std::vector<EventParam>{5});
  EXPECT_EQ(music_->IsChannelActive(0), 0u);  // not started again
  sink_.Clear();
  // Had the stop kept the position, the tune would go on from 12 ms and key 60 would not come
  // first.
  music_->PlayChannel(0, false);
  stream()->Advance(0);
  EXPECT_EQ(sink_.notes(), std::vector<std::uint32_t>{NoteOn(60)});
}

TEST_F(MusicModuleTest, StopAllEndsEveryChannelWithItsNotice) {
  AddSound("Snd_Bomb.wav", testing_support::MakeToneWave(5));
  AddSound("Snd_Other.wav", testing_support::MakeToneWave(5));
  AddSound("Tune.mid", Tune());
  EventRecord a = Notice(1), b = Notice(2), c = Notice(3);
  std::uint32_t bomb = music_->PlayFile("Snd_Bomb", 0, &a);
  music_->PlayFile("Tune", 0, &b);
  std::uint32_t other = music_->PlayFile("Snd_Other", 3, &c);
  music_->PlayFile("Snd_Other", 0, nullptr);  // an entry without a notice
  // Four entries on three channels end here. Their notices arrive in the order of the plays, and
  // the entry without a record adds none.
  music_->StopAll();
  EXPECT_EQ(music_->PlayingCount(), 0u);
  EXPECT_EQ(audio_.ChannelIsActive(bomb), port::kAudioStopped);
  EXPECT_EQ(audio_.ChannelIsActive(other), port::kAudioStopped);
  EXPECT_EQ(music_->IsChannelActive(0), 0u);
  Tick(10);
  EXPECT_EQ(Heard(), (std::vector<EventParam>{1, 2, 3}));
  EXPECT_EQ(audio_.StartCount(bomb), 1);
  EXPECT_EQ(audio_.StartCount(other), 1);
}

TEST_F(MusicModuleTest, FreeingANameNeverLoadedDeletesTheMidiPlayer) {
  AddSound("Tune.mid", Tune());
  EventRecord notice = Notice(5);
  music_->PlayFile("Tune", 0, &notice);
  ASSERT_NE(music_->GetMidiPlayer(), nullptr);
  const int opens = device_.openCount();
  // Tunes are not in the sound map, and a name missing there is taken to mean the tune, whatever
  // it is called. Freeing a sound that was not loaded therefore ends the music.
  music_->FreeSound("Snd_NeverLoaded");
  EXPECT_EQ(music_->GetMidiPlayer(), nullptr);
  EXPECT_EQ(music_->PlayingCount(), 0u);  // its entry goes with it
  Tick(2);
  EXPECT_EQ(Heard(), std::vector<EventParam>{5});
  // Channel 0 without a player does nothing.
  music_->PlayChannel(0, true);
  music_->PauseChannel(0);
  music_->StopChannel(0);
  EXPECT_EQ(music_->IsChannelActive(0), 0u);
  // Commands to channel 0 act on an existing player and must not open the device again.
  EXPECT_EQ(device_.openCount(), opens);
  Tick(2);
  EXPECT_EQ(Heard().size(), 1u);
}

TEST_F(MusicModuleTest, ANewTuneReplacesThePlayerAndEndsTheOldTunesEntries) {
  AddSound("Tune.mid", Tune(60));
  AddSound("Other.mid", Tune(70));
  EventRecord first = Notice(1), second = Notice(2);
  music_->PlayFile("Tune", 3, &first);
  // There is one MIDI player, so the second tune takes its place and the first tune's entry ends
  // early, with two of its three loops still to come.
  music_->PlayFile("Other", 1, &second);
  EXPECT_EQ(music_->PlayingCount(), 1u);
  Tick();
  EXPECT_EQ(Heard(), std::vector<EventParam>{1});
  sink_.Clear();
  PlayOut();
  EXPECT_EQ(sink_.notes().front(), NoteOn(70));
  Tick(2);
  EXPECT_EQ(Heard(), (std::vector<EventParam>{1, 2}));
  EXPECT_EQ(music_->IsChannelActive(0), 0u);  // played once, as asked
}

TEST_F(MusicModuleTest, AMalformedTuneIsRefusedWithItsLogText) {
  std::string broken = Tune();
  // Spoils the chunk name MThd that opens a MIDI file, leaving everything after it intact.
  broken[3] = 'x';  // "MThx"
  AddSound("Broken.mid", broken);
  EventRecord notice = Notice(1);
  EXPECT_EQ(music_->PlayFile("Broken", 0, &notice), 0u);
  EXPECT_EQ(music_->GetMidiPlayer(), nullptr);
  EXPECT_EQ(music_->PlayingCount(), 0u);
  EXPECT_NE(DailyLog().find("MIDI file refused"), std::string::npos);
  Tick(2);
  EXPECT_TRUE(Heard().empty());
}

TEST_F(MusicModuleTest, UnloadingClosesTheOutputWithoutNotices) {
  AddSound("Snd_Bomb.wav", testing_support::MakeToneWave(5));
  EventRecord notice = Notice(1);
  ASSERT_NE(music_->PlayFile("Snd_Bomb", 0, &notice), 0u);
  // Unlike StopAll() and FreeSound(), unloading drops the entries silently. The object module
  // stays loaded and is still updated below, so a posted notice would be heard.
  EXPECT_EQ(core_.UnloadModule(MODULE_ID_MUSIC), KESTRION_RETURN_OK);
  EXPECT_FALSE(audio_.initialised());
  EXPECT_EQ(audio_.StreamCount(), 0u);
  Tick(3);
  EXPECT_TRUE(Heard().empty());
}

TEST_F(MusicModuleTest, WithoutAnObjectModuleNoNoticeIsPosted) {
  AddSound("Snd_Bomb.wav", testing_support::MakeToneWave(5));
  // Built before the unload because Notice() asks the listener for its id. After it, the test
  // looks at the core's queue and leaves the listener alone.
  EventRecord notice = Notice(1);
  std::uint32_t channel = music_->PlayFile("Snd_Bomb", 0, &notice);
  ASSERT_EQ(core_.UnloadModule(MODULE_ID_OBJECT), KESTRION_RETURN_OK);
  // Nobody would deliver or free the record.
  music_->StopChannel(channel);
  EXPECT_TRUE(core_.Posted().empty());
}

// The real output under SDL's dummy driver, which plays in real time
// without a sound card: a short wave played twice ends with one notice.
TEST(MusicModuleOnSdl, PlaysAWaveResourceToItsEnd) {
  // SDL reads this variable when its audio starts, so it has to be set before the music module is
  // loaded.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  testing_support::TempDir dir;
  std::string previousFolder = port::ProgramFolder();
  port::SetProgramFolder(dir.path());
  {
    // The inner block destroys the core, and the modules with it, before the program folder is put
    // back.
    GameCore core;
    auto* resources = new ResourceModule;
    auto* objects = new ObjectModule;
    auto* music = new MusicModule;
    ASSERT_EQ(core.LoadModule(resources, true, true), KESTRION_RETURN_OK);
    ASSERT_EQ(core.LoadModule(objects, true, false), KESTRION_RETURN_OK);
    ASSERT_EQ(core.LoadModule(music, true, false), KESTRION_RETURN_OK);
    auto* listener = new RecordingObject;
    objects->AddObject(listener, nullptr);
    ASSERT_TRUE(port::WriteWholeFile(dir.path() + "Snd_Tone.wav", testing_support::MakeToneWave(40)));
    resources->AddFile(dir.path() + "Snd_Tone.wav");

    EventRecord notice = MakeEvent(listener->GetId(), kSoundEnded, 9, 0);
    std::uint32_t channel = music->PlayFile("Snd_Tone", 2, &notice);
    ASSERT_NE(channel, 0u);
    EXPECT_EQ(music->IsChannelActive(channel), port::kAudioPlaying);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Time is real here. Each pass lets the driver play on for at least 5 ms, and the deadline
    // turns a lost notice into a failed assertion instead of a hang.
    while (listener->heard.empty() && std::chrono::steady_clock::now() < deadline) {
      core.Update();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(listener->heard.size(), 1u);
    EXPECT_EQ(listener->heard[0], notice);
    EXPECT_EQ(music->PlayingCount(), 0u);
    EXPECT_EQ(music->IsChannelActive(channel), port::kAudioStopped);
  }
  port::SetProgramFolder(previousFolder);
}

}  // namespace
}  // namespace media_test
