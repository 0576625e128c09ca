// What the replay recorder and player ask of the client around them: the
// application (identity, versions, names, the room, table and player
// records it keeps), the notice handler that playback feeds, and the frame
// scene (its system box and the screens a loaded replay shows). The main
// game object gives the recorder its host when it creates it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "frame/replay_records.h"
#include "platform/platform_records.h"

// The application's notice handler: playback hands it each recorded notice
// as if it had just come from the server.
class ReplayNoticeHandler {
 public:
  virtual ~ReplayNoticeHandler() = default;
  virtual int Dispatch(std::int32_t noticeId, const void* data, std::size_t length) = 0;
};

class CReplayHost {
 public:
  virtual ~CReplayHost() = default;

  // ---- the application ----
  // The short game name written into and compared with every file.
  virtual std::string GetGameName() const = 0;
  virtual std::int32_t GetGameID() const = 0;
  virtual std::int32_t GetMajorVersion() const = 0;
  virtual std::int32_t GetMinorVersion() const = 0;
  virtual std::int32_t GetUserID() const = 0;
  virtual std::int32_t GetChairNO() const = 0;
  // A loaded replay shows the table from the recording player's seat.
  virtual void SetUserID(std::int32_t userId) = 0;
  virtual void SetChairNO(std::int32_t chair) = 0;
  virtual std::string GetUserNameByID(std::int32_t userId) const = 0;
  // The match's name (match mode) and the lobby command line's title.
  virtual std::string GetMatchName() const = 0;
  virtual std::string GetTitleText() const = 0;
  // The platform folder with its trailing separator.
  virtual std::string GetPlatformDir() const = 0;
  virtual void SetReplayMode(int on) = 0;

  // ---- what a recording keeps (format 1, then format 2) ----
  virtual ReplayTableSource GetTableSource() const = 0;
  // The player of a chair (0 .. 7); none for an empty chair.
  virtual const UserInfo* GetPlayer(int chair) const = 0;
  virtual MatchTableBlock GetMatchTableBlock() const = 0;
  virtual MatchPlayerRecord GetMatchPlayer(int chair) const = 0;

  // ---- what playback gives back ----
  virtual void ApplyRoomRecord(const ServerRoomRecord& record) = 0;
  // The chair's user record rebuilt from the compact record.
  virtual void ConvertServerRecord(int chair, const CompactPlayerRecord& record) = 0;
  // Stores the match block, then applies room, match, table and chair count.
  virtual void ApplyMatchTable(const MatchTableBlock& block) = 0;
  // Stores the chair's match record and rebuilds its user record from it.
  virtual void FillReplayPlayer(int chair, const MatchPlayerRecord& record) = 0;
  virtual ReplayNoticeHandler* GetNotifyHandler() = 0;

  // ---- the frame scene ----
  // The plain system box with a countdown and no answers.
  virtual void ShowSystemBox(const char* text, int countdownSeconds) = 0;
  // A format-1 replay was loaded: the frame relays its event to the table view.
  virtual void RelayReplayLoaded() = 0;
  // A format-2 replay was loaded: the elimination-round board shows.
  virtual void ShowEliminationRound() = 0;
  // A match replay was saved (written or not) under the path.
  virtual void OnMatchReplaySaved(const std::string& /*path*/) {}
  // Whether a saved match replay goes to the replay upload server (0: no;
  // never while a replay plays), and that server's host.
  virtual int ShouldUploadReplay() const { return 0; }
  virtual std::string GetReplayUploadServer() const { return {}; }
};
