// The two replay formats on the replay bar: CReplayRecorder writes and
// reads format 1 (ordinary rooms), CReplayRecorder2 format 2 (tournament
// matches). The main game object makes the second in match mode.
#pragma once

#include "frame/replay_bar.h"

class CReplayRecorder : public CReplayBar {
 public:
  explicit CReplayRecorder(CReplayHost& host) : CReplayBar(host) {}

  void WriteTableBlock() override;
  void WritePlayerRecord(int chair) override;

 protected:
  std::int32_t HeaderSize() const override { return sizeof(ReplayFileHeaderV1); }
  std::int32_t TableBlockSize() const override { return sizeof(ReplayTableBlockV1); }
  std::int32_t PlayerRecordSize() const override { return sizeof(ReplayPlayerRecordV1); }
  ReplayHeaderInfo MakeHeader() const override;
  ReplayHeaderInfo UnpackHeader(const std::uint8_t* bytes) const override;
  void PackHeader(const ReplayHeaderInfo& info, std::uint8_t* bytes) const override;
  std::int32_t ChairCountOf(const std::uint8_t* tableBlock) const override;
  void ApplyTableBlock(const std::uint8_t* block) override;
  void ApplyPlayerRecord(int chair, const std::uint8_t* record) override;
  void AnnounceLoaded() override { Host().RelayReplayLoaded(); }
  bool HonoursStepBackLock() const override { return true; }
};

class CReplayRecorder2 : public CReplayBar {
 public:
  explicit CReplayRecorder2(CReplayHost& host) : CReplayBar(host) {}

  void WriteTableBlock() override;
  void WritePlayerRecord(int chair) override;

 protected:
  std::int32_t HeaderSize() const override { return sizeof(ReplayFileHeaderV2); }
  std::int32_t TableBlockSize() const override { return sizeof(ReplayTableBlockV2); }
  std::int32_t PlayerRecordSize() const override { return sizeof(ReplayPlayerRecordV2); }
  ReplayHeaderInfo MakeHeader() const override;
  ReplayHeaderInfo UnpackHeader(const std::uint8_t* bytes) const override;
  void PackHeader(const ReplayHeaderInfo& info, std::uint8_t* bytes) const override;
  std::int32_t ChairCountOf(const std::uint8_t* tableBlock) const override;
  void ApplyTableBlock(const std::uint8_t* block) override;
  void ApplyPlayerRecord(int chair, const std::uint8_t* record) override;
  void AnnounceLoaded() override { Host().ShowEliminationRound(); }
  bool HonoursStepBackLock() const override { return false; }
  // Told to the host, then uploaded unattended when the host wants it (the
  // upload runs even for a file that was not written, and then fails quietly).
  void AfterSave(const std::string& path) override;
  std::string ReplayTitle() const override { return Host().GetMatchName(); }
};
