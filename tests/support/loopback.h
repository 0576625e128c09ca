// Loopback helpers for tests that run servers: a free port, and a wait
// until something accepts connections there.
#pragma once

#include <arpa/inet.h>

#include <chrono>
#include <cstdint>
#include <thread>

#include "port/socket.h"

namespace testing_support {

inline sockaddr_in LoopbackAddress(std::uint16_t port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return a;
}

// A loopback port that was free a moment ago.
inline std::uint16_t FreeLoopbackPort() {
  port::SocketHandle s = port::OpenTcpSocket();
  std::uint16_t port = 0;
  if (s != port::kInvalidSocket && port::BindSocket(s, LoopbackAddress(0))) port = port::LocalPort(s);
  port::CloseSocket(s);
  return port;
}

inline bool AcceptsConnections(std::uint16_t port) {
  port::SocketHandle s = port::OpenTcpSocket();
  bool ok = s != port::kInvalidSocket && port::ConnectSocket(s, LoopbackAddress(port), 200);
  port::CloseSocket(s);
  return ok;
}

// Waits until the port accepts connections, while `alive` says the server
// still runs; false when it ended or the time ran out.
template <class Alive>
bool WaitUntilAccepting(std::uint16_t port, std::uint32_t timeoutMs, Alive alive) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < deadline) {
    if (!alive()) return false;
    if (AcceptsConnections(port)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

}  // namespace testing_support
