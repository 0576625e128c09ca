// The engine module that plays the skins' sounds. Sounds are addressed by
// name: the module finds their bytes in the ResourceModule, keeps one audio
// stream per loaded sound, counts loops, and tells the caller through an
// EventRecord when a sound has ended or was stopped. Wave, OGG and MP3
// sounds play through the audio device (port/audio.h); ".mid" and ".midi"
// resources through the one MidiStreamPlayer, addressed as channel 0.
//
// The end of a sound is found by polling: every 100 ms Update asks each
// playing channel whether it is still active, repeats it while loops are
// left and posts its notice after the last one. Everything runs on the UI
// thread; neither the audio device's threads nor the MIDI stream's callback
// thread call into the module.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/core/engine_module.h"
#include "engine/core/event_record.h"
#include "engine/core/memory_pool.h"
#include "engine/media/midi_stream_player.h"
#include "engine/media/resource_module.h"
#include "port/audio.h"

// One sound that is playing or waiting for its next loop.
struct PlayingSound {
  std::uint32_t channel = 0;  // an audio stream, or 0 for the MIDI player
  std::int32_t loopsLeft = 0; // 0 or less: repeats without end
  EventRecord notice;         // all 0 when the caller gave none
  PlayingSound* next = nullptr;
};

class MusicModule : public EngineModule {
 public:
  static constexpr const char* kName = "MusicModule";
  static constexpr std::uint32_t kUpdateInterval = 100;
  static constexpr std::uint32_t kQueueLimit = 8096;
  static constexpr std::uint32_t kNodesPerBlock = 32;
  // What Init asks of the audio device.
  static constexpr int kAudioDevice = -1;  // the default output
  static constexpr std::uint32_t kAudioFrequency = 44100;

  MusicModule();
  // Deletes the MIDI player, the playing list and the loaded sounds.
  ~MusicModule() override;

  // Finds the ResourceModule (false without it: the module is then not
  // loaded) and opens and starts the audio output. Without an output the
  // module loads silent: it says so once, and every play answers 0.
  bool Init() override;
  // Stops and closes the audio output, which ends every stream, and frees
  // the loaded sounds. The playing list and the MIDI player stay until the
  // module is deleted.
  void Shutdown() override;
  // Retires or repeats the sounds whose channel has stopped.
  void Update() override;
  ModuleId GetId() const override { return MODULE_ID_MUSIC; }
  const char* GetName() const override { return kName; }
  // Handles nothing: answers 1, which a send reports as not handled.
  ReturnCode OnMessage(ModuleMessage message, ModuleParam p1, ModuleParam p2) override;
  std::uint32_t GetQueueLimit() const override { return kQueueLimit; }

  // While muted PlayFile and FreeSound do nothing; sounds already playing
  // go on.
  virtual void SetMuted(bool muted);
  // Plays the sound of the key `loops` times (0 or less: without end) and
  // posts the notice, when it has a type, after the last time or when the
  // sound is stopped. Answers the channel, or 0 for a MIDI tune (played as
  // channel 0) and when the sound is missing or refused.
  virtual std::uint32_t Play(const ResourceKey& key, std::int32_t loops, const EventRecord* notice);
  // Play of the key of the file's base name + ".sound": "Snd_HitCard",
  // "sound\Snd_HitCard.wav" and "Snd_HitCard.mp3" are one sound. 0 while
  // muted or without audio output.
  virtual std::uint32_t PlayFile(const std::string& name, std::int32_t loops, const EventRecord* notice);
  virtual void SetVolume(float volume);
  virtual float GetVolume();
  // Drops the sound of that name: its playing entries (with their notices),
  // its stream and its bytes. A name that is not loaded is taken for the
  // MIDI tune, whose player is deleted. Nothing while muted.
  virtual void FreeSound(const std::string& name);
  // Channel 0 addresses the MIDI player; without a player these do nothing.
  virtual void PauseChannel(std::uint32_t channel);
  // Stops the channel and drops its playing entries, posting their notices;
  // it never comes back through Update.
  virtual void StopChannel(std::uint32_t channel);
  // Plays the channel: without restart a paused channel resumes.
  virtual void PlayChannel(std::uint32_t channel, bool restart);
  // Stops every playing channel, posting every notice.
  virtual void StopAll();
  // 0 when stopped; for channel 0 the MIDI player's playing flag.
  virtual std::uint32_t IsChannelActive(std::uint32_t channel);

  bool IsMuted() const { return muted_; }
  bool HasAudio() const { return audio_ != nullptr; }
  std::size_t PlayingCount() const;
  std::size_t LoadedCount() const { return loaded_.size(); }
  MidiStreamPlayer* GetMidiPlayer() const { return midi_.get(); }

 protected:
  // Loads the key's resource: a MIDI file into a new player (*stream = 0),
  // anything else into a new audio stream that takes the resource's bytes.
  // False when the resource is missing or refused; the record is then left
  // as it was.
  virtual bool LoadSound(const ResourceKey& key, port::AudioStream* stream);
  // Plays the stream (a paused one resumes) and appends its entry.
  virtual std::uint32_t StartChannel(port::AudioStream stream, std::int32_t loops, const EventRecord* notice);
  // Plays the MIDI player once (the module counts the loops) and appends
  // its channel-0 entry; false without a player.
  virtual bool StartMidi(std::int32_t loops, const EventRecord* notice);
  // Posts a copy of the notice to the object module when it has a type.
  virtual void OnSoundFinished(const EventRecord& notice);

 private:
  struct LoadedSound {
    port::AudioStream stream = 0;
    ResourceBlock data;  // the bytes the stream was made from
  };

  // Appends an entry from the pool.
  void AddPlaying(std::uint32_t channel, std::int32_t loops, const EventRecord* notice);
  // Unlinks the entry behind `link` (the head pointer or a `next` field),
  // posts its notice and returns it to the pool.
  void Retire(PlayingSound** link);
  // Stops the channel itself, leaving its entries.
  void HaltChannel(std::uint32_t channel);
  // Retires every entry of the channel.
  void DropChannel(std::uint32_t channel);
  // Deletes the MIDI player, retiring its entries first.
  void DeleteMidiPlayer();
  static ResourceKey SoundKey(const std::string& name);

  bool muted_ = false;
  float volume_ = 1.0f;
  port::AudioDevice* audio_ = nullptr;  // the started output; none until Init, after Shutdown
  PlayingSound* playing_ = nullptr;     // in start order
  MemoryPool nodes_;
  ResourceModule* resources_ = nullptr;
  std::map<ResourceKey, LoadedSound, ResourceKeyOrder> loaded_;
  std::unique_ptr<MidiStreamPlayer> midi_;
};
