// The help the table gives to the own selection: the action buttons of the
// phase follow the raised cards (the throw button only for what the rules
// engine accepts), the three shape buttons raise or lower the four-suit
// sets, pair runs and straights of the hand and are enabled only while the
// hand holds one, and the automatic selections raise the rules engine's
// follow or the lowest card or pair for a lead. Nothing here sends.
//
// Sections: action buttons / shape hints / automatic selections / helpers.
#include <algorithm>

#include "engine/widgets/button.h"
#include "game/pemk_game_data.h"
#include "game/pemk_table_view.h"
#include "rules/pemk_records.h"
#include "rules/pemk_table.h"
#include "rules/table_functions.h"

namespace {

constexpr std::uint32_t kBuryPhase = 0x800000;
constexpr std::uint32_t kPickUpPhase = 0x2000000;
// Lengths of the shapes the buttons look for.
constexpr std::int32_t kPairRunCards = 4;
constexpr std::int32_t kStraightCards = 5;

bool IsButtonShown(const Button* button) { return button && button->IsShown(); }

}  // namespace

// ---- action buttons -----------------------------------------------------------------------------

void CPeMkTableView::UpdateActionButtons() {
  if (GetApp().IsLookOn()) return;
  CGameDataBase* data = GetApp().GetGameData();
  if (!data) return;
  const std::uint32_t status = data->GetTableStatus();
  if (status & TS_WAITING_THROW)
    UpdateThrowButton();
  else if (status & kBuryPhase)
    UpdateBuryButton();
  else if (status & kPickUpPhase)
    UpdatePickUpButton();
}

void CPeMkTableView::UpdateThrowButton() {
  if (GetApp().IsLookOn() || CurrentChair() != GetApp().GetChairNO()) return;
  std::int32_t raised[kMaxCards];
  const std::int32_t n = std::min(GetRaisedCards(raised), THROW_CARDS);
  m_bSelectionChanged = n;  // the selected count
  if (m_pBtnThrow) m_pBtnThrow->EnableInput(0);
  const ThrowBlock* lead = TrickLead();
  const bool isLead = IsTrickEmpty() || !lead;
  if (n == 0) {
    if (!isLead) UpdateFollowTip();
    return;
  }
  std::int32_t hand[PEMK_HAND_PLACES];
  const std::int32_t m = OwnHandList(hand);
  if (isLead) {
    if (m_pBtnThrow && g_PeMkTable.IsValidShape(raised, n)) m_pBtnThrow->EnableInput(1);
    return;
  }
  if (n == CountValidIds(lead->nCards, THROW_CARDS) && g_PeMkTable.ValidateFollow(hand, m, raised, n, *lead) &&
      m_pBtnThrow)
    m_pBtnThrow->EnableInput(1);
  UpdateFollowTip();
}

void CPeMkTableView::UpdateBuryButton() {
  CGameDataBase* data = GetApp().GetGameData();
  if (GetApp().IsLookOn() || !data || !(data->GetTableStatus() & kBuryPhase)) return;
  if (data->GetBankerChair() != GetApp().GetChairNO()) return;
  EnableAndShow(m_pBtnMaiDi, IsBottomSelectionComplete() != 0);
  UpdateBottomTip();
}

void CPeMkTableView::UpdatePickUpButton() {
  CPeMkGameData* data = GetGameData();
  if (GetApp().IsLookOn() || !data || !(data->GetTableStatus() & kPickUpPhase)) return;
  if (data->GetShowChair() != GetApp().GetChairNO()) return;
  EnableAndShow(m_pButtonJd, CanPickSelected());
}

// ---- shape hints --------------------------------------------------------------------------------

void CPeMkTableView::ShowShapeHint(std::int32_t kind) {
  std::int32_t* toggles[] = {&m_bShapeHint1, &m_bShapeHint2, &m_bShapeHint3};
  // Every card lowered by hand: the next press raises again.
  if (CountRaisedCards() == 0)
    for (std::int32_t* toggle : toggles) *toggle = 0;
  LowerAllCards();
  const auto refresh = [this] {
    if (IsButtonShown(m_pBtnThrow)) UpdateActionButtons();
    if (IsButtonShown(m_pBtnMaiDi)) UpdateActionButtons();
  };
  std::int32_t* toggle = kind >= 1 && kind <= 3 ? toggles[kind - 1] : nullptr;
  if (toggle && *toggle) {
    refresh();
    *toggle = 0;
    return;
  }
  std::int32_t hand[PEMK_HAND_PLACES];
  const std::int32_t m = OwnHandList(hand);
  // The extractions append behind the count and leave -1 in the hand.
  std::int32_t found[2 * PEMK_HAND_PLACES];
  FillInvalid(found, 2 * PEMK_HAND_PLACES);
  std::int32_t count = 0;
  switch (kind) {
    case 1: g_PeMkTable.ExtractFourSuitSets(hand, m, found, &count); break;
    case 2: g_PeMkTable.ExtractPairRuns(hand, m, found, &count); break;
    case 3: g_PeMkTable.ExtractStraights(hand, m, found, &count); break;
    default: break;
  }
  if (toggle) *toggle = 1;
  RaiseCards(found, std::clamp(count, 0, 2 * PEMK_HAND_PLACES));
  refresh();
}

void CPeMkTableView::UpdateShapeButtons() {
  if (GetApp().IsLookOn()) return;
  std::int32_t hand[PEMK_HAND_PLACES];
  const std::int32_t m = OwnHandList(hand);
  m_bHasShape1 = g_PeMkTable.HasFourSuitSet(hand, m, 0) || g_PeMkTable.HasFourSuitSet(hand, m, 1) ? 1 : 0;
  m_bHasShape2 = CPeMkTable::HasPairRun(hand, m, kPairRunCards) ? 1 : 0;
  m_bHasShape3 = CPeMkTable::HasStraight(hand, m, kStraightCards) ? 1 : 0;
  const struct {
    Button* button;
    std::int32_t on;
  } rows[] = {{m_pButtonD, m_bHasShape1}, {m_pButtonJmd, m_bHasShape2}, {m_pButtonXwz, m_bHasShape3}};
  for (const auto& row : rows) {
    if (!row.button) continue;
    row.button->EnableInput(row.on);
    row.button->NotifyChanged();
  }
}

void CPeMkTableView::ShowShapeButtons() {
  for (Button* button : {m_pButtonD, m_pButtonJmd, m_pButtonXwz}) {
    if (!button) continue;
    button->Show();
    button->NotifyChanged();
  }
}

// ---- automatic selections -----------------------------------------------------------------------

std::int32_t CPeMkTableView::SelectAutoFollow(std::int32_t) {
  // On a lead there is nothing to follow; the trick's old record may still
  // lie in its place.
  const ThrowBlock* lead = TrickLead();
  if (!lead || IsTrickEmpty()) return 0;
  std::int32_t hand[PEMK_HAND_PLACES];
  const std::int32_t m = OwnHandList(hand);
  std::int32_t out[PEMK_HAND_PLACES];
  FillInvalid(out, PEMK_HAND_PLACES);
  if (!g_PeMkTable.FindFollowHint(hand, m, out, *lead)) return 0;
  RaiseCards(out, PEMK_HAND_PLACES);  // the -1 places raise nothing
  return 1;
}

void CPeMkTableView::SelectAutoLead() {
  std::int32_t ids[2] = {-1, -1};
  FindLowestCards(ids, 2);
  const std::int32_t own = GetApp().GetChairNO();
  for (std::int32_t id : ids) {
    if (id < 0) continue;
    CCardGroup* card = FindCardObject(own, id);
    if (!card || card->m_nCardId != id) continue;
    card->m_bRaised = 1;
    card->UpdateDisplay();
  }
}

// ---- helpers ------------------------------------------------------------------------------------

std::int32_t CPeMkTableView::OwnHandList(std::int32_t* out) const {
  std::int32_t all[kMaxCards];
  const std::int32_t n = std::min(GetHandCards(all), PEMK_HAND_PLACES);
  FillInvalid(out, PEMK_HAND_PLACES);
  std::copy(all, all + n, out);
  return n;
}

const ThrowBlock* CPeMkTableView::TrickLead() const {
  const auto* data = dynamic_cast<const CPeMkGameData*>(GetApp().GetGameData());
  return data ? &data->GetTableData().bout.throws[0] : nullptr;
}
