/*
 * Runs the client connection against a GameServer started inside the test process and reached over
 * loopback. A test scripts the server's answer for a request id, connects, sends through Ask or
 * CheckVersion, and compares the result, text, code and data with what it expects and with what
 * the server recorded. Events that answer no request, such as notices and a lost connection, go to
 * the owner's message receiver and are read with TakeNotify. Where real waiting would be too slow,
 * a subclass replaces the socket part and a fake clock supplies the elapsed time.
 */
#include "platform/game_connection.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "platform/game_codes.h"
#include "platform/ksl_log.h"
#include "port/clock.h"
#include "port/files.h"
#include "port/profile.h"
#include "port/window.h"
#include "port/window_headless.h"
#include "testing/fake_clock.h"
#include "testing/memory_file_system.h"
#include "tests/platform/game_connection_support.h"
#include "tests/support/temp_dir.h"
#include "tools/game_server/game_server.h"
#include "wire_test_support.h"

namespace {

using conn_test::Answer;
using conn_test::Ask;
using conn_test::TestConnection;
using wire_test::Bytes;
using wire_test::Notify;
using wire_test::TakeNotify;

constexpr std::uint32_t REQ_SOME = 201140;  // any request with the default time-out
// Limit for waits on the server's side (sessions, received requests); it has no effect on the
// connection's own time-outs.
constexpr std::uint32_t kWaitMs = 5000;

using Clock = std::chrono::steady_clock;

long long MsSince(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// SetUp starts a default server but does not connect, so a test can still replace the server, load
// a key or shorten time-outs before it calls Connect. TearDown disconnects by hand because owner_,
// declared last, is destroyed first, while conn_ has been given its handle.
class GameConnectionTest : public ::testing::Test {
 protected:
  void SetUp() override { StartServer(GameServerConfig()); }
  void TearDown() override {
    conn_.Disconnect();
    if (server_) server_->Stop();
    // Comes last: disconnecting and stopping the server can still leave messages for the owner,
    // and their data has to be freed.
    wire_test::FreeLeftNotifies(owner_);
  }

  // Replaces a running server, so a test can call it again with another configuration. Scripts and
  // recorded requests belong to the old server object and go with it. A failed ASSERT leaves this
  // helper but not the test that called it.
  void StartServer(GameServerConfig config) {
    if (server_) server_->Stop();
    // Port 0 lets the system pick a free port; Connect asks the server which one it got.
    config.port = 0;
    config.keepReceived = 16;  // what the tests inspect
    server_ = std::make_unique<GameServer>(config);
    ASSERT_TRUE(server_->Start());
  }

  // Key, owner thread and client version 2.2 are set before the connection is made. The channel
  // key test loads a key from a file first and expects it to be used, so it relies on
  // SetChannelKey without arguments not bringing the built-in key back.
  void Connect() {
    conn_.SetChannelKey();
    conn_.SetOwnerThread(owner_.handle());
    conn_.SetClientVersion(2, 2);
    // Starts as true so that the check below proves Connect writes false on success.
    bool proxyFailed = true;
    ASSERT_TRUE(conn_.Connect("", "127.0.0.1", server_->port(), &proxyFailed));
    EXPECT_FALSE(proxyFailed);
    // The client's connect can finish before the server has registered the session. Tests that
    // index Sessions()[0] right afterwards depend on this wait.
    ASSERT_TRUE(server_->WaitForSessions(1, kWaitMs));
  }

  // Must follow the StartServer whose server is meant to give the answer. The delay is counted in
  // milliseconds.
  void Script(std::uint32_t requestId, std::uint32_t code, const Bytes& data = {}, std::uint32_t delayMs = 0) {
    ScriptedAnswer a;
    a.reply = Reply{code, data};
    a.delayMs = delayMs;
    server_->Script(requestId, a);
  }
  // For outcomes without a reply, such as silence or a closed connection; the reply and delay keep
  // their defaults.
  void ScriptAction(std::uint32_t requestId, ScriptedAnswer::Action action) {
    ScriptedAnswer a;
    a.action = action;
    server_->Script(requestId, a);
  }

  std::unique_ptr<GameServer> server_;
  TestConnection conn_;
  // Stands for the client's main thread: conn_ posts notices and connection events here.
  port::MessageReceiver owner_;
};

// ---------------------------------------------------------------------------
// Connecting and the version check
// ---------------------------------------------------------------------------

TEST_F(GameConnectionTest, ConnectsDirectlyGreetsAndPassesTheVersionCheck) {
  Connect();
  EXPECT_EQ(conn_.GetServerHost(), "127.0.0.1");
  EXPECT_EQ(conn_.GetServerPort(), server_->port());

  // The starting values show what a passed check does: the text is left alone, while both numbers
  // are overwritten with 0.
  std::string text = "before";
  int major = -1, minor = -1;
  EXPECT_EQ(conn_.CheckVersion(text, &major, &minor), 1);
  EXPECT_EQ(text, "before");
  EXPECT_EQ(major, 0);
  EXPECT_EQ(minor, 0);

  // Exactly one entry means that connecting itself adds nothing to this list. The request carries
  // no data, so it does not tell the server the client's version.
  std::vector<ReceivedRequest> got = server_->Received();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].messageId, REQ_CHECK_VERSION);
  EXPECT_TRUE(got[0].responseWanted);
  EXPECT_TRUE(got[0].data.empty());
}

// The client is 2.2, and the major number decides first: a 1.9 server counts as older although 9
// is more than 2. Only a server with the same version passes.
TEST_F(GameConnectionTest, VersionCheckOutcomesAndTheirTexts) {
  struct Case {
    int serverMajor, serverMinor;
    int result;
    const char* text;
    // The newer part the client lacks, or 0. Server 3.5 reports 3 and 0, because a new major
    // version makes the minor one irrelevant; 2.5 reports 0 and 5; an older server reports 0 and
    // 0.
    int reportedMajor, reportedMinor;
  } cases[] = {
      {2, 2, 1, "before", 0, 0},
      {3, 0, 0, "您的游戏程序太旧了,必须下载新的程序才能玩游戏。", 3, 0},
      {3, 5, 0, "您的游戏程序太旧了,必须下载新的程序才能玩游戏。", 3, 0},
      {1, 9, 0, "服务正在更新中，请稍候再试。", 0, 0},
      {2, 1, 0, "服务正在更新中，请稍候再试。", 0, 0},
      {2, 5, 0, "您的游戏程序需要更新。", 0, 5},
  };
  for (const Case& c : cases) {
    GameServerConfig config;
    config.versionMajor = c.serverMajor;
    config.versionMinor = c.serverMinor;
    StartServer(config);
    Connect();
    std::string text = "before";
    int major = -1, minor = -1;
    EXPECT_EQ(conn_.CheckVersion(text, &major, &minor), c.result) << c.serverMajor << "." << c.serverMinor;
    EXPECT_EQ(text, c.text) << c.serverMajor << "." << c.serverMinor;
    EXPECT_EQ(major, c.reportedMajor) << c.serverMajor << "." << c.serverMinor;
    EXPECT_EQ(minor, c.reportedMinor) << c.serverMajor << "." << c.serverMinor;
    // The next round stops this server and connects again, so the connection must be closed first.
    conn_.Disconnect();
  }
}

TEST_F(GameConnectionTest, VersionCheckWithoutAUsableReply) {
  // The version check would otherwise wait its usual 15 seconds for the reply that does not come.
  conn_.timeoutOverride = 1;
  Connect();
  const char* busy = "服务器繁忙，请稍候再试。";
  int major = -1, minor = -1;
  std::string text;

  ScriptAction(REQ_CHECK_VERSION, ScriptedAnswer::Action::kNoReply);
  EXPECT_EQ(conn_.CheckVersion(text, &major, &minor), 0);
  EXPECT_EQ(text, busy) << "no reply";

  // The four bytes hold just the number 2, which equals the client's major version. An accepted
  // code is still not enough when the minor number is missing.
  Script(REQ_CHECK_VERSION, RSP_ACCEPTED, Bytes{2, 0, 0, 0});  // too short for two words
  // Cleared so that the busy text of the step before cannot satisfy the next comparison.
  text.clear();
  EXPECT_EQ(conn_.CheckVersion(text, &major, &minor), 0);
  EXPECT_EQ(text, busy) << "short reply";

  Script(REQ_CHECK_VERSION, RSP_SERVER_TEXT, wire_test::ToBytes(std::string("维护中") + std::string(1, '\0')));
  text.clear();
  EXPECT_EQ(conn_.CheckVersion(text, &major, &minor), 0);
  EXPECT_EQ(text, "维护中") << "the server's own text stays";
  EXPECT_EQ(major, 0);
  EXPECT_EQ(minor, 0);
}

// ---------------------------------------------------------------------------
// Responses and their texts
// ---------------------------------------------------------------------------

TEST_F(GameConnectionTest, ResponseTextsByCode) {
  // Result 1 means that a reply arrived, not that the server agreed: refusals such as
  // RSP_AUTH_FAILED also return 1, and the caller has to look at the code. A time-out code sent by
  // the server leaves the text alone, unlike a time-out found by the client itself.
  Connect();
  const char* enterFailed = "进入游戏失败，请重新开始。";
  struct Case {
    std::uint32_t code;
    const char* text;  // null: the text stays as it was
  } cases[] = {
      {RSP_OBJECT_NOT_FOUND, "对象不存在。"},
      {RSP_OBJECT_EXISTS, "对象已存在。"},
      {RSP_REQUEST_FAILED, "请求处理失败。"},
      {RSP_UNSUPPORTED, "不支持的请求。"},
      {RSP_AUTH_FAILED, "用户认证失败。"},
      {RSP_GAME_NOT_READY, "游戏还没有准备好,请稍候再旁观。"},
      {RSP_NO_LOOKER_SEAT, "没有空余的旁观位置。"},
      {RSP_210060, enterFailed},
      {RSP_210070, enterFailed},
      {RSP_210078, enterFailed},
      {RSP_210535, enterFailed},
      {RSP_ACCEPTED, nullptr},
      {RSP_TIMEOUT, nullptr},
      {12345, nullptr},
  };
  for (const Case& c : cases) {
    Script(REQ_SOME, c.code, wire_test::ToBytes("xyz"));
    Answer a = Ask(conn_, REQ_SOME, wire_test::ToBytes("question"), 1, "before");
    EXPECT_EQ(a.result, 1) << c.code;
    EXPECT_EQ(a.code, c.code);
    EXPECT_EQ(a.text, c.text ? c.text : "before") << c.code;
    EXPECT_EQ(a.data, wire_test::ToBytes("xyz")) << c.code << ": the caller gets the reply's data";
  }
  std::vector<ReceivedRequest> got = server_->Received();
  // The 14 cases fit in the 16 requests StartServer tells the server to keep. A table longer than
  // that needs a larger keepReceived, or this count fails.
  ASSERT_EQ(got.size(), std::size(cases));
  EXPECT_EQ(got[0].data, wire_test::ToBytes("question"));
}

// With this code the reply's data is used up as the text, so the caller gets result 0, a null
// pointer and length 0. An empty block still replaces "before" with an empty text. The first case
// passes the length 4 explicitly, since a string built from the bare literal would stop at the
// NUL.
TEST_F(GameConnectionTest, AServerTextFailsTheRequestAndBecomesItsText) {
  Connect();
  struct Case {
    Bytes data;
    const char* text;
  } cases[] = {
      {wire_test::ToBytes(std::string("abc\0", 4)), "abc"},
      {wire_test::ToBytes("abc"), "abc"},  // no NUL inside the block: read no further than its end
      {Bytes{}, ""},
  };
  for (const Case& c : cases) {
    Script(REQ_SOME, RSP_SERVER_TEXT, c.data);
    Answer a = Ask(conn_, REQ_SOME, {}, 1, "before");
    EXPECT_EQ(a.result, 0);
    EXPECT_EQ(a.code, RSP_SERVER_TEXT);
    EXPECT_EQ(a.text, c.text);
    EXPECT_TRUE(a.data.empty());
    EXPECT_TRUE(a.dataWasNull);
    EXPECT_EQ(a.length, 0u);
  }
}

// ---------------------------------------------------------------------------
// Time-outs and failures
// ---------------------------------------------------------------------------

// A connection whose socket part only records what it is asked: each
// request "waits" the given time on a fake clock and then times out or is
// answered.
class RecordingConnection : public CGameConnection {
 public:
  // Without a connection a request ends as RSP_DISCONNECTED, and the wait under test would not be
  // reached.
  bool IsConnected() const override { return true; }
  bool Request(KslPacketInfo* info, const KslMessage* request, KslMessage* response, bool* timedOut,
               std::uint32_t waitMs, std::uint32_t, std::uint32_t, bool forceCrc, const char*,
               std::uint16_t) override {
    lastWaitMs = waitMs;
    lastWanted = info->responseWanted;
    lastForceCrc = forceCrc;
    lastRequestId = request->header.messageId;
    // Read during the call, because the old cursor is back by the time the request returns.
    cursorWhileWaiting = port::GetCursor();
    // Moves the fake time only; code under test sees it where the test has installed this clock
    // with ScopedClock.
    clock.Advance(takesMs);
    if (timeOut) {
      *timedOut = true;
      return false;
    }
    *response = KslMessage{};
    // The rest of the message stays empty, so the caller gets an accepted reply without data.
    response->header.messageId = RSP_ACCEPTED;
    return true;
  }

  ksl_testing::FakeClock clock;
  std::uint32_t takesMs = 0;
  bool timeOut = false;
  std::uint32_t lastWaitMs = 0;
  std::uint32_t lastWanted = 0;
  bool lastForceCrc = false;
  std::uint32_t lastRequestId = 0;
  // 0 means that Request has not run since the test last reset it.
  port::CursorHandle cursorWhileWaiting = 0;
};

// Uses the real time-out table, as this class does not override GetRequestTimeout. The table is in
// seconds and the socket part takes milliseconds, so 5 arrives as 5000. A local time-out returns 0
// and sets both the code and the text.
TEST(GameConnectionTimeouts, EachRequestGivesUpAfterItsOwnTime) {
  RecordingConnection conn;
  conn.timeOut = true;
  struct Case {
    std::uint32_t request;
    std::uint32_t waitMs;
  } cases[] = {{REQ_QUERY_LEAVE, 5000},        {REQ_CHECK_VERSION, 15000},   {REQ_ENTER_GAME, 30000},
               {REQ_ENTER_MATCH, 30000},       {REQ_CLAIM_RELIEF, 30000},    {REQ_CLAIM_RELIEF_EX, 30000},
               {REQ_GET_RELIEF_CONFIG, 30000}, {REQ_SOME, 10000},            {222050, 10000}};
  for (const Case& c : cases) {
    Answer a = Ask(conn, c.request, {}, 1, "before");
    EXPECT_EQ(conn.lastWaitMs, c.waitMs) << c.request;
    EXPECT_EQ(conn.lastRequestId, c.request);
    EXPECT_TRUE(conn.lastForceCrc);
    EXPECT_EQ(a.result, 0);
    EXPECT_EQ(a.code, RSP_TIMEOUT);
    EXPECT_EQ(a.text, "请求处理超时。");
  }
}

TEST(GameConnectionTimeouts, WaitedRequestsFeedTheStatistics) {
  RecordingConnection conn;
  // Makes the connection measure its waits on the fake clock, so 70 seconds pass without any real
  // delay.
  port::ScopedClock scope(conn.clock);
  for (std::uint32_t ms : {100u, 200u, 70000u}) {
    conn.takesMs = ms;
    EXPECT_EQ(Ask(conn, REQ_SOME, {}, 1).result, 1);
  }
  // Stays in force for the next two requests. If either were counted, the count would exceed 3 and
  // the longest wait would be 90000 instead of 70000; the total is 100 + 200 + 70000 = 70300.
  conn.takesMs = 90000;
  EXPECT_EQ(Ask(conn, REQ_SOME, {}, 0).result, 1);  // not waited for
  EXPECT_EQ(conn.lastWanted, 0u);
  EXPECT_EQ(Ask(conn, REQ_SOME, {}, 2).result, 1);  // waited, but only a flag of exactly 1 counts
  EXPECT_EQ(conn.lastWanted, 2u);
  KslRequestStats stats = conn.GetRequestStats();
  EXPECT_EQ(stats.count, 3u);
  EXPECT_EQ(stats.totalMs, 70300u);
  EXPECT_EQ(stats.longestMs, 70000u);
  conn.ResetRequestStats();
  EXPECT_EQ(conn.GetRequestStats().count, 0u);
}

TEST(GameConnectionWaitCursor, RequestsAndConnectingShowTheWaitCursorUntilTheyEnd) {
  port::HeadlessWindowBackend desktop;
  port::ScopedWindowBackend scope(desktop);
  // A shape other than the arrow shows that the previous cursor is restored, not some fixed one.
  port::SetCursor(port::IDC_HAND);
  RecordingConnection conn;
  for (bool timeOut : {false, true}) {
    conn.timeOut = timeOut;
    conn.cursorWhileWaiting = 0;
    Ask(conn, REQ_SOME, {}, 1);
    EXPECT_EQ(conn.cursorWhileWaiting, port::IDC_WAIT) << timeOut;
    EXPECT_EQ(desktop.CursorShape(), port::IDC_HAND) << timeOut;
  }

  // A connect, whatever its outcome.
  class ConnectingConnection : public CGameConnection {
   public:
    // Takes the place of opening the socket. Returning false makes Connect fail without touching
    // the network, so the port number 1 passed below does not matter.
    bool Create(const char*, std::uint16_t, std::uint32_t, port::MessageTarget, port::MessageTarget, int, const void*,
                std::size_t, std::uint32_t) override {
      cursorWhileConnecting = port::GetCursor();
      return false;
    }
    port::CursorHandle cursorWhileConnecting = 0;
  } connecting;
  // The null also shows that a caller may leave out the proxy result.
  EXPECT_FALSE(connecting.Connect("", "127.0.0.1", 1, nullptr));
  EXPECT_EQ(connecting.cursorWhileConnecting, port::IDC_WAIT);
  EXPECT_EQ(desktop.CursorShape(), port::IDC_HAND);
  port::SetCursor(port::IDC_ARROW);
}

TEST_F(GameConnectionTest, ALateResponseIsDroppedAndTheNextRequestGetsItsOwn) {
  conn_.timeoutOverride = 1;
  Connect();
  // The client gives up after 1000 ms and sends the second request. The first reply is due at
  // about 1500 ms, some 500 ms into the second wait, and the second one's own reply follows no
  // earlier than about 1900 ms.
  Script(REQ_SOME, RSP_OBJECT_EXISTS, wire_test::ToBytes("late"), 1500);
  Script(REQ_SOME + 1, RSP_OBJECT_NOT_FOUND, wire_test::ToBytes("own"), 900);

  Clock::time_point start = Clock::now();
  Answer late = Ask(conn_, REQ_SOME, {}, 1, "before");
  // Slightly under the full second, to leave room for timer and rounding differences.
  EXPECT_GE(MsSince(start), 950);
  EXPECT_EQ(late.result, 0);
  EXPECT_EQ(late.code, RSP_TIMEOUT);
  EXPECT_EQ(late.text, "请求处理超时。");

  // The first reply arrives while this one waits: it is not its answer.
  // This one waits long enough that a loaded machine cannot time it out.
  conn_.timeoutOverride = 10;
  Answer next = Ask(conn_, REQ_SOME + 1, {}, 1);
  EXPECT_EQ(next.result, 1);
  EXPECT_EQ(next.code, RSP_OBJECT_NOT_FOUND);
  EXPECT_EQ(next.data, wire_test::ToBytes("own"));
  Notify n;
  EXPECT_FALSE(TakeNotify(owner_, n, 100)) << "a late answer is no connection error";
  // A further exchange proves that the dropped reply left the stream in step.
  EXPECT_EQ(Ask(conn_, REQ_CHECK_VERSION, {}, 1).code, RSP_ACCEPTED);
}

TEST_F(GameConnectionTest, NotConnectedFailsAtOnce) {
  Answer before = Ask(conn_, REQ_SOME, {}, 1, "before");
  EXPECT_EQ(before.result, 0);
  EXPECT_EQ(before.code, RSP_DISCONNECTED);
  EXPECT_EQ(before.text, "与服务器连接断开。");

  Connect();
  conn_.Disconnect();
  // Entering a game may wait 30 seconds, so ending within 500 ms shows that no wait was started.
  Clock::time_point start = Clock::now();
  Answer after = Ask(conn_, REQ_ENTER_GAME, {}, 1, "before");
  EXPECT_LT(MsSince(start), 500);
  EXPECT_EQ(after.code, RSP_DISCONNECTED);
  EXPECT_EQ(after.text, "与服务器连接断开。");
}

TEST_F(GameConnectionTest, ARequestWithoutWaitingIsSentButNeverAnswered) {
  Connect();
  // The code goes in as 77 and the length as 4; both must come back as 0, so a caller cannot take
  // its own input for an answer.
  Answer a = Ask(conn_, REQ_SOME, wire_test::ToBytes("abcd"), 0, "before", 77);
  EXPECT_EQ(a.result, 1);
  EXPECT_EQ(a.code, 0u);
  EXPECT_TRUE(a.dataWasNull);
  EXPECT_EQ(a.length, 0u);
  EXPECT_EQ(a.text, "before");
  // Ask returns without waiting for the server, so the request may not have arrived yet; indexing
  // Received() needs this wait.
  ASSERT_TRUE(server_->WaitForReceived(1, kWaitMs));
  ReceivedRequest r = server_->Received()[0];
  EXPECT_FALSE(r.responseWanted);
  EXPECT_EQ(r.data, wire_test::ToBytes("abcd"));

  // An answer to it would have been a protocol error: the connection is whole.
  EXPECT_EQ(Ask(conn_, REQ_CHECK_VERSION, {}, 1).code, RSP_ACCEPTED);
  Notify n;
  EXPECT_FALSE(TakeNotify(owner_, n, 50));
}

// The server closing the connection while a request waits ends the
// request at once, as a lost connection (not after its time-out).
TEST_F(GameConnectionTest, TheConnectionClosingMidRequestFailsIt) {
  // Twice the 5 second limit checked below, so running into the time-out cannot pass for noticing
  // the closed connection.
  conn_.timeoutOverride = 10;
  Connect();
  ScriptAction(REQ_SOME, ScriptedAnswer::Action::kCloseConnection);
  // Taken while still connected, to check that the closing event names this connection.
  std::uint32_t tag = conn_.GetTag();
  const auto start = std::chrono::steady_clock::now();
  Answer a = Ask(conn_, REQ_SOME, {}, 1, "before");
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_EQ(a.result, 0);
  EXPECT_EQ(a.code, RSP_DISCONNECTED);
  EXPECT_EQ(a.text, "与服务器连接断开。");

  Notify n;
  // The loss is reported twice: to the waiting request through its code, and to the owner thread
  // as an event.
  ASSERT_TRUE(TakeNotify(owner_, n));
  EXPECT_EQ(n.messageId, KSL_EVENT_CLOSED);
  EXPECT_EQ(n.info.tag, tag);
  // The client closes a lost connection; every request then fails at once.
  conn_.Disconnect();
  Answer later = Ask(conn_, REQ_SOME, {}, 1);
  EXPECT_EQ(later.code, RSP_DISCONNECTED);
}

// ---------------------------------------------------------------------------
// Notices
// ---------------------------------------------------------------------------

TEST_F(GameConnectionTest, NoticesOfManySegmentsReachTheOwnerWhole) {
  Connect();
  std::uint32_t session = server_->Sessions()[0];
  // Patterned bytes reveal a lost, repeated or swapped segment. The small notice sent right behind
  // must neither overtake the big one nor mix with it.
  Bytes big = wire_test::Pattern(10000, 7);
  ASSERT_TRUE(server_->SendNotice(session, 60100, big));
  ASSERT_TRUE(server_->SendNotice(session, 60101, wire_test::ToBytes("small")));
  Notify n;
  ASSERT_TRUE(TakeNotify(owner_, n));
  EXPECT_EQ(n.messageId, 60100u);
  EXPECT_EQ(n.data, big);
  EXPECT_EQ(n.info.tag, conn_.GetTag());
  ASSERT_TRUE(TakeNotify(owner_, n));
  EXPECT_EQ(n.messageId, 60101u);
  EXPECT_EQ(n.data, wire_test::ToBytes("small"));
}

// ---------------------------------------------------------------------------
// Settings: channel key and proxy
// ---------------------------------------------------------------------------

TEST_F(GameConnectionTest, BothEndsTakeTheChannelKeyFromTheSetting) {
  testing_support::TempDir dir;
  std::string ini = dir.path() + "pemk.ini";
  ASSERT_TRUE(port::WriteProfileString("Server", "ChannelKey", "00112233445566778899aabbccddeeff", ini));

  // Each end reads the same setting through its own function, so a passing version check shows
  // that both derive the same key.
  GameServerConfig config;
  ASSERT_TRUE(KslLoadChannelKey(ini, config.channelKey));
  StartServer(config);
  ASSERT_TRUE(conn_.LoadChannelKey(ini));
  Connect();
  std::string text;
  int major, minor;
  EXPECT_EQ(conn_.CheckVersion(text, &major, &minor), 1);
  conn_.Disconnect();

  // A server with the built-in key cannot read this client.
  StartServer(GameServerConfig());
  // The mismatch brings no usable reply, so the check runs into its time-out and ends with the
  // busy text.
  conn_.timeoutOverride = 1;
  Connect();
  EXPECT_EQ(conn_.CheckVersion(text, &major, &minor), 0);
  EXPECT_EQ(text, "服务器繁忙，请稍候再试。");
}

// A key is exactly 32 hexadecimal digits, in either case, for 16 bytes. Any other value makes the
// load return false and fills in the built-in key, so the buffer is set both ways.
TEST(ChannelKey, SettingValues) {
  testing_support::TempDir dir;
  std::string ini = dir.path() + "pemk.ini";
  std::uint8_t builtIn[KSL_CHANNEL_KEY_SIZE];
  KslDefaultChannelKey(builtIn);
  EXPECT_EQ(0, std::memcmp(builtIn, KSL_KEY_TABLE, KSL_CHANNEL_KEY_SIZE));

  struct Case {
    const char* value;  // null: no setting
    bool taken;
  } cases[] = {
      {nullptr, false},
      {"00112233445566778899AABBCCDDEEFF", true},
      {"00112233445566778899aabbccddeeff", true},
      {"00112233445566778899aabbccddeef", false},    // 31 digits
      {"00112233445566778899aabbccddeeff00", false}, // 34 digits
      {"0011223344556677889gaabbccddeeff", false},   // not hexadecimal
  };
  for (const Case& c : cases) {
    port::WriteProfileString("Server", "ChannelKey", c.value, ini);
    std::uint8_t key[KSL_CHANNEL_KEY_SIZE];
    // A marker value, so a load that wrote nothing would not match the built-in key.
    std::memset(key, 0xEE, sizeof key);
    EXPECT_EQ(KslLoadChannelKey(ini, key), c.taken) << (c.value ? c.value : "none");
    if (c.taken) {
      // Digit pair n becomes byte n: "00" is byte 0, "aa" byte 10 and "ff" byte 15.
      EXPECT_EQ(key[0], 0x00);
      EXPECT_EQ(key[10], 0xAA);
      EXPECT_EQ(key[15], 0xFF);
    } else {
      EXPECT_EQ(0, std::memcmp(key, builtIn, sizeof key)) << (c.value ? c.value : "none");
    }
  }
}

TEST_F(GameConnectionTest, WithoutProxySettingsTheConnectionIsDirect) {
  testing_support::TempDir dir;
  // A settings file that does not exist counts as no proxy, not as an error.
  conn_.LoadProxySettings(dir.path() + "missing.ini");
  EXPECT_EQ(conn_.GetProxyHost(), "");
  Connect();
  std::string text;
  int major, minor;
  EXPECT_EQ(conn_.CheckVersion(text, &major, &minor), 1);
}

TEST(GameConnectionProxySettings, BadSettingsFailTheProxyAtOnceAndTypeZeroAfterTheWait) {
  testing_support::TempDir dir;
  std::string ini = dir.path() + "DareRivo.ini";
  GameServerConfig config;
  config.port = 0;
  GameServer server(config);
  ASSERT_TRUE(server.Start());
  std::string serverPort = std::to_string(server.port());
  struct Case {
    const char* what;
    const char* sock;
    std::string port;
    // Bounds for the whole Connect call. Bad settings must fail without using the one second proxy
    // wait; type 0 must use it up, with 950 allowing for rounding.
    long long atLeastMs, atMostMs;
  } cases[] = {
      {"unknown type", "7", serverPort, 0, 500},
      {"port out of range", "3", "70000", 0, 500},
      {"no port", "3", "0", 0, 500},
      {"type 0: connected, but no handshake finishes", "0", serverPort, 950, 4000},
  };
  for (const Case& c : cases) {
    // The rounds share one file, so each writes all four settings again.
    port::WriteProfileString("PROXY", "Need", "1", ini);
    port::WriteProfileString("PROXY", "Sock", c.sock, ini);
    port::WriteProfileString("PROXY", "Host", "127.0.0.1", ini);
    port::WriteProfileString("PROXY", "Port", c.port.c_str(), ini);
    TestConnection conn;
    conn.proxyWaitSeconds_ = 1;
    conn.LoadProxySettings(ini);
    conn.SetChannelKey();
    EXPECT_EQ(conn.GetProxyHost(), "127.0.0.1");
    // Starts as false, so Connect itself must report that the proxy was at fault.
    bool proxyFailed = false;
    Clock::time_point start = Clock::now();
    EXPECT_FALSE(conn.Connect("", "127.0.0.1", server.port(), &proxyFailed)) << c.what;
    long long took = MsSince(start);
    EXPECT_TRUE(proxyFailed) << c.what;
    EXPECT_GE(took, c.atLeastMs) << c.what;
    EXPECT_LE(took, c.atMostMs) << c.what;
  }
  EXPECT_TRUE(server.WaitForSessions(0, kWaitMs)) << "the direct try of type 0 is closed again";
}

TEST(GameConnectionProxySettings, ThePasswordIsNeverLogged) {
  std::string folder = port::ProgramFolder();
  // Catches the log in memory, so its text can be searched. The file system and the program folder
  // must be in place before KslLogInit starts logging to a file.
  ksl_testing::MemoryFileSystem fs;
  port::ScopedFileSystem scope(fs);
  port::SetProgramFolder("/prog/");
  KslLogInit("Game", KSL_LOG_CRLF | KSL_LOG_FILE);

  std::string ini = "/platform/DareRivo.ini";
  std::uint16_t closedPort = 9;  // nobody listens there
  port::WriteProfileString("PROXY", "Need", "1", ini);
  port::WriteProfileString("PROXY", "Sock", "5", ini);  // no such type: fails at once
  port::WriteProfileString("PROXY", "Host", "127.0.0.1", ini);
  port::WriteProfileString("PROXY", "User", "someone", ini);
  port::WriteProfileString("PROXY", "pwd", "Zq9-secret-pw", ini);
  TestConnection conn;
  conn.LoadProxySettings(ini);
  bool proxyFailed = false;
  EXPECT_FALSE(conn.Connect("", "127.0.0.1", closedPort, &proxyFailed));
  EXPECT_TRUE(proxyFailed);

  std::string log;
  // Joins every file whose path starts with the log name, so the test does not depend on the rest
  // of the name.
  for (const auto& [path, text] : fs.files()) {
    if (path.rfind("/prog/Game", 0) == 0) log += text;
  }
  // File logging is turned off while the memory file system still exists, and the real program
  // folder is put back for later tests.
  KslLogInit(nullptr, KSL_LOG_CRLF);
  port::SetProgramFolder(folder);
  // Without this check, an empty log would also pass the password check below.
  EXPECT_NE(log.find("127.0.0.1"), std::string::npos) << "the failure is logged";
  EXPECT_EQ(log.find("Zq9-secret-pw"), std::string::npos);
}

}  // namespace
