// Socks4aRelay: a small SOCKS4 and SOCKS4a proxy on a loopback port, for
// trying the client's SOCKS4a path against the game-server stand-in. It
// takes CONNECT requests (a target address, or with SOCKS4a a name that it
// resolves itself), connects to targets on this machine only (127.0.0.0/8;
// anything else is refused with reply 91), answers 90 and relays bytes both
// ways until either side closes.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "port/socket.h"

class Socks4aRelay {
 public:
  Socks4aRelay() = default;
  ~Socks4aRelay();
  Socks4aRelay(const Socks4aRelay&) = delete;
  Socks4aRelay& operator=(const Socks4aRelay&) = delete;

  // Listens on 127.0.0.1:port (0 = any free port).
  bool Start(std::uint16_t port);
  void Stop();
  std::uint16_t port() const { return port_; }
  // Requests granted so far, and those that named their target by name.
  int Granted() const { return granted_.load(); }
  int GrantedByName() const { return grantedByName_.load(); }

 private:
  void AcceptLoop();
  void Serve(port::SocketHandle client);
  // Reads exactly n bytes (false on close, error, stop or a 5 s silence).
  bool ReadExactly(port::SocketHandle s, std::uint8_t* out, std::size_t n);
  // Reads a NUL-terminated text of at most `limit` characters.
  bool ReadText(port::SocketHandle s, std::string& out, std::size_t limit);
  bool WriteAll(port::SocketHandle s, const std::uint8_t* bytes, std::size_t n);
  void Pipe(port::SocketHandle from, port::SocketHandle to);

  port::SocketHandle listener_ = port::kInvalidSocket;
  std::uint16_t port_ = 0;
  port::WakeSignal stop_;
  std::thread acceptThread_;
  std::mutex workersLock_;
  std::vector<std::thread> workers_;
  std::atomic<int> granted_{0};
  std::atomic<int> grantedByName_{0};
};
