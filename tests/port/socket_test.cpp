#include "port/socket.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "port/sync.h"

namespace port {
namespace {

sockaddr_in Loopback(std::uint16_t port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return a;
}

TEST(Socket, ConnectAcceptSendAndReceiveOnLoopback) {
  SocketHandle listener = OpenTcpSocket();
  ASSERT_TRUE(BindSocket(listener, Loopback(0)));
  ASSERT_TRUE(ListenSocket(listener, 4));
  std::uint16_t port = LocalPort(listener);
  ASSERT_NE(port, 0);

  SocketHandle client = OpenTcpSocket();
  ASSERT_TRUE(ConnectSocket(client, Loopback(port), 2000));
  SocketHandle served = AcceptSocket(listener, 2000);
  ASSERT_NE(served, kInvalidSocket);

  char buffer[16] = {};
  EXPECT_EQ(ReceiveSome(served, buffer, sizeof buffer), kWouldBlock);  // non-blocking
  EXPECT_EQ(SendSome(client, "hello", 5), 5);
  ASSERT_TRUE(PollSocket(served, true, false, nullptr, 2000) & kPollReadable);
  EXPECT_EQ(ReceiveSome(served, buffer, sizeof buffer), 5);
  EXPECT_EQ(std::memcmp(buffer, "hello", 5), 0);

  CloseSocket(client);
  ASSERT_TRUE(PollSocket(served, true, false, nullptr, 2000) & kPollReadable);
  EXPECT_EQ(ReceiveSome(served, buffer, sizeof buffer), 0);  // the peer closed
  CloseSocket(served);
  CloseSocket(listener);
}

TEST(Socket, ConnectToAPortNobodyListensOnFails) {
  SocketHandle probe = OpenTcpSocket();
  ASSERT_TRUE(BindSocket(probe, Loopback(0)));
  std::uint16_t port = LocalPort(probe);  // bound but not listening
  SocketHandle client = OpenTcpSocket();
  EXPECT_FALSE(ConnectSocket(client, Loopback(port), 2000));
  CloseSocket(client);
  CloseSocket(probe);
  EXPECT_EQ(AcceptSocket(kInvalidSocket, 0), kInvalidSocket);
}

TEST(Socket, WakeSignalEndsAPollFromAnotherThreadAndStaysSetUntilReset) {
  WakeSignal wake;
  EXPECT_FALSE(wake.IsSet());
  EXPECT_EQ(PollSocket(kInvalidSocket, true, false, &wake, 10), 0);
  std::thread t([&] { wake.Set(); });
  EXPECT_EQ(PollSocket(kInvalidSocket, true, false, &wake, kInfinite), kPollWoken);
  t.join();
  EXPECT_TRUE(wake.IsSet());
  EXPECT_EQ(PollSocket(kInvalidSocket, true, false, &wake, 0), kPollWoken);
  wake.Reset();
  EXPECT_FALSE(wake.IsSet());
}

// A connected pair on loopback: client and the served end.
struct Pair {
  SocketHandle listener = OpenTcpSocket();
  SocketHandle client = OpenTcpSocket();
  SocketHandle served = kInvalidSocket;
  Pair() {
    if (!BindSocket(listener, Loopback(0)) || !ListenSocket(listener, 4)) return;
    if (ConnectSocket(client, Loopback(LocalPort(listener)), 2000)) served = AcceptSocket(listener, 2000);
  }
  ~Pair() {
    CloseSocket(served);
    CloseSocket(client);
    CloseSocket(listener);
  }
};

struct WatchCase {
  std::uint32_t deadAfterMs;
  PeerWatch expected;
};

// The probes find a gone peer within the time asked: idle a third of it,
// probes a sixth apart, four of them; unacknowledged bytes as long.
TEST(Socket, WatchPeerSetsTheSystemsProbes) {
  const WatchCase cases[] = {
      {30000, PeerWatch{true, 10, 5, 4, 30000}},
      {2000, PeerWatch{true, 1, 1, 4, 2000}},
      {300, PeerWatch{true, 1, 1, 4, 1000}},  // a second at least
  };
  for (const WatchCase& c : cases) {
    Pair pair;
    ASSERT_NE(pair.served, kInvalidSocket);
    PeerWatch before;
    ASSERT_TRUE(ReadPeerWatch(pair.client, &before));
    EXPECT_FALSE(before.keepAlive);
    ASSERT_TRUE(WatchPeer(pair.client, c.deadAfterMs));
    PeerWatch got;
    ASSERT_TRUE(ReadPeerWatch(pair.client, &got));
    EXPECT_EQ(got.keepAlive, c.expected.keepAlive) << c.deadAfterMs;
    EXPECT_EQ(got.idleSeconds, c.expected.idleSeconds) << c.deadAfterMs;
    EXPECT_EQ(got.intervalSeconds, c.expected.intervalSeconds) << c.deadAfterMs;
    EXPECT_EQ(got.probes, c.expected.probes) << c.deadAfterMs;
    EXPECT_EQ(got.userTimeoutMs, c.expected.userTimeoutMs) << c.deadAfterMs;
  }
  EXPECT_FALSE(WatchPeer(kInvalidSocket, 1000));
}

// Bytes a peer does not read stay unacknowledged once its buffer is full;
// when it reads they go.
TEST(Socket, UnacknowledgedBytesStayWhileThePeerDoesNotRead) {
  Pair pair;
  ASSERT_NE(pair.served, kInvalidSocket);
  ASSERT_TRUE(SetReceiveBufferSize(pair.served, 4096));
  EXPECT_EQ(UnacknowledgedBytes(pair.client), 0);
  const std::vector<char> chunk(256 * 1024, 'x');
  const long sent = SendSome(pair.client, chunk.data(), chunk.size());
  ASSERT_GT(sent, 0);
  // Far more than the peer's buffer: a part waits for the peer.
  const auto start = std::chrono::steady_clock::now();
  while (UnacknowledgedBytes(pair.client) <= 0 && std::chrono::steady_clock::now() - start < std::chrono::seconds(5))
    PollSocket(kInvalidSocket, false, false, nullptr, 10);
  EXPECT_GT(UnacknowledgedBytes(pair.client), 0);
  // The peer reads, with room to take the rest quickly.
  ASSERT_TRUE(SetReceiveBufferSize(pair.served, 4 << 20));
  std::vector<char> into(65536);
  long read = 0;
  while (read < sent && std::chrono::steady_clock::now() - start < std::chrono::seconds(20)) {
    if (PollSocket(pair.served, true, false, nullptr, 100) & kPollReadable) {
      const long r = ReceiveSome(pair.served, into.data(), into.size());
      if (r > 0) read += r;
    }
  }
  EXPECT_EQ(read, sent);
  while (UnacknowledgedBytes(pair.client) > 0 && std::chrono::steady_clock::now() - start < std::chrono::seconds(20))
    PollSocket(kInvalidSocket, false, false, nullptr, 10);
  EXPECT_EQ(UnacknowledgedBytes(pair.client), 0);
  EXPECT_EQ(UnacknowledgedBytes(kInvalidSocket), -1);
}

// A send to a peer that reset the connection reports the system's error.
TEST(Socket, AFailedSendTellsItsError) {
  Pair pair;
  ASSERT_NE(pair.served, kInvalidSocket);
  CloseSocket(pair.served);
  pair.served = kInvalidSocket;
  int error = 0;
  long r = 0;
  const char byte = 'x';
  // The first send may still go out; the peer's reset then fails a later one.
  for (int i = 0; i < 100 && r != kSocketError; ++i) {
    r = SendSome(pair.client, &byte, 1, &error);
    PollSocket(pair.client, true, false, nullptr, 10);
  }
  ASSERT_EQ(r, kSocketError);
  EXPECT_NE(error, 0);
  EXPECT_FALSE(SocketErrorText(error).empty());
}

}  // namespace
}  // namespace port
