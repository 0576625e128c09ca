// CAmountDialog: the part the take and store dialogs share: the frame of
// 260 x 190, the amount combo box (100 wide, at most 8 digits) between its
// texts, the recent amounts of its ini key in the box's list, "确定" and
// "取消" side by side near the bottom, the close button, and reading the
// typed amount.
#pragma once

#include <cstdint>
#include <string>

#include "panels/deposit_dialog.h"
#include "panels/deposit_files.h"

class CComboBox;

class CAmountDialog : public CDepositDialogBase {
 public:
  static constexpr std::int32_t kClientWidth = 260;
  static constexpr std::int32_t kClientHeight = 190;
  static constexpr std::int32_t kAmountBoxWidth = 100;
  static constexpr std::int32_t kAmountMaxBytes = 8;
  static constexpr std::size_t kGameNameBuffer = 32;

  // The look and events of one of the two dialogs.
  struct Look {
    const char* name;
    const char* title;
    const char* recentKey;
    EventType okEvent;
    EventType cancelEvent;
    std::int32_t boxLeft;  // from the client canvas's left edge
  };

  CAmountDialog(SafeBoxHost& host, const Look& look);
  ~CAmountDialog() override = default;

  using NineSlicePanel::Create;
  // Builds the whole dialog for the game's name.
  virtual void Create(const char* gameName);
  void SetGameName(const char* name);
  void ActivateAmountBox();
  void LoadRecentAmounts();
  void FillAmountBox();
  // After a successful operation: a new amount joins the list, the box and
  // the ini.
  void SaveRecentAmounts();

  std::int32_t GetAmount() const { return amount_; }
  const std::string& GetGameName() const { return gameName_; }
  const std::vector<std::int32_t>& GetRecentAmounts() const { return recent_.amounts(); }
  CComboBox* GetAmountBox() const;

 protected:
  // The texts of the client canvas (w x h).
  virtual void DrawContent() = 0;
  // The amount box's centre y on the client canvas of height h.
  virtual std::int32_t AmountBoxCentreY(std::int32_t h) const = 0;
  // Reads the typed amount; false (after the box "请输入银子数额。") when it
  // is not positive, and nothing is read without an amount box.
  bool ReadAmount();
  // Tells the safe box dialog, when there is one.
  void SendToSafeBox(EventType type);
  void SetAmount(std::int32_t amount) { amount_ = amount; }

 private:
  void CreateAmountBox();
  void CreateButtons();

  Look look_;
  std::int32_t amount_ = 0;
  std::string gameName_;
  ObjectId amountBoxId_ = 0;
  RecentAmounts recent_;
};
