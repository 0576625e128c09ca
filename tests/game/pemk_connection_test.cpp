// The game's request sender: the bytes of its requests, the failure log of
// game requests (waited or not), and the table-data answer that replaces the
// game data's record only when it is accepted and whole. Replies come from
// a scripted transport; the not-connected case runs the framework's own.
#include "game/pemk_connection.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/pemk_game_data.h"
#include "platform/game_codes.h"
#include "platform/ksl_log.h"
#include "platform/ksl_wire.h"
#include "port/clock.h"
#include "port/files.h"
#include "rules/pemk_messages.h"
#include "rules/table_messages.h"
#include "testing/fake_clock.h"
#include "testing/memory_file_system.h"

namespace {

class SeatHost : public RequestHost {
 public:
  std::int32_t GetUserID() const override { return 55; }
  std::int32_t GetRoomID() const override { return 7; }
  std::int32_t GetTableNO() const override { return 3; }
  std::int32_t GetChairNO() const override { return 2; }
  std::int32_t GetGameID() const override { return 30; }
  bool IsLookOn() const override { return false; }
  std::int32_t GetMatchID() const override { return 0; }
  std::int32_t GetRoomConfigs() const override { return 0; }
  std::int32_t GetRoomWord74() const override { return 0; }
  std::int32_t GetRoomWord76() const override { return 0; }
  std::string GetTitleText() const override { return "Hall"; }
  const UserInfo* FindOwnUser() const override { return nullptr; }
  std::int32_t GetUserChairNO(std::int32_t) const override { return -1; }
  void ConvertUserRecord(ServerPlayerRecord&, const UserInfo&) const override {}
  bool HasRoomConfigBit24() const override { return false; }
  bool IsRandomTableRoom() const override { return false; }
};

// What the transport saw, and what it answers.
struct Sent {
  std::uint32_t id;
  std::vector<std::uint8_t> bytes;
  int wait;
};

class ScriptedConnection : public CPeMkConnection {
 public:
  int answer = 1;               // the transport's result
  std::uint32_t code = RSP_ACCEPTED;
  std::vector<std::uint8_t> reply;  // handed back as a block of the socket library
  std::vector<Sent> sent;

 protected:
  int SendToServer(std::string&, std::uint32_t requestId, std::uint32_t* dataLength, const void* data,
                   std::uint32_t* responseCode, std::uint8_t** responseData, int waitFlag) override {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    sent.push_back({requestId, std::vector<std::uint8_t>(bytes, bytes + *dataLength), waitFlag});
    *responseCode = code;
    if (answer && responseData && !reply.empty()) {
      *responseData = KslMessage_AllocData(static_cast<std::uint32_t>(reply.size()));
      std::memcpy(*responseData, reply.data(), reply.size());
      *dataLength = static_cast<std::uint32_t>(reply.size());
    }
    return answer;
  }
};

std::vector<std::uint8_t> Words(std::initializer_list<std::int32_t> words) {
  std::vector<std::uint8_t> out(words.size() * 4);
  std::size_t at = 0;
  for (std::int32_t w : words) {
    std::memcpy(out.data() + at, &w, 4);
    at += 4;
  }
  return out;
}

class PeMkConnectionTest : public ::testing::Test {
 protected:
  PeMkConnectionTest() {
    folder_ = port::ProgramFolder();
    port::SetProgramFolder("/prog/");
    clock_.SetLocalTime(2026, 12, 17, 11, 0, 0);
    KslLogInit("Game", KSL_LOG_FILE | KSL_LOG_CRLF);
    conn.SetApp(&host);
    conn.SetGameData(&data);
  }
  ~PeMkConnectionTest() override {
    KslLogInit(nullptr, KSL_LOG_CRLF);
    port::SetProgramFolder(folder_);
  }
  std::string Log() {
    std::string text;
    fs_.ReadWholeFile("/prog/Game20261217.log", text);
    return text;
  }

  ksl_testing::MemoryFileSystem fs_;
  port::ScopedFileSystem fsScope_{fs_};
  ksl_testing::FakeClock clock_;
  port::ScopedClock clockScope_{clock_};
  std::string folder_;
  SeatHost host;
  CPeMkGameData data;
  ScriptedConnection conn;
};

TEST_F(PeMkConnectionTest, RequestBytes) {
  conn.code = 7;  // not accepted: nothing taken
  conn.RequestTableData();
  conn.RequestCardList();
  ASSERT_EQ(conn.sent.size(), 2u);
  EXPECT_EQ(conn.sent[0].id, REQ_GET_TABLE_INFO);
  EXPECT_EQ(conn.sent[0].bytes, Words({55, 7, 3, 2, 0, 0, 0, 0}));
  EXPECT_EQ(conn.sent[0].wait, 1);
  EXPECT_EQ(conn.sent[1].id, GM_CARD_SYNC);
  EXPECT_EQ(conn.sent[1].bytes, Words({55, 7, 3, 2}));
  EXPECT_EQ(conn.sent[1].wait, 0);
}

TEST_F(PeMkConnectionTest, GameRequestResultsAndTheFailureLog) {
  struct Case {
    const char* name;
    std::uint32_t id;
    int wait;
    int transport;
    std::uint32_t code;
    int result;
    std::string log;
  };
  const Case cases[] = {
      {"framework request failing: its own result, no line", REQ_GET_TABLE_INFO, 1, 0, RSP_TIMEOUT, 0, ""},
      {"framework request answered", 201221, 0, 1, RSP_ACCEPTED, 1, ""},
      {"waited game request answered", REQ_THROW, 1, 1, RSP_ACCEPTED, 1, ""},
      {"waited game request timing out", REQ_THROW, 1, 0, RSP_TIMEOUT, 0,
       "2026/12/17  11:00:00  ProcoessRequest Faild,ReQuestid:222070,nResponse:1030\r\n"},
      {"game request not sent", GM_CARD_SYNC, 0, 0, RSP_DISCONNECTED, 0,
       "2026/12/17  11:00:00  ProcoessRequest Faild,ReQuestid:19840354,nResponse:1031\r\n"},
      {"game request sent without waiting", GM_CARD_SYNC, 0, 1, 0, 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs_.RemoveFile("/prog/Game20261217.log");
    conn.answer = c.transport;
    conn.code = c.code;
    std::string text;
    std::uint32_t length = 4;
    std::uint32_t code = 0;
    const std::int32_t body = 1;
    EXPECT_EQ(conn.ProcoessRequest(text, c.id, &length, &body, &code, nullptr, c.wait), c.result);
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(Log(), c.log);
  }
}

TEST_F(PeMkConnectionTest, TableDataAnswers) {
  std::vector<std::uint8_t> whole(sizeof(TableData), 0);
  const std::int32_t status = 0x101;
  std::memcpy(whole.data() + 60, &status, 4);
  struct Case {
    const char* name;
    int transport;
    std::uint32_t code;
    std::size_t replySize;
    int result;
    bool taken;
  };
  const Case cases[] = {
      {"accepted and whole", 1, RSP_ACCEPTED, sizeof(TableData), 1, true},
      {"another response id", 1, 7, sizeof(TableData), 0, false},
      {"accepted but short", 1, RSP_ACCEPTED, sizeof(TableData) - 4, 0, false},
      {"accepted without a record", 1, RSP_ACCEPTED, 0, 0, false},
      {"timed out", 0, RSP_TIMEOUT, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CPeMkGameData fresh;
    conn.SetGameData(&fresh);
    conn.answer = c.transport;
    conn.code = c.code;
    conn.reply.assign(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(c.replySize));
    EXPECT_EQ(conn.RequestTableData(), c.result);
    EXPECT_EQ(fresh.GetTableStatus(), c.taken ? 0x101u : 0u);
  }
}

TEST_F(PeMkConnectionTest, NotConnectedThroughTheFrameworksPath) {
  CPeMkConnection real;
  real.SetApp(&host);
  EXPECT_EQ(real.RequestCardList(), 0);
  EXPECT_EQ(Log(), "2026/12/17  11:00:00  ProcoessRequest Faild,ReQuestid:19840354,nResponse:1031\r\n");
  CPeMkGameData before;
  real.SetGameData(&data);
  EXPECT_EQ(real.RequestTableData(), 0);
  EXPECT_EQ(std::memcmp(&before.GetTableData(), &data.GetTableData(), sizeof(TableData)), 0);
}

}  // namespace
