/*
 * Plays the proxy's side of a handshake by hand, with no socket: requests are compared byte for
 * byte with literal arrays, and canned replies are fed in. Started sets the proxy, begins an
 * operation and builds the opening request; Feed then passes replies on, and the Outcome tells
 * what comes next: more bytes, another message to send, a listening place, success or an error.
 * How many bytes a reply takes is checked as closely as its verdict, because what follows belongs
 * to the game.
 */
#include "platform/ksl_proxy_handshake.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using Outcome = CProxyHandshake::Outcome;

Bytes B(std::initializer_list<int> bytes) {
  Bytes out;
  for (int b : bytes) out.push_back(static_cast<std::uint8_t>(b));
  return out;
}

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// The port is given in host order and stored in network order, so 21548 (0x542C) goes out as 0x54,
// 0x2C. With the name empty, HTTP writes the dotted address instead.
KslProxyTarget ByAddress(const char* dotted, std::uint16_t port, const char* name = "") {
  KslProxyTarget t;
  t.host = name;
  inet_pton(AF_INET, dotted, &t.address);
  t.port = htons(port);
  return t;
}

KslProxyTarget ByName(const char* name, std::uint16_t port) {
  KslProxyTarget t;
  t.host = name;
  t.port = htons(port);
  return t;
}

// A handshake past its request.
struct Started {
  CProxyHandshake h;
  Bytes request;
  Started(int type, bool credentials, int operation, const KslProxyTarget& target, const std::string& user = "u",
          const std::string& password = "pw") {
    // The order matters: the request is built from the settings and the target, and until it is
    // built Consume fails.
    h.SetProxy(type, credentials, user, password);
    h.Begin(operation, target);
    EXPECT_TRUE(h.BuildRequest(request));
  }
  // Feeds bytes the way the socket does: never more than Wanted().
  Outcome Feed(const Bytes& bytes) {
    Outcome last;
    std::size_t at = 0;
    while (at < bytes.size()) {
      std::size_t n = std::min(h.Wanted(), bytes.size() - at);
      // With n at 0 the position would stand still and the loop would not end.
      if (n == 0) {
        ADD_FAILURE() << "the handshake wants nothing but " << bytes.size() - at << " bytes are left";
        break;
      }
      last = h.Consume(bytes.data() + at, n);
      at += n;
      // Stops at the first outcome other than kMore, so bytes behind the reply stay unfed and fed
      // shows where the handshake stopped.
      if (last.kind != Outcome::kMore) break;
    }
    fed = at;
    return last;
  }
  std::size_t fed = 0;
};

// ---------------------------------------------------------------------------
// SOCKS4 and SOCKS4a
// ---------------------------------------------------------------------------

TEST(ProxyHandshake, Socks4RequestsByAddressAndByName) {
  Started byAddress(KSL_PROXY_SOCKS4, false, KSL_PROXY_OP_CONNECT, ByAddress("10.1.2.3", 21548));
  EXPECT_EQ(byAddress.request, B({4, 1, 0x54, 0x2C, 10, 1, 2, 3, 0}));

  Started byName(KSL_PROXY_SOCKS4A, false, KSL_PROXY_OP_CONNECT, ByName("game.host", 21548));
  Bytes want = B({4, 1, 0x54, 0x2C, 0, 0, 0, 1, 0});
  Bytes name = Text("game.host");
  want.insert(want.end(), name.begin(), name.end());
  want.push_back(0);
  EXPECT_EQ(byName.request, want);
  EXPECT_EQ(byName.request.size(), 10 + name.size());

  Started bind(KSL_PROXY_SOCKS4, false, KSL_PROXY_OP_LISTEN, ByAddress("10.1.2.3", 0));
  EXPECT_EQ(bind.request[1], 2);
}

// A SOCKS4 reply starts with 0, not with the protocol version, and 90 means granted. The third
// case has the right code behind a wrong first byte and must still fail.
TEST(ProxyHandshake, Socks4Replies) {
  struct Case {
    Bytes reply;
    Outcome::Kind kind;
  } cases[] = {
      {B({0, 90, 0, 0, 0, 0, 0, 0}), Outcome::kConnected},
      {B({0, 91, 0, 0, 0, 0, 0, 0}), Outcome::kFailed},
      {B({4, 90, 0, 0, 0, 0, 0, 0}), Outcome::kFailed},
  };
  for (const Case& c : cases) {
    Started s(KSL_PROXY_SOCKS4, false, KSL_PROXY_OP_CONNECT, ByAddress("127.0.0.1", 80));
    EXPECT_EQ(s.h.Wanted(), 8u);
    Outcome o = s.Feed(c.reply);
    EXPECT_EQ(o.kind, c.kind);
    if (c.kind == Outcome::kFailed) {
      EXPECT_EQ(o.error, KSL_PROXY_ERROR_REQUEST);
    } else {
      EXPECT_FALSE(s.h.Running());
    }
  }
}

// A bind is answered twice on one connection: first with the place where the proxy listens, then
// when the peer has come. The handshake must therefore keep running after the first reply.
TEST(ProxyHandshake, Socks4BindReportsTheListeningPlaceThenTheAccept) {
  Started s(KSL_PROXY_SOCKS4, false, KSL_PROXY_OP_LISTEN, ByAddress("127.0.0.1", 0));
  Outcome first = s.Feed(B({0, 90, 0x1F, 0x90, 127, 0, 0, 9}));
  ASSERT_EQ(first.kind, Outcome::kListening);
  // 0x1F90 is 8080. Both bound values are kept in network order, hence the conversions.
  EXPECT_EQ(ntohs(first.boundPort), 8080);
  EXPECT_EQ(ntohl(first.boundAddress), 0x7F000009u);
  EXPECT_EQ(s.h.step(), 2);
  Outcome second = s.Feed(B({0, 90, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(second.kind, Outcome::kAccepted);
  EXPECT_FALSE(s.h.Running());
}

// ---------------------------------------------------------------------------
// SOCKS5
// ---------------------------------------------------------------------------

TEST(ProxyHandshake, Socks5MethodOffers) {
  // An offer is the version, the number of methods and the methods: 0 is no authentication, 2 is
  // user and password. With credentials both are offered, password first.
  Started plain(KSL_PROXY_SOCKS5, false, KSL_PROXY_OP_CONNECT, ByAddress("127.0.0.1", 80));
  EXPECT_EQ(plain.request, B({5, 1, 0}));
  Started withUser(KSL_PROXY_SOCKS5, true, KSL_PROXY_OP_CONNECT, ByAddress("127.0.0.1", 80));
  EXPECT_EQ(withUser.request, B({5, 2, 2, 0}));
}

TEST(ProxyHandshake, Socks5MethodChoice) {
  Bytes connectRequest = B({5, 1, 0, 1, 127, 0, 0, 1, 0, 80});
  struct Case {
    bool credentials;
    Bytes reply;
    Outcome::Kind kind;
    int error;
    Bytes send;
  } cases[] = {
      {false, B({5, 0}), Outcome::kSend, 0, connectRequest},
      {true, B({5, 0}), Outcome::kSend, 0, connectRequest},  // credentials offered, not asked for
      {true, B({5, 2}), Outcome::kSend, 0, B({1, 4, 'u', 's', 'e', 'r', 2, 'p', 'w'})},
      {false, B({5, 2}), Outcome::kFailed, KSL_PROXY_ERROR_SOCKS5_NO_USER, {}},
      {true, B({5, 0xFF}), Outcome::kFailed, KSL_PROXY_ERROR_SOCKS5_VERSION, {}},
      {true, B({4, 0}), Outcome::kFailed, KSL_PROXY_ERROR_SOCKS5_VERSION, {}},
      {true, B({5, 1}), Outcome::kFailed, KSL_PROXY_ERROR_SOCKS5_METHOD, {}},
  };
  // User and password each travel behind a length byte, so "user" gives 4 and "pw" gives 2. Method
  // 0xFF, which accepts none of the offers, shares its error with a wrong version byte; method 1,
  // which was not offered, has its own.
  for (const Case& c : cases) {
    Started s(KSL_PROXY_SOCKS5, c.credentials, KSL_PROXY_OP_CONNECT, ByAddress("127.0.0.1", 80), "user", "pw");
    Outcome o = s.Feed(c.reply);
    EXPECT_EQ(o.kind, c.kind) << int(c.reply[0]) << "," << int(c.reply[1]);
    EXPECT_EQ(o.error, c.error);
    EXPECT_EQ(o.send, c.send);
  }
}

// The error for a failed read depends on the step: the authentication error while the password
// answer is due, and the request error again once that answer is 0.
TEST(ProxyHandshake, Socks5PasswordAnswer) {
  Started ok(KSL_PROXY_SOCKS5, true, KSL_PROXY_OP_CONNECT, ByName("game.host", 21548));
  ASSERT_EQ(ok.Feed(B({5, 2})).kind, Outcome::kSend);
  EXPECT_EQ(ok.h.ReceiveErrorCode(), KSL_PROXY_ERROR_SOCKS5_AUTH) << "a failed read now counts as refused";
  Outcome o = ok.Feed(B({1, 0}));
  ASSERT_EQ(o.kind, Outcome::kSend);
  // Not resolved here: the name travels (address type 3).
  Bytes want = B({5, 1, 0, 3, 9});
  Bytes name = Text("game.host");
  want.insert(want.end(), name.begin(), name.end());
  want.insert(want.end(), {0x54, 0x2C});
  EXPECT_EQ(o.send, want);
  EXPECT_EQ(ok.h.ReceiveErrorCode(), KSL_PROXY_ERROR_REQUEST);

  Started refused(KSL_PROXY_SOCKS5, true, KSL_PROXY_OP_CONNECT, ByName("game.host", 21548));
  refused.Feed(B({5, 2}));
  Outcome r = refused.Feed(B({1, 1}));
  EXPECT_EQ(r.kind, Outcome::kFailed);
  EXPECT_EQ(r.error, KSL_PROXY_ERROR_SOCKS5_AUTH);
}

TEST(ProxyHandshake, Socks5ConnectReplyLengths) {
  // Address type 1: 10 bytes; a name of 9 characters: 9 + 7 = 16 bytes.
  Bytes ipv4 = B({5, 0, 0, 1, 127, 0, 0, 1, 0x1F, 0x90});
  Bytes named = B({5, 0, 0, 3, 9, 'g', 'a', 'm', 'e', '.', 'h', 'o', 's', 't', 0x1F, 0x90});
  for (const Bytes& reply : {ipv4, named}) {
    Started s(KSL_PROXY_SOCKS5, false, KSL_PROXY_OP_CONNECT, ByAddress("127.0.0.1", 80));
    ASSERT_EQ(s.Feed(B({5, 0})).kind, Outcome::kSend);
    // The head reaches to the fifth byte, which for address type 3 is the name's length; only then
    // is the full size known, 5 + 9 + 2 = 16. For type 1 it is the first address byte, leaving 3 +
    // 2.
    EXPECT_EQ(s.h.Wanted(), 5u) << "the head first";
    Bytes withMore = reply;
    withMore.insert(withMore.end(), {'G', 'A', 'M', 'E'});  // what follows belongs to the game
    Outcome o = s.Feed(withMore);
    EXPECT_EQ(o.kind, Outcome::kConnected);
    EXPECT_EQ(s.fed, reply.size()) << "the handshake took exactly its reply";
  }
}

// Both replies stop after five bytes: a non-zero code or a wrong version is refused from the head
// alone, with no wait for the rest.
TEST(ProxyHandshake, Socks5RejectedConnect) {
  struct Case {
    Bytes reply;
  } cases[] = {{B({5, 5, 0, 1, 0})}, {B({4, 0, 0, 1, 0})}};
  for (const Case& c : cases) {
    Started s(KSL_PROXY_SOCKS5, false, KSL_PROXY_OP_CONNECT, ByAddress("127.0.0.1", 80));
    s.Feed(B({5, 0}));
    Outcome o = s.Feed(c.reply);
    EXPECT_EQ(o.kind, Outcome::kFailed);
    EXPECT_EQ(o.error, KSL_PROXY_ERROR_REQUEST);
  }
}

// A bind request has command byte 2. Its first reply gives the listening place (0x3039 is 12345),
// and a non-zero code in the second still fails the whole operation.
TEST(ProxyHandshake, Socks5Bind) {
  Started s(KSL_PROXY_SOCKS5, false, KSL_PROXY_OP_LISTEN, ByAddress("127.0.0.1", 0));
  Outcome o = s.Feed(B({5, 0}));
  ASSERT_EQ(o.kind, Outcome::kSend);
  EXPECT_EQ(o.send, B({5, 2, 0, 1, 127, 0, 0, 1, 0, 0}));
  Outcome first = s.Feed(B({5, 0, 0, 1, 127, 0, 0, 7, 0x30, 0x39}));
  ASSERT_EQ(first.kind, Outcome::kListening);
  EXPECT_EQ(ntohl(first.boundAddress), 0x7F000007u);
  EXPECT_EQ(ntohs(first.boundPort), 12345);
  EXPECT_EQ(s.Feed(B({5, 1, 0, 1, 0, 0, 0, 0, 0, 0})).kind, Outcome::kFailed);

  Started good(KSL_PROXY_SOCKS5, false, KSL_PROXY_OP_LISTEN, ByAddress("127.0.0.1", 0));
  good.Feed(B({5, 0}));
  good.Feed(B({5, 0, 0, 1, 127, 0, 0, 7, 0x30, 0x39}));
  EXPECT_EQ(good.Feed(B({5, 0, 0, 1, 127, 0, 0, 1, 0x30, 0x40})).kind, Outcome::kAccepted);
}

TEST(ProxyHandshake, NamesThatCannotTravel) {
  CProxyHandshake h;
  Bytes request;
  h.SetProxy(KSL_PROXY_SOCKS5, false, "", "");
  // SOCKS5 gives the name's length in one byte, so 255 is the longest and 256 must fail. It shows
  // only after the method choice, when the connect request is due.
  h.Begin(KSL_PROXY_OP_CONNECT, ByName(std::string(256, 'a').c_str(), 80));
  ASSERT_TRUE(h.BuildRequest(request));  // the method offer does not carry the name
  std::uint8_t choice[2] = {5, 0};
  EXPECT_EQ(h.Consume(choice, 2).kind, Outcome::kFailed);
}

// ---------------------------------------------------------------------------
// HTTP CONNECT
// ---------------------------------------------------------------------------

TEST(ProxyHandshake, HttpRequests) {
  Started plain(KSL_PROXY_HTTP, false, KSL_PROXY_OP_CONNECT, ByName("game.host", 21548));
  EXPECT_EQ(std::string(plain.request.begin(), plain.request.end()),
            "CONNECT game.host:21548 HTTP/1.1\r\nHost: game.host:21548\r\n\r\n");

  // "user:pwd" is 8 bytes; 63 bytes (a multiple of 3, over 54) shows the
  // standard form: no extra "=", no line break.
  Started auth(KSL_PROXY_HTTP, true, KSL_PROXY_OP_CONNECT, ByAddress("127.0.0.1", 80, ""), "user", "pwd");
  EXPECT_EQ(std::string(auth.request.begin(), auth.request.end()),
            "CONNECT 127.0.0.1:80 HTTP/1.1\r\nHost: 127.0.0.1:80\r\n"
            "Authorization: Basic dXNlcjpwd2Q=\r\n"
            "Proxy-Authorization: Basic dXNlcjpwd2Q=\r\n\r\n");
  // 31 + 1 + 31 = 63 bytes, and 63 / 3 * 4 = 84 characters with no padding.
  std::string user(31, 'u'), password(31, 'p');
  Started longAuth(KSL_PROXY_HTTP, true, KSL_PROXY_OP_CONNECT, ByName("h", 1), user, password);
  std::string text(longAuth.request.begin(), longAuth.request.end());
  std::size_t at = text.find("Authorization: Basic ") + 21;
  std::string value = text.substr(at, text.find("\r\n", at) - at);
  EXPECT_EQ(value.size(), 84u);
  EXPECT_NE(value.back(), '=');
}

TEST(ProxyHandshake, HttpHostsThatWouldBreakTheRequestAreRefused) {
  // A line break would start another header, a space would split the request line, and an empty
  // name without an address gives nothing to connect to.
  for (const char* host : {"evil\r\nX-Injected: 1", "with space", ""}) {
    CProxyHandshake h;
    h.SetProxy(KSL_PROXY_HTTP, false, "", "");
    h.Begin(KSL_PROXY_OP_CONNECT, ByName(host, 80));
    Bytes request;
    EXPECT_FALSE(h.BuildRequest(request)) << host;
  }
}

TEST(ProxyHandshake, HttpReplies) {
  // The reply is checked as it arrives: "HTTX" fails at its fourth byte and "SOCKS" at its first.
  // A status line is judged once its line break is in, after 44 bytes for the 407 and 10 for the
  // line without a code.
  struct Case {
    std::string reply;
    Outcome::Kind kind;
    std::size_t failsAfter;  // bytes taken when it fails
  } cases[] = {
      {"HTTP/1.0 200 Connection established\r\nProxy-agent: x\r\n\r\n", Outcome::kConnected, 0},
      {"HTTP/1.1 204 No Content\r\n\r\n", Outcome::kConnected, 0},
      {"HTTP/1.1 407 Proxy Authentication Required\r\nX: y\r\n\r\n", Outcome::kFailed, 44},
      {"HTTX/1.1 200 OK\r\n\r\n", Outcome::kFailed, 4},
      {"HTTP/1.1\r\n\r\n", Outcome::kFailed, 10},
      {"SOCKS", Outcome::kFailed, 1},
  };
  for (const Case& c : cases) {
    Started s(KSL_PROXY_HTTP, false, KSL_PROXY_OP_CONNECT, ByName("h", 1));
    // One byte at a time, as the blank line that ends the reply cannot be foreseen and reading
    // past it would take the game's data.
    EXPECT_EQ(s.h.Wanted(), 1u);
    Outcome o = s.Feed(Text(c.reply + "after"));
    EXPECT_EQ(o.kind, c.kind) << c.reply;
    if (c.kind == Outcome::kConnected) {
      EXPECT_EQ(s.fed, c.reply.size()) << c.reply;
    }
    if (c.kind == Outcome::kFailed) {
      EXPECT_EQ(s.fed, c.failsAfter) << c.reply;
      EXPECT_EQ(o.error, KSL_PROXY_ERROR_REQUEST);
    }
  }
}

TEST(ProxyHandshake, AnEndlessHttpReplyIsCut) {
  Started s(KSL_PROXY_HTTP, false, KSL_PROXY_OP_CONNECT, ByName("h", 1));
  // The text is 20 bytes longer than the limit and has no blank line, so the cut comes at the
  // first byte past the limit and not at the end of the input.
  std::string reply = "HTTP/1.1 200 OK\r\nX: " + std::string(KSL_PROXY_HTTP_REPLY_LIMIT, 'a');
  Outcome o = s.Feed(Text(reply));
  EXPECT_EQ(o.kind, Outcome::kFailed);
  EXPECT_EQ(s.fed, KSL_PROXY_HTTP_REPLY_LIMIT + 1);
}

TEST(ProxyHandshake, DataBeforeTheRequestIsAnError) {
  CProxyHandshake h;
  h.SetProxy(KSL_PROXY_SOCKS5, false, "", "");
  h.Begin(KSL_PROXY_OP_CONNECT, ByAddress("127.0.0.1", 80));
  EXPECT_TRUE(h.Running());
  EXPECT_FALSE(h.RequestSent());
  // 5 would be a fitting first byte of a SOCKS5 answer; it fails here because BuildRequest has not
  // been called.
  std::uint8_t b = 5;
  Outcome o = h.Consume(&b, 1);
  EXPECT_EQ(o.kind, Outcome::kFailed);
  EXPECT_EQ(o.error, KSL_PROXY_ERROR_REQUEST);
}

}  // namespace
