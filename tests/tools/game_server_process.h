// The game-server stand-in as a process for tests: it picks a free loopback
// port itself (--port 0) and reports it in a port file, so no other process
// can take the port between the choice and the start; it is always stopped.
#pragma once

#include <chrono>
#include <cstdint>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "port/files.h"
#include "port/process.h"
#include "tests/support/temp_dir.h"

namespace server_test {

class GameServerProcess {
 public:
  GameServerProcess() = default;
  ~GameServerProcess() { Stop(); }
  GameServerProcess(const GameServerProcess&) = delete;
  GameServerProcess& operator=(const GameServerProcess&) = delete;

  // Starts the program with `args` and waits up to timeoutMs for its port.
  // False (with the reason) when it ends or does not report in time.
  bool Start(std::vector<std::string> args, std::string* why, std::uint32_t timeoutMs = 5000) {
    std::string portFile = dir_.path() + "port";
    args.insert(args.end(), {"--port", "0", "--port-file", portFile});
    pid_ = port::StartProcess(GAME_SERVER_PROGRAM, args, false);
    if (pid_ <= 0) {
      *why = "game_server could not be started";
      return false;
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
      int status = port::WaitProcessFor(pid_, 0);
      if (status != port::kProcessRunning) {
        pid_ = -1;
        *why = "game_server ended with status " + std::to_string(status);
        return false;
      }
      std::string text;
      if (port::ReadWholeFile(portFile, text) && !text.empty() && text.back() == '\n') {
        port_ = static_cast<std::uint16_t>(std::stoul(text));
        return port_ != 0;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    *why = "game_server did not report its port in time";
    Stop();
    return false;
  }

  // Asks it to stop (forced after graceMs); false when it was not running.
  bool Stop(unsigned graceMs = 5000) {
    if (pid_ <= 0) return false;
    bool ok = port::StopProcess(pid_, graceMs);
    pid_ = -1;
    return ok;
  }

  int pid() const { return pid_; }
  std::uint16_t port() const { return port_; }

  // The most memory the process has held resident so far, in KB (0 when
  // unknown).
  long PeakResidentKb() const {
    std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
    std::string line;
    while (std::getline(status, line))
      if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return 0;
  }

 private:
  testing_support::TempDir dir_;
  int pid_ = -1;
  std::uint16_t port_ = 0;
};

}  // namespace server_test
