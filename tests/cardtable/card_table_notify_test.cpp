// The card layer's notice handler: each notice against the one table-view
// operation it reaches, the status the view sees then and the result; the
// filters; short and hostile records; the framework's ids; the recorder
// hook; and the last-notice record after every notice.
#include "cardtable/card_table_notify.h"

#include <gtest/gtest.h>

#include <climits>

#include "cardtable/card_codes.h"
#include "cardtable/card_table_host.h"
#include "port/clock.h"
#include "testing/fake_clock.h"
#include "tests/cardtable/log_capture.h"
#include "tests/cardtable/notice_fixture.h"

namespace cardtable_test {
namespace {

// Builds notice bodies as raw 32-bit words and feeds them to the card layer's handler through a
// NoticeSession, whose view logs each call it gets as text. Most tests walk a table of rows, send
// a row's notice and compare the return value, the logged calls, the table status or the captured
// log text. Length words and total sizes are set apart from the real payload, so a body can lie
// about itself. INT32_MIN marks a length left to the helper, which keeps small negatives such as
// -4 free as claims to test.
constexpr std::int32_t kTrueLength = INT32_MIN;

// A game message from user 56; its length word as claimed (the payload's
// own length by default).
std::vector<std::uint8_t> Envelope(std::uint32_t inner, std::vector<std::int32_t> payload,
                                   std::int32_t claimed = kTrueLength) {
  // Five words, 20 bytes, stand ahead of the payload: the sender is the second, the inner id the
  // third and the payload's byte length the fifth. A payload of {3} therefore gives 24 bytes with
  // a length word of 4, while claiming 8 leaves the 24 bytes as they are.
  std::vector<std::int32_t> words = {7, 56, static_cast<std::int32_t>(inner), 0,
                                     claimed != kTrueLength ? claimed : static_cast<std::int32_t>(4 * payload.size())};
  words.insert(words.end(), payload.begin(), payload.end());
  return Body(words);
}

// Lays out a throw record: 28 header words (112 bytes), then one word per card. The chair is word
// 3, the next chair word 7 and the card count word 27. One card makes 116 bytes and 64 cards 368.
// extra lengthens the body without touching the count, for records longer than their cards.
std::vector<std::uint8_t> Throw(std::int32_t chair, std::int32_t next, std::int32_t n, std::size_t extra = 0) {
  std::vector<std::int32_t> words(28, 0);
  words[0] = 56;
  words[3] = chair;
  words[7] = next;
  words[27] = n;
  // Card ids run upward from 10, so even 64 cards end at 73, below the view's card limit, and a
  // row is not refused for its ids.
  for (std::int32_t i = 0; i < n; ++i) words.push_back(10 + i);
  // The count is clamped at zero before it goes into the size, since a negative one cast to size_t
  // would ask for an enormous body.
  return Body(words, 112 + 4 * static_cast<std::size_t>(std::max(n, 0)) + extra);
}

// What a row changes in the session before its notice is sent. The defaults let notices through,
// so a row names just the one condition it tests.
struct NoticeState {
  bool stateFlag = false;
  std::int32_t rejects = 0;
  // Goes into the player slot of chair 3, where user 56 sits; a nonzero value makes that user's
  // ask stop short of the view.
  std::int32_t option56 = 0;
};

TEST(CardTableNotify, EachNoticeReachesItsOneViewOperationAfterItsStatusStep) {
  const struct {
    const char* name;
    std::uint32_t id;
    // A row aims at one check at a time. The 65-card hand has 68 payload words, three ahead of the
    // ids plus 65 ids, so it is complete and falls to its count alone; the hand counting 3 ids but
    // carrying 2 falls to its length.
    std::vector<std::uint8_t> body;
    NoticeState setup;
    // 0 means the record was refused as malformed. A well-formed notice that is filtered out, for
    // example for a chair off the table, still returns 1 with no view call.
    int result;
    // Each entry is the operation, the byte length it received and the status at the moment of the
    // call. "OnBidFinished:0 0x21" thus proves that the status had changed before the view was
    // called, which the status column alone could not show.
    std::vector<std::string> calls;
    std::uint32_t status;  // the table status afterwards
  } cases[] = {
      {"start", NTF_START_GAME, Body({56, 7, 3, 3}, 32), {}, 1, {"OnGameStarted:32 0x2"}, 0x2},
      {"start of a chair off the table", NTF_START_GAME, Body({56, 7, 3, 4}, 32), {}, 1, {}, 0x2},
      {"start too short for its chair", NTF_START_GAME, Body({56, 7, 3}), {}, 0, {}, 0x2},
      {"game message", NTF_GAME_MESSAGE, Envelope(GM_AUTOPLAY_ON, {3}), {}, 1, {"OnGameMessage:24 0x2"}, 0x2},
      {"game message of the game's own", NTF_GAME_MESSAGE, Envelope(19840400, {1, 2, 3}), {}, 1,
       {"OnGameMessage:32 0x2"}, 0x2},
      {"game message shorter than its header", NTF_GAME_MESSAGE, Body({7, 56, GM_HEARTBEAT, 0}), {}, 0, {}, 0x2},
      {"game message claiming more than it has", NTF_GAME_MESSAGE, Envelope(GM_AUTOPLAY_ON, {3}, 8), {}, 0, {}, 0x2},
      {"game message with a negative payload", NTF_GAME_MESSAGE, Envelope(GM_HEARTBEAT, {1}, -4), {}, 0, {}, 0x2},
      {"game message without payload", NTF_GAME_MESSAGE, Envelope(GM_HEARTBEAT, {}), {}, 1,
       {"OnGameMessage:20 0x2"}, 0x2},
      {"player back without its chair", NTF_GAME_MESSAGE, Envelope(GM_PLAYER_BACK, {}), {}, 0, {}, 0x2},
      {"player back on a chair off the table", NTF_GAME_MESSAGE, Envelope(GM_PLAYER_BACK, {9}), {}, 1, {}, 0x2},
      {"shown hand with more ids than it carries", NTF_GAME_MESSAGE, Envelope(GM_ALLOW_VIEW, {56, 2, 3, 10, 11}), {},
       0, {}, 0x2},
      {"shown hand of 65 cards", NTF_GAME_MESSAGE, Envelope(GM_ALLOW_VIEW, std::vector<std::int32_t>(68, 65)), {}, 0,
       {}, 0x2},
      {"offline", NTF_PLAYER_OFFLINE, Body({56}), {}, 1, {"OnPlayerOffline:4 0x2"}, 0x2},
      {"offline without a user", NTF_PLAYER_OFFLINE, {}, {}, 0, {}, 0x2},
      {"table notice", NTF_TABLE_NOTICE, {}, {}, 1, {"OnTableNotice:0 0x2"}, 0x2},
      {"table notice while a game runs", NTF_TABLE_NOTICE, {}, {.stateFlag = true}, 1, {}, 0x2},
      {"ask from an onlooker found nowhere", NTF_ASK_VIEW_CARDS, Body({70}, 32), {}, 1, {"OnAskViewCards:32 0x2"},
       0x2},
      {"ask while the game rejects asks", NTF_ASK_VIEW_CARDS, Body({70}, 32), {.rejects = 1}, 1, {}, 0x2},
      {"ask from a user whose option refuses", NTF_ASK_VIEW_CARDS, Body({56}, 32), {.option56 = 1}, 1, {}, 0x2},
      {"ask from a user with option 0", NTF_ASK_VIEW_CARDS, Body({56}, 32), {}, 1, {"OnAskViewCards:32 0x2"}, 0x2},
      {"answer", NTF_VIEW_CARDS_ANSWER, Body({56, 7, 3, 3, 70, 1}, 40), {}, 1, {"OnViewCardsAnswer:40 0x2"}, 0x2},
      {"answer without its allow flag", NTF_VIEW_CARDS_ANSWER, Body({56, 7, 3, 3, 70}), {}, 0, {}, 0x2},
      {"hand shown to the own chair", NTF_ALLOW_VIEW, Body({56, 2, 2, 10, 11}), {}, 1, {"OnAllowView:20 0x2"}, 0x2},
      {"hand shown to another chair", NTF_ALLOW_VIEW, Body({56, 3, 2, 10, 11}), {}, 1, {}, 0x2},
      {"hand whose ids reach past the notice", NTF_ALLOW_VIEW, Body({56, 2, 3, 10, 11}), {}, 0, {}, 0x2},
      {"bid", NTF_BID, Body({56, 7, 3, 3, 0, 150}, 40), {}, 1, {"OnBid:40 0x2"}, 0x2},
      {"bid of a chair off the table", NTF_BID, Body({56, 7, 3, -1, 0, 150}, 40), {}, 1, {}, 0x2},
      {"bidding over: the view sees the pick phase", NTF_BID_FINISHED, {}, {}, 1, {"OnBidFinished:0 0x21"}, 0x21},
      {"trump call", NTF_CALL_TRUMP, Body({56}, 48), {}, 1, {"OnCallTrump:48 0x2"}, 0x2},
      {"trump decided by the table", NTF_TRUMP_DECIDED, Body({3, -1, 12}), {}, 1, {"OnTrumpDecided:12 0x41"}, 0x41},
      {"trump decided by a chair off the table", NTF_TRUMP_DECIDED, Body({3, 6, 12}), {}, 1, {}, 0x2},
      {"trump decided, cut short", NTF_TRUMP_DECIDED, Body({3, 1}), {}, 0, {}, 0x2},
      {"notice A", NTF_GAME_NOTICE_A, Body({1}), {}, 1, {"OnGameNoticeA:4 0x2"}, 0x2},
      {"notice B", NTF_GAME_NOTICE_B, {}, {}, 1, {"OnGameNoticeB:0 0x2"}, 0x2},
      {"notice C: the view sees the throw phase", NTF_GAME_NOTICE_C, {}, {}, 1, {"OnGameNoticeC:0 0x101"}, 0x101},
      {"notice D", NTF_GAME_NOTICE_D, Body({1, 2}), {}, 1, {"OnGameNoticeD:8 0x2"}, 0x2},
      {"throw of one card", NTF_THROW, Throw(3, 2, 1), {}, 1, {"OnThrow:116 0x2"}, 0x2},
      {"throw of 64 cards", NTF_THROW, Throw(3, 2, 64), {}, 1, {"OnThrow:368 0x2"}, 0x2},
      {"throw without cards", NTF_THROW, Throw(3, 2, 0), {}, 0, {}, 0x2},
      {"throw longer than its cards", NTF_THROW, Throw(3, 2, 2, 4), {}, 0, {}, 0x2},
      {"throw counting past its bytes", NTF_THROW, Body(std::vector<std::int32_t>{56, 7, 3, 3, 0, 0, 0, 2}, 112), {}, 0,
       {}, 0x2},
      {"throw of a chair off the table", NTF_THROW, Throw(8, 2, 1), {}, 1, {}, 0x2},
      {"throw passing to a chair off the table", NTF_THROW, Throw(3, -1, 1), {}, 1, {}, 0x2},
      {"an id nobody knows", 201211, Body({1, 2}), {}, 1, {}, 0x2},
      {"a framework notice goes to the framework (which refuses it short)", 201200, Body({56}), {}, 0, {}, 0x2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The log and the session are new for each row, so neither status bits nor log text from an
    // earlier row can satisfy a later one.
    LogCapture log;
    NoticeSession s;
    s.app().SetStateFlag(c.setup.stateFlag);
    s.app().rejects = c.setup.rejects;
    s.app().Tables().PlayerSlot(3)->userOption = c.setup.option56;
    EXPECT_EQ(s.Notice(c.id, c.body), c.result);
    EXPECT_EQ(s.view().calls, c.calls);
    EXPECT_EQ(s.data.status, c.status);
    // Every refusal has to leave a trace in the log, including the framework's own refusal of a
    // short notice.
    if (c.result == 0) {
      EXPECT_TRUE(log.Has("refused")) << log.Text();
    }
  }
}

TEST(CardTableNotify, TheStartNoticeMarksItsChairStartedBeforeTheViewHearsIt) {
  NoticeSession s;
  s.Notice(NTF_START_GAME, Body({56, 7, 3, 3}, 32));
  // ready holds one bit per chair, so chair 3 alone gives 8; equality also proves that no other
  // chair was marked.
  EXPECT_EQ(s.data.ready, 1u << 3);
}

TEST(CardTableNotify, ChairsOffTheTableAreLoggedAndChangeNothing) {
  LogCapture log;
  NoticeSession s;
  EXPECT_EQ(s.Notice(NTF_START_GAME, Body({56, 7, 3, 12}, 32)), 1);
  // Chair 12 would still fit a 32-bit mask, so an unchecked shift would set bit 12 unnoticed. Zero
  // shows that the chair is checked before the mark is made.
  EXPECT_EQ(s.data.ready, 0u);
  EXPECT_TRUE(log.Has("chair 12 is not one of the table's")) << log.Text();
}

// A throw with a card its view has not (past its cards, none, negative),
// or a place past the table's chairs, and the offline notice of a user who
// sits at none of its chairs are refused whole, with the field in the log.
TEST(CardTableNotify, CardsAndUsersOffTheTableRefuseTheNotice) {
  // Overwrites the first card id, which starts right after the 112 header bytes, lowest byte
  // first. 324 becomes 44 01 00 00 in hex. Going through unsigned lets -1 be cut into four FF
  // bytes without shifting a negative number.
  const auto card = [](std::int32_t id) {
    std::vector<std::uint8_t> body = Throw(3, 2, 1);
    for (int i = 0; i < 4; ++i) body[112 + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(id) >> (8 * i));
    return body;
  };
  std::vector<std::uint8_t> fifth = Throw(3, 2, 1);
  // Byte 24 is the low byte of word 6, the place in the trick. Places count from 0, so four chairs
  // use 0 to 3 and 4 is the first one out of range.
  fifth[24] = 4;  // place 4 in the trick
  const struct {
    const char* name;
    std::uint32_t id;
    std::vector<std::uint8_t> body;
    const char* logged;
  } cases[] = {
      {"a card past the view's", NTF_THROW, card(CCardTableView::kMaxCards), "nCards[0] = 324"},
      {"no card", NTF_THROW, card(-1), "nCards[0] = -1"},
      {"card 1000", NTF_THROW, card(1000), "nCards[0] = 1000"},
      {"the fifth throw of four chairs", NTF_THROW, fifth, "nThrowIndex = 4"},
      {"a stranger offline", NTF_PLAYER_OFFLINE, Body({999}), "user 999 is no player of the table"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture log;
    NoticeSession s;
    EXPECT_EQ(s.Notice(c.id, c.body), 0);
    EXPECT_TRUE(s.view().calls.empty());
    // The whole phrase is matched, with notice id, field and value, so a refusal for some other
    // reason fails the row.
    EXPECT_TRUE(log.Has(std::string("notice ") + std::to_string(c.id) + " refused: " + c.logged)) << log.Text();
  }
}

TEST(CardTableNotify, WithoutAViewOnlyTheStatusStepRuns) {
  NoticeSession s;
  // Only the application's pointer is cleared. The session's own view object stays, so its call
  // list can still be read to show that nothing reached it.
  s.app().view = nullptr;
  EXPECT_EQ(s.Notice(NTF_BID_FINISHED, {}), 1);
  EXPECT_EQ(s.data.status, 0x21u);
  EXPECT_EQ(s.Notice(NTF_THROW, Throw(3, 2, 1)), 1);
  EXPECT_TRUE(s.view().calls.empty());
}

TEST(CardTableNotify, TheRecorderHearsEveryNoticeOnlyWhenTheApplicationOpensTheHook) {
  NoticeSession s;
  s.Notice(NTF_GAME_NOTICE_B, Body({1}));
  EXPECT_TRUE(s.view().recorded.empty()) << "the card application keeps the hook closed";
  s.app().recorderHook = 1;
  s.Notice(NTF_GAME_NOTICE_B, Body({1}));
  s.Notice(201211, Body({1, 2}));
  // Entries are notice id and byte length. The unknown id is recorded too, so recording does not
  // depend on the notice having a view operation.
  EXPECT_EQ(s.view().recorded, (std::vector<std::string>{"225165:4", "201211:8"}));
  // Replay mode wins over the hook, which is still open here; the list has to stay at its two
  // entries.
  s.app().SetReplayMode(1);
  s.Notice(NTF_GAME_NOTICE_B, Body({1}));
  EXPECT_EQ(s.view().recorded.size(), 2u) << "a replay records nothing";
}

TEST(CardTableNotify, TheLastNoticeRecordFollowsEveryNotice) {
  ksl_testing::FakeClock clock;
  port::ScopedClock clockScope(clock);
  // One session serves all rows on purpose: the first leaves a nonzero inner id, and the next
  // passes only if the handler resets it to 0 rather than keeping the old value.
  NoticeSession s;
  const struct {
    const char* name;
    std::uint32_t id;
    std::vector<std::uint8_t> body;
    // The inner id is the third word of a game message, so a body of 8 bytes ends before it and 0
    // is expected.
    std::int32_t inner;
  } cases[] = {
      {"game message: its inner id", NTF_GAME_MESSAGE, Envelope(GM_AUTOPLAY_OFF, {1}), GM_AUTOPLAY_OFF},
      {"a notice of the card layer", NTF_BID, Body({56, 7, 3, 3, 1, 0}, 40), 0},
      {"a refused notice", NTF_THROW, Body({1}, 50), 0},
      {"a game message too short for its inner id", NTF_GAME_MESSAGE, Body({7, 56}), 0},
      {"an id nobody knows", 201999, Body({1}), 0},
  };
  std::uint32_t tick = 5000;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The clock moves 250 ahead of each notice, giving 5250, 5500 and so on, so a tick left over
    // from the previous row cannot match.
    clock.SetTickCount(tick += 250);
    s.Notice(c.id, c.body);
    EXPECT_EQ(s.notify().m_nLastNoticeId, static_cast<std::int32_t>(c.id));
    EXPECT_EQ(s.notify().m_nLastInnerId, c.inner);
    EXPECT_EQ(s.notify().m_nLastNoticeLen, static_cast<std::int32_t>(c.body.size()));
    EXPECT_EQ(s.notify().m_dwLastNoticeTick, tick);
  }
}

TEST(CardTableNotify, TheCardApplicationMakesThisHandlerAndTheCardConnection) {
  NoticeSession s;
  EXPECT_NE(dynamic_cast<CCardTableNotify*>(s.app().GetNotifyHandler()), nullptr);
  // Both getters must return the same object, not merely two of the same type.
  EXPECT_EQ(s.app().GetConnection(), s.app().GetCardConnection());
}

TEST(CardTableNotify, TheTableHostHandsNoticesBackToTheApplicationsHandler) {
  NoticeSession s;
  CAppTableHost host(s.app());
  // The application's own handler (not the session's) hears it and calls the view.
  host.DispatchNotice(NTF_GAME_MESSAGE, Envelope(GM_AUTOPLAY_OFF, {1}).data(), 24);
  // The 24 bytes are the 20-byte header plus one payload word. The body is a temporary that lives
  // until the dispatch statement ends, so this works because the view is called within
  // DispatchNotice.
  EXPECT_EQ(s.view().calls, (std::vector<std::string>{"OnGameMessage:24 0x2"}));
  EXPECT_EQ(host.GetCardRequests(), s.app().GetCardConnection());
  EXPECT_EQ(host.GetGameData(), &s.data);
}

}  // namespace
}  // namespace cardtable_test
