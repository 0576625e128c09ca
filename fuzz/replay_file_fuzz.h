// Loads any bytes as a replay file of one format and plays them to the end:
// in order, then by seeks and steps. The recorder stands outside an engine
// (its scene calls find no modules and do nothing); the notice handler
// reads every byte it is handed.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "frame/replay_recorders.h"

namespace replay_fuzz {

// One object is both the recorder's host and its notice handler, so what the recorder asks for and
// what it dispatches meet in the same state. The fixed answers stand in for an engine; the methods
// that take a chair and use it trap when it is out of range.
class Host : public CReplayHost, public ReplayNoticeHandler {
 public:
  std::string GetGameName() const override { return "pemk"; }
  std::int32_t GetGameID() const override { return 105; }
  std::int32_t GetMajorVersion() const override { return 2; }
  std::int32_t GetMinorVersion() const override { return 2; }
  std::int32_t GetUserID() const override { return userId; }
  std::int32_t GetChairNO() const override { return chairNo; }
  void SetUserID(std::int32_t id) override { userId = id; }
  void SetChairNO(std::int32_t chair) override {
    // A chair must lie in 0 to MAX_PLAYER_SLOTS - 1 by the time it gets here; the recorder has to
    // bound it before the call.
    if (chair < 0 || chair >= MAX_PLAYER_SLOTS) __builtin_trap();
    chairNo = chair;
  }
  std::string GetUserNameByID(std::int32_t) const override { return "u"; }
  std::string GetMatchName() const override { return "m"; }
  std::string GetTitleText() const override { return "t"; }
  std::string GetPlatformDir() const override { return ""; }
  void SetReplayMode(int) override {}
  ReplayTableSource GetTableSource() const override { return {}; }
  const UserInfo* GetPlayer(int) const override { return nullptr; }
  MatchTableBlock GetMatchTableBlock() const override { return {}; }
  MatchPlayerRecord GetMatchPlayer(int chair) const override {
    if (chair < 0 || chair >= MAX_PLAYER_SLOTS) __builtin_trap();
    return {};
  }
  void ApplyRoomRecord(const ServerRoomRecord&) override {}
  void ConvertServerRecord(int chair, const CompactPlayerRecord&) override {
    if (chair < 0 || chair >= MAX_PLAYER_SLOTS) __builtin_trap();
  }
  void ApplyMatchTable(const MatchTableBlock&) override {}
  void FillReplayPlayer(int chair, const MatchPlayerRecord&) override {
    if (chair < 0 || chair >= MAX_PLAYER_SLOTS) __builtin_trap();
  }
  ReplayNoticeHandler* GetNotifyHandler() override { return this; }
  int Dispatch(std::int32_t, const void* data, std::size_t length) override {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    // Touching each byte lets a memory checker see a length that runs past its block.
    for (std::size_t i = 0; i < length; ++i) sum += bytes[i];
    ++dispatched;
    return 1;
  }
  void ShowSystemBox(const char*, int) override {}
  void RelayReplayLoaded() override {}
  void ShowEliminationRound() override {}

  std::int32_t userId = 0;
  std::int32_t chairNo = 0;
  std::uint64_t sum = 0;
  std::uint64_t dispatched = 0;
};

template <typename Recorder>
int PlayAnyFile(const std::uint8_t* data, std::size_t size) {
  Host host;
  Recorder bar(host);
  // Set before LoadReplay so that the limit of 1,048,576 already holds while the file is read.
  bar.SetMaxBodySize(1 << 20);
  if (!bar.LoadReplay(data, size)) {
    // A refused file must leave nothing behind: an empty stream, and no record from the first
    // PlayNext.
    if (bar.Stream().Size() != 0 || bar.PlayNext() != CReplayBar::kNoRecord) __builtin_trap();
    return 0;
  }
  const std::int32_t playable = bar.GetPlayableCount();
  bar.ResetPlayback();
  while (bar.PlayNext() != CReplayBar::kNoRecord) {
  }
  // Playing to the end must leave the index at the playable count. This check and the next come
  // before the seeks, because dispatched is never reset and replayed records could add to it.
  if (bar.GetIndex() != playable) __builtin_trap();
  // Every record plays once in order, a marked block at most once after each.
  if (host.dispatched > 2 * static_cast<std::uint64_t>(playable)) __builtin_trap();
  const std::uint32_t length = bar.GetHeader().gameLength;
  // Half is rounded down, so a gameLength of 0 or 1 seeks to 0.
  bar.SeekTime(length / 2);
  bar.StepBack();
  bar.StepForward();
  bar.SeekTime(0);
  if (bar.GetIndex() != 0) __builtin_trap();
  bar.TogglePlay();
  bar.TogglePlay();
  // A seek past the end must stop at the end: with 7 playable records, asking for 12 leaves the
  // index at 7.
  bar.SeekRecord(playable + 5);
  if (bar.GetIndex() != playable) __builtin_trap();
  return 0;
}

}  // namespace replay_fuzz
