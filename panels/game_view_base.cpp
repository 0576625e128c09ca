/*
 * Gives the side panel a score bar: Build puts the bar's height into the rule heights before
 * layout, and updates run the base panel's work first, then the bar's. The bar is looked up by
 * name on each use, and without one those steps are skipped.
 */
#include "panels/game_view_base.h"

#include "panels/score_bar_base.h"

void CGameViewBase::Build() {
  SubSystemHeights h = RuleHeights();
  h.score = GetScoreBarHeight();
  LayoutBars(h, 0);  // the input bar is the view's width
}

void CGameViewBase::LayoutScoreBar(const BarPlace& place) {
  CScoreBarBase* bar = GetScoreBar();
  if (!bar) return;
  bar->SetSize(place.width, place.height);
  bar->MoveTo(place.cx, place.cy);
  // The bar must have its new size and place before Layout, which arranges its contents.
  bar->NotifyChanged();
  bar->Layout();
}

void CGameViewBase::Start() {
  StartBars();
  if (CScoreBarBase* bar = GetScoreBar()) bar->Start();
  Welcome(true);
}

void CGameViewBase::UpdateScoreBar() {
  CSubSystem::UpdateScoreBar();
  if (CScoreBarBase* bar = GetScoreBar()) bar->UpdateScores();
}

void CGameViewBase::UpdateMatchList() {
  CSubSystem::UpdateMatchList();
  if (CScoreBarBase* bar = GetScoreBar()) bar->UpdateMatchScores();
}

void CGameViewBase::RefreshScoreBar() {
  if (CScoreBarBase* bar = GetScoreBar()) bar->Refresh();
}

CScoreBarBase* CGameViewBase::CreateScoreBar() {
  auto* bar = new CScoreBarBase;
  RegisterObject(bar);
  return bar;
}

// Settings of 20 and 5 give 4 x 20 + 5 + 1 = 86.
std::int32_t CGameViewBase::GetScoreBarHeight() const { return 4 * GetIntSetting(50009) + GetIntSetting(50011) + 1; }

CScoreBarBase* CGameViewBase::GetScoreBar() const {
  return dynamic_cast<CScoreBarBase*>(FindObjectByName(CScoreBarBase::kName));
}
