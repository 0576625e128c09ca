/*
 * Runs a wait dialog on a thread of its own and relays network notices from there to a window.
 * Work reaches the thread as messages, and their texts and notices are heap blocks that the
 * receiver must free or hand on. Start returns once the dialog is made or has failed; Stop asks
 * the message loop to end and joins the thread.
 */
#include "platform/comm_thread.h"

#include <future>

#include "platform/framework_utils.h"
#include "platform/ksl_log.h"
#include "platform/ksl_socket.h"
#include "platform/ksl_utils.h"
#include "platform/ksl_wire.h"
#include "port/message_loop.h"
#include "port/profile.h"
#include "port/window_messages.h"

// ---- messages -----------------------------------------------------------------

std::uintptr_t NewWaitText(const std::string& text) { return reinterpret_cast<std::uintptr_t>(new std::string(text)); }

// Each block from NewWaitText must be freed exactly once, by whoever takes the message.
void FreeWaitText(std::uintptr_t block) { delete reinterpret_cast<std::string*>(block); }

// ---- wait dialog ------------------------------------------------------------------

CCommDlg::~CCommDlg() { Destroy(); }

bool CCommDlg::CreateDialog(const std::string& skinIniPath) {
  if (!CreateMessageOnly("CommDlg")) return false;
  bar_.SetColors(WAIT_BAR_DEFAULT_FG, WAIT_BAR_DEFAULT_BG);
  // The skin path travels as a heap block, as every text of this thread does.
  Send(WM_COMMDLG_SKIN, NewWaitText(skinIniPath), 0);
  return true;
}

void CCommDlg::LoadSkin() {
  background_.clear();
  // Starting from the defaults keeps nothing of an earlier skin: one that sets only WaitBarfg gets
  // the default background colour.
  std::uint32_t fg = WAIT_BAR_DEFAULT_FG, bg = WAIT_BAR_DEFAULT_BG;
  if (!skinIni_.empty()) {
    std::string name = port::GetProfileString("BitmapResource", "CommDlgBK", "", skinIni_);
    if (name.size() > 257) name.resize(257);
    if (!name.empty()) {
      // The picture's name is taken relative to the folder of the skin ini.
      std::string path = GetPathParts(skinIni_, PATH_DRIVE | PATH_FOLDER) + name;
      if (FileExists(path, false)) background_ = path;
      else KslLog("wait dialog: background %s cannot be read", path.c_str());
    }
    fg = ParseColorTriplet(port::GetProfileString("CommColors", "WaitBarfg", "", skinIni_).c_str(), fg);
    bg = ParseColorTriplet(port::GetProfileString("CommColors", "WaitBarbg", "", skinIni_).c_str(), bg);
  }
  bar_.SetColors(fg, bg);
  view_.SetBackground(background_);
}

void CCommDlg::ShowText(const std::string& text, int seconds) {
  text_ = text;
  shown_ = true;
  view_.Show(text_);
  bar_.Start(handle(), kBarIntervalMs);
  view_.Paint(bar_);
  // 3 seconds arm a 3000 ms timer, and 0 arms none.
  if (seconds != 0) autoHideTimer_ = port::SetTimer(handle(), kAutoHideTimer, static_cast<std::uint32_t>(seconds) * 1000u, nullptr);
}

void CCommDlg::HideDialog() {
  // The auto-hide timer, an empty wait message and the quit message all end here, so a repeated
  // hide must do nothing.
  if (!shown_) return;
  shown_ = false;
  bar_.Stop();
  view_.Hide();
}

std::intptr_t CCommDlg::WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
  switch (message) {
    case WM_COMMDLG_SKIN:
      skinIni_ = *reinterpret_cast<std::string*>(wParam);
      FreeWaitText(wParam);
      LoadSkin();
      if (shown_) view_.Paint(bar_);
      return 0;
    case port::WM_TIMER:
      if (wParam == kAutoHideTimer && autoHideTimer_) {
        HideDialog();
        // Timers repeat, so this one is killed at its first tick to act only once.
        port::KillTimer(handle(), kAutoHideTimer);
        autoHideTimer_ = 0;
      } else if (wParam == CWaitBar::kTimerId && shown_) {
        bar_.OnTimer();
        view_.Paint(bar_);
      }
      return 0;
    case port::WM_DESTROY:
      // The timers belong to this window's handle, so they are stopped while it is being
      // destroyed.
      bar_.Stop();
      if (autoHideTimer_) port::KillTimer(handle(), kAutoHideTimer);
      autoHideTimer_ = 0;
      return 0;
    default:
      return DefWindowProc(message, wParam, lParam);
  }
}

// ---- thread -------------------------------------------------------------------------

CGameCommThread::~CGameCommThread() { Stop(); }

bool CGameCommThread::Start(const std::string& skinIniPath) {
  if (thread_.joinable()) return false;
  // The thread uses this promise by reference, so Start must not leave before started.get() has
  // returned, and the thread must not touch it after set_value.
  std::promise<port::MessageTarget> ready;
  std::future<port::MessageTarget> started = ready.get_future();
  try {
    thread_ = std::thread([this, skinIniPath, &ready] {
      port::MessageTarget self = port::CurrentThreadTarget();
      // Set before the target is handed out, so the handler is in place for the first message
      // posted to it.
      port::SetThreadMessageHandler([this](const port::QueuedMessage& m) { OnThreadMessage(m); });
      CCommDlg dialog(view_);
      bool made = dialog.CreateDialog(skinIniPath);
      dialog_ = made ? &dialog : nullptr;
      // A 0 tells the waiting Start that the dialog could not be made.
      ready.set_value(made ? self : 0);
      if (!made) return;
      port::RunMessageLoop();
      // The dialog is a local of this thread function, so the pointer is cleared before it goes.
      dialog_ = nullptr;
      dialog.Destroy();
      // What is still queued for the thread: free what it carries.
      port::QueuedMessage left;
      while (port::PeekMessage(left)) {
        if (left.message == WM_KSL_NOTIFY)
          KslFreeNotify(reinterpret_cast<KslPacketInfo*>(left.wParam), reinterpret_cast<KslMessage*>(left.lParam));
        else if (left.message == WM_COMM_WAIT_TEXT && left.wParam)
          FreeWaitText(left.wParam);
      }
    });
  } catch (const std::system_error&) {
    // Thrown when no thread could be started; thread_ stays empty, so Start can be called again.
    return false;
  }
  target_ = started.get();
  if (!target_) {
    // The thread is ending by itself here, but it must be joined before thread_ can be assigned
    // again or destroyed.
    thread_.join();
    return false;
  }
  return true;
}

void CGameCommThread::Stop() {
  // Makes a second Stop harmless, such as the destructor's after an explicit one. Stop must not
  // run on the thread itself, which cannot join itself.
  if (!thread_.joinable()) return;
  port::PostThreadMessage(target_, WM_COMM_QUIT, 0, 0);
  thread_.join();
  target_ = 0;
}

void CGameCommThread::OnThreadMessage(const port::QueuedMessage& message) {
  switch (message.message) {
    case WM_COMM_SET_TARGET:
      relayTarget_ = static_cast<port::WindowHandle>(message.wParam);
      break;
    case WM_COMM_QUIT:
      if (dialog_) dialog_->HideDialog();
      port::PostQuitMessage(0);
      break;
    case WM_KSL_NOTIFY: {
      auto* info = reinterpret_cast<KslPacketInfo*>(message.wParam);
      auto* notice = reinterpret_cast<KslMessage*>(message.lParam);
      // A successful post passes both blocks to the relay window. With no target, or when the post
      // fails, they are still owned here and are freed.
      if (!relayTarget_ || !port::PostMessage(relayTarget_, WM_KSL_NOTIFY, message.wParam, message.lParam))
        KslFreeNotify(info, notice);
      break;
    }
    case WM_COMM_WAIT_TEXT:
      if (!dialog_) {
        if (message.wParam) FreeWaitText(message.wParam);
      } else if (message.wParam) {
        // Copied first so that the block can be freed before the dialog uses the text. lParam
        // holds the seconds: 5 hides the dialog after five seconds.
        std::string text = *reinterpret_cast<std::string*>(message.wParam);
        FreeWaitText(message.wParam);
        dialog_->ShowText(text, static_cast<int>(message.lParam));
      } else {
        // A message without a text is the request to hide.
        dialog_->HideDialog();
      }
      break;
    default:
      break;
  }
}
