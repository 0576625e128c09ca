// The desktop's message box, drawn by the program itself: a small window of
// the desktop with the caption as its title, the icon at the left, the text
// in the program's glyphs (port/glyphs.h) wrapped at a readable width, and
// the buttons in a row at the bottom right on a grey strip, as a Windows
// box lays them out.
//
// The box is modal on the thread that shows it: its owner is disabled and
// the thread's message loop runs (the owner's timers fire, its paints are
// made, its input waits) until the box is answered. A click on a button
// (pressed and released on it) answers with that button; Enter and Space
// press the button with the focus (at first the default one), Tab and the
// arrow keys move the focus; Escape and closing the window give the
// cancelling answer. A quit request or the window's end ends the box as
// closed. The owner gets its input and the focus back before the box goes.
//
// Sections: layout / painting / the window / showing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "port/glyphs.h"
#include "port/message_box_sdl.h"
#include "port/presenter.h"
#include "port/window.h"

namespace port {

// ---- layout ----

// The text's lines: broken at line ends ("\r\n", "\n" or "\r") and where a
// line would pass maxWidth pixels: before the character that passes it, at
// the last space for a Latin word, and never before a closing punctuation
// mark (it stays at the end of its line). Tabs count as a space; other
// control characters are left out. Cells are as wide as port/glyphs.h makes
// them at the height.
std::vector<std::string> WrapBoxText(std::string_view text, int height, int maxWidth);
// The width in pixels of a GBK line at the height.
int BoxTextWidth(std::string_view line, int height);

struct MessageBoxLayout {
  static constexpr int kTextHeight = 14;  // the font's height
  static constexpr int kLineHeight = 20;
  static constexpr int kMaxTextWidth = 420;
  static constexpr int kMargin = 20;
  static constexpr int kIconSize = 32;
  static constexpr int kButtonHeight = 26;
  static constexpr int kMinButtonWidth = 80;
  static constexpr int kButtonGap = 10;
  static constexpr int kStripHeight = kButtonHeight + 24;

  int width = 0;
  int height = 0;
  Rect icon;                       // empty without an icon
  Point text;                      // where the first line starts
  std::vector<std::string> lines;  // GBK
  int stripTop = 0;                // the button strip, to the bottom
  std::vector<Rect> buttons;       // left to right
};

// The box laid out, at most maxHeight pixels high: lines that do not fit are
// left out, the last one shown ending in "…".
MessageBoxLayout LayOutMessageBox(const DesktopMessageBox& box, int maxHeight);

// ---- painting ----

// What the buttons show besides their label: the pointer over one, one
// held down, the one with the focus (each an index, -1 for none).
struct MessageBoxButtonState {
  int hover = -1;
  int pressed = -1;
  int focus = -1;
};

// Draws the box into 32-bit pixels (0x00RRGGBB, rows top down, the
// layout's size): the white body with the icon and black text, the grey
// strip with the buttons.
void PaintMessageBox(const DesktopMessageBox& box, const MessageBoxLayout& layout, const MessageBoxButtonState& state,
                     GlyphFont& font, std::vector<std::uint32_t>& pixels);

// ---- the window ----

class MessageBoxWindow : public Window {
 public:
  // The answer of a box closed without a button.
  static constexpr int kClosed = -1;

  explicit MessageBoxWindow(DesktopMessageBox box);
  ~MessageBoxWindow() override;

  // Makes the window, hidden, centred on the owner (else on the work area)
  // and kept within the work area. False when no font can draw its text or
  // the window cannot be made.
  bool Open();
  // Shows the box and waits for its answer in a modal loop, the owner
  // disabled meanwhile; then the window goes. The chosen button's answer,
  // or kClosed.
  int RunModal();

  std::intptr_t WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override;

  const MessageBoxLayout& Layout() const { return layout_; }
  const MessageBoxButtonState& ButtonState() const { return state_; }
  // The picture as last painted (the layout's size).
  const std::vector<std::uint32_t>& Pixels() const { return pixels_; }
  bool IsAnswered() const { return answered_; }

 private:
  int ButtonAt(std::intptr_t pointParam) const;
  int EscapeButton() const;
  void MoveFocus(int step);
  void Answer(int answer);
  void Repaint();
  void Present();

  DesktopMessageBox box_;
  MessageBoxLayout layout_;
  MessageBoxButtonState state_;
  GlyphFont font_;
  std::vector<std::uint32_t> pixels_;
  std::unique_ptr<Presenter> presenter_;
  bool answered_ = false;
  int answer_ = kClosed;
};

// ---- showing ----

// The desktop box shower of SdlMessageBox: the box window on this thread.
// False (nothing shown) on a thread the desktop does not serve, or where
// the box gets no desktop window or no font.
bool ShowMessageBoxWindow(const DesktopMessageBox& box, int& chosen);

}  // namespace port
