// The tournament's waiting screen of CGameFrame: the countdown to the
// start, the give-up button and the welcome line.
#include <cstring>

#include "engine/core/sprite_object.h"
#include "engine/widgets/button.h"
#include "engine/widgets/image_text_label.h"
#include "frame/frame_messages.h"
#include "frame/game_frame.h"
#include "frame/game_frame_app.h"
#include "frame/match_texts.h"

namespace {

constexpr std::size_t kSecondsAt = 32;    // of the match state: seconds until the start
constexpr std::size_t kNeededAt = 36;     // rank points needed for the next rank
constexpr std::size_t kWaitValueAt = 44;  // handed to the table view and the side panel

std::int32_t StateWord(const MatchState& state, std::size_t at) {
  std::int32_t value;
  std::memcpy(&value, reinterpret_cast<const std::uint8_t*>(&state) + at, sizeof value);
  return value;
}

}  // namespace

void CGameFrame::ShowMatchWaitBoard() {
  StartCountdown();
  const std::int32_t waitValue = StateWord(App().Tables().matchState(), kWaitValueAt);
  for (SceneObject* child : {m_pMainGame, m_pSubSystem}) {
    SendTo(child, FMSG_MATCH_WAIT);
    SendTo(child, FMSG_MATCH_WAIT_VALUE, static_cast<EventParam>(waitValue));
  }
  if (m_pBtnGiveUp && !App().Tables().IsMatchRunning()) {
    WidgetArea area{};
    GetMainGameScreenRect(&area);
    m_pBtnGiveUp->SetEnabled(1);
    m_pBtnGiveUp->Show();
    m_pBtnGiveUp->MoveTo(area.left + m_pBtnGiveUp->GetWidth() / 2, area.bottom - m_pBtnGiveUp->GetHeight() / 2);
    m_pBtnGiveUp->NotifyChanged();
  }
  SendTo(m_pSubSystem, FMSG_MATCH_WAIT_SHOWN);
  ShowMatchWelcome();
}

void CGameFrame::ShowMatchWelcome() {
  // Without the own match record there is nothing to count from.
  const MatchPlayerRecord* own = App().Tables().FindMatchPlayer(App().GetUserID());
  if (!own) return;
  std::int32_t points;
  std::memcpy(&points, reinterpret_cast<const std::uint8_t*>(own) + 100, sizeof points);
  const std::int32_t needed = StateWord(App().Tables().matchState(), kNeededAt);
  App().AppendChatText(FormatMatchWelcome(needed - points, own->chairValue + 1));
}

void CGameFrame::StartCountdown() {
  if (!m_pCountdownLabel) return;
  CPlatformTables& tables = App().Tables();
  const std::int32_t seconds = StateWord(tables.matchState(), kSecondsAt);
  if (seconds > 0 && !tables.IsMatchRunning()) {
    TickCountdown();
    const std::int32_t left = StateWord(tables.matchState(), kSecondsAt);
    const EventRecord tick = MakeEvent(GetId(), FMSG_COUNTDOWN_TICK, 0, 0);
    if (left > 0) m_hCountdownTask = StartEventEffect(1000, left, &tick);
  } else if (!tables.IsMatchRunning()) {
    m_pCountdownLabel->SetText("比赛倒计时:0时0分0秒");
    m_pCountdownLabel->Show();
    m_pCountdownLabel->NotifyChanged();
  }
}

void CGameFrame::TickCountdown() {
  CPlatformTables& tables = App().Tables();
  const std::int32_t seconds = StateWord(tables.matchState(), kSecondsAt);
  if (tables.IsMatchRunning() || seconds <= 0) {
    HideCountdown();
    return;
  }
  if (!m_pCountdownLabel) return;
  tables.SetMatchSeconds(seconds - 1);
  m_pCountdownLabel->SetText(FormatMatchCountdown(seconds - 1).c_str());
  m_pCountdownLabel->Show();
  m_pCountdownLabel->NotifyChanged();
  if (seconds - 1 <= 60 && m_pBtnGiveUp) {
    m_pBtnGiveUp->Hide();
    m_pBtnGiveUp->NotifyChanged();
  }
}

void CGameFrame::HideCountdown() {
  if (m_hCountdownTask) CancelEffect(m_hCountdownTask);
  m_hCountdownTask = 0;
  if (m_pCountdownLabel) {
    m_pCountdownLabel->Hide();
    m_pCountdownLabel->NotifyChanged();
  }
}

void CGameFrame::ShowEndBoard(const char* image) {
  if (!m_pWaitAnimation) return;
  CancelObjectEffects(m_pWaitAnimation->GetId());
  ImageInfo info;
  GetImageInfo(&info, image, 0);
  if (info.desc) m_pWaitAnimation->SetImage(info, 1);
  m_pWaitAnimation->Show();
  m_pWaitAnimation->NotifyChanged();
  StartAnimateEffect(m_pWaitAnimation, 0, -1, 0, GetMinEffectInterval(), nullptr);
  const EventRecord close = MakeEvent(GetId(), FMSG_BOX_CANCEL, 0, 0);
  StartWaitEffect(static_cast<std::uint32_t>(m_nBoardCloseDelay) * 1000u, &close);
}
