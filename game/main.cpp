// The table client: the game's application started from the lobby's
// command line, its main window, and the message loop until the window is
// closed. A stop signal ends the client at once: it leaves the table as a
// confirmed force-quit would, without asking (CGameApp::RequestStop), and
// if it is still there after kStopGraceMs (a desktop box it cannot close
// holds it), it ends the hard way. A message box the desktop cannot show is
// shown by the engine once it runs, else written to the terminal and the
// log with the answer it takes.
//
// The rules engine (g_PeMkTable) is a static object built before main; the
// application is built here, after it, and goes before it.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "game/pemk_app.h"
#include "platform/ksl_log.h"
#include "platform/lobby_command_line.h"
#include "port/message_loop.h"
#include "port/process.h"
#include "port/sdl_desktop.h"
#if !KSL_PLAIN_WEB_VIEW
#include "port/web_engine_webkit.h"
#endif

namespace {

constexpr auto kStopGraceMs = std::chrono::milliseconds(1800);

// Turns a stop signal into the application's stop (once there is an
// application to tell; a signal before that is told as soon as there is).
class StopSignalRelay {
 public:
  StopSignalRelay() { thread_ = std::thread([this] { Run(); }); }
  ~StopSignalRelay() {
    done_ = true;
    thread_.join();
  }
  // Who hears of the stop (none: nobody, for now).
  void SetHandler(std::function<void()> handler) {
    std::lock_guard<std::mutex> lock(mutex_);
    handler_ = std::move(handler);
    if (handler_ && stopped_) handler_();
  }

 private:
  void Run() {
    while (!done_ && !port::StopSignalArrived(100)) {
    }
    if (done_) return;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopped_ = true;
      if (handler_) handler_();
    }
    // The last resort: a client that could not end in time ends here.
    const auto deadline = std::chrono::steady_clock::now() + kStopGraceMs;
    while (!done_ && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (done_) return;
    KslLog("stop signal: the client did not end in time; it ends now");
    std::_Exit(0);
  }

  std::mutex mutex_;
  std::function<void()> handler_;  // under mutex_
  bool stopped_ = false;           // under mutex_
  std::atomic<bool> done_{false};
  std::thread thread_;
};

}  // namespace

int main(int argc, char** argv) {
  port::BlockStopSignals();
  std::string error;
  // The windows and the message boxes on the desktop.
  port::SdlDesktop desktop;
  if (!desktop.Open(nullptr, &error)) {
    std::fprintf(stderr, "client: no desktop: %s\n", error.c_str());
    return 1;
  }
  // A box nobody can show is written to the terminal and the log, with the
  // answer it takes (while the engine runs, its own box shows it instead).
  port::TerminalMessageBox terminalBox([](const std::string& line) { KslLog("%s", line.c_str()); });
  port::ScopedTerminalMessageBox terminalScope(terminalBox);
  // The advert page drawn by WebKit where SDL shows the window on X11 (it
  // starts with the first page); elsewhere the bar draws its stand-in.
#if !KSL_PLAIN_WEB_VIEW
  port::WebKitEngine webEngine([](const std::string& line) { KslLog("%s", line.c_str()); });
  port::ScopedWebEngine webEngineScope(webEngine);
#endif
  StopSignalRelay relay;

  int status = 1;
  {
    CPeMkApp theApp;
    relay.SetHandler([&theApp] { theApp.RequestStop(); });
    if (theApp.InitInstance(ProcessCommandLine(argc, argv))) {
      port::RunMessageLoop();
      status = 0;
    }
    relay.SetHandler(nullptr);
    theApp.ExitInstance();
  }
  return status;
}
