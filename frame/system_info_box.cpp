/*
 * Builds a message box and turns its clicks and ticks into one answer. CreateBox measures the text
 * on a canvas, sizes the panel around it and then runs the overridable steps for message, picture,
 * buttons and countdown. Buttons and timer send events addressed to the box's own id; OnEvent
 * routes them to OnOk, OnCancel or OnCountdownTick, and these end in Answer, which sends the
 * stored record and destroys the box. The parts are remembered by object id and looked up again
 * when needed.
 */
#include "frame/system_info_box.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/core/canvas_object.h"
#include "engine/core/game_core.h"
#include "engine/core/sprite_object.h"
#include "engine/widgets/button.h"

namespace {

constexpr std::uint32_t kCanvasKey = 0xFF00FF;
constexpr const char* kFace = "宋体";
constexpr const char* kOkImage = "系统信息框_确定";
constexpr const char* kCancelImage = "系统信息框_取消";
constexpr const char* kCloseImage = "系统信息框_关闭";
// How far the picture and the buttons lie in front of the box's own z.
constexpr double kPartZ = 0.02;

// Gives null for id 0 (the part was not built), for an id no longer found and for an object of
// another type, so callers test one result.
template <typename T>
T* Find(const Widget& widget, ObjectId id) {
  return id ? dynamic_cast<T*>(widget.FindObjectById(id)) : nullptr;
}

}  // namespace

// ---- access ----------------------------------------------------------------------------------

Button* CSystemInfoBox::GetOkButton() const { return Find<Button>(*this, okId_); }
Button* CSystemInfoBox::GetCancelButton() const { return Find<Button>(*this, cancelId_); }
Button* CSystemInfoBox::GetCloseButton() const { return Find<Button>(*this, closeId_); }
CanvasObject* CSystemInfoBox::GetCountdownCanvas() const { return Find<CanvasObject>(*this, countdownId_); }
CanvasObject* CSystemInfoBox::GetMessageCanvas() const { return Find<CanvasObject>(*this, messageId_); }
SpriteObject* CSystemInfoBox::GetIcon() const { return Find<SpriteObject>(*this, iconId_); }

// A setting of 0 or less falls back to 14. The margins, the line width and the button gap all
// derive from this size and would collapse without it.
std::int32_t CSystemInfoBox::GetFontSize() const {
  const std::int32_t size = const_cast<CSystemInfoBox*>(this)->GetIntSetting(CORE_INT_TEXT_SIZE);
  return size > 0 ? size : 14;
}

// Read from the image and not from a button, because CreateBox needs the height before any button
// exists.
std::int32_t CSystemInfoBox::GetOkButtonHeight() {
  ImageInfo info;
  GetImageInfo(&info, kOkImage, 0);
  return info.height;
}

std::int32_t CSystemInfoBox::GetIconWidth() const {
  const SpriteObject* icon = GetIcon();
  return icon ? static_cast<std::int32_t>(icon->GetWidth()) : 0;
}

// ---- building --------------------------------------------------------------------------------

void CSystemInfoBox::CreateBox(const char* text, const EventRecord* ok, const EventRecord* cancel,
                               std::int32_t seconds, std::uint32_t style, const char* picture, const char* okImage,
                               const char* cancelImage) {
  if (!text) text = "";
  const std::int32_t fs = GetFontSize(), mx = GetMarginX(), my = GetMarginY();
  // Stored early: the later steps, such as CreateIcon and CreateButtons, read the style from the
  // member.
  m_dwStyle = style;
  std::int32_t pw = 0;
  if ((style & SYSBOX_STYLE_PICTURE) && picture) {
    ImageInfo info;
    GetImageInfo(&info, picture, 0);
    pw = info.width;
  }

  // The size is provisional. The text can only be measured on a canvas with its font and spacing
  // set, so the canvas comes first and is resized afterwards. If it cannot be made, the box stays
  // unbuilt.
  CanvasObject* canvas = CreateCanvas(10, 10, kCanvasKey);
  if (!canvas) return;
  messageId_ = canvas->GetId();
  canvas->SetPenColor(0, 1.0);
  canvas->SetFont(fs, 400, kFace);
  canvas->SetTextSpacing(0, fs / 3);

  // An override that answers 0 has set no size; the plain measure at font size 14 is 17 x 14 = 238
  // wide and at least 4 x 14 = 56 high.
  if (MeasureText(canvas, text, fs) == 0) {
    m_nTextWidth = fs * GetLineChars();
    m_nTextHeight = std::max(canvas->MeasureTextHeight(text, m_nTextWidth), fs * GetMinLines());
  }
  canvas->Resize(m_nTextWidth, m_nTextHeight);
  canvas->SetSize(m_nTextWidth, m_nTextHeight);

  // At font size 14 the margins are 21 and 14. Without a picture the width is 238 + 21 + 21 = 280;
  // with one 48 wide it is 48 + 238 + 21 + 10 = 317. The height is 56 + 28 + 14 plus that of the
  // OK button.
  const std::int32_t clientWidth = pw + m_nTextWidth + mx + ((style & SYSBOX_STYLE_PICTURE) ? mx / 2 : mx);
  const std::int32_t clientHeight = m_nTextHeight + 2 * my + GetOkButtonHeight() + fs;
  ImageInfo frame, centre;
  GetImageInfo(&frame, GetTemplateName(), 0);
  GetImageInfo(&centre, GetTemplateName(), 1);
  // The panel must exist before anything is placed: GetLeft, GetTop and GetClientArea below depend
  // on its size.
  CreateFromImage(frame, centre, clientWidth, clientHeight);
  SetTitle(GetTitleText().c_str());

  port::Rect client{};
  GetClientArea(&client);
  canvas->MoveTo(GetLeft() + client.left + mx + pw + m_nTextWidth / 2.0, GetTop() + client.top + my + m_nTextHeight / 2.0);
  CreateClientCanvas(canvas);

  // These steps rely on the text size and the canvas position fixed above. The countdown comes
  // last and aligns its number with the finished message canvas.
  DrawMessage(canvas, text);
  CreateIcon(picture);
  CreateButtons(ok, cancel, okImage, cancelImage);
  CreateCountdown(seconds);
  NotifyChanged();
}

std::int32_t CSystemInfoBox::MeasureText(CanvasObject*, const char*, std::int32_t) { return 0; }

void CSystemInfoBox::DrawMessage(CanvasObject* canvas, const char* text) {
  canvas->Clear();
  // Centres a short text vertically: 16 high in 56 starts at y = 20. A text taller than the canvas
  // starts at 0, so its beginning stays visible.
  const std::int32_t y = std::max(0, (m_nTextHeight - canvas->MeasureTextHeight(text, m_nTextWidth)) / 2);
  canvas->DrawText(0, y, text);
  canvas->NotifyChanged();
}

void CSystemInfoBox::CreateIcon(const char* picture) {
  if (!(m_dwStyle & SYSBOX_STYLE_PICTURE) || !picture) return;
  ImageInfo info;
  GetImageInfo(&info, picture, 0);
  SpriteObject* icon = CreateSprite(&info);
  if (!icon) return;
  iconId_ = icon->GetId();
  port::Rect client{};
  GetClientArea(&client);
  // Placed half a margin from the left edge. A picture 48 wide then ends at 10 + 48 = 58, and the
  // message starts at 21 + 48 = 69.
  icon->MoveTo(GetLeft() + client.left + GetMarginX() / 2 + icon->GetWidth() / 2,
               GetTop() + client.top + GetMarginY() + icon->GetHeight() / 2);
  icon->SetZ(GetZ() + kPartZ);
  icon->Show();
  AddChild(icon, LINK_CONTENT);
  // Reached only with a picture, so the loop bit does nothing without SYSBOX_STYLE_PICTURE.
  if (m_dwStyle & SYSBOX_STYLE_PICTURE_LOOP) StartAnimateEffect(icon, 0, -1, 0, 0, nullptr);
}

// The click event carries the box's id and the answer's type, which is how a click comes back to
// OnEvent. The caller still has to position the button and attach it with AddChild.
Button* CSystemInfoBox::MakeButton(const char* image, EventType answer) {
  ImageInfo info;
  GetImageInfo(&info, image, 0);
  auto* button = new Button;
  RegisterObject(button);
  const EventRecord click = MakeEvent(GetId(), answer, 0, 0);
  button->Create(&info, &click, 0, 4);
  button->SetSound(1, "SndTouchButton");
  button->SetSound(2, "SndHitButton");
  button->SetZ(GetZ() + kPartZ);
  button->Show();
  return button;
}

const char* CSystemInfoBox::ButtonImage(const char* image, const char* standard) {
  if (!image) return standard;
  ImageInfo info;
  GetImageInfo(&info, image, 0);
  // An image description of null means that the skin has no such image.
  return info.desc ? image : standard;
}

Button* CSystemInfoBox::CreateOkButton(const char* image) { return MakeButton(ButtonImage(image, kOkImage), SYSBOX_OK); }

Button* CSystemInfoBox::CreateCancelButton(const char* image) {
  return MakeButton(ButtonImage(image, kCancelImage), SYSBOX_CANCEL);
}

// Closing counts as Cancel only if the box offers Cancel; otherwise it counts as OK, so the box
// can always be closed with an answer.
Button* CSystemInfoBox::CreateCloseButton() {
  Button* close = MakeButton(kCloseImage, (m_dwStyle & SYSBOX_STYLE_CANCEL) ? SYSBOX_CANCEL : SYSBOX_OK);
  close->MoveTo(GetRight() - 7 - close->GetWidth() / 2, GetTop() + 1 + close->GetHeight() / 2);
  AddChild(close, LINK_CONTENT);
  closeId_ = close->GetId();
  return close;
}

void CSystemInfoBox::CreateButtons(const EventRecord* ok, const EventRecord* cancel, const char* okImage,
                                   const char* cancelImage) {
  port::Rect client{};
  GetClientArea(&client);
  const double centreX = GetX();
  Button* okButton = CreateOkButton(okImage);
  // The button's top lies one font size below the message; this row is why CreateBox adds the
  // button height and one extra font size to the client height.
  const double y = GetTop() + client.top + GetFontSize() + m_nTextHeight + GetMarginY() + okButton->GetHeight() / 2;
  // With two buttons each stands 10 from the middle, a gap of 20; a single one is centred.
  if (m_dwStyle & SYSBOX_STYLE_CANCEL)
    okButton->MoveTo(centreX - 10 - okButton->GetWidth() / 2, y);
  else
    okButton->MoveTo(centreX, y);
  AddChild(okButton, LINK_CONTENT);
  okId_ = okButton->GetId();
  // A null record leaves the member zero, and Answer then sends nothing.
  if (ok) m_recOk = *ok;
  if (m_dwStyle & SYSBOX_STYLE_CANCEL) {
    Button* cancelButton = CreateCancelButton(cancelImage);
    cancelButton->MoveTo(centreX + 10 + cancelButton->GetWidth() / 2, y);
    AddChild(cancelButton, LINK_CONTENT);
    cancelId_ = cancelButton->GetId();
    if (cancel) m_recCancel = *cancel;
  }
  // The result is ignored because an override may make no close button and return null.
  CreateCloseButton();
}

void CSystemInfoBox::CreateCountdown(std::int32_t seconds) {
  if (seconds <= 0) return;
  m_nCountdown = seconds;
  const std::int32_t fs = GetFontSize();
  char digits[16];
  const int length = std::snprintf(digits, sizeof digits, "%d", seconds);
  // Sized for the starting value, at half a font size per digit: "120" at size 14 takes 21. Later
  // values never need more digits.
  CanvasObject* number = CreateCanvas(std::max(1, length * fs / 2), fs, kCanvasKey);
  CanvasObject* message = GetMessageCanvas();
  if (number && message) {
    countdownId_ = number->GetId();
    number->SetFont(fs, 400, kFace);
    number->SetPenColor(0, 1.0);
    number->SetZ(message->GetZ() + 0.01);
    // Right-aligned with the message and centred on the row of the buttons.
    number->MoveTo(message->GetRight() - number->GetWidth(), message->GetBottom() + fs + GetOkButtonHeight() / 2.0);
    number->Show();
    AddChild(number, LINK_CONTENT);
    ShowNumber();
  }
  const EventRecord tick = MakeEvent(GetId(), SYSBOX_TICK, 0, 0);
  // The timer runs even if the number could not be made. The box answers on tick seconds + 1, so
  // the count of seconds + 3 leaves a reserve.
  StartEventEffect(1000, seconds + 3, &tick);
}

void CSystemInfoBox::ShowNumber() {
  CanvasObject* number = GetCountdownCanvas();
  if (!number) return;
  char digits[16];
  // The count reaches -1 on the answering tick; 0 is shown instead.
  std::snprintf(digits, sizeof digits, "%d", std::max(0, m_nCountdown));
  number->Clear();
  number->DrawTextCentered(number->GetSurfaceWidth() / 2, number->GetSurfaceHeight() / 2, digits);
  number->NotifyChanged();
}

void CSystemInfoBox::DrawTitle() {
  CanvasObject* canvas = GetTitleCanvas();
  if (!canvas) return;
  canvas->Clear();
  canvas->SetFont(12, 400, kFace);
  canvas->SetPenColor(0, 1.0);
  canvas->DrawText(5, 6, GetTitle().c_str());
  canvas->NotifyChanged();
}

// ---- answers ---------------------------------------------------------------------------------

void CSystemInfoBox::SetLink(const char* url, std::int32_t kind) {
  m_strLink = url ? url : "";
  m_nLinkKind = kind;
}

// The flag is set before the send, so a receiver that triggers another answer from inside
// SendEvent gets false. The timer's effects are cancelled first, and the box is destroyed last
// because the record is usually one of its own members.
bool CSystemInfoBox::Answer(const EventRecord& record) {
  if (answered_) return false;
  answered_ = true;
  CancelObjectEffects(GetId());
  if (record.type != 0) SendEvent(record);
  DestroyObject(this, 1);
  return true;
}

// Tests the flag itself, before Answer does, so that a second click cannot open the link again.
// The link needs both a non-empty address and an opener, and is opened before the record is sent.
void CSystemInfoBox::OnOk() {
  if (answered_) return;
  if (!m_strLink.empty() && opener_) opener_(m_strLink, m_nLinkKind);
  Answer(m_recOk);
}

void CSystemInfoBox::OnCancel() { Answer(m_recCancel); }

// Answers below zero, not at zero, so that 0 is shown for one full tick: starting from 1, the
// first tick shows 0 and the second gives -1 and answers.
void CSystemInfoBox::OnCountdownTick() {
  if (answered_) return;
  m_nCountdown -= 1;
  ShowNumber();
  if (m_nCountdown < 0) {
    if (m_dwStyle & SYSBOX_STYLE_TIMEOUT_CANCEL)
      OnCancel();
    else
      OnOk();
  }
}

// The box's own events go on to the panel as well. After an answer this still uses the object, so
// DestroyObject must leave it alive until the call returns.
std::uint32_t CSystemInfoBox::OnEvent(const EventRecord& record) {
  switch (record.type) {
    case SYSBOX_TICK:
      OnCountdownTick();
      break;
    case SYSBOX_OK:
      OnOk();
      break;
    case SYSBOX_CANCEL:
      OnCancel();
      break;
    default:
      break;
  }
  return NineSlicePanel::OnEvent(record);
}
