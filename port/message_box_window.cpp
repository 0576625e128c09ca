/*
 * Draws a modal message box into a pixel buffer and runs it in a window of its own.
 * LayOutMessageBox turns the box into wrapped lines and rectangles, PaintMessageBox renders them,
 * and MessageBoxWindow repaints as input changes the hover, pressed and focus state. Open must
 * succeed before RunModal, which loops until WindowProc has recorded an answer, the window is gone
 * or a quit request comes. Painting and hit testing share the same rectangles, so a click lands on
 * what is drawn.
 */
#include "port/message_box_window.h"

#include <algorithm>
#include <cstdio>

#include "port/key_state.h"
#include "port/message_loop.h"
#include "port/text.h"
#include "port/window_backend.h"

namespace port {

// ---- layout -----------------------------------------------------------------------------------

namespace {

constexpr const char* kFace = "宋体";
constexpr const char* kEllipsis = "…";
constexpr int kBodyTop = 22;
constexpr int kBodyBottomMargin = 22;
constexpr int kIconGap = 14;
constexpr int kMinWidth = 240;
constexpr int kButtonPadding = 24;  // beside the label, both sides together
constexpr int kStripMargin = 12;    // right of the last button

// Marks that close a phrase: a line never starts with one.
bool IsClosingMark(std::string_view ch) {
  // Compared with a whole character as GbkCharSize cut it, so the trail byte of a Chinese
  // character cannot pass for an ASCII mark.
  static constexpr const char* kMarks[] = {"，", "。", "、", "；", "：", "？", "！", "）", "》", "」", "』",
                                           "】", "”", "’", "…", ",", ".", ";", ":", "?", "!", ")", "]", "}"};
  for (const char* mark : kMarks)
    if (ch == mark) return true;
  return false;
}

bool IsLatinWordByte(std::string_view ch) {
  // Digits and signs such as "/" count as part of a word too; the space and bytes from 0x80 up do
  // not.
  return ch.size() == 1 && static_cast<unsigned char>(ch[0]) > ' ' && static_cast<unsigned char>(ch[0]) < 0x80;
}

}  // namespace

int BoxTextWidth(std::string_view line, int height) {
  // Each cell's width follows from the height and the character's byte count alone, so text can be
  // measured without a font selected.
  int width = 0;
  for (std::size_t i = 0; i < line.size();) {
    const std::size_t n = GbkCharSize(line, i);
    width += GlyphCellWidth(height, n);
    i += n;
  }
  return width;
}

std::vector<std::string> WrapBoxText(std::string_view text, int height, int maxWidth) {
  std::vector<std::string> lines;
  std::string line;
  int width = 0;
  std::size_t space = std::string::npos;  // the last space of the line
  const auto endLine = [&] {
    lines.push_back(std::move(line));
    // A moved-from string has unspecified contents, so it is emptied before the next line is built
    // in it.
    line.clear();
    width = 0;
    space = std::string::npos;
  };
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      // "\r\n" is one line end of two bytes. Each line end closes a line even when it is empty, so
      // "a\n\nb" gives "a", "" and "b".
      i += (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
      endLine();
      continue;
    }
    const std::size_t n = GbkCharSize(text, i);
    std::string_view ch = text.substr(i, n);
    i += n;
    if (n == 1 && c == '\t') ch = " ";
    // `c` is still the original byte, so a tab, already replaced by a space in `ch`, has to be let
    // through by name.
    if (n == 1 && static_cast<unsigned char>(c) < ' ' && c != '\t') continue;
    const int w = GlyphCellWidth(height, n);
    // The check for an empty line keeps a character wider than maxWidth from leaving a blank line
    // above itself.
    if (width + w > maxWidth && !line.empty()) {
      if (IsClosingMark(ch)) {  // it stays with its phrase, past the edge
        line += ch;
        endLine();
        continue;
      }
      if (IsLatinWordByte(ch) && space != std::string::npos) {
        // The Latin word goes down whole.
        std::string rest = line.substr(space + 1);
        // Drops the breaking space as well. With "open mess" on the line and "a" next, space is 4:
        // "open" ends the line, "mess" starts the new one and the "a" is added to it below. All
        // that follows the space moves along.
        line.resize(space);
        endLine();
        line = std::move(rest);
        // endLine reset the width to 0, so the part carried over has to be measured again.
        width = BoxTextWidth(line, height);
      } else {
        endLine();
      }
      if (ch == " ") continue;  // no line starts with the space it broke at
    }
    // Taken before the append, so it is the index of the space itself.
    if (ch == " ") space = line.size();
    line += ch;
    width += w;
  }
  // Only a non-empty rest is added: "a\n" gives one line, and empty text gives none.
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

MessageBoxLayout LayOutMessageBox(const DesktopMessageBox& box, int maxHeight) {
  using L = MessageBoxLayout;
  L layout;
  layout.lines = WrapBoxText(box.text, L::kTextHeight, L::kMaxTextWidth);
  // What does not fit the screen is left out; the last line shown says so.
  const int chrome = kBodyTop + kBodyBottomMargin + L::kStripHeight;
  // Margins and strip take 22 + 22 + 50 = 94 pixels, so a maxHeight of 700 leaves (700 - 94) / 20
  // = 30 lines. One line is kept however small maxHeight is, and the box may then be higher than
  // asked: 100 still gives a box of at least 114.
  const auto maxLines = static_cast<std::size_t>(std::max(1, (maxHeight - chrome) / L::kLineHeight));
  if (layout.lines.size() > maxLines) {
    layout.lines.resize(maxLines);
    std::string& last = layout.lines.back();
    // What the text may take up once the ellipsis follows it within kMaxTextWidth.
    const int room = L::kMaxTextWidth - BoxTextWidth(kEllipsis, L::kTextHeight);
    while (!last.empty() && BoxTextWidth(last, L::kTextHeight) > room)
      last.resize(last.size() - ((last.size() >= 2 && IsGbkLeadByte(static_cast<unsigned char>(last[last.size() - 2])))
                                     ? 2
                                     : 1));
    last += kEllipsis;
  }

  int textWidth = 0;
  // Measured instead of taken as kMaxTextWidth: short text makes a narrower box, and a closing
  // mark set past the edge a wider one.
  for (const std::string& line : layout.lines) textWidth = std::max(textWidth, BoxTextWidth(line, L::kTextHeight));
  const int textHeight = static_cast<int>(layout.lines.size()) * L::kLineHeight;
  const bool icon = box.icon != MessageBoxIcon::kNone;
  const int bodyHeight = std::max(textHeight, icon ? L::kIconSize : 0);
  if (icon) layout.icon = Rect{L::kMargin, kBodyTop, L::kMargin + L::kIconSize, kBodyTop + L::kIconSize};
  // Text lower than the icon is centred beside it: one line of 20 against 32 starts at y = 22 + 6
  // = 28, with x = 20 + 32 + 14 = 66. Two lines make 40 and start at the top, 22.
  layout.text = Point{L::kMargin + (icon ? L::kIconSize + kIconGap : 0),
                      kBodyTop + (icon && textHeight < L::kIconSize ? (L::kIconSize - textHeight) / 2 : 0)};
  layout.stripTop = kBodyTop + bodyHeight + kBodyBottomMargin;
  layout.height = layout.stripTop + L::kStripHeight;

  std::vector<int> widths;
  int buttonsWidth = 0;
  for (const DesktopMessageBox::Button& b : box.buttons) {
    widths.push_back(std::max(L::kMinButtonWidth, BoxTextWidth(b.label, L::kTextHeight) + kButtonPadding));
    // The gap is counted before each button but the first: two of the least width make 80 + 10 +
    // 80 = 170.
    buttonsWidth += widths.back() + (widths.size() > 1 ? L::kButtonGap : 0);
  }
  // The widest of text, button row and kMinWidth decides. Two buttons of 80 need 170 + 24 = 194,
  // so with short text the box is 240 wide.
  layout.width = std::max({layout.text.x + textWidth + L::kMargin, buttonsWidth + 2 * kStripMargin, kMinWidth});
  // The row is set against the right edge: at 240 wide, x = 240 - 12 - 170 = 58, and the buttons
  // cover 58 to 138 and 148 to 228.
  int x = layout.width - kStripMargin - buttonsWidth;
  const int y = layout.stripTop + (L::kStripHeight - L::kButtonHeight) / 2;
  for (int w : widths) {
    layout.buttons.push_back(Rect{x, y, x + w, y + L::kButtonHeight});
    x += w + L::kButtonGap;
  }
  return layout;
}

// ---- painting ---------------------------------------------------------------------------------

namespace {

constexpr std::uint32_t kBody = 0xFFFFFF;
constexpr std::uint32_t kStrip = 0xF0F0F0;
constexpr std::uint32_t kStripLine = 0xDFDFDF;
constexpr std::uint32_t kInk = 0x000000;
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kFocusBlue = 0x0078D7;
constexpr int kSymbolHeight = 22;

// The picture being painted: pixels 0x00RRGGBB of a width and height.
class Picture {
 public:
  Picture(std::vector<std::uint32_t>& pixels, int width, int height) : pixels_(pixels), width_(width), height_(height) {
    // Sets the size and paints everything white, so nothing of an earlier picture remains. The
    // cast makes the product std::size_t, not int. The vector is held by reference and must
    // outlive the Picture.
    pixels_.assign(static_cast<std::size_t>(width) * height, kBody);
  }

  void Fill(const Rect& r, std::uint32_t colour) {
    // Right and bottom are exclusive, and the loop limits clip to the picture, so a rectangle may
    // reach past its edges.
    for (int y = std::max(0, r.top); y < std::min(height_, r.bottom); ++y)
      for (int x = std::max(0, r.left); x < std::min(width_, r.right); ++x) At(x, y) = colour;
  }
  // A one-pixel outline just inside the rectangle.
  void Outline(const Rect& r, std::uint32_t colour) {
    Fill(Rect{r.left, r.top, r.right, r.top + 1}, colour);
    Fill(Rect{r.left, r.bottom - 1, r.right, r.bottom}, colour);
    Fill(Rect{r.left, r.top, r.left + 1, r.bottom}, colour);
    Fill(Rect{r.right - 1, r.top, r.right, r.bottom}, colour);
  }
  // Covers the pixel with the colour by coverage (0..255).
  void Blend(int x, int y, std::uint32_t colour, unsigned coverage) {
    // Shape and Text do no clipping of their own and rely on this check before At indexes the
    // pixels.
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || coverage == 0) return;
    std::uint32_t& p = At(x, y);
    const auto mix = [&](int shift) {
      const unsigned a = (p >> shift) & 0xFF, b = (colour >> shift) & 0xFF;
      // Adding 127 rounds to the nearest value: black over white at coverage 127 gives (255 * 128
      // + 127) / 255 = 128. Coverage 255 gives the colour exactly.
      return ((a * (255 - coverage) + b * coverage + 127) / 255) << shift;
    };
    // All three channels are worked out from the old pixel before it is overwritten.
    p = mix(16) | mix(8) | mix(0);
  }
  // A shape given by a point test, anti-aliased by 4 x 4 samples a pixel.
  template <typename Inside>
  void Shape(const Rect& bounds, std::uint32_t colour, Inside inside) {
    for (int y = bounds.top; y < bounds.bottom; ++y)
      for (int x = bounds.left; x < bounds.right; ++x) {
        unsigned hits = 0;
        // The samples lie at 0.125, 0.375, 0.625 and 0.875 of the pixel in each direction, so none
        // falls on a pixel border.
        for (int sy = 0; sy < 4; ++sy)
          for (int sx = 0; sx < 4; ++sx) hits += inside(x + (sx + 0.5) / 4, y + (sy + 0.5) / 4) ? 1 : 0;
        // Scales the hits to coverage: 16 give 255, and 8 give 2040 / 16 = 127.
        Blend(x, y, colour, hits * 255 / 16);
      }
  }
  // GBK text with its top-left at (x, y) in the font's selected style.
  void Text(GlyphFont& font, std::string_view text, int x, int y, std::uint32_t colour) {
    for (std::size_t i = 0; i < text.size();) {
      const std::size_t n = GbkCharSize(text, i);
      const GlyphCell& cell = font.Render(text.data() + i, n);
      for (int cy = 0; cy < cell.height; ++cy)
        for (int cx = 0; cx < cell.width; ++cx) Blend(x + cx, y + cy, colour, cell.At(cx, cy));
      // Advances by the rendered cell, while the layout measures with GlyphCellWidth; the two must
      // agree, or centred labels and line ends shift.
      x += cell.width;
      i += n;
    }
  }

 private:
  std::uint32_t& At(int x, int y) { return pixels_[static_cast<std::size_t>(y) * width_ + x]; }

  std::vector<std::uint32_t>& pixels_;
  int width_;
  int height_;
};

// The icon: a red disc with a cross (error), an amber triangle with "!"
// (warning), a blue disc with "i" (information) or "?" (question).
void PaintIcon(Picture& picture, GlyphFont& font, MessageBoxIcon icon, const Rect& r) {
  if (icon == MessageBoxIcon::kNone) return;
  const double cx = (r.left + r.right) / 2.0, cy = (r.top + r.bottom) / 2.0, radius = (r.right - r.left) / 2.0;
  const auto disc = [&](double x, double y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius; };
  const char* symbol = "i";
  std::uint32_t ink = kWhite;
  switch (icon) {
    case MessageBoxIcon::kError:
      picture.Shape(r, 0xE81123, disc);
      symbol = "×";
      break;
    case MessageBoxIcon::kWarning: {
      // Edges of the triangle (top, bottom right, bottom left), inside on the left of each.
      const double top = r.top + 1.0, bottom = r.bottom - 2.0, left = r.left + 0.5, right = r.right - 0.5;
      const auto side = [](double ax, double ay, double bx, double by, double x, double y) {
        // The cross product of the edge and the line to the point. With y growing downwards it is
        // not negative on the inner side only while the corners go top, bottom right, bottom left;
        // a point is in the triangle when all three edges agree.
        return (bx - ax) * (y - ay) - (by - ay) * (x - ax) >= 0;
      };
      picture.Shape(r, 0xFFB900, [&](double x, double y) {
        return side(cx, top, right, bottom, x, y) && side(right, bottom, left, bottom, x, y) &&
               side(left, bottom, cx, top, x, y);
      });
      symbol = "!";
      ink = kInk;
      break;
    }
    case MessageBoxIcon::kInformation:
      picture.Shape(r, 0x1E78D7, disc);
      break;
    case MessageBoxIcon::kQuestion:
      picture.Shape(r, 0x1E78D7, disc);
      symbol = "?";
      break;
    case MessageBoxIcon::kNone:
      break;
  }
  // Leaves the font in the symbol's style, so whoever draws text next must select its own.
  font.Select(GlyphStyle{kFace, kSymbolHeight, 700});
  const int width = BoxTextWidth(symbol, kSymbolHeight);
  picture.Text(font, symbol, static_cast<int>(cx) - width / 2, static_cast<int>(cy) - kSymbolHeight / 2 + 1, ink);
}

void PaintButton(Picture& picture, GlyphFont& font, const DesktopMessageBox::Button& button, const Rect& r,
                 bool hover, bool pressed, bool focus) {
  std::uint32_t face = 0xE1E1E1, border = 0xADADAD;
  if (pressed) {
    face = 0xCCE4F7;
    border = 0x005499;
  } else if (hover) {
    face = 0xE5F1FB;
    border = kFocusBlue;
  }
  picture.Fill(r, face);
  // A pressed button keeps its dark border even with the focus; the blue then shows only in the
  // inner outline below. Focus without a press gives a blue frame two pixels thick.
  picture.Outline(r, focus && !pressed ? kFocusBlue : border);
  if (focus) picture.Outline(Rect{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, kFocusBlue);
  const int h = MessageBoxLayout::kTextHeight;
  const int x = r.left + (r.right - r.left - BoxTextWidth(button.label, h)) / 2;
  const int y = r.top + (r.bottom - r.top - h) / 2;
  picture.Text(font, button.label, x, y, kInk);
}

}  // namespace

void PaintMessageBox(const DesktopMessageBox& box, const MessageBoxLayout& layout, const MessageBoxButtonState& state,
                     GlyphFont& font, std::vector<std::uint32_t>& pixels) {
  using L = MessageBoxLayout;
  Picture picture(pixels, layout.width, layout.height);
  picture.Fill(Rect{0, layout.stripTop, layout.width, layout.height}, kStrip);
  picture.Fill(Rect{0, layout.stripTop, layout.width, layout.stripTop + 1}, kStripLine);
  PaintIcon(picture, font, box.icon, layout.icon);
  // Has to come after PaintIcon, which may have switched the font to the symbol's height.
  font.Select(GlyphStyle{kFace, L::kTextHeight});
  // Centres the glyphs in their line: (20 - 14) / 2 = 3 pixels above them.
  const int lead = (L::kLineHeight - L::kTextHeight) / 2;
  for (std::size_t i = 0; i < layout.lines.size(); ++i)
    picture.Text(font, layout.lines[i], layout.text.x, layout.text.y + static_cast<int>(i) * L::kLineHeight + lead, kInk);
  // Bounded by both lists, so a layout with fewer rectangles than the box has buttons is not read
  // past its end.
  for (std::size_t i = 0; i < box.buttons.size() && i < layout.buttons.size(); ++i) {
    const int index = static_cast<int>(i);
    PaintButton(picture, font, box.buttons[i], layout.buttons[i], state.hover == index, state.pressed == index,
                state.focus == index);
  }
}

// ---- the window -------------------------------------------------------------------------------

MessageBoxWindow::MessageBoxWindow(DesktopMessageBox box) : box_(std::move(box)) {
  // If several buttons are marked for Enter, the last one gets the focus; if none is, the first
  // does. A box without buttons keeps -1.
  for (std::size_t i = 0; i < box_.buttons.size(); ++i)
    if (box_.buttons[i].enterKey) state_.focus = static_cast<int>(i);
  if (state_.focus < 0 && !box_.buttons.empty()) state_.focus = 0;
}

// Called here while WindowProc still resolves to this class and its members exist; in the base
// destructor neither holds. After RunModal this is a second call.
MessageBoxWindow::~MessageBoxWindow() { Destroy(); }

bool MessageBoxWindow::Open() {
  // Tried before anything is created, so a failure leaves no window behind.
  if (!font_.Select(GlyphStyle{kFace, MessageBoxLayout::kTextHeight})) {
    std::fprintf(stderr, "message box: no font for its text: %s\n", font_.ErrorText().c_str());
    return false;
  }
  const Rect work = GetWorkArea();
  // Holds back 44 pixels of the work area: one 1040 high lays out for 996, which allows (996 - 94)
  // / 20 = 45 lines.
  layout_ = LayOutMessageBox(box_, work.bottom - work.top - 2 * kBodyTop);
  // Centred on the owner where it shows, else on the work area; never off it.
  Rect around = work;
  Rect owner;
  if (box_.owner != 0 && IsWindowVisible(box_.owner) && !IsIconic(box_.owner) && port::GetWindowRect(box_.owner, owner))
    around = owner;
  int left = around.left + (around.right - around.left - layout_.width) / 2;
  int top = around.top + (around.bottom - around.top - layout_.height) / 2;
  // The lower bound is applied last, so a box larger than the work area keeps its left and top
  // edges visible. On a work area from 0 to 800, a box 300 wide at 600 moves to 500.
  left = std::max(work.left, std::min(left, work.right - layout_.width));
  top = std::max(work.top, std::min(top, work.bottom - layout_.height));

  WindowClass windowClass;
  windowClass.name = "#32770";  // the dialogs' class
  windowClass.cursor = LoadCursor(IDC_ARROW);
  if (!Create(windowClass, box_.caption, WS_CAPTION, Rect{left, top, left + layout_.width, top + layout_.height}))
    return false;
  if (box_.owner != 0) SetWindowOwner(handle(), box_.owner);
  presenter_ = CreateWindowPresenter(*this);
  // Fills the pixels before the window is shown; Present draws nothing while they are empty.
  Repaint();
  return true;
}

int MessageBoxWindow::RunModal() {
  if (!IsCreated()) return kClosed;
  const WindowHandle owner = IsWindow(box_.owner) ? box_.owner : 0;
  // Notes whether this box is the one to disable the owner. An owner that was disabled already,
  // say by another modal box, stays so afterwards.
  const bool disabled = owner != 0 && IsWindowEnabled(owner);
  // Read before the box takes the focus, as it is what gets the focus back.
  const WindowHandle focusBefore = GetFocus();
  if (disabled) EnableWindow(owner, false);
  Show(SW_SHOW);
  SetForegroundWindow(handle());
  SetFocus(handle());
  // Also returns on a quit request, which RunModalLoop posts again for the outer loop; nothing has
  // been answered then, and the result is kClosed.
  RunModalLoop([this] { return answered_ || !IsCreated(); });
  // The owner takes input and the focus again before the box goes, so the
  // desktop hands the focus back to it.
  if (disabled) EnableWindow(owner, true);
  // Handlers that ran during the loop may have destroyed that window, hence the new check.
  if (focusBefore != 0 && IsWindow(focusBefore)) {
    SetForegroundWindow(focusBefore);
    SetFocus(focusBefore);
  }
  Destroy();
  return answered_ ? answer_ : kClosed;
}

int MessageBoxWindow::ButtonAt(std::intptr_t pointParam) const {
  const int x = PointParamX(pointParam), y = PointParamY(pointParam);
  for (std::size_t i = 0; i < layout_.buttons.size(); ++i)
    if (PtInRect(layout_.buttons[i], x, y)) return static_cast<int>(i);
  // The same -1 that MessageBoxButtonState uses for none, so WM_MOUSEMOVE can store the result as
  // it is.
  return -1;
}

int MessageBoxWindow::EscapeButton() const {
  for (std::size_t i = 0; i < box_.buttons.size(); ++i)
    if (box_.buttons[i].escapeKey) return static_cast<int>(i);
  return -1;
}

void MessageBoxWindow::MoveFocus(int step) {
  const int count = static_cast<int>(box_.buttons.size());
  if (count == 0) return;
  // Adding count keeps the remainder from going negative: with 3 buttons, focus 0 and step -1 give
  // 2, and focus 2 and step 1 give 0.
  state_.focus = ((state_.focus < 0 ? 0 : state_.focus) + step + count) % count;
  Repaint();
}

void MessageBoxWindow::Answer(int answer) {
  // The first answer stands; a later one changes nothing.
  if (answered_) return;
  answered_ = true;
  answer_ = answer;
}

void MessageBoxWindow::Repaint() {
  // Draws the whole picture at once, but only into memory; it reaches the desktop with the next
  // WM_PAINT.
  PaintMessageBox(box_, layout_, state_, font_, pixels_);
  if (IsCreated()) Invalidate(nullptr, false);
}

void MessageBoxWindow::Present() {
  // A paint may come before Open has made the presenter and the first picture.
  if (!presenter_ || pixels_.empty()) return;
  const PresentFrame frame{pixels_.data(), layout_.width, layout_.height, 32};
  const Rect all{0, 0, layout_.width, layout_.height};
  presenter_->Present(frame, &all, 1);
}

std::intptr_t MessageBoxWindow::WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
  switch (message) {
    case WM_ERASEBKGND:
      return 1;  // the picture covers everything
    case WM_PAINT:
      // The pair marks the window as painted; without it the window would go on needing a paint
      // and the loop would keep delivering WM_PAINT.
      BeginPaint();
      Present();
      EndPaint();
      return 0;
    case WM_MOUSEMOVE: {
      const int hit = ButtonAt(lParam);
      // Moves within one button change nothing and cost no repaint.
      if (hit != state_.hover) {
        state_.hover = hit;
        Repaint();
      }
      return 0;
    }
    case WM_LBUTTONDOWN: {
      const int hit = ButtonAt(lParam);
      if (hit >= 0) {
        state_.pressed = state_.focus = hit;
        // With the capture the release arrives here even when the pointer has left the window, so
        // a press cannot stay stuck.
        SetCapture(handle());
        Repaint();
      }
      return 0;
    }
    case WM_LBUTTONUP: {
      const int pressed = state_.pressed;
      if (pressed < 0) return 0;
      // Cleared before ReleaseCapture, which can bring WM_CAPTURECHANGED at once; that handler
      // then finds no press to drop. The local copy keeps the index for the test below.
      state_.pressed = -1;
      ReleaseCapture();
      Repaint();
      // A press counts where it is let go on the same button.
      if (ButtonAt(lParam) == pressed) Answer(box_.buttons[static_cast<std::size_t>(pressed)].answer);
      return 0;
    }
    case WM_CAPTURECHANGED:
      // The capture went elsewhere during a press: the press is dropped without an answer.
      if (state_.pressed >= 0) {
        state_.pressed = -1;
        Repaint();
      }
      return 0;
    case WM_KEYDOWN:
      switch (wParam) {
        case VK_RETURN:
        case VK_SPACE:
          // The focus is -1 only in a box without buttons, where these keys do nothing.
          if (state_.focus >= 0) Answer(box_.buttons[static_cast<std::size_t>(state_.focus)].answer);
          break;
        case VK_ESCAPE:
          // Does nothing when no button is marked for Escape. DescribeMessageBox marks the one
          // ClosedBoxAnswer names, so a yes/no box answers No.
          if (const int escape = EscapeButton(); escape >= 0)
            Answer(box_.buttons[static_cast<std::size_t>(escape)].answer);
          break;
        case VK_TAB:
          MoveFocus((HeldModifierKeys() & kModShift) ? -1 : 1);
          break;
        case VK_LEFT:
        case VK_UP:
          MoveFocus(-1);
          break;
        case VK_RIGHT:
        case VK_DOWN:
          MoveFocus(1);
          break;
        default:
          break;
      }
      return 0;
    case WM_CLOSE:
      // Leaves the window standing until RunModal has enabled the owner again.
      // SdlMessageBox::TryShow later turns kClosed into the closing answer of the button set.
      Answer(kClosed);  // the loop ends and the window goes with it
      return 0;
    default:
      return DefWindowProc(message, wParam, lParam);
  }
}

// ---- showing ----------------------------------------------------------------------------------

bool ShowMessageBoxWindow(const DesktopMessageBox& box, int& chosen) {
  if (!CurrentWindowBackend().ServesThisThread()) return false;
  MessageBoxWindow window(box);
  // On failure `chosen` is untouched, and the destructor removes a window that was made but has no
  // native one.
  if (!window.Open() || window.GetNativeWindow() == nullptr) return false;
  // May be kClosed, the -1 that DesktopBoxShower uses for a box closed without a button.
  chosen = window.RunModal();
  return true;
}

}  // namespace port
