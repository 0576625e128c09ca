// CSaveDepositDlg: "存入保险箱", silver from the game into the safe box.
// "确定" hides the dialog and asks to confirm (OK and Cancel; the countdown
// counts as Cancel); the confirmation sends the store.
#pragma once

#include "panels/amount_dialog.h"

class CSaveDepositDlg : public CAmountDialog {
 public:
  explicit CSaveDepositDlg(SafeBoxHost& host);
  ~CSaveDepositDlg() override = default;

  std::uint32_t OnEvent(const EventRecord& record) override;
  // "确定": reads the amount and asks to confirm.
  virtual void Validate();
  // Sends the store and reports its result.
  virtual void Submit();

 protected:
  void DrawContent() override;
  std::int32_t AmountBoxCentreY(std::int32_t h) const override;
};
