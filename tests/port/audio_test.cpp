// One contract for every sound output: the real one (SDL2_mixer under SDL's
// dummy driver, which consumes the mix in real time without a sound card)
// and the silent one tests install. What only one of them can show (exact
// durations on the fake clock, a truncated file) follows the contract.
#include "port/audio.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>
#include <thread>

#include "port/clock.h"
#include "port/files.h"
#include "testing/fake_clock.h"
#include "testing/memory_file_system.h"
#include "testing/null_audio.h"
#include "tests/support/wave.h"

namespace port {
namespace {

TEST(AudioFormat, RecognisedByTheFirstBytes) {
  struct Case {
    std::string bytes;
    AudioFormat format;
  };
  // The RIFF cases pass a length because their size field holds zero bytes. A literal without one
  // ends at its first zero, so the Ogg case is the four bytes "OggS". The short and empty inputs
  // show that nothing is read past the end.
  const Case cases[] = {
      {std::string("RIFF\x24\0\0\0WAVEfmt ", 16), AudioFormat::kWave},
      {std::string("RIFF\x24\0\0\0AVI LIST", 16), AudioFormat::kUnknown},
      {"OggS\0\x02", AudioFormat::kOgg},
      {"ID3\x04\0", AudioFormat::kMp3},
      {"\xFF\xFB\x90\x64", AudioFormat::kMp3},  // MPEG-1 layer III frame
      {"\xFF\xE9\x90\x64", AudioFormat::kUnknown},  // reserved version
      {"\xFF\xF9\x90\x64", AudioFormat::kUnknown},  // no layer (an AAC header)
      {"MThd", AudioFormat::kUnknown},
      {"RIF", AudioFormat::kUnknown},
      {"", AudioFormat::kUnknown},
  };
  for (const Case& c : cases) EXPECT_EQ(DetectAudioFormat(c.bytes), c.format) << c.bytes;
}

// Somewhere to send sound: a chosen driver, a sound server or an ALSA
// playback device; a capture device or an empty runtime folder is none.
TEST(SoundOutput, FoundByDriverServerOrPlaybackDevice) {
  // `files` are paths that exist, with no content: their presence is what decides. A variable
  // missing from `env` is unset, which differs from one set to an empty text.
  struct Case {
    const char* what;
    std::map<std::string, std::string> env;
    std::vector<std::string> files;
    bool present;
  };
  const Case cases[] = {
      {"nothing", {}, {}, false},
      {"a capture device only, an empty runtime folder", {{"XDG_RUNTIME_DIR", "/run/user/7"}},
       {"/dev/snd/pcmC0D0c", "/dev/snd/controlC0", "/run/user/7/bus"}, false},
      {"an empty driver setting", {{"SDL_AUDIODRIVER", ""}}, {}, false},
      {"an ALSA playback device", {}, {"/dev/snd/pcmC1D3p"}, true},
      {"a chosen driver", {{"SDL_AUDIODRIVER", "dummy"}}, {}, true},
      {"a named sound server", {{"PULSE_SERVER", "tcp:host"}}, {}, true},
      {"PulseAudio's socket", {{"XDG_RUNTIME_DIR", "/run/user/7"}}, {"/run/user/7/pulse/native"}, true},
      {"PipeWire's socket", {{"XDG_RUNTIME_DIR", "/run/user/7"}}, {"/run/user/7/pipewire-0"}, true},
      {"a socket without its runtime folder set", {}, {"/run/user/7/pulse/native"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new file system for each case, so that no device or socket of an earlier case is still
    // found.
    ksl_testing::MemoryFileSystem files;
    ScopedFileSystem scope(files);
    for (const std::string& f : c.files) ASSERT_TRUE(files.WriteWholeFile(f, ""));
    // Stands in for getenv: null for an unset name, otherwise a pointer into the case's map, which
    // outlives the call.
    const auto env = [&](const char* name) -> const char* {
      auto it = c.env.find(name);
      return it == c.env.end() ? nullptr : it->second.c_str();
    };
    EXPECT_EQ(SoundOutputPresent(env), c.present);
  }
}

}  // namespace
}  // namespace port

// The devices under the contract, named for the test names.
namespace audio_contract {

using port::AudioDevice;
using port::AudioStream;
using port::kAudioStopped;
using port::SystemAudio;

// The silent device; time passes on a fake clock.
class NullDevice {
 public:
  AudioDevice& device() { return audio_; }
  AudioStream Make(const std::string& wave, std::uint32_t ms) {
    // The silent device takes the length from this setting and not from the wave, so it must be
    // set before the stream is made.
    audio_.SetDefaultDuration(ms);
    return audio_.StreamCreateFromMemory(wave.data(), 0, wave.size(), 0);
  }
  void Pass(std::uint32_t ms) { clock_.Advance(ms); }
  bool AwaitEnd(AudioStream stream, std::uint32_t ms) {
    // Advances by the given time and no more, so a sound that lasts even one millisecond longer
    // fails the test.
    clock_.Advance(ms);
    return audio_.ChannelIsActive(stream) == kAudioStopped;
  }

 private:
  // The order matters: members are destroyed in reverse, so the scope gives up the fake clock
  // before the clock itself is gone.
  ksl_testing::FakeClock clock_;
  port::ScopedClock clockScope_{clock_};
  ksl_testing::NullAudio audio_;
};

// The machine's device; time is real.
class SdlDevice {
 public:
  // Must be set before Init opens the output. The 1 replaces a driver already chosen in the
  // environment, so the tests need no sound card.
  SdlDevice() { setenv("SDL_AUDIODRIVER", "dummy", 1); }
  // The system device is one object for the whole process. Left open, it would make the Init of
  // the next test fail, since a second Init is refused.
  ~SdlDevice() { SystemAudio().Free(); }
  AudioDevice& device() { return SystemAudio(); }
  AudioStream Make(const std::string& wave, std::uint32_t) {
    return SystemAudio().StreamCreateFromMemory(wave.data(), 0, wave.size(), 0);
  }
  void Pass(std::uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
  // The mix runs in real time: allow it plenty beyond the sound's length.
  bool AwaitEnd(AudioStream stream, std::uint32_t ms) {
    // The extra 5 seconds allow for a slow machine. They cost nothing when the sound ends in time,
    // since the loop leaves at once.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms + 5000);
    while (SystemAudio().ChannelIsActive(stream) != kAudioStopped && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Asks again instead of trusting the loop, which also ends when the deadline has passed.
    return SystemAudio().ChannelIsActive(stream) == kAudioStopped;
  }
};

}  // namespace audio_contract

namespace port {
namespace {

using audio_contract::NullDevice;
using audio_contract::SdlDevice;

// Each test below runs once for each device type. A wrapper supplies device, Make, Pass and
// AwaitEnd, so the same steps work with fake and real time. The test bodies reach the fixture
// through `this->` because it is a template base.
template <class Device>
class AudioContract : public ::testing::Test {
 protected:
  // A short sound ends within a test; a long one outlasts it.
  static constexpr std::uint32_t kShort = 250;
  // Far longer than any test takes, so a sound of this length that is found stopped was stopped by
  // a call and did not run out.
  static constexpr std::uint32_t kLong = 20000;

  // Every test starts with an open device. If this fails, the test body does not run.
  void SetUp() override { ASSERT_TRUE(audio().Init(-1, 44100, 0, nullptr)); }

  AudioDevice& audio() { return device_.device(); }
  // Any length but kShort picks the long wave; the real device plays what the wave holds, whatever
  // `ms` says.
  AudioStream Make(std::uint32_t ms) { return device_.Make(ms == kShort ? shortWave_ : longWave_, ms); }

  Device device_;
  std::string shortWave_ = testing_support::MakeToneWave(kShort);
  std::string longWave_ = testing_support::MakeToneWave(kLong, 8000);
};

using Devices = ::testing::Types<NullDevice, SdlDevice>;
TYPED_TEST_SUITE(AudioContract, Devices);

// ---- the contract ---------------------------------------------------------------------

TYPED_TEST(AudioContract, OpensOnceAndKeepsItsVolume) {
  AudioDevice& audio = this->audio();
  // SetUp has opened the device already, and a second opening is refused.
  EXPECT_FALSE(audio.Init(-1, 44100, 0, nullptr));
  EXPECT_FLOAT_EQ(audio.GetVolume(), 1.0f);
  EXPECT_TRUE(audio.SetVolume(0.25f));
  EXPECT_FLOAT_EQ(audio.GetVolume(), 0.25f);
  // Values outside 0 to 1 are refused, not clamped: the volume is still 0.25 afterwards.
  EXPECT_FALSE(audio.SetVolume(1.5f));
  EXPECT_FALSE(audio.SetVolume(-0.1f));
  EXPECT_FLOAT_EQ(audio.GetVolume(), 0.25f);
  EXPECT_TRUE(audio.Free());
  EXPECT_FALSE(audio.Free());
  // -1 tells a closed device from one that is merely silent.
  EXPECT_EQ(audio.GetVolume(), -1.0f);
  EXPECT_FALSE(audio.SetVolume(0.5f));
  // Opened again, it starts over at full volume.
  ASSERT_TRUE(audio.Init(-1, 44100, 0, nullptr));
  EXPECT_FLOAT_EQ(audio.GetVolume(), 1.0f);
}

TYPED_TEST(AudioContract, RefusesWhatIsNoSound) {
  AudioDevice& audio = this->audio();
  const std::string& wave = this->shortWave_;
  // The length is given because the header holds zero bytes. MIDI is a real music format, but not
  // one that the device takes.
  const std::string midi("MThd\0\0\0\x06", 8);
  const std::string noise = "not a sound at all";
  EXPECT_EQ(audio.StreamCreateFromMemory(midi.data(), 0, midi.size(), 0), 0u);
  EXPECT_EQ(audio.StreamCreateFromMemory(noise.data(), 0, noise.size(), 0), 0u);
  EXPECT_EQ(audio.StreamCreateFromMemory(wave.data(), 0, 0, 0), 0u);
  EXPECT_EQ(audio.StreamCreateFromMemory(nullptr, 0, 10, 0), 0u);
  // The offset is honoured: the bytes start after it.
  const std::string padded = "xxxx" + wave;
  // The length counts from the offset and not from the start of the buffer, so it is the wave's
  // own size, without the four bytes of padding.
  EXPECT_NE(audio.StreamCreateFromMemory(padded.data(), 4, wave.size(), 0), 0u);
  // Without the offset the same bytes begin with "xxxx" and are not recognised.
  EXPECT_EQ(audio.StreamCreateFromMemory(padded.data(), 0, padded.size(), 0), 0u);
}

TYPED_TEST(AudioContract, NothingBeforeInitOrAfterFree) {
  AudioDevice& audio = this->audio();
  // The stream is made and playing before Free, so the refusals below show that an old handle dies
  // with the device.
  const AudioStream s = this->Make(this->kLong);
  ASSERT_NE(s, 0u);
  ASSERT_TRUE(audio.ChannelPlay(s, false));
  ASSERT_TRUE(audio.Free());
  EXPECT_EQ(audio.ChannelIsActive(s), kAudioStopped);
  EXPECT_FALSE(audio.ChannelPlay(s, false));
  EXPECT_FALSE(audio.StreamFree(s));
  EXPECT_FALSE(audio.Start());
  EXPECT_FALSE(audio.Stop());
  // Making a stream on a closed device gives 0, the value that stands for no stream.
  EXPECT_EQ(this->Make(this->kLong), 0u);
}

TYPED_TEST(AudioContract, ASoundEndsAndPlaysAgainFromItsBeginning) {
  AudioDevice& audio = this->audio();
  const AudioStream s = this->Make(this->kShort);
  ASSERT_NE(s, 0u);
  EXPECT_EQ(audio.ChannelIsActive(s), kAudioStopped);  // made, not yet played
  ASSERT_TRUE(audio.ChannelPlay(s, false));
  EXPECT_EQ(audio.ChannelIsActive(s), kAudioPlaying);
  EXPECT_TRUE(this->device_.AwaitEnd(s, this->kShort));
  // An ended sound plays again, also without restart.
  ASSERT_TRUE(audio.ChannelPlay(s, false));
  // A sound that had merely been left at its end would be stopped here.
  EXPECT_EQ(audio.ChannelIsActive(s), kAudioPlaying);
  EXPECT_TRUE(this->device_.AwaitEnd(s, this->kShort));
}

TYPED_TEST(AudioContract, PlayingAgainKeepsItPlaying) {
  AudioDevice& audio = this->audio();
  const AudioStream s = this->Make(this->kLong);
  ASSERT_TRUE(audio.ChannelPlay(s, false));
  // Without restart a playing sound is left alone, and the call still succeeds. With restart it
  // begins again. Neither may leave it stopped.
  EXPECT_TRUE(audio.ChannelPlay(s, false));
  EXPECT_EQ(audio.ChannelIsActive(s), kAudioPlaying);
  EXPECT_TRUE(audio.ChannelPlay(s, true));
  EXPECT_EQ(audio.ChannelIsActive(s), kAudioPlaying);
}

TYPED_TEST(AudioContract, APauseHoldsUntilPlayResumes) {
  AudioDevice& audio = this->audio();
  const AudioStream s = this->Make(this->kShort);
  EXPECT_FALSE(audio.ChannelPause(s));  // not playing
  ASSERT_TRUE(audio.ChannelPlay(s, false));
  ASSERT_TRUE(audio.ChannelPause(s));
  EXPECT_FALSE(audio.ChannelPause(s));  // already paused
  EXPECT_EQ(audio.ChannelIsActive(s), kAudioPaused);
  // 500 ms pass over a sound of 250 ms. Had the pause not held, the sound would be over by now.
  this->device_.Pass(2 * this->kShort);  // longer than the whole sound
  EXPECT_EQ(audio.ChannelIsActive(s), kAudioPaused);
  ASSERT_TRUE(audio.ChannelPlay(s, false));  // resumes
  EXPECT_EQ(audio.ChannelIsActive(s), kAudioPlaying);
  // The resumed sound must still come to its end, so a pause does not turn it into one that plays
  // forever.
  EXPECT_TRUE(this->device_.AwaitEnd(s, this->kShort));
}

TYPED_TEST(AudioContract, RestartLeavesAPause) {
  AudioDevice& audio = this->audio();
  const AudioStream s = this->Make(this->kLong);
  ASSERT_TRUE(audio.ChannelPlay(s, false));
  ASSERT_TRUE(audio.ChannelPause(s));
  // A restart must also lift the pause; otherwise the sound would be rewound and stay silent.
  ASSERT_TRUE(audio.ChannelPlay(s, true));
  EXPECT_EQ(audio.ChannelIsActive(s), kAudioPlaying);
}

TYPED_TEST(AudioContract, StopEndsTheChannelAndPlayStartsItOver) {
  AudioDevice& audio = this->audio();
  const AudioStream s = this->Make(this->kLong);
  ASSERT_TRUE(audio.ChannelPlay(s, false));
  ASSERT_TRUE(audio.ChannelStop(s));
  EXPECT_EQ(audio.ChannelIsActive(s), kAudioStopped);
  // A stopped channel keeps its stream: it can be played again without being made anew.
  ASSERT_TRUE(audio.ChannelPlay(s, false));
  EXPECT_EQ(audio.ChannelIsActive(s), kAudioPlaying);
}

TYPED_TEST(AudioContract, StoppedOutputPlaysNothingUntilStarted) {
  AudioDevice& audio = this->audio();
  const AudioStream a = this->Make(this->kLong), b = this->Make(this->kLong);
  ASSERT_TRUE(audio.ChannelPlay(a, false));
  ASSERT_TRUE(audio.ChannelPlay(b, false));
  ASSERT_TRUE(audio.Stop());
  // Stopping the output ends the channels as well: they report stopped, not paused.
  EXPECT_EQ(audio.ChannelIsActive(a), kAudioStopped);
  EXPECT_EQ(audio.ChannelIsActive(b), kAudioStopped);
  // While the output is stopped a play is refused, not kept for later, so the caller has to ask
  // again after Start.
  EXPECT_FALSE(audio.ChannelPlay(a, false));
  ASSERT_TRUE(audio.Start());
  EXPECT_TRUE(audio.ChannelPlay(a, false));
  EXPECT_EQ(audio.ChannelIsActive(a), kAudioPlaying);
}

TYPED_TEST(AudioContract, EachStreamIsItsOwnChannelAndAFreedOneIsGone) {
  AudioDevice& audio = this->audio();
  const AudioStream a = this->Make(this->kShort), b = this->Make(this->kLong);
  ASSERT_NE(a, 0u);
  ASSERT_NE(b, 0u);
  EXPECT_NE(a, b);
  ASSERT_TRUE(audio.ChannelPlay(a, false));
  ASSERT_TRUE(audio.ChannelPlay(b, false));
  // The short sound runs out while the long one goes on, which shows that the two do not share a
  // channel.
  EXPECT_TRUE(this->device_.AwaitEnd(a, this->kShort));
  EXPECT_EQ(audio.ChannelIsActive(b), kAudioPlaying);
  ASSERT_TRUE(audio.StreamFree(b));
  // The first call has made the handle invalid. Freeing it again is refused and does no harm, and
  // so are playing and stopping it.
  EXPECT_FALSE(audio.StreamFree(b));
  EXPECT_EQ(audio.ChannelIsActive(b), kAudioStopped);
  EXPECT_FALSE(audio.ChannelPlay(b, false));
  EXPECT_FALSE(audio.ChannelStop(b));
  // No stream at all.
  EXPECT_EQ(audio.ChannelIsActive(0), kAudioStopped);
  EXPECT_FALSE(audio.ChannelPlay(0, false));
  // The other stream is untouched.
  EXPECT_TRUE(audio.ChannelPlay(a, false));
}

TYPED_TEST(AudioContract, TheBytesAreNotNeededOnceTheStreamIsMade) {
  AudioDevice& audio = this->audio();
  std::string wave = testing_support::MakeToneWave(this->kShort);
  const AudioStream s = this->device_.Make(wave, this->kShort);
  ASSERT_NE(s, 0u);
  // The bytes are overwritten before they are released. A device that still read the old memory
  // would then find zeros even if the memory had not been reused yet.
  wave.assign(wave.size(), '\0');
  wave.clear();
  wave.shrink_to_fit();
  ASSERT_TRUE(audio.ChannelPlay(s, false));
  EXPECT_EQ(audio.ChannelIsActive(s), kAudioPlaying);
  EXPECT_TRUE(this->device_.AwaitEnd(s, this->kShort));
}

// ---- the silent device on the fake clock: exact times --------------------------------------

class NullAudioTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(audio_.Init(-1, 44100, 0, nullptr)); }
  AudioStream MakeStream(std::uint32_t ms) {
    // As with the contract's silent device, the length comes from this setting; the 10 ms wave
    // merely has to be a valid sound.
    audio_.SetDefaultDuration(ms);
    return audio_.StreamCreateFromMemory(wave_.data(), 0, wave_.size(), 0);
  }

  ksl_testing::FakeClock clock_;
  // Declared after the clock it installs and before the device, so the device is destroyed while
  // the fake clock is still in place.
  ScopedClock clockScope_{clock_};
  ksl_testing::NullAudio audio_;
  std::string wave_ = testing_support::MakeToneWave(10);
};

TEST_F(NullAudioTest, ASoundEndsExactlyAfterItsDuration) {
  AudioStream s = MakeStream(300);
  ASSERT_TRUE(audio_.ChannelPlay(s, false));
  // One millisecond before the end it still plays, and at 300 exactly it is over: the end itself
  // no longer counts as playing.
  clock_.Advance(299);
  EXPECT_EQ(audio_.ChannelIsActive(s), kAudioPlaying);
  clock_.Advance(1);
  EXPECT_EQ(audio_.ChannelIsActive(s), kAudioStopped);
}

TEST_F(NullAudioTest, CountsStartsFromTheBeginning) {
  AudioStream s = MakeStream(300);
  audio_.ChannelPlay(s, false);
  clock_.Advance(200);
  // At 200 of 300 ms this must not start the sound again. It therefore ends after 100 ms more, and
  // the count stays at 1.
  audio_.ChannelPlay(s, false);  // playing: left alone
  EXPECT_EQ(audio_.StartCount(s), 1);
  clock_.Advance(100);
  EXPECT_EQ(audio_.ChannelIsActive(s), kAudioStopped);

  audio_.ChannelPlay(s, false);  // ended: from the beginning
  clock_.Advance(200);
  // The count goes to 2 with the play after the end and to 3 with this restart. 299 ms later it
  // still plays, though without the restart it would have ended after 100.
  audio_.ChannelPlay(s, true);  // with restart: from the beginning
  EXPECT_EQ(audio_.StartCount(s), 3);
  clock_.Advance(299);
  EXPECT_EQ(audio_.ChannelIsActive(s), kAudioPlaying);
  audio_.ChannelStop(s);
  audio_.ChannelPlay(s, false);  // stopped: from the beginning
  EXPECT_EQ(audio_.StartCount(s), 4);
}

TEST_F(NullAudioTest, APauseHoldsThePosition) {
  AudioStream s = MakeStream(300);
  audio_.ChannelPlay(s, false);
  clock_.Advance(100);
  ASSERT_TRUE(audio_.ChannelPause(s));
  // 100 of the 300 ms have been played. However long the pause lasts, 200 remain, so the sound
  // still plays after 199 more and ends with the next one.
  clock_.Advance(5000);
  audio_.ChannelPlay(s, false);
  // Resuming is not a start from the beginning, so it is not counted.
  EXPECT_EQ(audio_.StartCount(s), 1);
  clock_.Advance(199);
  EXPECT_EQ(audio_.ChannelIsActive(s), kAudioPlaying);
  clock_.Advance(1);
  EXPECT_EQ(audio_.ChannelIsActive(s), kAudioStopped);
}

TEST_F(NullAudioTest, TheTestSetsDurationsAndFailures) {
  AudioStream a = MakeStream(100), b = MakeStream(100);
  // A length set for one stream replaces the default it was made with and leaves the other stream
  // at 100 ms.
  ASSERT_TRUE(audio_.SetStreamDuration(b, 500));
  // No stream has the number 99, so there is nothing to set and the call reports false.
  EXPECT_FALSE(audio_.SetStreamDuration(99, 500));
  EXPECT_EQ(audio_.StreamCount(), 2u);
  audio_.ChannelPlay(a, false);
  audio_.ChannelPlay(b, false);
  clock_.Advance(100);
  EXPECT_EQ(audio_.ChannelIsActive(a), kAudioStopped);
  EXPECT_EQ(audio_.ChannelIsActive(b), kAudioPlaying);

  // A device of its own, because the fixture's is already open and would refuse Init for that
  // reason alone.
  ksl_testing::NullAudio failing;
  failing.SetInitFails(true);
  EXPECT_FALSE(failing.Init(-1, 44100, 0, nullptr));
  EXPECT_FALSE(failing.initialised());
}

TEST_F(NullAudioTest, TheTickCountWrapsUnderAPlayingSound) {
  // The count passes zero during the sound: 0xFFFFFF00 + 0x200 gives 0x100, a number below the
  // start. A plain comparison with the end time would stop the sound at once, while the unsigned
  // difference between now and the start stays right.
  clock_.SetTickCount(0xFFFFFF00u);
  AudioStream s = MakeStream(0x200);
  audio_.ChannelPlay(s, false);
  clock_.Advance(0x1FF);
  EXPECT_EQ(audio_.ChannelIsActive(s), kAudioPlaying);
  clock_.Advance(1);
  EXPECT_EQ(audio_.ChannelIsActive(s), kAudioStopped);
}

// ---- the real device: what it decodes -------------------------------------------------

TEST(SdlAudio, RefusesATruncatedWave) {
  // Its destructor frees the system device, also when an assertion leaves the test early.
  SdlDevice device;
  AudioDevice& audio = device.device();
  ASSERT_TRUE(audio.Init(-1, 44100, 0, nullptr));
  // 30 bytes break off inside the wave's header. The start still looks like a wave, so recognising
  // the format is not enough: the decoder has to refuse it, and the stream is 0.
  const std::string truncated = testing_support::MakeToneWave(50).substr(0, 30);
  EXPECT_EQ(audio.StreamCreateFromMemory(truncated.data(), 0, truncated.size(), 0), 0u);
}

}  // namespace
}  // namespace port
