// The game's request sender: the bytes of its requests, the failure log of
// game requests (waited or not, its own and the card layer's, one line
// each), and the table-data answer that replaces the game data's record
// only when it is accepted and whole. Replies come from the shared fake
// transport; the not-connected case runs the framework's own.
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
#include "rules/card_records.h"
#include "rules/pemk_messages.h"
#include "rules/table_messages.h"
#include "tests/support/fake_connection.h"
#include "testing/fake_clock.h"
#include "testing/memory_file_system.h"

namespace {

using testing_support::FakeConnection;
using testing_support::FixedRequestHost;
using testing_support::ScriptedReply;

// Lays the integers out one after another, four bytes each in the machine's own byte order, to
// compare with a request's raw bytes.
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
  // The members are built before this body runs, so the log is opened with the in-memory files and
  // the fixed clock already in place. The clock decides both the log's file name and the stamp of
  // each line.
  PeMkConnectionTest() {
    folder_ = port::ProgramFolder();
    port::SetProgramFolder("/prog/");
    clock_.SetLocalTime(2026, 12, 17, 11, 0, 0);
    KslLogInit("Game", KSL_LOG_FILE | KSL_LOG_CRLF);
    conn.SetApp(&host);
    conn.SetGameData(&data);
  }
  // Program folder and log settings are global, so they are put back for later tests. This body
  // runs before the members go, while the fake files and clock are still installed.
  ~PeMkConnectionTest() override {
    KslLogInit(nullptr, KSL_LOG_CRLF);
    port::SetProgramFolder(folder_);
  }
  // Empty when the file does not exist, which is how a case sees that nothing was logged.
  std::string Log() {
    std::string text;
    fs_.ReadWholeFile("/prog/Game20261217.log", text);
    return text;
  }

  ksl_testing::MemoryFileSystem fs_;
  // Declared after the object it installs, so it is destroyed first and the global never refers to
  // a dead file system. The clock pair below follows the same order.
  port::ScopedFileSystem fsScope_{fs_};
  ksl_testing::FakeClock clock_;
  port::ScopedClock clockScope_{clock_};
  std::string folder_;
  FixedRequestHost host;
  CPeMkGameData data;
  // Last, because it holds pointers to host and data, which must outlive it.
  FakeConnection<CPeMkConnection> conn;
};

TEST_F(PeMkConnectionTest, RequestBytes) {
  // One reply is enough: of the two requests only the first waits for an answer.
  conn.Script(ScriptedReply::Answer(7));  // not accepted: nothing taken
  conn.RequestTableData();
  conn.RequestCardList();
  ASSERT_EQ(conn.requests.size(), 2u);
  EXPECT_EQ(conn.requests[0].id, REQ_GET_TABLE_INFO);
  // The same four leading words open the requests checked in this file; the table request adds
  // four zero words.
  EXPECT_EQ(conn.requests[0].bytes, Words({55, 7, 3, 2, 0, 0, 0, 0}));
  EXPECT_TRUE(conn.requests[0].wait);
  EXPECT_EQ(conn.requests[1].id, GM_CARD_SYNC);
  EXPECT_EQ(conn.requests[1].bytes, Words({55, 7, 3, 2}));
  EXPECT_FALSE(conn.requests[1].wait);
}

// Only game requests that fail leave a line; a framework request that times out reports its code
// and logs nothing. A request sent without waiting counts as a success and leaves the code at 0.
TEST_F(PeMkConnectionTest, GameRequestResultsAndTheFailureLog) {
  struct Case {
    const char* name;
    std::uint32_t id;
    int wait;
    bool connected;
    ScriptedReply reply;
    std::uint32_t code;
    int result;
    std::string log;
  };
  const Case cases[] = {
      {"framework request failing: its own result, no line", REQ_GET_TABLE_INFO, 1, true, ScriptedReply::TimeOut(),
       RSP_TIMEOUT, 0, ""},
      {"framework request answered", 201221, 0, true, ScriptedReply::Answer(RSP_ACCEPTED), 0, 1, ""},
      {"waited game request answered", REQ_THROW, 1, true, ScriptedReply::Answer(RSP_ACCEPTED), RSP_ACCEPTED, 1, ""},
      {"waited game request timing out", REQ_THROW, 1, true, ScriptedReply::TimeOut(), RSP_TIMEOUT, 0,
       "2026/12/17  11:00:00  ProcoessRequest Faild,ReQuestid:222070,nResponse:1030\r\n"},
      // Logged with the framework's code; the caller then sees a failed send.
      {"game request not sent", GM_CARD_SYNC, 0, false, ScriptedReply{}, RSP_SEND_FAILED, 0,
       "2026/12/17  11:00:00  ProcoessRequest Faild,ReQuestid:19840354,nResponse:1031\r\n"},
      {"game request sent without waiting", GM_CARD_SYNC, 0, true, ScriptedReply::Answer(RSP_ACCEPTED), 0, 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts without a log, so the text compared is its own line and no earlier one.
    fs_.RemoveFile("/prog/Game20261217.log");
    conn.connected = c.connected;
    conn.Script(c.reply);
    std::string text;
    std::uint32_t length = 4;
    std::uint32_t code = 0;
    const std::int32_t body = 1;
    EXPECT_EQ(conn.ProcoessRequest(text, c.id, &length, &body, &code, nullptr, c.wait), c.result);
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(Log(), c.log);
    // A case that is not connected or does not wait may leave its reply unused, and the next case
    // would then receive it.
    conn.replies.clear();
  }
}

// The card layer's requests run through the same connection: its time-out,
// and one failure line, the game's.
TEST_F(PeMkConnectionTest, CardRequestsShareTheGamesPathAndLogOnce) {
  conn.Script(ScriptedReply::TimeOut());
  BidRequest bid{};
  bid.nValue = 150;
  // Called through the card layer's interface, to show that its requests reach the game's own
  // ProcoessRequest.
  CardBidRequests& requests = conn;
  EXPECT_EQ(requests.SendBid(bid), kBidNoReply);
  ASSERT_EQ(conn.requests.size(), 1u);
  EXPECT_EQ(conn.Last().id, REQ_BID);
  EXPECT_EQ(conn.Last().waitMs, 5000u);
  // Ten words: the four leading ones, a zero, the bid of 150, then four zeros.
  EXPECT_EQ(conn.Last().bytes, Words({55, 7, 3, 2, 0, 150, 0, 0, 0, 0}));
  // Comparing the entire log also proves that the failure was written once and not by both layers.
  EXPECT_EQ(Log(), "2026/12/17  11:00:00  ProcoessRequest Faild,ReQuestid:222050,nResponse:1030\r\n");
}

TEST_F(PeMkConnectionTest, TableDataAnswers) {
  std::vector<std::uint8_t> whole(sizeof(TableData), 0);
  const std::int32_t status = 0x101;
  // Byte 60 is word 15, the table status. The rest of the record is zero, so a status of 0x101
  // shows that the record was taken.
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
    // A new object per case, whose status starts at 0, so 0x101 can only come from this case's
    // reply.
    CPeMkGameData fresh;
    conn.SetGameData(&fresh);
    conn.Script(c.transport ? ScriptedReply::Answer(c.code, {whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(c.replySize)})
                            : ScriptedReply::TimeOut());
    EXPECT_EQ(conn.RequestTableData(), c.result);
    EXPECT_EQ(fresh.GetTableStatus(), c.taken ? 0x101u : 0u);
  }
}

TEST_F(PeMkConnectionTest, NotConnectedThroughTheFrameworksPath) {
  // The plain class without the fake transport, never connected, so the send fails inside the
  // framework.
  CPeMkConnection real;
  real.SetApp(&host);
  EXPECT_EQ(real.RequestCardList(), 0);
  EXPECT_EQ(Log(), "2026/12/17  11:00:00  ProcoessRequest Faild,ReQuestid:19840354,nResponse:1031\r\n");
  CPeMkGameData before;
  real.SetGameData(&data);
  EXPECT_EQ(real.RequestTableData(), 0);
  // A failed request must leave the record as a newly built object has it.
  EXPECT_EQ(std::memcmp(&before.GetTableData(), &data.GetTableData(), sizeof(TableData)), 0);
}

}  // namespace
