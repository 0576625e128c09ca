#include "port/audio.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "port/clock.h"
#include "testing/fake_clock.h"
#include "testing/null_audio.h"
#include "tests/support/wave.h"

namespace port {
namespace {

TEST(AudioFormat, RecognisedByTheFirstBytes) {
  struct Case {
    std::string bytes;
    AudioFormat format;
  };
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

class NullAudioTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(audio_.Init(-1, 44100, 0, nullptr)); }
  AudioStream MakeStream(std::uint32_t ms) {
    audio_.SetDefaultDuration(ms);
    return audio_.StreamCreateFromMemory(wave_.data(), 0, wave_.size(), 0);
  }

  ksl_testing::FakeClock clock_;
  ScopedClock clockScope_{clock_};
  ksl_testing::NullAudio audio_;
  ScopedAudio audioScope_{audio_};
  std::string wave_ = testing_support::MakeToneWave(10);
};

TEST_F(NullAudioTest, IsTheCurrentDeviceWhileInstalled) { EXPECT_EQ(&CurrentAudio(), &audio_); }

TEST_F(NullAudioTest, StartsOnceAndKeepsItsVolume) {
  EXPECT_FALSE(audio_.Init(-1, 44100, 0, nullptr));
  EXPECT_FLOAT_EQ(audio_.GetVolume(), 1.0f);
  EXPECT_TRUE(audio_.SetVolume(0.25f));
  EXPECT_FLOAT_EQ(audio_.GetVolume(), 0.25f);
  EXPECT_FALSE(audio_.SetVolume(1.5f));
  EXPECT_FALSE(audio_.SetVolume(-0.1f));
  EXPECT_FLOAT_EQ(audio_.GetVolume(), 0.25f);
  EXPECT_TRUE(audio_.Free());
  EXPECT_EQ(audio_.GetVolume(), -1.0f);
}

TEST_F(NullAudioTest, RefusesWhatIsNoSound) {
  const std::string midi = "MThd\0\0\0\x06";
  EXPECT_EQ(audio_.StreamCreateFromMemory(midi.data(), 0, midi.size(), 0), 0u);
  EXPECT_EQ(audio_.StreamCreateFromMemory(wave_.data(), 0, 0, 0), 0u);
  EXPECT_EQ(audio_.StreamCreateFromMemory(nullptr, 0, 10, 0), 0u);
  // The offset is honoured: the bytes start after it.
  std::string padded = "xxxx" + wave_;
  EXPECT_NE(audio_.StreamCreateFromMemory(padded.data(), 4, wave_.size(), 0), 0u);
  EXPECT_EQ(audio_.StreamCreateFromMemory(padded.data(), 0, padded.size(), 0), 0u);
}

TEST_F(NullAudioTest, NothingBeforeInitOrAfterFree) {
  ksl_testing::NullAudio fresh;
  EXPECT_EQ(fresh.GetVolume(), -1.0f);
  EXPECT_EQ(fresh.StreamCreateFromMemory(wave_.data(), 0, wave_.size(), 0), 0u);
  fresh.SetInitFails(true);
  EXPECT_FALSE(fresh.Init(-1, 44100, 0, nullptr));

  AudioStream s = MakeStream(100);
  ASSERT_TRUE(audio_.ChannelPlay(s, false));
  EXPECT_TRUE(audio_.Free());
  EXPECT_EQ(audio_.ChannelIsActive(s), kAudioStopped);
  EXPECT_FALSE(audio_.ChannelPlay(s, false));
}

TEST_F(NullAudioTest, ASoundEndsAfterItsDuration) {
  AudioStream s = MakeStream(300);
  ASSERT_NE(s, 0u);
  EXPECT_EQ(audio_.ChannelIsActive(s), kAudioStopped);  // made, not yet played
  ASSERT_TRUE(audio_.ChannelPlay(s, false));
  clock_.Advance(299);
  EXPECT_EQ(audio_.ChannelIsActive(s), kAudioPlaying);
  clock_.Advance(1);
  EXPECT_EQ(audio_.ChannelIsActive(s), kAudioStopped);
  // An ended sound plays again from its beginning, also without restart.
  ASSERT_TRUE(audio_.ChannelPlay(s, false));
  EXPECT_EQ(audio_.StartCount(s), 2);
  clock_.Advance(299);
  EXPECT_EQ(audio_.ChannelIsActive(s), kAudioPlaying);
}

TEST_F(NullAudioTest, PlayWithoutRestartLeavesAPlayingSoundAlone) {
  AudioStream s = MakeStream(300);
  audio_.ChannelPlay(s, false);
  clock_.Advance(200);
  audio_.ChannelPlay(s, false);
  EXPECT_EQ(audio_.StartCount(s), 1);
  clock_.Advance(100);
  EXPECT_EQ(audio_.ChannelIsActive(s), kAudioStopped);

  audio_.ChannelPlay(s, false);
  clock_.Advance(200);
  audio_.ChannelPlay(s, true);  // with restart: from the beginning
  EXPECT_EQ(audio_.StartCount(s), 3);
  clock_.Advance(299);
  EXPECT_EQ(audio_.ChannelIsActive(s), kAudioPlaying);
}

TEST_F(NullAudioTest, APauseHoldsThePosition) {
  AudioStream s = MakeStream(300);
  EXPECT_FALSE(audio_.ChannelPause(s));  // not playing
  audio_.ChannelPlay(s, false);
  clock_.Advance(100);
  ASSERT_TRUE(audio_.ChannelPause(s));
  EXPECT_EQ(audio_.ChannelIsActive(s), kAudioPaused);
  clock_.Advance(5000);
  EXPECT_EQ(audio_.ChannelIsActive(s), kAudioPaused);
  audio_.ChannelPlay(s, false);  // resumes
  EXPECT_EQ(audio_.StartCount(s), 1);
  clock_.Advance(199);
  EXPECT_EQ(audio_.ChannelIsActive(s), kAudioPlaying);
  clock_.Advance(1);
  EXPECT_EQ(audio_.ChannelIsActive(s), kAudioStopped);
}

TEST_F(NullAudioTest, StopEndsTheChannelAndPlayStartsItOver) {
  AudioStream s = MakeStream(300);
  audio_.ChannelPlay(s, false);
  clock_.Advance(100);
  ASSERT_TRUE(audio_.ChannelStop(s));
  EXPECT_EQ(audio_.ChannelIsActive(s), kAudioStopped);
  audio_.ChannelPlay(s, false);
  EXPECT_EQ(audio_.StartCount(s), 2);
  clock_.Advance(299);
  EXPECT_EQ(audio_.ChannelIsActive(s), kAudioPlaying);
}

TEST_F(NullAudioTest, StoppedOutputPlaysNothingUntilStarted) {
  AudioStream a = MakeStream(300), b = MakeStream(300);
  audio_.ChannelPlay(a, false);
  audio_.ChannelPlay(b, false);
  ASSERT_TRUE(audio_.Stop());
  EXPECT_EQ(audio_.ChannelIsActive(a), kAudioStopped);
  EXPECT_EQ(audio_.ChannelIsActive(b), kAudioStopped);
  EXPECT_FALSE(audio_.ChannelPlay(a, false));
  ASSERT_TRUE(audio_.Start());
  EXPECT_TRUE(audio_.ChannelPlay(a, false));
}

TEST_F(NullAudioTest, EachStreamHasItsOwnDurationAndAFreedOneIsGone) {
  AudioStream a = MakeStream(100), b = MakeStream(100);
  ASSERT_TRUE(audio_.SetStreamDuration(b, 500));
  EXPECT_EQ(audio_.StreamCount(), 2u);
  audio_.ChannelPlay(a, false);
  audio_.ChannelPlay(b, false);
  clock_.Advance(100);
  EXPECT_EQ(audio_.ChannelIsActive(a), kAudioStopped);
  EXPECT_EQ(audio_.ChannelIsActive(b), kAudioPlaying);
  ASSERT_TRUE(audio_.StreamFree(b));
  EXPECT_FALSE(audio_.StreamFree(b));
  EXPECT_EQ(audio_.ChannelIsActive(b), kAudioStopped);
  EXPECT_FALSE(audio_.ChannelPlay(b, false));
  EXPECT_EQ(audio_.StreamCount(), 1u);
}

TEST_F(NullAudioTest, TheTickCountWrapsUnderAPlayingSound) {
  clock_.SetTickCount(0xFFFFFF00u);
  AudioStream s = MakeStream(0x200);
  audio_.ChannelPlay(s, false);
  clock_.Advance(0x1FF);
  EXPECT_EQ(audio_.ChannelIsActive(s), kAudioPlaying);
  clock_.Advance(1);
  EXPECT_EQ(audio_.ChannelIsActive(s), kAudioStopped);
}

// The real back end under SDL's dummy driver, which consumes the mix in
// real time without a sound card.
TEST(SdlAudio, PlaysAGeneratedWaveOnTheDummyDriver) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  AudioDevice& audio = SystemAudio();
  ASSERT_TRUE(audio.Init(-1, 44100, 0, nullptr));
  ASSERT_TRUE(audio.Start());
  EXPECT_FLOAT_EQ(audio.GetVolume(), 1.0f);
  EXPECT_TRUE(audio.SetVolume(0.5f));
  EXPECT_FLOAT_EQ(audio.GetVolume(), 0.5f);

  std::string noise = "not a sound at all";
  EXPECT_EQ(audio.StreamCreateFromMemory(noise.data(), 0, noise.size(), 0), 0u);
  std::string truncated = testing_support::MakeToneWave(50).substr(0, 30);
  EXPECT_EQ(audio.StreamCreateFromMemory(truncated.data(), 0, truncated.size(), 0), 0u);

  std::string wave = testing_support::MakeToneWave(50);
  AudioStream s = audio.StreamCreateFromMemory(wave.data(), 0, wave.size(), 0);
  AudioStream other = audio.StreamCreateFromMemory(wave.data(), 0, wave.size(), 0);
  ASSERT_NE(s, 0u);
  ASSERT_NE(other, 0u);
  EXPECT_NE(s, other);
  wave.assign(wave.size(), '\0');  // decoded at creation: the bytes are no longer needed

  EXPECT_EQ(audio.ChannelIsActive(s), kAudioStopped);
  ASSERT_TRUE(audio.ChannelPlay(s, false));
  EXPECT_EQ(audio.ChannelIsActive(s), kAudioPlaying);
  EXPECT_EQ(audio.ChannelIsActive(other), kAudioStopped);
  ASSERT_TRUE(audio.ChannelPause(s));
  EXPECT_EQ(audio.ChannelIsActive(s), kAudioPaused);
  ASSERT_TRUE(audio.ChannelPlay(s, false));
  EXPECT_EQ(audio.ChannelIsActive(s), kAudioPlaying);

  auto waitForEnd = [&](AudioStream stream) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (audio.ChannelIsActive(stream) != kAudioStopped && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return audio.ChannelIsActive(stream) == kAudioStopped;
  };
  EXPECT_TRUE(waitForEnd(s));
  // An ended sound plays again without restart.
  ASSERT_TRUE(audio.ChannelPlay(s, false));
  EXPECT_EQ(audio.ChannelIsActive(s), kAudioPlaying);
  ASSERT_TRUE(audio.ChannelPause(s));
  ASSERT_TRUE(audio.ChannelPlay(s, true));  // restart also leaves the pause
  EXPECT_EQ(audio.ChannelIsActive(s), kAudioPlaying);
  ASSERT_TRUE(audio.ChannelStop(s));
  EXPECT_EQ(audio.ChannelIsActive(s), kAudioStopped);

  ASSERT_TRUE(audio.ChannelPlay(other, false));
  ASSERT_TRUE(audio.Stop());
  EXPECT_EQ(audio.ChannelIsActive(other), kAudioStopped);
  EXPECT_FALSE(audio.ChannelPlay(other, false));
  ASSERT_TRUE(audio.Start());

  EXPECT_TRUE(audio.StreamFree(s));
  EXPECT_FALSE(audio.StreamFree(s));
  EXPECT_EQ(audio.ChannelIsActive(s), kAudioStopped);
  EXPECT_TRUE(audio.Free());
  EXPECT_EQ(audio.ChannelIsActive(other), kAudioStopped);
  EXPECT_EQ(audio.GetVolume(), -1.0f);
}

}  // namespace
}  // namespace port
