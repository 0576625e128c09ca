// The table's events: notices to chat lines, marks and status; game
// messages from the right and a wrong sender; card viewing between a
// player and an onlooker.
#include <algorithm>
#include <memory>

#include "engine/core/sprite_object.h"
#include "engine/widgets/rich_text_quote.h"
#include "frame/frame_messages.h"
#include "frame/request_boxes.h"
#include "frame/system_info_box.h"
#include "tests/cardtable/table_cycle_fixture.h"

namespace cardtable_test {
namespace {

using Lines = std::vector<std::string>;

// A missing status sprite counts as not shown, so a board that has none reads as unmarked instead
// of crashing the test.
bool MarkShown(const CPlayerBoard* board) { return board->m_pStatusSprite && board->m_pStatusSprite->IsShown(); }

// A record of 32-bit words.
template <typename... W>
std::vector<std::int32_t> Words(W... w) {
  // The vector's data() stands in for a packed record, and callers pass the length in bytes: eight
  // words make 32, one word makes 4.
  return {static_cast<std::int32_t>(w)...};
}

// ---- notices ----

TEST_F(TableCycleTest, StartNoticesWriteTheNameQuotedAndShowTheReadyMark) {
  const std::string hostile = "<c=255>#r[face]";
  table_.players[2].name = hostile;
  const struct {
    const char* what;
    std::int32_t chair;
    bool match;
    Lines chat;
    // Not compared in the last row, because chair 6 has no board to look at.
    bool ready;
  } cases[] = {
      {"another chair", 2, false, {"<c=8421504> " + QuoteRichText(hostile) + " 已经开始\r\n"}, true},
      {"the own chair", 0, false, {}, true},
      {"match mode", 2, true, {}, false},
      {"a chair not of the table", 6, false, {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    table_.match = c.match;
    RecordingView* view = NewView();
    // The first word is the user id and the fourth the chair, and they must agree: chair 2 gives
    // user 102. Eight words match the 32 bytes passed below.
    const auto record = Words(100 + c.chair, 7, 12, c.chair, 0, 0, 0, 0);
    view->OnGameStarted(record.data(), 32);
    EXPECT_EQ(view->chat, c.chat);
    // Boards are indexed by seat, not by chair, so the chair is mapped first. Chair 6 is kept away
    // from the mapping and the array.
    CPlayerBoard* board = c.chair < 4 ? view->m_pBoards[view->GetSeat(c.chair)] : nullptr;
    if (board) {
      EXPECT_EQ(board->m_pStateAnim && board->m_pStateAnim->IsShown(), c.ready);
    }
  }
  // Without this check, a QuoteRichText that returned its input unchanged would still satisfy the
  // chat comparison, since both sides use it.
  EXPECT_EQ(QuoteRichText(hostile).find("<c=255>"), std::string::npos);
}

TEST_F(TableCycleTest, OfflineNoticesAnswerForTheOwnChairAndMarkOthers) {
  const struct {
    const char* what;
    std::int32_t user;
    bool lookOn;
    Lines chat;
    std::vector<std::uint32_t> sent;
    std::int32_t marked;  // chair whose offline mark shows, -1 none
  } cases[] = {
      {"another player", 102, false, {" <z=zv系统通知> <c=4953725>player2掉线了!\r\n"}, {}, 2},
      {"the own chair answers", 100, false, {}, {GM_OFFLINE_REPLY}, -1},
      {"an onlooker's own chair", 100, true, {" <z=zv系统通知> <c=4953725>player0掉线了!\r\n"}, {}, 0},
      {"not a player", 555, false, {}, {}, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The request recorder is shared by the cases, so ids sent in an earlier one would show up
    // here. The chat needs no clearing because the view is new.
    requests_.messages.clear();
    table_.lookOn = c.lookOn;
    RecordingView* view = NewView();
    const auto record = Words(c.user);
    view->OnPlayerOffline(record.data(), 4);
    EXPECT_EQ(view->chat, c.chat);
    EXPECT_EQ(requests_.Ids(), c.sent);
    // All four boards are read, so a mark on the wrong board fails as well as a missing one. With
    // marked at -1 no chair matches and each board must report 0.
    for (std::int32_t chair = 0; chair < 4; ++chair)
      EXPECT_EQ(view->m_pBoards[view->GetSeat(chair)]->IsOffline(), chair == c.marked ? 1 : 0);
  }
}

TEST_F(TableCycleTest, PlayerBackClearsTheMarkAndRestoresTheCurrentClock) {
  table_.data.current = 3;
  RecordingView* view = NewView();
  // 17 is the value the clock must take up once chair 3, the current one, is back.
  view->seatRecords[3][3] = 17;
  auto back = Envelope(GM_PLAYER_BACK, 103, {3});
  view->OnGameMessage(back.data(), static_cast<std::int32_t>(back.size()));
  EXPECT_TRUE(view->chat.empty()) << "no mark, no line";

  // The same bytes are delivered again with the mark now on, so the mark alone accounts for the
  // chat line that follows.
  view->m_pBoards[view->GetSeat(3)]->ShowOffline(1);
  view->OnGameMessage(back.data(), static_cast<std::int32_t>(back.size()));
  EXPECT_EQ(view->chat, (Lines{" <z=zv系统通知> <c=16150832>player3重新回到了游戏!\r\n"}));
  EXPECT_EQ(view->m_pBoards[view->GetSeat(3)]->IsOffline(), 0);
  EXPECT_TRUE(view->m_pClock->IsShown());
  EXPECT_EQ(view->m_pClock->GetValue(), 17);
}

TEST_F(TableCycleTest, GameMessagesActOnlyFromThePlayerOfTheNamedChair) {
  const struct {
    const char* what;
    std::uint32_t id;
    std::int32_t sender;
    std::vector<std::int32_t> payload;
    // Since -1 means "leave the length as Envelope wrote it", it cannot itself be tested as a
    // declared length; the negative case uses -8.
    std::int32_t declaredLength;  // -1: the payload's
    bool autoPlayMark;            // chair 2's board
  } cases[] = {
      {"the player of the chair", GM_AUTOPLAY_ON, 102, {2}, -1, true},
      {"another player", GM_AUTOPLAY_ON, 101, {2}, -1, false},
      {"an unknown user", GM_AUTOPLAY_ON, 999, {2}, -1, false},
      {"a chair outside the table", GM_AUTOPLAY_ON, 102, {9}, -1, false},
      {"no payload", GM_AUTOPLAY_ON, 102, {}, -1, false},
      {"a length past the record", GM_AUTOPLAY_ON, 102, {2}, 400, false},
      {"a negative length", GM_AUTOPLAY_ON, 102, {2}, -8, false},
      {"an id outside both ranges", 19840333, 102, {2}, -1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RecordingView* view = NewView();
    auto bytes = Envelope(c.id, c.sender, c.payload);
    // Only the length inside the header is changed, while the size passed to the view stays the
    // real one, so the two disagree: 400 declared against a single 4-byte word. The header is
    // copied out and back because a byte buffer promises no alignment for it.
    if (c.declaredLength != -1) {
      GameMessageHeader head;
      std::memcpy(&head, bytes.data(), sizeof head);
      head.nDataLength = c.declaredLength;
      std::memcpy(bytes.data(), &head, sizeof head);
    }
    view->OnGameMessage(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    // Chair 2's board is checked even when the payload names chair 9 or nothing, so a message that
    // falls through to the wrong board is caught for that chair.
    EXPECT_EQ(MarkShown(view->m_pBoards[view->GetSeat(2)]), c.autoPlayMark);
  }
}

TEST_F(TableCycleTest, OwnAutoPlayCannotBeSwitchedOnByAnotherClient) {
  RecordingView* view = NewView();
  // Chair 0 belongs to user 100, so sender 101 names a chair that is not its own. The second
  // message differs in the sender alone.
  auto forged = Envelope(GM_AUTOPLAY_ON, 101, {0});
  view->OnGameMessage(forged.data(), static_cast<std::int32_t>(forged.size()));
  EXPECT_EQ(view->m_bAutoPlay, 0);
  auto own = Envelope(GM_AUTOPLAY_ON, 100, {0});
  view->OnGameMessage(own.data(), static_cast<std::int32_t>(own.size()));
  EXPECT_EQ(view->m_bAutoPlay, 1);
  // The whole chat is compared after both messages, which also shows that the first one wrote no
  // line.
  EXPECT_EQ(view->chat, (Lines{" <m=zv系统通知> #r游戏托管已启动,单击鼠标解除!\r\n"}));
}

TEST_F(TableCycleTest, GameMessagesWithWaitHandTheirReplyToTheDispatcher) {
  RecordingView* view = NewView();
  requests_.waitResult = 42;
  // The five bytes here are where the 5 in the expected notice comes from.
  requests_.waitReply = {1, 2, 3, 4, 5};
  EXPECT_EQ(view->SendGameMessage(GM_HEARTBEAT, 0, nullptr, 1), 42);
  EXPECT_EQ(table_.notices, (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{NTF_GAME_MESSAGE, 5}}));
  // With an empty reply the result is still returned but no notice is raised, so the count stays
  // at 1.
  requests_.waitReply.clear();
  EXPECT_EQ(view->SendGameMessage(GM_HEARTBEAT, 0, nullptr, 1), 42);
  EXPECT_EQ(table_.notices.size(), 1u);
  EXPECT_EQ(view->SendGameMessage(GM_HEARTBEAT, 0, nullptr, 0), 10);
  // This comes last because no later send can reach the recorder. A table without a request object
  // yields 10100 instead of the 10 of a plain send.
  table_.requests = nullptr;
  EXPECT_EQ(view->SendGameMessage(GM_HEARTBEAT, 0, nullptr, 0), 10100);
}

TEST_F(TableCycleTest, GameBeginBannerByModeAndRoom) {
  const struct {
    const char* what;
    bool match, replay, silver;
    std::int32_t knockout;
    Lines chat;
  } cases[] = {
      {"score room", false, false, false, 0,
       {"\r\n<c=16711680><size=16><第12桌,第0局>\r\n", "\r\n<size=12>【第0局】基础分：<c=255>0<>分\r\n"}},
      {"silver room", false, false, true, 0,
       {"\r\n<c=16711680><size=16><第12桌,第0局>\r\n", "\r\n<size=12>【第0局】基础银：<c=255>0<>两\r\n"}},
      {"knockout round 3", true, false, false, 3, {" <c=255><size=16>淘汰赛第三轮\r\n"}},
      {"knockout round 12", true, false, false, 12, {" <c=255><size=16>淘汰赛第十二轮\r\n"}},
      {"knockout round above twenty", true, false, false, 21, {" <c=255><size=16>淘汰赛第N轮\r\n"}},
      {"replay writes nothing", false, true, false, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    table_.match = c.match;
    table_.replay = c.replay;
    table_.silverRoom = c.silver;
    table_.knockout = c.knockout;
    RecordingView* view = NewView();
    // Shown beforehand so that hiding it can be observed; the card dealt next serves the reset
    // check in the same way.
    view->m_pSlogan->Show();
    // The last argument is the first card index used, so card id 4 lands in m_pCards[3], the one
    // examined below.
    DealTo(view, 1, {4}, 3);
    view->ShowRoundBanner();
    EXPECT_EQ(view->chat, c.chat);
    // These checks apply to all the rows: a replay writes no chat but still hides the slogan,
    // resets the table and shows the shuffle.
    EXPECT_FALSE(view->m_pSlogan->IsShown());
    EXPECT_EQ(view->m_pCards[3]->m_nPlace, CP_NONE) << "the table is reset";
    EXPECT_TRUE(view->m_pShuffleAnim->IsShown());
  }
}

TEST_F(TableCycleTest, StatusNoticeRefreshesTheBoardAndPlacesTheStartAgain) {
  for (bool waiting : {false, true}) {
    SCOPED_TRACE(waiting);
    table_.stateFlag = waiting;
    RecordingView* view = NewView();
    // An arbitrary spot that tells the outcomes apart: x becomes 320 if the button is placed again
    // and stays 5 if it is left alone.
    view->m_pBtnStartGame->MoveTo(5, 5);
    const auto record = Words(103, 3, 0);
    // As the notice handler relays it: the body and its length.
    const auto relay = [&](std::int32_t length) {
      // The body's address and its length travel as the two event parameters. The body never
      // changes, so relay(4) tests a short length over otherwise good data.
      view->OnEvent(MakeEvent(0, FMSG_NOTICE_211430, reinterpret_cast<EventParam>(record.data()), length));
    };
    relay(12);
    EXPECT_EQ(view->BoardAt(view->GetSeat(3))->refreshes,
              (std::vector<std::pair<std::int32_t, std::int32_t>>{{1, waiting ? 0 : 1}}));
    EXPECT_EQ(view->sounds.back(), "Snd_msg");
    EXPECT_EQ(view->m_pBtnStartGame->GetX(), waiting ? 5 : 320);
    relay(4);  // too short: nothing
    // The count is still 1 from the full-length call, so the short one added no refresh.
    EXPECT_EQ(view->BoardAt(view->GetSeat(3))->refreshes.size(), 1u);
  }
}

TEST_F(TableCycleTest, MatchScoresOnEveryBoardOrTheOwnOnly) {
  using Values = std::vector<std::pair<std::int32_t, std::int32_t>>;
  table_.hasScores = true;
  table_.scores.common = 300;
  // The shift by one makes an entry's index differ from its user's chair, so values must be placed
  // by user id. Entry 3, for example, is {100, 30}, and chair 0's board expects {30, 300}.
  for (std::int32_t i = 0; i < 4; ++i) table_.scores.entries[i] = {100 + (i + 1) % 4, 10 * i};
  table_.scores.flag = 1;
  RecordingView* view = NewView();
  view->ShowMatchScores();
  // Entry i names the user of chair (i + 1) mod 4.
  for (std::int32_t i = 0; i < 4; ++i)
    EXPECT_EQ(view->BoardAt(view->GetSeat((i + 1) % 4))->matchValues, (Values{{10 * i, 300}}));

  // A user without a chair stops the walk there.
  table_.scores.entries[1].userId = 999;
  view = NewView();
  view->ShowMatchScores();
  // Entry 0 is written before the unknown user is met. Entry 2 names chair 3, a valid user, yet
  // that board stays empty: the walk ends at the unknown user and does not skip over it.
  EXPECT_EQ(view->BoardAt(view->GetSeat(1))->matchValues, (Values{{0, 300}}));
  EXPECT_TRUE(view->BoardAt(view->GetSeat(3))->matchValues.empty());

  table_.scores.flag = 0;
  view = NewView();
  view->ShowMatchScores();
  // The 0 equals the value in entry 0, which names user 101. It is not the 30 that entry 3 holds
  // for user 100.
  EXPECT_EQ(view->BoardAt(0)->matchValues, (Values{{0, 300}}));
  EXPECT_TRUE(view->BoardAt(1)->matchValues.empty());
}

// ---- card viewing ----

TEST_F(TableCycleTest, AskingToSeeCardsOnlyAsAnOnlookerOfARunningGameAndOnceIn15Seconds) {
  table_.lookOn = true;
  table_.data.status = TS_PLAYING_GAME;
  RecordingView* view = NewView();
  view->OnEvent(MakeEvent(view->GetId(), 80000166, 0, 0));
  EXPECT_EQ(requests_.asks, 1);
  EXPECT_EQ(view->chat, (Lines{" <c=2906200>请求player0给我看牌\r\n"}));
  EXPECT_FALSE(view->m_pBtnAskCardView->IsInputEnabled());
  // The steps straddle the pause: 14000 ms leaves the button off, and 1100 more makes 15100, just
  // past 15 seconds.
  Tick();
  Tick(14000);
  EXPECT_FALSE(view->m_pBtnAskCardView->IsInputEnabled());
  Tick(1100);
  EXPECT_TRUE(view->m_pBtnAskCardView->IsInputEnabled());

  const struct {
    bool lookOn, random, playing;
  } refused[] = {{false, false, true}, {true, true, true}, {true, false, false}};
  // Each row breaks one condition: not an onlooker, a random room, no game running. The button is
  // enabled again by now, so the pause does not explain the refusals.
  for (const auto& c : refused) {
    table_.lookOn = c.lookOn;
    table_.randomRoom = c.random;
    table_.data.status = c.playing ? TS_PLAYING_GAME : TS_WAITING_START;
    view->AskToSeeCards();
  }
  EXPECT_EQ(requests_.asks, 1);
}

TEST_F(TableCycleTest, AllowListsTakeNoMoreIdsThanTheirPlacesAndTheRecordHold) {
  const struct {
    const char* what;
    std::int32_t count;
    std::int32_t idsInRecord;
    std::int32_t hand;
    bool shown;
    int mismatches;
  } cases[] = {
      {"a matching hand", 3, 3, 3, true, 0},
      {"count above the record", 1000, 3, 3, true, 0},
      {"count above the places", 100, 70, 64, true, 0},
      {"negative count dropped", -5, 3, 3, false, 0},
      {"fewer ids than the hand", 2, 2, 3, false, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Boxes are counted per case, and the shared list would carry over a mismatch box from an
    // earlier one.
    boxes_.clear();
    table_.lookOn = true;
    table_.ownChair = 1;
    RecordingView* view = NewView();
    // The id -1 is a card whose face the onlooker does not know; a matching list replaces these.
    DealTo(view, 1, std::vector<std::int32_t>(static_cast<std::size_t>(c.hand), -1), 0);
    std::vector<std::int32_t> record = {101, 1, c.count};
    // The remainder keeps ids within 0 to 53, so a long list repeats: the 55th id is 0 again. In
    // the 70-id case a hand of 64 must match, so the list has to be cut at 64, below both the
    // declared 100 and the 70 present.
    for (std::int32_t i = 0; i < c.idsInRecord; ++i) record.push_back(i % 54);
    view->m_pBtnAskCardView->Show();
    view->OnAllowView(record.data(), static_cast<std::int32_t>(record.size() * 4));
    EXPECT_EQ(view->IsWatchedHandShown(), c.shown ? 1 : 0);
    EXPECT_EQ(static_cast<int>(boxes_.size()), c.mismatches);
    // The button disappears even when the hand does not match. It stays for the negative count,
    // which shows that such a record is dropped before anything is changed.
    EXPECT_EQ(view->m_pBtnAskCardView->IsShown(), c.count < 0);
  }
}

// Two clients of one table joined as the server joins them: the onlooker's
// ask reaches the player, the answer reaches both, an allowed onlooker gets
// the hand.
class Relay : public CardTableRequests {
 public:
  // The views are held as references to the fixture's pointers, so a view assigned later is the
  // one reached. The hand is a copy.
  Relay(RecordingView*& player, RecordingView*& onlooker, std::vector<std::int32_t> hand)
      : player_(player), onlooker_(onlooker), hand_(std::move(hand)) {}
  std::int32_t SendGameMessage(std::uint32_t, std::uint32_t, const void*) override { return 10; }
  std::int32_t SendGameMessageWait(std::uint32_t, std::uint32_t, const void*, std::int32_t*,
                                   std::vector<std::uint8_t>*) override {
    return 10;
  }
  // The player's handler runs inside the onlooker's call, so the request box already exists when
  // AskToSeeCards returns.
  std::int32_t SendAskViewCards() override {
    const ViewCardsAsk ask{200, 7, 12, 1, {}};
    player_->OnAskViewCards(&ask, sizeof ask);
    return 10;
  }
  // The answer goes to the onlooker before the hand, and a refusal returns without sending one.
  // The player is not called here, so the line in its own chat has to come from its own view.
  std::int32_t SendAnswerViewCards(std::int32_t asker, std::int32_t allow) override {
    const ViewCardsAnswer answer{{101, 7, 12, 1}, asker, allow, {}};
    onlooker_->OnViewCardsAnswer(&answer, sizeof answer);
    if (!allow) return 10;
    std::vector<std::int32_t> record = {101, 1, static_cast<std::int32_t>(hand_.size())};
    record.insert(record.end(), hand_.begin(), hand_.end());
    // For the fixture's hand the payload is {101, 1, 3, 3, 20, 41}: user, chair, count, then the
    // ids. Sender 101 is the player of chair 1, as the sender check requires.
    const auto bytes = Envelope(GM_ALLOW_VIEW, 101, record);
    onlooker_->OnGameMessage(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    return 10;
  }

 private:
  RecordingView*& player_;
  RecordingView*& onlooker_;
  std::vector<std::int32_t> hand_;
};

// Holds one view per client, each on its own host and both at chair 1. User id and the onlooker
// flag tell them apart. A test calls Start first, then lets the onlooker ask, then calls Answer.
class CardViewingTest : public TableCycleTest {
 protected:
  CardViewingTest() {
    for (CycleHost* h : {&playerHost_, &lookerHost_}) {
      h->players = table_.players;
      h->lookers = {BoardPlayer{"looker", 7, 200}};
      h->data.status = TS_PLAYING_GAME | TS_WAITING_THROW;
      h->requests = nullptr;
    }
    playerHost_.ownChair = 1;
    playerHost_.userId = 101;
    lookerHost_.ownChair = 1;
    lookerHost_.userId = 200;
    lookerHost_.lookOn = true;
    AddImage("figure7_1", 16, 16);
  }
  // Answers the player's request box as a click on the button would.
  void Answer(bool allow) {
    // Exactly one box must be open, so a test that answers twice clears the list in between. A
    // failed assertion here leaves this helper but not the calling test.
    ASSERT_EQ(playerHost_.boxes.size(), 1u);
    SceneObject* box = playerHost_.boxes.back();
    box->OnEvent(MakeEvent(box->GetId(), allow ? SYSBOX_OK : SYSBOX_CANCEL, 0, 0));
    Tick();
  }
  void Start() {
    player_ = NewRecordingView(playerHost_);
    onlooker_ = NewRecordingView(lookerHost_);
    DealTo(player_, 1, hand_, 0);
    // The player's cards start face up and the onlooker's are -1, so a test can see which side an
    // answer changed.
    for (std::int32_t i = 0; i < 3; ++i) player_->m_pCards[i]->m_bFaceUp = 1;
    DealTo(onlooker_, 1, {-1, -1, -1}, 0);
    relay_ = std::make_unique<Relay>(player_, onlooker_, hand_);
    // The views reach the relay through the GetCardRequests override, so the plain requests
    // pointer stays null.
    playerHost_.requests = lookerHost_.requests = nullptr;
    playerHost_.relay = lookerHost_.relay = relay_.get();
  }

  struct RelayHost : CycleHost {
    CardTableRequests* GetCardRequests() override { return relay; }
    CardTableRequests* relay = nullptr;
  };
  RelayHost playerHost_, lookerHost_;
  std::vector<std::int32_t> hand_ = {3, 20, 41};
  RecordingView* player_ = nullptr;
  RecordingView* onlooker_ = nullptr;
  std::unique_ptr<Relay> relay_;
};

TEST_F(CardViewingTest, AnAllowedOnlookerSeesTheHandAndBothSeeTheAnswer) {
  Start();
  onlooker_->AskToSeeCards();
  EXPECT_EQ(player_->sounds.back(), "SndHi");
  Answer(true);
  EXPECT_EQ(player_->chat, (Lines{" <c=2906200>player1允许looker看牌 \r\n"}));
  // The last line is taken because the onlooker's chat already holds the line from its own ask,
  // while the player's has just this one.
  EXPECT_EQ(onlooker_->chat.back(), " <c=2906200>player1允许looker看牌 \r\n");
  EXPECT_TRUE(onlooker_->IsWatchedHandShown());
  EXPECT_FALSE(onlooker_->m_pBtnAskCardView->IsShown());
  std::vector<std::int32_t> seen;
  for (std::int32_t i = 0; i < 3; ++i) seen.push_back(onlooker_->m_pCards[i]->m_nCardId);
  // The order of the cards on the table is not part of the check. hand_ is already ascending, so
  // it is compared as it is.
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen, hand_);
  EXPECT_FALSE(player_->IsWatchedHandShown()) << "a player watches no hand";
}

TEST_F(CardViewingTest, ARefusedOnlookerSeesTheHandTurnDown) {
  Start();
  onlooker_->AskToSeeCards();
  // The hand has to be shown first, or the refusal would have nothing to turn down.
  Answer(true);
  ASSERT_TRUE(onlooker_->IsWatchedHandShown());
  playerHost_.boxes.clear();
  onlooker_->AskToSeeCards();
  Answer(false);
  EXPECT_EQ(player_->chat.back(), " <c=2906200>player1禁止looker看牌 \r\n");
  EXPECT_FALSE(onlooker_->IsWatchedHandShown());
  // The ids return to -1, so the faces are forgotten and not merely hidden.
  for (std::int32_t i = 0; i < 3; ++i) EXPECT_EQ(onlooker_->m_pCards[i]->m_nCardId, -1);
  // The player's own hand stays as it was.
  EXPECT_TRUE(player_->m_pCards[0]->m_bFaceUp);
}

TEST_F(CardViewingTest, AHandShownForAnotherChairIsDropped) {
  Start();
  // Sender, user and chair agree with each other, so the sender check does not explain the drop.
  // The reason is that the onlooker watches chair 1 and the record names chair 2.
  const auto bytes = Envelope(GM_ALLOW_VIEW, 102, {102, 2, 3, 3, 20, 41});
  onlooker_->OnGameMessage(bytes.data(), static_cast<std::int32_t>(bytes.size()));
  // The missing sound shows that the record was dropped early, not handled and then left
  // undisplayed.
  EXPECT_EQ(std::find(onlooker_->sounds.begin(), onlooker_->sounds.end(), "Snd_allowview"), onlooker_->sounds.end());
  EXPECT_FALSE(onlooker_->IsWatchedHandShown());
}

TEST_F(CardViewingTest, AnAskFromAnUnknownUserShowsNoBox) {
  Start();
  // The fields match the relay's ask except for the id 555, which belongs to neither a player nor
  // an onlooker on this host.
  const ViewCardsAsk ask{555, 7, 12, 1, {}};
  player_->OnAskViewCards(&ask, sizeof ask);
  EXPECT_TRUE(playerHost_.boxes.empty());
}

}  // namespace
}  // namespace cardtable_test
