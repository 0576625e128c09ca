// CGameCommThread: the client's second message-loop thread. It owns the
// game connection's notices (every WM_KSL_NOTIFY of the socket arrives here
// and is posted on, unchanged, to the frame window), and it hosts the wait
// dialog CCommDlg, which stays painted and animated while the UI thread is
// blocked in a request or a wait.
//
// The UI thread talks to it only by posted thread messages; heap blocks
// change owner with the message (wait texts are freed here, notice blocks
// by the frame window, or here when there is no frame window to take them).
//
// Sections: messages / wait dialog / thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "platform/wait_bar.h"
#include "port/message_queue.h"
#include "port/window.h"

// ---- messages ----
constexpr std::uint32_t WM_COMM_SET_TARGET = 0x854D;  // wParam: the frame window
constexpr std::uint32_t WM_COMM_QUIT = 0x854E;
constexpr std::uint32_t WM_COMM_WAIT_TEXT = 0x8550;   // wParam: heap text (NewWaitText) or 0; lParam: seconds
constexpr std::uint32_t WM_COMMDLG_SKIN = 0x85B4;     // wParam: heap path (NewWaitText)

// A heap copy of a text for WM_COMM_WAIT_TEXT; the receiver frees it with
// FreeWaitText.
std::uintptr_t NewWaitText(const std::string& text);
void FreeWaitText(std::uintptr_t block);

// ---- wait dialog ----
// What the wait dialog shows on: a desktop window, the terminal, or a
// recorder in tests. Called on the communication thread only.
class WaitDialogView {
 public:
  virtual ~WaitDialogView() = default;
  virtual void Show(const std::string& text) = 0;  // GBK
  virtual void Hide() = 0;
  // The dialog and its bar are drawn again (on every bar tick while shown).
  virtual void Paint(const CWaitBar& bar) = 0;
  // The skin's background bitmap file; empty: the plain button face.
  virtual void SetBackground(const std::string& /*path*/) {}
};

// The wait dialog's default look: the bar's skin colours.
constexpr std::uint32_t WAIT_BAR_DEFAULT_FG = 0x1A462E;
constexpr std::uint32_t WAIT_BAR_DEFAULT_BG = 0x429473;

class CCommDlg : public port::Window {
 public:
  static constexpr std::uintptr_t kAutoHideTimer = 100;
  static constexpr std::uint32_t kBarIntervalMs = 200;

  explicit CCommDlg(WaitDialogView& view) : view_(view) {}
  ~CCommDlg() override;

  // Makes the (hidden) dialog on the calling thread and loads the skin.
  bool CreateDialog(const std::string& skinIniPath);
  // Shows the text; with seconds, hides itself after them. A new text
  // does not cancel an earlier auto-hide.
  void ShowText(const std::string& text, int seconds);
  void HideDialog();
  // [BitmapResource] CommDlgBK (the background bitmap's file, beside the
  // ini) and [CommColors] WaitBarfg / WaitBarbg.
  void LoadSkin();

  bool IsShown() const { return shown_; }
  const std::string& Text() const { return text_; }
  const std::string& BackgroundPath() const { return background_; }
  const CWaitBar& Bar() const { return bar_; }

  std::intptr_t WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override;

 private:
  WaitDialogView& view_;
  CWaitBar bar_;
  std::uintptr_t autoHideTimer_ = 0;
  std::string skinIni_;
  std::string background_;
  std::string text_;
  bool shown_ = false;
};

// ---- thread ----
class CGameCommThread {
 public:
  explicit CGameCommThread(WaitDialogView& view) : view_(view) {}
  ~CGameCommThread();
  CGameCommThread(const CGameCommThread&) = delete;
  CGameCommThread& operator=(const CGameCommThread&) = delete;

  // Starts the thread and waits until it takes messages; false when it
  // could not be started.
  bool Start(const std::string& skinIniPath);
  // Asks the thread to end (WM_COMM_QUIT) and joins it.
  void Stop();
  bool IsRunning() const { return thread_.joinable(); }
  // The thread's queue: owner of the connection's notices, receiver of
  // the messages above.
  port::MessageTarget ThreadTarget() const { return target_; }

 private:
  void Run(const std::string& skinIniPath);
  void OnThreadMessage(const port::QueuedMessage& message);

  WaitDialogView& view_;
  std::thread thread_;
  std::atomic<port::MessageTarget> target_{0};
  // Used on the thread only.
  CCommDlg* dialog_ = nullptr;
  port::WindowHandle relayTarget_ = 0;
};
