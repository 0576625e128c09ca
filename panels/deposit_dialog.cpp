/*
 * Supplies the frame, client canvas, buttons and message boxes from which the concrete dialogs are
 * put together. BuildFrame has to come first, because the client canvas and the close button are
 * placed from the panel's size and position. Every button made here reports to the dialog's own
 * id, so a derived dialog handles clicks in its event handler, whichever object the button hangs
 * under.
 */
#include "panels/deposit_dialog.h"

#include "engine/core/canvas_object.h"
#include "engine/widgets/button.h"

void DrawDialogText(CanvasObject& canvas, std::int32_t x, std::int32_t y, const char* text, std::int32_t size,
                    std::int32_t weight, std::int32_t marginLeft, std::int32_t marginRight) {
  // Font, pen and margins are set for each call and stay on the canvas afterwards.
  canvas.SetFont(size, weight, "宋体");
  canvas.SetPenColor(0, 1.0);
  canvas.SetTextMargins(marginLeft, marginRight);
  canvas.DrawText(x, y, text);
}

void CDepositDialogBase::DrawTitle() {
  CanvasObject* title = GetTitleCanvas();
  if (!title) return;
  // Cleared first, so a new title is not drawn over the old one.
  title->Clear();
  title->SetFont(12, 400, "宋体");
  title->DrawText(5, 6, GetTitle().c_str());
  title->NotifyChanged();
}

void CDepositDialogBase::CloseDialog() {
  Hide();
  NotifyChanged();
}

void CDepositDialogBase::CentreInView() {
  MoveTo(GetViewWidth() / 2, GetViewHeight() / 2);
  NotifyChanged();
}

CanvasObject* CDepositDialogBase::GetClientCanvas() const { return dynamic_cast<CanvasObject*>(GetClient()); }

void CDepositDialogBase::BuildFrame(const char* title, std::int32_t clientWidth, std::int32_t clientHeight) {
  ImageInfo frame, centre;
  GetImageInfo(&frame, kDialogFrameImage, 0);
  GetImageInfo(&centre, kDialogFrameImage, 1);
  CreateFromImage(frame, centre, clientWidth, clientHeight);
  SetTitle(title);
}

port::Rect CDepositDialogBase::ClientRectInView() const {
  port::Rect c{};
  GetClientArea(&c);
  const auto left = static_cast<std::int32_t>(GetLeft()), top = static_cast<std::int32_t>(GetTop());
  // The client area is relative to the panel: with the panel at (100, 50), a client left of 4 and
  // top of 24 become 104 and 74.
  return port::Rect{left + c.left, top + c.top, left + c.right, top + c.bottom};
}

CanvasObject* CDepositDialogBase::CreateInsetClientCanvas() {
  const port::Rect c = ClientRectInView();
  const std::int32_t w = c.right - c.left - 30, h = c.bottom - c.top - 30;
  // A client area 30 pixels or less across would give a zero or negative size, so each side is at
  // least 1.
  CanvasObject* canvas = CreateCanvas(w > 0 ? w : 1, h > 0 ? h : 1, kColourKey);
  if (!canvas) return nullptr;
  canvas->SetPenColor(0, 1.0);
  canvas->SetTopMost();
  // Placed by its centre: a client from 104 to 404 gives w = 270 and x = 104 + 15 + 135 = 254, so
  // the canvas spans 119 to 389, 15 pixels in on both sides.
  canvas->MoveTo(c.left + 15 + w / 2, c.top + 15 + h / 2);
  CreateClientCanvas(canvas);
  return canvas;
}

Button* CDepositDialogBase::AddButton(const char* image, EventType type, const char* caption, double x, double y,
                                      SceneObject& parent, std::int32_t captionSize) {
  ImageInfo info;
  GetImageInfo(&info, image, 0);
  auto* button = new Button;
  RegisterObject(button);
  const EventRecord click = MakeEvent(GetId(), type, 0, 0);
  button->Create(&info, &click, 0, 4);
  button->SetSound(BTN_SOUND_ENTER, "SndTouchButton");
  button->SetSound(BTN_SOUND_PRESS, "SndHitButton");
  // Lifted slightly above the dialog's own depth, so the button is not level with the frame.
  button->SetZ(GetZ() + kPartDepth);
  button->MoveTo(x, y);
  if (caption) button->SetCaption(caption, kCaptionColour, captionSize);
  // A button added to an open dialog has to be shown here; one added earlier stays hidden for now.
  if (IsShown()) button->Show();
  parent.AddChild(button, LINK_CONTENT);
  return button;
}

Button* CDepositDialogBase::AddCloseButton(EventType type) {
  ImageInfo info;
  GetImageInfo(&info, kDialogCloseImage, 0);
  // With the right edge at 400 and an image 20 wide, the centre is 383 and the button ends at 393,
  // 7 pixels inside the frame.
  return AddButton(kDialogCloseImage, type, nullptr, GetRight() - 7 - info.width / 2, GetTop() + info.height / 2 + 1,
                   *this);
}

void CDepositDialogBase::ShowBox(const std::string& text, EventType okType, std::uint32_t style) {
  const EventRecord ok = MakeEvent(GetId(), okType, 0, 0);
  // With okType 0 a null record is passed, so OK sends no event. The record is a local and its
  // address is good only during this call.
  host_.GetMessageBox().ShowMessageBox(text.c_str(), okType ? &ok : nullptr, nullptr, kSafeBoxCountdown, style,
                                       kSafeBoxPicture);
}
