// CNumKeyPadDlg: "请输入保护密码", the on-screen keypad for the safe box's
// protection password. Mouse only: its ten digit keys are shuffled at every
// showing, the input box shows one star per digit and takes no keys. A
// password of 8 to 16 digits is turned into the protection answer with the
// server's challenge; the password itself never leaves the keypad, is never
// logged, and is wiped as soon as the answer is computed and whenever the
// keypad closes.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "panels/deposit_dialog.h"
#include "panels/keypad_random.h"
#include "panels/protection_answer.h"

class Button;
class CInputBox;

class CNumKeyPadDlg : public CDepositDialogBase {
 public:
  static constexpr std::int32_t kClientWidth = 190;
  static constexpr std::int32_t kClientHeight = 180;
  static constexpr std::size_t kKeys = 12;
  static constexpr std::size_t kDigitKeys = 10;
  static constexpr std::int32_t kBackKey = 10;
  static constexpr std::int32_t kOkKey = 11;
  static constexpr std::size_t kMinDigits = 8;
  static constexpr std::size_t kMaxDigits = 16;
  static constexpr std::size_t kPasswordBuffer = 20;
  static constexpr std::int32_t kKeyWidth = 34;
  static constexpr std::int32_t kKeyHeight = 30;
  static constexpr std::uint32_t kKeyCaptionColour = 0x2D22;

  CNumKeyPadDlg(SafeBoxHost& host, const ProtectionSettings& settings);
  ~CNumKeyPadDlg() override;

  void Show() override;
  std::uint32_t OnEvent(const EventRecord& record) override;
  // Hides the keypad and wipes the password.
  void CloseDialog() override;

  using NineSlicePanel::Create;
  virtual void Create(std::int32_t challenge);
  virtual void OnOK();
  virtual void PressDigit(std::int32_t position);
  virtual void Backspace();
  virtual void ClearPassword();
  // Shuffles and labels the digit keys (only when all twelve exist).
  virtual void Reshuffle();

  void SetChallenge(std::int32_t challenge) { challenge_ = challenge; }
  void SetMode(std::int32_t mode) { mode_ = mode; }
  std::int32_t GetMode() const { return mode_; }
  std::int32_t GetAnswer() const { return answer_; }
  // The digit key `position` enters now.
  std::int32_t DigitAt(std::size_t position) const { return position < kDigitKeys ? digits_[position] : -1; }
  std::size_t GetPasswordLength() const;
  // True when every byte of the password buffer is zero.
  bool IsPasswordWiped() const;
  Button* GetKey(std::size_t position) const;
  CInputBox* GetInputBox() const;
  // Where the shuffle's seed comes from (the clock's seconds by default).
  void SetSeedSource(std::function<std::uint32_t()> source) { seedSource_ = std::move(source); }

 private:
  void ShuffleKeys();
  void LabelKeys();
  void ShowMask();
  void WipePassword();

  std::int32_t mode_ = KEYPAD_MODE_TAKE_DIALOG;
  std::int32_t challenge_ = 0;
  std::int32_t answer_ = 0;
  std::array<std::int32_t, kDigitKeys> digits_{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  char password_[kPasswordBuffer] = {};
  std::array<ObjectId, kKeys> keys_{};
  ObjectId inputId_ = 0;
  ProtectionSettings settings_;
  KeypadRandom random_;
  std::function<std::uint32_t()> seedSource_;
};
