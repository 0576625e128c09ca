// CPeMkTableView: the game's table view "MainGame" over the card table's
// view. Here: the operations the game's notices reach, each empty until the
// table scene that answers it is built.
//
// Sections: construction / game notices / round.
#pragma once

#include <cstdint>

#include "cardtable/card_table_view.h"

class CPeMkTableView : public CCardTableView {
 public:
  // ---- construction ----
  explicit CPeMkTableView(CardTableHost& host) : CCardTableView(host) {}
  ~CPeMkTableView() override = default;

  // ---- game notices: the record and its length as the server sent them ----
  virtual void OnTrumpShown(const void*, std::int32_t) {}
  virtual void OnTrumpFixed(const void*, std::int32_t) {}
  virtual void OnCallPhase() {}
  virtual void OnBuryPhase() {}
  virtual void OnBottomBuried(const void*, std::int32_t) {}
  virtual void OnPickPhase() {}
  virtual void OnBottomPicked(const void*, std::int32_t) {}
  virtual void OnPickEnd() {}
  virtual void OnThrowPhase() {}
  virtual void CheckCardSync(const void*, std::int32_t) {}
  // A player's chat record: a quick phrase of a seated player is voiced.
  virtual void OnQuickVoice(const void*, std::int32_t) {}

  // ---- round ----
  virtual void QueueRoundEnd() {}
  // Every occupied chair's board set up again, the table redrawn from the
  // table data.
  virtual void ReloadTable() {}
};
