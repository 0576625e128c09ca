/*
 * Wraps the Linux socket calls so that callers see host-order addresses, flags and a few fixed
 * results. Waits to connect, to accept and for traffic all end in poll(), by way of PollTimeout
 * and PollRetrying. A client opens a socket, connects it, then alternates PollSocket with SendSome
 * and ReceiveSome, which answer at once because the socket is non-blocking. A WakeSignal is a pipe
 * whose read end joins the same poll, so another thread's Set ends the wait. Handles are bare
 * descriptors: a call that fails on one leaves it open for the caller to close.
 */
#include "port/socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <linux/sockios.h>
#include <netdb.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "port/sync.h"

namespace port {

namespace {

// poll() takes a negative time-out as endless, so only kInfinite may become -1: 3,000,000,000 ms
// is cut to 0x7FFFFFFF instead of turning negative in the cast.
int PollTimeout(std::uint32_t timeoutMs) {
  if (timeoutMs == kInfinite) return -1;
  return timeoutMs > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<int>(timeoutMs);
}

// poll() that goes on after a signal interrupted it (with the whole time-out
// again: the waits here are short and only need an upper bound).
int PollRetrying(pollfd* fds, nfds_t n, int timeout) {
  int r;
  do {
    r = ::poll(fds, n, timeout);
  } while (r < 0 && errno == EINTR);
  return r;
}

}  // namespace

// ===========================================================================
// Addresses
// ===========================================================================

SocketAddress MakeSocketAddress(std::uint32_t ipv4, std::uint16_t port) {
  // Address and port are stored in network order: 0x7F000001 and port 80 become the bytes 7F 00 00
  // 01 and 00 50.
  SocketAddress a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(ipv4);
  return a;
}

std::uint32_t SocketAddressIpv4(const SocketAddress& address) { return ntohl(address.sin_addr.s_addr); }
std::uint16_t SocketAddressPort(const SocketAddress& address) { return ntohs(address.sin_port); }
std::uint32_t HostToNetwork32(std::uint32_t v) { return htonl(v); }
std::uint16_t HostToNetwork16(std::uint16_t v) { return htons(v); }
std::uint32_t NetworkToHost32(std::uint32_t v) { return ntohl(v); }
std::uint16_t NetworkToHost16(std::uint16_t v) { return ntohs(v); }

// *ipv4 is written only on success, so the caller's value survives a null or malformed text.
bool ParseIpv4(const char* text, std::uint32_t* ipv4) {
  in_addr a{};
  if (!text || inet_pton(AF_INET, text, &a) != 1) return false;
  *ipv4 = ntohl(a.s_addr);
  return true;
}

std::string FormatIpv4(std::uint32_t ipv4) {
  char dotted[INET_ADDRSTRLEN] = "";
  in_addr a{htonl(ipv4)};
  inet_ntop(AF_INET, &a, dotted, sizeof dotted);
  return dotted;
}

bool ResolveIpv4(const char* name, std::uint32_t* ipv4) {
  // A dotted address never reaches the resolver, whose lookup may block.
  if (ParseIpv4(name, ipv4)) return true;
  addrinfo hints{};
  // Asking for AF_INET alone is what makes the cast to sockaddr_in below valid.
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* result = nullptr;
  if (!name || getaddrinfo(name, nullptr, &hints, &result) != 0 || !result) return false;
  *ipv4 = ntohl(reinterpret_cast<const sockaddr_in*>(result->ai_addr)->sin_addr.s_addr);
  freeaddrinfo(result);
  return true;
}

// ===========================================================================
// Sockets
// ===========================================================================

SocketHandle OpenTcpSocket() {
  int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  return s < 0 ? kInvalidSocket : s;
}

void CloseSocket(SocketHandle s) {
  if (s >= 0) ::close(s);
}

// The descriptor stays open and its number taken; CloseSocket is still needed.
void ShutdownSocket(SocketHandle s) {
  if (s >= 0) ::shutdown(s, SHUT_RDWR);
}

bool SetNonBlocking(SocketHandle s, bool on) {
  int flags = ::fcntl(s, F_GETFL, 0);
  if (flags < 0) return false;
  flags = on ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK);
  return ::fcntl(s, F_SETFL, flags) == 0;
}

bool ConnectSocket(SocketHandle s, const sockaddr_in& address, std::uint32_t timeoutMs, const WakeSignal* cancel) {
  if (s < 0 || !SetNonBlocking(s, true) || (cancel && cancel->IsSet())) return false;
  if (::connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return true;
  // After either error the connection attempt goes on in the background, so its outcome is awaited
  // with poll.
  if (errno != EINPROGRESS && errno != EINTR) return false;
  const int found = PollSocket(s, false, true, cancel, timeoutMs);
  // A set signal wins even when the connection was made at the same moment; a time-out leaves
  // found at 0 and fails here too.
  if ((found & kPollWoken) || !(found & (kPollWritable | kPollError | kPollHangup))) return false;
  // A refused connection makes the socket writable as well, so only SO_ERROR tells the two apart:
  // ECONNREFUSED against 0.
  return PendingSocketError(s) == 0;
}

bool BindSocket(SocketHandle s, const sockaddr_in& address) {
  // Has to come before bind: it lets a listener take its port again while old connections linger
  // in TIME_WAIT.
  int on = 1;
  ::setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  return ::bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
}

bool ListenSocket(SocketHandle s, int backlog) { return ::listen(s, backlog) == 0; }

SocketHandle AcceptSocket(SocketHandle listener, std::uint32_t timeoutMs) {
  pollfd p{listener, POLLIN, 0};
  if (PollRetrying(&p, 1, PollTimeout(timeoutMs)) <= 0) return kInvalidSocket;
  // Linux does not pass the listener's flags on to the accepted socket, so both are asked for
  // here.
  int s = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
  return s < 0 ? kInvalidSocket : s;
}

std::uint16_t LocalPort(SocketHandle s) {
  SocketAddress address{};
  return LocalAddress(s, &address) ? SocketAddressPort(address) : 0;
}

bool LocalAddress(SocketHandle s, SocketAddress* out) {
  socklen_t len = sizeof *out;
  return s >= 0 && ::getsockname(s, reinterpret_cast<sockaddr*>(out), &len) == 0;
}

bool PeerAddress(SocketHandle s, SocketAddress* out) {
  socklen_t len = sizeof *out;
  return s >= 0 && ::getpeername(s, reinterpret_cast<sockaddr*>(out), &len) == 0;
}

// Tells the socket's state, not the peer's health: a peer that has merely closed its sending side
// still counts as connected.
bool IsSocketConnected(SocketHandle s) {
  if (s < 0) return false;
  sockaddr_storage peer{};
  socklen_t len = sizeof peer;
  return ::getpeername(s, reinterpret_cast<sockaddr*>(&peer), &len) == 0;
}

// Reading SO_ERROR also clears it, so a second call can answer 0. When getsockopt itself fails the
// answer is still non-zero, never mistaken for success.
int PendingSocketError(SocketHandle s) {
  int error = 0;
  socklen_t len = sizeof error;
  if (::getsockopt(s, SOL_SOCKET, SO_ERROR, &error, &len) != 0) return errno ? errno : EBADF;
  return error;
}

namespace {

// Must run right after the failed call, before anything else changes errno. *error is left alone
// for kWouldBlock.
long Failed(int* error) {
  if (errno == EAGAIN || errno == EWOULDBLOCK) return kWouldBlock;
  if (error) *error = errno;
  return kSocketError;
}

bool SetIntOption(SocketHandle s, int level, int name, int value) {
  return ::setsockopt(s, level, name, &value, sizeof value) == 0;
}

bool GetIntOption(SocketHandle s, int level, int name, int* value) {
  socklen_t len = sizeof *value;
  return ::getsockopt(s, level, name, value, &len) == 0;
}

}  // namespace

long SendSome(SocketHandle s, const void* bytes, std::size_t n, int* error) {
  for (;;) {
    // MSG_NOSIGNAL makes sending on a closed connection fail with EPIPE instead of raising
    // SIGPIPE, which by default ends the process. The count may be below n; the caller sends the
    // rest.
    ssize_t r = ::send(s, bytes, n, MSG_NOSIGNAL);
    if (r >= 0) return static_cast<long>(r);
    if (errno == EINTR) continue;
    return Failed(error);
  }
}

// Pass n above 0: a zero-length read answers 0 as well, which callers take for the peer's close.
long ReceiveSome(SocketHandle s, void* bytes, std::size_t n, int* error) {
  for (;;) {
    ssize_t r = ::recv(s, bytes, n, 0);
    if (r >= 0) return static_cast<long>(r);
    if (errno == EINTR) continue;
    return Failed(error);
  }
}

std::string SocketErrorText(int error) {
  char buffer[128];
  // This form may return a fixed string and leave buffer untouched, so only the returned pointer
  // is used.
  const char* text = ::strerror_r(error, buffer, sizeof buffer);  // the GNU form
  return text ? text : "unknown error";
}

// ===========================================================================
// Liveness
// ===========================================================================

bool WatchPeer(SocketHandle s, std::uint32_t deadAfterMs) {
  // For 30000 ms: idle 10 s and interval 5 s, so four probes run out at 10 + 4 x 5 = 30 s. For
  // 2000 ms both divisions give 0 and are raised to 1, which makes 1 + 4 x 1 = 5 s.
  const int seconds = static_cast<int>(std::min<std::uint32_t>(deadAfterMs / 1000, 0x7FFFFFF));
  const int idle = std::max(1, seconds / 3);
  const int interval = std::max(1, seconds / 6);
  constexpr int kProbes = 4;
  const unsigned userTimeout = std::max<std::uint32_t>(deadAfterMs, 1000);
  return SetIntOption(s, SOL_SOCKET, SO_KEEPALIVE, 1) && SetIntOption(s, IPPROTO_TCP, TCP_KEEPIDLE, idle) &&
         SetIntOption(s, IPPROTO_TCP, TCP_KEEPINTVL, interval) && SetIntOption(s, IPPROTO_TCP, TCP_KEEPCNT, kProbes) &&
         SetIntOption(s, IPPROTO_TCP, TCP_USER_TIMEOUT, static_cast<int>(std::min(userTimeout, 0x7FFFFFFFu)));
}

// On false, *out may already be partly filled.
bool ReadPeerWatch(SocketHandle s, PeerWatch* out) {
  int keepAlive = 0, userTimeout = 0;
  if (!GetIntOption(s, SOL_SOCKET, SO_KEEPALIVE, &keepAlive) ||
      !GetIntOption(s, IPPROTO_TCP, TCP_KEEPIDLE, &out->idleSeconds) ||
      !GetIntOption(s, IPPROTO_TCP, TCP_KEEPINTVL, &out->intervalSeconds) ||
      !GetIntOption(s, IPPROTO_TCP, TCP_KEEPCNT, &out->probes) ||
      !GetIntOption(s, IPPROTO_TCP, TCP_USER_TIMEOUT, &userTimeout))
    return false;
  out->keepAlive = keepAlive != 0;
  out->userTimeoutMs = static_cast<unsigned>(userTimeout);
  return true;
}

bool SetReceiveBufferSize(SocketHandle s, int bytes) { return SetIntOption(s, SOL_SOCKET, SO_RCVBUF, bytes); }

long UnacknowledgedBytes(SocketHandle s) {
  int bytes = 0;
  if (s < 0 || ::ioctl(s, SIOCOUTQ, &bytes) != 0) return -1;
  return bytes;
}

WakeSignal::WakeSignal() {
  int fds[2];
  // Non-blocking at both ends: Set cannot stall on a full pipe, and the read loop in Reset stops
  // once the pipe is empty. If pipe2 fails, both ends stay -1 and PollSocket leaves the signal
  // out.
  if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0) {
    read_ = fds[0];
    write_ = fds[1];
  }
}

WakeSignal::~WakeSignal() {
  if (read_ >= 0) ::close(read_);
  if (write_ >= 0) ::close(write_);
}

void WakeSignal::Set() {
  // One byte is enough; a full pipe already wakes every poll.
  char byte = 1;
  if (write_ >= 0) (void)!::write(write_, &byte, 1);
}

void WakeSignal::Reset() {
  char bytes[64];
  while (read_ >= 0 && ::read(read_, bytes, sizeof bytes) > 0) {
  }
}

// Looks without waiting and reads nothing, so asking does not clear the signal.
bool WakeSignal::IsSet() const {
  pollfd p{read_, POLLIN, 0};
  return read_ >= 0 && PollRetrying(&p, 1, 0) > 0;
}

int PollSocket(SocketHandle s, bool read, bool write, const WakeSignal* wake, std::uint32_t timeoutMs) {
  pollfd fds[2];
  nfds_t n = 0;
  int socketIndex = -1;
  if (s >= 0) {
    short events = static_cast<short>((read ? POLLIN : 0) | (write ? POLLOUT : 0));
    fds[n] = pollfd{s, events, 0};
    socketIndex = static_cast<int>(n++);
  }
  int wakeIndex = -1;
  if (wake && wake->fd() >= 0) {
    fds[n] = pollfd{wake->fd(), POLLIN, 0};
    wakeIndex = static_cast<int>(n++);
  }
  // A failed poll answers 0 as well, like a time-out. With neither descriptor to watch, n is 0 and
  // this simply sleeps.
  if (PollRetrying(fds, n, PollTimeout(timeoutMs)) <= 0) return 0;
  int found = 0;
  if (socketIndex >= 0) {
    short r = fds[socketIndex].revents;
    if (r & POLLIN) found |= kPollReadable;
    if (r & POLLOUT) found |= kPollWritable;
    // poll reports hang-ups and errors unasked, so they show up even when read and write are both
    // false.
    if (r & POLLHUP) found |= kPollHangup;
    if (r & (POLLERR | POLLNVAL)) found |= kPollError;
  }
  if (wakeIndex >= 0 && (fds[wakeIndex].revents & POLLIN)) found |= kPollWoken;
  return found;
}

}  // namespace port
