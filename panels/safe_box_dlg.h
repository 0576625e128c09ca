// CSafeBoxDlg: "保险箱", the safe box: its balance, an advert picture whose
// click hands the pay address to the lobby, and the buttons "划拨到游戏"
// (the take dialog), "存入保险箱" (the store dialog) and "关闭". It owns the
// take and store dialogs, made on first use.
#pragma once

#include <cstdint>

#include "panels/deposit_dialog.h"
#include "panels/protection_answer.h"

class CSaveDepositDlg;
class CTakeDepositDlg;

class CSafeBoxDlg : public CDepositDialogBase {
 public:
  static constexpr std::int32_t kClientWidth = 366;
  static constexpr std::int32_t kClientHeight = 235;
  static constexpr std::uint32_t kFrameLineColour = 0x96AFA5;
  static constexpr std::int32_t kPayCode = 1;

  explicit CSafeBoxDlg(SafeBoxHost& host) : CDepositDialogBase(host) {}
  ~CSafeBoxDlg() override = default;

  std::uint32_t OnEvent(const EventRecord& record) override;
  using NineSlicePanel::Create;
  virtual void Create(std::int32_t balance);
  // The client area with the current balance (the advert and the text
  // canvas are made once and drawn again).
  virtual void DrawContent();
  virtual void OnSave();
  virtual void OnTake();

  // A negative balance is ignored.
  void SetBalance(std::int32_t balance);
  std::int32_t GetBalance() const { return balance_; }
  // Both kept only when both are above 0 (a built panel is laid out again).
  void SetClientSize(std::int32_t width, std::int32_t height) override;
  // Centres the child dialogs that are shown.
  void RecentreChildDialogs();
  // Asks the server again; a negative balance from here is shown.
  void RefreshBalance();

  // The advert picture whose click hands the pay address to the lobby.
  ObjectId GetAdvertId() const { return advertId_; }
  CTakeDepositDlg* GetTakeDialog() const;
  CSaveDepositDlg* GetSaveDialog() const;

 private:
  void CreateClientCanvas();
  void CreateButtons();
  template <typename Dialog>
  Dialog* OpenChild(ObjectId& id, double depth);

  std::int32_t balance_ = 0;
  std::int32_t clientWidth_ = 0;
  std::int32_t clientHeight_ = 0;
  ObjectId advertId_ = 0;
  ObjectId noteId_ = 0;
  ObjectId takeId_ = 0;
  ObjectId saveId_ = 0;
};
