// The game-server stand-in's safe box, asked through the client's own
// connection: balances, the protection query and the keypad's answer, and
// the failure and limit answers of taking and storing.
#include "tools/game_server/safe_box_requests.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "panels/protection_answer.h"
#include "panels/safe_box_codes.h"
#include "platform/game_codes.h"
#include "platform/game_connection.h"
#include "port/message_queue.h"
#include "tests/platform/wire_test_support.h"
#include "tools/game_server/game_server.h"

namespace {

constexpr std::uint32_t kWaitMs = 5000;

// The table's own user as the lobby stand-in seats it.
class SeatedHost : public RequestHost {
 public:
  // The default member initialisers run before this body, so userId is already 55 when it is
  // copied into user. The memset has to come before the assignments, or it would wipe them.
  SeatedHost() {
    std::memset(&user, 0, sizeof user);
    user.userId = userId;
    user.chairNo = 2;
    user.silver = 1000;
  }
  std::int32_t GetUserID() const override { return userId; }
  std::int32_t GetRoomID() const override { return 1; }
  std::int32_t GetTableNO() const override { return 3; }
  std::int32_t GetChairNO() const override { return 2; }
  std::int32_t GetGameID() const override { return 30; }
  bool IsLookOn() const override { return false; }
  std::int32_t GetMatchID() const override { return 0; }
  std::int32_t GetRoomConfigs() const override { return 0x1000000; }
  std::int32_t GetRoomWord74() const override { return 0; }
  std::int32_t GetRoomWord76() const override { return 0; }
  std::string GetTitleText() const override { return "Table"; }
  // Points into this host, so the record lives as long as the host does. Changing userId later
  // does not change the copy in user.
  const UserInfo* FindOwnUser() const override { return &user; }
  std::int32_t GetUserChairNO(std::int32_t) const override { return -1; }
  void ConvertUserRecord(ServerPlayerRecord& out, const UserInfo& u) const override {
    std::memset(&out, 0, sizeof out);
    out.userId = u.userId;
  }
  bool HasRoomConfigBit24() const override { return true; }
  bool IsRandomTableRoom() const override { return false; }

  UserInfo user;
  std::int32_t userId = 55;
};

class SafeBoxServerTest : public ::testing::Test {
 protected:
  // The client end closes first, then the server stops, and only then are the notifies still
  // queued for the owner freed. server_ is null when a test never reached Start.
  void TearDown() override {
    conn_.Disconnect();
    if (server_) server_->Stop();
    wire_test::FreeLeftNotifies(owner_);
  }
  // Starts the stand-in with the safe box and enters its table.
  void Start(const SafeBoxSettings& settings, bool enter = true) {
    // Port 0 lets the system pick a free port, so the real number is read from the server after it
    // has started. The safe box handlers are registered before that start. The ASSERT macros need
    // a void function, and a failure leaves only Start, not the calling test.
    GameServerConfig config;
    config.port = 0;
    server_ = std::make_unique<GameServer>(config);
    RegisterSafeBoxRequests(server_->dispatcher(), settings);
    ASSERT_TRUE(server_->Start());
    conn_.SetChannelKey();
    conn_.SetOwnerThread(owner_.handle());
    conn_.SetClientVersion(2, 2);
    conn_.SetApp(&host_);
    bool proxyFailed = true;
    ASSERT_TRUE(conn_.Connect("", "127.0.0.1", server_->port(), &proxyFailed));
    ASSERT_TRUE(server_->WaitForSessions(1, kWaitMs));
    std::string text;
    if (enter) {
      ASSERT_EQ(conn_.EnterGame(text), 1) << text;
    }
  }
  // Asks the server each time instead of tracking amounts locally. It uses its own text, so the
  // message a test holds in text_ survives the call.
  std::int32_t Balance() {
    SafeBoxInfo info{};
    std::string text;
    EXPECT_EQ(conn_.OpenSafeBox(text, &info), 1) << text;
    return SafeSilverOf(info);
  }
  // The challenge of a protection query; 0 when it was not accepted.
  std::int32_t Challenge(std::uint32_t* code = nullptr) {
    ProtectionQueryReply reply{};
    std::string text;
    std::uint32_t c = 0;
    const int ok = conn_.QueryProtection(text, reinterpret_cast<std::uint8_t*>(&reply), &c);
    // Copied out before the result is looked at, so a caller can read the reason for a refused
    // query.
    if (code) *code = c;
    return ok ? ChallengeOf(reply) : 0;
  }

  // Members are destroyed in reverse order. conn_ is given a pointer to host_ and the handle of
  // owner_, so both are declared before it and outlive it.
  SeatedHost host_;
  port::MessageReceiver owner_;
  CGameConnection conn_;
  std::unique_ptr<GameServer> server_;
  std::string text_;
};

// The box goes 5000 - 700 = 4300, then 4300 + 1200 = 5500. The take must come first: the 800 in
// hand would not cover a store of 1200, but 800 + 700 = 1500 does.
TEST_F(SafeBoxServerTest, WithoutAPasswordTheQueryAnswersSoAndTakesAndStoresMoveTheSilver) {
  SafeBoxSettings settings;
  settings.balance = 5000;
  settings.silver = 800;
  Start(settings);
  EXPECT_EQ(Balance(), 5000);
  std::uint32_t code = 0;
  EXPECT_EQ(Challenge(&code), 0);
  EXPECT_EQ(code, RSP_NO_PROTECTION_PASSWORD);
  EXPECT_EQ(conn_.TakeDeposit(text_, 700, 0), 1) << text_;
  EXPECT_EQ(Balance(), 4300);
  std::int32_t amount = 1200;
  EXPECT_EQ(conn_.SaveDeposit(text_, &amount, &code), 1) << text_;
  EXPECT_EQ(Balance(), 5500);
}

TEST_F(SafeBoxServerTest, ATakeNeedsTheKeypadsAnswerToTheLastChallengeOnce) {
  SafeBoxSettings settings;
  settings.password = "1234567890";
  settings.protection = {3, 1000};  // both ends must agree on these
  Start(settings);
  const ProtectionSettings client{3, 1000};

  std::int32_t challenge = Challenge();
  ASSERT_NE(challenge, 0);
  // Only the last digit of the password differs, so the refusal comes from the computed answer and
  // not from the amount.
  EXPECT_EQ(conn_.TakeDeposit(text_, 100, ComputeProtectionAnswer("1234567899", challenge, client)), 0);
  EXPECT_EQ(text_, "保护密码计算结果错误。");

  challenge = Challenge();
  const std::int32_t answer = ComputeProtectionAnswer("1234567890", challenge, client);
  EXPECT_EQ(conn_.TakeDeposit(text_, 100, answer), 1) << text_;
  // The same answer again: the challenge was used up.
  EXPECT_EQ(conn_.TakeDeposit(text_, 100, answer), 0);
  // Other settings on the client side give an answer the server refuses.
  challenge = Challenge();
  EXPECT_EQ(conn_.TakeDeposit(text_, 100, ComputeProtectionAnswer("1234567890", challenge, ProtectionSettings{})), 0);
  // Of the four takes only one went through, so 100 is missing from the default balance of 100000.
  EXPECT_EQ(Balance(), 100000 - 100);
}

TEST_F(SafeBoxServerTest, FailuresAndLimitsComeBackAsTheirTexts) {
  SafeBoxSettings settings;
  settings.balance = 1000;
  settings.silver = 5000;
  settings.dailyTakeLimit = 600;
  settings.keepOnSave = 2000;
  Start(settings);
  EXPECT_EQ(conn_.TakeDeposit(text_, 1500, 0), 0);
  EXPECT_EQ(text_, "您的保险箱里的银子不够。");
  // Leaves 500 in the box and 5500 in the game. The refused 1500 did not count towards the daily
  // limit.
  EXPECT_EQ(conn_.TakeDeposit(text_, 500, 0), 1) << text_;
  // The box still holds 500, so it is the limit that refuses: 500 + 200 is over 600, and 600 - 500
  // = 100 is what the text offers.
  EXPECT_EQ(conn_.TakeDeposit(text_, 200, 0), 0);
  EXPECT_EQ(text_, "系统限定每日划入【Table】不能超过600两，\r\n今天您最多还可以划入100两。");

  std::int32_t amount = 6000;
  std::uint32_t code = 0;
  EXPECT_EQ(conn_.SaveDeposit(text_, &amount, &code), 0);
  EXPECT_EQ(text_, "您的划帐数额超过现在拥有的金额。");
  amount = 5000;  // 5500 in the game, 2000 must stay
  // The refusal moves nothing but writes the largest allowed amount back, 5500 - 2000 = 3500. The
  // next call sends that same variable and succeeds.
  EXPECT_EQ(conn_.SaveDeposit(text_, &amount, &code), 0);
  EXPECT_EQ(code, RSP_SAVE_PART_ONLY);
  EXPECT_EQ(amount, 3500);
  EXPECT_EQ(conn_.SaveDeposit(text_, &amount, &code), 1) << text_;
  EXPECT_EQ(Balance(), 500 + 3500);
}

TEST_F(SafeBoxServerTest, OnlyTheSeatedUserReachesTheSafeBox) {
  // Connected but not yet in the game, so the first request has no seated user behind it.
  Start(SafeBoxSettings{}, false);
  SafeBoxInfo info{};
  EXPECT_EQ(conn_.OpenSafeBox(text_, &info), 0);
  std::string text;
  ASSERT_EQ(conn_.EnterGame(text), 1) << text;
  // Changes only what GetUserID reports; the session itself entered as 55.
  host_.userId = 56;  // another user's id through this session
  EXPECT_EQ(conn_.OpenSafeBox(text_, &info), 0);
  EXPECT_EQ(conn_.TakeDeposit(text_, 10, 0), 0);
  // The id must be put back before Balance, which expects its request to succeed. The full 100000
  // shows that the refused take of 10 moved nothing.
  host_.userId = 55;
  EXPECT_EQ(Balance(), 100000);
}

}  // namespace
