/*
 * Runs the proxy sockets over real loopback connections against ScriptedProxy, a thread that
 * accepts one client and plays a list of reads and writes. A test writes the script, connects
 * through ConnectWait or through Connect and Pump, and then compares what the proxy received with
 * the expected bytes. Several scripts put game data right behind the last reply, to show that the
 * handshake leaves it in the socket. Other tests time the calls, since some failures must use up
 * the wait and others must cut it short.
 */
#include "platform/ksl_proxy_socket.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "port/socket.h"
#include "tests/platform/proxy_servers.h"
#include "tests/support/loopback.h"

namespace {

using proxy_test::NoNamesSocket;
using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;

constexpr std::uint32_t kWaitMs = 5000;

Bytes B(std::initializer_list<int> bytes) {
  Bytes out;
  for (int b : bytes) out.push_back(static_cast<std::uint8_t>(b));
  return out;
}

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

Bytes Cat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

long long MsSince(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// A proxy that follows a script on one connection: read so many bytes,
// write these, or close.
class ScriptedProxy {
 public:
  // Played in order: read exactly this many bytes, then write, then close. A read of 0 goes
  // straight to the write, an empty write sends nothing, and close ends the script.
  struct Step {
    std::size_t read = 0;
    Bytes write;
    bool close = false;
  };

  explicit ScriptedProxy(std::vector<Step> steps) : steps_(std::move(steps)) {
    listener_ = port::OpenTcpSocket();
    EXPECT_TRUE(port::BindSocket(listener_, testing_support::LoopbackAddress(0)));
    EXPECT_TRUE(port::ListenSocket(listener_, 2));
    port_ = port::LocalPort(listener_);
    // Started last, since Run uses the listener and the steps. The socket already listens by now,
    // so a client may connect as soon as the constructor returns.
    thread_ = std::thread([this] { Run(); });
  }
  ~ScriptedProxy() {
    // The signal comes first, to wake Run from its polls; the sockets are closed only after the
    // join, when the thread no longer uses them.
    stop_.Set();
    thread_.join();
    port::CloseSocket(peer_);
    port::CloseSocket(listener_);
  }

  std::uint16_t port() const { return port_; }
  // Everything read from the client (valid once the script has run).
  Bytes Received() {
    thread_done_.Wait(kWaitMs);
    return received_;
  }
  // Whether a client came (valid once the script has run).
  bool Accepted() {
    thread_done_.Wait(kWaitMs);
    return accepted_;
  }

 private:
  void Run() {
    peer_ = port::AcceptSocket(listener_, kWaitMs);
    accepted_ = peer_ != port::kInvalidSocket;
    for (const Step& step : steps_) {
      if (!accepted_) break;
      if (step.read && !Read(step.read)) break;
      if (!step.write.empty()) port::SendSome(peer_, step.write.data(), step.write.size());
      if (step.close) {
        port::CloseSocket(peer_);
        peer_ = port::kInvalidSocket;
        break;
      }
    }
    // Set even when the script broke off, so that a caller learns of it without waiting the full
    // time.
    thread_done_.Set();
    // With no socket to watch this is a plain wait for stop_, at most kWaitMs. The connection
    // stays open meanwhile; from here on only the destructor closes it.
    port::PollSocket(port::kInvalidSocket, false, false, &stop_, kWaitMs);
  }
  bool Read(std::size_t n) {
    std::size_t got = 0;
    while (got < n) {
      int found = port::PollSocket(peer_, true, false, &stop_, kWaitMs);
      if (!(found & port::kPollReadable)) return false;
      std::uint8_t buffer[512];
      // Asks for no more than the step still lacks, so bytes meant for the next step stay in the
      // socket until its own Read.
      long r = port::ReceiveSome(peer_, buffer, std::min(sizeof buffer, n - got));
      if (r <= 0) return false;
      received_.insert(received_.end(), buffer, buffer + r);
      got += static_cast<std::size_t>(r);
    }
    return true;
  }

  std::vector<Step> steps_;
  port::SocketHandle listener_ = port::kInvalidSocket;
  port::SocketHandle peer_ = port::kInvalidSocket;
  std::uint16_t port_ = 0;
  port::WakeSignal stop_;
  port::Event thread_done_{true, false};
  Bytes received_;
  bool accepted_ = false;
  std::thread thread_;
};

// Reads what is left on a socket after the handshake.
Bytes ReadSome(port::SocketHandle s, std::size_t n) {
  Bytes out;
  auto deadline = Clock::now() + std::chrono::milliseconds(kWaitMs);
  // The short polls let the deadline be checked. On a timeout or a close the result is shorter
  // than n, and the caller's comparison fails.
  while (out.size() < n && Clock::now() < deadline) {
    if (!(port::PollSocket(s, true, false, nullptr, 100) & port::kPollReadable)) continue;
    std::uint8_t buffer[64];
    long r = port::ReceiveSome(s, buffer, std::min(sizeof buffer, n - out.size()));
    if (r <= 0) break;
    out.insert(out.end(), buffer, buffer + r);
  }
  return out;
}


// The last reply and the game's first bytes leave in one write, so a handshake that read beyond
// its 16 reply bytes (5 + 9 + 2) would swallow part of "GAME".
TEST(ProxySocket, Socks5TakesExactlyItsRepliesAndLeavesTheRestToTheGame) {
  Bytes nameReply = B({5, 0, 0, 3, 9, 'g', 'a', 'm', 'e', '.', 'h', 'o', 's', 't', 0x1F, 0x90});
  Bytes request = B({5, 1, 0, 3, 9, 'g', 'a', 'm', 'e', '.', 'h', 'o', 's', 't', 0x54, 0x2C});
  ScriptedProxy proxy({
      {4, B({5, 2}), false},                                   // offer with credentials; ask for them
      {1 + 1 + 6 + 1 + 6, B({1, 0}), false},                   // user "player", password "secret"
      {request.size(), Cat(nameReply, Text("GAME")), false},   // the game's first bytes follow at once
  });
  NoNamesSocket s;
  ASSERT_TRUE(s.ConnectWait("game.host", 21548, KSL_PROXY_SOCKS5, "127.0.0.1", proxy.port(), "player", "secret", 5));
  EXPECT_EQ(s.GetLastProxyError(), KSL_PROXY_ERROR_NONE);
  port::SocketHandle h = s.Detach();
  EXPECT_EQ(ReadSome(h, 4), Text("GAME"));
  port::CloseSocket(h);
  Bytes want = Cat(Cat(B({5, 2, 2, 0}), B({1, 6, 'p', 'l', 'a', 'y', 'e', 'r', 6, 's', 'e', 'c', 'r', 'e', 't'})), request);
  EXPECT_EQ(proxy.Received(), want);
}

// Both methods are offered but the proxy picks 0, so the connect request follows the offer
// directly. The numeric target goes as address type 1, in a request of 10 bytes.
TEST(ProxySocket, Socks5WithoutSubNegotiationWhenTheProxyNeedsNone) {
  Bytes request = B({5, 1, 0, 1, 127, 0, 0, 1, 0x54, 0x2C});
  ScriptedProxy proxy({
      {4, B({5, 0}), false},
      {request.size(), B({5, 0, 0, 1, 127, 0, 0, 1, 0, 1}), false},
  });
  CEventProxySocket s;
  ASSERT_TRUE(s.ConnectWait("127.0.0.1", 21548, KSL_PROXY_SOCKS5, "127.0.0.1", proxy.port(), "", "", 5));
  EXPECT_EQ(proxy.Received(), Cat(B({5, 2, 2, 0}), request));
}

// The proxy answers a 1.1 request with version 1.0 and keeps the connection open; the blank line
// alone must end the handshake, with "GAME" left unread.
TEST(ProxySocket, HttpOneZeroReplyFinishesAndTheRestStays) {
  std::string request = "CONNECT 127.0.0.1:21548 HTTP/1.1\r\nHost: 127.0.0.1:21548\r\n\r\n";
  ScriptedProxy proxy({{request.size(), Text("HTTP/1.0 200 Connection established\r\n\r\nGAME"), false}});
  CEventProxySocket s;
  ASSERT_TRUE(s.ConnectWait("127.0.0.1", 21548, KSL_PROXY_HTTP, "127.0.0.1", proxy.port(), nullptr, nullptr, 5));
  port::SocketHandle h = s.Detach();
  EXPECT_EQ(ReadSome(h, 4), Text("GAME"));
  port::CloseSocket(h);
  EXPECT_EQ(proxy.Received(), Text(request));
}

TEST(ProxySocket, ARefusedHandshakeFailsWhenTheWaitRunsOut) {
  // The read counts are the lengths of the opening requests: 9 for SOCKS4 with an empty user id, 3
  // for an offer without credentials, and 34 + 23 + 2 = 59 for the HTTP lines. In the closing case
  // one byte of a two-byte answer arrives.
  struct Case {
    const char* what;
    int type;
    std::vector<ScriptedProxy::Step> steps;
    int error;
  } cases[] = {
      {"socks4 rejected", KSL_PROXY_SOCKS4, {{9, B({0, 91, 0, 0, 0, 0, 0, 0}), false}}, KSL_PROXY_ERROR_REQUEST},
      {"http 407", KSL_PROXY_HTTP, {{59, Text("HTTP/1.1 407 Proxy Authentication Required\r\n\r\n"), false}},
       KSL_PROXY_ERROR_REQUEST},
      {"closed mid-handshake", KSL_PROXY_SOCKS5, {{3, B({5}), true}}, KSL_PROXY_ERROR_REQUEST},
      {"socks5 wants a user", KSL_PROXY_SOCKS5, {{3, B({5, 2}), false}}, KSL_PROXY_ERROR_SOCKS5_NO_USER},
  };
  for (const Case& c : cases) {
    ScriptedProxy proxy(c.steps);
    CEventProxySocket s;
    Clock::time_point start = Clock::now();
    EXPECT_FALSE(s.ConnectWait("127.0.0.1", 21548, c.type, "127.0.0.1", proxy.port(), nullptr, nullptr, 1))
        << c.what;
    // A refusal does not shorten the wait: ConnectWait returns after its full second, and 950 ms
    // leaves some room in the timing. The refusal's error code must outlast that wait.
    EXPECT_GE(MsSince(start), 950) << c.what;
    EXPECT_EQ(s.GetLastProxyError(), c.error) << c.what;
    EXPECT_FALSE(s.IsOpen()) << c.what;
  }
}

// Without a proxy the socket connects straight to the target, but no handshake comes to its end,
// so ConnectWait gives up after its second. The empty script just accepts.
TEST(ProxySocket, TypeZeroConnectsButNeverFinishes) {
  ScriptedProxy target({});
  CEventProxySocket s;
  Clock::time_point start = Clock::now();
  EXPECT_FALSE(s.ConnectWait("127.0.0.1", target.port(), KSL_PROXY_NONE, "", 0, nullptr, nullptr, 1));
  EXPECT_GE(MsSince(start), 950);
  EXPECT_TRUE(target.Accepted());
}

TEST(ProxySocket, UnknownTypesFailAtOnce) {
  CEventProxySocket s;
  // These types are turned down before any wait: under 500 ms, with 10 seconds allowed.
  for (int type : {-1, 5, 7}) {
    Clock::time_point start = Clock::now();
    EXPECT_FALSE(s.ConnectWait("127.0.0.1", 1, type, "127.0.0.1", 1, nullptr, nullptr, 10)) << type;
    EXPECT_LT(MsSince(start), 500) << type;
  }
}

TEST(ProxySocket, NamesThatDoNotResolveHere) {
  // SOCKS4 cannot carry a name: error 7 before any connection.
  NoNamesSocket s4;
  ASSERT_TRUE(s4.Create());
  s4.SetProxy(KSL_PROXY_SOCKS4, "127.0.0.1", 1080);
  EXPECT_FALSE(s4.Connect("game.host", 21548));
  EXPECT_EQ(s4.GetLastProxyError(), KSL_PROXY_ERROR_UNRESOLVED);
  EXPECT_EQ(s4.LastError(), port::kAsyncInvalid);

  // SOCKS4a sends it in the request's name form.
  Bytes request = Cat(B({4, 1, 0x54, 0x2C, 0, 0, 0, 1, 0}), Text(std::string("game.host\0", 10)));
  // The name was built with an explicit length of 10, which keeps its ending 0; the request is
  // then 9 + 10 = 19 bytes.
  ScriptedProxy proxy({{request.size(), B({0, 90, 0, 0, 0, 0, 0, 0}), false}});
  NoNamesSocket s4a;
  ASSERT_TRUE(s4a.ConnectWait("game.host", 21548, KSL_PROXY_SOCKS4A, "127.0.0.1", proxy.port(), nullptr, nullptr, 5));
  EXPECT_EQ(proxy.Received(), request);

  // A proxy that cannot be found: error 1.
  NoNamesSocket lost;
  ASSERT_TRUE(lost.Create());
  lost.SetProxy(KSL_PROXY_SOCKS5, "proxy.host", 1080);
  EXPECT_FALSE(lost.Connect("127.0.0.1", 21548));
  EXPECT_EQ(lost.GetLastProxyError(), KSL_PROXY_ERROR_CONNECT);
}

TEST(ProxySocket, SendAndReceiveWaitWhileTheHandshakeRuns) {
  ScriptedProxy proxy({{3, {}, false}});
  CProxySocket s;
  ASSERT_TRUE(s.Create());
  s.SetProxy(KSL_PROXY_SOCKS5, "127.0.0.1", proxy.port());
  // False with would-block means that the connect is under way, not that it failed. Until the
  // handshake ends, Send and Receive answer the same way, which keeps game data out of the
  // exchange with the proxy.
  EXPECT_FALSE(s.Connect("127.0.0.1", 21548));
  EXPECT_EQ(s.LastError(), port::kAsyncWouldBlock);
  std::uint8_t b = 0;
  EXPECT_EQ(s.Send(&b, 1), -1);
  EXPECT_EQ(s.LastError(), port::kAsyncWouldBlock);
  EXPECT_EQ(s.Receive(&b, 1), -1);
  EXPECT_EQ(s.LastError(), port::kAsyncWouldBlock);
}

TEST(ProxySocket, AQuitRequestEndsTheWaitAtOnce) {
  ScriptedProxy proxy({{3, {}, false}});  // takes the offer, never answers
  port::WakeSignal quit;
  std::thread asker([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    quit.Set();
  });
  CEventProxySocket s;
  Clock::time_point start = Clock::now();
  EXPECT_FALSE(s.ConnectWait("127.0.0.1", 21548, KSL_PROXY_SOCKS5, "127.0.0.1", proxy.port(), nullptr, nullptr, 10,
                             &quit));
  // The thread refers to quit, so it has to end before quit goes away.
  asker.join();
  EXPECT_LT(MsSince(start), 2000);
  EXPECT_FALSE(s.IsOpen());
}

// A SOCKS4 bind: the first reply says where the proxy listens, the second
// that the peer came; the connection then belongs to the accepting socket.
class BindingSocket : public CProxySocket {
 public:
  std::uint32_t address = 0;
  std::uint16_t port = 0;
  bool accepted = false;

 protected:
  void OnListenFinished(std::uint32_t a, std::uint16_t p) override {
    address = a;
    port = p;
  }
  void OnAccept(int) override { accepted = true; }
};

// The second step reads nothing, so both replies and "DATA" can arrive together; the socket must
// still tell the two replies apart and leave the data unread.
TEST(ProxySocket, Socks4BindReportsTheListeningPlaceAndHandsTheConnectionOver) {
  ScriptedProxy proxy({
      {9, B({0, 90, 0x30, 0x39, 0, 0, 0, 0}), false},  // address 0: the proxy's own
      {0, Cat(B({0, 90, 0, 0, 0, 0, 0, 0}), Text("DATA")), false},
  });
  BindingSocket s;
  ASSERT_TRUE(s.Create());
  s.SetProxy(KSL_PROXY_SOCKS4, "127.0.0.1", proxy.port());
  sockaddr_in peer = testing_support::LoopbackAddress(0);
  EXPECT_FALSE(s.ListenViaProxy(peer));
  EXPECT_EQ(s.LastError(), port::kAsyncWouldBlock);
  // Pump drives the handshake on; 50 rounds of 100 ms bound the wait at about 5 seconds.
  for (int i = 0; i < 50 && !s.accepted; ++i) s.Pump(100);
  ASSERT_TRUE(s.accepted);
  EXPECT_EQ(ntohs(s.port), 12345);
  EXPECT_EQ(ntohl(s.address), 0x7F000001u);

  port::AsyncSocket data;
  ASSERT_TRUE(s.Accept(data));
  // Accept moved the connection into data, which leaves s closed and "DATA" still to be read.
  EXPECT_FALSE(s.IsOpen());
  Bytes got = ReadSome(data.handle(), 4);
  EXPECT_EQ(got, Text("DATA"));

  CProxySocket http;
  http.SetProxy(KSL_PROXY_HTTP, "127.0.0.1", 1);
  EXPECT_FALSE(http.ListenViaProxy(peer)) << "HTTP has no bind";
}

}  // namespace
