// CReplayBar: records the game being played and plays a replay file back.
// It keeps the replay in one byte stream (header, table block, player
// records, notice records, uncompressed), the playback position and clock,
// and is itself a small draggable control bar: play/stop, back to the
// start, one step back, one step forward, open a file, a progress slider
// and the elapsed and total time. Playback hands the recorded notices to
// the application's notice handler as if they had just arrived, each pause
// cut to at most the longest wait. The two file formats live in the
// recorders (CReplayRecorder, CReplayRecorder2, replay_recorders.h).
//
// A replay file is outside input: the header counts only when the file
// holds it whole, the stated body size is capped (SetMaxBodySize), the
// chair count is held to the player slots, a marked block counts only where
// a whole record stands, and playback ends at the first record that is not
// whole.
//
// Section index:
//   recording        StartRecording .. StopAndSave   (replay_bar.cpp)
//   loading          LoadReplay, OpenReplayFile      (replay_bar.cpp)
//   playback         PlayNext .. ResetPlayback       (replay_bar.cpp)
//   the bar          OnCreated, OnEvent, DrawBoard, ShowTip, ChooseReplayFile (replay_bar_view.cpp)
//   file naming      BuildReplayFileName             (replay_file_name.cpp)
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/memory_stream.h"
#include "engine/widgets/content_widget.h"
#include "frame/replay_host.h"
#include "frame/replay_records.h"

class Button;
class CanvasObject;
class SliderBar;

// What the bar's parts send it.
constexpr EventType REPLAY_EV_TOGGLE_PLAY = 80000001;
constexpr EventType REPLAY_EV_PLAY_TICK = 80000002;
constexpr EventType REPLAY_EV_RESET = 80000003;
constexpr EventType REPLAY_EV_STEP_BACK = 80000004;
constexpr EventType REPLAY_EV_STEP_FORWARD = 80000005;
constexpr EventType REPLAY_EV_OPEN_FILE = 80000006;
constexpr EventType REPLAY_EV_SHOW_TIP = 80000007;
constexpr EventType REPLAY_EV_HIDE_TIP = 80000008;

// The notice after which a marked block plays (the game begins).
constexpr std::uint32_t REPLAY_MARKED_AFTER_NOTICE = 211040;

class CReplayBar : public ContentWidget {
 public:
  static constexpr std::uint32_t kDefaultMaxWait = 10000;
  // The largest body a file may state or a recording may grow to.
  static constexpr std::int32_t kDefaultMaxBodySize = 64 << 20;
  // PlayNext's answer when no record follows.
  static constexpr std::int64_t kNoRecord = -1;
  // The countdown of the bar's system boxes, in seconds.
  static constexpr int kBoxCountdown = 10;

  explicit CReplayBar(CReplayHost& host) : host_(host) {}
  ~CReplayBar() override = default;

  // ---- the scene (replay_bar_view.cpp) ----
  void OnCreated() override;
  std::uint32_t OnEvent(const EventRecord& record) override;

  // ---- playback controls ----
  virtual void TogglePlay();
  virtual void StepBackward();
  virtual void StepForward();
  // Reads and loads the file; 1 when it plays.
  virtual int OpenReplayFile(const std::string& path);
  virtual void ChooseReplayFile();
  virtual void ResetPlayback();
  virtual void OnPlayTick();
  virtual void SetMaxWait(std::uint32_t ms) { m_dwMaxWait = ms; }

  // ---- recording (the table view calls these) ----
  virtual void StartRecording();
  virtual void WriteTableBlock() = 0;
  virtual void WritePlayerRecord(int chair) = 0;
  virtual void AppendRecord(std::uint32_t noticeId, const void* data, std::uint32_t length);
  virtual void AppendMarkedBlock(const void* data, std::uint32_t length);
  // The file name, whether or not it was written.
  virtual std::string StopAndSave(int write);

  // ---- loading and playback ----
  // The whole file; 1 when accepted (playback is then prepared).
  virtual int LoadReplay(const void* bytes, std::size_t length);
  virtual void StartPlayback();
  virtual const std::uint8_t* GetBufferData() const { return m_stream.Data(); }
  // None while the stream does not hold the whole block or record.
  virtual const std::uint8_t* GetTableBlock() const;
  virtual const std::uint8_t* GetPlayerRecord(int chair) const;
  virtual std::string BuildReplayFileName();
  // None while there is no marked block with a whole record.
  virtual const std::uint8_t* GetMarkedBlock() const;
  virtual std::int32_t GetFirstRecordOffset() const;
  virtual void SeekRecord(std::int32_t n);
  virtual void SeekTime(std::uint32_t ms);
  // Plays the record under the cursor: the time of the one that follows, or
  // kNoRecord.
  virtual std::int64_t PlayNext();
  virtual void StepBack();
  virtual std::uint32_t GetPlayedTime() const { return m_dwPlayedTime; }
  virtual void UpdateButtons();
  virtual void DrawBoard();
  virtual void ShowTip(ObjectId id);
  virtual void DispatchRecord(std::uint32_t noticeId, const void* data, std::uint32_t length);
  virtual int IsRecording() const { return m_bRecording ? 1 : 0; }
  virtual void EnableStepBack(int enable);

  // ---- state, for the table view and tests ----
  bool IsLoaded() const;
  bool IsPlaying() const { return m_bPlaying; }
  std::int32_t GetIndex() const { return m_nIndex; }
  // The records playback can reach: the header's count, held to the whole
  // records in the stream.
  std::int32_t GetPlayableCount() const { return playable_; }
  std::uint32_t GetClock() const { return m_dwClock; }
  std::uint32_t GetMaxWait() const { return m_dwMaxWait; }
  std::uint64_t GetTickTask() const { return m_qwTickTask; }
  const MemoryStream& Stream() const { return m_stream; }
  // The header of the stream; default values while there is none.
  ReplayHeaderInfo GetHeader() const;
  void SetMaxBodySize(std::int32_t bytes) { maxBodySize_ = bytes; }

  Button* GetPlayButton() const;
  Button* GetResetButton() const;
  Button* GetStepBackButton() const;
  Button* GetStepForwardButton() const;
  Button* GetOpenFileButton() const;
  SliderBar* GetSlider() const;
  CanvasObject* GetBoard() const;
  CanvasObject* GetTipCanvas() const;

 protected:
  // ---- the format (the recorders) ----
  virtual std::int32_t HeaderSize() const = 0;
  virtual std::int32_t TableBlockSize() const = 0;
  virtual std::int32_t PlayerRecordSize() const = 0;
  // A new header from the application's values (record count 0, no marked
  // block, no dates).
  virtual ReplayHeaderInfo MakeHeader() const = 0;
  virtual ReplayHeaderInfo UnpackHeader(const std::uint8_t* bytes) const = 0;
  virtual void PackHeader(const ReplayHeaderInfo& info, std::uint8_t* bytes) const = 0;
  virtual std::int32_t ChairCountOf(const std::uint8_t* tableBlock) const = 0;
  // Gives a loaded block and player record back to the application.
  virtual void ApplyTableBlock(const std::uint8_t* block) = 0;
  virtual void ApplyPlayerRecord(int chair, const std::uint8_t* record) = 0;
  // Tells the frame scene that the table and players are in place.
  virtual void AnnounceLoaded() = 0;
  // Whether the step-back lock keeps the step-back button disabled.
  virtual bool HonoursStepBackLock() const = 0;
  // After StopAndSave with a recorded header.
  virtual void AfterSave(const std::string& /*path*/) {}
  // What the file's stem starts with: the game title of the command line.
  virtual std::string ReplayTitle() const { return host_.GetTitleText(); }

  // The chair count a recording writes: the application's, held to the slots.
  static std::int32_t BoundChairs(std::int32_t count);
  // Appends the bytes, or drops them (with one log line a recording) when
  // the body would outgrow its cap; 1 when appended.
  int AppendBody(const void* bytes, std::int32_t length);
  void UpdateHeader(const ReplayHeaderInfo& info);
  CReplayHost& Host() const { return host_; }

 private:
  // The time of the record under the cursor, or kNoRecord.
  std::int64_t NextRecordTime();
  // The whole records from the first record on, up to the header's count.
  std::int32_t CountPlayableRecords() const;
  int WriteReplayFile(const std::string& path);
  void InflateBody(const std::uint8_t* body, std::size_t length, std::uint32_t bodySize);
  void RefuseFile(const char* why);
  void SetPlayImage(const char* name);
  Button* FindButton(ObjectId id) const;
  Button* MakeButton(const char* image, EventType click, double x, double y);

  CReplayHost& host_;
  std::uint32_t m_dwMaxWait = kDefaultMaxWait;
  ObjectId m_pBtnPlay = 0;  // the parts are addressed by id: they die with the board
  ObjectId m_pBtnPrevStep = 0;
  ObjectId m_pBtnNextStep = 0;
  ObjectId m_pBtnReset = 0;
  ObjectId m_pBtnOpenFile = 0;
  std::uint64_t m_qwTickTask = 0;
  std::uint32_t m_dwClock = 0;
  ObjectId m_pSlider = 0;
  ObjectId m_pTipCanvas = 0;
  ObjectId boardId_ = 0;
  MemoryStream m_stream;
  std::int32_t m_nIndex = 0;
  std::uint32_t m_dwStartTick = 0;
  std::uint32_t m_dwPlayedTime = 0;
  bool m_bPlaying = false;
  bool m_bRecording = false;
  bool m_bStepBackLocked = false;
  std::int32_t playable_ = 0;
  std::int32_t maxBodySize_ = kDefaultMaxBodySize;
  bool capLogged_ = false;
};
