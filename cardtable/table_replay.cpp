// The table view's replay hooks: which notices of a live game the recorder
// keeps and when a recording starts and is saved, and the replay named on
// the command line opened at the start.
#include <cstdio>
#include <string>

#include "cardtable/card_codes.h"
#include "cardtable/card_table_view.h"
#include "frame/frame_messages.h"
#include "frame/replay_bar.h"

namespace {

// The match's round notice that a match recording keeps.
constexpr std::uint32_t kMatchRoundNotice = 211160;
constexpr const char* kSavedLine = " <z=zv系统通知><c=255> 游戏录像已保存到<url_text=%s,录像目录><c=255>\r\n";

// The notices of a running game that an ordinary recording keeps.
bool IsRecordedNotice(std::int32_t id) {
  switch (static_cast<std::uint32_t>(id)) {
    case NTF_GAME_MESSAGE: case NTF_BID: case NTF_BID_FINISHED: case NTF_CALL_TRUMP: case NTF_TRUMP_DECIDED:
    case NTF_GAME_NOTICE_A: case NTF_THROW: case NTF_GAME_NOTICE_D: case NTF_GAME_NOTICE_B: case NTF_GAME_NOTICE_C:
      return true;
    default:
      return false;
  }
}

// The folder of a path, with its separator.
std::string FolderOf(const std::string& path) {
  const auto at = path.find_last_of("/\\");
  return at == std::string::npos ? std::string() : path.substr(0, at + 1);
}

}  // namespace

void CCardTableView::ForwardToRecorder(std::int32_t noticeId, const void* data, std::int32_t length) {
  if (!m_pRecorder) return;
  if (host_.IsMatch()) RecordMatchNotification(noticeId, data, length);
  else RecordNotification(noticeId, data, length);
}

void CCardTableView::RecordNotification(std::int32_t noticeId, const void* data, std::int32_t length) {
  CReplayBar* recorder = m_pRecorder;
  if (!recorder || length < 0) return;
  const auto id = static_cast<std::uint32_t>(noticeId);
  if (id == NTF_GAME_BEGIN || id == NTF_RANDOM_TABLE) {
    // A start while recording drops the unsaved game.
    recorder->StartRecording();
    recorder->WriteTableBlock();
    recorder->AppendRecord(id, data, static_cast<std::uint32_t>(length));
  } else if (id == NTF_GAME_OVER) {
    // Only a game that was recorded is reported as saved.
    const bool recorded = recorder->IsRecording() != 0;
    recorder->AppendRecord(id, data, static_cast<std::uint32_t>(length));
    SaveRecording(recorded);
  } else if (recorder->IsRecording() && IsRecordedNotice(noticeId)) {
    recorder->AppendRecord(id, data, static_cast<std::uint32_t>(length));
  }
}

void CCardTableView::RecordMatchNotification(std::int32_t noticeId, const void* data, std::int32_t length) {
  CReplayBar* recorder = m_pRecorder;
  if (!recorder || length < 0) return;
  const auto id = static_cast<std::uint32_t>(noticeId);
  if (id == NTF_ELIMINATION_ROUND) {
    recorder->StartRecording();
    recorder->WriteTableBlock();
  } else if (id == NTF_GAME_BEGIN || id == kMatchRoundNotice || id == NTF_GAME_MESSAGE) {
    recorder->AppendRecord(id, data, static_cast<std::uint32_t>(length));
  } else if (id == NTF_GAME_OVER) {
    recorder->AppendRecord(id, data, static_cast<std::uint32_t>(length));
    SaveRecording(false);
  }
}

void CCardTableView::SaveRecording(bool chatLine) {
  const bool keep = host_.KeepsReplayFiles();
  const std::string path = m_pRecorder->StopAndSave(keep ? 1 : 0);
  if (!chatLine || !keep) return;
  char line[600];
  std::snprintf(line, sizeof line, kSavedLine, FolderOf(path).c_str());
  AppendChatText(line);
}

void CCardTableView::OpenCommandLineReplay() {
  if (!host_.IsReplayMode() || !m_pRecorder) return;
  m_pRecorder->OpenReplayFile(host_.GetReplayPath());
  const WidgetArea area = Area();
  m_pRecorder->MoveTo((area.left + area.right) / 2.0, (area.top + area.bottom) / 2.0);
  m_pRecorder->NotifyChanged();
}
