/*
 * Builds and runs the safe box dialog: a framed client canvas with the balance, an advert and a
 * note as child canvases, and a row of buttons. Create stores the size, builds the frame, makes
 * the canvas, draws it and then adds the buttons; the last two steps do nothing without the
 * canvas. Clicks come back to OnEvent, which opens a child dialog, closes this one, reads the
 * balance again or hands the pay address to the lobby. Advert, note and child dialogs are kept as
 * ids, looked up at use and made again when the look-up fails.
 */
#include "panels/safe_box_dlg.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/canvas_object.h"
#include "engine/widgets/button.h"
#include "panels/save_deposit_dlg.h"
#include "panels/take_deposit_dlg.h"
#include "platform/game_connection.h"

namespace {

constexpr const char* kAdvertImage = "保险箱广告";
constexpr const char* kBalanceFrameImage = "保险箱框线";
constexpr const char* kSafeBoxButtonImage = "保险箱按钮";
constexpr const char* kNote = "您可以在游戏开始之前取出银子划拨到某个游戏，或者从游戏中划出银子存入到保险箱中，确保安全。";

}  // namespace

CTakeDepositDlg* CSafeBoxDlg::GetTakeDialog() const {
  // The id stays 0 until OpenChild first makes the dialog, so callers must expect null.
  return takeId_ ? dynamic_cast<CTakeDepositDlg*>(FindObjectById(takeId_)) : nullptr;
}
CSaveDepositDlg* CSafeBoxDlg::GetSaveDialog() const {
  return saveId_ ? dynamic_cast<CSaveDepositDlg*>(FindObjectById(saveId_)) : nullptr;
}

void CSafeBoxDlg::SetBalance(std::int32_t balance) {
  // Does not redraw, so Create calls it ahead of DrawContent.
  if (balance >= 0) balance_ = balance;
}

void CSafeBoxDlg::SetClientSize(std::int32_t width, std::int32_t height) {
  if (width <= 0 || height <= 0) return;
  clientWidth_ = width;
  clientHeight_ = height;
  // Before the frame exists only the numbers are kept, and Create passes them on to BuildFrame.
  if (GetFrameCanvas()) NineSlicePanel::SetClientSize(width, height);
}

void CSafeBoxDlg::Create(std::int32_t balance) {
  SetName(kSafeBoxDlgName);
  SetBalance(balance);
  SetClientSize(kClientWidth, kClientHeight);
  BuildFrame("保险箱", clientWidth_, clientHeight_);
  CreateClientCanvas();
  DrawContent();
  CreateButtons();
}

void CSafeBoxDlg::CreateClientCanvas() {
  port::Rect c{};
  GetClientArea(&c);
  const std::int32_t w = c.right - c.left, h = c.bottom - c.top;
  // The height is raised to at least 1, so a client area with no height still asks for a usable
  // surface.
  CanvasObject* canvas = CreateCanvas(w + 1, h > 0 ? h : 1, kColourKey);
  if (!canvas) return;
  canvas->SetTopMost();
  // MoveTo places an object by its centre, hence the half width and height added to the client
  // area's corner.
  canvas->MoveTo(GetLeft() + c.left + w / 2, GetTop() + c.top + h / 2);
  NineSlicePanel::CreateClientCanvas(canvas);
}

void CSafeBoxDlg::DrawContent() {
  CanvasObject* canvas = GetClientCanvas();
  if (!canvas) return;
  const std::int32_t W = canvas->GetSurfaceWidth(), H = canvas->GetSurfaceHeight();
  canvas->Clear();

  ImageInfo advert;
  GetImageInfo(&advert, kAdvertImage, 0);
  const std::int32_t ah = advert.height;
  // The advert and its click are made once; later draws only redraw it.
  auto* advertCanvas = advertId_ ? dynamic_cast<CanvasObject*>(FindObjectById(advertId_)) : nullptr;
  if (!advertCanvas && advert.width > 0 && ah > 0) {
    advertCanvas = CreateCanvas(advert.width, ah, kColourKey);
    if (advertCanvas) {
      // The id is stored first because the click record below carries it as param1, which OnEvent
      // compares.
      advertId_ = advertCanvas->GetId();
      // param1 names the advert: a click elsewhere on the dialog opens nothing.
      advertCanvas->Subscribe(EV_LBUTTON_CLICK, MakeEvent(GetId(), EV_LBUTTON_CLICK, advertId_, 0));
      advertCanvas->SetInputEnabled(1);
      advertCanvas->SetZ(canvas->GetZ() + 0.01);
      canvas->AddChild(advertCanvas, LINK_CONTENT);
    }
  }
  if (advertCanvas) {
    advertCanvas->Clear();
    advertCanvas->DrawImage(advert, 0, 0, 0, 0, 0, 1.0);
    // Leaves row 0 to the top line: with ah = 60 the centre is at 31, so the picture fills rows 1
    // to 60 and the dividing line is at 61.
    advertCanvas->MoveTo(canvas->GetX(), canvas->GetTop() + ah / 2 + 1);
    // Follows the client canvas, so redrawing a hidden dialog does not bring the advert up alone.
    if (canvas->IsShown()) advertCanvas->Show();
    advertCanvas->NotifyChanged();
  }

  canvas->SetPenColor(kFrameLineColour, 1.0);
  canvas->DrawLine(0, 0, W, 0);
  canvas->DrawLine(0, ah + 1, W, ah + 1);
  canvas->DrawLine(0, 0, 0, H);
  canvas->DrawLine(W - 1, 0, W - 1, H);

  // From here y runs down the layout. With an advert 60 high and a frame 50 high, the label is at
  // 75, the frame at 80, the amount at 93 and the note's centre at 155.
  std::int32_t y = ah + 15;
  ImageInfo frame;
  GetImageInfo(&frame, kBalanceFrameImage, 0);
  if (frame.desc) canvas->DrawImage(frame, 5, y + 5, -1, -1, 0, 1.0);
  DrawDialogText(*canvas, 13, y, "您在保险箱存有现银：");
  char balance[24];
  std::snprintf(balance, sizeof balance, "%d 两", balance_);
  // Centres by an estimate of 13 pixels per byte: a text of 8 bytes on a canvas 366 wide starts at
  // (366 - 104) / 2 = 131.
  const auto x = static_cast<std::int32_t>((W - 13 * static_cast<std::int32_t>(std::strlen(balance))) / 2);
  DrawDialogText(*canvas, x, y + 18, balance, 25, 1200, 1, 4);

  y += frame.height + 30;
  auto* note = noteId_ ? dynamic_cast<CanvasObject*>(FindObjectById(noteId_)) : nullptr;
  // The note leaves 20 pixels free on each side, so a canvas of 40 or less has no room for it.
  if (!note && W > 40) {
    note = CreateCanvas(W - 40, 30, kColourKey);
    if (note) {
      noteId_ = note->GetId();
      note->SetZ(canvas->GetZ() + 0.01);
      canvas->AddChild(note, LINK_CONTENT);
    }
  }
  if (note) {
    note->Clear();
    DrawDialogText(*note, 0, 0, kNote);
    note->MoveTo(canvas->GetX(), canvas->GetTop() + y);
    if (canvas->IsShown()) note->Show();
    note->NotifyChanged();
  }
  canvas->NotifyChanged();
}

void CSafeBoxDlg::CreateButtons() {
  CanvasObject* canvas = GetClientCanvas();
  if (!canvas) return;
  ImageInfo button, close, advert, frame;
  GetImageInfo(&button, kSafeBoxButtonImage, 0);
  GetImageInfo(&close, kDialogButtonImage, 0);
  GetImageInfo(&advert, kAdvertImage, 0);
  GetImageInfo(&frame, kBalanceFrameImage, 0);
  const std::int32_t W1 = button.width, W2 = close.width, gap = 24;
  // The whole row's width: close button, two safe box buttons and two gaps. With W1 = 100 and W2 =
  // 60 it is 308, and the button centres lie at -104, +20 and +124 from the middle, so the row
  // spans -154 to +154.
  const std::int32_t T = W2 + 2 * W1 + 2 * gap;
  port::Rect c{};
  GetClientArea(&c);
  // The bottom edge of the note, which DrawContent centres at frame.height + 30 and makes 30 high;
  // change both together. With heights 60 and 50 it is 170, and in an area 235 high the buttons
  // are centred at 170 + 32 = 202.
  const std::int32_t y0 = (advert.height + 15) + (frame.height + 45);
  const std::int32_t y = y0 + ((c.bottom - c.top) - y0) / 2;
  const auto x1 = static_cast<std::int32_t>(GetLeft() + c.left + (c.right - c.left) / 2 - T / 2 + W1 / 2);
  const std::int32_t x2 = x1 + W1 + gap;
  const std::int32_t x3 = x2 + W1 / 2 + gap + W2 / 2;
  const double top = GetTop() + c.top + y;
  Button* take = AddButton(kSafeBoxButtonImage, SAFEBOX_EV_TAKE, "划拨到游戏", x1, top, *canvas);
  Button* save = AddButton(kSafeBoxButtonImage, SAFEBOX_EV_SAVE, "存入保险箱", x2, top, *canvas);
  AddButton(kDialogButtonImage, SAFEBOX_EV_CLOSE, "关闭", x3, top, *canvas);
  AddCloseButton(SAFEBOX_EV_CLOSE);
  // Tested once, when the buttons are made. Closing stays possible either way.
  if (!host().HasRoomConfigBit24()) {
    if (take) take->EnableInput(0);
    if (save) save->EnableInput(0);
  }
}

// ---- child dialogs -----------------------------------------------------------------------

// The child dialog: made, registered and built on first use; then centred,
// shown and its amount box activated at every opening.
template <typename Dialog>
Dialog* CSafeBoxDlg::OpenChild(ObjectId& id, double depth) {
  // The id is a reference to the caller's field, so a dialog made here is found again at the next
  // opening.
  auto* dialog = id ? dynamic_cast<Dialog*>(FindObjectById(id)) : nullptr;
  if (!dialog) {
    dialog = new Dialog(host());
    RegisterObject(dialog);
    id = dialog->GetId();
    // Create, depth and dragging are set once; an existing dialog keeps its contents and is only
    // centred and shown again.
    dialog->Create(host().GetCommandLineText().c_str());
    dialog->SetZ(depth);
    dialog->SetDraggable(1);
  }
  dialog->CentreInView();
  dialog->Show();
  dialog->ActivateAmountBox();
  dialog->NotifyChanged();
  return dialog;
}

void CSafeBoxDlg::OnTake() { OpenChild<CTakeDepositDlg>(takeId_, kTakeDepositDepth); }

void CSafeBoxDlg::OnSave() { OpenChild<CSaveDepositDlg>(saveId_, kSaveDepositDepth); }

void CSafeBoxDlg::RecentreChildDialogs() {
  // The casts give both entries one type for the list. A dialog not made yet comes as null, and a
  // hidden one can wait because OpenChild centres it when it opens.
  for (CDepositDialogBase* dialog : {static_cast<CDepositDialogBase*>(GetTakeDialog()),
                                     static_cast<CDepositDialogBase*>(GetSaveDialog())})
    if (dialog && dialog->IsShown()) dialog->CentreInView();
}

void CSafeBoxDlg::RefreshBalance() {
  SafeBoxInfo info{};
  std::string text;
  CGameConnection* connection = host().GetConnection();
  if (!connection || !connection->OpenSafeBox(text, &info)) {
    // On failure the old balance stays, both in the field and on the canvas.
    ShowBox("保险箱打开失败。", 0);
    return;
  }
  const std::int32_t balance = SafeSilverOf(info);
  // An unchanged balance needs no redraw.
  if (balance == balance_) return;
  balance_ = balance;  // a refresh shows a negative balance too
  DrawContent();
}

std::uint32_t CSafeBoxDlg::OnEvent(const EventRecord& record) {
  switch (record.type) {
    case SAFEBOX_EV_TAKE: OnTake(); break;
    case SAFEBOX_EV_SAVE: OnSave(); break;
    case SAFEBOX_EV_CLOSE: CloseDialog(); break;
    case SAFEBOX_EV_REFRESH: RefreshBalance(); break;
    case EV_LBUTTON_CLICK: {
      // Without the test for 0, a click record with param1 0 would match while no advert has been
      // made.
      if (!advertId_ || record.param1 != advertId_) break;
      const std::string pay = host().GetPayUrl();
      // With no pay address, the click sends nothing.
      if (!pay.empty()) host().SendTextToLobby(pay, kPayCode);
      break;
    }
    default: break;
  }
  // Handled records go on to the base class too, so a case above must not assume it is the last to
  // see one.
  return CDepositDialogBase::OnEvent(record);
}
