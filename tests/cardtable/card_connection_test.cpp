// The card connection's requests: each sender against the exact bytes, wait
// flag and time-out it puts on the wire, then the failures of a request
// (time-out, no connection, failed send, a server's refusal or text) and
// what the senders answer and log for them.
#include "cardtable/card_connection.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "tests/cardtable/log_capture.h"
#include "tests/support/fake_connection.h"

namespace cardtable_test {
namespace {

using testing_support::FakeConnection;
using testing_support::FixedRequestHost;
using testing_support::ScriptedReply;

// The tests drive a real CCardConnection through FakeConnection, which records what would be sent
// and answers with scripted replies. The constructor ties it to the host, whose ids the senders
// put at the head of their records.
class CardConnectionTest : public ::testing::Test {
 protected:
  CardConnectionTest() { conn_.SetApp(&host_); }
  // Declared before conn_, so it is built first and destroyed last; conn_ is handed its address.
  // These four ids are the 55, 7, 3, 2 that open most expected records.
  FixedRequestHost host_;  // user 55, room 7, table 3, chair 2
  FakeConnection<CCardConnection> conn_;
};

// The words of a record, zero-filled to `bytes`.
std::vector<std::uint8_t> Words(std::size_t bytes, std::vector<std::int32_t> words) {
  // The size comes from `bytes` alone: missing words stay zero, and a word that does not fit whole
  // is dropped.
  std::vector<std::uint8_t> out(bytes, 0);
  // Each word goes out low byte first, so 180 becomes B4 00 00 00. The cast to unsigned before the
  // shift turns -1 into four FF bytes.
  for (std::size_t i = 0; i < words.size() && 4 * i + 4 <= bytes; ++i)
    for (int b = 0; b < 4; ++b) out[4 * i + b] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(words[i]) >> (8 * b));
  return out;
}

// Builds a throw of n cards with ids 100, 101 and so on; ThrowWords(n) lists the words expected
// for it, so the two must change together.
CardsThrow ThrowOf(std::int32_t n) {
  CardsThrow record{};
  // The host's chair is 2, and ThrowWords expects 2 in the fourth word, so a sender that passed
  // this 9 through would fail the comparison.
  record.nChairNO = 9;  // the sender fills the head
  record.nNextChair = 1;
  record.block.nShape = COMB_PAIR;
  record.block.nShapeCopy = COMB_PAIR;
  record.block.nShapeOrder = 1;
  record.block.nCount = n;
  // The slots past n hold -1, which would show up in the sent bytes if more than the counted cards
  // were copied.
  for (std::int32_t i = 0; i < THROW_CARDS; ++i) record.block.nCards[i] = i < n ? 100 + i : -1;
  return record;
}

// The head fills 24 words, with the next chair in word 7; four block words and then n ids follow.
// The length is thus 112 + 4n bytes: 116 for one card, 368 for 64.
std::vector<std::int32_t> ThrowWords(std::int32_t n) {
  std::vector<std::int32_t> w = {55, 7, 3, 2, 0, 0, 0, 1};
  w.resize(24, 0);
  for (std::int32_t v : {COMB_PAIR, COMB_PAIR, 1, n}) w.push_back(v);
  for (std::int32_t i = 0; i < n; ++i) w.push_back(100 + i);
  return w;
}

TEST_F(CardConnectionTest, EachRequestLeavesWithItsBytesWaitFlagAndTimeOut) {
  CallRequest call{};
  call.nCard = 25;
  call.nSuit = 1;
  call.nRank = 13;
  call.nCount = 2;
  call.nSecondCard = -1;
  // Word 4 is the count and the ids begin at word 8, so 32 + 4 * 2 = 40 of the 44 bytes handed
  // over are expected on the wire.
  std::vector<std::int32_t> cardsA = {0, 0, 0, 0, 2, 0, 0, 0, 41, 42, 43};  // count 2: the third id stays home
  // Here the count sits in word 11 and the ids begin at word 16; with one id the record is 64 + 4
  // = 68 bytes, all 17 words.
  std::vector<std::int32_t> cardsB(17, 0);
  cardsB[11] = 1;
  cardsB[16] = 77;
  const std::int32_t payload = 3;
  // Word 2 holds the inner id that the failure report must quote beside the notice's own id and
  // its length of 24.
  const std::vector<std::uint8_t> failedNotice = Words(24, {7, 55, GM_AUTOPLAY_ON, 0, 4, 3});
  const std::int32_t handler[4] = {222170, 0, 116, 4242};
  // The lambdas that capture by reference use the locals above, which is sound because the cases
  // run inside this same function.
  const struct {
    const char* name;
    std::function<std::int64_t(CCardConnection&)> send;
    std::uint32_t id;
    std::vector<std::uint8_t> bytes;
    bool wait;
    std::uint32_t waitMs;
    std::int64_t result;
  } cases[] = {
      {"ask to see cards", [](CCardConnection& c) { return c.SendAskViewCards(); }, REQ_ASK_VIEW_CARDS,
       Words(32, {55, 7, 3, 2}), false, 5000, 1},
      {"answer a card-view ask", [](CCardConnection& c) { return c.SendAnswerViewCards(70, 1); },
       REQ_ANSWER_VIEW_CARDS, Words(40, {55, 7, 3, 2, 70, 1}), false, 5000, 1},
      {"bid", [](CCardConnection& c) { return c.SendBid(0, 180); }, REQ_BID, Words(40, {55, 7, 3, 2, 0, 180}), true,
       5000, RSP_ACCEPTED},
      {"pass", [](CCardConnection& c) { return c.SendBid(1, 0); }, REQ_BID, Words(40, {55, 7, 3, 2, 1, 0}), true, 5000,
       RSP_ACCEPTED},
      {"trump call", [&](CCardConnection& c) { std::string t; return c.SendCallTrump(t, call); }, REQ_CALL_TRUMP,
       Words(48, {55, 7, 3, 2, 25, 1, 13, 2, -1}), true, 5000, RSP_ACCEPTED},
      {"throw of one card: 116 bytes",
       [](CCardConnection& c) { std::string t; return c.SendThrow(t, ThrowOf(1)); }, REQ_THROW,
       Words(116, ThrowWords(1)), true, 5000, RSP_ACCEPTED},
      {"throw of 64 cards: 368 bytes",
       [](CCardConnection& c) { std::string t; return c.SendThrow(t, ThrowOf(64)); }, REQ_THROW,
       Words(368, ThrowWords(64)), true, 5000, RSP_ACCEPTED},
      {"cards A: 32 + 4 n",
       [&](CCardConnection& c) { std::string t; return c.SendCardsA(t, cardsA.data(), 4 * cardsA.size()); },
       REQ_CARDS_A, Words(40, {55, 7, 3, 2, 2, 0, 0, 0, 41, 42}), true, 5000, RSP_ACCEPTED},
      {"cards B: 64 + 4 n",
       [&](CCardConnection& c) { std::string t; return c.SendCardsB(t, cardsB.data(), 4 * cardsB.size()); },
       REQ_CARDS_B, Words(68, {55, 7, 3, 2, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 77}), true, 5000, RSP_ACCEPTED},
      {"game message without payload: 20 bytes, sent without waiting",
       [](CCardConnection& c) { return c.BuildGameMessage(GM_HEARTBEAT, 0, nullptr, 0); }, REQ_GAME_MESSAGE,
       Words(20, {7, 55, GM_HEARTBEAT, 0, 0}), false, 5000, 0},
      {"game message with a chair, waiting",
       [&](CCardConnection& c) { return c.BuildGameMessage(GM_AUTOPLAY_ON, 4, &payload, 1); }, REQ_GAME_MESSAGE,
       Words(24, {7, 55, GM_AUTOPLAY_ON, 0, 4, 3}), true, 5000, RSP_ACCEPTED},
      {"failure report of a game message: its inner id and the previous notice",
       [&](CCardConnection& c) {
         return c.ReportNoticeFailure(NTF_GAME_MESSAGE, failedNotice.data(), 24, handler);
       },
       REQ_NOTICE_FAILED, {}, false, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The connection is shared by all cases, so the record is emptied to make the count of one
    // below belong to this case.
    conn_.requests.clear();
    // No reply is scripted in this test; the waiting senders are still expected to get
    // RSP_ACCEPTED from the fake.
    EXPECT_EQ(c.send(conn_), c.result);
    // An ASSERT rather than an EXPECT, because Last() below needs a recorded request.
    ASSERT_EQ(conn_.requests.size(), 1u);
    const auto& sent = conn_.Last();
    EXPECT_EQ(sent.id, c.id);
    EXPECT_EQ(sent.wait, c.wait);
    // The report carries a tick that no table entry can predict, so its words are compared here
    // and the byte comparison below is skipped.
    if (c.id == REQ_NOTICE_FAILED) {
      // 128 bytes: 56 of report, 72 zero; the tick of the report aside.
      ASSERT_EQ(sent.bytes.size(), 128u);
      std::vector<std::int32_t> words;
      // Word 8 is the tick; it is replaced by 0 to match the expected list.
      for (std::size_t i = 0; i < 32; ++i) words.push_back(i == 8 ? 0 : sent.Word(i));
      // GM_AUTOPLAY_ON is taken from word 2 of failedNotice, 24 is that notice's length, and the
      // last four words are the handler array in order.
      std::vector<std::int32_t> expected = {55, 7, 3, 3, 0, NTF_GAME_MESSAGE, GM_AUTOPLAY_ON, 24, 0,
                                            222170, 0, 116, 4242};
      expected.resize(32, 0);
      EXPECT_EQ(words, expected);
      continue;
    }
    EXPECT_EQ(sent.bytes, c.bytes);
    EXPECT_EQ(sent.waitMs, c.waitMs);
  }
}

TEST_F(CardConnectionTest, GameRequestsWaitFiveSecondsAndTheFrameworksKeepTheirs) {
  // The qualified calls through this reference bypass virtual dispatch, so they yield the
  // framework's own value even though the object is a CCardConnection.
  const CGameConnection& base = conn_;
  EXPECT_EQ(conn_.GetRequestTimeout(220000), base.CGameConnection::GetRequestTimeout(220000));
  // 220000 still gets the framework's time-out and 220001 is the first id checked with the game's.
  // The value is in seconds, where the recorded waitMs of 5000 is in milliseconds.
  EXPECT_EQ(conn_.GetRequestTimeout(220001), 5);
  EXPECT_EQ(conn_.GetRequestTimeout(REQ_THROW), 5);
  EXPECT_EQ(conn_.GetRequestTimeout(REQ_ANSWER_VIEW_CARDS), 5);
  EXPECT_EQ(conn_.GetRequestTimeout(201001), base.CGameConnection::GetRequestTimeout(201001));
}

TEST_F(CardConnectionTest, FailuresAnswerNoReplyAndAreLogged) {
  const std::string serverText = "no bids now";
  const struct {
    const char* name;
    bool connected;
    ScriptedReply reply;
    std::function<std::int64_t(CCardConnection&, std::string&)> send;
    std::int64_t result;
    const char* log;   // the failure line, or null for none
    const char* text;  // the text a sender with one leaves, or null
  } cases[] = {
      {"bid timed out", true, ScriptedReply::TimeOut(), [](CCardConnection& c, std::string&) { return c.SendBid(0, 150); },
       RSP_SEND_FAILED, "ProcoessRequest Faild,ReQuestId:222050,nResponse:1030", nullptr},
      {"bid while not connected", false, ScriptedReply{}, [](CCardConnection& c, std::string&) { return c.SendBid(1, 0); },
       RSP_SEND_FAILED, "ProcoessRequest Faild,ReQuestId:222050,nResponse:1031", nullptr},
      {"bid whose send failed", true, ScriptedReply::SendFails(),
       [](CCardConnection& c, std::string&) { return c.SendBid(0, 160); }, RSP_SEND_FAILED,
       "ProcoessRequest Faild,ReQuestId:222050,nResponse:10100", nullptr},
      {"a refusal is an answer", true, ScriptedReply::Answer(RSP_THROW_REFUSED),
       [](CCardConnection& c, std::string& t) { return c.SendThrow(t, ThrowOf(3)); }, RSP_THROW_REFUSED, nullptr, ""},
      {"a server's text is a failure that keeps the text", true,
       ScriptedReply::Answer(RSP_SERVER_TEXT, std::vector<std::uint8_t>(serverText.begin(), serverText.end())),
       [](CCardConnection& c, std::string& t) { return c.SendThrow(t, ThrowOf(2)); }, RSP_SEND_FAILED,
       "ReQuestId:222070,nResponse:60031", "no bids now"},
      {"a throw times out with the request layer's text", true, ScriptedReply::TimeOut(),
       [](CCardConnection& c, std::string& t) { return c.SendThrow(t, ThrowOf(1)); }, RSP_SEND_FAILED,
       "ReQuestId:222070", "请求处理超时。"},
      {"an unsent ask without waiting is a failure", true, ScriptedReply::SendFails(),
       [](CCardConnection& c, std::string&) { return c.SendAskViewCards(); }, 0,
       "ProcoessRequest Faild,ReQuestId:229550,nResponse:10100", nullptr},
      {"an unsent game message answers no reply", true, ScriptedReply::SendFails(),
       [](CCardConnection& c, std::string&) { return c.BuildGameMessage(GM_HEARTBEAT, 0, nullptr, 0); },
       RSP_SEND_FAILED, "ReQuestId:229510,nResponse:10100", nullptr},
      {"a framework request keeps the framework's handling", true, ScriptedReply::TimeOut(),
       [](CCardConnection& c, std::string& t) { return c.ChangeTable(t); }, 0, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh capture for each case, so that a line logged by an earlier one cannot satisfy this
    // one.
    LogCapture log;
    // Set every time, since the not-connected case would otherwise leave the connection down for
    // those after it.
    conn_.connected = c.connected;
    // Assigning replaces the whole queue, so a reply that an earlier case left unused is not
    // handed to this one.
    conn_.replies = {c.reply};
    // The refusal case expects an empty text, which proves that SendThrow clears what the caller
    // had in the string.
    std::string text = "left over";
    EXPECT_EQ(c.send(conn_, text), c.result);
    if (c.log) {
      EXPECT_TRUE(log.Has(c.log)) << log.Text();
    } else {
      // Only the failure line is ruled out; other log lines are allowed.
      EXPECT_FALSE(log.Has("ProcoessRequest Faild")) << log.Text();
    }
    if (c.text) {
      EXPECT_EQ(text, c.text);
    }
  }
}

TEST_F(CardConnectionTest, RecordsThatWouldReachPastThemselvesAreNotSent) {
  LogCapture log;
  std::string text;
  // Built with 64 cards and then raised to 65, so the count is the only thing wrong with the
  // record.
  CardsThrow tooMany = ThrowOf(64);
  tooMany.block.nCount = 65;
  EXPECT_EQ(conn_.SendThrow(text, tooMany), RSP_SEND_FAILED);
  CardsThrow negative = ThrowOf(1);
  negative.block.nCount = -1;
  EXPECT_EQ(conn_.SendThrow(text, negative), RSP_SEND_FAILED);
  // Nine words are 36 bytes, while a count of 2 needs 32 + 4 * 2 = 40.
  std::int32_t shortA[9] = {0, 0, 0, 0, 2};  // room for one id only
  EXPECT_EQ(conn_.SendCardsA(text, shortA, sizeof shortA), RSP_SEND_FAILED);
  // Ten words end at byte 40, and the count word would start at byte 44.
  std::int32_t shortB[10] = {};  // not even the count word
  EXPECT_EQ(conn_.SendCardsB(text, shortB, sizeof shortB), RSP_SEND_FAILED);
  // A length of 4 with no data is refused, whereas the heartbeat above passes null with length 0
  // and is sent.
  EXPECT_EQ(conn_.BuildGameMessage(GM_AUTOPLAY_OFF, 4, nullptr, 0), RSP_SEND_FAILED);
  // RSP_SEND_FAILED is also the answer to a failed send, so only the empty record shows that these
  // were refused before reaching the connection.
  EXPECT_TRUE(conn_.requests.empty());
  EXPECT_TRUE(log.Has("throw of 65 cards not sent"));
}

TEST_F(CardConnectionTest, AWaitingGameMessageHandsBackItsReply) {
  // User, message and payload differ from the request's, so handing back the request's own bytes
  // would not pass.
  const std::vector<std::uint8_t> reply = Words(24, {7, 56, GM_AUTOPLAY_OFF, 0, 4, 1});
  conn_.Script(ScriptedReply::Answer(RSP_ACCEPTED, reply));
  const std::int32_t chair = 2;
  std::uint32_t result = 0;
  // Used both ways: it goes in as the payload's size, 4, and comes out as the reply's length, 24.
  std::uint32_t length = 4;
  std::uint8_t* data = conn_.BuildGameMessageEx(GM_AUTOPLAY_ON, &result, &length, &chair);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(result, RSP_ACCEPTED);
  EXPECT_EQ(std::vector<std::uint8_t>(data, data + length), reply);
  // The returned buffer belongs to the caller and is released with this call, after the comparison
  // above has copied it.
  KslMessage_FreeData(data);
  EXPECT_TRUE(conn_.Last().wait);
  EXPECT_EQ(conn_.Last().bytes, Words(24, {7, 55, GM_AUTOPLAY_ON, 0, 4, 2}));

  conn_.Script(ScriptedReply::TimeOut());
  // The first call left 24 here, which would be taken as the size of the four-byte chair.
  length = 4;
  EXPECT_EQ(conn_.BuildGameMessageEx(GM_AUTOPLAY_ON, &result, &length, &chair), nullptr);
  // result still held RSP_ACCEPTED from the first call, so this shows that a failure overwrites
  // it; the null return leaves nothing to free.
  EXPECT_EQ(result, RSP_SEND_FAILED);
  EXPECT_EQ(length, 0u);
}

}  // namespace
}  // namespace cardtable_test
