/*
 * Filters input to the rich edit box by its mode bits: typed characters and edit keys need the
 * keyboard bit, while appended text passes without it and is not checked for digits.
 */
#include "panels/input_edit.h"

#include <string>

bool CInputEdit::IsDigitKey(std::uint32_t key) {
  return (key >= 0x30 && key <= 0x39) || (key >= 0x60 && key <= 0x69);
}

void CInputEdit::AppendText(const char* text) {
  if (!text || !*text) return;
  // Empty text has already returned, so no bold markup is appended around nothing.
  if (mode_ & INPUTEDIT_BOLD) {
    const std::string bold = std::string("<e=b>") + text + "<>";
    RichEditBox::AppendText(bold.c_str());
    return;
  }
  RichEditBox::AppendText(text);
}

void CInputEdit::HandleCharEvent(const InputState& snapshot) {
  if ((mode_ & INPUTEDIT_KEYBOARD) && IsDigitKey(snapshot.keyDown)) RichEditBox::HandleCharEvent(snapshot);
}

void CInputEdit::HandleKeyEvent(const InputState& snapshot) {
  if (mode_ & INPUTEDIT_KEYBOARD) RichEditBox::HandleKeyEvent(snapshot);
}

void CInputEdit::Activate() {
  SetFocus(GetId());
  UpdateCaret(CaretElement());
  DropPlaceholder();
}
