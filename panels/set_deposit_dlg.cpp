/*
 * Builds a dialog with one numbered input box per quick-set amount and writes the entries to the
 * per-user file on OK. The boxes are held by id and reached through GetBox, which both filling and
 * saving use. Cancelling changes neither the kept amounts nor the file.
 */
#include "panels/set_deposit_dlg.h"

#include <cstdio>
#include <string>

#include "engine/core/canvas_object.h"
#include "panels/input_box.h"

// Null for an index past the presets or a box not created yet, so callers test the result.
CInputBox* CSetDepositDlg::GetBox(std::size_t i) const {
  return i < kPresetCount && boxes_[i] ? dynamic_cast<CInputBox*>(FindObjectById(boxes_[i])) : nullptr;
}

void CSetDepositDlg::Create() {
  SetName(kSetDepositDlgName);
  BuildFrame("快速设银", kClientWidth, kClientHeight);
  CreateInsetClientCanvas();
  // This clears the canvas, so it has to run before CreateInputs draws the row numbers and units
  // on the same surface.
  DrawIntro();
  CreateInputs();
  CreateButtons();
}

void CSetDepositDlg::DrawIntro() {
  CanvasObject* canvas = GetClientCanvas();
  if (!canvas) return;
  const std::int32_t w = canvas->GetSurfaceWidth(), h = canvas->GetSurfaceHeight();
  canvas->Clear();
  DrawDialogText(*canvas, 0, 0, "你可以直接把游戏当前银子设置为下面六个设定值中的一个。");
  // The separator lies just below five sixths of the height: 240 gives 205.
  const std::int32_t y = h * 5 / 6 + 5;
  canvas->SetPenColor(kSeparatorColour, 1.0);
  canvas->DrawLine(0, y, w, y);
}

void CSetDepositDlg::CreateInputs() {
  CanvasObject* canvas = GetClientCanvas();
  if (!canvas) return;
  for (std::size_t i = 0; i < kPresetCount; ++i) {
    // Rows are 25 pixels apart. The third has row = 50, so its texts are drawn at y 90 on the
    // canvas.
    const std::int32_t row = 25 * static_cast<std::int32_t>(i);
    char number[8];
    std::snprintf(number, sizeof number, "%zu.", i + 1);
    DrawDialogText(*canvas, 40, 40 + row, number);
    DrawDialogText(*canvas, 165, 40 + row, "两");
    auto* box = new CInputBox;
    RegisterObject(box);
    boxes_[i] = box->GetId();
    canvas->AddChild(box, LINK_CONTENT);
    box->SetZ(GetZ() + kPartDepth);
    box->SetMaxLength(kBoxMaxBytes);
    box->SetWidth(kBoxWidth);
    // Boxes are placed in view coordinates, hence the canvas origin is added, whereas the texts
    // above use canvas coordinates.
    box->MoveTo(canvas->GetLeft() + 110, canvas->GetTop() + 47 + row);
    box->Layout();
    box->Show();
    box->NotifyChanged();
  }
  canvas->NotifyChanged();
}

void CSetDepositDlg::CreateButtons() {
  CanvasObject* canvas = GetClientCanvas();
  if (!canvas) return;
  ImageInfo info;
  GetImageInfo(&info, kDialogButtonImage, 0);
  const std::int32_t b = info.width;
  const port::Rect c = ClientRectInView();
  const std::int32_t y = c.top + (c.bottom - c.top) * 9 / 10 + 2;
  // The buttons lie evenly about the middle: with mid 130 and a button width of 60 their x values
  // are 88 and 172.
  const auto mid = static_cast<std::int32_t>(canvas->GetLeft() + canvas->GetWidth() / 2);
  AddButton(kDialogButtonImage, SETDLG_EV_OK, "确定", mid - 12 - b / 2, y, *canvas);
  AddButton(kDialogButtonImage, SETDLG_EV_CANCEL, "取消", mid + 12 + b / 2, y, *canvas);
  // The close button sends the cancel event, so both leave by the same path.
  AddCloseButton(SETDLG_EV_CANCEL);
}

void CSetDepositDlg::SetAmounts(const PresetAmounts& amounts) {
  amounts_ = amounts;
  for (std::size_t i = 0; i < kPresetCount; ++i) {
    CInputBox* box = GetBox(i);
    if (!box) continue;
    box->Clear();
    box->AppendText(std::to_string(amounts_[i]).c_str());
  }
}

void CSetDepositDlg::OnOK() {
  const std::string path = host().GetUserDataPath();
  for (std::size_t i = 0; i < kPresetCount; ++i) {
    CInputBox* box = GetBox(i);
    // A missing box leaves its stored amount and its entry in the file as they were.
    if (!box) continue;
    amounts_[i] = AmountFromText(box->GetText());
    // Each preset is written separately under its index, so the order of the boxes is the order in
    // the file's numbering.
    SavePresetAmount(path, i, amounts_[i]);
  }
  CloseDialog();
}

std::uint32_t CSetDepositDlg::OnEvent(const EventRecord& record) {
  if (record.type == SETDLG_EV_OK) OnOK();
  if (record.type == SETDLG_EV_CANCEL) CloseDialog();
  return CDepositDialogBase::OnEvent(record);
}
