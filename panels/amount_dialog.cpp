/*
 * Builds the dialog in a fixed order: frame, client canvas, texts, amount box, buttons. The box
 * and the buttons are placed relative to the client canvas and are left out without one.
 * ReadAmount puts the typed amount into amount_, which SaveRecentAmounts later adds to the recent
 * list and the box.
 */
#include "panels/amount_dialog.h"

#include <string>

#include "engine/core/bounded_text.h"
#include "engine/core/canvas_object.h"
#include "engine/widgets/button.h"
#include "panels/combo_box.h"

CAmountDialog::CAmountDialog(SafeBoxHost& host, const Look& look)
    : CDepositDialogBase(host), look_(look), recent_(host.GetIniPath(), look.recentKey) {}

CComboBox* CAmountDialog::GetAmountBox() const {
  return amountBoxId_ ? dynamic_cast<CComboBox*>(FindObjectById(amountBoxId_)) : nullptr;
}

void CAmountDialog::SetGameName(const char* name) {
  // Drawn from a 32-byte buffer: a longer name is cut on a whole character.
  gameName_ = FormatBounded(kGameNameBuffer, "%s", name ? name : "");
}

void CAmountDialog::Create(const char* gameName) {
  SetName(look_.name);
  SetGameName(gameName);
  BuildFrame(look_.title, kClientWidth, kClientHeight);
  CreateInsetClientCanvas();
  DrawContent();
  CreateAmountBox();
  CreateButtons();
}

// The list is loaded before the box is filled from it.
void CAmountDialog::CreateAmountBox() {
  CanvasObject* canvas = GetClientCanvas();
  if (!canvas) return;
  auto* box = new CComboBox;
  RegisterObject(box);
  amountBoxId_ = box->GetId();
  canvas->AddChild(box, LINK_CONTENT);
  box->SetZ(GetZ() + kPartDepth);
  box->SetMaxLength(kAmountMaxBytes);
  box->SetWidth(kAmountBoxWidth);
  // boxLeft is the left edge while MoveTo takes the centre: a boxLeft of 80 gives 130.
  box->MoveTo(canvas->GetLeft() + look_.boxLeft + kAmountBoxWidth / 2,
              canvas->GetTop() + AmountBoxCentreY(canvas->GetSurfaceHeight()));
  box->Layout();
  box->Show();
  box->NotifyChanged();
  LoadRecentAmounts();
  FillAmountBox();
}

void CAmountDialog::CreateButtons() {
  CanvasObject* canvas = GetClientCanvas();
  if (!canvas) return;
  ImageInfo info;
  GetImageInfo(&info, kDialogButtonImage, 0);
  const std::int32_t bw = info.width;
  const port::Rect c = ClientRectInView();
  // Centre of the buttons at seven eighths of the height: for 190 this is 166 - 2 = 164 below the
  // top.
  const std::int32_t y = c.top + 7 * (c.bottom - c.top) / 8 - 2;
  const std::int32_t mid = static_cast<std::int32_t>(canvas->GetLeft() + canvas->GetWidth() / 2);
  // Half a button plus 12 on each side of the middle leaves a gap of 24 pixels.
  AddButton(kDialogButtonImage, look_.okEvent, "确定", mid - 12 - bw / 2, y, *canvas);
  AddButton(kDialogButtonImage, look_.cancelEvent, "取消", mid + 12 + bw / 2, y, *canvas);
  AddCloseButton(look_.cancelEvent);
}

void CAmountDialog::ActivateAmountBox() {
  if (CComboBox* box = GetAmountBox()) box->Activate();
}

void CAmountDialog::LoadRecentAmounts() { recent_.Load(); }

void CAmountDialog::FillAmountBox() {
  CComboBox* box = GetAmountBox();
  if (!box) return;
  for (std::int32_t amount : recent_.amounts()) box->AddItem(std::to_string(amount).c_str());
}

void CAmountDialog::SaveRecentAmounts() {
  // An amount the list does not accept is not added to the box either.
  if (!recent_.Add(amount_)) return;
  if (CComboBox* box = GetAmountBox()) box->AddItem(std::to_string(amount_).c_str());
}

bool CAmountDialog::ReadAmount() {
  CComboBox* box = GetAmountBox();
  if (!box) return false;
  // Overwritten even when the reading fails, so an earlier amount is lost.
  amount_ = AmountFromText(box->GetText());
  if (amount_ > 0) return true;
  ShowBox("请输入银子数额。", 0);
  return false;
}

void CAmountDialog::SendToSafeBox(EventType type) {
  if (SceneObject* safeBox = FindObjectByName(kSafeBoxDlgName)) SendEvent(MakeEvent(safeBox->GetId(), type, 0, 0));
}
