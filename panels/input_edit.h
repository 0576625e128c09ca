// CInputEdit: the one-line edit of the number-entry controls. A rich-text
// edit box with a mode word: bit 0x1 turns keyboard entry on, and then only
// digit keys type; bit 0x2 shows appended text bold. The other bits are
// kept and returned and change nothing (0x4 is set by default).
#pragma once

#include <cstdint>

#include "engine/widgets/rich_edit_box.h"

constexpr std::uint32_t INPUTEDIT_KEYBOARD = 0x1;
constexpr std::uint32_t INPUTEDIT_BOLD = 0x2;
constexpr std::uint32_t INPUTEDIT_DEFAULT_MODE = 0x7;

class CInputEdit : public RichEditBox {
 public:
  CInputEdit() = default;
  ~CInputEdit() override = default;

  void SetMode(std::uint32_t mode) { mode_ = mode; }
  std::uint32_t GetMode() const { return mode_; }

  // The edit box's append (refused when full, trimmed to the maximum), the
  // text wrapped in bold markup under mode bit 0x2.
  void AppendText(const char* text) override;
  // Typed only with keyboard entry on and from a digit key (the row of
  // digits or the keypad's), read from the state's key code.
  void HandleCharEvent(const InputState& snapshot) override;
  // The edit keys work only with keyboard entry on.
  void HandleKeyEvent(const InputState& snapshot) override;
  // Focus, caret and no hint text; the edit is not brought to the front.
  void Activate() override;

  // Virtual-key codes 0x30-0x39 and 0x60-0x69.
  static bool IsDigitKey(std::uint32_t key);

 private:
  std::uint32_t mode_ = INPUTEDIT_DEFAULT_MODE;
};
