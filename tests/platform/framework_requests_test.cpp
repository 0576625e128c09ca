// The framework's request builders: the exact records they send, and what
// they make of the replies. The connection is replaced at ProcoessRequest,
// which records the request and hands back a scripted reply.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/game_codes.h"
#include "platform/game_connection.h"
#include "platform/ksl_wire.h"

namespace {

// Twelve characters, so in a record the text and its NUL take 13 bytes and the remaining bytes of
// the field must still be zero.
constexpr char kMachine[] = "00aa11bb22cc";

// Stands in for the game on both sides of a request: the getters supply what the builders put into
// a record, and the setters and callbacks note what a reply led to. The ids differ from one
// another (55, 7, 3, 2, 30, 900), so two swapped fields fail the record comparison.
class FakeHost : public RequestHost {
 public:
  FakeHost() {
    // Clears the whole record first, because parts of it travel in requests and the table test
    // demands zero in all bytes that its row does not list.
    std::memset(&user, 0, sizeof user);
    user.userId = 55;
    user.userFlags = 0x11;
    user.silver = 5000;
    user.chairNo = 2;
    std::strcpy(user.userName, "me");
  }
  std::int32_t GetUserID() const override { return 55; }
  std::int32_t GetRoomID() const override { return 7; }
  std::int32_t GetTableNO() const override { return 3; }
  std::int32_t GetChairNO() const override { return 2; }
  std::int32_t GetGameID() const override { return 30; }
  bool IsLookOn() const override { return lookOn; }
  std::int32_t GetMatchID() const override { return 900; }
  std::int32_t GetRoomConfigs() const override { return configs; }
  std::int32_t GetRoomWord74() const override { return 74; }
  std::int32_t GetRoomWord76() const override { return 76; }
  std::string GetTitleText() const override { return "Hall"; }
  void GetMachineID(char out[MACHINE_ID_SIZE]) const override {
    std::memset(out, 0, MACHINE_ID_SIZE);
    std::strcpy(out, kMachine);
  }
  // With present cleared the player has no record, which is how the tests reach the refusal that
  // comes before anything is sent.
  const UserInfo* FindOwnUser() const override { return present ? &user : nullptr; }
  // Only user 66 is seated, on chair 1. Other ids, the player's own 55 included, get -1.
  std::int32_t GetUserChairNO(std::int32_t id) const override { return id == 66 ? 1 : -1; }
  void ConvertUserRecord(ServerPlayerRecord& out, const UserInfo& u) const override {
    // The id and the name are the sole fields filled in, so anything else in the converted record
    // is zero.
    std::memset(&out, 0, sizeof out);
    out.userId = u.userId;
    std::memcpy(out.userName, u.userName, sizeof out.userName);
  }
  bool HasRoomConfigBit24() const override { return bit24; }
  bool IsRandomTableRoom() const override { return randomRoom; }
  int ShouldForwardNotify() const override { return 1; }

  void SetRoomOptions(std::int32_t options) override { roomOptions = options; }
  void SetRejoined(bool on) override { rejoined = on; }
  // Reports the real 16 bytes as the capacity, which the connection has to respect when a reply
  // carries more game data than that.
  std::uint8_t* GetGameDataPtrA(std::size_t* capacity) override {
    *capacity = sizeof bufferA;
    return bufferA;
  }
  std::uint8_t* GetGameDataPtrB(std::size_t* capacity) override {
    *capacity = sizeof bufferB;
    return bufferB;
  }
  void ApplyTablePlayers(const void*, std::size_t) override { calls.push_back("players"); }
  void RelayEvent11(const void*, std::size_t) override { calls.push_back("11"); }
  void RelayEvent12(const void*, std::size_t) override { calls.push_back("12"); }
  void RelayEvent13(const void*, std::size_t) override { calls.push_back("13"); }
  // The reply code goes into the log entry, so a test can tell which board was asked for and not
  // just that one was shown.
  void ShowMatchBoard(std::uint32_t reply, const void*, std::size_t) override {
    calls.push_back("board " + std::to_string(reply));
  }
  void ShowTextAndClose(const std::string& text) override { calls.push_back("close " + text); }
  void OnSilverBelowMin(const void*, std::size_t) override { calls.push_back("below"); }
  void OnSilverAboveMax(const void*, std::size_t) override { calls.push_back("above"); }
  void AppendChatText(const std::string& text) override { calls.push_back("chat " + text); }
  void OnStartAccepted() override { calls.push_back("start"); }

  UserInfo user;
  bool present = true;
  bool lookOn = false;
  bool bit24 = true;
  bool randomRoom = false;
  std::int32_t configs = 0;
  std::int32_t roomOptions = 0;
  bool rejoined = true;
  std::uint8_t bufferA[16] = {};
  std::uint8_t bufferB[16] = {};
  // Callbacks in the order they arrived. Comparing the whole vector also proves that no other
  // logged callback ran.
  std::vector<std::string> calls;
};

struct SentRequest {
  std::uint32_t id = 0;
  std::vector<std::uint8_t> bytes;
  // Starts at -1, which is neither of the two flags the builders pass.
  int wait = -1;
};

// Keeps a copy of each request and answers it from the script in answer, failCode, code and reply.
// The script stays in force until a test changes it, so consecutive requests get the same reply.
class RecordingConnection : public CGameConnection {
 public:
  int ProcoessRequest(std::string& text, std::uint32_t requestId, std::uint32_t* dataLength, const void* data,
                      std::uint32_t* responseCode, std::uint8_t** responseData, int waitFlag) override {
    SentRequest sent;
    sent.id = requestId;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    // dataLength is the request's length on the way in and the reply's on the way out, so the
    // bytes have to be copied before it is set to 0 below. A request of length 0, such as the
    // version check, gives an empty range.
    sent.bytes.assign(bytes, bytes + *dataLength);
    sent.wait = waitFlag;
    requests.push_back(sent);
    *responseData = nullptr;
    *dataLength = 0;
    // There are three outcomes. Without an answer the result is 0 with a text and failCode,
    // whatever the wait flag says. An answered request that does not wait returns 1 and leaves the
    // response code untouched. The rest fall through to the scripted reply.
    if (!answer || !waitFlag) {
      if (!answer) {
        text = "no answer";
        *responseCode = failCode;
      }
      return answer ? 1 : 0;
    }
    *responseCode = code;
    // An empty reply leaves the data pointer null and the length 0, which is how a bare code
    // without data looks to the builders.
    if (!reply.empty()) {
      *responseData = KslMessage_AllocData(reply.size());
      std::memcpy(*responseData, reply.data(), reply.size());
      *dataLength = static_cast<std::uint32_t>(reply.size());
    }
    return 1;
  }
  // Packs the words as 4 bytes each, so {25} becomes a 4-byte reply. Called with a code alone it
  // also drops the data of the previous reply. It does not touch answer, so a test that has
  // cleared that flag stays unanswered.
  void Reply(std::uint32_t c, std::vector<std::int32_t> words = {}) {
    code = c;
    reply.assign(words.size() * 4, 0);
    if (!words.empty()) std::memcpy(reply.data(), words.data(), reply.size());
  }

  bool answer = true;
  std::uint32_t failCode = 0;  // the code of an unanswered request
  std::uint32_t code = RSP_ACCEPTED;
  std::vector<std::uint8_t> reply;
  std::vector<SentRequest> requests;
};

// Copies the bytes out because an offset in a byte vector need not be aligned for a word. There is
// no range check: offset + 4 must lie within the record, so the size has to be established first.
std::int32_t WordAt(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
  std::int32_t v = 0;
  std::memcpy(&v, bytes.data() + offset, 4);
  return v;
}

// Reads up to the first NUL, so the field must hold one. Bytes after the NUL are not looked at
// here; the table test checks those separately.
std::string TextAt(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
  return std::string(reinterpret_cast<const char*>(bytes.data() + offset));
}

class FrameworkRequests : public ::testing::Test {
 protected:
  // The builders take the player's identity from the host, so it has to be attached before the
  // first request. A test that makes a connection of its own must attach it again.
  void SetUp() override { connection.SetApp(&host); }
  // The reference points into the vector, so it goes stale with the next request or a clear. At
  // least one request must have been recorded.
  const SentRequest& Last() { return connection.requests.back(); }

  FakeHost host;
  RecordingConnection connection;
  std::string text;
};

// One row per builder: what it is called with, and the record it sends.
struct RequestCase {
  const char* name;
  // Takes the connection and the text by reference; builders that report no text simply ignore the
  // second argument. The return value is dropped, since a row is about the record and not about
  // the reply.
  std::function<void(CGameConnection&, std::string&)> call;
  std::uint32_t id;
  std::size_t size;
  // The expected wait flag: 1 for a request that waits for its reply, 0 for one that is sent
  // without waiting.
  int wait;
  std::vector<std::pair<std::size_t, std::int32_t>> words;  // offset, value; every other word is 0
  std::vector<std::pair<std::size_t, std::string>> texts;   // offset, text
};

// User, room, table and chair as the first four words, a head shared by many of the records. Rows
// that order these ids differently, such as enter or user detail, spell them out.
const std::vector<std::pair<std::size_t, std::int32_t>> kIdentity = {{0, 55}, {4, 7}, {8, 3}, {12, 2}};

// Adds a row's own words behind the shared head: Identity({{16, 9}}) is the four identity words
// plus the value 9 at byte 16.
std::vector<std::pair<std::size_t, std::int32_t>> Identity(std::vector<std::pair<std::size_t, std::int32_t>> more) {
  auto all = kIdentity;
  all.insert(all.end(), more.begin(), more.end());
  return all;
}

// A text's bytes and its NUL, so that the zero check skips them.
void SkipText(std::vector<bool>& covered, std::size_t offset, const std::string& value) {
  // The bound on covered.size() keeps a text that ends with its record from marking past the end.
  // For "me" at 16 the bytes 16, 17 and 18 are marked.
  for (std::size_t i = offset; i < offset + value.size() + 1 && i < covered.size(); ++i) covered[i] = true;
}

// Runs every row against the default script, an accepted reply without data, and compares the
// record byte for byte: listed words and texts must match, and whatever is left must be zero. A
// new field in a record therefore fails here until its row lists it.
TEST_F(FrameworkRequests, EveryBuilderSendsItsExactRecord) {
  const std::string m = kMachine;
  // Four different values, so the row for the failed notice shows that they land in order at bytes
  // 36 to 48.
  std::int32_t handler[4] = {41, 42, 43, 44};
  std::vector<RequestCase> cases = {
      {"version", [](auto& c, auto& t) { int a, b; c.CheckVersion(t, &a, &b); }, REQ_CHECK_VERSION, 0, 1, {}, {}},
      {"enter", [](auto& c, auto& t) { c.EnterGame(t); }, REQ_ENTER_GAME, 108, 1,
       {{0, 55}, {4, 0x11}, {8, 30}, {12, 7}, {16, 3}, {20, 2}, {56, 0}, {72, 1}, {88, 76}}, {{24, m}}},
      {"enter match", [](auto& c, auto& t) { c.EnterMatch(t); }, REQ_ENTER_MATCH, 176, 1,
       {{0, 55}, {4, 0x11}, {8, 30}, {12, 900}, {16, 7}, {20, 3}, {24, 2}, {64, 74}, {68, 76}}, {{28, m}}},
      {"pulse", [](auto& c, auto&) { c.SendPulse(); }, REQ_PULSE, 16, 0, {{0, 55}}, {}},
      {"query leave", [](auto& c, auto& t) { c.QueryLeave(t); }, REQ_QUERY_LEAVE, 32, 1, kIdentity, {}},
      {"leave", [](auto& c, auto& t) { c.LeaveGame(t, 66, 1); }, REQ_LEAVE_GAME, 96, 1,
       {{0, 66}, {4, 7}, {8, 3}, {12, 1}, {16, 1}, {20, 3}, {24, 2}, {28, 55}}, {{32, m}}},
      {"201120", [](auto& c, auto&) { c.SendRequest201120(55, 2); }, REQ_201120, 96, 0,
       {{0, 55}, {4, 7}, {8, 3}, {12, 2}, {16, 0}, {20, 3}, {24, 2}, {28, 55}}, {{32, m}}},
      {"table info", [](auto& c, auto& t) { c.GetTableInfo(t); }, REQ_GET_TABLE_INFO, 32, 1, kIdentity, {}},
      {"start", [](auto& c, auto& t) { c.StartGame(t); }, REQ_START_GAME, 32, 0, kIdentity, {}},
      {"201161", [](auto& c, auto& t) { c.SendRequest201161(t); }, REQ_201161, 32, 0, kIdentity, {}},
      {"start alt", [](auto& c, auto& t) { c.StartGameAlt(t); }, REQ_START_GAME_ALT, 32, 1, kIdentity, {}},
      {"201302", [](auto& c, auto& t) { c.SendRequest201302(t); }, REQ_201302, 32, 1, kIdentity, {}},
      {"notice failed", [&](auto& c, auto&) { c.ReportNoticeFailure(211000, nullptr, 77, handler); },
       REQ_NOTICE_FAILED, 128, 0,
       {{0, 55}, {4, 7}, {8, 3}, {12, 3}, {16, 0}, {20, 211000}, {24, 0}, {28, 77}, {36, 41}, {40, 42}, {44, 43},
        {48, 44}},
       {}},
      {"201180", [](auto& c, auto&) { c.SendRequest201180(9); }, REQ_201180, 36, 0, Identity({{16, 9}}), {}},
      {"call player", [](auto& c, auto&) { c.CallPlayer(66); }, REQ_CALL_PLAYER, 40, 0,
       Identity({{16, 66}, {20, 1}}), {}},
      {"201210", [](auto& c, auto&) { c.SendRequest201210("hello"); }, REQ_201210, 128, 0, kIdentity,
       {{16, m}, {48, "hello"}}},
      {"chat", [](auto& c, auto&) { c.SendChat("hi all"); }, REQ_CHAT, 128, 0, kIdentity, {{16, m}, {48, "hi all"}}},
      {"force quit", [](auto& c, auto&) { c.ForceQuit("stuck"); }, REQ_FORCE_QUIT, 84, 0, Identity({{16, 0}}),
       {{20, "stuck"}}},
      {"answer quit", [](auto& c, auto&) { c.AnswerQuit(1, 66); }, REQ_ANSWER_QUIT, 40, 0,
       Identity({{16, 1}, {20, 66}}), {}},
      {"201221", [](auto& c, auto&) { c.SendRequest201221(); }, REQ_201221, 32, 0,
       {{0, 55}, {4, 900}, {8, 7}, {12, 76}}, {}},
      {"user detail", [](auto& c, auto&) { c.GetUserDetail(66); }, REQ_GET_USER_DETAIL, 32, 0,
       {{0, 7}, {4, 55}, {8, 66}}, {}},
      {"sign up", [](auto& c, auto&) { c.MatchSignUp(); }, REQ_MATCH_SIGN_UP, 56, 0, {{0, 55}, {4, 30}, {8, 7}}, {}},
      {"withdraw", [](auto& c, auto&) { c.MatchWithdraw(); }, REQ_MATCH_WITHDRAW, 56, 0,
       {{0, 55}, {4, 30}, {8, 7}}, {}},
      {"change table", [](auto& c, auto& t) { c.ChangeTable(t); }, REQ_CHANGE_TABLE, 32, 1, kIdentity, {}},
      {"silver reward", [](auto& c, auto& t) { c.GetSilverReward(t, 300); }, REQ_GET_SILVER_REWARD, 192, 1,
       {{0, 55}, {4, 30}, {8, 7}, {12, 3}, {16, 2}, {20, 300}}, {{28, m}}},
      {"open safe box", [](auto& c, auto& t) { SafeBoxInfo i; c.OpenSafeBox(t, &i); }, REQ_OPEN_SAFEBOX, 76, 1,
       {{0, 55}, {4, 30}}, {{8, m}}},
      {"take", [](auto& c, auto& t) { c.TakeDeposit(t, 400, 1234); }, REQ_TAKE_DEPOSIT, 112, 1,
       {{0, 55}, {4, 30}, {8, 7}, {12, 3}, {16, 2}, {20, 400}, {24, 1234}, {80, 5000}, {84, 2}}, {{48, m}}},
      {"save", [](auto& c, auto& t) { std::int32_t a = 600; c.SaveDeposit(t, &a, nullptr); }, REQ_SAVE_DEPOSIT, 112,
       1, {{0, 55}, {4, 30}, {8, 7}, {12, 3}, {16, 2}, {20, 600}, {24, 0}, {80, 5000}, {84, 1}}, {{48, m}}},
      {"protection", [](auto& c, auto& t) { std::uint8_t r[24]; c.QueryProtection(t, r, nullptr); },
       REQ_QUERY_PROTECTION, 76, 1, {{0, 55}, {4, 30}}, {{8, m}}},
      {"relief", [](auto& c, auto& t) { std::int32_t a; c.ClaimRelief(t, 5, 1, &a); }, REQ_CLAIM_RELIEF, 104, 1,
       Identity({{52, 5}, {56, 1}}), {{16, "me"}}},
      {"relief ex", [](auto& c, auto& t) { std::int32_t a; c.ClaimReliefEx(t, 5, 0, &a); }, REQ_CLAIM_RELIEF_EX,
       136, 1, Identity({{52, 5}, {56, 0}}), {{16, "me"}, {72, m}}},
      {"relief config", [](auto& c, auto& t) { std::uint8_t r[124]; c.GetReliefConfig(t, 8, r); },
       REQ_GET_RELIEF_CONFIG, 320, 1, Identity({{20, 8}}), {}},
      {"214102", [](auto& c, auto&) { c.SendRequest214102(); }, REQ_214102, 428, 0, Identity({{360, 2}}),
       {{28, "me"}, {60, m}}},
      {"view cards", [](auto& c, auto&) { c.AnswerViewCards(66, 1); }, REQ_ANSWER_VIEW_CARDS, 40, 0,
       Identity({{16, 66}, {20, 1}}), {}},
  };
  host.configs = 0x2 | 0x80;  // lets 201302 through
  for (const RequestCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared for each row, so the count below belongs to this call alone and a builder that sends
    // twice, or not at all, is caught.
    connection.requests.clear();
    c.call(connection, text);
    ASSERT_EQ(connection.requests.size(), 1u);
    const SentRequest& sent = Last();
    EXPECT_EQ(sent.id, c.id);
    // A fatal check, because the offsets below index straight into the bytes and a shorter record
    // would be read past its end.
    ASSERT_EQ(sent.bytes.size(), c.size);
    EXPECT_EQ(sent.wait, c.wait);
    std::vector<bool> covered(sent.bytes.size(), false);
    for (auto [offset, value] : c.words) {
      EXPECT_EQ(WordAt(sent.bytes, offset), value) << "word at " << offset;
      // Words expected to be 0 are marked as well. Listing them in a row does not change what is
      // checked, but it shows that a field lies there.
      for (std::size_t i = 0; i < 4; ++i) covered[offset + i] = true;
    }
    for (const auto& [offset, value] : c.texts) {
      EXPECT_EQ(TextAt(sent.bytes, offset), value) << "text at " << offset;
      SkipText(covered, offset, value);
    }
    if (c.id == REQ_NOTICE_FAILED)
      for (std::size_t i = 32; i < 36; ++i) covered[i] = true;  // the tick count
    // Catches stray values in fields and padding that no row entry names. A pulse without recorded
    // times, for example, is 16 bytes with just the first word listed, so bytes 4 to 15 have to be
    // zero.
    for (std::size_t i = 0; i < sent.bytes.size(); ++i) {
      if (!covered[i]) {
        EXPECT_EQ(sent.bytes[i], 0) << "byte " << i;
      }
    }
  }
}

TEST_F(FrameworkRequests, EnterCarriesThePlayerRecordOnlyWithRoomConfig40) {
  connection.Reply(RSP_ENTER_NEW);
  EXPECT_EQ(connection.EnterGame(text), 1);
  EXPECT_EQ(Last().bytes.size(), 108u);
  // The flag adds the 136-byte converted player record behind the plain request: 108 + 136 = 244.
  // Its user id is then at 108 and its name at 108 + 36 = 144.
  host.configs = 0x40;
  EXPECT_EQ(connection.EnterGame(text), 1);
  ASSERT_EQ(Last().bytes.size(), 244u);
  EXPECT_EQ(WordAt(Last().bytes, 108), 55);
  EXPECT_EQ(TextAt(Last().bytes, 108 + 36), "me");
}

// Each code has its own relay: new goes to 11, running to 12, table to 13. The rejoined flag ends
// up set in one combination alone, a running game entered as a player and not as an onlooker.
TEST_F(FrameworkRequests, EnterRepliesPickTheRelayAndTheRejoinedFlag) {
  struct Case {
    std::uint32_t code;
    bool lookOn;
    int result;
    const char* call;
    bool rejoined;
  };
  for (Case c : {Case{RSP_ENTER_NEW, false, 1, "11", false}, Case{RSP_ENTER_RUNNING, false, 1, "12", true},
                 Case{RSP_ENTER_RUNNING, true, 1, "12", false}, Case{RSP_ENTER_TABLE, false, 1, "13", false}}) {
    host.calls.clear();
    host.lookOn = c.lookOn;
    // Starts from the opposite of the expected value, so a reply that leaves the flag alone fails.
    host.rejoined = !c.rejoined;
    connection.Reply(c.code, {1, 2});
    EXPECT_EQ(connection.EnterGame(text), c.result);
    ASSERT_EQ(host.calls.size(), 1u);
    EXPECT_EQ(host.calls[0], c.call);
    EXPECT_EQ(host.rejoined, c.rejoined);
  }
  connection.Reply(RSP_RESULT_PENDING);
  EXPECT_EQ(connection.EnterGame(text), 0);
  EXPECT_EQ(text, "进入游戏失败，请等待本局结果提交。");
  // Stays off for the rest of the test. The last case does not depend on it, because an absent
  // player is refused before any request is made.
  connection.answer = false;
  EXPECT_EQ(connection.EnterGame(text), 0);
  EXPECT_EQ(text, "服务器未回应登入请求!");
  host.present = false;
  // Drops the requests of the earlier calls, so the empty vector below speaks for the last call
  // alone.
  connection.requests.clear();
  EXPECT_EQ(connection.EnterGame(text), 0);
  EXPECT_EQ(text, "对象不存在。");
  EXPECT_TRUE(connection.requests.empty());
}

TEST_F(FrameworkRequests, EnterRepliesAreCutToTheGameBuffers) {
  std::vector<std::int32_t> big(20, 0x01010101);  // 80 bytes into 16-byte buffers
  connection.Reply(RSP_ENTER_NEW, big);
  EXPECT_EQ(connection.EnterGame(text), 1);
  // The last byte being set shows that the copy fills the buffer to its full capacity. The
  // new-game reply lands in buffer A and the table reply in buffer B.
  EXPECT_EQ(host.bufferA[15], 1);
  connection.Reply(RSP_ENTER_TABLE, big);
  EXPECT_EQ(connection.EnterGame(text), 1);
  EXPECT_EQ(host.bufferB[15], 1);
}

TEST_F(FrameworkRequests, RandomRoomReplyAppliesPlayersOnlyWhenTheyFit) {
  host.randomRoom = true;
  // Word 2 holds the number of players, and one player takes 34 words, or 136 bytes. The whole
  // reply is (15 + 34 + 2) * 4 = 204 bytes.
  std::vector<std::int32_t> reply(15 + 34 + 2, 0);  // 60 bytes of table, one player, 8 bytes of game data
  reply[2] = 1;
  // The first word behind the one player, byte 196 of the reply. It should become the start of
  // buffer B.
  reply[15 + 34] = 0x77;
  connection.Reply(RSP_ENTER_RUNNING, reply);
  EXPECT_EQ(connection.EnterGame(text), 1);
  EXPECT_EQ((std::vector<std::string>{"players", "12"}), host.calls);
  EXPECT_EQ(host.bufferB[0], 0x77);

  host.calls.clear();
  // Five players would need 60 + 5 * 136 = 740 bytes, and the reply has 204. Neither the players
  // nor the game data behind them can then be located, so both are skipped, yet the relay still
  // runs and the entry still succeeds.
  reply[2] = 5;  // claims more players than it carries
  // Removes the 0x77 of the first half, which would otherwise hide whether the second reply was
  // copied.
  std::memset(host.bufferB, 0, sizeof host.bufferB);
  connection.Reply(RSP_ENTER_RUNNING, reply);
  EXPECT_EQ(connection.EnterGame(text), 1);
  EXPECT_EQ((std::vector<std::string>{"12"}), host.calls);
  EXPECT_EQ(host.bufferB[0], 0);
}

TEST_F(FrameworkRequests, MatchRepliesPickTheirBoard) {
  connection.Reply(RSP_MATCH_LATE);
  EXPECT_EQ(connection.EnterMatch(text), 1);
  // Set directly because Reply packs whole words and this text is three bytes long.
  connection.code = RSP_MATCH_TEXT_CLOSE;
  connection.reply = {'b', 'y', 'e'};  // no NUL: the text ends with the data
  EXPECT_EQ(connection.EnterMatch(text), 1);
  // A code with no board of its own gives 0 and adds no entry, so the list below holds just the
  // first two.
  connection.Reply(12345);
  EXPECT_EQ(connection.EnterMatch(text), 0);
  EXPECT_EQ((std::vector<std::string>{"board 210540", "close bye"}), host.calls);
}

TEST_F(FrameworkRequests, LeaveRefusalsExplainThemselves) {
  connection.Reply(RSP_LEAVE_RANDOM_WAIT, {25});
  // The result 1 goes with a refusal and 0 with an accepted leave, the reverse of EnterGame.
  EXPECT_EQ(connection.LeaveGame(text, 55, 2), 1);
  EXPECT_EQ(text, "系统已经为您分配了随机桌位，\r\n\r\n必须再等 25 秒钟才能离开。");
  connection.Reply(RSP_LEAVE_RANDOM_WAIT);  // no data: the wait reads as 0
  EXPECT_EQ(connection.LeaveGame(text, 55, 2), 1);
  EXPECT_EQ(text, "系统已经为您分配了随机桌位，\r\n\r\n必须再等 0 秒钟才能离开。");
  // The text still holds the last refusal, so the empty string shows that an accepted leave clears
  // it.
  connection.Reply(RSP_ACCEPTED);
  EXPECT_EQ(connection.LeaveGame(text, 55, 2), 0);
  EXPECT_EQ(text, "");
}

TEST_F(FrameworkRequests, QueryLeaveTakesTheRoomOptions) {
  connection.Reply(RSP_QUERY_LEAVE_OK, {0x44});
  EXPECT_EQ(connection.QueryLeave(text), 1);
  EXPECT_EQ(host.roomOptions, 0x44);
  // An answered question with another code gives 0, in contrast to one that timed out.
  connection.Reply(RSP_ACCEPTED);
  EXPECT_EQ(connection.QueryLeave(text), 0);
}

// A question the server left unanswered in time is no leave to go: the game
// may still be running. A lost connection has no game left to break.
TEST_F(FrameworkRequests, QueryLeaveUnansweredInTimeReadsAsARunningGame) {
  connection.answer = false;
  // Both failures look the same in the request's result, 0 without data, so the response code is
  // what QueryLeave has to tell them apart by.
  connection.failCode = RSP_TIMEOUT;
  EXPECT_EQ(connection.QueryLeave(text), 1);
  connection.failCode = RSP_DISCONNECTED;
  EXPECT_EQ(connection.QueryLeave(text), 0);
}

TEST_F(FrameworkRequests, PulseCarriesTheCappedMeanAndLongestAndClearsThem) {
  // The using-declaration makes RecordRequestTime callable from the test.
  struct Timed : RecordingConnection {
    using CGameConnection::RecordRequestTime;
  } timed;
  timed.SetApp(&host);
  for (std::uint32_t ms : {100u, 200u, 70000u}) timed.RecordRequestTime(ms);
  timed.SendPulse();
  // The mean is taken from the times as recorded: (100 + 200 + 70000) / 3 = 23433, rounded down.
  // The 60000 cap shows in the longest time; capping before averaging would have given 20100.
  EXPECT_EQ(WordAt(timed.requests.back().bytes, 4), 23433);
  EXPECT_EQ(WordAt(timed.requests.back().bytes, 8), 60000);
  // The first pulse reset the figures, so a second one with nothing recorded in between reports 0
  // for both.
  timed.SendPulse();
  EXPECT_EQ(WordAt(timed.requests.back().bytes, 4), 0);
  EXPECT_EQ(WordAt(timed.requests.back().bytes, 8), 0);
}

TEST_F(FrameworkRequests, DepositTextsByReply) {
  // The words are the amount already moved today and the daily limit, so 500 - 300 = 200 is left.
  // When both are 500 nothing is left, and the text changes instead of offering 0.
  connection.Reply(60086, {300, 500});
  EXPECT_EQ(connection.TakeDeposit(text, 100, 0), 0);
  EXPECT_EQ(text, "系统限定每日划入【Hall】不能超过500两，\r\n今天您最多还可以划入200两。");
  connection.Reply(60086, {500, 500});
  EXPECT_EQ(connection.TakeDeposit(text, 100, 0), 0);
  EXPECT_EQ(text, "系统限定每日划入【Hall】不能超过500两，\r\n今天您已经超限，到明天才能划银。");
  // The monthly limit is laid out differently: the amount used is word 0 and the limit is word 2,
  // which leaves 5000 - 100 = 4900.
  connection.Reply(60095, {100, 0, 5000, 0});
  EXPECT_EQ(connection.TakeDeposit(text, 100, 0), 0);
  EXPECT_EQ(text, "系统限定每月划入游戏总额不能超过5000两，\r\n本月您最多还可以划入4900两。");
  connection.Reply(RSP_ACCEPTED);
  EXPECT_EQ(connection.TakeDeposit(text, 100, 0), 1);
  EXPECT_EQ(text, "银子已经成功划入您指定的游戏。");
  connection.Reply(1011);
  EXPECT_EQ(connection.TakeDeposit(text, 100, 0), 0);
  EXPECT_EQ(text, "保护密码计算结果错误。");

  std::int32_t amount = 1500;
  std::uint32_t code = 0;
  // The amount is passed by pointer because this reply changes it: 1000 - 200 = 800 replaces the
  // 1500 asked for. The response code comes back through the last argument, which may also be
  // null.
  connection.Reply(60092, {1000, 200});
  EXPECT_EQ(connection.SaveDeposit(text, &amount, &code), 0);
  EXPECT_EQ(amount, 800);
  EXPECT_EQ(code, 60092u);
  connection.Reply(1011);  // not the saving side's: the safe-box text
  EXPECT_EQ(connection.SaveDeposit(text, &amount, &code), 0);
  EXPECT_EQ(text, "操作失败！");

  // Without this room setting the transfer is refused before a request is built.
  host.bit24 = false;
  connection.requests.clear();
  EXPECT_EQ(connection.TakeDeposit(text, 100, 0), 0);
  EXPECT_TRUE(connection.requests.empty());
}

// Onlookers and bad arguments are turned away by the builders themselves. The requests are counted
// once at the end, so none of the calls in between may send.
TEST_F(FrameworkRequests, ForbiddenStatesSendNothing) {
  host.lookOn = true;
  SafeBoxInfo info;
  std::int32_t amount = 7;
  EXPECT_EQ(connection.ChangeTable(text), 0);
  EXPECT_EQ(connection.OpenSafeBox(text, &info), 0);
  EXPECT_EQ(connection.ClaimRelief(text, 1, 0, &amount), 0);
  // The output is cleared even when the claim is refused early, so a caller does not see its old
  // 7.
  EXPECT_EQ(amount, 0);
  EXPECT_EQ(connection.SendRequest201302(text), 0);
  host.lookOn = false;
  // As a player the claim is still refused, because the third argument is 2; the record table
  // sends it with 0 and 1.
  EXPECT_EQ(connection.ClaimRelief(text, 1, 2, &amount), 0);
  EXPECT_EQ(connection.GetSilverReward(text, -1), 0);
  EXPECT_EQ(connection.SendRequest201302(text), 0);  // room configs 0x2 and 0x80 clear
  EXPECT_TRUE(connection.requests.empty());
}

TEST_F(FrameworkRequests, LongTextsAreCutToTheirFields) {
  std::string longText(200, 'x');
  connection.SendChat(longText.c_str());
  // The text is cut to 61 characters, fewer than the 80 bytes between offset 48 and the end of the
  // 128-byte record.
  EXPECT_EQ(TextAt(Last().bytes, 48), std::string(61, 'x'));
  connection.ForceQuit(longText.c_str());
  // 63 characters and the NUL fill the record exactly: 20 + 64 = 84.
  EXPECT_EQ(TextAt(Last().bytes, 20), std::string(63, 'x'));
  // A name that fills its field has no terminator, so the builder must stop by length and add the
  // NUL itself: 31 characters are kept.
  std::memset(host.user.userName, 'n', sizeof host.user.userName);  // no NUL in the record
  std::int32_t amount;
  connection.ClaimRelief(text, 0, 0, &amount);
  EXPECT_EQ(TextAt(Last().bytes, 16), std::string(31, 'n'));
}

TEST_F(FrameworkRequests, ShortRepliesAreReadWithinTheirLength) {
  SafeBoxInfo info;
  // A filler that is not zero, so bytes which the call zeroes can be told from bytes it never
  // wrote.
  std::memset(&info, 0xEE, sizeof info);
  // The balance is the second word: a reply that stops short of it is
  // refused, one that reaches it is read and the rest zeroed.
  connection.Reply(RSP_ACCEPTED, {9});
  EXPECT_EQ(connection.OpenSafeBox(text, &info), 0);
  EXPECT_EQ(text, "操作失败！");
  connection.Reply(RSP_ACCEPTED, {9, 500});
  EXPECT_EQ(connection.OpenSafeBox(text, &info), 1);
  EXPECT_EQ(info.words[0], 9);
  EXPECT_EQ(info.words[1], 500);
  EXPECT_EQ(info.words[7], 0);
  std::uint8_t protection[PROTECTION_REPLY_SIZE];
  // The same 4-byte reply is judged in two ways: too short for the protection query, which fails,
  // but acceptable for the relief configuration, which succeeds with the rest of its buffer
  // zeroed.
  connection.Reply(RSP_ACCEPTED, {1});
  EXPECT_EQ(connection.QueryProtection(text, protection, nullptr), 0);
  std::uint8_t config[RELIEF_CONFIG_SIZE];
  std::memset(config, 0xEE, sizeof config);
  EXPECT_EQ(connection.GetReliefConfig(text, 0, config), 1);
  EXPECT_EQ(config[RELIEF_CONFIG_SIZE - 1], 0);
  connection.Reply(229604);  // the limit is missing from the data
  EXPECT_EQ(connection.GetSilverReward(text, 10), 0);
  EXPECT_EQ(text, "高于房间最高银子限制【0两】。");
}

TEST_F(FrameworkRequests, ChangeTableTooOftenGoesToTheChat) {
  connection.Reply(RSP_CHANGE_TABLE_TOO_OFTEN);
  EXPECT_EQ(connection.ChangeTable(text), 0);
  // The refusal goes to the chat, colour markup included, and the result is still 0.
  ASSERT_EQ(host.calls.size(), 1u);
  EXPECT_EQ(host.calls[0], "chat  <z=zv系统通知> <c=255>您的换桌操作过于频繁，请稍等片刻!\r\n");
}

// The two lookups differ on a code they do not know: the general one leaves the caller's text as
// it was, while the safe-box one replaces it with its general failure text. SaveDeposit shows that
// same text for code 1011.
TEST(FrameworkErrorTexts, GeneralCodesLeaveUnknownTextsAlone) {
  std::string text = "before";
  GetErrorText(text, 5);
  EXPECT_EQ(text, "before");
  GetErrorText(text, 60035);
  EXPECT_EQ(text, "没有许可！");
  GetSafeBoxErrorText(text, 5);
  EXPECT_EQ(text, "操作失败！");
  GetSafeBoxErrorText(text, 60027);
  EXPECT_EQ(text, "请求失败，请您重新登录大厅进行身份验证。");
}

}  // namespace
