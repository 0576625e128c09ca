/*
 * Checks the game server over real loopback connections, then the table data it shares with the
 * lobby, the server as a program of its own, and the SOCKS4a relay. The fixture hosts a GameServer
 * in the test process; ConnectClient joins a Client to it and gives the id of its session, Ask
 * sends a request and waits for the answer, and TakeNotice takes what came unasked. What the
 * server saw is read back through Received and Sessions. The server works beside the test, so a
 * number of sessions is awaited before anything relies on it. The request builders write raw
 * bytes, so cut and false requests can be sent too.
 */
#include "tools/game_server/game_server.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/game_codes.h"
#include "platform/game_connection.h"
#include "platform/ksl_codec_flags.h"
#include "port/process.h"
#include "port/profile.h"
#include "tests/platform/wire_test_support.h"
#include "tests/support/loopback.h"
#include "tests/support/temp_dir.h"
#include "tests/tools/game_server_process.h"
#include "tests/tools/wire_client.h"
#include "tools/game_server/chat_requests.h"
#include "tools/game_server/socks4a_relay.h"
#include "tools/game_server/table_requests.h"

namespace {

using server_test::Client;
using wire_test::Bytes;
using wire_test::Notify;
using wire_test::OwnedMessage;
using wire_test::TakeNotify;
using wire_test::U32At;
using Clock = std::chrono::steady_clock;

// Upper bound for things that have to happen, wide enough for a slow machine. Checks that nothing
// happens use short waits such as 100 ms, because a passing run spends those in full.
constexpr std::uint32_t kWaitMs = 5000;

// The peer's close, or a reset when the peer closed with our data unread.
bool IsConnectionEnd(std::uint32_t event) { return event == KSL_EVENT_CLOSED || event == KSL_EVENT_ERROR; }

// Whole milliseconds, rounded down: 299.9 ms reads as 299, so a lower bound on a delay needs some
// slack.
long long MsSince(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// SetUp gives each test a running server. A test that needs other settings calls Start again,
// which puts a new server in place of the default one; its clients must connect after that, since
// the port may be another.
class GameServerTest : public ::testing::Test {
 protected:
  void SetUp() override { Start(GameServerConfig()); }
  void Start(GameServerConfig config) {
    // Port 0 lets the system pick a free port, so tests can run side by side; port() tells which
    // one it became. This and keepReceived override whatever the caller passed.
    config.port = 0;
    config.keepReceived = 16;  // what the tests inspect
    // The assignment destroys the server of an earlier call, before the new one's Start runs.
    server_ = std::make_unique<GameServer>(config);
    ASSERT_TRUE(server_->Start());
  }
  std::uint32_t ConnectClient(Client& c) {
    // Counted before connecting, because the wait is for one session more than there were. With
    // one client already connected this waits for 2; a wait for 1 would be over before the new
    // session exists.
    std::size_t before = server_->Sessions().size();
    EXPECT_TRUE(c.Connect(server_->port()));
    EXPECT_TRUE(server_->WaitForSessions(before + 1, kWaitMs));
    std::vector<std::uint32_t> ids = server_->Sessions();
    // Takes the last id in the list for the newest session, which needs clients to connect one at
    // a time. 0 means that no session came.
    return ids.empty() ? 0 : ids.back();
  }

  std::unique_ptr<GameServer> server_;
};

TEST_F(GameServerTest, AnswersTheVersionCheckWithItsVersion) {
  GameServerConfig config;
  config.versionMajor = 3;
  config.versionMinor = 7;
  Start(config);
  Client c;
  ConnectClient(c);
  Client::Outcome o = c.Ask(REQ_CHECK_VERSION, {});
  ASSERT_TRUE(o.ok);
  EXPECT_EQ(o.code, RSP_ACCEPTED);
  ASSERT_EQ(o.data.size(), KSL_VERSION_REPLY_SIZE);
  EXPECT_EQ(U32At(o.data, 0), 3u);
  EXPECT_EQ(U32At(o.data, 4), 7u);
  // Comparing vectors compares their lengths too, so this also fixes the reply at 28 bytes: two
  // 4-byte numbers and 20 zeros.
  EXPECT_EQ(Bytes(o.data.begin() + 8, o.data.end()), Bytes(20, 0));
}

TEST_F(GameServerTest, AnswersEveryRequestThatAsksAndNothingElse) {
  Client c;
  ConnectClient(c);
  EXPECT_TRUE(c.Ask(REQ_CHECK_VERSION, {}, false).ok);  // no answer may come to this
  // An id without a handler still gets an answer. ok tells that an answer came, not that it was a
  // favourable one; the code tells that.
  Client::Outcome unknown = c.Ask(222999, wire_test::ToBytes("?"));
  EXPECT_TRUE(unknown.ok);
  EXPECT_EQ(unknown.code, RSP_UNSUPPORTED);
  EXPECT_TRUE(c.Ask(REQ_CHECK_VERSION, {}).ok);
  Notify n;
  EXPECT_FALSE(c.TakeNotice(n, 100)) << "an unasked answer would have broken the connection";

  // The request that wanted no answer is recorded like the others, and the order is the order of
  // sending.
  std::vector<ReceivedRequest> got = server_->Received();
  ASSERT_EQ(got.size(), 3u);
  EXPECT_FALSE(got[0].responseWanted);
  EXPECT_EQ(got[1].messageId, 222999u);
  EXPECT_EQ(got[1].data, wire_test::ToBytes("?"));
  EXPECT_TRUE(got[2].responseWanted);
}

TEST_F(GameServerTest, AWrongGreetingIsRefused) {
  std::string sameLength = "Rvrbt! Orhschuiypxa.";
  std::string longer = "Rvrbt! Orhschuiypxb.!";
  // The length is kept apart from the text because the NUL counts as part of the greeting: size()
  // + 1 sends the terminator that std::string keeps behind its text, and the last case stops one
  // byte before it.
  struct Case {
    const char* what;
    std::string greeting;
    std::size_t length;
  } cases[] = {
      {"other text", sameLength, sameLength.size() + 1},
      {"other length", longer, longer.size() + 1},
      {"no NUL", std::string(KSL_GREETING), KSL_GREETING_SIZE - 1},
  };
  for (const Case& c : cases) {
    Client client;
    ASSERT_TRUE(client.Connect(server_->port(), c.greeting.data(), c.length)) << c.what;
    // The outcome is not looked at. The request gives the server something it could handle behind
    // the bad greeting; without it the count of 0 at the end would prove nothing.
    client.Ask(REQ_CHECK_VERSION, {}, true, 300);
    Notify n;
    ASSERT_TRUE(client.TakeNotice(n)) << c.what;
    EXPECT_TRUE(IsConnectionEnd(n.messageId)) << c.what;
    // Awaited in each round, so the next client starts with no session left over.
    EXPECT_TRUE(server_->WaitForSessions(0, kWaitMs)) << c.what;
  }
  EXPECT_EQ(server_->ReceivedCount(), 0u) << "nothing from a refused client is handled";
}

TEST_F(GameServerTest, ABrokenFrameEndsTheSession) {
  Client c;
  ConnectClient(c);
  Bytes frame = wire_test::Frame(wire_test::FrameSpec{}, Bytes(8, 1));
  frame[frame.size() - 1] ^= 0xFF;  // the CRC no longer holds
  // Sent on the raw socket, past the client's own framing, so the damaged CRC goes out as it is.
  ASSERT_EQ(port::SendSome(c.handle(), frame.data(), frame.size()), static_cast<long>(frame.size()));
  EXPECT_TRUE(server_->WaitForSessions(0, kWaitMs));
  Notify n;
  ASSERT_TRUE(c.TakeNotice(n));
  EXPECT_TRUE(IsConnectionEnd(n.messageId));
}

TEST_F(GameServerTest, ScriptedAnswersComeOnceEachAndInOrder) {
  Client c;
  ConnectClient(c);
  ScriptedAnswer late;
  late.reply = Reply{1001, wire_test::ToBytes("late")};
  late.delayMs = 300;
  // Both scripts go to the same message id and queue up there. Each request uses up one, the
  // oldest first; when none is left, the handler answers again.
  server_->Script(REQ_CHECK_VERSION, late);
  ScriptedAnswer silent;
  silent.action = ScriptedAnswer::Action::kNoReply;
  server_->Script(REQ_CHECK_VERSION, silent);

  Clock::time_point start = Clock::now();
  Client::Outcome first = c.Ask(REQ_CHECK_VERSION, {});
  // 10 ms less than the scripted 300, as slack for the clock and for rounding down.
  EXPECT_GE(MsSince(start), 290);
  EXPECT_EQ(first.code, 1001u);
  EXPECT_EQ(first.data, wire_test::ToBytes("late"));

  Client::Outcome second = c.Ask(REQ_CHECK_VERSION, {}, true, 300);
  EXPECT_FALSE(second.ok);
  // Tells silence from a lost connection; the third request still needs this one.
  EXPECT_TRUE(second.timedOut);

  Client::Outcome third = c.Ask(REQ_CHECK_VERSION, {});  // the handler's answer again
  EXPECT_EQ(third.code, RSP_ACCEPTED);
  EXPECT_EQ(third.data.size(), KSL_VERSION_REPLY_SIZE);
}

TEST_F(GameServerTest, AScriptedCloseEndsTheConnection) {
  Client c;
  ConnectClient(c);
  ScriptedAnswer close;
  close.action = ScriptedAnswer::Action::kCloseConnection;
  server_->Script(222050, close);
  EXPECT_FALSE(c.Ask(222050, {}, true, 500).ok);
  Notify n;
  ASSERT_TRUE(c.TakeNotice(n));
  // The exact event is expected here, not either end as in IsConnectionEnd: the server has read
  // the whole request before it closes, so no unread data turns the close into a reset.
  EXPECT_EQ(n.messageId, KSL_EVENT_CLOSED);
  EXPECT_TRUE(server_->WaitForSessions(0, kWaitMs));
}

TEST_F(GameServerTest, NoticesReachOnlyTheirSessionWhole) {
  Client a, b;
  std::uint32_t idA = ConnectClient(a);
  std::uint32_t idB = ConnectClient(b);
  ASSERT_NE(idA, idB);
  // Longer than one segment, so the client has to put the parts together and hand them over as a
  // single notice.
  Bytes big = wire_test::Pattern(9000, 5);  // three segments
  ASSERT_TRUE(server_->SendNotice(idA, 60300, big));
  Notify n;
  ASSERT_TRUE(a.TakeNotice(n));
  EXPECT_EQ(n.messageId, 60300u);
  EXPECT_EQ(n.data, big);
  // b is connected all the while, so a notice sent to every session would turn up here.
  EXPECT_FALSE(b.TakeNotice(n, 100));

  ASSERT_TRUE(server_->CloseSession(idA));
  EXPECT_TRUE(server_->WaitForSessions(1, kWaitMs));
  EXPECT_EQ(server_->Sessions(), std::vector<std::uint32_t>{idB});
}

TEST_F(GameServerTest, HandlersActForTheSessionARequestCameOnWhateverItClaims) {
  std::vector<std::uint32_t> actedFor;
  std::mutex lock;
  // The handler runs on the server's side, hence the lock. It holds actedFor and lock by reference
  // while the server outlives this test body; both are declared before the clients, so the
  // connections end before they do.
  server_->dispatcher().On(222051, [&](ServerSession& session, const IncomingRequest&) {
    std::lock_guard<std::mutex> guard(lock);
    actedFor.push_back(session.id());
    return std::optional<Reply>(Reply{RSP_ACCEPTED, {}});
  });
  Client a, b;
  std::uint32_t idA = ConnectClient(a);
  std::uint32_t idB = ConnectClient(b);
  // b's request names a's session as if it were its own.
  Bytes claim(4);
  std::memcpy(claim.data(), &idA, 4);
  EXPECT_EQ(b.Ask(222051, claim).code, RSP_ACCEPTED);
  EXPECT_EQ(a.Ask(222051, {}).code, RSP_ACCEPTED);
  std::lock_guard<std::mutex> guard(lock);
  // Ask returns once the answer is there, and the handler has run by then, so the list follows the
  // order of the two calls: b first, then a.
  EXPECT_EQ(actedFor, (std::vector<std::uint32_t>{idB, idA}));
}

// An enter request as the client builds it: user, table, chair, onlooker flag.
Bytes EnterRequest(std::int32_t user, std::int32_t table, std::int32_t chair, std::int32_t lookOn,
                   std::size_t size = ENTER_REQUEST_SIZE) {
  // Bytes that are not set below stay 0. A smaller size gives a cut request.
  Bytes b(size, 0);
  // Leaves out a field that would run past the end. With a size of 58 the onlooker flag is
  // skipped, since 56 + 4 = 60 is more than 58.
  auto put = [&](std::size_t at, std::int32_t v) {
    if (at + 4 <= b.size()) std::memcpy(b.data() + at, &v, 4);
  };
  put(0, user), put(16, table), put(20, chair), put(56, lookOn);
  return b;
}

// The leaving user stands in the first 4 bytes; the rest stays 0.
Bytes LeaveRequest(std::int32_t user) {
  Bytes b(LEAVE_REQUEST_SIZE, 0);
  std::memcpy(b.data(), &user, 4);
  return b;
}

TEST_F(GameServerTest, EntersOnlyTheDescribedTableOnItsOwnChair) {
  GameServerConfig config;
  // User 55 holds chair 2, user 56 chair 0, and 57 looks on, which the chair -1 and the 1 after it
  // say. Chair 1 stays free, so the requests for it below are refused because of who asks, not
  // because it is taken.
  config.table.userId = 55, config.table.tableNo = 3, config.table.chairNo = 2;
  config.table.otherPlayers = {MakeLobbyUser(56, 0, 0, "north")};
  config.table.lookers = {MakeLobbyUser(57, -1, 1, "watcher")};
  Start(config);
  struct Case {
    const char* what;
    Bytes request;
    std::uint32_t code;
  } cases[] = {
      {"own chair", EnterRequest(55, 3, 2, 0), RSP_ENTER_NEW},
      {"another player on his chair", EnterRequest(56, 3, 0, 0), RSP_ENTER_NEW},
      {"a looker looking on", EnterRequest(57, 3, -1, 1), RSP_ENTER_TABLE},
      {"a looker taking a chair", EnterRequest(57, 3, 1, 0), RSP_OBJECT_NOT_FOUND},
      {"someone else's chair", EnterRequest(55, 3, 0, 0), RSP_OBJECT_NOT_FOUND},
      {"another table", EnterRequest(55, 4, 2, 0), RSP_OBJECT_NOT_FOUND},
      {"a stranger", EnterRequest(99, 3, 1, 0), RSP_OBJECT_NOT_FOUND},
      {"user id 0", EnterRequest(0, 3, 1, 0), RSP_OBJECT_NOT_FOUND},
      {"cut short", EnterRequest(55, 3, 2, 0, ENTER_REQUEST_SIZE - 1), RSP_REQUEST_FAILED},
  };
  // One connection makes all nine requests, so a seat granted earlier must not change what a later
  // request gets.
  Client client;
  ConnectClient(client);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Client::Outcome o = client.Ask(REQ_ENTER_GAME, c.request);
    ASSERT_TRUE(o.ok);
    EXPECT_EQ(o.code, c.code);
    // A grant carries the same table data whichever of the three users asked for it.
    if (c.code == RSP_ENTER_NEW || c.code == RSP_ENTER_TABLE) {
      EXPECT_EQ(o.data, BuildEnterReplyData(config.table));
    }
  }
}

TEST(EnterReply, CarriesTheTableAndItsPlayersOnTheirChairs) {
  LobbySeating table;
  table.tableNo = 7, table.userId = 55, table.chairNo = 1;
  table.otherPlayers = {MakeLobbyUser(60, 3, 0, "west")};
  table.lookers = {MakeLobbyUser(61, -1, 1, "w")};
  Bytes data = BuildEnterReplyData(table);
  // Two records, for the table's own user and for the other player. The looker gets none, and the
  // count at offset 8 leaves him out as well.
  ASSERT_EQ(data.size(), ENTER_REPLY_HEAD_SIZE + 2 * sizeof(ServerPlayerRecord));
  EXPECT_EQ(U32At(data, 4), 7u);
  EXPECT_EQ(U32At(data, 8), 2u);
  EXPECT_EQ(U32At(data, 12), 1u);
  ServerPlayerRecord second;
  // Skips the head and the first record. The bytes are copied into a record rather than cast in
  // place, because nothing aligns them for the struct.
  std::memcpy(&second, data.data() + ENTER_REPLY_HEAD_SIZE + sizeof second, sizeof second);
  EXPECT_EQ(second.userId, 60);
  EXPECT_EQ(second.chairNo, 3);
  // MakeLobbyUser was given no table number, so the 7 is filled in from the seating.
  EXPECT_EQ(second.tableNo, 7);
  EXPECT_STREQ(second.userName, "west");
}

TEST_F(GameServerTest, KeepAliveLeaveAndChatActForTheSeatedUserOnly) {
  Client c;
  ConnectClient(c);
  Bytes chat(CHAT_REQUEST_SIZE, 0);
  // Nobody is seated on this session yet, so all three are refused, even the leave that names the
  // table's own user.
  EXPECT_EQ(c.Ask(REQ_PULSE, Bytes(16, 0)).code, RSP_OBJECT_NOT_FOUND);
  EXPECT_EQ(c.Ask(REQ_CHAT, chat).code, RSP_OBJECT_NOT_FOUND);
  EXPECT_EQ(c.Ask(REQ_LEAVE_GAME, LeaveRequest(55)).code, RSP_OBJECT_NOT_FOUND);
  // The default config of the fixture seats user 55 at table 3 on chair 2.
  ASSERT_EQ(c.Ask(REQ_ENTER_GAME, EnterRequest(55, 3, 2, 0)).code, RSP_ENTER_NEW);
  EXPECT_EQ(c.Ask(REQ_PULSE, Bytes(16, 0)).code, RSP_ACCEPTED);
  EXPECT_EQ(c.Ask(REQ_CHAT, chat).code, RSP_ACCEPTED);
  // One byte short: a request of the wrong size gets RSP_REQUEST_FAILED, while a user who does not
  // fit the session gets RSP_OBJECT_NOT_FOUND.
  EXPECT_EQ(c.Ask(REQ_CHAT, Bytes(CHAT_REQUEST_SIZE - 1, 0)).code, RSP_REQUEST_FAILED);
  EXPECT_EQ(c.Ask(REQ_LEAVE_GAME, LeaveRequest(56)).code, RSP_OBJECT_NOT_FOUND);  // not this session's user
  EXPECT_EQ(c.Ask(REQ_LEAVE_GAME, Bytes(LEAVE_REQUEST_SIZE - 1, 0)).code, RSP_REQUEST_FAILED);
  // Accepted only because the two refused leaves above left the user seated.
  EXPECT_EQ(c.Ask(REQ_LEAVE_GAME, LeaveRequest(55)).code, RSP_ACCEPTED);
  EXPECT_EQ(c.Ask(REQ_PULSE, Bytes(16, 0)).code, RSP_OBJECT_NOT_FOUND);  // left
}

TEST(TableSeating, BothStandInsReadTheSameTableFromOneIni) {
  testing_support::TempDir dir;
  std::string ini = dir.path() + "table.ini";
  LobbySeating written;
  written.userId = 70, written.tableNo = 9, written.chairNo = 1, written.title = "Nine";
  written.roomConfigs = 0x40;
  written.otherPlayers = {MakeLobbyUser(71, 0, 0, "north"), MakeLobbyUser(72, 3, 0, "west")};
  written.lookers = {MakeLobbyUser(73, -1, 1, "watcher")};
  // The seating goes to the ini and comes back; the entries added by hand in between are ones the
  // reader has to drop.
  ASSERT_TRUE(WriteTableSeating(ini, written));
  ASSERT_TRUE(port::WriteProfileString("Player3", "User", "74", ini));  // on the own chair: dropped
  ASSERT_TRUE(port::WriteProfileString("Player3", "Chair", "1", ini));
  ASSERT_TRUE(port::WriteProfileString("Player4", "User", "75", ini));  // no chair: dropped
  LobbySeating read;
  ASSERT_TRUE(ReadTableSeating(ini, read));
  EXPECT_EQ(read.userId, 70);
  EXPECT_EQ(read.tableNo, 9);
  EXPECT_EQ(read.chairNo, 1);
  EXPECT_EQ(read.title, "Nine");
  EXPECT_EQ(read.roomConfigs, 0x40);
  // Two, although the ini now holds four players: 74 claims chair 1, which user 70 has, and 75
  // names no chair.
  ASSERT_EQ(read.otherPlayers.size(), 2u);
  EXPECT_EQ(read.otherPlayers[1].chairNo, 3);
  EXPECT_STREQ(read.otherPlayers[1].userName, "west");
  ASSERT_EQ(read.lookers.size(), 1u);
  EXPECT_EQ(read.lookers[0].userId, 73);
  EXPECT_FALSE(ReadTableSeating(dir.path() + "missing.ini", read));
}

TEST(GameServerProgram, ServesOnThePortItReportsUntilStopped) {
  server_test::GameServerProcess server;
  std::string why;
  // The argument is split at the dot into major 4 and minor 1.
  ASSERT_TRUE(server.Start({"--version", "4.1"}, &why)) << why;
  {
    // This scope closes the connection before the stop is timed.
    Client c;
    ASSERT_TRUE(c.Connect(server.port()));
    Client::Outcome o = c.Ask(REQ_CHECK_VERSION, {});
    EXPECT_EQ(o.code, RSP_ACCEPTED);
    ASSERT_EQ(o.data.size(), KSL_VERSION_REPLY_SIZE);
    EXPECT_EQ(U32At(o.data, 0), 4u);
    EXPECT_EQ(U32At(o.data, 4), 1u);
  }
  Clock::time_point start = Clock::now();
  EXPECT_TRUE(server.Stop());
  EXPECT_LT(MsSince(start), 2000) << "it stops when asked";
}

TEST(GameServerProgram, UsesTheChannelKeyOfItsIniAndRefusesOneItCannotRead) {
  testing_support::TempDir dir;
  std::string good = dir.path() + "good.ini";
  std::string bad = dir.path() + "bad.ini";
  // 32 hex digits, which make 16 bytes. The bad ini holds 4 digits, too few for a key.
  const char* key = "00112233445566778899aabbccddeeff";
  port::WriteProfileString(KSL_CHANNEL_KEY_SECTION, KSL_CHANNEL_KEY_NAME, key, good);
  port::WriteProfileString(KSL_CHANNEL_KEY_SECTION, KSL_CHANNEL_KEY_NAME, "0011", bad);
  for (const std::string& ini : {bad, dir.path() + "missing.ini"}) {
    int pid = port::StartProcess(GAME_SERVER_PROGRAM, {"--port", "0", "--ini", ini}, false);
    ASSERT_GT(pid, 0);
    // Exit status 1 stands for a key that cannot be read; bad arguments give 2.
    EXPECT_EQ(port::WaitProcessFor(pid, kWaitMs), 1) << ini;
  }

  server_test::GameServerProcess server;
  std::string why;
  ASSERT_TRUE(server.Start({"--ini", good}, &why)) << why;
  std::uint8_t channelKey[KSL_CHANNEL_KEY_SIZE];
  ASSERT_TRUE(KslLoadChannelKey(good, channelKey));
  // Built by hand with the key read from the same ini, so an answer shows that the program took
  // that key.
  CKslSocket client(channelKey, 128, KSL_CODEC_AES, 0, true, KSL_MAX_SEGMENT);
  port::MessageReceiver owner;
  ASSERT_TRUE(client.Create("127.0.0.1", server.port(), 2, 0, owner.handle(), KSL_MODE_FIRST_MESSAGE, KSL_GREETING,
                            KSL_GREETING_SIZE, 0));
  OwnedMessage request(REQ_CHECK_VERSION, {});
  OwnedMessage response;
  KslPacketInfo info{client.GetSocket(), 0, 1, 0, {0, 0}};
  bool timedOut = false;
  EXPECT_TRUE(client.Request(&info, request.get(), response.get(), &timedOut, kWaitMs, 0, 0, true))
      << "both ends use the key of the ini";
  EXPECT_EQ((*response).header.messageId, RSP_ACCEPTED);
  client.Close();
  wire_test::FreeLeftNotifies(owner);
}

TEST(GameServerProgram, RefusesBadArguments) {
  // In turn: a port above 65535, a version without numbers, an unknown option and an option
  // without its value. The first element alone spells out its type; the others take it from there.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--port", "70000"}, {"--version", "two"}, {"--what", "1"}, {"--port"}}) {
    int pid = port::StartProcess(GAME_SERVER_PROGRAM, args, false);
    ASSERT_GT(pid, 0);
    EXPECT_EQ(port::WaitProcessFor(pid, kWaitMs), 2) << args[0];
  }
}

// ---------------------------------------------------------------------------
// The SOCKS4a relay
// ---------------------------------------------------------------------------

Bytes Socks4Request(const Bytes& address, std::uint16_t port, const std::string& name = "") {
  // Version 4, command 1 for connect, then the port with its high byte first: 80 becomes 0, 80.
  Bytes r = {4, 1, static_cast<std::uint8_t>(port >> 8), static_cast<std::uint8_t>(port)};
  for (std::uint8_t b : address) r.push_back(b);
  // Ends the user id, which is left empty here. A name, if there is one, follows with a NUL of its
  // own.
  r.push_back(0);
  if (!name.empty()) {
    for (char ch : name) r.push_back(static_cast<std::uint8_t>(ch));
    r.push_back(0);
  }
  return r;
}

// Gives the relay's 8-byte reply, or fewer bytes when connecting or sending fails, the relay
// closes early or the wait runs out. Callers check the size before they look at the code.
Bytes RelayAnswer(std::uint16_t relayPort, const Bytes& request) {
  port::SocketHandle s = port::OpenTcpSocket();
  Bytes reply;
  if (port::ConnectSocket(s, testing_support::LoopbackAddress(relayPort), kWaitMs) &&
      port::SendSome(s, request.data(), request.size()) == static_cast<long>(request.size())) {
    while (reply.size() < 8 && (port::PollSocket(s, true, false, nullptr, kWaitMs) & port::kPollReadable)) {
      std::uint8_t b[8];
      // Asks for no more than is still missing, so b cannot overflow and bytes from the target
      // behind the reply stay unread.
      long n = port::ReceiveSome(s, b, 8 - reply.size());
      if (n <= 0) break;
      reply.insert(reply.end(), b, b + n);
    }
  }
  port::CloseSocket(s);
  return reply;
}

TEST(Socks4aRelay, GrantsLoopbackTargetsOnly) {
  GameServerConfig config;
  config.port = 0;
  GameServer server(config);
  ASSERT_TRUE(server.Start());
  Socks4aRelay relay;
  ASSERT_TRUE(relay.Start(0));
  struct Case {
    const char* what;
    Bytes request;
    std::uint8_t code;
  } cases[] = {
      {"loopback address", Socks4Request({127, 0, 0, 1}, server.port()), 90},
      {"name of this machine", Socks4Request({0, 0, 0, 1}, server.port(), "localhost"), 90},
      {"address elsewhere", Socks4Request({192, 0, 2, 1}, 80), 91},
      {"nobody listening", Socks4Request({127, 0, 0, 1}, testing_support::FreeLoopbackPort()), 91},
      {"bind is not offered", Bytes{4, 2, 0, 80, 127, 0, 0, 1, 0}, 91},
  };
  for (const Case& c : cases) {
    Bytes reply = RelayAnswer(relay.port(), c.request);
    ASSERT_EQ(reply.size(), 8u) << c.what;
    EXPECT_EQ(reply[0], 0) << c.what;
    EXPECT_EQ(reply[1], c.code) << c.what;
  }
  // The two loopback cases; the one given by name counts in both totals.
  EXPECT_EQ(relay.Granted(), 2);
  EXPECT_EQ(relay.GrantedByName(), 1);
}

}  // namespace
