/*
 * Bridges the replay recorder and player to the running application. Queries are answered from the
 * application and its platform tables, while records coming back from a recording are written into
 * those same tables, so the rest of the client sees a replayed table where it would see a live
 * one. Notices from a recording are passed to the application's notice handler, and boxes go to
 * the frame scene. The handler and the scene are looked up at each call, and when one is absent
 * the call does nothing or returns 0.
 */
#include "frame/app_replay_host.h"

#include <algorithm>

#include "frame/game_frame.h"
#include "frame/game_frame_app.h"
#include "frame/replay_upload.h"
#include "frame/table_notify.h"
#include "platform/framework_utils.h"
#include "port/files.h"

namespace {

// The table record's words a format-1 table block keeps, in block order:
// the bout count, the first chair, and two words carried unchanged.
constexpr int kTableWords[4] = {8, 13, 10, 9};

}  // namespace

// ---- the application -----------------------------------------------------------------------------

std::string CAppReplayHost::GetGameName() const { return app_.GetGameName(); }
std::int32_t CAppReplayHost::GetGameID() const { return app_.GetGameID(); }
std::int32_t CAppReplayHost::GetMajorVersion() const { return app_.GetMajorVersion(); }
std::int32_t CAppReplayHost::GetMinorVersion() const { return app_.GetMinorVersion(); }
std::int32_t CAppReplayHost::GetUserID() const { return app_.GetUserID(); }
std::int32_t CAppReplayHost::GetChairNO() const { return app_.GetChairNO(); }
void CAppReplayHost::SetUserID(std::int32_t userId) { app_.CommandLine().userId = userId; }
void CAppReplayHost::SetChairNO(std::int32_t chair) { app_.CommandLine().chairNo = chair; }
std::string CAppReplayHost::GetUserNameByID(std::int32_t userId) const { return app_.GetUserNameByID(userId); }
std::string CAppReplayHost::GetMatchName() const { return app_.GetMatchName(); }
std::string CAppReplayHost::GetTitleText() const { return app_.GetTitleText(); }

std::string CAppReplayHost::GetPlatformDir() const {
  // The leading :: picks the free function; without it this method would call itself without end.
  const std::string platform = ::GetPlatformDir();
  return platform.empty() ? port::ProgramFolder() : platform;
}

void CAppReplayHost::SetReplayMode(int on) { app_.SetReplayMode(on); }

// ---- what a recording keeps ----------------------------------------------------------------------

ReplayTableSource CAppReplayHost::GetTableSource() const {
  CPlatformTables& tables = app_.Tables();
  ReplayTableSource source;
  source.roomId = tables.room().roomId;
  source.tableNo = tables.table().tableNo;
  source.chairCount = app_.GetChairCount();
  source.roomOptions = tables.room().roomOptions;
  source.roomConfigs = tables.room().roomConfigs;
  // Block order differs from record order: record word 8 lands in tableWords[0], 13 in [1], 10 in
  // [2] and 9 in [3].
  for (int i = 0; i < 4; ++i) source.tableWords[i] = app_.GetTableDataWord(kTableWords[i]);
  return source;
}

const UserInfo* CAppReplayHost::GetPlayer(int chair) const {
  const UserInfo* user = app_.Tables().Player(chair);
  // A record with user id 0 counts as an empty chair, so callers need to test for null only.
  return user && user->userId != 0 ? user : nullptr;
}

MatchTableBlock CAppReplayHost::GetMatchTableBlock() const { return app_.Tables().matchTable(); }

MatchPlayerRecord CAppReplayHost::GetMatchPlayer(int chair) const {
  const MatchPlayerRecord* record = app_.Tables().MatchPlayerSlot(chair);
  // A chair without a slot yields a value-initialised record rather than an error.
  return record ? *record : MatchPlayerRecord{};
}

// ---- what playback gives back --------------------------------------------------------------------

void CAppReplayHost::ApplyRoomRecord(const ServerRoomRecord& record) {
  app_.Tables().ApplyRoomRecord(&record, sizeof record);
}

void CAppReplayHost::ConvertServerRecord(int chair, const CompactPlayerRecord& record) {
  CPlatformTables& tables = app_.Tables();
  // A chair without a slot is skipped silently.
  if (UserInfo* slot = tables.PlayerSlot(chair)) tables.ConvertServerRecord(*slot, record);
}

void CAppReplayHost::ApplyMatchTable(const MatchTableBlock& block) {
  CPlatformTables& tables = app_.Tables();
  MatchTableBlock& kept = tables.MatchTableRecord();
  kept = block;
  // The count comes from the recording, so it is brought into range in the kept copy before
  // ApplyMatchTable works from it: -1 becomes 0, and a count that is too large becomes
  // MAX_PLAYER_SLOTS.
  kept.playerCount = std::clamp(kept.playerCount, 0, MAX_PLAYER_SLOTS);
  tables.ApplyMatchTable();
}

void CAppReplayHost::FillReplayPlayer(int chair, const MatchPlayerRecord& record) {
  CPlatformTables& tables = app_.Tables();
  MatchPlayerRecord* kept = tables.MatchPlayerSlot(chair);
  UserInfo* slot = tables.PlayerSlot(chair);
  // Both slots are checked before either is written, so a chair never gets a match record without
  // its user record.
  if (!kept || !slot) return;
  *kept = record;
  // The table number is that of the match block kept at this moment, so ApplyMatchTable has to
  // come first for the recording's own number to be used.
  tables.FillReplayPlayer(*slot, record, chair, tables.matchTable().tableNo);
}

int CAppReplayHost::Dispatch(std::int32_t noticeId, const void* data, std::size_t length) {
  CTableNotify* notify = app_.GetNotifyHandler();
  return notify ? notify->Dispatch(static_cast<std::uint32_t>(noticeId), data, length) : 0;
}

// ---- the frame scene -----------------------------------------------------------------------------

void CAppReplayHost::ShowSystemBox(const char* text, int countdownSeconds) {
  // Null events mean that neither answer sends anything back to the frame.
  if (CGameFrame* frame = app_.GetGameFrame()) frame->ShowMessageBox(text, nullptr, nullptr, countdownSeconds, 0, nullptr);
}

void CAppReplayHost::RelayReplayLoaded() {
  if (CGameFrame* frame = app_.GetGameFrame()) frame->RelayEvent3();
}

void CAppReplayHost::ShowEliminationRound() {
  if (CGameFrame* frame = app_.GetGameFrame()) frame->ShowEliminationRound();
}

int CAppReplayHost::ShouldUploadReplay() const { return app_.ShouldUploadReplay(); }

std::string CAppReplayHost::GetReplayUploadServer() const {
  return ReadReplayUploadServer(app_.Settings().GetIniPath());
}
