/*
 * Asks for an amount, has it confirmed and stores it in the safe box. The steps are chained by
 * events: OK leads to Validate, whose box sends the confirmation that starts Submit, and the
 * success box sends the event that closes the safe box. The amount read in Validate stays in the
 * base class, so Submit can use it although the dialog is already hidden.
 */
#include "panels/save_deposit_dlg.h"

#include <cstdio>
#include <string>

#include "engine/core/canvas_object.h"
#include "panels/combo_box.h"
#include "platform/game_connection.h"

namespace {

constexpr CAmountDialog::Look kSaveLook = {kSaveDepositDlgName, "存入保险箱", kRecentSaveKey,
                                          SAVEDLG_EV_OK,        SAVEDLG_EV_CANCEL, 30};

}  // namespace

CSaveDepositDlg::CSaveDepositDlg(SafeBoxHost& host) : CAmountDialog(host, kSaveLook) {}

// A third of the height less 3, truncated: 90 gives 27.
std::int32_t CSaveDepositDlg::AmountBoxCentreY(std::int32_t h) const { return static_cast<std::int32_t>(h / 3.0) - 3; }

void CSaveDepositDlg::DrawContent() {
  CanvasObject* canvas = GetClientCanvas();
  if (!canvas) return;
  const std::int32_t w = canvas->GetSurfaceWidth(), h = canvas->GetSurfaceHeight();
  canvas->Clear();
  DrawDialogText(*canvas, 0, static_cast<std::int32_t>(h / 7.0), "从");
  DrawDialogText(*canvas, 0, static_cast<std::int32_t>(2 * h / 5.0 + 5), "划出");
  DrawDialogText(*canvas, 135, static_cast<std::int32_t>(2 * h / 5.0 + 5), "两存入保险箱");
  DrawDialogText(*canvas, 25, static_cast<std::int32_t>(h / 7.0 - 6), GetGameName().c_str(), 20, 800, 1, 4);
  const auto y = static_cast<std::int32_t>(4 * h / 6.0 + 15);
  canvas->SetPenColor(kSeparatorColour, 1.0);
  canvas->DrawLine(0, y, w, y);
  canvas->NotifyChanged();
}

std::uint32_t CSaveDepositDlg::OnEvent(const EventRecord& record) {
  switch (record.type) {
    case SAVEDLG_EV_OK: Validate(); break;
    case SAVEDLG_EV_CANCEL: CloseDialog(); break;
    case SAVEDLG_EV_CONFIRMED: Submit(); break;
    case DEPOSIT_EV_DONE: SendToSafeBox(SAFEBOX_EV_CLOSE); break;
    default: break;
  }
  // The base sees the event as well, including those handled above.
  return CAmountDialog::OnEvent(record);
}

void CSaveDepositDlg::Validate() {
  // Without an amount box or a readable amount the dialog stays open and nothing is asked.
  if (!GetAmountBox() || !ReadAmount()) return;
  char question[192];
  std::snprintf(question, sizeof question, "确定要从【%s】划出【%d两】银子到保险箱?", GetGameName().c_str(), GetAmount());
  ShowBox(question, SAVEDLG_EV_CONFIRMED, MSGBOX_STYLE_OK_CANCEL);
  CloseDialog();
}

void CSaveDepositDlg::Submit() {
  SafeBoxHost& app = host();
  CGameConnection* connection = app.GetConnection();
  std::string text;
  std::int32_t amount = GetAmount();
  std::uint32_t code = 0;
  app.ShowWaitText("正在存银子，请您稍候......", 1);
  // The amount goes in by address because the server may answer with a different one, used below
  // for a partial store.
  const int ok = connection ? connection->SaveDeposit(text, &amount, &code) : 0;
  app.ShowWaitText("正在存银子，请您稍候......", 0);
  if (ok) {
    // The safe box is told to refresh before the success box appears; closing it waits for that
    // box's event.
    SendToSafeBox(SAFEBOX_EV_REFRESH);
    SaveRecentAmounts();
    ShowBox("银子已经存入保险箱！", DEPOSIT_EV_DONE);
    return;
  }
  ShowBox(text, 0);
  if (code == RSP_SAVE_PART_ONLY) {
    // The server named what may be moved: the box offers it next time.
    SetAmount(amount);
    if (CComboBox* box = GetAmountBox()) {
      box->Clear();
      box->AppendText(std::to_string(amount).c_str());
    }
  }
}
