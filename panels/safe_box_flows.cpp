/*
 * Runs the input bar's safe-box requests over the game connection and reports their results in the
 * frame's message box. The dialogs are remembered by object id and looked up again before use, so
 * a lookup that fails leads to a new dialog, not a stale pointer. A quick set compares the target
 * with the own silver and then stores the surplus or takes the shortfall. When a take needs the
 * keypad, the flow stops with the target kept in quickSetTarget_, and the later password event
 * resumes it in TakeSilver. Waiting texts are bound to a scope, so they are down before a result
 * box appears.
 */
#include "panels/safe_box_flows.h"

#include <cstdio>
#include <string>

#include "engine/widgets/widget.h"
#include "panels/num_keypad_dlg.h"
#include "panels/safe_box_codes.h"
#include "panels/safe_box_dlg.h"
#include "panels/set_deposit_dlg.h"
#include "platform/game_connection.h"

namespace {

constexpr const char* kOpenWait = "正在打开保险箱，请稍等......";
constexpr const char* kTakeWait = "正在取银子，请您稍等......";
constexpr const char* kSaveWait = "正在存银子，请您稍候......";
constexpr const char* kQueryWait = "正在查询保护密码，请稍等......";

template <typename T>
T* Find(const Widget& bar, ObjectId id) {
  // Id 0 means the dialog was not made yet. The dynamic_cast also gives null when the id belongs
  // to an object of another type.
  return id ? dynamic_cast<T*>(bar.FindObjectById(id)) : nullptr;
}

// a - b computed wide and held to the largest amount: a target far from a
// large silver must not wrap into the other direction.
std::int32_t HeldDifference(std::int32_t a, std::int32_t b) {
  // Callers pass the larger amount first, so only the upper end is held. With a = 2000000000 and b
  // = -2000000000 the wide difference is 4000000000, and 2147483647 is returned.
  const std::int64_t difference = static_cast<std::int64_t>(a) - b;
  return difference > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(difference);
}

// Wait text up while a request runs, down afterwards whatever the outcome.
class WaitText {
 public:
  // The pointer is kept for the destructor, so the text must outlive this object; the string
  // constants above do.
  WaitText(SafeBoxHost& host, const char* text) : host_(host), text_(text) { host_.ShowWaitText(text_, 1); }
  ~WaitText() { host_.ShowWaitText(text_, 0); }
  // A copy would take the text down a second time, possibly while the request still runs.
  WaitText(const WaitText&) = delete;
  WaitText& operator=(const WaitText&) = delete;

 private:
  SafeBoxHost& host_;
  const char* text_;
};

}  // namespace

CSafeBoxFlows::CSafeBoxFlows(Widget& bar, SafeBoxHost& host) : bar_(bar), host_(host) {}

CSafeBoxDlg* CSafeBoxFlows::GetSafeBoxDlg() const { return Find<CSafeBoxDlg>(bar_, safeBoxId_); }
CSetDepositDlg* CSafeBoxFlows::GetSetDepositDlg() const { return Find<CSetDepositDlg>(bar_, setDepositId_); }
CNumKeyPadDlg* CSafeBoxFlows::GetKeypad() const { return Find<CNumKeyPadDlg>(bar_, keypadId_); }

void CSafeBoxFlows::ShowResult(const std::string& text) {
  host_.GetMessageBox().ShowMessageBox(text.c_str(), nullptr, nullptr, kSafeBoxCountdown, MSGBOX_STYLE_OK,
                                       kSafeBoxPicture);
}

// ---- the safe box -------------------------------------------------------------------------

void CSafeBoxFlows::OpenSafeBox() {
  SafeBoxInfo info{};
  std::string text;
  int ok = 0;
  {
    // The block ends the wait text before either the failure box or the dialog comes up.
    WaitText wait(host_, kOpenWait);
    CGameConnection* connection = host_.GetConnection();
    ok = connection ? connection->OpenSafeBox(text, &info) : 0;
  }
  if (!ok) {
    ShowResult("保险箱打开失败。");
    return;
  }
  const std::int32_t balance = SafeSilverOf(info);
  CSafeBoxDlg* dialog = GetSafeBoxDlg();
  if (!dialog) {
    dialog = new CSafeBoxDlg(host_);
    bar_.RegisterObject(dialog);
    safeBoxId_ = dialog->GetId();
    dialog->Create(balance);
    dialog->SetDraggable(1);
    dialog->SetZ(kSafeBoxDepth);
  }
  // A dialog just made already has this balance from Create, so this concerns one made earlier
  // that still holds an older amount.
  if (dialog->GetBalance() != balance) {
    dialog->SetBalance(balance);  // a negative balance is ignored here
    dialog->DrawContent();
  }
  dialog->CentreInView();
  dialog->Show();
  dialog->NotifyChanged();
  bar_.PlaySound("snd_msg", 1, nullptr);
}

// A hidden dialog is left alone, because OpenSafeBox brings its balance up to date before showing
// it again.
void CSafeBoxFlows::RefreshShownSafeBox() {
  CSafeBoxDlg* dialog = GetSafeBoxDlg();
  if (dialog && dialog->IsShown()) dialog->RefreshBalance();
}

// ---- quick set and take ------------------------------------------------------------------

void CSafeBoxFlows::QuickSetSilver(std::int32_t target) {
  const std::int32_t own = host_.GetOwnSilver();
  if (target == own) {
    ShowResult("当前银子等于设定值。");
    return;
  }
  CGameConnection* connection = host_.GetConnection();
  // Too much silver: the surplus is stored. With 500 owned and a target of 200, amount starts at
  // 300.
  if (target < own) {
    std::int32_t amount = HeldDifference(own, target);
    std::string text;
    std::uint32_t code = 0;
    int ok = 0;
    {
      WaitText wait(host_, kSaveWait);
      // SaveDeposit gets the address of amount, so the message below prints the value as it stands
      // after the call. If the call returns 0, the text it left is what the user sees.
      ok = connection ? connection->SaveDeposit(text, &amount, &code) : 0;
    }
    if (ok) {
      char message[256];
      std::snprintf(message, sizeof message, "设定成功。\r\n\r\n(已经存入保险箱 %d 两，%s当前有银子 %d 两)", amount,
                    host_.GetCommandLineText().c_str(), target);
      text = message;
    }
    ShowResult(text);
  } else {
    ProtectionQueryReply reply{};
    std::string text;
    std::uint32_t code = 0;
    int ok = 0;
    {
      WaitText wait(host_, kQueryWait);
      ok = connection ? connection->QueryProtection(text, reinterpret_cast<std::uint8_t*>(&reply), &code) : 0;
    }
    if (ok) {
      // The target must be kept before the keypad opens: the password arrives later as an event
      // that carries no amount, and TakeSilver then reads it from here.
      quickSetTarget_ = target;
      AskProtectionPassword(1, ChallengeOf(reply), KEYPAD_MODE_INPUT_BAR);
    } else {
      // Without a successful query no password is asked for, and the take goes out at once with
      // answer 0.
      TakeSilver(target, 0);
    }
  }
  RefreshShownSafeBox();
}

void CSafeBoxFlows::TakeSilver(std::int32_t amount, std::int32_t answer) {
  // The password event passes 0 to select the target kept by QuickSetSilver.
  const std::int32_t target = amount != 0 ? amount : quickSetTarget_;
  // The silver is read afresh because it may have changed while the keypad was open. With a target
  // of 500 and 200 owned the take is 300; if 450 are owned by now, it is 50. A target already
  // reached ends here with no request and no message.
  const std::int32_t own = host_.GetOwnSilver();
  if (target <= own) return;
  const std::int32_t take = HeldDifference(target, own);
  std::string text;
  int ok = 0;
  {
    WaitText wait(host_, kTakeWait);
    CGameConnection* connection = host_.GetConnection();
    ok = connection ? connection->TakeDeposit(text, take, answer) : 0;
  }
  if (ok) {
    char message[256];
    std::snprintf(message, sizeof message, "设定成功。\r\n\r\n(已经从保险箱中取出 %d 两，%s当前有银子 %d 两)", take,
                  host_.GetCommandLineText().c_str(), target);
    text = message;
  }
  ShowResult(text);
}

// ---- keypad --------------------------------------------------------------------------------

void CSafeBoxFlows::AskProtectionPassword(std::int32_t show, std::int32_t challenge, std::int32_t mode) {
  CNumKeyPadDlg* keypad = GetKeypad();
  // Hiding does not create a keypad that was never needed.
  if (!show) {
    if (keypad) keypad->CloseDialog();
    return;
  }
  if (!keypad) {
    // The protection settings are read from the ini here only, so a keypad that is reused keeps
    // those it was made with.
    keypad = new CNumKeyPadDlg(host_, LoadProtectionSettings(host_.GetIniPath()));
    bar_.RegisterObject(keypad);
    keypadId_ = keypad->GetId();
    keypad->Create(challenge);
    keypad->SetDraggable(1);
    keypad->SetZ(kKeypadDepth);
  }
  // A keypad already on screen keeps its challenge, its typed digits and its mode; a second
  // request changes nothing.
  if (keypad->IsShown()) return;
  keypad->SetChallenge(challenge);
  // A reused keypad would otherwise still hold the entry from its last use.
  keypad->ClearPassword();
  keypad->SetMode(mode);
  keypad->CentreInView();
  keypad->Show();
  keypad->NotifyChanged();
}

std::int32_t CSafeBoxFlows::GetKeypadAnswer() const {
  const CNumKeyPadDlg* keypad = GetKeypad();
  return keypad ? keypad->GetAnswer() : 0;
}

// ---- presets and the set-deposit dialog -----------------------------------------------------

void CSafeBoxFlows::LoadQuickSilverAmounts() { presets_ = LoadPresetAmounts(host_.GetUserDataPath()); }

void CSafeBoxFlows::ShowSetDepositDlg() {
  CSetDepositDlg* dialog = GetSetDepositDlg();
  if (!dialog) {
    dialog = new CSetDepositDlg(host_);
    bar_.RegisterObject(dialog);
    setDepositId_ = dialog->GetId();
    dialog->Create();
    dialog->SetZ(kSetDepositDepth);
    dialog->SetDraggable(1);
  }
  // The boxes are refilled on each showing, so edits that were cancelled do not reappear. Amounts
  // the dialog has saved reach presets_ only through LoadQuickSilverAmounts.
  dialog->SetAmounts(presets_);
  dialog->CentreInView();
  dialog->Show();
  dialog->NotifyChanged();
}

// Hidden dialogs can be skipped, since the functions that show them centre them first.
void CSafeBoxFlows::RecentreDialogs() {
  if (CSafeBoxDlg* dialog = GetSafeBoxDlg(); dialog && dialog->IsShown()) {
    dialog->CentreInView();
    dialog->RecentreChildDialogs();
  }
  if (CSetDepositDlg* dialog = GetSetDepositDlg(); dialog && dialog->IsShown()) dialog->CentreInView();
  if (CNumKeyPadDlg* keypad = GetKeypad(); keypad && keypad->IsShown()) keypad->CentreInView();
}

std::uint32_t CSafeBoxFlows::OnEvent(const EventRecord& record) {
  switch (record.type) {
    // Amount 0 makes TakeSilver use the kept quick-set target, here with the answer of the
    // password just entered.
    case INPUTBAR_EV_PASSWORD: TakeSilver(0, GetKeypadAnswer()); return 1;
    case INPUTBAR_EV_ROOM_LIMIT: QuickSetSilver(static_cast<std::int32_t>(record.param1)); return 1;
    default: return 0;
  }
}
