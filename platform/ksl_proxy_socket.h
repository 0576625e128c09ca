// CProxySocket: an asynchronous socket that connects (or listens) through a
// SOCKS4, SOCKS4a, SOCKS5 or HTTP CONNECT proxy. The handshake runs on the
// owning thread as the socket's events come (port::AsyncSocket::Pump); when
// it is finished the socket carries the connection to the target, and a
// connect is reported through OnSend, an accept through OnAccept.
//
// CEventProxySocket adds ConnectWait, which runs the whole connect on the
// caller's thread and answers once the handshake has finished or the wait
// ran out; the game connection then takes the socket over (Detach).
#pragma once

#include <cstdint>
#include <string>

#include "platform/ksl_proxy_handshake.h"
#include "port/async_socket.h"
#include "port/sync.h"

class CProxySocket : public port::AsyncSocket {
 public:
  CProxySocket() = default;
  ~CProxySocket() override = default;

  void SetProxyType(int type);
  // Credentials off.
  void SetProxy(int type, const std::string& proxyHost, std::uint16_t proxyPort);
  // Credentials on (the password is kept only for the handshake and never logged).
  void SetProxyAuth(int type, const std::string& proxyHost, std::uint16_t proxyPort, const std::string& user,
                    const std::string& password);

  // Connects to host:port, through the proxy when a type is set. The target
  // is resolved here first; a name that does not resolve goes to the proxy
  // as a name (SOCKS4a, SOCKS5, HTTP), but fails SOCKS4 (last proxy error 7).
  // Like every asynchronous connect it answers false with kAsyncWouldBlock
  // while it runs on.
  virtual bool Connect(const std::string& host, std::uint16_t port);
  bool ConnectAddr(const port::SocketAddress& address) override;
  // Asks the SOCKS proxy to listen for a peer from `address` (a SOCKS bind);
  // OnListenFinished tells where, OnAccept when the peer came.
  virtual bool ListenViaProxy(const port::SocketAddress& address);
  bool Listen(int backlog = 5) override;
  // Through a proxy the bound connection itself goes to `into`.
  bool Accept(port::AsyncSocket& into) override;
  // Refused with kAsyncWouldBlock while a handshake runs.
  long Send(const void* bytes, std::size_t n) override;
  long Receive(void* bytes, std::size_t n) override;
  void Close() override;

  int GetLastProxyError() const { return lastProxyError_; }
  int GetProxyType() const { return proxyType_; }
  const std::string& GetProxyHost() const { return proxyHost_; }

 protected:
  void OnConnect(int error) override;
  void OnReceive(int error) override;
  virtual void OnProxyOperationFailed(int /*operation*/) {}
  // Network byte order, as the proxy reported them.
  virtual void OnListenFinished(std::uint32_t /*address*/, std::uint16_t /*port*/) {}
  // Resolves a host locally; 0 or KSL_ERROR_INVALID_ADDRESS.
  virtual int ResolveHost(const std::string& host, std::uint16_t port, port::SocketAddress* out);

 private:
  // Connects to the proxy for an operation on the handshake's target.
  bool ConnectToProxy(int operation, const KslProxyTarget& target);
  bool SendWhole(const std::vector<std::uint8_t>& bytes);
  void Fail(int error);

  CProxyHandshake handshake_;
  int lastProxyError_ = KSL_PROXY_ERROR_NONE;
  int proxyType_ = KSL_PROXY_NONE;
  std::string proxyHost_;
  std::uint16_t proxyPort_ = 0;
  std::string user_;
  std::string password_;
  bool useCredentials_ = false;
};

class CEventProxySocket : public CProxySocket {
 public:
  // Sets the proxy up (types 3 and 4 offer credentials whenever a user text
  // is given, an empty one included), creates the socket and connects;
  // then runs the socket's events until the handshake has finished
  // (success) or `seconds` have passed since the start, or `quit` was set
  // (the socket is closed, failure). A type outside 0..4 fails at once.
  // Type 0 connects directly, but no handshake finishes, so it fails too.
  bool ConnectWait(const std::string& host, std::uint16_t port, int proxyType, const std::string& proxyHost,
                   std::uint16_t proxyPort, const char* user, const char* password, std::uint32_t seconds,
                   const port::WakeSignal* quit = nullptr);

 protected:
  // The first call is the socket becoming writable once the proxy took the
  // TCP connection, the second the handshake's end.
  void OnSend(int error) override;

 private:
  port::Event finished_{false, false};
  int sendCount_ = 0;
};
