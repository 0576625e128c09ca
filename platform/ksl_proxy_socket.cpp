/*
 * Puts the proxy handshake between an asynchronous socket's events and its owner. A connect or
 * bind request becomes a target for the handshake, and the socket itself connects to the proxy.
 * OnConnect then sends the first request, and OnReceive feeds replies to the handshake until it
 * ends. While it runs, the owner's Send and Receive are refused, so the handshake's own traffic
 * calls the base class directly. The event variant pumps these events on the calling thread and
 * counts OnSend calls to learn that the connection is ready.
 */
#include "platform/ksl_proxy_socket.h"

#include <chrono>

#include "platform/ksl_utils.h"

// ===========================================================================
// CProxySocket
// ===========================================================================

void CProxySocket::SetProxyType(int type) {
  proxyType_ = type;
  // Copies the credentials as they are now, so SetProxy and SetProxyAuth must store theirs before
  // they call this.
  handshake_.SetProxy(type, useCredentials_, user_, password_);
}

void CProxySocket::SetProxy(int type, const std::string& proxyHost, std::uint16_t proxyPort) {
  proxyHost_ = proxyHost;
  proxyPort_ = proxyPort;
  user_.clear();
  password_.clear();
  useCredentials_ = false;
  SetProxyType(type);
}

void CProxySocket::SetProxyAuth(int type, const std::string& proxyHost, std::uint16_t proxyPort,
                                const std::string& user, const std::string& password) {
  proxyHost_ = proxyHost;
  proxyPort_ = proxyPort;
  user_ = user;
  password_ = password;
  useCredentials_ = true;
  SetProxyType(type);
}

// Both the target's and the proxy's name are resolved through this, so an override governs both.
int CProxySocket::ResolveHost(const std::string& host, std::uint16_t port, port::SocketAddress* out) {
  return KslMakeSockAddr(host.c_str(), port, out);
}

bool CProxySocket::Connect(const std::string& host, std::uint16_t port) {
  port::SocketAddress address{};
  bool resolved = ResolveHost(host, port, &address) == 0;
  if (proxyType_ == KSL_PROXY_NONE) {
    if (!resolved) {
      SetLastError(port::kAsyncInvalid);
      return false;
    }
    return port::AsyncSocket::ConnectAddr(address);
  }
  if (!resolved && proxyType_ == KSL_PROXY_SOCKS4) {
    lastProxyError_ = KSL_PROXY_ERROR_UNRESOLVED;
    SetLastError(port::kAsyncInvalid);
    return false;
  }
  KslProxyTarget target;
  target.host = host;
  // Address 0 tells the handshake to send the name instead. The name is kept in either case,
  // because the HTTP request prefers it.
  target.address = resolved ? port::HostToNetwork32(port::SocketAddressIpv4(address)) : 0;
  target.port = port::HostToNetwork16(port);
  return ConnectToProxy(KSL_PROXY_OP_CONNECT, target);
}

bool CProxySocket::ConnectAddr(const port::SocketAddress& address) {
  if (proxyType_ == KSL_PROXY_NONE) return port::AsyncSocket::ConnectAddr(address);
  KslProxyTarget target;
  // No host name is set, so an HTTP request names the target by its dotted address.
  target.address = port::HostToNetwork32(port::SocketAddressIpv4(address));
  target.port = port::HostToNetwork16(port::SocketAddressPort(address));
  return ConnectToProxy(KSL_PROXY_OP_CONNECT, target);
}

bool CProxySocket::ListenViaProxy(const port::SocketAddress& address) {
  // Only the SOCKS protocols know a bind.
  if (proxyType_ == KSL_PROXY_NONE || proxyType_ == KSL_PROXY_HTTP) {
    SetLastError(port::kAsyncInvalid);
    return false;
  }
  KslProxyTarget target;
  target.address = port::HostToNetwork32(port::SocketAddressIpv4(address));
  target.port = 0;
  return ConnectToProxy(KSL_PROXY_OP_LISTEN, target);
}

bool CProxySocket::ConnectToProxy(int operation, const KslProxyTarget& target) {
  port::SocketAddress proxy{};
  if (ResolveHost(proxyHost_, proxyPort_, &proxy) != 0) {
    lastProxyError_ = KSL_PROXY_ERROR_CONNECT;
    SetLastError(port::kAsyncInvalid);
    return false;
  }
  // The operation must be running before the connect starts, or OnConnect would find nothing to
  // send.
  handshake_.Begin(operation, target);
  // The base class call is needed: this class's ConnectAddr would lead back here.
  if (port::AsyncSocket::ConnectAddr(proxy)) return true;
  // Would-block means the connect is under way, so the handshake must stay; any other error ends
  // it.
  if (LastError() != port::kAsyncWouldBlock) {
    lastProxyError_ = KSL_PROXY_ERROR_CONNECT;
    handshake_.Reset();
  }
  return false;
}

bool CProxySocket::Listen(int backlog) { return port::AsyncSocket::Listen(backlog); }

bool CProxySocket::Accept(port::AsyncSocket& into) {
  if (proxyType_ == KSL_PROXY_NONE) return port::AsyncSocket::Accept(into);
  // The proxy's connection is the accepted one: it changes owner.
  if (!IsOpen() || into.IsOpen()) {
    SetLastError(port::kAsyncInvalid);
    return false;
  }
  return into.Attach(Detach());
}

long CProxySocket::Send(const void* bytes, std::size_t n) {
  // Bytes sent now would land in the middle of the handshake. Would-block lets the owner treat it
  // as a socket that is not ready yet.
  if (handshake_.Running()) {
    SetLastError(port::kAsyncWouldBlock);
    return -1;
  }
  return port::AsyncSocket::Send(bytes, n);
}

long CProxySocket::Receive(void* bytes, std::size_t n) {
  // What arrives now are the proxy's replies, which OnReceive must get.
  if (handshake_.Running()) {
    SetLastError(port::kAsyncWouldBlock);
    return -1;
  }
  return port::AsyncSocket::Receive(bytes, n);
}

void CProxySocket::Close() {
  handshake_.Reset();
  port::AsyncSocket::Close();
}

bool CProxySocket::SendWhole(const std::vector<std::uint8_t>& bytes) {
  long sent = port::AsyncSocket::Send(bytes.data(), bytes.size());
  // A short send counts as failure, as no remainder is kept for later. The sign is tested first
  // because -1 would turn into a huge size.
  return sent >= 0 && static_cast<std::size_t>(sent) == bytes.size();
}

void CProxySocket::Fail(int error) {
  // Read first, since Close resets the handshake and with it the operation. The callback therefore
  // finds the socket closed and the error set.
  int operation = handshake_.operation();
  lastProxyError_ = error;
  Close();
  OnProxyOperationFailed(operation);
}

void CProxySocket::OnConnect(int error) {
  if (error != port::kAsyncOk) {
    handshake_.Reset();
    return;
  }
  // A direct connection has no handshake to start, and a request already sent must not go out
  // twice.
  if (!handshake_.Running() || handshake_.RequestSent()) return;
  std::vector<std::uint8_t> request;
  if (!handshake_.BuildRequest(request) || !SendWhole(request)) Fail(KSL_PROXY_ERROR_REQUEST);
}

void CProxySocket::OnReceive(int error) {
  if (!handshake_.Running()) return;  // the data belongs to whoever reads after the handshake
  if (error != port::kAsyncOk) {
    Fail(handshake_.ReceiveErrorCode());
    return;
  }
  if (!handshake_.RequestSent()) {
    Fail(KSL_PROXY_ERROR_REQUEST);
    return;
  }
  std::uint8_t buffer[512];
  while (handshake_.Running()) {
    // At least 1 while a reply is awaited, so a read of 0 below can only mean a closed connection.
    // The longest SOCKS remainder, 257 bytes after a 5-byte head, fits the buffer.
    std::size_t wanted = std::min(handshake_.Wanted(), sizeof buffer);
    long got = port::AsyncSocket::Receive(buffer, wanted);
    // The partial reply stays in the handshake, and the next receive event goes on from there.
    if (got < 0 && LastError() == port::kAsyncWouldBlock) return;
    if (got <= 0) {  // an error, or the proxy closed the connection mid-handshake
      Fail(handshake_.ReceiveErrorCode());
      return;
    }
    CProxyHandshake::Outcome outcome = handshake_.Consume(buffer, static_cast<std::size_t>(got));
    switch (outcome.kind) {
      case CProxyHandshake::Outcome::kMore:
        break;
      case CProxyHandshake::Outcome::kSend:
        if (!SendWhole(outcome.send)) {
          Fail(KSL_PROXY_ERROR_REQUEST);
          return;
        }
        break;
      case CProxyHandshake::Outcome::kListening: {
        std::uint32_t address = outcome.boundAddress;
        port::SocketAddress peer{};
        if (address == 0 && GetPeerName(&peer)) address = port::HostToNetwork32(port::SocketAddressIpv4(peer));  // the proxy's own address
        // The bind is only half done: the loop goes on to wait for the second reply, unless the
        // callback closed the socket.
        OnListenFinished(address, outcome.boundPort);
        break;
      }
      case CProxyHandshake::Outcome::kConnected:
        // The handshake has already reset itself, so the owner may send and receive from within
        // this callback. Returning at once leaves the bytes that follow to the owner.
        OnSend(port::kAsyncOk);
        return;
      case CProxyHandshake::Outcome::kAccepted:
        OnAccept(port::kAsyncOk);
        return;
      case CProxyHandshake::Outcome::kFailed:
        Fail(outcome.error);
        return;
    }
  }
}

// ===========================================================================
// CEventProxySocket
// ===========================================================================

void CEventProxySocket::OnSend(int error) {
  CProxySocket::OnSend(error);
  // Equality makes the event fire once; later writable events only raise the count.
  if (++sendCount_ == 2) finished_.Set();
}

bool CEventProxySocket::ConnectWait(const std::string& host, std::uint16_t port, int proxyType,
                                    const std::string& proxyHost, std::uint16_t proxyPort, const char* user,
                                    const char* password, std::uint32_t seconds, const port::WakeSignal* quit) {
  switch (proxyType) {
    case KSL_PROXY_NONE:
      SetProxyType(KSL_PROXY_NONE);
      break;
    case KSL_PROXY_SOCKS4:
    case KSL_PROXY_SOCKS4A:
      SetProxy(proxyType, proxyHost, proxyPort);
      break;
    case KSL_PROXY_SOCKS5:
    case KSL_PROXY_HTTP:
      // A null user means no credentials, while an empty one still offers them.
      if (user)
        SetProxyAuth(proxyType, proxyHost, proxyPort, user, password ? password : "");
      else
        SetProxy(proxyType, proxyHost, proxyPort);
      break;
    default:
      return false;
  }
  if (!Create()) return false;
  // Both are cleared before Connect, so that an earlier attempt's events do not count towards this
  // one.
  finished_.Reset();
  sendCount_ = 0;
  Connect(host, port);  // its end is told by the events

  // One deadline for the whole wait: a proxy that trickles its reply
  // cannot keep the caller waiting beyond it.
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + std::chrono::seconds(seconds);
  for (;;) {
    // Tested before quit and the deadline, so a handshake that finished during the last Pump still
    // succeeds. The socket then stays open for the caller.
    if (finished_.Wait(0)) return true;
    if (quit && quit->IsSet()) break;
    // Recomputed on every round: with 10 seconds allowed and 3.2 gone, Pump gets 6800 ms. With 0
    // seconds the wait ends before any Pump.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) break;
    Pump(static_cast<std::uint32_t>(left), quit);
  }
  Close();
  return false;
}
