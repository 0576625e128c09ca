/*
 * Acts on the events sent to the table view, and makes the requests that the table needs from the
 * server. The getters go through the application object and give null as soon as a link is
 * missing. For the idle kick, LoadIdleLimit must have read a limit before StartIdleTimer can arm a
 * wait; the wait's event returns through OnEvent, and a nonzero m_qwIdleTask marks one as pending.
 * The relief and reward claims run their request between showing and hiding a wait text, then use
 * the reply.
 */
#include "frame/main_game.h"

#include <cstring>
#include <string>

#include "engine/widgets/event_queue_runner.h"
#include "frame/frame_messages.h"
#include "frame/game_frame.h"
#include "frame/game_frame_app.h"
#include "frame/replay_recorders.h"
#include "platform/game_connection.h"

// ---- construction ---------------------------------------------------------------------------

CGameFrameApp* CMainGame::GetFrameApp() const {
  // A pointer held by the view itself wins. Otherwise the application is reached through the scene
  // object named \"GameFrame\", and the result is null if that is absent or of another type.
  if (app_) return app_;
  auto* frame = dynamic_cast<CGameFrame*>(FindObjectByName("GameFrame"));
  return frame ? &frame->GetApp() : nullptr;
}

CGameFrame* CMainGame::GetGameFrame() const {
  CGameFrameApp* app = GetFrameApp();
  return app ? app->GetGameFrame() : nullptr;
}

CGameDataBase* CMainGame::GetGameData() const {
  CGameFrameApp* app = GetFrameApp();
  return app ? app->GetGameData() : nullptr;
}

EventQueueRunner* CMainGame::GetEventQueue() const {
  CGameFrame* frame = GetGameFrame();
  return frame ? frame->m_pEventQueue : nullptr;
}

// ---- events ---------------------------------------------------------------------------------

std::uint32_t CMainGame::OnEvent(const EventRecord& record) {
  const void* p1 = reinterpret_cast<const void*>(record.param1);
  switch (record.type) {
    case FMSG_IDLE_KICK_NOTICE: {
      // The relayed body ends with a NUL after its length: byte 32 is
      // readable whenever the length reaches it.
      const auto* bytes = static_cast<const char*>(p1);
      if (bytes && record.param2 >= 32 && bytes[32] != 0) OnIdleKickNotice(p1);
      break;
    }
    case FMSG_NOTICE_211430: OnFrameMessage64(p1, static_cast<std::int32_t>(record.param2)); break;
    case FMSG_NOTICE_211440: break;
    case FMSG_LOTTERY_STATE: OnLotteryState(p1); break;
    case FMSG_LOTTERY_STATE2: OnLotteryState2(p1); break;
    case FMSG_LOTTERY_RESULT: OnLotteryResult(p1); break;
    case FMSG_LOTTERY_BROADCAST: OnLotteryBroadcast(p1); break;
    case FMSG_SERVER_TEXT: OnSystemNotice(p1); break;
    case FMSG_IDLE_KICK:
      // Cleared before the box is shown, so CancelIdleTimer does not try to cancel a finished
      // effect and StartIdleTimer can arm a new one.
      m_qwIdleTask = 0;  // the task has run
      ShowIdleKickBox();
      break;
    default:
      // Engine events (below the framework's numbers) keep their engine
      // handling: shows, hides, drags and the freeing of owned blocks.
      if (record.type < kFirstFrameworkEvent) return AreaWidget::OnEvent(record);
      break;
  }
  return 1;
}

// ---- recorder -------------------------------------------------------------------------------

void CMainGame::CreateReplayRecorder() {
  CGameFrameApp* app = GetFrameApp();
  // Either the launch flag or replay mode is enough to make a recorder.
  if (!app || (!app->HasLaunchFlagBit17() && !app->IsReplayMode())) return;
  CReplayHost* host = app->GetReplayHost();
  if (!host) return;  // nothing to record for
  // The casts bring both classes to their common base, as the two branches of the conditional need
  // one type.
  CReplayBar* recorder = app->IsMatch() ? static_cast<CReplayBar*>(new CReplayRecorder2(*host))
                                        : static_cast<CReplayBar*>(new CReplayRecorder(*host));
  m_pRecorder = recorder;
  RegisterObject(recorder);
  recorder->SetTopMost();
  recorder->SetZ(10000.0);
  recorder->SetMaxWait(kRecorderMaxWaitMs);
  // Outside replay mode the recorder is registered but not shown here.
  if (app->IsReplayMode()) recorder->Show();
  recorder->NotifyChanged();
}

// ---- idle kick ------------------------------------------------------------------------------

bool CMainGame::IdleKickRoom() const {
  // Both bits have to be set. A true result also proves that the application exists, which is why
  // LoadIdleLimit can use app after this check alone.
  CGameFrameApp* app = GetFrameApp();
  return app && app->HasRoomConfigBit6() && app->HasRoomConfigBit7();
}

void CMainGame::LoadIdleLimit() {
  CGameFrameApp* app = GetFrameApp();
  if (!IdleKickRoom()) return;
  std::size_t capacity = 0;
  const std::uint8_t* buffer = app->GetGameDataPtrA(&capacity);
  // The whole four-byte value must lie inside the buffer. If it does not, m_nIdleLimit keeps its
  // earlier value.
  if (!buffer || capacity < kIdleLimitOffset + 4) return;
  std::uint32_t word = 0;
  // Puts the value together lowest byte first, whatever the machine's own byte order: the bytes 2C
  // 01 00 00 give 0x2C + 0x100 = 300 seconds.
  for (int i = 0; i < 4; ++i) word |= static_cast<std::uint32_t>(buffer[kIdleLimitOffset + i]) << (8 * i);
  m_nIdleLimit = static_cast<std::int32_t>(word);
}

void CMainGame::StartIdleTimer() {
  // Any wait still pending is withdrawn first, so each call starts the full time again. A limit of
  // zero or less then leaves no wait running.
  CancelIdleTimer();
  if (!IdleKickRoom() || m_qwIdleTask != 0 || m_nIdleLimit <= 0) return;
  const EventRecord kick = MakeEvent(GetId(), FMSG_IDLE_KICK, 0, 0);
  // Multiplied in 64 bits and then capped, because the wait takes 32: 5000000 seconds would be
  // 5000000000 ms, which is cut to 4294967295 instead of wrapping to a short wait.
  const std::uint64_t ms = static_cast<std::uint64_t>(m_nIdleLimit) * 1000u;
  m_qwIdleTask = StartWaitEffect(static_cast<std::uint32_t>(ms > 0xFFFFFFFFu ? 0xFFFFFFFFu : ms), &kick);
}

void CMainGame::CancelIdleTimer() {
  if (m_qwIdleTask == 0) return;
  CancelEffect(m_qwIdleTask);
  m_qwIdleTask = 0;
}

void CMainGame::ShowIdleKickBox() {
  if (CGameFrameApp* app = GetFrameApp()) app->ShowConfirmBox(kIdleKickText, 10, 0x30, "qmf抱歉");
}

// ---- claims ---------------------------------------------------------------------------------

void CMainGame::SendRequest201302() {
  CGameFrameApp* app = GetFrameApp();
  if (!app || !app->HasRoomConfigBit1()) return;
  std::string text;
  app->GetConnection()->SendRequest201302(text);
}

// The request runs to its end between the two ShowWaitText calls, the second of which takes the
// text down with 0. The application is not tested here, so every caller must have checked it for
// null.
template <typename Request>
int CMainGame::WithWaitText(const char* text, Request request) {
  CGameFrameApp* app = GetFrameApp();
  app->ShowWaitText(text, 1);
  const int result = request(*app->GetConnection());
  app->ShowWaitText(text, 0);
  return result;
}

void CMainGame::RequestReliefConfig(std::int32_t value) {
  CGameFrameApp* app = GetFrameApp();
  if (!app) return;
  std::string text;
  // Zeroed because the buffer is passed on whatever the result, so a request that fails without
  // filling it hands over zeros and not stray bytes.
  std::uint8_t reply[RELIEF_CONFIG_SIZE] = {};
  const int result = WithWaitText("正在获取低保配置，请稍等......",
                                  [&](CGameConnection& c) { return c.GetReliefConfig(text, value, reply); });
  app->OnReliefConfig(result, text, value, reply);
}

// Shared by both relief claims, which differ only in the connection method given as claim. The
// result goes to the application even on failure, and amount is then 0 unless the request has set
// it.
void CMainGame::ClaimReliefWith(ReliefClaim claim, std::int32_t value, std::int32_t kind) {
  CGameFrameApp* app = GetFrameApp();
  if (!app) return;
  std::string text;
  std::int32_t amount = 0;
  const int result = WithWaitText("正在领取低保，请稍等......", [&](CGameConnection& c) {
    return (c.*claim)(text, value, kind, &amount);
  });
  app->OnReliefClaimed(result, text, value, kind, amount);
}

void CMainGame::ClaimRelief(std::int32_t value, std::int32_t kind) {
  ClaimReliefWith(&CGameConnection::ClaimRelief, value, kind);
}

void CMainGame::ClaimReliefEx(std::int32_t value, std::int32_t kind) {
  ClaimReliefWith(&CGameConnection::ClaimReliefEx, value, kind);
}

// Takes the same path through WithWaitText as the relief claims, but the outcome is dealt with
// here and not passed to a handler of the application.
void CMainGame::ClaimSilverReward(std::int32_t amount) {
  CGameFrameApp* app = GetFrameApp();
  if (!app) return;
  std::string text;
  const int result = WithWaitText("正在领取银子奖励，请稍等......",
                                  [&](CGameConnection& c) { return c.GetSilverReward(text, amount); });
  if (result) return;
  const EventRecord none{};
  app->ShowMessageBox(text.c_str(), &none, &none, 10, 0x30, "qmf抱歉");
}
