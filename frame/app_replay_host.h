// CAppReplayHost: what the replay recorder and player ask of the client,
// answered by the application with its frame (CGameFrameApp). Identity,
// versions, names and the records a recording keeps come from the
// application and its tables; what playback gives back goes into the same
// tables; recorded notices go to the application's notice handler; the
// boxes and the loaded replay's screens go to the frame scene. The
// application owns one and hands it out as its replay host.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "frame/replay_host.h"

class CGameFrameApp;

class CAppReplayHost : public CReplayHost, public ReplayNoticeHandler {
 public:
  explicit CAppReplayHost(CGameFrameApp& app) : app_(app) {}

  // ---- the application ----
  std::string GetGameName() const override;
  std::int32_t GetGameID() const override;
  std::int32_t GetMajorVersion() const override;
  std::int32_t GetMinorVersion() const override;
  std::int32_t GetUserID() const override;
  std::int32_t GetChairNO() const override;
  void SetUserID(std::int32_t userId) override;
  void SetChairNO(std::int32_t chair) override;
  std::string GetUserNameByID(std::int32_t userId) const override;
  std::string GetMatchName() const override;
  std::string GetTitleText() const override;
  // The platform folder; the program folder when no platform is installed,
  // so that a recording never lands in whatever folder is current.
  std::string GetPlatformDir() const override;
  void SetReplayMode(int on) override;

  // ---- what a recording keeps ----
  ReplayTableSource GetTableSource() const override;
  const UserInfo* GetPlayer(int chair) const override;
  MatchTableBlock GetMatchTableBlock() const override;
  MatchPlayerRecord GetMatchPlayer(int chair) const override;

  // ---- what playback gives back ----
  void ApplyRoomRecord(const ServerRoomRecord& record) override;
  void ConvertServerRecord(int chair, const CompactPlayerRecord& record) override;
  void ApplyMatchTable(const MatchTableBlock& block) override;
  void FillReplayPlayer(int chair, const MatchPlayerRecord& record) override;
  ReplayNoticeHandler* GetNotifyHandler() override { return this; }
  // The application's notice handler takes the notice; 0 without one.
  int Dispatch(std::int32_t noticeId, const void* data, std::size_t length) override;

  // ---- the frame scene ----
  void ShowSystemBox(const char* text, int countdownSeconds) override;
  void RelayReplayLoaded() override;
  void ShowEliminationRound() override;
  // 0 in replay mode, else the match table block's upload word.
  int ShouldUploadReplay() const override;
  // The client ini's [Replay] UploadServer.
  std::string GetReplayUploadServer() const override;

 private:
  CGameFrameApp& app_;
};
