// CTakeDepositDlg: "划拨到游戏", silver from the safe box into the game.
// "确定" asks the server whether the protection password is needed: when it
// is, the dialog hides and the input bar's keypad collects it (the keypad
// reports back with TAKEDLG_EV_PASSWORD); when no password is set the take
// is sent at once.
#pragma once

#include "panels/amount_dialog.h"

class CTakeDepositDlg : public CAmountDialog {
 public:
  explicit CTakeDepositDlg(SafeBoxHost& host);
  ~CTakeDepositDlg() override = default;

  std::uint32_t OnEvent(const EventRecord& record) override;
  // "确定": reads the amount and asks about the protection password.
  virtual void QueryProtection();
  // Sends the take with the keypad's answer and reports its result.
  virtual void Submit();

 protected:
  void DrawContent() override;
  std::int32_t AmountBoxCentreY(std::int32_t h) const override;
};
