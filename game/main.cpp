// The table client: the game's application started from the lobby's
// command line, its main window, and the message loop until the window is
// closed. A stop signal closes the main window as the user would. A message
// box the desktop cannot show is shown by the engine once it runs, else
// written to the terminal and the log with the answer it takes.
//
// The rules engine (g_PeMkTable) is a static object built before main; the
// application is built here, after it, and goes before it.
#include <atomic>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include "game/pemk_app.h"
#include "platform/ksl_log.h"
#include "platform/lobby_command_line.h"
#include "port/message_loop.h"
#include "port/process.h"
#include "port/sdl_desktop.h"

namespace {

// Turns a stop signal into WM_CLOSE of the main window (once it exists).
class StopSignalRelay {
 public:
  explicit StopSignalRelay(std::atomic<port::WindowHandle>& window) : window_(window) {
    thread_ = std::thread([this] { Run(); });
  }
  ~StopSignalRelay() {
    done_ = true;
    thread_.join();
  }
  bool Stopped() const { return stopped_; }

 private:
  void Run() {
    while (!done_) {
      if (!port::StopSignalArrived(100)) continue;
      stopped_ = true;
      if (port::WindowHandle w = window_.load()) port::PostMessage(w, port::WM_CLOSE, 0, 0);
    }
  }

  std::atomic<port::WindowHandle>& window_;
  std::atomic<bool> done_{false};
  std::atomic<bool> stopped_{false};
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
  std::atomic<port::WindowHandle> mainWindow{0};
  StopSignalRelay relay(mainWindow);

  int status = 1;
  {
    CPeMkApp theApp;
    if (theApp.InitInstance(ProcessCommandLine(argc, argv))) {
      mainWindow = theApp.MainWindow()->handle();
      if (relay.Stopped()) theApp.MainWindow()->Post(port::WM_CLOSE);
      port::RunMessageLoop();
      mainWindow = 0;
      status = 0;
    }
    theApp.ExitInstance();
  }
  return status;
}
