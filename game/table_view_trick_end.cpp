// The end of a trick: the scoring cards go to the winner's captured row,
// copies of them fly one after the other to the score bar when the side
// below the stage took them, the trick becomes the previous trick, and the
// "+N" rises at the winner's seat. Also the captured rows rebuilt from the
// seat records and the way to the side panel's score bar.
//
// Sections: trick cards / trick end / flights / previous trick / score gain
// / captured rows / score bar.
#include <algorithm>
#include <cstring>

#include "engine/core/canvas_object.h"
#include "engine/core/object_module.h"
#include "game/game_score_bar.h"
#include "game/pemk_bars_view.h"
#include "game/pemk_app.h"
#include "game/pemk_game_data.h"
#include "game/pemk_table_view.h"
#include "panels/score_bar_base.h"
#include "panels/sub_system.h"
#include "rules/card_functions.h"

namespace {

constexpr std::uint32_t kNoPointsWaitMs = 1000;
constexpr std::uint32_t kFlightPauseMs = 500;
constexpr double kFlightSpeed = 90.0;

// The points of a card of the two decks; 0 for any other id.
std::int32_t PointsOf(std::int32_t id) { return IsValidCardId(id) ? CardPoints(id, 0) : 0; }

// What a landing step carries: the engine the view lives in, the view and
// the copy, so that a step that outlives either does nothing.
struct LandingStep {
  ObjectModule* objects;
  ObjectId view;
  std::int32_t index;
};

}  // namespace

// ---- trick cards --------------------------------------------------------------------------------

template <typename Visit>
void CPeMkTableView::ForEachTrickCard(Visit visit) {
  auto* trick = static_cast<BoutState*>(GetTrickState());
  if (!trick) return;
  const std::int32_t throws = std::clamp(m_nPlayerCount, 0, PEMK_TRICK_SLOTS);
  for (std::int32_t t = 0; t < throws; ++t) {
    const ThrowBlock& block = trick->throws[t];
    const std::int32_t count = std::clamp(block.nCount, 0, THROW_CARDS);
    for (std::int32_t i = 0; i < count; ++i)
      if (block.nCards[i] != -1) visit(t, block.nCards[i], count);
  }
}

// ---- trick end ----------------------------------------------------------------------------------

void CPeMkTableView::PlayTrickEnd(std::int32_t winner, std::int32_t points) {
  BeginEffectGroup();
  const auto banker = [this]() -> std::int32_t {
    CPeMkGameData* data = GetGameData();
    return data ? data->GetBankerChair() : -1;
  }();
  if (points < 1) {
    StartWaitEffect(kNoPointsWaitMs, nullptr);
  } else {
    ForEachTrickCard([&](std::int32_t, std::int32_t id, std::int32_t) {
      if (PointsOf(id) > 0) AddToScoreRow(winner, id);
    });
    SortScoreRow(winner);
    // Only the side below the stage makes cards fly.
    const bool stage = banker >= 0 && (winner == banker || winner == PrevChair(PrevChair(banker)));
    if (stage) {
      StartWaitEffect(kNoPointsWaitMs, nullptr);
    } else {
      // The copies, in trick order: a card that gets no slot gets no copy,
      // and the following cards move up by one.
      port::Point aim[kScoreRow] = {};
      std::int32_t ids[kScoreRow];
      std::fill(std::begin(ids), std::end(ids), -1);
      for (CPeMkCardGroup* copy : m_apFlyingScoreCards)
        if (copy) copy->Reset();
      std::int32_t copies = 0;
      ForEachTrickCard([&](std::int32_t, std::int32_t id, std::int32_t) {
        if (PointsOf(id) <= 0 || copies >= kScoreRow) return;
        port::Point at{};
        if (!ReserveScoreBarSlot(id, &at)) return;
        aim[copies] = at;
        ids[copies] = id;
        CCardGroup* source = FindCardById(id);
        CPeMkCardGroup* copy = m_apFlyingScoreCards[copies];
        if (source && copy) {
          copy->m_nCardId = source->m_nCardId;
          copy->m_nIndex = source->m_nIndex;
          copy->m_nRowCount = source->m_nRowCount;
          copy->m_nChair = source->m_nChair;
          copy->m_nSeat = source->m_nSeat;
          copy->m_nSizeClass = source->m_nSizeClass;
          copy->m_nPlace = CP_TRICK;
          copy->m_bFaceUp = 1;
          copy->m_bMoving = 0;
          copy->UpdateDisplay();  // it now lies on the trick card
        }
        ++copies;
      });
      // One after the other: sound, flight, landing, the next card.
      BeginEffectGroup();
      StartWaitEffect(kFlightPauseMs, nullptr);
      NextEffectGroup();
      ObjectModule* objects = GetObjectModule();
      for (std::int32_t k = 0; k < copies; ++k) {
        CPeMkCardGroup* copy = m_apFlyingScoreCards[k];
        const CCardGroup* table = FindCardById(ids[k]);
        if (!copy || copy->m_nCardId != ids[k] || !table || table->m_nPlace != CP_TRICK) continue;
        copy->m_bMoving = 1;
        CancelObjectEffects(copy->GetId());
        StartSoundEffect("Snd_flyscore", 1, nullptr);
        NextEffectGroup();
        StartMoveEffect(copy, aim[k].x, aim[k].y, kFlightSpeed, 0.0, 0.0, nullptr);
        NextEffectGroup();
        const LandingStep step{objects, GetId(), k};
        StartCallbackEffect(&CPeMkTableView::LandFlyingScoreCard, &step, sizeof step);
        NextEffectGroup();
      }
      EndEffectGroup();
    }
  }
  NextEffectGroup();
  const EventRecord won = MakeEvent(GetId(), kTrickWonEvent, static_cast<EventParam>(winner),
                                    static_cast<EventParam>(points));
  StartWaitEffect(GetMinEffectInterval(), &won);
  EndEffectGroup();
}

// ---- flights ------------------------------------------------------------------------------------

void CPeMkTableView::LandFlyingScoreCard(void* data) {
  LandingStep step;
  std::memcpy(&step, data, sizeof step);
  if (!step.objects) return;
  auto* view = dynamic_cast<CPeMkTableView*>(step.objects->FindById(step.view));
  if (view) view->OnFlyingCardLanded(step.index);
}

void CPeMkTableView::OnFlyingCardLanded(std::int32_t index) {
  if (index < 0 || index >= kScoreRow) return;
  CPeMkCardGroup* copy = m_apFlyingScoreCards[index];
  if (!copy) return;
  copy->m_bMoving = 0;
  copy->Hide();
  copy->NotifyChanged();
  ShowScoreBarCard(copy->m_nCardId);  // the copy keeps its place until it is parked
}

void CPeMkTableView::ParkFlyingScoreCards() {
  for (CPeMkCardGroup* copy : m_apFlyingScoreCards) {
    if (!copy) continue;
    copy->m_nPlace = CP_PARKED;
    copy->UpdateDisplay();
  }
}

// ---- previous trick -----------------------------------------------------------------------------

void CPeMkTableView::MoveTrickToLastTrick() {
  for (std::int32_t i = 0; i < GetCardCount(); ++i) {
    CCardGroup* card = m_pCards[i];
    if (!card || card->m_nPlace != CP_LAST_TRICK) continue;
    card->m_nPlace = CP_NONE;
    card->UpdateDisplay();
  }
  std::int32_t moved[PEMK_TRICK_SLOTS] = {};
  ForEachTrickCard([&](std::int32_t t, std::int32_t id, std::int32_t count) {
    CCardGroup* card = FindCardById(id);
    if (!card || card->m_nPlace != CP_TRICK) return;
    card->m_bMoving = 0;
    card->m_nPlace = CP_LAST_TRICK;
    card->m_nIndex = moved[t]++;
    card->m_nRowCount = count;
    card->m_bInTempView = 0;  // hidden until the look button shows it
    card->UpdateDisplay();
  });
}

// ---- score gain ---------------------------------------------------------------------------------

void CPeMkTableView::ShowScoreGain(std::int32_t seat, std::int32_t points) {
  if (CPeMkScoreBar* bar = FindScoreBar()) bar->DrawTotals();
  // The card layer makes, draws and moves the label; the game's stands on
  // the top-most layer.
  const bool made = m_pScoreGainCanvas != nullptr;
  CCardTableView::ShowScoreGain(seat, points);
  if (!made && m_pScoreGainCanvas) {
    m_pScoreGainCanvas->SetTopMost();
    m_pScoreGainCanvas->NotifyChanged();
  }
}

// ---- captured rows ------------------------------------------------------------------------------

void CPeMkTableView::ResetScoreRow() {
  for (std::int32_t i = 0; i < kScoreRow; ++i) {
    CCardGroup* row = m_pScoreCards[i];
    if (!row) continue;
    row->Reset();
    row->m_nPlace = CP_SCORE_VIEW;
    row->m_nCardId = -1;
    row->m_bInTempView = 0;
    row->Hide();
    row->NotifyChanged();
  }
  if (GetApp().IsLookOn()) return;
  const std::int32_t chairs = std::clamp(m_nPlayerCount, 0, kChairs);
  for (std::int32_t chair = 0; chair < chairs; ++chair) {
    const auto* seat = static_cast<const ChairState*>(GetAppSeatRecord(chair));
    if (!seat) continue;
    FillScoreRow(chair, seat->nPointCards, std::clamp(seat->nPointCardCount, 0, PEMK_POINT_CARDS));
    SortScoreRow(chair);
  }
}

void CPeMkTableView::FillScoreRow(std::int32_t chair, const std::int32_t* ids, std::int32_t count) {
  if (count <= 0 || !ids || chair < 0 || chair >= m_nPlayerCount) return;
  std::int32_t first = 0;
  for (std::int32_t i = 0; i < kScoreRow; ++i)
    if (m_pScoreCards[i] && m_pScoreCards[i]->m_nCardId == -1) {
      first = i;
      break;
    }
  const std::int32_t seat = GetSeat(chair);
  std::int32_t taken = 0;
  for (std::int32_t i = 0; i < count && first + i < kScoreRow; ++i) {
    CCardGroup* row = m_pScoreCards[first + i];
    if (!row || row->m_nCardId != -1 || !IsValidCardId(ids[i])) continue;
    row->m_nCardId = ids[i];
    row->m_nChair = chair;
    row->m_nSeat = seat;
    row->m_nIndex = taken++;
    row->m_nRowCount = count;
  }
}

// ---- score bar ----------------------------------------------------------------------------------

CPeMkApp* CPeMkTableView::GetPeMkApp() const { return dynamic_cast<CPeMkApp*>(GetFrameApp()); }

CPeMkScoreBar* CPeMkTableView::FindScoreBar() {
  auto* bar = dynamic_cast<CPeMkScoreBar*>(FindObjectByName(CScoreBarBase::kName));
  if (!bar) return nullptr;
  CPeMkGameData* data = GetGameData();
  bar->SetTableRecord(data ? &data->GetTableData() : nullptr);
  return bar;
}

CPeMkBarsView* CPeMkTableView::FindBarsView() const {
  return dynamic_cast<CPeMkBarsView*>(FindObjectByName(CSubSystem::kName));
}

std::int32_t CPeMkTableView::ReserveScoreBarSlot(std::int32_t card, port::Point* at) {
  FindScoreBar();  // its totals read the game's record
  CPeMkBarsView* bars = FindBarsView();
  return bars ? bars->AddScoreCard(card, at) : 0;
}

void CPeMkTableView::ShowScoreBarCard(std::int32_t card) {
  FindScoreBar();
  if (CPeMkBarsView* bars = FindBarsView()) bars->ShowScoreCard(card);
}
