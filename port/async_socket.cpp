/*
 * Turns readiness polling on one non-blocking socket into calls of virtual handlers. Create,
 * Attach or Accept supplies the handle; connecting, listening, reading and refused sends set flags
 * that say which events are owed, and Pump polls for them and runs the handlers on the calling
 * thread. A flag is dropped before its handler runs, so the handler asks for the next event by
 * calling Send, Receive or Accept again. The flags have no lock, so one thread must own the
 * object.
 */
#include "port/async_socket.h"

#include <sys/socket.h>

#include <cerrno>

namespace port {

namespace {

int MapErrno(int error) {
  switch (error) {
    case 0: return kAsyncOk;
    case EINPROGRESS:
    case EAGAIN: return kAsyncWouldBlock;
    case ECONNREFUSED: return kAsyncRefused;
    case ETIMEDOUT: return kAsyncTimedOut;
    case ENOTCONN: return kAsyncNotConnected;
    case EINVAL:
    case EBADF: return kAsyncInvalid;
    default: return kAsyncFailed;
  }
}

int PendingError(SocketHandle s) { return MapErrno(PendingSocketError(s)); }

}  // namespace

AsyncSocket::~AsyncSocket() {
  CloseSocket(socket_);
  socket_ = kInvalidSocket;
}

// Leaves lastError_ alone, so the reason for a failure can still be read after a Close.
void AsyncSocket::Reset() {
  connecting_ = false;
  listening_ = false;
  readArmed_ = false;
  writeArmed_ = false;
  peerClosed_ = false;
  closeSeen_ = false;
}

bool AsyncSocket::Create() {
  Close();
  SocketHandle s = OpenTcpSocket();
  if (s == kInvalidSocket || !SetNonBlocking(s, true)) {
    CloseSocket(s);
    lastError_ = kAsyncFailed;
    return false;
  }
  socket_ = s;
  lastError_ = kAsyncOk;
  return true;
}

bool AsyncSocket::ConnectAddr(const SocketAddress& address) {
  if (socket_ == kInvalidSocket || connecting_) {
    lastError_ = kAsyncInvalid;
    return false;
  }
  int r;
  do {
    r = ::connect(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  } while (r != 0 && errno == EINTR);
  if (r != 0 && errno != EINPROGRESS) {
    lastError_ = MapErrno(errno);
    return false;
  }
  // Made at once or not, the end is told by OnConnect, as on Windows.
  connecting_ = true;
  lastError_ = kAsyncWouldBlock;
  return false;
}

bool AsyncSocket::Bind(const SocketAddress& address) {
  if (socket_ == kInvalidSocket || !BindSocket(socket_, address)) {
    lastError_ = socket_ == kInvalidSocket ? kAsyncInvalid : MapErrno(errno);
    return false;
  }
  return true;
}

bool AsyncSocket::Listen(int backlog) {
  if (socket_ == kInvalidSocket || !ListenSocket(socket_, backlog)) {
    lastError_ = socket_ == kInvalidSocket ? kAsyncInvalid : MapErrno(errno);
    return false;
  }
  listening_ = true;
  readArmed_ = true;
  return true;
}

bool AsyncSocket::Accept(AsyncSocket& into) {
  // Armed before the checks, so even a refused call lets Pump report the next waiting peer.
  readArmed_ = true;
  if (!listening_ || into.IsOpen()) {
    lastError_ = kAsyncInvalid;
    return false;
  }
  SocketHandle s = AcceptSocket(socket_, 0);
  if (s == kInvalidSocket) {
    lastError_ = kAsyncWouldBlock;
    return false;
  }
  return into.Attach(s);
}

long AsyncSocket::Send(const void* bytes, std::size_t n) {
  if (socket_ == kInvalidSocket) {
    lastError_ = kAsyncNotConnected;
    return -1;
  }
  long r = SendSome(socket_, bytes, n);
  if (r >= 0) return r;
  if (r == kWouldBlock) {
    writeArmed_ = true;
    lastError_ = kAsyncWouldBlock;
  } else {
    lastError_ = kAsyncFailed;
  }
  return -1;
}

long AsyncSocket::Receive(void* bytes, std::size_t n) {
  readArmed_ = true;
  if (socket_ == kInvalidSocket) {
    lastError_ = kAsyncNotConnected;
    return -1;
  }
  long r = ReceiveSome(socket_, bytes, n);
  // A read of 0 bytes also returns 0 without saying anything about the peer, hence the test of n.
  if (r == 0 && n > 0) closeSeen_ = true;
  if (r >= 0) return r;
  lastError_ = r == kWouldBlock ? kAsyncWouldBlock : kAsyncFailed;
  return -1;
}

void AsyncSocket::Close() {
  CloseSocket(socket_);
  socket_ = kInvalidSocket;
  Reset();
}

bool AsyncSocket::Attach(SocketHandle s) {
  Close();
  if (s == kInvalidSocket || !SetNonBlocking(s, true)) {
    lastError_ = kAsyncInvalid;
    return false;
  }
  socket_ = s;
  // An attached socket gets no OnConnect, so both events are armed here: the first Pump that finds
  // room calls OnSend, and waiting data brings OnReceive.
  readArmed_ = true;
  writeArmed_ = true;
  lastError_ = kAsyncOk;
  return true;
}

// The caller now has to close the handle, which stays non-blocking.
SocketHandle AsyncSocket::Detach() {
  SocketHandle s = socket_;
  socket_ = kInvalidSocket;
  Reset();
  return s;
}

bool AsyncSocket::GetPeerName(SocketAddress* out) const { return PeerAddress(socket_, out); }

bool AsyncSocket::GetSockName(SocketAddress* out) const { return LocalAddress(socket_, out); }

bool AsyncSocket::Pump(std::uint32_t timeoutMs, const WakeSignal* wake) {
  // A closed socket, or one whose peer has gone, only waits.
  if (socket_ == kInvalidSocket || peerClosed_) {
    PollSocket(kInvalidSocket, false, false, wake, timeoutMs);
    return false;
  }
  bool wantRead = readArmed_;
  // The end of a connect shows as writability, so it is polled for even when no OnSend is owed.
  bool wantWrite = connecting_ || writeArmed_;
  int found = PollSocket(socket_, wantRead, wantWrite, wake, timeoutMs);
  // A wake-up alone leaves 0 here, and Pump returns without running a handler.
  int socketFound = found & ~kPollWoken;
  if (socketFound == 0) return false;

  if (connecting_) {
    if (!(socketFound & (kPollWritable | kPollHangup | kPollError))) return false;
    // Cleared first because ConnectAddr refuses while it is set, and OnConnect may want to try
    // again.
    connecting_ = false;
    int error = PendingError(socket_);
    if (error != kAsyncOk) {
      lastError_ = error;
      OnConnect(error);
      return true;
    }
    readArmed_ = true;
    writeArmed_ = false;
    OnConnect(kAsyncOk);
    // OnConnect may have closed the socket or begun another connect, and then no OnSend is due.
    if (socket_ != kInvalidSocket && !connecting_) OnSend(kAsyncOk);
    return true;
  }

  bool handled = false;
  if (writeArmed_ && (socketFound & kPollWritable)) {
    writeArmed_ = false;
    OnSend(kAsyncOk);
    handled = true;
    if (socket_ == kInvalidSocket) return true;
  }
  // Hangup and error also take the read path, so that queued data is read before OnClose. If the
  // peer sends 5 bytes and closes, one Pump lets the handler receive 5; the next lets it receive
  // 0, which sets closeSeen_, and goes straight on to OnClose.
  if (readArmed_ && (socketFound & (kPollReadable | kPollHangup | kPollError))) {
    readArmed_ = false;  // until the handler reads (or accepts) again
    if (listening_) {
      OnAccept(kAsyncOk);
    } else {
      OnReceive(kAsyncOk);
    }
    handled = true;
    if (socket_ == kInvalidSocket) return true;
  }
  // The peer is gone: tell it once, after a read found the end of the data
  // (or at once to a handler that stopped reading).
  if (!listening_ && (closeSeen_ || ((socketFound & (kPollHangup | kPollError)) && !readArmed_))) {
    int error = (socketFound & kPollError) ? PendingError(socket_) : kAsyncOk;
    // Set before the call, so that a Close or Create inside OnClose can clear it and the object
    // can be used again.
    peerClosed_ = true;
    OnClose(error);
    handled = true;
  }
  return handled;
}

}  // namespace port
