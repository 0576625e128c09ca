// The client's game connection against the game-server stand-in as a
// process that misbehaves on purpose (--flood, --stall-at, --deaf-at,
// --garble-at, --close-at from the moment the client connects): a flood is
// held at the connection's notice limits and nothing of it is lost; half a
// frame, a broken frame, a close and a server that stopped reading each end
// the connection with a log line, and the request waiting then fails at
// once with RSP_DISCONNECTED; a server with nothing to say keeps it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "platform/game_codes.h"
#include "platform/game_connection.h"
#include "platform/ksl_log.h"
#include "platform/network_settings.h"
#include "port/files.h"
#include "port/message_queue.h"
#include "port/socket.h"
#include "tests/platform/game_connection_support.h"
#include "tests/support/temp_dir.h"
#include "tests/tools/game_server_process.h"
#include "tools/game_server/chat_requests.h"
#include "tools/game_server/misbehaviour.h"

namespace {

using Clock = std::chrono::steady_clock;
using conn_test::Answer;
using conn_test::Ask;

constexpr unsigned kLimitMs = 20000;  // the bound of every wait
constexpr unsigned kTakeMs = 50;      // one look into the inbox

long long MsSince(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// A notice or connection event taken from the inbox (its blocks freed).
struct Taken {
  std::uint32_t id = 0;
  std::string text;  // a flood notice's text
};

class ServerMisbehaviour : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = port::ProgramFolder();
    port::SetProgramFolder(logDir_.path());
    KslLogInit("Game", KSL_LOG_CRLF | KSL_LOG_FILE);
  }
  void TearDown() override {
    conn_.Disconnect();
    server_.Stop();
    KslLogInit(nullptr, KSL_LOG_CRLF);  // no file any more
    port::SetProgramFolder(folder_);
    for (const port::QueuedMessage& m : inbox_.Close())
      if (m.message == WM_KSL_NOTIFY)
        KslFreeNotify(reinterpret_cast<KslPacketInfo*>(m.wParam), reinterpret_cast<KslMessage*>(m.lParam));
  }

  void StartServer(std::vector<std::string> args) {
    args.insert(args.begin(), "--no-rounds");
    std::string why;
    ASSERT_TRUE(server_.Start(args, &why)) << why;
  }

  // Short limits: a test sees each end within a second or so.
  static KslNetworkSettings Quick() {
    KslNetworkSettings settings;
    settings.liveness = KslLiveness{500, 500, 1000};
    return settings;
  }

  void Connect(const KslNetworkSettings& settings) {
    conn_.ApplyNetworkSettings(settings);
    conn_.SetChannelKey();
    conn_.SetOwnerThread(inbox_.handle());
    ASSERT_TRUE(conn_.Connect("", "127.0.0.1", server_.port(), nullptr));
  }

  // The next notice or event within waitMs (id 0: none came).
  Taken Take(unsigned waitMs) {
    Taken taken;
    port::QueuedMessage m;
    if (!inbox_.Get(m, waitMs) || m.message != WM_KSL_NOTIFY) return taken;
    auto* info = reinterpret_cast<KslPacketInfo*>(m.wParam);
    auto* message = reinterpret_cast<KslMessage*>(m.lParam);
    taken.id = message->header.messageId;
    const char* data = reinterpret_cast<const char*>(message->data);
    if (taken.id == CHAT_LINE_NOTICE && message->dataLength > CHAT_LINE_TEXT_AT) {
      taken.text.assign(data + CHAT_LINE_TEXT_AT, strnlen(data + CHAT_LINE_TEXT_AT, message->dataLength - CHAT_LINE_TEXT_AT));
      if (taken.text.size() >= 2) taken.text.resize(taken.text.size() - 2);  // the line end
    } else if (taken.id == RSP_SERVER_TEXT && data) {
      taken.text.assign(data, strnlen(data, message->dataLength));
    }
    KslFreeNotify(info, message);
    return taken;
  }

  // Takes until a connection event comes; its id (0: none within limitMs).
  std::uint32_t WaitForConnectionEvent(unsigned limitMs) {
    const auto start = Clock::now();
    while (MsSince(start) < limitMs) {
      const Taken t = Take(kTakeMs);
      if (t.id == KSL_EVENT_CLOSED || t.id == KSL_EVENT_ERROR) return t.id;
    }
    return 0;
  }

  std::string Log() const {
    std::string all;
    for (const port::FoundFile& f : port::FindFiles(logDir_.path() + "Game*.log")) {
      std::string text;
      port::ReadWholeFile(logDir_.path() + f.name, text);
      all += text;
    }
    return all;
  }

  testing_support::TempDir logDir_;
  std::string folder_;
  server_test::GameServerProcess server_;
  port::MessageReceiver inbox_;  // the owner of the connection's notices: this thread
  conn_test::TestConnection conn_;
};

// ---- a flood ----

struct FloodCase {
  const char* kind;
  std::uint32_t noticeId;
};

class FloodHeld : public ServerMisbehaviour, public ::testing::WithParamInterface<FloodCase> {};

// While nothing is handled the connection holds no more notices than its
// limits allow and reads no further (the rest waits in the network); a
// request made meanwhile is still answered (the notices before its answer
// held, within their own limit); once they are handled every notice of the
// flood arrives, in order, none lost, and the server's closing count agrees.
TEST_P(FloodHeld, AtTheNoticeLimitsWithNothingLost) {
  constexpr std::size_t kCount = 16;
  constexpr unsigned kFloodSeconds = 2;
  ASSERT_NO_FATAL_FAILURE(StartServer({"--flood", std::string(GetParam().kind) + ":" +
                                                      std::to_string(kFloodSeconds) + "@" + MISBEHAVE_CONNECTED}));
  KslNetworkSettings settings;
  settings.notices = KslNoticeLimits{kCount, 1 << 20};
  ASSERT_NO_FATAL_FAILURE(Connect(settings));
  auto budget = conn_.NoticeBudget();
  ASSERT_TRUE(budget);

  const auto start = Clock::now();
  while (budget->Count() < kCount && MsSince(start) < kLimitMs) inbox_.Wait(kTakeMs, false);
  ASSERT_EQ(budget->Count(), kCount) << "the flood did not fill the notice limit";
  // For the flood's length and a little more: held at the limit, reading
  // nothing further (a free flow would be hundreds of megabytes).
  const std::uint64_t heldAt = conn_.BytesReceived();
  while (MsSince(start) < (kFloodSeconds + 1) * 1000) {
    EXPECT_LE(budget->Count(), kCount);
    inbox_.Wait(kTakeMs, false);
  }
  EXPECT_EQ(budget->PeakCount(), kCount);
  EXPECT_LT(conn_.BytesReceived(), heldAt + 512 * 1024) << "the connection read on while its notices waited";
  EXPECT_GE(inbox_.Pending(), kCount);

  // The version check's answer comes behind what the flood has queued.
  const auto asked = Clock::now();
  EXPECT_EQ(Ask(conn_, REQ_CHECK_VERSION, {}, 1).result, 1);
  EXPECT_LT(MsSince(asked), 5000);
  EXPECT_LE(conn_.PeakHeldNoticeBytes(), conn_.NoticeHoldLimit() + 1024);
  EXPECT_EQ(budget->Count(), kCount);

  // Now handled as they come: every one, in order.
  std::uint32_t next = 1;
  std::string over;
  const auto handling = Clock::now();
  while (over.empty() && MsSince(handling) < kLimitMs) {
    const Taken t = Take(kTakeMs);
    if (t.id == 0) continue;
    ASSERT_EQ(t.id, GetParam().noticeId);
    if (t.text.rfind("flood over", 0) == 0) {
      over = t.text;
      break;
    }
    ASSERT_EQ(t.text, FloodText(next)) << "a notice was lost or came out of order";
    ++next;
  }
  EXPECT_EQ(over, FloodOverText(next - 1)) << "after " << next - 1 << " notices; " << budget->Count()
                                           << " wait, " << conn_.BytesReceived() << " bytes read";
  EXPECT_GT(next, kCount);
  EXPECT_LE(budget->PeakCount(), kCount);
  EXPECT_TRUE(conn_.IsConnected());
}

INSTANTIATE_TEST_SUITE_P(Kinds, FloodHeld,
                         ::testing::Values(FloodCase{"chat", CHAT_LINE_NOTICE}, FloodCase{"notice", RSP_SERVER_TEXT}),
                         [](const ::testing::TestParamInfo<FloodCase>& info) { return std::string(info.param.kind); });

// ---- ends of the connection ----

struct EndCase {
  const char* name;
  const char* option;
  std::uint32_t event;
  const char* logged;
};

class EndNoticed : public ServerMisbehaviour, public ::testing::WithParamInterface<EndCase> {};

// The version check (which would wait 15 s) fails with the disconnect code
// as soon as the connection ends, the owner is told, the log says why, and
// the next request fails at once.
TEST_P(EndNoticed, AndTheWaitingRequestFailsAtOnce) {
  ASSERT_NO_FATAL_FAILURE(StartServer({GetParam().option, MISBEHAVE_CONNECTED}));
  ASSERT_NO_FATAL_FAILURE(Connect(Quick()));
  const auto start = Clock::now();
  const Answer version = Ask(conn_, REQ_CHECK_VERSION, {}, 1);
  EXPECT_LT(MsSince(start), 5000);
  EXPECT_EQ(version.result, 0);
  EXPECT_EQ(version.code, RSP_DISCONNECTED);
  EXPECT_EQ(version.text, "与服务器连接断开。");
  EXPECT_EQ(WaitForConnectionEvent(kLimitMs), GetParam().event);
  EXPECT_NE(Log().find(GetParam().logged), std::string::npos) << Log();

  const auto again = Clock::now();
  const Answer leave = Ask(conn_, REQ_QUERY_LEAVE, std::vector<std::uint8_t>(16, 0), 1);
  EXPECT_EQ(leave.code, RSP_DISCONNECTED);
  EXPECT_LT(MsSince(again), 1000);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, EndNoticed,
    ::testing::Values(EndCase{"HalfAFrame", "--stall-at", KSL_EVENT_ERROR, "a frame stayed incomplete"},
                      EndCase{"BrokenFrame", "--garble-at", KSL_EVENT_ERROR, "protocol error"},
                      EndCase{"Closed", "--close-at", KSL_EVENT_CLOSED, "closed by the peer"}),
    [](const ::testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

// A server that stopped reading: the requests sent pile up with the client
// until they cannot leave for the send limit, and the connection ends.
TEST_F(ServerMisbehaviour, ADeafServerEndsTheConnection) {
  ASSERT_NO_FATAL_FAILURE(StartServer({"--deaf-at", MISBEHAVE_CONNECTED}));
  ASSERT_NO_FATAL_FAILURE(Connect(Quick()));
  const std::vector<std::uint8_t> chat(4000, 'x');
  std::uint32_t event = 0;
  int sent = 0;
  const auto start = Clock::now();
  while (!event && MsSince(start) < kLimitMs) {
    if (Ask(conn_, REQ_CHAT, chat, 0).result == 1) ++sent;
    const Taken t = Take(0);
    if (t.id == KSL_EVENT_CLOSED || t.id == KSL_EVENT_ERROR) event = t.id;
    if (!conn_.IsConnected() && !event) event = WaitForConnectionEvent(kLimitMs);
  }
  EXPECT_EQ(event, KSL_EVENT_ERROR);
  EXPECT_GT(sent, 0);
  EXPECT_NE(Log().find("has not left"), std::string::npos) << Log();
  EXPECT_EQ(Ask(conn_, REQ_CHAT, chat, 0).code, RSP_DISCONNECTED);
}

// ---- an idle server ----

// A server with nothing to say: past every limit several times over the
// connection stays (the system's probes are answered), and a request is
// still answered.
TEST_F(ServerMisbehaviour, AnIdleServerKeepsTheConnection) {
  ASSERT_NO_FATAL_FAILURE(StartServer({}));
  ASSERT_NO_FATAL_FAILURE(Connect(Quick()));
  ASSERT_EQ(Ask(conn_, REQ_CHECK_VERSION, {}, 1).result, 1);
  port::PeerWatch watch;
  ASSERT_TRUE(port::ReadPeerWatch(conn_.GetSocket(), &watch));
  EXPECT_TRUE(watch.keepAlive);
  EXPECT_EQ(watch.idleSeconds, 1);

  // Three times the longest limit (the first probes go out meanwhile).
  const auto start = Clock::now();
  while (MsSince(start) < 3000) EXPECT_EQ(Take(kTakeMs).id, 0u) << "the idle connection ended";
  EXPECT_TRUE(conn_.IsConnected());
  EXPECT_EQ(Ask(conn_, REQ_CHECK_VERSION, {}, 1).result, 1);
  EXPECT_EQ(Log().find("ended"), std::string::npos) << Log();
}

}  // namespace
