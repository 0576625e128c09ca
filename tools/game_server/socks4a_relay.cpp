/*
 * Accepts connections on a loopback listener and gives each one a worker thread that answers a
 * SOCKS request and then copies bytes both ways. AcceptLoop starts Serve for each client; Serve
 * parses with ReadExactly and ReadText, connects, replies and runs one Pipe per direction. Their
 * polls watch the shared stop_ signal, which lets Stop join the threads before it closes the
 * listener.
 */
#include "tools/game_server/socks4a_relay.h"

#include <string>

#include "platform/ksl_log.h"
#include "port/sync.h"

namespace {

constexpr std::uint32_t kReadWaitMs = 5000;
constexpr std::uint32_t kConnectWaitMs = 5000;
constexpr std::size_t kTextLimit = 255;
constexpr std::uint8_t kGranted = 90;
constexpr std::uint8_t kRejected = 91;

bool IsLoopback(std::uint32_t ipv4) { return (ipv4 >> 24) == 127; }

}  // namespace

Socks4aRelay::~Socks4aRelay() { Stop(); }

bool Socks4aRelay::Start(std::uint16_t port) {
  listener_ = port::OpenTcpSocket();
  port::SocketAddress address = port::LoopbackAddress(port);
  if (listener_ == port::kInvalidSocket || !port::BindSocket(listener_, address) || !port::ListenSocket(listener_, 8)) {
    port::CloseSocket(listener_);
    listener_ = port::kInvalidSocket;
    return false;
  }
  port_ = port::LocalPort(listener_);
  // Stop leaves the signal set, so a restart has to clear it before the accept thread polls, or
  // that thread would return at once.
  stop_.Reset();
  acceptThread_ = std::thread([this] { AcceptLoop(); });
  return true;
}

void Socks4aRelay::Stop() {
  if (listener_ == port::kInvalidSocket) return;
  stop_.Set();
  // With the accept thread joined first, workers_ can no longer grow, so the swap below takes all
  // the workers there are.
  acceptThread_.join();
  std::vector<std::thread> workers;
  {
    std::lock_guard<std::mutex> lock(workersLock_);
    workers.swap(workers_);
  }
  for (std::thread& t : workers) t.join();
  port::CloseSocket(listener_);
  listener_ = port::kInvalidSocket;
}

void Socks4aRelay::AcceptLoop() {
  for (;;) {
    int found = port::PollSocket(listener_, true, false, &stop_, port::kInfinite);
    if (found & port::kPollWoken) return;
    port::SocketHandle client = port::AcceptSocket(listener_, 0);
    if (client == port::kInvalidSocket) continue;
    std::lock_guard<std::mutex> lock(workersLock_);
    workers_.emplace_back([this, client] { Serve(client); });
  }
}

bool Socks4aRelay::ReadExactly(port::SocketHandle s, std::uint8_t* out, std::size_t n) {
  std::size_t got = 0;
  while (got < n) {
    long r = port::ReceiveSome(s, out + got, n - got);
    if (r > 0) {
      got += static_cast<std::size_t>(r);
      continue;
    }
    if (r != port::kWouldBlock) return false;
    // A result of 0 is the timeout. The 5000 ms start anew after each received piece, so they
    // bound a silence and not the whole read.
    int found = port::PollSocket(s, true, false, &stop_, kReadWaitMs);
    if ((found & port::kPollWoken) || found == 0) return false;
  }
  return true;
}

bool Socks4aRelay::ReadText(port::SocketHandle s, std::string& out, std::size_t limit) {
  out.clear();
  for (;;) {
    std::uint8_t c;
    if (!ReadExactly(s, &c, 1)) return false;
    if (c == 0) return true;
    // The terminator is tested first: with a limit of 255, a text of 255 characters and its NUL
    // passes, and a 256th character fails.
    if (out.size() == limit) return false;
    out += static_cast<char>(c);
  }
}

bool Socks4aRelay::WriteAll(port::SocketHandle s, const std::uint8_t* bytes, std::size_t n) {
  std::size_t sent = 0;
  while (sent < n) {
    long r = port::SendSome(s, bytes + sent, n - sent);
    if (r > 0) {
      sent += static_cast<std::size_t>(r);
      continue;
    }
    if (r != port::kWouldBlock) return false;
    int found = port::PollSocket(s, false, true, &stop_, kReadWaitMs);
    if ((found & port::kPollWoken) || !(found & port::kPollWritable)) return false;
  }
  return true;
}

void Socks4aRelay::Serve(port::SocketHandle client) {
  // Request: version 4, command, port, address, user id, [name].
  std::uint8_t head[8];
  std::string user;
  std::string name;
  port::SocketHandle target = port::kInvalidSocket;
  std::uint8_t reply[8] = {0, kRejected, 0, 0, 0, 0, 0, 0};
  bool ok = ReadExactly(client, head, sizeof head) && head[0] == 4 && head[1] == 1 && ReadText(client, user, kTextLimit);
  if (ok) {
    // The target port and address, most significant byte first.
    std::uint16_t targetPort = static_cast<std::uint16_t>(head[2] << 8 | head[3]);
    std::uint32_t a = std::uint32_t{head[4]} << 24 | std::uint32_t{head[5]} << 16 | std::uint32_t{head[6]} << 8 | head[7];
    bool byName = a != 0 && a < 256;  // 0.0.0.x: the name follows
    if (byName) ok = ReadText(client, name, kTextLimit) && port::ResolveIpv4(name.c_str(), &a);
    ok = ok && IsLoopback(a);
    port::SocketAddress address = port::MakeSocketAddress(a, targetPort);
    if (ok) {
      target = port::OpenTcpSocket();
      ok = port::ConnectSocket(target, address, kConnectWaitMs);
    }
    if (ok) {
      reply[1] = kGranted;
      ++granted_;
      if (byName) ++grantedByName_;
    }
  }
  if (WriteAll(client, reply, sizeof reply) && ok) {
    // Each direction needs its own thread; this one carries client to target. The join keeps both
    // handles open until neither Pipe uses them.
    std::thread back([this, target, client] { Pipe(target, client); });
    Pipe(client, target);
    back.join();
  }
  port::CloseSocket(target);
  port::CloseSocket(client);
}

void Socks4aRelay::Pipe(port::SocketHandle from, port::SocketHandle to) {
  std::uint8_t buffer[4096];
  for (;;) {
    int found = port::PollSocket(from, true, false, &stop_, port::kInfinite);
    if (found & port::kPollWoken) break;
    long r = port::ReceiveSome(from, buffer, sizeof buffer);
    if (r == port::kWouldBlock) continue;
    if (r <= 0 || !WriteAll(to, buffer, static_cast<std::size_t>(r))) break;
  }
  // Either side's end ends the relay in both directions.
  port::ShutdownSocket(from);
  // Shutting down both sockets also ends the receive of the Pipe running the other way, so Serve's
  // join can return. Closing is left to Serve.
  port::ShutdownSocket(to);
}
