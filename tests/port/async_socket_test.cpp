/*
 * Drives AsyncSocket over real loopback connections and checks which events it raises, in what
 * order and how often. A recording subclass turns each callback into one letter (C connect, S
 * send, R receive, A accept, X close), so a test compares a whole history with a short string. The
 * tests call Pump to let events come, while the fixture works the other end with the plain socket
 * functions, all on one thread. Connect must run before a test uses the peer, and it leaves "CS"
 * in the record, which most tests clear before they go on.
 */
#include "port/async_socket.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/loopback.h"

namespace port {
namespace {

constexpr std::uint32_t kWaitMs = 5000;

sockaddr_in Loopback(std::uint16_t port) { return testing_support::LoopbackAddress(port); }

// Records the events in the order they came.
class RecordingSocket : public AsyncSocket {
 public:
  std::string events;
  int connectError = -1;
  std::size_t readPerEvent = 0;  // bytes read by each OnReceive (0: none)
  std::string read;

  // Pumps until `count` events have come or the time is up.
  void PumpUntil(std::size_t count, std::uint32_t timeoutMs = kWaitMs) {
    // The time is counted in pumps of 50 ms, not measured: 5000 ms means at most 100 pumps, and a
    // pump that returns early still counts in full.
    for (std::uint32_t waited = 0; events.size() < count && waited < timeoutMs; waited += 50) Pump(50);
  }

 protected:
  void OnConnect(int error) override {
    events += 'C';
    connectError = error;
  }
  void OnSend(int) override { events += 'S'; }
  void OnReceive(int) override {
    events += 'R';
    // Leaving the data unread is a case of its own: the tests use it to show that OnReceive is not
    // raised again before a Receive.
    if (!readPerEvent) return;
    std::vector<char> buffer(readPerEvent);
    long n = Receive(buffer.data(), buffer.size());
    if (n > 0) read.append(buffer.data(), static_cast<std::size_t>(n));
  }
  void OnAccept(int) override { events += 'A'; }
  void OnClose(int) override { events += 'X'; }
};

class AsyncSocketTest : public ::testing::Test {
 protected:
  // Port 0 lets the system pick a free port, which is read back for the clients, so parallel runs
  // do not collide.
  AsyncSocketTest() {
    listener_ = OpenTcpSocket();
    EXPECT_TRUE(BindSocket(listener_, Loopback(0)));
    EXPECT_TRUE(ListenSocket(listener_, 4));
    port_ = LocalPort(listener_);
  }
  // A test that closes one of these handles itself sets it to kInvalidSocket, so that the same
  // number is not closed twice here.
  ~AsyncSocketTest() override {
    CloseSocket(peer_);
    CloseSocket(listener_);
  }
  // Connects `s` and takes the peer's end.
  void Connect(RecordingSocket& s) {
    ASSERT_TRUE(s.Create());
    // False with kAsyncWouldBlock is the normal start of a connect that does not block; the result
    // comes later through OnConnect.
    EXPECT_FALSE(s.ConnectAddr(Loopback(port_)));
    EXPECT_EQ(s.LastError(), kAsyncWouldBlock);
    // Two events are awaited, the connect and the first room to send, so that neither turns up
    // later in a test's own record.
    s.PumpUntil(2);
    peer_ = AcceptSocket(listener_, kWaitMs);
    ASSERT_NE(peer_, kInvalidSocket);
  }
  void PeerSends(const std::string& text) {
    ASSERT_EQ(SendSome(peer_, text.data(), text.size()), static_cast<long>(text.size()));
  }

  SocketHandle listener_;
  SocketHandle peer_ = kInvalidSocket;
  std::uint16_t port_ = 0;
};

TEST_F(AsyncSocketTest, AConnectEndsWithOnConnectThenOneOnSend) {
  RecordingSocket s;
  Connect(s);
  EXPECT_EQ(s.events, "CS");
  EXPECT_EQ(s.connectError, kAsyncOk);
  EXPECT_FALSE(s.Pump(100)) << "no further event without a cause";
  EXPECT_EQ(s.events, "CS");
}

TEST_F(AsyncSocketTest, AConnectNobodyTakesReportsItsError) {
  RecordingSocket s;
  ASSERT_TRUE(s.Create());
  // The port was bound a moment ago and now has no listener, so the connect is refused at once
  // instead of running into a timeout.
  CloseSocket(listener_);
  listener_ = kInvalidSocket;
  EXPECT_FALSE(s.ConnectAddr(Loopback(port_)));
  s.PumpUntil(1);
  EXPECT_EQ(s.events, "C");
  EXPECT_EQ(s.connectError, kAsyncRefused);
}

TEST_F(AsyncSocketTest, OnReceiveWaitsForTheHandlerToRead) {
  RecordingSocket s;
  Connect(s);
  s.events.clear();
  PeerSends("abcdef");
  s.PumpUntil(1);
  EXPECT_EQ(s.events, "R");
  EXPECT_FALSE(s.Pump(100)) << "not repeated before a Receive";

  char two[2];
  // Taking "ab" arms the event again while "cdef" is still waiting. The handler then reads two
  // bytes per event, "cd" and "ef", which makes three R in all.
  EXPECT_EQ(s.Receive(two, 2), 2);
  s.readPerEvent = 2;
  s.PumpUntil(3);
  EXPECT_EQ(s.events, "RRR");
  EXPECT_EQ(s.read, "cdef");
  EXPECT_FALSE(s.Pump(100)) << "drained: no event";
}

TEST_F(AsyncSocketTest, ThePeersCloseIsToldOnce) {
  RecordingSocket s;
  Connect(s);
  s.events.clear();
  s.readPerEvent = 16;
  PeerSends("bye");
  CloseSocket(peer_);
  peer_ = kInvalidSocket;
  s.PumpUntil(3);
  EXPECT_EQ(s.read, "bye");
  EXPECT_EQ(s.events.back(), 'X');
  // How many R come before the close is left open; what counts is that X is last and comes once.
  EXPECT_EQ(std::count(s.events.begin(), s.events.end(), 'X'), 1);
  EXPECT_FALSE(s.Pump(100)) << "a gone peer raises nothing more";
}

TEST_F(AsyncSocketTest, AFullSocketGetsOnSendWhenRoomComes) {
  RecordingSocket s;
  Connect(s);
  s.events.clear();
  // Sending without a reader fills the buffers of both ends until Send would block. That refusal
  // is what makes a later OnSend due.
  std::vector<char> block(65536, 'x');
  long sent = 0;
  std::size_t total = 0;
  while ((sent = s.Send(block.data(), block.size())) > 0) total += static_cast<std::size_t>(sent);
  EXPECT_EQ(s.LastError(), kAsyncWouldBlock);
  // The peer drains what was sent.
  std::vector<char> sink(65536);
  // Reads back exactly the bytes that were accepted, which makes room again. A second without data
  // or a failed read ends the loop, so the test cannot hang.
  while (total > 0) {
    if (!(PollSocket(peer_, true, false, nullptr, 1000) & kPollReadable)) break;
    long got = ReceiveSome(peer_, sink.data(), sink.size());
    if (got <= 0) break;
    total -= static_cast<std::size_t>(got);
  }
  s.PumpUntil(1);
  EXPECT_EQ(s.events, "S");
}

TEST_F(AsyncSocketTest, ListeningSocketsAcceptAndDetachedSocketsStayOpen) {
  RecordingSocket server;
  ASSERT_TRUE(server.Create());
  ASSERT_TRUE(server.Bind(Loopback(0)));
  ASSERT_TRUE(server.Listen());
  // The server was bound to port 0, so its real port is known from GetSockName alone, in network
  // byte order.
  sockaddr_in local{};
  ASSERT_TRUE(server.GetSockName(&local));

  SocketHandle client = OpenTcpSocket();
  ASSERT_TRUE(ConnectSocket(client, Loopback(ntohs(local.sin_port)), kWaitMs));
  server.PumpUntil(1);
  EXPECT_EQ(server.events, "A");
  RecordingSocket accepted;
  ASSERT_TRUE(server.Accept(accepted));
  sockaddr_in peer{};
  EXPECT_TRUE(accepted.GetPeerName(&peer));

  // After Detach the handle belongs to the test, which must close it. The bytes sent afterwards
  // prove that the connection outlived its owner.
  SocketHandle kept = accepted.Detach();
  EXPECT_FALSE(accepted.IsOpen());
  EXPECT_EQ(SendSome(client, "hi", 2), 2);
  char got[2] = {};
  ASSERT_TRUE(PollSocket(kept, true, false, nullptr, kWaitMs) & kPollReadable);
  EXPECT_EQ(ReceiveSome(kept, got, 2), 2);
  EXPECT_EQ(std::string(got, 2), "hi");
  CloseSocket(kept);
  CloseSocket(client);
}

TEST(AsyncSocket, AClosedSocketOnlyWaits) {
  AsyncSocket s;
  WakeSignal wake;
  // The signal is set before the wait starts, so it must be remembered. Pump returns false because
  // a wake-up is not a socket event.
  wake.Set();
  EXPECT_FALSE(s.Pump(kWaitMs, &wake)) << "the wake-up ends the wait at once";
  EXPECT_EQ(s.Send("x", 1), -1);
  EXPECT_EQ(s.LastError(), kAsyncNotConnected);
}

}  // namespace
}  // namespace port
