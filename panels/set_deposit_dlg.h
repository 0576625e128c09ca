// CSetDepositDlg: "快速设银", where the user edits the six quick-set amounts
// of the silver menu; "确定" writes them to the per-user data file.
#pragma once

#include <array>

#include "panels/deposit_dialog.h"
#include "panels/deposit_files.h"

class CInputBox;

class CSetDepositDlg : public CDepositDialogBase {
 public:
  static constexpr std::int32_t kClientWidth = 260;
  static constexpr std::int32_t kClientHeight = 270;
  static constexpr std::int32_t kBoxWidth = 90;
  static constexpr std::int32_t kBoxMaxBytes = 8;

  explicit CSetDepositDlg(SafeBoxHost& host) : CDepositDialogBase(host) {}
  ~CSetDepositDlg() override = default;

  std::uint32_t OnEvent(const EventRecord& record) override;
  using NineSlicePanel::Create;
  virtual void Create();
  // Each amount into its box (cleared first); the last box ends active.
  void SetAmounts(const PresetAmounts& amounts);
  // Every box's amount kept and written, then the dialog closes.
  virtual void OnOK();

  const PresetAmounts& GetAmounts() const { return amounts_; }
  CInputBox* GetBox(std::size_t i) const;

 private:
  void DrawIntro();
  void CreateInputs();
  void CreateButtons();

  PresetAmounts amounts_{};
  std::array<ObjectId, kPresetCount> boxes_{};
};
