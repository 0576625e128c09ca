// CCardTableView: the shuffle before a deal and the default deal hooks. The
// shuffle plays its animation with the sound a little later, hides itself
// and then posts the view the event that starts the deal; a game that deals
// replaces the hooks with its own.
#include <algorithm>

#include "cardtable/card_table_view.h"
#include "engine/core/sprite_object.h"
#include "rules/game_data_base.h"

namespace {
constexpr std::uint32_t kShuffleFrameInterval = 30;
constexpr std::uint32_t kShuffleSoundDelay = 300;
constexpr EventType kStartDealEvent = 80000106;
constexpr EventType kDealCardEvent = 80000107;
}  // namespace

void CCardTableView::StartShuffle() { PlayShuffle(); }

void CCardTableView::PlayShuffle() {
  if (!m_pShuffleAnim) return;
  CancelObjectEffects(m_pShuffleAnim->GetId());
  m_pShuffleAnim->Show();
  m_pShuffleAnim->NotifyChanged();
  BeginEffectGroup();
  // First stage: all frames once, and, together with them, the sound after a pause.
  StartAnimateEffect(m_pShuffleAnim, 0, 1, 0, kShuffleFrameInterval, nullptr);
  BeginEffectGroup();
  StartWaitEffect(kShuffleSoundDelay, nullptr);
  NextEffectGroup();
  StartSoundEffect("Snd_shuffle", 1, nullptr);
  EndEffectGroup();
  // Second stage, when both have ended: hidden, and the deal starts a tick later.
  NextEffectGroup();
  StartShowHideEffect(m_pShuffleAnim, 0, nullptr);
  const EventRecord deal = MakeEvent(GetId(), kStartDealEvent, 0, 0);
  StartWaitEffect(GetMinEffectInterval(), &deal);
  EndEffectGroup();
}

void CCardTableView::StartDeal() {
  const std::int32_t n = std::clamp(GetCardCount(), 0, kMaxCards);
  for (std::int32_t i = 0; i < n; ++i) {
    CCardGroup* card = m_pCards[i];
    if (!card) continue;
    card->Reset();
    card->m_nIndex = i;
    card->m_nRowCount = n;
    card->UpdateDisplay();
  }
  m_nDealIndex = 0;
  const EventRecord next = MakeEvent(GetId(), kDealCardEvent, 0, 0);
  StartEventEffect(kDealInterval, kDealEvents, &next);
}

void CCardTableView::EnterThrowPhase() {
  CardTableHost& app = GetApp();
  if (m_bAutoPlay)
    if (CPlayerBoard* own = m_pBoards[0]) own->ShowAutoPlay(1);
  StartTick();
  SetCurrentChair(CurrentChair(), app.GetThrowSeconds());
  UpdateTurnControls();
  ShowGameButtons(1);
  m_nAutoPlayTicks = 0;
}
