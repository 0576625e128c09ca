/*
 * Starts sounds by resource key, polls them and posts a notice when they end. Play reuses a stream
 * from loaded_ or has LoadSound make one, then StartChannel or StartMidi starts it and appends an
 * entry to the list at playing_. Update walks that list, restarts stopped channels that have loops
 * to go and hands finished entries to Retire, where stopping or freeing a sound also ends up. Init
 * must have found the resource module before anything can load, and a null audio_ stands for no
 * output.
 */
#include "engine/media/music_module.h"

#include <new>
#include <utility>
#include <vector>

#include "engine/core/file_utils.h"
#include "engine/core/game_core.h"
#include "engine/core/name_hash.h"
#include "platform/ksl_log.h"

MusicModule::MusicModule() { nodes_.Init(sizeof(PlayingSound), kNodesPerBlock); }

MusicModule::~MusicModule() {
  midi_.reset();
  // The entries are plain records: the pool hands their memory back at once.
  playing_ = nullptr;
  // No notice goes out for entries still listed here, since only Retire posts them.
  nodes_.Reset();
  nodes_.ReleaseAll();
  loaded_.clear();
}

// ---- Module life ---------------------------------------------------------------

bool MusicModule::Init() {
  resources_ = dynamic_cast<ResourceModule*>(GetModule(MODULE_ID_RESOURCE));
  if (!resources_) return false;
  SetUpdateInterval(kUpdateInterval);
  // Without an output the module stays, silent: said once, every play
  // answers 0.
  port::AudioDevice& audio = port::CurrentAudio();
  GameCore* core = GetCore();
  void* window = core ? reinterpret_cast<void*>(core->GetHwnd()) : nullptr;
  if (!audio.Init(kAudioDevice, kAudioFrequency, 0, window)) {
    KslLog("MusicModule: no audio output, the program runs without sound");
    return true;
  }
  audio.Start();
  // Set only after the device is initialised and started; the stream calls test this pointer.
  audio_ = &audio;
  volume_ = audio.GetVolume();
  return true;
}

void MusicModule::Shutdown() {
  if (audio_) {
    audio_->Stop();
    audio_->Free();  // ends every stream
  }
  // The streams were made from these bytes, so the bytes go only after Free has ended the streams.
  loaded_.clear();
  audio_ = nullptr;
}

ReturnCode MusicModule::OnMessage(ModuleMessage, ModuleParam, ModuleParam) { return 1; }

void MusicModule::Update() {
  DispatchMessages();
  // link is the address of the pointer that leads to the current entry, either playing_ or the
  // previous entry's next, so Retire can unlink without a search. After Retire, *link already is
  // the following entry, so link must not advance.
  PlayingSound** link = &playing_;
  while (PlayingSound* node = *link) {
    if (IsChannelActive(node->channel) != port::kAudioStopped) {
      link = &node->next;
      continue;
    }
    // A count of 0 or less repeats without end.
    if (node->loopsLeft > 0 && --node->loopsLeft == 0) {
      Retire(link);
      continue;
    }
    PlayChannel(node->channel, true);
    link = &node->next;
  }
}

// ---- Playing -------------------------------------------------------------------

void MusicModule::SetMuted(bool muted) { muted_ = muted; }

ResourceKey MusicModule::SoundKey(const std::string& name) {
  ResourceKey key;
  MakeResourceKey(key, (GetFileBaseName(name) + ".sound").c_str());
  return key;
}

std::uint32_t MusicModule::PlayFile(const std::string& name, std::int32_t loops, const EventRecord* notice) {
  if (!audio_ || muted_) return 0;
  return Play(SoundKey(name), loops, notice);
}

std::uint32_t MusicModule::Play(const ResourceKey& key, std::int32_t loops, const EventRecord* notice) {
  auto it = loaded_.find(key);
  if (it != loaded_.end()) return StartChannel(it->second.stream, loops, notice);
  port::AudioStream stream = 0;
  if (!LoadSound(key, &stream)) return 0;
  // LoadSound refuses a sound whose stream is 0, so success with 0 means a MIDI tune. Tunes are
  // not put in loaded_, so playing one again loads it anew.
  if (stream == 0) {
    StartMidi(loops, notice);
    return 0;
  }
  return StartChannel(stream, loops, notice);
}

bool MusicModule::LoadSound(const ResourceKey& key, port::AudioStream* stream) {
  *stream = 0;
  if (!resources_ || !resources_->Exists(key)) return false;
  ResourceRecord* record = resources_->GetRecord(key);
  if (!record || !record->data) return false;

  if (record->type == HashName(".mid") || record->type == HashName(".midi")) {
    // There is one player, so the old tune and its entries end before the new file is opened, even
    // when that file is then refused.
    DeleteMidiPlayer();
    auto player = std::make_unique<MidiStreamPlayer>();
    // The player gets a copy, which leaves the record whole if Open refuses; the record's own
    // bytes are taken out only after success.
    std::vector<std::uint8_t> bytes(record->data.get(), record->data.get() + record->size);
    // A file the player refuses is refused like a sound the output refuses:
    // nothing is kept and nothing plays.
    if (!player->Open(std::move(bytes))) return false;
    record->TakeData();
    midi_ = std::move(player);
    return true;
  }

  if (!audio_) return false;
  port::AudioStream made = audio_->StreamCreateFromMemory(record->data.get(), 0, record->size, 0);
  if (made == 0) return false;
  LoadedSound& sound = loaded_[key];
  sound.stream = made;
  sound.data = record->TakeData();
  *stream = made;
  return true;
}

std::uint32_t MusicModule::StartChannel(port::AudioStream stream, std::int32_t loops, const EventRecord* notice) {
  if (audio_) audio_->ChannelPlay(stream, false);
  AddPlaying(stream, loops, notice);
  return stream;
}

bool MusicModule::StartMidi(std::int32_t loops, const EventRecord* notice) {
  if (!midi_) return false;
  midi_->Play(false);
  AddPlaying(0, loops, notice);
  return true;
}

// ---- Channels ------------------------------------------------------------------

void MusicModule::PauseChannel(std::uint32_t channel) {
  if (channel == 0) {
    if (midi_) midi_->Pause();
  } else if (audio_) {
    audio_->ChannelPause(channel);
  }
}

void MusicModule::PlayChannel(std::uint32_t channel, bool restart) {
  if (channel == 0) {
    if (midi_) midi_->Play(false);  // resumes a paused player
  } else if (audio_) {
    audio_->ChannelPlay(channel, restart);
  }
}

void MusicModule::StopChannel(std::uint32_t channel) {
  // Every entry goes, so that no second entry of the channel starts it
  // again at the next update.
  DropChannel(channel);
  HaltChannel(channel);
}

void MusicModule::StopAll() {
  while (PlayingSound* node = playing_) {
    // The channel is read before Retire gives the node back to the pool and moves playing_ on.
    HaltChannel(node->channel);
    Retire(&playing_);
  }
}

void MusicModule::HaltChannel(std::uint32_t channel) {
  if (channel == 0) {
    if (midi_) midi_->Stop(true);  // re-opened and rewound, ready for the next play
  } else if (audio_) {
    audio_->ChannelStop(channel);
  }
}

std::uint32_t MusicModule::IsChannelActive(std::uint32_t channel) {
  if (channel == 0) return midi_ && midi_->IsPlaying() ? 1 : 0;
  return audio_ ? audio_->ChannelIsActive(channel) : port::kAudioStopped;
}

// ---- Sounds and volume -----------------------------------------------------------

void MusicModule::FreeSound(const std::string& name) {
  if (!audio_ || muted_) return;
  auto it = loaded_.find(SoundKey(name));
  if (it == loaded_.end()) {
    // MIDI tunes are never in the map.
    DeleteMidiPlayer();
    return;
  }
  // The freed stream's entries go with it, or Update would poll and restart
  // a stream that no longer exists.
  DropChannel(it->second.stream);
  // The stream goes before its map entry, because the entry holds the bytes it was made from.
  audio_->StreamFree(it->second.stream);
  loaded_.erase(it);
}

void MusicModule::SetVolume(float volume) {
  // Kept here too, so that GetVolume can answer without a device.
  volume_ = volume;
  if (audio_) audio_->SetVolume(volume);
}

float MusicModule::GetVolume() { return audio_ ? audio_->GetVolume() : volume_; }

// ---- The playing list ------------------------------------------------------------

std::size_t MusicModule::PlayingCount() const {
  std::size_t count = 0;
  for (const PlayingSound* node = playing_; node; node = node->next) ++count;
  return count;
}

void MusicModule::AddPlaying(std::uint32_t channel, std::int32_t loops, const EventRecord* notice) {
  void* memory = nodes_.Alloc(sizeof(PlayingSound));
  if (!memory) return;  // the sound plays, unwatched
  // Placement new runs the field initialisers on raw pool memory; the null next is what ends the
  // list walks.
  auto* node = new (memory) PlayingSound;
  node->channel = channel;
  node->loopsLeft = loops;
  if (notice) node->notice = *notice;
  PlayingSound** link = &playing_;
  while (*link) link = &(*link)->next;
  *link = node;
}

void MusicModule::Retire(PlayingSound** link) {
  PlayingSound* node = *link;
  *link = node->next;
  // The notice is copied out first because the node's memory may be reused once freed. Posting
  // comes last, when the list is whole again.
  EventRecord notice = node->notice;
  nodes_.Free(node);
  OnSoundFinished(notice);
}

// Playing a loaded sound again reuses its stream and adds another entry, so several entries can
// share a channel and the walk goes on to the end.
void MusicModule::DropChannel(std::uint32_t channel) {
  PlayingSound** link = &playing_;
  while (*link) {
    if ((*link)->channel == channel) {
      Retire(link);
    } else {
      link = &(*link)->next;
    }
  }
}

void MusicModule::DeleteMidiPlayer() {
  if (!midi_) return;
  // Entries left behind would name channel 0 and be counted against the next tune.
  DropChannel(0);
  midi_.reset();
}

void MusicModule::OnSoundFinished(const EventRecord& notice) {
  if (notice.type == 0) return;
  // Without an object module nobody would deliver or free the copy.
  if (!GetModule(MODULE_ID_OBJECT)) return;
  // The message is queued and outlives this call, so it carries a heap copy and not the address of
  // the caller's record.
  PostModuleMessage(MODULE_ID_OBJECT, MODMSG_OBJECT_SOUND_FINISHED, ToParam(new EventRecord(notice)), 0);
}
