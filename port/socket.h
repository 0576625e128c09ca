// TCP sockets for the socket library: IPv4 stream sockets that are
// non-blocking once connected, a connect with a time-out, the listening side
// for local peers, and a wake-up signal that a thread polling its socket
// also watches, so that another thread can end the wait at once.
#pragma once

#include <netinet/in.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace port {

using SocketHandle = int;
constexpr SocketHandle kInvalidSocket = -1;

// ---- addresses ----
// An IPv4 address and port as the socket calls take them. Build and read it
// with the functions below (host byte order), not by its fields.
using SocketAddress = sockaddr_in;
constexpr std::uint32_t kIpv4Any = 0;
constexpr std::uint32_t kIpv4Loopback = 0x7F000001;  // 127.0.0.1

SocketAddress MakeSocketAddress(std::uint32_t ipv4, std::uint16_t port);
inline SocketAddress LoopbackAddress(std::uint16_t port) { return MakeSocketAddress(kIpv4Loopback, port); }
std::uint32_t SocketAddressIpv4(const SocketAddress& address);
std::uint16_t SocketAddressPort(const SocketAddress& address);
// Byte order of the wire records that carry addresses (network order).
std::uint32_t HostToNetwork32(std::uint32_t v);
std::uint16_t HostToNetwork16(std::uint16_t v);
std::uint32_t NetworkToHost32(std::uint32_t v);
std::uint16_t NetworkToHost16(std::uint16_t v);
// The dotted form only ("127.0.0.1"); false for anything else.
bool ParseIpv4(const char* text, std::uint32_t* ipv4);
std::string FormatIpv4(std::uint32_t ipv4);
// The first IPv4 address of a host name (or of a dotted address).
bool ResolveIpv4(const char* name, std::uint32_t* ipv4);

// ---- sockets ----

// A new IPv4 stream socket, or kInvalidSocket.
SocketHandle OpenTcpSocket();
void CloseSocket(SocketHandle s);
// Ends both directions; a thread blocked on the socket returns.
void ShutdownSocket(SocketHandle s);
bool SetNonBlocking(SocketHandle s, bool on);

class WakeSignal;

// Connects and waits up to timeoutMs for the connection to be made; the
// socket is left non-blocking. False when it fails, takes too long, or the
// signal (may be null) is or becomes set.
bool ConnectSocket(SocketHandle s, const sockaddr_in& address, std::uint32_t timeoutMs,
                   const WakeSignal* cancel = nullptr);
bool BindSocket(SocketHandle s, const sockaddr_in& address);
bool ListenSocket(SocketHandle s, int backlog);
// Waits up to timeoutMs for a peer; the accepted socket is non-blocking.
SocketHandle AcceptSocket(SocketHandle listener, std::uint32_t timeoutMs);
// The local port a socket is bound to (0 when it is not).
std::uint16_t LocalPort(SocketHandle s);
// The two ends of a socket; false when there is none (not bound, not connected).
bool LocalAddress(SocketHandle s, SocketAddress* out);
bool PeerAddress(SocketHandle s, SocketAddress* out);
// Whether the socket is open and connected to a peer.
bool IsSocketConnected(SocketHandle s);
// The error pending on a socket (0 = none; an errno value otherwise).
int PendingSocketError(SocketHandle s);

// SendSome and ReceiveSome answer a byte count (ReceiveSome: 0 = the peer
// closed the connection) or one of these.
constexpr long kWouldBlock = -1;
constexpr long kSocketError = -2;
// On kSocketError the errno value is stored in *error when given.
long SendSome(SocketHandle s, const void* bytes, std::size_t n, int* error = nullptr);
long ReceiveSome(SocketHandle s, void* bytes, std::size_t n, int* error = nullptr);
// The text of an errno value a socket call reported.
std::string SocketErrorText(int error);

// ---- liveness ----
// Makes the system notice a peer that is gone within about deadAfterMs: TCP
// keep-alive probes start after a third of it without traffic and go on a
// sixth of it apart (four unanswered ones end the connection), and bytes
// sent that stay unacknowledged that long end it too (TCP_USER_TIMEOUT).
// The connection then reports an error. Each time is at least a second.
// False when the system refuses an option.
bool WatchPeer(SocketHandle s, std::uint32_t deadAfterMs);
// What WatchPeer set: the keep-alive switch, its idle time, interval and
// count (seconds, seconds, probes) and the user time-out (ms); false when
// they cannot be read.
struct PeerWatch {
  bool keepAlive = false;
  int idleSeconds = 0;
  int intervalSeconds = 0;
  int probes = 0;
  unsigned userTimeoutMs = 0;
};
bool ReadPeerWatch(SocketHandle s, PeerWatch* out);
// Sets the system's receive buffer of the socket (a peer then can send
// about that much ahead of what is read); false when refused.
bool SetReceiveBufferSize(SocketHandle s, int bytes);
// Bytes handed to the system that the peer has not acknowledged yet (a
// peer that stopped reading leaves them there); -1 when unknown.
long UnacknowledgedBytes(SocketHandle s);

// A level-triggered wake-up: once set it stays set, and every poll that
// watches it returns at once, until Reset.
class WakeSignal {
 public:
  WakeSignal();
  ~WakeSignal();
  WakeSignal(const WakeSignal&) = delete;
  WakeSignal& operator=(const WakeSignal&) = delete;

  void Set();
  void Reset();
  bool IsSet() const;
  int fd() const { return read_; }

 private:
  int read_ = -1;
  int write_ = -1;
};

// What PollSocket found.
enum : int {
  kPollReadable = 1,   // data, or the peer's close, can be read
  kPollWritable = 2,
  kPollHangup = 4,     // the connection is gone
  kPollError = 8,
  kPollWoken = 16,     // the wake-up signal is set
};

// Waits up to timeoutMs (kInfinite from port/sync.h for ever) until the
// socket is readable or writable as asked, or the signal (may be null) is
// set. Answers the flags found, 0 on time-out. A socket of kInvalidSocket is
// not watched.
int PollSocket(SocketHandle s, bool read, bool write, const WakeSignal* wake, std::uint32_t timeoutMs);

}  // namespace port
