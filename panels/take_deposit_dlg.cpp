/*
 * Runs a withdrawal from the safe box in two server steps: a query whether a protection password
 * applies, then the take itself. The amount is read before the query and reused by the take, which
 * follows at once or after the keypad's event. Success refreshes the safe box and leads to its
 * closing.
 */
#include "panels/take_deposit_dlg.h"

#include <cstdio>
#include <string>

#include "engine/core/canvas_object.h"
#include "panels/safe_box_host.h"
#include "platform/game_connection.h"

namespace {

constexpr CAmountDialog::Look kTakeLook = {kTakeDepositDlgName, "划拨到游戏", kRecentTakeKey,
                                          TAKEDLG_EV_OK,        TAKEDLG_EV_CANCEL, 95};

KeypadOwner* FindKeypadOwner(const Widget& widget) {
  return dynamic_cast<KeypadOwner*>(widget.FindObjectByName(kInputBarName));
}

}  // namespace

CTakeDepositDlg::CTakeDepositDlg(SafeBoxHost& host) : CAmountDialog(host, kTakeLook) {}

// Five pixels above the first text line, which DrawContent puts at h / 7: for h = 210 the text is
// at 30 and the box centre at 25.
std::int32_t CTakeDepositDlg::AmountBoxCentreY(std::int32_t h) const { return static_cast<std::int32_t>(h / 7.0) - 5; }

void CTakeDepositDlg::DrawContent() {
  CanvasObject* canvas = GetClientCanvas();
  if (!canvas) return;
  const std::int32_t w = canvas->GetSurfaceWidth(), h = canvas->GetSurfaceHeight();
  canvas->Clear();
  DrawDialogText(*canvas, 0, static_cast<std::int32_t>(h / 7.0), "从保险箱中取出");
  DrawDialogText(*canvas, w - 26, static_cast<std::int32_t>(h / 7.0), "两");
  DrawDialogText(*canvas, 0, static_cast<std::int32_t>(2 * h / 5.0 + 5), "到");
  DrawDialogText(*canvas, 30, static_cast<std::int32_t>(2 * h / 5.0 - 1), GetGameName().c_str(), 20, 800, 1, 4);
  const auto y = static_cast<std::int32_t>(4 * h / 6.0 + 15);
  canvas->SetPenColor(kSeparatorColour, 1.0);
  canvas->DrawLine(0, y, w, y);
  canvas->NotifyChanged();
}

std::uint32_t CTakeDepositDlg::OnEvent(const EventRecord& record) {
  switch (record.type) {
    case TAKEDLG_EV_OK: QueryProtection(); break;
    case TAKEDLG_EV_CANCEL: CloseDialog(); break;
    case TAKEDLG_EV_PASSWORD: Submit(); break;
    // This is the event Submit hands to its success box; failure boxes carry 0 and so leave the
    // safe box open.
    case DEPOSIT_EV_DONE: SendToSafeBox(SAFEBOX_EV_CLOSE); break;
    default: break;
  }
  // The base class sees every event, including those handled above.
  return CAmountDialog::OnEvent(record);
}

void CTakeDepositDlg::QueryProtection() {
  if (!GetAmountBox() || !ReadAmount()) return;
  SafeBoxHost& app = host();
  CGameConnection* connection = app.GetConnection();
  std::string text;
  ProtectionQueryReply reply{};
  std::uint32_t code = 0;
  app.ShowWaitText("正在查询保护密码，请稍等......", 1);
  const int ok = connection ? connection->QueryProtection(text, reinterpret_cast<std::uint8_t*>(&reply), &code) : 0;
  app.ShowWaitText("正在查询保护密码，请稍等......", 0);
  if (ok) {
    if (KeypadOwner* owner = FindKeypadOwner(*this))
      owner->AskProtectionPassword(1, ChallengeOf(reply), KEYPAD_MODE_TAKE_DIALOG);
    // The amount must outlive this close, since Submit runs later, on TAKEDLG_EV_PASSWORD, and
    // does not read the box again.
    CloseDialog();
  } else if (code == RSP_NO_PROTECTION_PASSWORD) {
    Submit();
    CloseDialog();
  } else {
    ShowBox(text, 0);
  }
}

void CTakeDepositDlg::Submit() {
  SafeBoxHost& app = host();
  const KeypadOwner* owner = FindKeypadOwner(*this);
  // Without an input bar the answer sent is 0.
  const std::int32_t answer = owner ? owner->GetKeypadAnswer() : 0;
  CGameConnection* connection = app.GetConnection();
  std::string text;
  app.ShowWaitText("正在取银子，请您稍等......", 1);
  const int ok = connection ? connection->TakeDeposit(text, GetAmount(), answer) : 0;
  app.ShowWaitText("正在取银子，请您稍等......", 0);
  if (!ok) {
    // A refused take, or a missing connection, ends here, so the recent amounts are saved only for
    // takes that went through.
    ShowBox(text, 0);
    return;
  }
  SaveRecentAmounts();
  SendToSafeBox(SAFEBOX_EV_REFRESH);
  char message[128];
  std::snprintf(message, sizeof message, "银子已经成功划入 %s", GetGameName().c_str());
  ShowBox(message, DEPOSIT_EV_DONE);
}
