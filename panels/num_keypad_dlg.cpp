/*
 * Builds a keypad, collects digits in a fixed buffer and turns them into an answer number for
 * another dialog. Create lays out the parts once, and Show reshuffles and relabels the digit keys
 * before the panel appears. Key clicks come back through OnEvent: digits and backspace edit
 * password_ and redraw the stars, while OK computes the answer, wipes the buffer, notifies the
 * receiver chosen by the mode and closes. The zero bytes after the last digit mark the password's
 * length, so every edit has to keep them zero.
 */
#include "panels/num_keypad_dlg.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/canvas_object.h"
#include "engine/widgets/button.h"
#include "panels/input_box.h"
#include "panels/panel_drawing.h"
#include "port/clock.h"

namespace {

constexpr std::int32_t kMargin = 12;
constexpr std::int32_t kInputHeight = 32;
constexpr std::int32_t kColumnStep = 44;  // key width + horizontal gap of 10
constexpr std::int32_t kRowStep = 41;     // key height + vertical gap of 11

// Zeroes a secret so that the compiler cannot leave it out.
void Wipe(void* data, std::size_t size) {
  auto* p = static_cast<volatile unsigned char*>(data);
  while (size--) *p++ = 0;
}

}  // namespace

CNumKeyPadDlg::CNumKeyPadDlg(SafeBoxHost& host, const ProtectionSettings& settings)
    : CDepositDialogBase(host), settings_(settings.Checked()) {
  seedSource_ = [] { return static_cast<std::uint32_t>(port::UnixTime()); };
}

// Covers a keypad destroyed without having been closed.
CNumKeyPadDlg::~CNumKeyPadDlg() { WipePassword(); }

Button* CNumKeyPadDlg::GetKey(std::size_t position) const {
  return position < kKeys && keys_[position] ? dynamic_cast<Button*>(FindObjectById(keys_[position])) : nullptr;
}

CInputBox* CNumKeyPadDlg::GetInputBox() const {
  return inputId_ ? dynamic_cast<CInputBox*>(FindObjectById(inputId_)) : nullptr;
}

// No length is stored; it is the position of the first zero byte. At most 16 of the 20 bytes are
// used, so one is always found.
std::size_t CNumKeyPadDlg::GetPasswordLength() const { return strnlen(password_, kPasswordBuffer); }

bool CNumKeyPadDlg::IsPasswordWiped() const {
  for (char c : password_)
    if (c) return false;
  return true;
}

void CNumKeyPadDlg::WipePassword() { Wipe(password_, sizeof password_); }

// ---- building --------------------------------------------------------------------------

void CNumKeyPadDlg::Create(std::int32_t challenge) {
  SetName(kNumKeyPadDlgName);
  challenge_ = challenge;
  BuildFrame("请输入保护密码", kClientWidth, kClientHeight);
  SceneObject* client = CreateClientArea();
  // Positions count from the client area, or from the whole panel when there is none.
  const double left = client ? client->GetLeft() : GetLeft();
  const double top = client ? client->GetTop() : GetTop();

  auto* input = new CInputBox;
  RegisterObject(input);
  inputId_ = input->GetId();
  input->SetEditMode(static_cast<std::uint32_t>(mode_) & ~0x7u);
  input->SetZ(GetZ() + kPartDepth);
  input->SetMaxLength(static_cast<std::int32_t>(kMaxDigits));
  input->SetSize(kClientWidth - 2 * kMargin, kInputHeight);
  input->Activate();
  // MoveTo takes the centre: the box is 190 - 24 = 166 wide, so its centre is at left + 95 and top
  // + 28.
  input->MoveTo(left + kMargin + (kClientWidth - 2 * kMargin) / 2, top + kMargin + kInputHeight / 2);
  input->Layout();
  input->Show();
  AddChild(input, kControlPartLink);

  AddCloseButton(KEYPAD_EV_CLOSE);
  for (std::size_t k = 0; k < kKeys; ++k) {
    // Four keys to a row: key 10 (back) falls in row 2, column 2, and key 11 (OK) in row 2, column
    // 3.
    const std::int32_t row = static_cast<std::int32_t>(k / 4), column = static_cast<std::int32_t>(k % 4);
    // The last column ends at 12 + 3 * 44 + 34 = 178, which leaves the same margin of 12 in a
    // width of 190. Downwards, 24 + 32 + 2 * 41 + 30 = 168 does the same in 180.
    const double x = left + kMargin + column * kColumnStep + kKeyWidth / 2;
    const double y = top + 2 * kMargin + kInputHeight + row * kRowStep + kKeyHeight / 2;
    EventType type = KEYPAD_EV_DIGIT;
    if (static_cast<std::int32_t>(k) == kBackKey) type = KEYPAD_EV_BACK;
    if (static_cast<std::int32_t>(k) == kOkKey) type = KEYPAD_EV_OK;
    Button* key = AddButton(kDialogButtonImage, type, nullptr, x, y, *this);
    // The key's id stays 0, and Reshuffle then does nothing.
    if (!key) continue;
    // The event carries the key's position, not its digit, so a shuffle needs no new click events.
    if (type == KEYPAD_EV_DIGIT) key->SetClickEvent(MakeEvent(GetId(), type, k, 0));
    key->SetSize(kKeyWidth, kKeyHeight);
    if (SceneObject* sprite = key->GetContentOrSelf()) sprite->SceneObject::SetSize(kKeyWidth, kKeyHeight);
    keys_[k] = key->GetId();
    CanvasObject* caption = key->GetCaptionCanvas();
    if (!caption) continue;
    ResizeCanvas(*caption, kKeyWidth, kKeyHeight);
    caption->MoveTo(x, y);
    caption->SetFont(18, 400, "宋体");
    caption->SetPenColor(kKeyCaptionColour, 1.0);
    // Digit keys get no caption here; LabelKeys draws them once the order is known.
    if (static_cast<std::int32_t>(k) == kBackKey) {
      caption->DrawTextCentered(kKeyWidth / 2, kKeyHeight / 2, "←");
    } else if (static_cast<std::int32_t>(k) == kOkKey) {
      caption->SetFont(14, 400, "宋体");
      caption->DrawTextCentered(kKeyWidth / 2, kKeyHeight / 2, "确定");
    }
    caption->NotifyChanged();
  }
}

// ---- showing ---------------------------------------------------------------------------

void CNumKeyPadDlg::Show() {
  Reshuffle();
  CDepositDialogBase::Show();
}

void CNumKeyPadDlg::Reshuffle() {
  for (std::size_t k = 0; k < kKeys; ++k)
    if (!GetKey(k)) return;
  // Shuffling must precede labelling, because the captions are drawn from digits_.
  ShuffleKeys();
  LabelKeys();
}

void CNumKeyPadDlg::ShuffleKeys() {
  random_.Seed(seedSource_ ? seedSource_() : 0);
  ShuffleValues(digits_.data(), digits_.size(), random_);
}

void CNumKeyPadDlg::LabelKeys() {
  for (std::size_t k = 0; k < kDigitKeys; ++k) {
    Button* key = GetKey(k);
    CanvasObject* caption = key ? key->GetCaptionCanvas() : nullptr;
    if (!caption) continue;
    caption->Clear();
    caption->SetFont(18, 400, "宋体");
    caption->SetPenColor(kKeyCaptionColour, 1.0);
    char text[4];
    std::snprintf(text, sizeof text, "%d", digits_[k]);
    caption->DrawTextCentered(caption->GetSurfaceWidth() / 2, caption->GetSurfaceHeight() / 2, text);
    caption->NotifyChanged();
  }
}

// ---- entering ----------------------------------------------------------------------------

void CNumKeyPadDlg::PressDigit(std::int32_t position) {
  // The position comes from an event parameter, so it is checked before it indexes digits_.
  // Without an input box no digit is taken, as no star could show it.
  if (position < 0 || position >= static_cast<std::int32_t>(kDigitKeys) || !GetInputBox()) return;
  const std::size_t n = GetPasswordLength();
  if (n >= kMaxDigits) return;
  // No terminator is written, since the bytes beyond n are already zero. If digits_[3] is 7,
  // pressing position 3 appends the character '7'.
  password_[n] = static_cast<char>('0' + digits_[static_cast<std::size_t>(position)]);
  ShowMask();
}

void CNumKeyPadDlg::Backspace() {
  const std::size_t n = GetPasswordLength();
  if (!GetInputBox() || n < 1 || n > kMaxDigits) return;
  // Zeroing the last digit is also what shortens the password.
  password_[n - 1] = 0;
  ShowMask();
}

void CNumKeyPadDlg::ShowMask() {
  CInputBox* input = GetInputBox();
  if (!input) return;
  input->Clear();
  // Built from the length alone, so the digits never reach the input box.
  const std::string stars(GetPasswordLength(), '*');
  if (!stars.empty()) input->AppendText(stars.c_str());
}

void CNumKeyPadDlg::ClearPassword() {
  WipePassword();
  if (CInputBox* input = GetInputBox()) input->Clear();
}

void CNumKeyPadDlg::CloseDialog() {
  ClearPassword();
  CDepositDialogBase::CloseDialog();
}

void CNumKeyPadDlg::OnOK() {
  const std::size_t n = GetPasswordLength();
  // A refused length keeps the digits, so the user can go on typing after the message.
  if (n < kMinDigits || n > kMaxDigits) {
    char text[96];
    std::snprintf(text, sizeof text, "保护密码至少要有%zu位,不能超过%zu位。", kMinDigits, kMaxDigits);
    ShowBox(text, 0);
    return;
  }
  // The view points into password_, so the wipe has to wait until the answer is computed.
  answer_ = ComputeProtectionAnswer(std::string_view(password_, n), challenge_, settings_);
  WipePassword();
  const char* receiver = nullptr;
  EventType type = 0;
  if (mode_ == KEYPAD_MODE_TAKE_DIALOG) receiver = kTakeDepositDlgName, type = TAKEDLG_EV_PASSWORD;
  if (mode_ == KEYPAD_MODE_INPUT_BAR) receiver = kInputBarName, type = INPUTBAR_EV_PASSWORD;
  // The event carries no answer, only the signal; answer_ is set beforehand and can be read
  // through GetAnswer. In another mode, or when the receiver is not found, nothing is sent and the
  // keypad still closes.
  if (SceneObject* target = receiver ? FindObjectByName(receiver) : nullptr)
    SendEvent(MakeEvent(target->GetId(), type, 0, 0));
  CloseDialog();
}

std::uint32_t CNumKeyPadDlg::OnEvent(const EventRecord& record) {
  switch (record.type) {
    case KEYPAD_EV_OK: OnOK(); break;
    case KEYPAD_EV_CLOSE: CloseDialog(); break;
    case KEYPAD_EV_DIGIT: PressDigit(static_cast<std::int32_t>(record.param1)); break;
    case KEYPAD_EV_BACK: Backspace(); break;
    default: break;
  }
  // The base class sees every event too, including those handled above.
  return CDepositDialogBase::OnEvent(record);
}
