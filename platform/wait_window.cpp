/*
 * Draws the wait dialog into a pixel buffer and brings it to a popup window. The view keeps one
 * picture (text, bar, background, shown flag) and hands a full copy to Publish on every change.
 * Publish stores it under the mutex and posts a refresh message; the window then takes the newest
 * picture, paints it, shows or hides itself and presents the pixels. CreateHidden has to succeed
 * before pictures can reach the screen.
 */
#include "platform/wait_window.h"

#include <algorithm>

#include "platform/ksl_log.h"
#include "port/files.h"

namespace {

// A disabled popup takes no mouse or keyboard input, so the dialog only displays.
constexpr std::uint32_t kWaitWindowStyle = port::WS_POPUP | port::WS_DISABLED;

// A Windows colour (0x00BBGGRR) as a pixel (0x00RRGGBB).
std::uint32_t ToPixel(std::uint32_t colour) {
  // Red and blue change places and green stays: 0x00112233 becomes 0x00332211.
  return ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
}

// Lets the bar draw into the dialog's pixels. It holds only a reference, so the buffer must
// outlive it and already have its full size.
class PixelCanvas : public WaitBarCanvas {
 public:
  explicit PixelCanvas(std::vector<std::uint32_t>& pixels) : pixels_(pixels) {}
  void FillRect(const port::Rect& rect, std::uint32_t colour) override {
    const std::uint32_t pixel = ToPixel(colour);
    // The rectangle is clipped to the dialog, so a band reaching outside it cannot write past the
    // buffer.
    for (int y = std::max(0, rect.top); y < std::min(WaitDialogPainter::kHeight, rect.bottom); ++y)
      for (int x = std::max(0, rect.left); x < std::min(WaitDialogPainter::kWidth, rect.right); ++x)
        pixels_[static_cast<std::size_t>(y) * WaitDialogPainter::kWidth + x] = pixel;
  }

 private:
  std::vector<std::uint32_t>& pixels_;
};

// Covers the pixel with black by the coverage.
std::uint32_t Ink(std::uint32_t pixel, std::uint8_t coverage) {
  // Coverage 0 leaves the channel as it is and 255 makes it 0; a channel of 200 under coverage 128
  // becomes 200 * 127 / 255 = 99.
  auto channel = [&](int shift) { return (((pixel >> shift) & 0xFF) * (255u - coverage) / 255u) << shift; };
  return channel(16) | channel(8) | channel(0);
}

}  // namespace

// ---- painter ------------------------------------------------------------------------

void WaitDialogPainter::Paint(const WaitDialogPicture& picture, std::vector<std::uint32_t>& pixels) {
  // Gives the buffer its full size, which the later steps index without checking, and a plain face
  // for when there is no background. Each step draws over the one before, so the bar comes last.
  pixels.assign(static_cast<std::size_t>(kWidth) * kHeight, kButtonFace);
  PaintBackground(picture.background, pixels);
  PaintText(picture.text, pixels);
  PixelCanvas canvas(pixels);
  picture.bar.Paint(canvas, kBarBox);
}

void WaitDialogPainter::PaintBackground(const std::string& path, std::vector<std::uint32_t>& pixels) {
  if (path != loadedPath_) {
    // The path is remembered before the file is read, so a missing or broken background is not
    // tried again on every repaint, only after a different path was set.
    loadedPath_ = path;
    bitmap_.reset();
    std::string bytes;
    if (!path.empty() && port::ReadWholeFile(path, bytes)) {
      auto decoder = std::make_unique<port::ImageDecoder>(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                                          bytes.size(), port::kImageFormatBmp);
      if (decoder->IsValid() && decoder->GetWidth() > 0 && decoder->GetHeight() > 0)
        bitmap_ = std::move(decoder);
      else
        KslLog("wait dialog: background %s cannot be decoded", path.c_str());
    }
  }
  if (!bitmap_) return;
  // Stretched over the whole dialog.
  const long w = static_cast<long>(bitmap_->GetWidth()), h = static_cast<long>(bitmap_->GetHeight());
  for (int y = 0; y < kHeight; ++y) {
    // Image rows count from the bottom, so the top line of the dialog reads row h - 1. With h =
    // 100, the line halfway down gives 99 - 50 = row 49.
    const long row = h - 1 - static_cast<long>(y) * h / kHeight;
    for (int x = 0; x < kWidth; ++x) {
      port::ImageColor c = bitmap_->GetPixelColor(static_cast<long>(x) * w / kWidth, row, false);
      pixels[static_cast<std::size_t>(y) * kWidth + x] = (std::uint32_t{c.red} << 16) | (c.green << 8) | c.blue;
    }
  }
}

void WaitDialogPainter::PaintText(const std::string& text, std::vector<std::uint32_t>& pixels) {
  if (text.empty()) return;
  // The font is made at the first non-empty text and then kept, so a failed selection is logged
  // once and not at every repaint.
  if (!font_) {
    font_ = std::make_unique<port::GlyphFont>();
    if (!font_->Select(port::GlyphStyle{"宋体", kTextHeight}))
      KslLog("wait dialog: no font for its text (%s)", font_->ErrorText().c_str());
  }
  int x = kTextBox.left, y = kTextBox.top;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // A carriage return is skipped and only the line feed moves down, so a CR LF pair counts as
    // one line break.
    if (lead == '\r' || lead == '\n') {
      if (lead == '\n') {
        x = kTextBox.left;
        y += kTextHeight + 2;
      }
      ++i;
      continue;
    }
    // A byte from 0x81 up starts a two-byte character. If it is the last byte of the text it is
    // taken alone, so nothing is read past the end.
    const std::size_t count = lead >= 0x81 && i + 1 < text.size() ? 2 : 1;
    const int cellWidth = port::GlyphCellWidth(kTextHeight, count);
    if (x + cellWidth > kTextBox.right) {
      x = kTextBox.left;
      y += kTextHeight + 2;
    }
    if (y + kTextHeight > kTextBox.bottom) break;  // the box shows what fits
    const port::GlyphCell& cell = font_->Render(text.data() + i, count);
    for (int cy = 0; cy < cell.height; ++cy)
      for (int cx = 0; cx < cell.width && x + cx < kWidth; ++cx)
        if (std::uint8_t coverage = cell.At(cx, cy)) {
          std::uint32_t& pixel = pixels[static_cast<std::size_t>(y + cy) * kWidth + x + cx];
          pixel = Ink(pixel, coverage);
        }
    x += cellWidth;
    i += count;
  }
}

// ---- window ---------------------------------------------------------------------------

CWaitWindow::~CWaitWindow() {
  // Cleared before the window goes, so a Publish that loads the target during Destroy no longer
  // gets the old handle.
  target_ = 0;
  Destroy();
}

bool CWaitWindow::CreateHidden() {
  const port::Rect screen = port::GetScreenRect();
  const int left = screen.left + (screen.right - screen.left - WaitDialogPainter::kWidth) / 2;
  const int top = screen.top + (screen.bottom - screen.top - WaitDialogPainter::kHeight) / 2;
  port::WindowClass windowClass;
  windowClass.name = "CommDlg";
  if (!Create(windowClass, "", kWaitWindowStyle,
              port::Rect{left, top, left + WaitDialogPainter::kWidth, top + WaitDialogPainter::kHeight}))
    return false;
  presenter_ = port::CreateWindowPresenter(*this);
  target_ = handle();
  return true;
}

// A newer picture replaces one still waiting: three calls before the window handles its message
// lead to one refresh, which paints the third picture. The lock is released before posting.
void CWaitWindow::Publish(const WaitDialogPicture& picture) {
  bool post = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    pending_ = picture;
    post = !refreshPosted_;
    refreshPosted_ = true;
  }
  // One refresh waits at a time; a wait loop may take the picture first.
  if (post && !port::PostMessage(target_.load(), WM_WAIT_WINDOW_REFRESH, 0, 0)) {
    // Without this reset the flag would stay set after a failed post, and no later picture would
    // post a refresh.
    std::lock_guard<std::mutex> lock(mutex_);
    refreshPosted_ = false;
  }
}

// Takes the waiting picture under the lock but paints outside it, so a publisher is not held up by
// the drawing.
void CWaitWindow::Refresh() {
  std::optional<WaitDialogPicture> next;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    next.swap(pending_);
  }
  // Finding nothing is normal when a direct call took the picture before the posted message
  // arrived.
  if (!next || !IsCreated()) return;
  const bool wasShown = current_.shown;
  current_ = std::move(*next);
  painter_.Paint(current_, pixels_);
  // The window is shown or hidden only when the flag changes, so bar ticks just repaint.
  if (current_.shown != wasShown) Show(current_.shown ? port::SW_SHOW : port::SW_HIDE);
  if (current_.shown) Present();
}

void CWaitWindow::Present() {
  // A paint message can come before the first picture, when the buffer is still empty.
  if (!presenter_ || pixels_.empty()) return;
  port::PresentFrame frame{pixels_.data(), WaitDialogPainter::kWidth, WaitDialogPainter::kHeight, 32};
  const port::Rect all{0, 0, WaitDialogPainter::kWidth, WaitDialogPainter::kHeight};
  presenter_->Present(frame, &all, 1);
}

std::intptr_t CWaitWindow::WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
  switch (message) {
    case WM_WAIT_WINDOW_REFRESH: {
      {
        std::lock_guard<std::mutex> lock(mutex_);
        // Cleared before the refresh, so a picture published during painting posts its own
        // message; cleared afterwards, that picture could be left waiting.
        refreshPosted_ = false;
      }
      Refresh();
      return 0;
    }
    case port::WM_ERASEBKGND:
      return 1;  // the picture covers everything
    case port::WM_PAINT:
      // BeginPaint marks the area as drawn; without it Windows would keep sending paint messages.
      BeginPaint();
      Present();
      EndPaint();
      return 0;
    default:
      return DefWindowProc(message, wParam, lParam);
  }
}

// ---- view ---------------------------------------------------------------------------------

void DesktopWaitView::Show(const std::string& text) {
  picture_.shown = true;
  picture_.text = text;
  window_.Publish(picture_);
}

void DesktopWaitView::Hide() {
  // The text, bar and background stay in the picture, so the next Show needs only a text.
  picture_.shown = false;
  window_.Publish(picture_);
}

void DesktopWaitView::Paint(const CWaitBar& bar) {
  // The bar is copied, so later ticks of the caller's bar change nothing here until it is painted
  // again. While the dialog is hidden this does not show it.
  picture_.bar = bar;
  window_.Publish(picture_);
}

void DesktopWaitView::SetBackground(const std::string& path) {
  picture_.background = path;
  window_.Publish(picture_);
}
