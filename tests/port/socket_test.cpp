#include "port/socket.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <cstring>
#include <thread>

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

}  // namespace
}  // namespace port
