// CPeMkTableView: the picture tip of the phase the table waits in, chosen
// from the table record's status (status_tips.h), placed in the middle of
// the table and faded in.
#include "game/pemk_game_data.h"
#include "game/pemk_table_view.h"
#include "game/status_tips.h"

void CPeMkTableView::ShowStatusTip() {
  CPeMkGameData* data = GetGameData();
  if (!m_pTrumpChoiceTip || !data) return;
  ::ShowStatusTip(*this, m_pTrumpChoiceTip, Area(), data->GetTableData());
}

void CPeMkTableView::PlaceStatusTip() {
  CPeMkGameData* data = GetGameData();
  ::PlaceStatusTip(m_pTrumpChoiceTip, Area(), data ? data->GetTableData().play.dwStatus : 0);
}
