// Sections:
//   Opening and the stream's life    Open, StartStream, CloseStream
//   Playing                          Play, Stop, Pause, Resume, Rewind
//   The stream's callbacks           StreamCallback, OnBufferDone, OnPositionCallback
//   Conversion                       FillBuffer, AddStreamEvent
#include "engine/media/midi_stream_player.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <string>

#include "platform/ksl_log.h"
#include "port/midi_synth.h"

namespace {

constexpr std::uint32_t kEventSize = sizeof(port::MidiStreamEvent);

bool IsVolumeController(std::uint8_t status, std::uint8_t controller) {
  return (status & 0xF0) == 0xB0 && controller == 7;
}

}  // namespace

MidiStreamPlayer::MidiStreamPlayer() : buffersReturned_(false, false) { channelVolumes_.fill(100); }

MidiStreamPlayer::~MidiStreamPlayer() { Stop(false); }

// --- Opening and the stream's life --------------------------------------------

bool MidiStreamPlayer::Open(std::vector<std::uint8_t> data, MidiNotifyWindow* window) {
  {
    port::CriticalSectionLock guard(lock_);
    if (stream_ || !tracks_.empty()) {
      KslLog("MIDI file refused: a file is already open");
      return false;
    }
    data_ = std::move(data);
    if (data_.size() > std::numeric_limits<std::uint32_t>::max()) {
      KslLog("MIDI file refused: %zu bytes is too large", data_.size());
      return false;
    }
    std::string reason;
    if (!ParseMidiFile(data_.data(), data_.size(), header_, tracks_, reason)) {
      KslLog("MIDI file refused: %s", reason.c_str());
      return false;
    }
    notifyWindow_ = window;
    channelVolumes_.fill(100);
  }
  if (!StartStream()) {
    port::CriticalSectionLock guard(lock_);
    tracks_.clear();
    return false;
  }
  return true;
}

bool MidiStreamPlayer::StartStream() {
  if (!stream_) {
    std::unique_ptr<port::MidiStream> stream;
    int result = port::CurrentMidiDevice().OpenStream(deviceId_, &StreamCallback, this, stream);
    std::string note = port::TakeMidiDeviceNote();
    if (!note.empty()) KslLog("%s", note.c_str());
    if (result != port::kMidiOk) {
      OnError(result);
      return false;
    }
    port::CriticalSectionLock guard(lock_);
    stream_ = std::move(stream);
  }
  bool started = false;
  {
    port::CriticalSectionLock guard(lock_);
    started = [&] {
      int result = stream_->SetTimeDivision(header_.division);
      if (result != port::kMidiOk) {
        OnError(result);
        return false;
      }
      // The stream is paused and holds no buffer: both are ours.
      returnedBuffers_ = 2;
      for (std::uint32_t i = 0; i < buffers_.size(); ++i) {
        MidiStreamBuffer& buffer = buffers_[i];
        if (!buffer.storage) {
          buffer.storage.reset(new (std::nothrow) std::uint8_t[MIDI_STREAM_BUFFER_SIZE]);
          if (!buffer.storage) return false;
        }
        buffer.header.data = buffer.storage.get();
        buffer.header.bufferLength = MIDI_STREAM_BUFFER_SIZE;
        buffer.startOffset = 0;
        buffer.capacity = MIDI_STREAM_BUFFER_SIZE;
        buffer.bytesUsed = 0;
        buffer.startTime = 0;
        buffer.spanFlag = 0;
        int filled = FillBuffer(i == 0, buffer);
        if (filled != MIDI_CONVERT_OK && filled != MIDI_CONVERT_DONE) {
          KslLog("MIDI file refused: its first events cannot be read");
          return false;
        }
        buffer.header.bytesRecorded = buffer.bytesUsed;
        // Each header is prepared once, when it is first queued.
        if (!(buffer.header.flags & port::kMidiHeaderPrepared)) {
          result = stream_->PrepareHeader(buffer.header);
          if (result != port::kMidiOk) {
            OnError(result);
            return false;
          }
        }
        result = stream_->Out(buffer.header);
        if (result != port::kMidiOk) {
          OnError(result);
          break;
        }
        --returnedBuffers_;
        if (filled == MIDI_CONVERT_DONE) break;
      }
      buffersPrepared_ = true;
      nextBuffer_ = 0;
      stopState_ = MIDI_STOP_RUNNING;
      return true;
    }();
  }
  if (!started) CloseStream();
  return started;
}

// Hands back whatever the stream still holds, frees the buffers and closes
// the stream. Never called under the lock: closing waits for the stream's
// callback thread, which takes the lock.
void MidiStreamPlayer::CloseStream() {
  std::unique_ptr<port::MidiStream> stream;
  {
    port::CriticalSectionLock guard(lock_);
    stopState_ = MIDI_STOP_STOPPED;
    playing_ = paused_ = false;
    stream = std::move(stream_);
  }
  if (!stream) return;
  if (stream->queuedBuffers() != 0) {
    int result = stream->Reset();
    if (result != port::kMidiOk) OnError(result);
  }
  {
    port::CriticalSectionLock guard(lock_);
    for (MidiStreamBuffer& buffer : buffers_) {
      if (buffer.header.flags & port::kMidiHeaderPrepared) {
        int result = stream->UnprepareHeader(buffer.header);
        if (result != port::kMidiOk) OnError(result);
      }
      buffer.header.flags = 0;
      buffer.header.data = nullptr;
      buffer.storage.reset();
    }
    buffersPrepared_ = false;
  }
  int result = stream->Close();
  if (result != port::kMidiOk) OnError(result);
}

// --- Playing -------------------------------------------------------------------

bool MidiStreamPlayer::Play(bool loop) {
  bool restartFirst = false;
  {
    port::CriticalSectionLock guard(lock_);
    if (paused_) {
      Resume();
      return true;
    }
    // A piece that ended is re-opened and rewound here, on the caller's
    // thread, never inside the stream's callback.
    restartFirst = playing_ || stopState_ == MIDI_STOP_STOPPED || stopState_ == MIDI_STOP_ENDED;
  }
  if (restartFirst && stream_ && !Stop(true)) return false;
  port::CriticalSectionLock guard(lock_);
  if (!stream_) {
    OnError(port::kMidiBadHandle);
    return false;
  }
  stopState_ = MIDI_STOP_RUNNING;
  if (!loop_) tempoPending_ = true;
  int result = stream_->Restart();
  if (result != port::kMidiOk) {
    OnError(result);
    return false;
  }
  playing_ = true;
  loop_ = loop;
  return true;
}

bool MidiStreamPlayer::Stop(bool reopen) {
  bool wait = false;
  {
    port::CriticalSectionLock guard(lock_);
    if (playing_ || stopState_ != MIDI_STOP_STOPPED) {
      paused_ = false;
      playing_ = false;
      if (stopState_ != MIDI_STOP_STOPPED && stopState_ != MIDI_STOP_ENDED) stopState_ = MIDI_STOP_STOPPING;
      buffersReturned_.Reset();  // a signal left from an earlier end must not end this wait
      wait = stream_ != nullptr;
      if (!stream_) stopState_ = MIDI_STOP_STOPPED;
    }
  }
  if (wait) {
    // Stop and reset hand the queued buffers back; the callback counts them
    // in and signals when both are back.
    int result = stream_->Stop();
    if (result == port::kMidiOk) result = stream_->Reset();
    if (result != port::kMidiOk) {
      OnError(result);
      return false;
    }
    bool stopped;
    {
      port::CriticalSectionLock guard(lock_);
      if (returnedBuffers_ >= 2) stopState_ = MIDI_STOP_STOPPED;
      stopped = stopState_ == MIDI_STOP_STOPPED;
    }
    if (!stopped && !buffersReturned_.Wait(MIDI_STOP_WAIT_MS)) {
      KslLog("MIDI stream did not hand its buffers back within %u ms", MIDI_STOP_WAIT_MS);
    }
    port::CriticalSectionLock guard(lock_);
    stopState_ = MIDI_STOP_STOPPED;
  }
  CloseStream();
  if (!reopen) return true;
  {
    port::CriticalSectionLock guard(lock_);
    if (tracks_.empty()) return false;
    // A piece that did not loop starts again from its beginning, so the
    // buffers are filled from there.
    if (!loop_) {
      RewindLocked();
      playedBytes_ = 0;
      conversionFlags_ = 0;
    }
  }
  return StartStream();
}

int MidiStreamPlayer::Pause() {
  port::CriticalSectionLock guard(lock_);
  if (playing_ && !paused_ && stream_) {
    int result = stream_->Pause();
    if (result != port::kMidiOk) OnError(result);
    paused_ = true;
  }
  return 0;
}

int MidiStreamPlayer::Resume() {
  port::CriticalSectionLock guard(lock_);
  if (playing_ && paused_ && stream_) {
    int result = stream_->Restart();
    if (result != port::kMidiOk) OnError(result);
    paused_ = false;
  }
  return 0;
}

bool MidiStreamPlayer::Rewind() {
  port::CriticalSectionLock guard(lock_);
  return RewindLocked();
}

bool MidiStreamPlayer::RewindLocked() {
  lastEventTime_ = 0;  // the rewound tracks count from tick 0 again
  for (MidiTrackState& track : tracks_)
    if (!RewindMidiTrack(track)) return false;
  return true;
}

bool MidiStreamPlayer::IsPlaying() const {
  port::CriticalSectionLock guard(lock_);
  return playing_;
}

bool MidiStreamPlayer::IsPaused() const {
  port::CriticalSectionLock guard(lock_);
  return paused_;
}

bool MidiStreamPlayer::IsOpen() const {
  port::CriticalSectionLock guard(lock_);
  return stream_ != nullptr;
}

std::uint32_t MidiStreamPlayer::ChannelVolume(int channel) const {
  port::CriticalSectionLock guard(lock_);
  return channel >= 0 && channel < 16 ? channelVolumes_[channel] : 0;
}

std::uint32_t MidiStreamPlayer::tempo() const {
  port::CriticalSectionLock guard(lock_);
  return tempo_;
}

void MidiStreamPlayer::OnError(int) {}

void MidiStreamPlayer::OnErrorText(std::uint32_t track, const char* text) {
  KslLog("MIDI track %u: %s", track, text);
}

void MidiStreamPlayer::OnOpen() {}
void MidiStreamPlayer::OnClose() {}

// --- The stream's callbacks ----------------------------------------------------

void MidiStreamPlayer::StreamCallback(std::uint32_t message, void* instance, port::MidiHeader* header) {
  auto* player = static_cast<MidiStreamPlayer*>(instance);
  switch (message) {
    case port::kMidiStreamOpened: player->OnOpen(); break;
    case port::kMidiStreamClosed: player->OnClose(); break;
    case port::kMidiStreamDone: player->OnBufferDone(header); break;
    case port::kMidiStreamPosition: {
      // Under the lock, so that a stop cannot free the buffer meanwhile.
      port::CriticalSectionLock guard(player->lock_);
      if (player->stopState_ != MIDI_STOP_RUNNING && player->stopState_ != MIDI_STOP_ENDED) break;
      if (!header->data || header->offset > header->bytesRecorded - std::min(header->bytesRecorded, kEventSize)) break;
      player->OnPositionCallback(header, reinterpret_cast<const port::MidiStreamEvent*>(header->data + header->offset));
      break;
    }
    default: break;
  }
}

void MidiStreamPlayer::OnBufferDone(port::MidiHeader* header) {
  port::CriticalSectionLock guard(lock_);
  if (stopState_ == MIDI_STOP_STOPPED) return;
  if (returnedBuffers_ < 2) ++returnedBuffers_;
  if (stopState_ == MIDI_STOP_RUNNING) {
    playedBytes_ += header->bytesRecorded;
    if (playing_) {
      // The stream hands buffers back in the order they were queued.
      MidiStreamBuffer& buffer = buffers_[nextBuffer_];
      buffer.startOffset = 0;
      buffer.capacity = MIDI_STREAM_BUFFER_SIZE;
      buffer.bytesUsed = 0;
      buffer.startTime = 0;
      buffer.spanFlag = 0;
      int filled = FillBuffer(false, buffer);
      int result = port::kMidiOk;
      if (filled == MIDI_CONVERT_OK) {
        buffer.header.bytesRecorded = buffer.bytesUsed;
        result = stream_->Out(buffer.header);
        if (result != port::kMidiOk) OnError(result);
      }
      if (filled == MIDI_CONVERT_OK && result == port::kMidiOk) {
        nextBuffer_ = (nextBuffer_ + 1) % 2;
        --returnedBuffers_;
      } else {
        // The end of the piece, a read error or a refused buffer: what is
        // queued plays out, then the player stops.
        stopState_ = MIDI_STOP_ENDED;
      }
    }
  }
  if (returnedBuffers_ < 2) return;
  if (stopState_ == MIDI_STOP_STOPPING) {
    stopState_ = MIDI_STOP_STOPPED;
    buffersReturned_.Set();
  } else if (stopState_ == MIDI_STOP_ENDED) {
    // The re-opening and rewinding wait for the next Play.
    stopState_ = MIDI_STOP_STOPPED;
    playing_ = false;
    paused_ = false;
    buffersReturned_.Set();
  }
}

void MidiStreamPlayer::OnPositionCallback(port::MidiHeader*, const port::MidiStreamEvent* event) {
  port::CriticalSectionLock guard(lock_);
  std::uint32_t word = event->event;
  std::uint8_t status = word & 0xFF;
  if (!IsVolumeController(status, (word >> 8) & 0xFF)) return;
  std::uint32_t channel = status & 0x0F;
  std::uint32_t percentage = ((word >> 16) & 0xFF) * 100 / 127;
  channelVolumes_[channel] = percentage;
  if (notifyWindow_ && notifyWindow_->IsWindow())
    notifyWindow_->PostMessage(WM_MIDI_CHANNEL_VOLUME, reinterpret_cast<std::uintptr_t>(this),
                               static_cast<std::intptr_t>(channel | percentage << 16));
}

// --- Conversion ----------------------------------------------------------------

void MidiStreamPlayer::ClearConversion() {
  conversionFlags_ = 0;
  pendingEvent_.Clear();
}

int MidiStreamPlayer::FillBuffer(bool reset, MidiStreamBuffer& buffer) {
  buffer.bytesUsed = 0;
  if (reset) ClearConversion();
  if (conversionFlags_ & kAllTracksEnded) {
    if (!loop_) return MIDI_CONVERT_DONE;
    // A piece that lasts no time would loop without end in no time.
    std::uint32_t end = 0;
    for (const MidiTrackState& track : tracks_) end = std::max(end, track.time);
    if (end == 0) return MIDI_CONVERT_DONE;
    RewindLocked();
    playedBytes_ = 0;
    conversionFlags_ = 0;
  }
  if (conversionFlags_ & kReadError) return MIDI_CONVERT_STUCK;
  if (conversionFlags_ & kEventPending) {
    if (AddStreamEvent(pendingEvent_, buffer) == MIDI_CONVERT_BUFFER_FULL) return MIDI_CONVERT_OK;
    conversionFlags_ &= ~kEventPending;
    pendingEvent_.Clear();
  }
  for (;;) {
    // The track whose next event comes first; on equal times the lower
    // track number.
    MidiTrackState* chosen = nullptr;
    std::uint32_t chosenIndex = 0;
    for (std::uint32_t i = 0; i < tracks_.size(); ++i) {
      MidiTrackState& track = tracks_[i];
      if (track.flags & MIDI_TRACK_ENDED) continue;
      if (!chosen || track.time < chosen->time) {
        chosen = &track;
        chosenIndex = i;
      }
    }
    if (!chosen) {
      conversionFlags_ |= kAllTracksEnded;
      return MIDI_CONVERT_OK;
    }
    MidiTrackEvent event;
    const char* text = nullptr;
    if (!ReadMidiEvent(*chosen, event, &text)) {
      if (text) OnErrorText(chosenIndex, text);
      conversionFlags_ |= kReadError;
      return MIDI_CONVERT_CORRUPT;
    }
    if (event.IsMeta(MIDI_META_END_OF_TRACK)) continue;
    if (AddStreamEvent(event, buffer) == MIDI_CONVERT_BUFFER_FULL) {
      pendingEvent_ = std::move(event);
      conversionFlags_ |= kEventPending;
      return MIDI_CONVERT_OK;
    }
  }
}

bool MidiStreamPlayer::WriteStreamEvent(MidiStreamBuffer& buffer, std::uint32_t delta, std::uint32_t event) {
  if (buffer.capacity - buffer.bytesUsed < kEventSize) return false;
  port::MidiStreamEvent e{delta, 0, event};
  std::memcpy(buffer.header.data + buffer.startOffset + buffer.bytesUsed, &e, kEventSize);
  buffer.bytesUsed += kEventSize;
  return true;
}

int MidiStreamPlayer::AddStreamEvent(MidiTrackEvent& event, MidiStreamBuffer& buffer) {
  if (buffer.bytesUsed == 0) buffer.startTime = lastEventTime_;
  // A buffer closes at the second event after it spans more than about
  // 60 ms of music.
  if (lastEventTime_ - buffer.startTime > bufferTickLimit_) {
    if (buffer.spanFlag) {
      buffer.spanFlag = 0;
      return MIDI_CONVERT_BUFFER_FULL;
    }
    buffer.spanFlag = 1;
  }
  // The delta counts from the last event written, so that the time of a
  // dropped event is kept; time never runs backwards.
  std::uint32_t delta = event.time >= lastEventTime_ ? event.time - lastEventTime_ : 0;
  if (tempoPending_) {
    tempoPending_ = false;
    if (buffer.capacity - buffer.bytesUsed < kEventSize) return MIDI_CONVERT_BUFFER_FULL;
    if (tempo_ != 0) WriteStreamEvent(buffer, 0, port::kMidiEventTempo << 24 | tempo_ * 100 / tempoPercentage_);
  }
  if (event.status < 0xF0) {
    std::uint32_t word = event.status | std::uint32_t{event.data1} << 8 | std::uint32_t{event.data2} << 16;
    if (IsVolumeController(event.status, event.data1)) word |= port::kMidiEventCallback;
    if (!WriteStreamEvent(buffer, delta, word)) return MIDI_CONVERT_BUFFER_FULL;
    lastEventTime_ = std::max(lastEventTime_, event.time);
    return MIDI_CONVERT_OK;
  }
  if (event.status != 0xFF) {
    event.Clear();  // SysEx is not sent
    return MIDI_CONVERT_OK;
  }
  // Of the meta events only a tempo plays; one without its three bytes or
  // of no time is dropped.
  std::uint32_t tempo = 0;
  if (event.data1 == MIDI_META_TEMPO && event.length >= 3)
    tempo = std::uint32_t{event.data[0]} << 16 | std::uint32_t{event.data[1]} << 8 | event.data[2];
  if (tempo == 0) {
    event.Clear();
    return MIDI_CONVERT_META_SKIPPED;
  }
  if (!WriteStreamEvent(buffer, delta, port::kMidiEventTempo << 24 | tempo * 100 / tempoPercentage_))
    return MIDI_CONVERT_BUFFER_FULL;
  tempo_ = tempo;
  bufferTickLimit_ = header_.division * 60000 / tempo_;
  lastEventTime_ = std::max(lastEventTime_, event.time);
  event.Clear();
  return MIDI_CONVERT_OK;
}
