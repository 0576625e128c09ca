// The road of an own throw to the server: the raised cards checked by the
// rules engine as a lead or a follow, the request sent and waited for, and
// the table fetched again after a failure. The throw command itself (the
// raised cards collected, the failure lines) is the card layer's
// ThrowRaisedCards; the remind command's choice is FindHint.
//
// Sections: throw / remind.
#include <algorithm>
#include <cstring>

#include "game/pemk_connection.h"
#include "game/pemk_table_view.h"
#include "rules/pemk_records.h"
#include "rules/pemk_table.h"
#include "rules/table_functions.h"

// ---- throw --------------------------------------------------------------------------------------

std::int32_t CPeMkTableView::ThrowSelected(const std::int32_t* ids, std::int32_t count) {
  if (!ids || count <= 0) return kThrowFailed;
  count = std::min(count, THROW_CARDS);
  CardsThrow record;
  std::memset(&record, 0, sizeof record);
  FillInvalid(record.block.nCards, THROW_CARDS);
  CardTableHost& app = GetApp();
  record.nUserID = app.GetUserID();
  record.nRoomID = app.GetRoomID();
  record.nTableNO = app.GetTableNO();
  record.nChairNO = app.GetChairNO();

  std::int32_t kind;
  const ThrowBlock* lead = TrickLead();
  if (IsTrickEmpty() || !lead) {
    kind = g_PeMkTable.ClassifyShape(ids, count);
    // A lead that forms no shape of the game is not sent.
    if (kind == 0) return kThrowFailed;
  } else {
    // A follow goes out whatever it matches: the server judges it.
    kind = g_PeMkTable.CheckFollowShape(ids, count, *lead);
  }
  record.block.nShape = kind;
  record.block.nShapeCopy = kind;
  record.block.nShapeOrder = g_PeMkTable.GetShapeOrder(ids, count, kind);
  record.block.nCount = count;
  std::copy(ids, ids + count, record.block.nCards);

  if (!m_pThrowSender) return kThrowFailed;
  const std::int32_t result = m_pThrowSender->SendThrow(nullptr, record);
  if (result == kThrowAccepted) {
    HideThrowButtons();
  } else if (result == kThrowFailed) {
    // The table as the server sees it replaces what the view shows.
    auto* connection = dynamic_cast<CPeMkConnection*>(m_pThrowSender);
    if (connection && connection->RequestTableData()) RefreshTable();
  }
  return result;
}

// ---- remind -------------------------------------------------------------------------------------

void CPeMkTableView::FindHint() {
  SelectAutoFollow(0);
  UpdateActionButtons();
}
