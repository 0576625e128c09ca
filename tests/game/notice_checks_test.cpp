// The game's notices checked where they enter, against the game's own frame
// scene, table view and side panel: each notice with one value out of its
// range (a chair off the table, a card no deck has, a count past its list, a
// negative round or score) is refused and logged with its id and the field,
// and changes nothing: not the game data, not the chat, not the table's
// objects, not the start button. The same notices with every value in range
// are taken.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/object_module.h"
#include "engine/widgets/button.h"
#include "frame/game_frame_wnd.h"
#include "game/pemk_table_view.h"
#include "game_fixture.h"
#include "tests/cardtable/log_capture.h"
#include "notice_records.h"
#include "panels/chat_box.h"
#include "panels/chat_text_view.h"
#include "panels/sub_system.h"
#include "rules/pemk_messages.h"
#include "rules/table_messages.h"

namespace game_test {
namespace {

using frame_test::Body;

// Takes the record by value, so the change touches a copy, then turns it into a body of 4-byte
// words. A size below sizeof(Record) cuts the tail off: whatever the change sets beyond it is
// never sent.
template <typename Record>
Body Changed(Record record, const std::function<void(Record&)>& change, std::size_t size = sizeof(Record)) {
  change(record);
  return RecordBody(record, size);
}

// This and the next three helpers start from a record that is valid in every field, so a refusal
// can be traced to what the lambda changed.
Body Begin(const std::function<void(PlayData&)>& change) { return Changed(BeginRecord(), change); }
Body Table(const std::function<void(TableData&)>& change) { return Changed(TableRecord(), change); }
Body Over(const std::function<void(GameResult&)>& change) { return Changed(ResultRecord(), change); }
// The body ends after the header and one card word. A change to nCards[0] is sent, one to
// nCards[1] would not be.
Body Throw(const std::function<void(CardsThrow&)>& change) { return Changed(ThrowRecord(), change, kOneCardThrow); }

// What a refused notice must leave as it was.
struct Seen {
  // Copies everything out of the live session, so a snapshot stays as it was while later notices
  // run. Taking one before and one after a notice and comparing them shows whether the notice left
  // a trace.
  explicit Seen(GameSession& s) {
    CPeMkGameData& data = *s.app.GetGameData();
    // The whole record is kept as raw bytes, so a change in any field of the table data shows up
    // without naming the field here. The result below is kept the same way.
    table.assign(reinterpret_cast<const char*>(&data.GetTableData()), sizeof(TableData));
    result.assign(reinterpret_cast<const char*>(&data.GetGameResult()), sizeof(GameResult));
    playing = s.app.IsStateFlagSet();
    // Chair 3 is the one the accepted start notice names in the second test.
    ready = data.IsChairReady(3);
    CPeMkTableView* view = s.app.GetPeMkTableView();
    // The view keeps its own round flag beside the application's state flag. An accepted begin
    // notice sets both, so a refused one must leave both alone.
    round = view->m_bRoundRunning;
    // A start button that does not exist counts as one that is not shown.
    start = view->m_pBtnStartGame && view->m_pBtnStartGame->IsShown();
    // A notice refused only after the view had made an object for it would show here as a higher
    // count.
    objects = view->GetObjectModule()->GetObjectCount();
    CChatBox* chat = s.app.GetSidePanel()->GetChatBox();
    // -1 stands for no chat view, which keeps it apart from a view with 0 elements.
    chatElements = chat && chat->GetView() ? chat->GetView()->GetElementCount() : -1;
  }
  // The defaulted comparison covers every member, so a value added to this struct is compared
  // without further code, but the constructor has to fill it or both sides hold the same default.
  bool operator==(const Seen&) const = default;

  std::string table, result;
  bool playing = false;
  std::int32_t ready = 0, round = 0;
  bool start = false;
  std::uint32_t objects = 0;
  std::int32_t chatElements = 0;
};

// One notice to be refused: the name labels a failure, and id and body are what the session is
// handed.
struct BadCase {
  const char* name;
  std::uint32_t id;
  Body body;
  std::string refused;  // the log's reason, from the field's name on
};

// Most cases use the first value beyond a limit: cards run from 0 to 107, so 108 is refused, and
// chairs from 0 to 3, so 4 is. Places behind the hand count are checked too: nHand[28] = 1000 is
// refused though the record counts 26 cards. The other way round, nHand[24] = -1 is refused
// because a count of 25 needs places 0 to 24 filled.
std::vector<BadCase> BadCases() {
  // The first case breaks two fields and expects nBoutCount in the log, so the round has to be
  // checked before the base score. Bodies built with Word take byte offsets: in the card list an
  // entry has 12 bytes with its chair at byte 8, so entry 50 has its chair at 12 * 50 + 8 = 608.
  // For the bottom cards, anBottom[3] at byte 20 means that the array starts at byte 8.
  return {
      {"round -1 and base score -1", NTF_GAME_BEGIN, Begin([](PlayData& p) { p.nBoutCount = p.nBaseScore = -1; }),
       "nBoutCount = -1"},
      {"lowest round", NTF_GAME_BEGIN, Begin([](PlayData& p) { p.nBoutCount = INT_MIN; }), "nBoutCount = -2147483648"},
      {"round 0 begins", NTF_GAME_BEGIN, Begin([](PlayData& p) { p.nBoutCount = 0; }), "nBoutCount = 0"},
      {"negative base score", NTF_GAME_BEGIN, Begin([](PlayData& p) { p.nBaseScore = INT_MIN; }), "nBaseScore"},
      {"negative base silver", NTF_GAME_BEGIN, Begin([](PlayData& p) { p.nBaseSilver = -5; }), "nBaseSilver = -5"},
      {"a dealt card none", NTF_GAME_BEGIN, Begin([](PlayData& p) { p.nHand[0] = -1; }), "nHand[0] = -1"},
      {"a dealt card past the decks", NTF_GAME_BEGIN, Begin([](PlayData& p) { p.nHand[7] = 108; }), "nHand[7] = 108"},
      {"an empty place of card 1000", NTF_GAME_BEGIN, Begin([](PlayData& p) { p.nHand[28] = 1000; }),
       "nHand[28] = 1000"},
      {"banker off the table", NTF_GAME_BEGIN, Begin([](PlayData& p) { p.nFirstChair = 4; }), "nFirstChair = 4"},
      {"clock chair 255", NTF_GAME_BEGIN, Begin([](PlayData& p) { p.nClockChair = 255; }), "nClockChair = 255"},
      {"hand count past its places", NTF_GAME_BEGIN, Begin([](PlayData& p) { p.nHandCount = 31; }),
       "nHandCount = 31"},
      {"negative throw seconds", NTF_GAME_BEGIN, Begin([](PlayData& p) { p.nThrowTime = -1; }), "nThrowTime = -1"},
      {"level rank past the ace", NTF_GAME_BEGIN, Begin([](PlayData& p) { p.nLevelMark[2] = 14; }),
       "nLevelMark[2] = 14"},
      {"a bottom card past the decks", NTF_GAME_BEGIN, Begin([](PlayData& p) { p.nBottomCards[3] = 108; }),
       "nBottomCards[3] = 108"},
      {"a shown trump of 27 cards", NTF_GAME_BEGIN, Begin([](PlayData& p) { p.lastThrow.nLongCount = 27; }),
       "lastThrow.nLongCount = 27"},

      {"table round -1", NTF_TABLE_DATA, Table([](TableData& t) { t.play.nBoutCount = -1; }), "nBoutCount = -1"},
      {"own hand short of its count", NTF_TABLE_DATA, Table([](TableData& t) { t.play.nHand[24] = -1; }),
       "nHand[24] = -1"},
      {"trick order names chair 4", NTF_TABLE_DATA, Table([](TableData& t) { t.bout.nTrickOrder[1] = 4; }),
       "nTrickOrder[1] = 4"},
      {"a throw of 65 cards", NTF_TABLE_DATA, Table([](TableData& t) { t.bout.throws[2].nCount = 65; }),
       "throws[2].nCount = 65"},
      {"a thrown card past the decks", NTF_TABLE_DATA, Table([](TableData& t) { t.bout.throws[0].nCards[5] = 200; }),
       "throws[0].nCards[5] = 200"},
      {"a card owned by chair 9", NTF_TABLE_DATA, Table([](TableData& t) { t.bout.cards[107].nOwner = 9; }),
       "cards[107].nOwner = 9"},
      {"25 point cards of a chair", NTF_TABLE_DATA, Table([](TableData& t) { t.chairs[1].nPointCardCount = 25; }),
       "chairs[1].nPointCardCount = 25"},
      {"negative trick point count", NTF_TABLE_DATA, Table([](TableData& t) { t.bout.nTrickPointCount = -1; }),
       "nTrickPointCount = -1"},

      {"result of round -1", NTF_GAME_OVER, Over([](GameResult& r) { r.card.base.nBoutCount = -1; }),
       "nBoutCount = -1"},
      {"next banker off the table", NTF_GAME_OVER, Over([](GameResult& r) { r.card.nNextBanker = 4; }),
       "nNextBanker = 4"},
      {"bottom bonus times 65", NTF_GAME_OVER, Over([](GameResult& r) { r.card.nBottomMultiplier = 65; }),
       "nBottomMultiplier = 65"},
      {"next level past the ace", NTF_GAME_OVER, Over([](GameResult& r) { r.nNextLevelRank = 14; }),
       "nNextLevelRank = 14"},
      {"a dealt card past the decks", NTF_GAME_OVER, Over([](GameResult& r) { r.nDealtCards[103] = 108; }),
       "nDealtCards[103] = 108"},
      {"series over 2", NTF_GAME_OVER, Over([](GameResult& r) { r.bMatchOver = 2; }), "bMatchOver = 2"},

      {"thrower chair 4", NTF_THROW, Throw([](CardsThrow& t) { t.nChairNO = 4; }), "nChairNO = 4"},
      {"thrower chair 255", NTF_THROW, Throw([](CardsThrow& t) { t.nChairNO = 255; }), "nChairNO = 255"},
      {"thrower chair -1", NTF_THROW, Throw([](CardsThrow& t) { t.nChairNO = -1; }), "nChairNO = -1"},
      {"card 108", NTF_THROW, Throw([](CardsThrow& t) { t.block.nCards[0] = 108; }), "nCards[0] = 108"},
      {"card -1", NTF_THROW, Throw([](CardsThrow& t) { t.block.nCards[0] = -1; }), "nCards[0] = -1"},
      {"card 1000", NTF_THROW, Throw([](CardsThrow& t) { t.block.nCards[0] = 1000; }), "nCards[0] = 1000"},
      {"next chair 4", NTF_THROW, Throw([](CardsThrow& t) { t.nNextChair = 4; }), "nNextChair = 4"},
      {"fifth throw of a trick", NTF_THROW, Throw([](CardsThrow& t) { t.nThrowIndex = 4; }), "nThrowIndex = 4"},
      {"a complete trick won by nobody", NTF_THROW, Throw([](CardsThrow& t) { t.bTrickComplete = 1, t.nWinner = -1; }),
       "nWinner = -1"},
      {"negative trick points", NTF_THROW, Throw([](CardsThrow& t) { t.nTrickPoints = -10; }), "nTrickPoints = -10"},

      {"start of chair 4", NTF_START_GAME, Body().Word(12, 4), "nChairNO = 4"},
      {"start of chair -1", NTF_START_GAME, Body().Word(12, -1), "nChairNO = -1"},
      {"a stranger offline", NTF_PLAYER_OFFLINE, Body().Word(0, 999), "user 999 is no player of the table"},

      {"a trump shown by chair 4", GM_SHOW_TRUMP, Body(sizeof(TrumpShowRecord)).Word(0, 4), "nChairNO = 4"},
      {"a trump of suit 4", GM_SHOW_TRUMP, Body(sizeof(TrumpShowRecord)).Word(4, 4), "nSuit = 4"},
      {"three jokers shown", GM_SHOW_TRUMP, Body(sizeof(TrumpShowRecord)).Word(8, 3), "nJokerCount = 3"},
      {"banker chair 4", GM_TRUMP_FIXED, Body().Word(0, 4).Word(4, 1), "nBanker = 4"},
      {"the banker's bottom card 108", GM_TRUMP_FIXED, Body(24).Word(20, 108), "anBottom[3] = 108"},
      {"a bury by chair -1", GM_BURY, Body(sizeof(BuryMessage)).Word(0, -1), "nChairNO = -1"},
      {"a buried card 1000", GM_BURY, Body(sizeof(BuryMessage)).Word(4, 1000), "anCards[0] = 1000"},
      {"a pick of 5 cards", GM_BOTTOM_PICKED, Body(sizeof(BottomPickRecord)).Word(4, 5), "nCount = 5"},
      {"a card list naming chair 4", GM_CARD_SYNC, Body(sizeof(CardSyncList)).Word(12 * 50 + 8, 4),
       "entries[50].nChairNO = 4"},
  };
}

TEST(NoticeChecks, AValueOutOfRangeRefusesTheNoticeWholeAndSaysWhich) {
  GameSession s(false, true);
  cardtable_test::LogCapture log;
  // One snapshot serves all cases, because no refused notice may change anything. A notice that
  // does leave a trace therefore makes the cases after it fail as well, so look at the first
  // failure.
  const Seen before(s);
  for (const BadCase& c : BadCases()) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(s.Notice(c.id, c.body), 0);  // reported to the server as failed
    // The id is part of the text because several notices share a reason: "nBoutCount = -1" is
    // expected for a begin, a table and a result notice. A reason without a value, such as
    // "nBaseScore", checks only which field was named.
    EXPECT_TRUE(log.Has("notice " + std::to_string(c.id) + " refused: " + c.refused)) << log.Text();
    EXPECT_TRUE(Seen(s) == before);
  }
}

// The same records with every value in range change the table: a round
// begins (its banner line in the chat), the table record is taken, a throw
// is shown and a result ends the round.
TEST(NoticeChecks, ValuesInRangeAreTaken) {
  // The steps below form one round on one session, and their order matters: the begin starts it,
  // the table record replaces its data, and the result ends it.
  GameSession s(false, true);
  cardtable_test::LogCapture log;
  CChatTextView* chat = s.app.GetSidePanel()->GetChatBox()->GetView();
  // Counted before the begin notice, so that the check below sees only growth and does not depend
  // on lines already in the chat.
  const std::int32_t lines = chat->GetElementCount();
  ASSERT_EQ(s.Notice(NTF_GAME_BEGIN, RecordBody(BeginRecord())), 1);
  EXPECT_TRUE(s.app.IsStateFlagSet());
  EXPECT_GT(chat->GetElementCount(), lines);  // the round's banner line
  EXPECT_EQ(s.app.GetPeMkTableView()->m_bRoundRunning, 1);
  ASSERT_EQ(s.Notice(NTF_TABLE_DATA, RecordBody(TableRecord())), 1);
  // The begin record carried round 1 and the table record carries round 3, so a 3 here can only
  // come from the second notice.
  EXPECT_EQ(s.app.GetGameData()->GetTableData().play.nBoutCount, 3);
  EXPECT_EQ(s.Notice(NTF_THROW, RecordBody(ThrowRecord(), kOneCardThrow)), 1);
  s.app.GetFrameWnd()->Tick();  // the view's queue shows the throw (and frees its copy)
  // The chair is the word at byte 12, the same place where the refused cases put 4 and -1.
  EXPECT_EQ(s.Notice(NTF_START_GAME, Body().Word(12, 3)), 1);
  // User 56 sits at this table, unlike user 999 of the refused case.
  EXPECT_EQ(s.Notice(NTF_PLAYER_OFFLINE, Body().Word(0, 56)), 1);
  EXPECT_EQ(s.Notice(GM_TRUMP_FIXED, Body().Word(0, 1).Word(4, 3)), 1);
  ASSERT_EQ(s.Notice(NTF_GAME_OVER, RecordBody(ResultRecord())), 1);
  // The flag was set by the begin notice, so finding it cleared shows that the result ended the
  // round.
  EXPECT_FALSE(s.app.IsStateFlagSet());
  // Checked last, so it covers the whole sequence: a refusal logged by any step above fails here,
  // with the log's text in the message.
  EXPECT_FALSE(log.Has("refused")) << log.Text();
}

}  // namespace
}  // namespace game_test
