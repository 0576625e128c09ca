// The wait dialog's own small window on the desktop. The dialog itself (its
// text, timers and bar animation) lives on the communication thread; the
// desktop serves windows only on the UI thread, so the window is made there,
// hidden, before the communication thread starts, and the dialog hands it
// each new picture through a DesktopWaitView. The UI thread takes the
// latest picture from its message loop, and also from the waits of the
// start-up, which draw the window without dispatching any other message, so
// the dialog stays painted and animated while the UI thread waits for the
// server.
//
// Sections: picture / painter / window / view.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/comm_thread.h"
#include "platform/wait_bar.h"
#include "port/glyphs.h"
#include "port/image_decoder.h"
#include "port/presenter.h"
#include "port/window.h"

// ---- picture ----
// What the dialog shows.
struct WaitDialogPicture {
  bool shown = false;
  std::string text;        // GBK
  CWaitBar bar;            // the bar as it stands (colours and bands)
  std::string background;  // the bitmap file stretched over the dialog; empty: the button face
};

// ---- painter ----
// Draws the dialog into 32-bit pixels (0x00RRGGBB words, rows top down):
// the background, the text (black, wrapped at the text box's width) and the
// wait bar below it.
class WaitDialogPainter {
 public:
  static constexpr int kWidth = 310;
  static constexpr int kHeight = 79;
  static constexpr port::Rect kTextBox{25, 21, 286, 52};
  static constexpr port::Rect kBarBox{7, 56, 302, 72};
  static constexpr std::uint32_t kButtonFace = 0xF0F0F0;  // 0x00RRGGBB
  static constexpr int kTextHeight = 12;

  void Paint(const WaitDialogPicture& picture, std::vector<std::uint32_t>& pixels);

 private:
  void PaintBackground(const std::string& path, std::vector<std::uint32_t>& pixels);
  void PaintText(const std::string& text, std::vector<std::uint32_t>& pixels);

  std::string loadedPath_;
  std::unique_ptr<port::ImageDecoder> bitmap_;
  std::unique_ptr<port::GlyphFont> font_;
};

// ---- window ----
constexpr std::uint32_t WM_WAIT_WINDOW_REFRESH = port::WM_USER + 0x1E0;

class CWaitWindow : public port::Window {
 public:
  ~CWaitWindow() override;
  // Makes the hidden, disabled popup centred on the screen (UI thread).
  bool CreateHidden();
  // From any thread: the picture to show next.
  void Publish(const WaitDialogPicture& picture);
  // On the window's thread: shows or hides the window for the latest
  // picture and draws it. Dispatches nothing, so a wait may call it.
  void Refresh();

  // The last picture drawn and its pixels (kWidth x kHeight).
  const WaitDialogPicture& Current() const { return current_; }
  const std::vector<std::uint32_t>& Pixels() const { return pixels_; }

  std::intptr_t WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override;

 private:
  void Present();

  std::mutex mutex_;
  std::optional<WaitDialogPicture> pending_;  // under mutex_
  bool refreshPosted_ = false;                // under mutex_
  std::atomic<port::WindowHandle> target_{0};
  // On the window's thread only.
  WaitDialogPicture current_;
  WaitDialogPainter painter_;
  std::vector<std::uint32_t> pixels_;
  std::unique_ptr<port::Presenter> presenter_;
};

// ---- view ----
// The communication thread's side: every change of the dialog becomes a
// new picture for the window.
class DesktopWaitView : public WaitDialogView {
 public:
  explicit DesktopWaitView(CWaitWindow& window) : window_(window) {}
  void Show(const std::string& text) override;
  void Hide() override;
  void Paint(const CWaitBar& bar) override;
  void SetBackground(const std::string& path) override;

 private:
  CWaitWindow& window_;
  WaitDialogPicture picture_;
};
