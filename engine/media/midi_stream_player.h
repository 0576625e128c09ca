// Plays one Standard MIDI File held in memory through a MIDI stream. The
// tracks are merged in time order into two buffers of 12-byte stream
// events that the stream plays in turn; each buffer is refilled as the
// stream hands it back, on the stream's callback thread. The player can
// loop, pause and resume, stop with a bounded wait for its buffers, and
// report channel-volume changes to a window.
//
// Every field shared with the callback thread is guarded by one lock. The
// callback never stops, closes or re-opens the stream: when a piece ends it
// only marks the player stopped, and the next Play re-opens and rewinds.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/media/midi_file.h"
#include "port/midi_stream.h"
#include "port/sync.h"

// Posted to the notify window on a channel-volume change: wParam = the
// player, lParam = channel (0 to 15) | percentage << 16.
constexpr std::uint32_t WM_MIDI_CHANNEL_VOLUME = 1047;

// The window the player posts channel-volume changes to.
class MidiNotifyWindow {
 public:
  virtual ~MidiNotifyWindow() = default;
  virtual bool IsWindow() const = 0;
  virtual void PostMessage(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) = 0;
};

// Results of filling a buffer.
constexpr int MIDI_CONVERT_OK = 0;
constexpr int MIDI_CONVERT_CORRUPT = -101;      // a read error
constexpr int MIDI_CONVERT_STUCK = -102;        // after an earlier read error
constexpr int MIDI_CONVERT_DONE = -103;         // the piece has ended
constexpr int MIDI_CONVERT_BUFFER_FULL = -104;
constexpr int MIDI_CONVERT_META_SKIPPED = -105;

// Stop states.
constexpr std::uint32_t MIDI_STOP_RUNNING = 0;
constexpr std::uint32_t MIDI_STOP_STOPPING = 100;
constexpr std::uint32_t MIDI_STOP_STOPPED = 200;
constexpr std::uint32_t MIDI_STOP_ENDED = 300;  // the piece ended; the last buffers are draining

constexpr std::uint32_t MIDI_STREAM_BUFFER_SIZE = 1024;
constexpr std::uint32_t MIDI_STOP_WAIT_MS = 2000;

// One of the two buffers queued on the stream.
struct MidiStreamBuffer {
  port::MidiHeader header;
  std::uint32_t startOffset = 0;
  std::uint32_t capacity = 0;
  std::uint32_t bytesUsed = 0;
  std::uint32_t startTime = 0;  // tick of the buffer's first event
  std::uint32_t spanFlag = 0;
  std::unique_ptr<std::uint8_t[]> storage;
};

class MidiStreamPlayer {
 public:
  MidiStreamPlayer();
  virtual ~MidiStreamPlayer();
  MidiStreamPlayer(const MidiStreamPlayer&) = delete;
  MidiStreamPlayer& operator=(const MidiStreamPlayer&) = delete;

  // Takes the file's bytes (kept, and freed with the player, also when the
  // file is refused), parses it, and opens the stream paused with both
  // buffers queued. Refused when a file is already open or the file is
  // malformed (the reason is logged); the player then stays closed.
  bool Open(std::vector<std::uint8_t> data, MidiNotifyWindow* window = nullptr);
  // Resumes when paused; else plays from the start (from where the
  // conversion stands when the previous play looped).
  bool Play(bool loop);
  // Stops, waiting at most MIDI_STOP_WAIT_MS for the buffers; with
  // reopen the stream is opened again, rewound and ready to play.
  bool Stop(bool reopen);
  int Pause();
  int Resume();
  // Every track back to its start.
  bool Rewind();

  bool IsPlaying() const;
  bool IsPaused() const;
  bool IsOpen() const;
  std::uint32_t ChannelVolume(int channel) const;
  std::uint32_t format() const { return header_.format; }
  std::uint32_t trackCount() const { return header_.trackCount; }
  std::uint32_t division() const { return header_.division; }
  std::uint32_t tempo() const;

 protected:
  // Hooks: a platform error, a read error's text (logged), the stream's
  // open and close, a buffer handed back, a flagged event played.
  virtual void OnError(int result);
  virtual void OnErrorText(std::uint32_t track, const char* text);
  virtual void OnOpen();
  virtual void OnClose();
  virtual void OnBufferDone(port::MidiHeader* header);
  virtual void OnPositionCallback(port::MidiHeader* header, const port::MidiStreamEvent* event);

 private:
  static void StreamCallback(std::uint32_t message, void* instance, port::MidiHeader* header);

  bool StartStream();
  void CloseStream();
  int FillBuffer(bool reset, MidiStreamBuffer& buffer);
  int AddStreamEvent(MidiTrackEvent& event, MidiStreamBuffer& buffer);
  bool WriteStreamEvent(MidiStreamBuffer& buffer, std::uint32_t delta, std::uint32_t event);
  bool RewindLocked();
  void ClearConversion();

  // Conversion flags.
  static constexpr std::uint32_t kAllTracksEnded = 1;
  static constexpr std::uint32_t kReadError = 2;
  static constexpr std::uint32_t kEventPending = 4;

  mutable port::CriticalSection lock_;
  port::Event buffersReturned_;

  std::vector<std::uint8_t> data_;
  MidiFileHeader header_;
  bool playing_ = false;
  std::unique_ptr<port::MidiStream> stream_;
  std::uint32_t playedBytes_ = 0;
  bool loop_ = false;
  std::uint32_t lastEventTime_ = 0;
  std::uint32_t bufferTickLimit_ = 0;
  std::uint32_t tempo_ = 0;
  std::uint32_t tempoPercentage_ = 100;
  bool tempoPending_ = false;
  bool buffersPrepared_ = false;
  std::uint32_t nextBuffer_ = 0;
  std::uint32_t deviceId_ = port::kMidiMapper;
  std::uint32_t returnedBuffers_ = 2;
  bool paused_ = false;
  std::uint32_t stopState_ = MIDI_STOP_STOPPED;
  MidiNotifyWindow* notifyWindow_ = nullptr;
  std::vector<MidiTrackState> tracks_;
  std::array<std::uint32_t, 16> channelVolumes_{};
  std::array<MidiStreamBuffer, 2> buffers_;
  std::uint32_t conversionFlags_ = 0;
  MidiTrackEvent pendingEvent_;
};
