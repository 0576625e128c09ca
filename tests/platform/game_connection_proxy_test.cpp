// The game connection through real proxy servers (dante, tinyproxy) and
// the stand-in's SOCKS4a relay, to the game-server stand-in.
#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/game_codes.h"
#include "platform/game_connection.h"
#include "platform/ksl_codec_flags.h"
#include "platform/ksl_utils.h"
#include "port/profile.h"
#include "tests/platform/game_connection_support.h"
#include "tests/platform/proxy_servers.h"
#include "tests/support/temp_dir.h"
#include "tools/game_server/game_server.h"
#include "tools/game_server/socks4a_relay.h"
#include "wire_test_support.h"

namespace {

using conn_test::TestConnection;
using proxy_test::NoNamesSocket;
using proxy_test::ProxyProcess;
using wire_test::Notify;

// Milliseconds allowed for a session to appear at the server and for the version answer in
// TalkOver.
constexpr std::uint32_t kWaitMs = 5000;

// Every test gets its own server on a free port, its own settings file in a temporary folder and
// an inbox for the connection's notices. The proxies are started by the tests themselves.
class ProxiedConnectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GameServerConfig config;
    config.port = 0;
    server_ = std::make_unique<GameServer>(config);
    ASSERT_TRUE(server_->Start());
  }
  void TearDown() override {
    // The server stops first, so it can send no more notices while the ones left in the inbox are
    // freed.
    server_->Stop();
    wire_test::FreeLeftNotifies(owner_);
  }

  // The cases use 1 for SOCKS4, 2 for SOCKS4a, 3 for SOCKS5 and 4 for HTTP. A loop writes the same
  // file again for each case, so this must come before the connection loads its settings.
  void WriteProxySettings(int sock, std::uint16_t port, const std::string& user, const std::string& password) {
    proxy_test::WriteProxySettings(ini_, sock, port, user, password);
  }

  // Connects with the settings written, runs the version check and takes
  // one notice, as the client does after start-up.
  void ConnectAndTalk(TestConnection& conn, const std::string& what) {
    conn.LoadProxySettings(ini_);
    conn.SetChannelKey();
    conn.SetOwnerThread(owner_.handle());
    conn.SetClientVersion(2, 2);
    // Starts as true so that the check below passes only if Connect really clears it.
    bool proxyFailed = true;
    ASSERT_TRUE(conn.Connect("", "127.0.0.1", server_->port(), &proxyFailed)) << what;
    EXPECT_FALSE(proxyFailed) << what;
    std::string text;
    int major = 0, minor = 0;
    EXPECT_EQ(conn.CheckVersion(text, &major, &minor), 1) << what << ": " << text;
    ASSERT_TRUE(server_->WaitForSessions(1, kWaitMs)) << what;
    // back() needs at least one session, hence the wait before it; the newest is taken because
    // earlier cases used the same server.
    std::uint32_t session = server_->Sessions().back();
    // The 6000 patterned bytes are compared in full on arrival, so a proxy path that cuts, repeats
    // or reorders data shows up.
    ASSERT_TRUE(server_->SendNotice(session, 60200, wire_test::Pattern(6000, 3))) << what;
    Notify n;
    ASSERT_TRUE(wire_test::TakeNotify(owner_, n)) << what;
    EXPECT_EQ(n.messageId, 60200u) << what;
    EXPECT_EQ(n.data, wire_test::Pattern(6000, 3)) << what;
    conn.Disconnect();
  }

  // Must stay above ini_, whose initialiser uses it: members are initialised in the order of their
  // declaration.
  testing_support::TempDir dir_;
  std::string ini_ = dir_.path() + "DareRivo.ini";
  std::unique_ptr<GameServer> server_;
  port::MessageReceiver owner_;
};

TEST_F(ProxiedConnectionTest, ThroughEachRealProxy) {
  // 31 bytes of user, a colon and 31 of password make 63 bytes, which Base64 turns into 21 groups
  // of 4, so 84 characters without padding. An encoder that wraps at 76 would break the header
  // line.
  std::string longUser(31, 'u');
  std::string longPassword(30, 'p');
  longPassword += 'Q';  // "user:password" is 63 bytes: a multiple of 3, over one Base64 line
  struct Case {
    const char* what;
    ProxyProcess::Kind kind;
    int sock;
    std::string user, password;        // in the client's settings
    std::string proxyUser, proxyPassword;  // known to tinyproxy
  } cases[] = {
      {"dante socks4", ProxyProcess::Kind::kDanteOpen, 1, "", "", "", ""},
      {"dante socks5, credentials offered but not needed", ProxyProcess::Kind::kDanteOpen, 3, "", "", "", ""},
      {"dante socks5 with username and password", ProxyProcess::Kind::kDanteUserPass, 3, proxy_test::kUser,
       proxy_test::kPassword, "", ""},
      {"tinyproxy http", ProxyProcess::Kind::kTinyproxy, 4, "player", "secret", "player", "secret"},
      {"tinyproxy http, long credentials", ProxyProcess::Kind::kTinyproxy, 4, longUser, longPassword, longUser,
       longPassword},
  };
  for (const Case& c : cases) {
    ProxyProcess proxy;
    std::string why;
    // Only tinyproxy is told which credentials to accept. Dante is started without them, even in
    // the row where it demands a username and password.
    ASSERT_TRUE(c.kind == ProxyProcess::Kind::kTinyproxy ? proxy.Start(c.kind, &why, c.proxyUser, c.proxyPassword)
                                                          : proxy.Start(c.kind, &why))
        << c.what << ": " << why;
    WriteProxySettings(c.sock, proxy.port(), c.user, c.password);
    TestConnection conn;
    ConnectAndTalk(conn, c.what);
    // A failed ASSERT inside ConnectAndTalk leaves only that function, so the test must stop
    // itself here, while the proxy's log can still be read.
    if (HasFatalFailure()) FAIL() << c.what << "; proxy log:\n" << proxy.Log();
  }
}

TEST_F(ProxiedConnectionTest, RefusedCredentialsFailTheProxy) {
  struct Case {
    const char* what;
    ProxyProcess::Kind kind;
    int sock;
    std::string user, password;
  } cases[] = {
      {"dante socks5, wrong password", ProxyProcess::Kind::kDanteUserPass, 3, proxy_test::kUser, "wrong"},
      {"dante socks5, no user", ProxyProcess::Kind::kDanteUserPass, 3, "", ""},
      {"dante socks4 needs a user it cannot send", ProxyProcess::Kind::kDanteUserPass, 1, "", ""},
      {"tinyproxy, wrong password", ProxyProcess::Kind::kTinyproxy, 4, proxy_test::kUser, "wrong"},
  };
  for (const Case& c : cases) {
    ProxyProcess proxy;
    std::string why;
    ASSERT_TRUE(proxy.Start(c.kind, &why)) << c.what << ": " << why;
    WriteProxySettings(c.sock, proxy.port(), c.user, c.password);
    TestConnection conn;
    // Shortens the wait for the proxy, so that a refusal does not hold up the run.
    conn.proxyWaitSeconds_ = 1;
    conn.LoadProxySettings(ini_);
    conn.SetChannelKey();
    // Starts as false, the reverse of ConnectAndTalk, so that Connect itself must report the proxy
    // as the cause.
    bool proxyFailed = false;
    EXPECT_FALSE(conn.Connect("", "127.0.0.1", server_->port(), &proxyFailed)) << c.what;
    EXPECT_TRUE(proxyFailed) << c.what;
    EXPECT_FALSE(conn.IsConnected()) << c.what;
  }
  // The server could be reached directly on this machine, so a client that fell back to a direct
  // connection after the refusal would leave a session here.
  EXPECT_TRUE(server_->Sessions().empty()) << "nothing reached the game server";
}

TEST_F(ProxiedConnectionTest, Socks4aThroughTheStandInsRelay) {
  Socks4aRelay relay;
  ASSERT_TRUE(relay.Start(0));
  WriteProxySettings(2, relay.port(), "", "");
  TestConnection conn;
  ConnectAndTalk(conn, "socks4a relay");
  // A direct connection would have worked as well; the relay's count proves that this one went
  // through it.
  EXPECT_EQ(relay.Granted(), 1);
}


// Opens the channel on a socket that came through a proxy and asks for the
// version: the answer proves the way through.
void TalkOver(port::SocketHandle s, const std::string& what) {
  std::uint8_t key[KSL_CHANNEL_KEY_SIZE];
  KslDefaultChannelKey(key);
  // A bare socket is used instead of TestConnection, because the way to the server is already open
  // and only the channel has to be set up on it.
  CKslSocket client(key, 128, KSL_CODEC_AES, 0, true, KSL_MAX_SEGMENT);
  ASSERT_TRUE(client.Attach(s, 0, 0, KSL_MODE_FIRST_MESSAGE, KSL_GREETING, KSL_GREETING_SIZE, 0, nullptr, 0, 0))
      << what;
  // Filled in after Attach, since it carries the socket the client has just taken over.
  KslPacketInfo info{client.GetSocket(), 0, 1, 0, {0, 0}};
  wire_test::OwnedMessage request(REQ_CHECK_VERSION, {});
  wire_test::OwnedMessage response;
  bool timedOut = false;
  ASSERT_TRUE(client.Request(&info, request.get(), response.get(), &timedOut, kWaitMs, 0, 0, true)) << what;
  // The response is read only after Request has succeeded; the type and the fixed reply size
  // together show that the game server itself answered.
  EXPECT_EQ((*response).header.messageId, RSP_ACCEPTED) << what;
  EXPECT_EQ((*response).dataLength, KSL_VERSION_REPLY_SIZE) << what;
  client.Close();
}

TEST_F(ProxiedConnectionTest, NamesResolvedByTheProxy) {
  {
    Socks4aRelay relay;
    ASSERT_TRUE(relay.Start(0));
    NoNamesSocket s;
    ASSERT_TRUE(s.ConnectWait("localhost", server_->port(), KSL_PROXY_SOCKS4A, "127.0.0.1", relay.port(), nullptr,
                              nullptr, 5));
    // Detach hands the open socket to TalkOver, so it is no longer closed by s.
    TalkOver(s.Detach(), "socks4a by name");
    // Counts the requests that arrived with a name, so 1 means "localhost" reached the relay
    // unresolved.
    EXPECT_EQ(relay.GrantedByName(), 1);
  }
  {
    ProxyProcess dante;
    std::string why;
    ASSERT_TRUE(dante.Start(ProxyProcess::Kind::kDanteOpen, &why)) << why;
    // Dante gives no such count here, so the evidence is that NoNamesSocket connects by name and
    // the version answer comes back.
    NoNamesSocket s;
    ASSERT_TRUE(s.ConnectWait("localhost", server_->port(), KSL_PROXY_SOCKS5, "127.0.0.1", dante.port(), nullptr,
                              nullptr, 5))
        << "proxy error " << s.GetLastProxyError() << "; log:\n"
        << dante.Log();
    TalkOver(s.Detach(), "socks5 by name");
  }
}

}  // namespace
