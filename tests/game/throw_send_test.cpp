// The own throw: the raised cards checked by the rules engine as a lead or
// a follow and sent with their kind (a follow whatever it matches), a lead
// that forms no shape refused before anything goes out, and the answers
// acted on (accepted: the buttons hidden; failed: the table fetched again
// and redrawn, the failure line; a refused combination: its line, the
// cards kept). The remind button throws the rules engine's follow.
#include <gtest/gtest.h>

#include "tests/game/throw_fixture.h"

namespace throw_test {
namespace {

using testing_support::ScriptedReply;

// The throw request's words: kind, its copy, strength, count, ids.
struct SentThrow {
  std::int32_t kind, kindCopy, strength, count;
  std::vector<std::int32_t> ids;
};

// The ids start at word 28, which is byte 112, right after the count in word 27. The count read
// from the request decides how many ids are read, so a pair reads words 28 and 29.
SentThrow Decode(const testing_support::SentRequest& request) {
  SentThrow out{request.Word(24), request.Word(25), request.Word(26), request.Word(27), {}};
  for (std::int32_t i = 0; i < out.count; ++i) out.ids.push_back(request.Word(28 + static_cast<std::size_t>(i)));
  return out;
}

TEST_F(ThrowTest, RaisedCardsGoOutAsALeadOrAFollowOfTheirKind) {
  const std::int32_t d7 = Card(kDiamonds, 7), d7b = Card(kDiamonds, 7, true), d8 = Card(kDiamonds, 8);
  const std::int32_t c7 = Card(kClubs, 7), s7 = Card(kSpades, 7), s8 = Card(kSpades, 8);
  const std::int32_t h7 = Card(kHearts, 7);
  const std::vector<std::int32_t> straight = {Card(kDiamonds, 6), d7, d8, Card(kDiamonds, 9), Card(kDiamonds, 10)};
  // Two neighbouring ranks with both copies of each card: 7, 7, 8, 8 of one suit.
  const std::vector<std::int32_t> pairRun = {d7, d7b, d8, Card(kDiamonds, 8, true)};
  const std::vector<std::int32_t> sevens = {d7, c7, h7, s7};
  const std::vector<std::int32_t> eights = {d8, Card(kClubs, 8), Card(kHearts, 8), s8};
  struct Case {
    const char* name;
    std::vector<std::int32_t> lead;  // empty: the trick is empty
    std::vector<std::int32_t> raised;
    // For the other cases this is the kind expected in the request, SHAPE_UNMATCHED included: a
    // follow that matches nothing is still sent, while a lead without a shape is not.
    std::int32_t kind;               // 0: refused before sending
  };
  const Case cases[] = {
      {"single lead", {}, {d7}, SHAPE_SINGLE},
      {"pair lead", {}, {d7, d7b}, SHAPE_PAIR},
      {"straight lead", {}, straight, SHAPE_STRAIGHT},
      {"pair run lead", {}, pairRun, SHAPE_PAIR_RUN},
      {"two cards that are no pair", {}, {d7, d8}, 0},
      {"a single followed in suit", {Card(kDiamonds, 12)}, {d7}, SHAPE_SINGLE},
      {"a single followed with a trump", {Card(kDiamonds, 12)}, {s7}, SHAPE_SINGLE},
      {"a single followed in another plain suit", {Card(kDiamonds, 12)}, {c7}, SHAPE_UNMATCHED},
      {"a single followed with a pair", {Card(kDiamonds, 12)}, {d7, d7b}, SHAPE_UNMATCHED},
      {"two odd cards following a pair", {Card(kClubs, 9), Card(kClubs, 9, true)}, {d7, d8}, SHAPE_UNMATCHED},
      {"a four-suit set followed by one", sevens, eights, g_PeMkTable.ClassifyShape(eights.data(), 4)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    connection.requests.clear();
    // Each case starts from a reset table, so a lead laid by the case before cannot turn the next
    // throw into a follow. The status and the turn are set after the reset.
    InitTableData(&Table());
    Table().play.dwStatus = TS_PLAYING_GAME | TS_WAITING_THROW;
    Table().play.nCurrentChair = kOwnChair;
    if (!c.lead.empty()) Lead(1, c.lead);
    const std::int32_t n = static_cast<std::int32_t>(c.raised.size());
    // The ids are handed over directly; no cards are dealt or raised in this test.
    const std::int32_t result = view->ThrowSelected(c.raised.data(), n);
    // A refused lead leaves no request to decode, so the case ends here.
    if (c.kind == 0) {
      EXPECT_EQ(result, CCardTableView::kThrowFailed);
      EXPECT_TRUE(connection.requests.empty());
      continue;
    }
    EXPECT_EQ(result, CCardTableView::kThrowAccepted);
    // An assertion that stops the test, because the first request is read right below.
    ASSERT_EQ(connection.requests.size(), 1u);
    const testing_support::SentRequest& request = connection.requests[0];
    EXPECT_EQ(request.id, REQ_THROW);
    // 112 bytes come before the ids and each id takes 4, so a single makes 116 bytes and a
    // straight of five makes 132.
    EXPECT_EQ(request.bytes.size(), static_cast<std::size_t>(112 + 4 * n));
    EXPECT_EQ(request.Word(3), kOwnChair);
    const SentThrow sent = Decode(request);
    EXPECT_EQ(sent.kind, c.kind);
    EXPECT_EQ(sent.kindCopy, c.kind);
    // An unmatched follow carries strength 0; any other throw carries the rules engine's order for
    // the same cards and kind.
    const std::int32_t strength = c.kind == SHAPE_UNMATCHED ? 0 : g_PeMkTable.GetShapeOrder(c.raised.data(), n, c.kind);
    EXPECT_EQ(sent.strength, strength);
    EXPECT_EQ(sent.ids, c.raised);  // in the order given
  }
  // The expected kind of the four-suit case comes from the rules engine itself. If it were 0, that
  // case would silently expect a refusal, so it is checked here to be a real kind, and the same
  // one as the lead's.
  EXPECT_EQ(g_PeMkTable.ClassifyShape(eights.data(), 4), g_PeMkTable.ClassifyShape(sevens.data(), 4));
  EXPECT_NE(g_PeMkTable.ClassifyShape(eights.data(), 4), 0);
}

TEST_F(ThrowTest, TheAnswerDecidesTheButtonsTheRefreshAndTheChatLine) {
  const std::int32_t d7 = Card(kDiamonds, 7), d8 = Card(kDiamonds, 8);
  struct Case {
    const char* name;
    std::vector<std::int32_t> raised;
    ScriptedReply reply;
    bool sent;
    std::vector<std::string> chat;
    bool buttonsHidden;
    std::size_t tableRequests;
  };
  const std::vector<std::uint8_t> wholeTable(sizeof(TableData), 0);
  const Case cases[] = {
      {"accepted", {d7}, ScriptedReply::Answer(RSP_ACCEPTED), true, {}, true, 0},
      {"no shape: refused here", {d7, d8}, {}, false, {CCardTableView::kThrowFailedLine}, false, 0},
      {"time-out: the table fetched again", {d7}, ScriptedReply::TimeOut(), true, {CCardTableView::kThrowFailedLine},
       false, 1},
      {"failure answer", {d7}, ScriptedReply::Answer(RSP_SEND_FAILED), true, {CCardTableView::kThrowFailedLine}, false,
       1},
      {"a combination refused", {d7}, ScriptedReply::Answer(CCardTableView::kThrowRefusedMixed), true,
       {CCardTableView::kThrowRefusedLine}, false, 0},
      {"another answer", {d7}, ScriptedReply::Answer(4711), true, {}, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    connection.requests.clear();
    // A case that sends nothing leaves its scripted replies unused; they must not answer the next
    // case's throw.
    connection.replies.clear();
    view->chat.clear();
    view->refreshes = 0;
    DealTo(kOwnChair, {d7, d8, Card(kClubs, 4)}, 0);
    // The accepted case hides both buttons, and a throw button without input stops the throw, so
    // both are restored for each case.
    for (Button* b : {view->m_pBtnThrow, view->m_pBtnRemind}) {
      b->Show();
      b->EnableInput(1);
    }
    // Replies are scripted in the order of the requests: this one answers the throw, the next one
    // the table request that may follow.
    connection.Script(c.reply);
    // A refetched table comes back whole.
    connection.Script(ScriptedReply::Answer(RSP_ACCEPTED, wholeTable));
    Raise(c.raised);
    view->ThrowRaisedCards();
    EXPECT_EQ(view->chat, c.chat);
    EXPECT_EQ(!view->m_pBtnThrow->IsShown(), c.buttonsHidden);
    EXPECT_EQ(!view->m_pBtnRemind->IsShown(), c.buttonsHidden);
    std::size_t throws = 0, tables = 0;
    for (const auto& r : connection.requests) {
      // Each comparison adds 0 or 1, so the two kinds of request are counted apart.
      throws += r.id == REQ_THROW;
      tables += r.id == REQ_GET_TABLE_INFO;
    }
    EXPECT_EQ(throws, c.sent ? 1u : 0u);
    EXPECT_EQ(tables, c.tableRequests);
    // One redraw is expected for each table fetched, and none without a fetch.
    EXPECT_EQ(view->refreshes, static_cast<int>(c.tableRequests));
    // The cards leave the hand only with the server's announcement.
    EXPECT_EQ(RaisedIds().size(), c.raised.size());
    view->LowerAllCards();
    // The scripted table is all zeros, so the waiting status and the own turn are set up again
    // before the next case.
    InitTableData(&Table());
    Table().play.dwStatus = TS_PLAYING_GAME | TS_WAITING_THROW;
    Table().play.nCurrentChair = kOwnChair;
  }
}

// One obstacle at a time is set and then lifted before the next, so each call is stopped by its
// own condition. The requests and the chat are checked once, at the end, for all the attempts
// together.
TEST_F(ThrowTest, NothingGoesOutForAnOnlookerAClosedTableOrAnEmptySelection) {
  const std::int32_t d7 = Card(kDiamonds, 7);
  DealTo(kOwnChair, {d7, Card(kClubs, 4)}, 0);
  EXPECT_EQ(view->ThrowSelected(nullptr, 0), CCardTableView::kThrowFailed);
  view->ThrowRaisedCards();  // nothing raised
  // The card stays raised from here on, so the later calls have a valid single to throw and only
  // the flags or the button hold it back.
  Raise({d7});
  host.lookOn = true;
  view->ThrowRaisedCards();
  host.lookOn = false;
  host.endedByLeave = true;
  view->ThrowRaisedCards();
  host.endedByLeave = false;
  // The button's input state is checked by the throw itself, even when it is called without a
  // click.
  view->m_pBtnThrow->EnableInput(0);
  view->ThrowRaisedCards();
  EXPECT_TRUE(connection.requests.empty());
  // Unlike a lead without a shape, these attempts add no failure line.
  EXPECT_TRUE(view->chat.empty());
}

TEST_F(ThrowTest, RemindThrowsTheRulesEnginesFollow) {
  // The two nines of diamonds are the only pair in this hand, and they follow the led eights in
  // suit.
  const std::vector<std::int32_t> hand = {Card(kClubs, 4), Card(kDiamonds, 9), Card(kDiamonds, 9, true),
                                          Card(kHearts, 13), Card(kDiamonds, 12)};
  DealTo(kOwnChair, hand, 0);
  Lead(1, {Card(kDiamonds, 8), Card(kDiamonds, 8, true)});
  Raise({Card(kHearts, 13)});  // lowered first
  view->ThrowHint();
  ASSERT_EQ(connection.requests.size(), 1u);
  const SentThrow sent = Decode(connection.requests[0]);
  // A king left raised and sent along would make three cards, which could not go out as a pair.
  EXPECT_EQ(sent.kind, SHAPE_PAIR);
  std::vector<std::int32_t> ids = sent.ids;
  // Sorted because the order in which the rules engine picks the two copies does not matter here.
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(ids, (std::vector<std::int32_t>{Card(kDiamonds, 9), Card(kDiamonds, 9, true)}));
}

}  // namespace
}  // namespace throw_test
