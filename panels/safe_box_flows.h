// CSafeBoxFlows: the input bar's safe-box operations: opening the safe box
// with its balance, the quick set of the game's silver to a target (one
// store or one take, the protection keypad first when the server asks for
// it), the take itself, the set-deposit dialog with the six presets, and
// the keypad, which it owns. The input bar holds one, forwards its
// operations and the events INPUTBAR_EV_PASSWORD and INPUTBAR_EV_ROOM_LIMIT
// to it, and answers the take dialog as KeypadOwner through it.
//
// The dialogs and the keypad are made on first use, registered with the
// bar, and afterwards only shown and hidden.
#pragma once

#include <cstdint>

#include "engine/core/event_record.h"
#include "panels/deposit_files.h"
#include "panels/protection_answer.h"
#include "panels/safe_box_host.h"

class CNumKeyPadDlg;
class CSafeBoxDlg;
class CSetDepositDlg;
class Widget;

class CSafeBoxFlows : public KeypadOwner {
 public:
  // bar: the scene object that registers the dialogs (the input bar).
  CSafeBoxFlows(Widget& bar, SafeBoxHost& host);

  // Requests the balance and shows the safe box.
  void OpenSafeBox();
  // Shows the set-deposit dialog with the presets as last read.
  void ShowSetDepositDlg();
  // Brings the own silver to the target by one store or one take.
  void QuickSetSilver(std::int32_t target);
  // Takes what the own silver lacks of the amount (0: the quick set's
  // target) with the protection answer.
  void TakeSilver(std::int32_t amount, std::int32_t answer);
  void AskProtectionPassword(std::int32_t show, std::int32_t challenge, std::int32_t mode) override;
  std::int32_t GetKeypadAnswer() const override;
  // Reads the six presets from the per-user data file.
  void LoadQuickSilverAmounts();
  // The bar's layout: centres the shown dialogs again.
  void RecentreDialogs();
  // INPUTBAR_EV_PASSWORD and INPUTBAR_EV_ROOM_LIMIT; 1 when handled.
  std::uint32_t OnEvent(const EventRecord& record);

  const PresetAmounts& GetPresets() const { return presets_; }
  std::int32_t GetQuickSetTarget() const { return quickSetTarget_; }
  CSafeBoxDlg* GetSafeBoxDlg() const;
  CSetDepositDlg* GetSetDepositDlg() const;
  CNumKeyPadDlg* GetKeypad() const;

 private:
  void ShowResult(const std::string& text);
  void RefreshShownSafeBox();

  Widget& bar_;
  SafeBoxHost& host_;
  PresetAmounts presets_{};
  std::int32_t quickSetTarget_ = 0;
  ObjectId safeBoxId_ = 0;
  ObjectId setDepositId_ = 0;
  ObjectId keypadId_ = 0;
};
