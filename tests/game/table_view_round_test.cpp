// The game table's round flow: the one-second tick with its action at zero
// and the heartbeat, the chat lines of a start and of the round banner, the
// banner's reset, the players' notices, the three looks, the trick's
// captured points, the table's reset and the trump-first own hand.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/widgets/button.h"
#include "engine/widgets/rich_text_quote.h"
#include "platform/framework_utils.h"
#include "rules/table_messages.h"
#include "tests/game/round_view_fixture.h"

namespace game_test {
namespace {

using Actions = std::vector<std::string>;

// Packs 32-bit words into the raw bytes of a notice, in the machine's own byte order; Words({1})
// gives a 4-byte payload.
std::vector<std::uint8_t> Words(std::initializer_list<std::int32_t> words) {
  std::vector<std::uint8_t> bytes(words.size() * 4);
  std::memcpy(bytes.data(), words.begin(), bytes.size());
  return bytes;
}

// ---- the tick -----------------------------------------------------------------------------------

TEST_F(RoundViewTest, TickTableOfClockRoleAndAutoPlay) {
  // Each case starts the tick on a given clock value, lets some seconds pass and compares three
  // results: the actions logged, the heartbeats sent and the value left on the clock. It ends by
  // checking that ResetTable stops the tick.
  const struct {
    const char* what;
    // From 3, three ticks bring the clock to 0 and the next five are ticks at zero, so the
    // heartbeat falls on the eighth second. From 0, sixteen seconds hold the 5th and the 15th tick
    // at zero, hence two heartbeats but still one action.
    std::int32_t clock;
    bool lookOn, autoPlay, shown;
    int seconds;
    Actions actions;
    int heartbeats;
    std::int32_t clockAfter;
  } cases[] = {
      {"at 0: acts once, heartbeats on the 5th and 15th tick", 0, false, false, true, 16, {"act"}, 2, 0},
      {"an onlooker's table acts but sends no heartbeat", 0, true, false, true, 16, {"act"}, 0, 0},
      {"counts down, then acts; the 5th tick at zero beats", 3, false, false, true, 8, {"act"}, 1, 0},
      {"counting down sends nothing", 20, false, false, true, 15, {}, 0, 5},
      {"auto-play steps every second tick", 9, false, true, true, 4, {"step", "step"}, 0, 5},
      {"no auto-play step for an onlooker", 9, true, true, true, 4, {}, 0, 5},
      {"a hidden clock does nothing", 0, false, false, false, 16, {}, 0, 0},
      {"a stopped (negative) clock does nothing", -1, false, false, true, 16, {}, 0, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    requests.messages.clear();
    host.lookOn = c.lookOn;
    // In each case chair 0 is to throw and the throw button is up, so the results differ only
    // through the clock, the role and auto-play.
    Table().play.dwStatus = PEMK_STATUS_THROWING;
    Table().play.nCurrentChair = 0;
    NewRoundView();
    view->m_pBtnThrow->Show();
    view->StartTick();
    view->m_pClock->SetValue(c.clock);
    view->m_bAutoPlay = c.autoPlay ? 1 : 0;
    // Hidden after its value is set, so a clock standing at 0 is kept from acting by its
    // visibility alone.
    if (!c.shown) view->m_pClock->Hide();
    // This frame does not count as a clock second: with Seconds(4) after it, a clock of 9 is
    // expected to stand at 5.
    Tick();
    Seconds(c.seconds);
    EXPECT_EQ(view->actions, c.actions);
    EXPECT_EQ(requests.Count(GM_HEARTBEAT), c.heartbeats);
    EXPECT_EQ(view->m_pClock->GetValue(), c.clockAfter);
    view->ResetTable();  // cancels the tick
    // Counted after the reset, so that only actions of a tick still running could raise the number
    // in the next three seconds.
    const auto before = view->actions.size();
    Seconds(3);
    EXPECT_EQ(view->actions.size(), before) << "the cancelled tick still ran";
  }
}

// Sets the count of ticks at zero by hand and calls OnTimerTick directly, so heartbeats fall due
// (5th, 15th, 25th and 35th tick) without the seconds that normally lie between them. What is left
// to decide is the time since the last one sent.
TEST_F(RoundViewTest, HeartbeatsNeverTwiceWithinTwoSeconds) {
  NewRoundView();
  view->StartTick();
  view->m_pClock->SetValue(0);
  view->m_nClockZeroTicks = 4;  // the next tick is the 5th at zero
  view->OnTimerTick();
  EXPECT_EQ(requests.Count(GM_HEARTBEAT), 1);
  view->m_nClockZeroTicks = 14;  // the 15th comes without time passing
  view->OnTimerTick();
  EXPECT_EQ(requests.Count(GM_HEARTBEAT), 1);
  Tick(1000);
  view->m_nClockZeroTicks = 24;
  view->OnTimerTick();
  EXPECT_EQ(requests.Count(GM_HEARTBEAT), 1) << "one second is too soon";
  Tick(1000);
  view->m_nClockZeroTicks = 34;
  view->OnTimerTick();
  // Two seconds after the first heartbeat, though one second after the last refused one: a refused
  // heartbeat does not start the wait again.
  EXPECT_EQ(requests.Count(GM_HEARTBEAT), 2);
  EXPECT_TRUE(view->actions.empty()) << "only the first tick at zero acts";
}

// ---- chat lines ---------------------------------------------------------------------------------

TEST_F(RoundViewTest, StartAndBannerLinesByRoomWithNamesQuoted) {
  const std::string name = "<c=255>#r[x]";
  const std::string quoted = QuoteRichText(name);
  // If quoting left this name unchanged, the lines below could not tell a quoted name from a raw
  // one.
  ASSERT_NE(quoted, name);
  // The start line and the ready mark are expected outside a match only. The banner line names the
  // base score or the base silver by room, gives way to the round's name in a knockout, and is
  // missing in a replay.
  const struct {
    const char* what;
    bool silver, match;
    std::int32_t knockout;
    bool replay;
    Actions chat;
    int ready;
  } cases[] = {
      {"score room", false, false, 0, false,
       {"<c=8421504> " + quoted + " 已经开始\r\n", "\r\n<size=12>【第7局】基础分：<c=255>40<>分\r\n"}, 1},
      {"silver room", true, false, 0, false,
       {"<c=8421504> " + quoted + " 已经开始\r\n", "\r\n<size=12>【第7局】基础银：<c=255>900<>两\r\n"}, 1},
      {"match, knockout round 3", false, true, 3, false, {" <c=255><size=16>淘汰赛第三轮\r\n"}, 0},
      {"match before the knockout", false, true, 0, false, {"\r\n<size=12>【第7局】基础分：<c=255>40<>分\r\n"}, 0},
      {"a replay writes no banner", false, false, 0, true, {"<c=8421504> " + quoted + " 已经开始\r\n"}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    host.silverRoom = c.silver;
    host.match = c.match;
    host.knockout = c.knockout;
    host.replay = c.replay;
    host.names[2] = name;
    Table().play.nBoutCount = 7;
    // Both bases are filled in every case, so the printed 40 or 900 shows which field was read.
    Table().play.nBaseScore = 40;
    Table().play.nBaseSilver = 900;
    NewRoundView();
    RequestHead start{100 + 2, 7, 12, 2};
    view->OnGameStarted(&start, sizeof start);
    view->ShowRoundBanner();
    EXPECT_EQ(view->chat, c.chat);
    EXPECT_EQ(view->Board(2)->ready, c.ready);
  }
}

TEST_F(RoundViewTest, TheOwnStartIsWrittenTooAndAChairOffTheTableIsSkipped) {
  NewRoundView();
  // The chair is the record's last field. Of these four only chair 0 lies within 0 to 3, so one
  // line is expected in all.
  for (std::int32_t chair : {0, 4, -1, 77}) {
    RequestHead start{100, 7, 12, chair};
    view->OnGameStarted(&start, sizeof start);
  }
  EXPECT_EQ(view->chat, (Actions{"<c=8421504> player0 已经开始\r\n"}));
  EXPECT_EQ(view->Board(0)->ready, 1);
  view->OnGameStarted(nullptr, 0);
  // Zeroed, so its chair is 0, which is a valid one. Only the given length of 8 bytes can make the
  // view refuse this record.
  RequestHead shortRecord{};
  view->OnGameStarted(&shortRecord, 8);
  EXPECT_EQ(view->chat.size(), 1u);
}

// ---- banner -------------------------------------------------------------------------------------

TEST_F(RoundViewTest, BannerStartsTheRoundResetsTheTableAndDealsNext) {
  // The banner is shown over what an earlier trick left behind: points, a running tick and a
  // visible slogan. The deal is not part of the call itself but follows after the effect interval,
  // which is why the action list is compared once before time passes and again after.
  NewRoundView();
  Table().bout.nTrickPoints = 35;
  Table().play.nMatchFlag = 0;
  view->StartTick();
  view->m_pSlogan->Show();
  view->ShowRoundBanner();
  EXPECT_EQ(view->m_bRoundRunning, 1);
  EXPECT_FALSE(view->m_pSlogan->IsShown());
  EXPECT_EQ(Table().bout.nTrickPoints, 0) << "the trick state is reset";
  EXPECT_EQ(Table().play.dwStatus, PEMK_STATUS_DEALING);
  EXPECT_EQ(view->actions, (Actions{"hide-actions", "banker-marks"}));
  Tick();
  Tick(view->GetMinEffectInterval() + 5);
  EXPECT_EQ(view->actions.back(), "deal");

  // Without the zero word, no banker marks; an onlooker's table is cleared
  // and the result panel hidden.
  host.lookOn = true;
  Table().play.nMatchFlag = 1;
  NewRoundView();
  // The new view gets a small canvas as its result panel, since here it matters only that the
  // banner hides an existing panel.
  view->m_pResultPanel = view->CreateCanvas(10, 10, 0xFF00FF);
  view->m_pResultPanel->Show();
  view->m_pClock->Show();
  view->ShowRoundBanner();
  EXPECT_FALSE(view->m_pResultPanel->IsShown());
  EXPECT_FALSE(view->m_pClock->IsShown());
  EXPECT_EQ(std::count(view->actions.begin(), view->actions.end(), "banker-marks"), 0);
}

// ---- player notices -----------------------------------------------------------------------------

TEST_F(RoundViewTest, OfflineNoticesByChairAndRole) {
  // The record carries a user id, which the view has to turn into a chair: 100 sits at chair 0 and
  // 102 at chair 2. The same user 100 leads to a reply when he is the player himself and to an
  // offline mark when he is being watched.
  const struct {
    const char* what;
    std::int32_t user;
    bool lookOn;
    int replies;
    std::int32_t markedChair;  // -1: none
  } cases[] = {
      {"the own chair answers the server", 100, false, 1, -1},
      {"an onlooker's watched chair is marked", 100, true, 0, 0},
      {"another player is marked", 102, false, 0, 2},
      {"a user not at the table changes nothing", 999, false, 0, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    requests.messages.clear();
    host.lookOn = c.lookOn;
    NewRoundView();
    const auto record = Words({c.user});
    view->OnPlayerOffline(record.data(), static_cast<std::int32_t>(record.size()));
    EXPECT_EQ(requests.Count(GM_OFFLINE_REPLY), c.replies);
    for (std::int32_t chair = 0; chair < 4; ++chair)
      EXPECT_EQ(view->Board(chair)->IsOffline(), chair == c.markedChair ? 1 : 0) << chair;
    EXPECT_TRUE(view->chat.empty());
  }
}

// Unlike the offline notice, this message carries a chair. The clock takes that chair's nFirstWord
// (17) if it is the current chair; otherwise it is shown with its old 4.
TEST_F(RoundViewTest, AReturningPlayersClockIsSetOnlyOnHisTurn) {
  for (std::int32_t current : {1, 3}) {
    SCOPED_TRACE(current);
    NewRoundView();
    Table().play.nCurrentChair = current;
    Table().chairs[1].nFirstWord = 17;
    view->m_pClock->SetValue(4);
    view->Board(1)->ShowOffline(1);
    const auto payload = Words({1});
    view->OnPlayerMessage(static_cast<std::int32_t>(GM_PLAYER_BACK), payload.data(), 4);
    EXPECT_EQ(view->Board(1)->IsOffline(), 0);
    EXPECT_TRUE(view->m_pClock->IsShown());
    EXPECT_EQ(view->m_pClock->GetValue(), current == 1 ? 17 : 4);
    EXPECT_TRUE(view->chat.empty());
    // Back again without being away: nothing more.
    view->m_pClock->SetValue(4);
    // Chair 1 no longer has an offline mark, so the message is ignored. Without that rule the
    // clock would jump back to 17 in the pass where chair 1 is to play.
    view->OnPlayerMessage(static_cast<std::int32_t>(GM_PLAYER_BACK), payload.data(), 4);
    EXPECT_EQ(view->m_pClock->GetValue(), 4);
  }
  const auto offTable = Words({9});
  // Chair 9 and an empty message have no result to compare; the calls just have to return without
  // using a board that does not exist.
  view->OnPlayerMessage(static_cast<std::int32_t>(GM_PLAYER_BACK), offTable.data(), 4);
  view->OnPlayerMessage(static_cast<std::int32_t>(GM_PLAYER_BACK), nullptr, 0);
}

// ---- looks --------------------------------------------------------------------------------------

TEST_F(RoundViewTest, EachLookHidesTheOtherFirstAndEndsOnItsTime) {
  NewRoundView();
  // Two previous-trick cards (one of a chair off the table) and three
  // score-view cards, two of them with points (5 and king).
  for (std::int32_t i = 0; i < 2; ++i) {
    CCardGroup* card = view->m_pCards[i];
    card->m_nPlace = CP_LAST_TRICK;
    card->m_nCardId = 3 + i;
    // Chair 9 has no place on the table, so its card must stay hidden: the count below is 1, not
    // 2.
    card->m_nChair = i == 0 ? 1 : 9;
  }
  const std::int32_t scoreIds[] = {3, 11, 6};  // a 5, a king, a 8 of spades
  for (std::int32_t i = 0; i < 3; ++i) {
    view->m_pScoreCards[i]->m_nPlace = CP_SCORE_VIEW;
    view->m_pScoreCards[i]->m_nCardId = scoreIds[i];
  }
  view->ShowLastTrick();
  EXPECT_EQ(ShownCount(view->m_pCards, 108), 1);
  // One look locks the buttons of both, yet a direct call of the other still works and must first
  // take away what the running look shows.
  EXPECT_FALSE(view->m_pBtnLastThrow->IsInputEnabled());
  EXPECT_FALSE(view->m_pBtnKanFen->IsInputEnabled());
  view->ShowScoreCards();
  EXPECT_EQ(ShownCount(view->m_pCards, 108), 0) << "the score look hides the previous trick first";
  EXPECT_EQ(ShownCount(view->m_pScoreCards, 24), 2);
  view->ShowLastTrick();
  EXPECT_EQ(ShownCount(view->m_pScoreCards, 24), 0) << "the trick look hides the score cards first";
  EXPECT_EQ(ShownCount(view->m_pCards, 108), 1);
  Tick();
  // The previous trick stays for three seconds and the bottom cards below for five; each wait runs
  // 10 ms past the end.
  Tick(3010);
  EXPECT_EQ(ShownCount(view->m_pCards, 108), 0);
  EXPECT_TRUE(view->m_pBtnLastThrow->IsInputEnabled());

  view->ShowBottomCards();
  EXPECT_EQ(view->actions, (Actions{"reveal-bottom"}));
  EXPECT_FALSE(view->m_pBtnKanDi->IsInputEnabled());
  Tick();
  Tick(5010);
  EXPECT_TRUE(view->m_pBtnKanDi->IsInputEnabled());

  host.lookOn = true;
  view->ShowBottomCards();
  view->ShowScoreCards();
  view->ShowLastTrick();
  // The single entry is the reveal from before, so the onlooker's three calls added nothing.
  EXPECT_EQ(view->actions.size(), 1u);
  EXPECT_EQ(ShownCount(view->m_pScoreCards, 24) + ShownCount(view->m_pCards, 108), 0);
}

// ---- captured points ----------------------------------------------------------------------------

TEST_F(RoundViewTest, CapturedPointsCountOnlyScoringCardsAndStopAtTheListsEnd) {
  NewRoundView();
  view->m_pScoreNumber = Register(new ImageNumber);
  view->m_pScoreNumber->Create("digit_Clock", 2);
  view->AddCapturedCard(6);   // no points
  EXPECT_EQ(Table().bout.nTrickPointCount, 0);
  EXPECT_FALSE(view->m_pScoreNumber->IsShown());
  view->AddCapturedCard(3);   // 5 points
  // Within a suit the face is the id plus 2, so 3 is a five. The second deck starts at 54: 62 - 54
  // = 8 is a ten, and the total becomes 5 + 10 = 15.
  view->AddCapturedCard(62);  // a ten of the second deck
  EXPECT_EQ(Table().bout.nTrickPointCount, 2);
  EXPECT_EQ(Table().bout.nTrickPoints, 15);
  EXPECT_EQ(Table().bout.nTrickPointCards[1], 62);
  EXPECT_TRUE(view->m_pScoreNumber->IsShown());
  // The number is compared after a second of frames, which gives a display that counts up time to
  // reach the total.
  for (int i = 0; i < 10; ++i) Tick(100);
  EXPECT_EQ(view->m_pScoreNumber->GetValue(), 15);

  // Two decks hold 24 scoring cards (fives, tens and kings), which is the list's length. A king
  // arriving now must change neither the count nor the points, because points without a listed
  // card would make the two disagree.
  Table().bout.nTrickPointCount = 24;  // full
  view->AddCapturedCard(11);
  EXPECT_EQ(Table().bout.nTrickPointCount, 24);
  EXPECT_EQ(Table().bout.nTrickPoints, 15);
  // The count is used as an index into the list, so a value this far out must stop the write too,
  // not just the exact 24.
  Table().bout.nTrickPointCount = 1000;  // a count beyond the list from a record
  view->AddCapturedCard(11);
  EXPECT_EQ(Table().bout.nTrickPoints, 15);
}

// ---- reset --------------------------------------------------------------------------------------

TEST_F(RoundViewTest, ResetPutsTheRoundFieldsBackAndLeavesTheRest) {
  // Fills fields of the table, the trick and the chairs with values that differ from their reset
  // state, so that each check below proves a write or, for the base score and slot 5 of the trick
  // order, the lack of one.
  NewRoundView();
  TableData& t = Table();
  t.play.nBaseScore = 40;
  t.bout.nTrickOrder[0] = 2;
  t.bout.nTrickOrder[5] = 3;  // beyond the chairs: kept
  t.bout.throws[1].nCount = 3;
  t.bout.throws[1].nCards[0] = 9;
  t.bout.nLeadSuit = 2;
  t.bout.dwChairStatus[3] = 5;
  t.bout.nThrowCount = 3;
  t.bout.nTrickPoints = 20;
  t.bout.nTrickWinner = 1;
  t.bout.nTrickPointCards[0] = 3;
  t.bout.nTrickPointCount = 1;
  t.bout.nDefenderPointCards[4] = 11;
  t.bout.nDefenderPointCount = 5;
  t.chairs[2].nFirstWord = 30;
  t.chairs[2].nPointCards[0] = 3;
  view->m_nSweepAnchor = 4;
  view->m_pCards[5]->m_nPlace = CP_HAND;
  view->ResetTable();
  EXPECT_EQ(t.play.nBaseScore, 40);
  // Empty card, chair and suit entries become -1, because 0 is itself a valid chair and card id;
  // counts, points and status words go to 0.
  EXPECT_EQ(t.bout.nTrickOrder[0], -1);
  EXPECT_EQ(t.bout.nTrickOrder[5], 3);
  EXPECT_EQ(t.bout.throws[1].nCount, 0);
  EXPECT_EQ(t.bout.throws[1].nCards[0], -1);
  // The far end of the block, which this test did not write: the whole list is emptied, not just
  // the cards that nCount covered.
  EXPECT_EQ(t.bout.throws[1].nCards[63], -1);
  EXPECT_EQ(t.bout.nLeadSuit, -1);
  EXPECT_EQ(t.bout.dwChairStatus[3], 0u);
  EXPECT_EQ(t.bout.nThrowCount, 0);
  EXPECT_EQ(t.bout.nTrickPoints, 0);
  EXPECT_EQ(t.bout.nTrickWinner, -1);
  EXPECT_EQ(t.bout.nTrickPointCards[0], -1);
  EXPECT_EQ(t.bout.nTrickPointCount, 0);
  EXPECT_EQ(t.bout.nDefenderPointCards[4], -1);
  EXPECT_EQ(t.bout.nDefenderPointCount, 0);
  EXPECT_EQ(t.chairs[2].nFirstWord, 0);
  EXPECT_EQ(t.chairs[2].nPointCards[0], -1);
  EXPECT_EQ(view->m_nSweepAnchor, -1);
  EXPECT_EQ(view->m_pCards[5]->m_nPlace, CP_NONE);
  // Each card gets its own position in its pool as index and the pool's size as row count, 108 for
  // the table cards and 24 for the score cards.
  EXPECT_EQ(view->m_pCards[5]->m_nIndex, 5);
  EXPECT_EQ(view->m_pCards[5]->m_nRowCount, 108);
  EXPECT_EQ(view->m_apFlyingScoreCards[7]->m_nIndex, 7);
  EXPECT_EQ(view->m_pScoreCards[7]->m_nRowCount, 24);
}

TEST_F(RoundViewTest, ClearingParksTheCardsAndHidesTheRoundsObjects) {
  NewRoundView();
  view->m_pCards[3]->m_nPlace = CP_TRICK;
  view->m_pClock->Show();
  view->Board(1)->ShowReady();
  view->ClearTable();
  // Clearing leaves a card in CP_PARKED, whereas the reset puts it in CP_NONE; the two calls are
  // not interchangeable.
  EXPECT_EQ(view->m_pCards[3]->m_nPlace, CP_PARKED);
  EXPECT_FALSE(view->m_pClock->IsShown());
  EXPECT_EQ(view->actions, (Actions{"hide-actions"}));
}

// ---- the own hand -------------------------------------------------------------------------------

// The own hand of the given display keys (ids) in pool order from object 0, face up.
void HandOf(RoundView* view, const std::vector<std::int32_t>& keys) {
  // The index follows the order given, not the key, so an unsorted list leaves the sorting to the
  // code under test. UpdateDisplay comes last because it places the card from the fields set
  // before it.
  for (std::size_t i = 0; i < keys.size(); ++i) {
    CCardGroup* card = view->m_pCards[i];
    card->m_nChair = 0;
    card->m_nSeat = 0;
    card->m_nPlace = CP_HAND;
    card->m_nCardId = keys[i];
    card->m_nIndex = static_cast<std::int32_t>(i);
    card->m_nRowCount = static_cast<std::int32_t>(keys.size());
    card->m_bFaceUp = 1;
    card->UpdateDisplay();
  }
}

TEST_F(RoundViewTest, TrumpsFirstWithAGapUnlessTheTrumpSuitIsZero) {
  const struct {
    std::int32_t trumpSuit;
    // By falling key the order is 120, 101, 30, 5. Without a gap these take slots 0, 1, 2, 3; with
    // one, slot 2 stays empty after the trumps 120 and 101, so 30 moves to 3 and 5 to 4.
    std::vector<std::int32_t> indexes;  // of the keys 5, 120, 30, 101 in pool order
  } cases[] = {{0, {3, 0, 2, 1}}, {2, {4, 0, 3, 1}}, {-1, {4, 0, 3, 1}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.trumpSuit);
    NewRoundView();
    Table().play.nTrumpSuit = c.trumpSuit;
    HandOf(view, {5, 120, 30, 101});
    // Raised before the sorting, so the test sees whether arranging the hand drops the raise of 14
    // pixels.
    view->m_pCards[2]->Raise();
    view->ArrangeHandTrumpFirst();
    const CCardGroup* first = view->m_pCards[1];  // the highest key
    for (std::int32_t i = 0; i < 4; ++i) {
      const CCardGroup* card = view->m_pCards[i];
      EXPECT_EQ(card->m_nIndex, c.indexes[static_cast<std::size_t>(i)]) << i;
      // One card step per slot from the first card, a gap counting as a slot.
      EXPECT_DOUBLE_EQ(card->GetX(), first->GetX() + card->m_nIndex * card->GetHandStep()) << i;
      EXPECT_DOUBLE_EQ(card->GetY(), first->GetY() - (i == 2 ? 14 : 0)) << "a raised card keeps its raise: " << i;
    }
  }
}

// A card redrawn alone (raised by the clock's or auto-play's choice, after
// the own leading cards left the hand) stays over its own slot.
TEST_F(RoundViewTest, AHandCardRedrawnAloneStaysInItsSlotAfterTheHandShrank) {
  NewRoundView();
  Table().play.nTrumpSuit = 2;
  HandOf(view, {120, 115, 110, 40, 35, 30, 25, 20});
  view->ArrangeHandTrumpFirst();
  // The two leading trumps thrown: the hand laid out again and re-sorted, as
  // a shown throw does it.
  for (std::int32_t i : {0, 1}) view->m_pCards[i]->m_nPlace = CP_TRICK;
  // The hand is laid out again before the sorting so that both work on the six cards left: 110
  // takes slot 0, slot 1 is the gap, and 40 to 20 take slots 2 to 6.
  view->RelayoutHand(0);
  view->ArrangeHandTrumpFirst();
  std::vector<double> before;
  for (std::int32_t i = 2; i < 8; ++i) before.push_back(view->m_pCards[i]->GetX());
  const std::int32_t raised[] = {30, 35};
  // The cards are named by id, not by pool position: 30 and 35 are objects 5 and 4. Raising
  // redraws a card from its own fields, so index or row count values left from the eight-card hand
  // would show as a sideways jump.
  view->RaiseCards(raised, 2);
  for (std::int32_t i = 2; i < 8; ++i) {
    const CCardGroup* card = view->m_pCards[i];
    EXPECT_DOUBLE_EQ(card->GetX(), before[static_cast<std::size_t>(i - 2)]) << card->m_nCardId;
    EXPECT_EQ(card->m_bRaised, card->m_nCardId == 30 || card->m_nCardId == 35 ? 1 : 0);
  }
  // Left to right by key, one slot each, the gap after the trump.
  for (std::int32_t i = 3; i < 8; ++i)
    EXPECT_GT(view->m_pCards[i]->GetX(), view->m_pCards[i - 1]->GetX()) << view->m_pCards[i]->m_nCardId;
  // Every card where its own redraw puts it.
  for (std::int32_t i = 2; i < 8; ++i) {
    CCardGroup* card = view->m_pCards[i];
    const double x = card->GetX();
    // Redraws the unraised cards as well, so a card whose fields disagree with its place is found
    // even if nothing has touched it since the sorting.
    card->UpdateDisplay();
    EXPECT_DOUBLE_EQ(card->GetX(), x) << card->m_nCardId;
  }
}

// The answer is false as soon as one card in that chair's hand lies face down. An empty hand
// therefore counts as face up, and neither cards in the trick nor another chair's hand have a say.
TEST_F(RoundViewTest, HandFaceUpOnlyWhenNoCardLiesFaceDown) {
  NewRoundView();
  EXPECT_TRUE(view->AreHandCardsFaceUp(1)) << "an empty hand";
  for (std::int32_t i = 0; i < 3; ++i) {
    view->m_pCards[i]->m_nChair = 1;
    view->m_pCards[i]->m_nPlace = i == 2 ? CP_TRICK : CP_HAND;
    view->m_pCards[i]->m_bFaceUp = i == 2 ? 0 : 1;
  }
  EXPECT_TRUE(view->AreHandCardsFaceUp(1)) << "a face-down card off the hand does not count";
  view->m_pCards[1]->m_bFaceUp = 0;
  EXPECT_FALSE(view->AreHandCardsFaceUp(1));
  EXPECT_TRUE(view->AreHandCardsFaceUp(2));
}

}  // namespace
}  // namespace game_test
