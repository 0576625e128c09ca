// An asynchronous TCP socket with the meaning of the Windows asynchronous
// socket class: a non-blocking socket whose events (connect completed, data
// to read, room to write, a peer to accept, the peer's close) reach virtual
// handlers on the thread that owns it. On Windows they came as window
// messages through that thread's message loop; here the owning thread runs
// `Pump`, which waits for the socket and calls the handlers.
//
// Event rules kept from Windows:
// - OnConnect once when a connect in progress ends (with an error code when
//   it failed); on success it is followed by one OnSend.
// - OnSend again only after a Send was refused with kAsyncWouldBlock and
//   room came.
// - OnReceive (or OnAccept on a listening socket) when data (or a peer)
//   waits; it is not repeated until the handler has called Receive (or
//   Accept) again.
// - OnClose once when the peer has closed the connection.
#pragma once

#include <cstddef>
#include <cstdint>

#include "port/socket.h"

namespace port {

// Error codes of the asynchronous socket (the Windows socket numbers, kept
// for callers that report them).
constexpr int kAsyncOk = 0;
constexpr int kAsyncInvalid = 10022;      // bad argument or state
constexpr int kAsyncWouldBlock = 10035;   // nothing now; an event will follow
constexpr int kAsyncNotConnected = 10057;
constexpr int kAsyncTimedOut = 10060;
constexpr int kAsyncRefused = 10061;
constexpr int kAsyncFailed = 10050;       // any other failure

class AsyncSocket {
 public:
  AsyncSocket() = default;
  virtual ~AsyncSocket();
  AsyncSocket(const AsyncSocket&) = delete;
  AsyncSocket& operator=(const AsyncSocket&) = delete;

  // A new non-blocking TCP socket (an open one is closed first).
  bool Create();
  // Starts a connect. False with LastError() kAsyncWouldBlock while it runs
  // on (OnConnect tells the end); true when it was made at once.
  virtual bool ConnectAddr(const SocketAddress& address);
  bool Bind(const SocketAddress& address);
  virtual bool Listen(int backlog = 5);
  // Hands an accepted peer to `into` (which must not be open).
  virtual bool Accept(AsyncSocket& into);
  // Byte counts, 0 when the peer closed (Receive), or -1 with LastError().
  virtual long Send(const void* bytes, std::size_t n);
  virtual long Receive(void* bytes, std::size_t n);
  virtual void Close();

  // Takes an open, connected socket; events begin as for a made connection.
  bool Attach(SocketHandle s);
  // Gives the socket up without closing it; the object is then closed.
  SocketHandle Detach();

  SocketHandle handle() const { return socket_; }
  bool IsOpen() const { return socket_ != kInvalidSocket; }
  int LastError() const { return lastError_; }
  void SetLastError(int error) { lastError_ = error; }
  bool GetPeerName(SocketAddress* out) const;
  bool GetSockName(SocketAddress* out) const;

  // Waits up to timeoutMs for an event of this socket (or for `wake`, which
  // may be null) and calls its handlers. Answers true when a handler ran.
  // A closed socket only waits (for the time or the wake-up).
  bool Pump(std::uint32_t timeoutMs, const WakeSignal* wake = nullptr);

 protected:
  virtual void OnConnect(int /*error*/) {}
  virtual void OnReceive(int /*error*/) {}
  virtual void OnSend(int /*error*/) {}
  virtual void OnAccept(int /*error*/) {}
  virtual void OnClose(int /*error*/) {}

 private:
  void Reset();

  SocketHandle socket_ = kInvalidSocket;
  int lastError_ = kAsyncOk;
  bool connecting_ = false;   // a connect is in progress
  bool listening_ = false;
  bool readArmed_ = false;    // OnReceive / OnAccept may be delivered
  bool writeArmed_ = false;   // one OnSend is owed
  bool peerClosed_ = false;   // OnClose was delivered
  bool closeSeen_ = false;    // a Receive found the end of the peer's data
};

}  // namespace port
