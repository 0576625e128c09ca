#include "tests/platform/proxy_servers.h"

#include <gtest/gtest.h>

#include "port/socket.h"
#include "tests/support/loopback.h"

namespace {

using proxy_test::ProxyProcess;

// Another program that holds the chosen port (here: a listener of our
// own) does not pass for the proxy: the start moves to another port, and
// the proxy answers there.
TEST(ProxyProcess, APortTakenByAnotherProgramIsGivenUpForAnother) {
  for (ProxyProcess::Kind kind : {ProxyProcess::Kind::kDanteOpen, ProxyProcess::Kind::kTinyproxy}) {
    port::SocketHandle squatter = port::OpenTcpSocket();
    ASSERT_TRUE(port::BindSocket(squatter, testing_support::LoopbackAddress(0)));
    ASSERT_TRUE(port::ListenSocket(squatter, 4));
    const std::uint16_t taken = port::LocalPort(squatter);

    ProxyProcess proxy;
    proxy.TryPortFirst(taken);
    std::string why;
    EXPECT_TRUE(proxy.Start(kind, &why)) << why;
    EXPECT_NE(proxy.port(), taken);
    EXPECT_TRUE(testing_support::AcceptsConnections(proxy.port()));
    proxy.Stop();
    EXPECT_FALSE(testing_support::AcceptsConnections(proxy.port()));
    port::CloseSocket(squatter);
  }
}

}  // namespace
