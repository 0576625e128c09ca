/*
 * Checks how CCardTableView places its objects, maps chairs to seats, shows players, applies the
 * team, phase and trump rules and compares a hand with a given list. The fixture holds a host
 * whose fields a case fills, and NewView builds a view on it and keeps it in view_. Chair count
 * and own chair are set before NewView where boards matter, since the boards are made for those
 * seats. Rules, banker and status are asked of the host at each call, so those tests change them
 * under a standing view. Mismatch messages are collected in boxes_ for comparison.
 */
#include "cardtable/card_table_view.h"

#include <vector>

#include "engine/core/sprite_object.h"
#include "engine/widgets/image_text_label.h"
#include "platform/platform_records.h"
#include "rules/card_functions.h"
#include "tests/cardtable/deck_ids.h"
#include "tests/cardtable/table_view_fixture.h"

namespace cardtable_test {
namespace {

// ---- layout ----

#define EXPECT_AT(object, ex, ey)        \
  do {                                   \
    ASSERT_NE((object), nullptr);        \
    EXPECT_DOUBLE_EQ((object)->GetX(), (ex)); \
    EXPECT_DOUBLE_EQ((object)->GetY(), (ey)); \
  } while (0)

TEST_F(TableViewTest, LayoutFollowsTheAreaAndAResizeMovesEverythingWithoutNewObjects) {
  // The last two rows stand on either side of the limit: 1420 - 20 is 1400 and still the normal
  // layout, 1421 - 20 is 1401 and the large one. The offset origins 20 and 10 catch a formula that
  // forgets to add the area's left or top.
  const struct {
    WidgetArea area;
    std::int32_t large;       // large-layout flag
    std::int32_t cardH;       // large card height of the size class
    std::int32_t smallW;      // small card width
  } cases[] = {
      {{0, 0, 640, 480}, 0, 96, 50},
      {{0, 0, 1000, 700}, 0, 96, 50},
      {{20, 10, 1420, 910}, 0, 110, 50},  // exactly 1400 wide
      {{20, 10, 1421, 910}, 1, 132, 71},
  };
  // Makes chair 2 the current one, so the clock is expected at the top board further down.
  host_.data.current = 2;
  NewView(cases[0].area);
  // Counted once after the first layout. Each later SetArea must leave the number as it is, which
  // proves that a resize moves the objects and does not build a second set.
  const std::uint32_t objects = objects_->GetObjectCount();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.area.right - c.area.left);
    view_->SetArea(c.area);
    // Kept as doubles for the comparison, but the halves below are cut to whole numbers first, as
    // the view does. A width of 1401 gives 700, so mid is 720 and not 720.5.
    const double L = c.area.left, T = c.area.top, W = c.area.right - c.area.left, H = c.area.bottom - c.area.top;
    EXPECT_EQ(host_.large, c.large);
    EXPECT_EQ(view_->GetIntSetting(SETTING_LARGE_CARD_H), c.cardH);
    EXPECT_EQ(view_->GetIntSetting(SETTING_SMALL_CARD_W), c.smallW);
    EXPECT_EQ(view_->GetIntSetting(SETTING_BOARD_HEIGHT), 29);
    EXPECT_EQ(view_->GetIntSetting(SETTING_OWN_NAME_COLOUR), 4227072);
    // Every card of the pool took the new size class.
    for (CCardGroup* card : view_->m_pCards) ASSERT_EQ(card->m_nLargeH, c.cardH);
    const double mid = L + static_cast<std::int32_t>(W) / 2;
    EXPECT_AT(view_->m_pBackground, mid, T + static_cast<std::int32_t>(H) / 2);
    // Boards at the four sides: bottom, left, top, right.
    EXPECT_AT(view_->m_pBoards[0], mid, T + H - 14);
    // The left board stands 13 from its edge while the other three stand 14 from theirs.
    EXPECT_AT(view_->m_pBoards[1], L + 13, T + static_cast<std::int32_t>(H) / 2);
    EXPECT_AT(view_->m_pBoards[2], mid, T + 14);
    EXPECT_AT(view_->m_pBoards[3], L + W - 14, T + static_cast<std::int32_t>(H) / 2);
    // Three quarters of the height, multiplied before it is divided and then cut: 3 * 480 / 4 is
    // 360.
    EXPECT_AT(view_->m_pBtnStartGame, mid, T + static_cast<std::int32_t>(3 * H) / 4);
    // Measured upward from the bottom edge, with the large card height and the board's 29 in it,
    // so the buttons rise when the cards grow. 480 - 96 - 30 - 29 - 15 is 310; in the large layout
    // it is 910 - 132 - 30 - 29 - 15, or 704.
    const double throwY = T + H - c.cardH - 30 - 29 - 15;
    // The two stand 41 to either side of the middle, at the same height as the set-bottom button
    // between them.
    EXPECT_AT(view_->m_pBtnThrow, mid + 41, throwY);
    EXPECT_AT(view_->m_pBtnRemind, mid - 41, throwY);
    EXPECT_AT(view_->m_pBtnSetBottom, mid, T + H - 29 - c.cardH - 30 - 15);
    EXPECT_AT(view_->m_pBtnKanDi, L + 30, T + H - 17);
    EXPECT_AT(view_->m_pBtnAutoPlay, L + W - 30, T + H - 17);
    // The buttons in the right corner stack upward in steps of 24 from the auto-play button.
    EXPECT_AT(view_->m_pBtnKanFen, L + W - 30, T + H - 17 - 24);
    EXPECT_AT(view_->m_pBtnLastThrow, L + W - 30, T + H - 17 - 48);
    EXPECT_AT(view_->m_pBtnCheckResult, L + 107, T + H - 18);
    EXPECT_AT(view_->m_pBtnAskCardView, L + 35, T + H - 20);
    // The clock stands where the current chair's board puts it.
    const BoardPoint clock = view_->m_pBoards[2]->GetClockPosition(0);
    EXPECT_AT(view_->m_pClock, clock.x, clock.y);
    EXPECT_EQ(objects_->GetObjectCount(), objects);
  }
}

TEST_F(TableViewTest, ShuffleArtFollowsTheViewWidth) {
  // What decides is the width of the paint surface, not of the view's area, which is 800 in both
  // rounds. 1600 still takes the normal art, 1601 the other. The surface is resized before the
  // view is built.
  for (const auto& [viewWidth, name] : {std::pair{1600, "animation_shuffle"}, std::pair{1601, "放大版_animation_shuffle"}}) {
    paint_->Resize(viewWidth, 900);
    CCardTableView* view = NewView({0, 0, 800, 600});
    ASSERT_NE(view->m_pShuffleAnim, nullptr);
    // The animation's width tells which of the two pictures was loaded.
    EXPECT_EQ(view->m_pShuffleAnim->GetWidth(), Image(name).width) << viewWidth;
  }
}

TEST_F(TableViewTest, ThreeChairsHaveThreeBoardsAndTheThirdAtTheRightEdge) {
  // With three chairs no one sits opposite. Seat 2 moves from the top to the right edge, at 886,
  // 300 here, and the fourth entry stays null, so code that walks the boards must expect a null.
  host_.chairs = 3;
  NewView({0, 0, 900, 600});
  EXPECT_EQ(view_->m_nPlayerCount, 3);
  for (int seat = 0; seat < 3; ++seat) EXPECT_NE(view_->m_pBoards[seat], nullptr) << seat;
  EXPECT_EQ(view_->m_pBoards[3], nullptr);
  EXPECT_AT(view_->m_pBoards[2], 900 - 14, 300);
}

// A skin without the view's pictures and buttons: the view is built and
// laid out without them.
class BareTableTest : public CardTableTest {};

TEST_F(BareTableTest, MissingSkinImagesLeaveObjectsOutAndTheLayoutSkipsThem) {
  // The base fixture here registers no skin pictures for the view, so the pointers checked below
  // stay null while the calls that would place those objects must still return.
  FakeTableHost host;
  auto* view = Register(new CCardTableView(host));
  view->SetArea({0, 0, 800, 600});
  EXPECT_EQ(view->m_pBackground, nullptr);
  EXPECT_EQ(view->m_pSlogan, nullptr);
  EXPECT_EQ(view->m_pShuffleAnim, nullptr);
  EXPECT_EQ(view->m_pBtnStartGame, nullptr);
  EXPECT_EQ(view->m_pBtnAskCardView, nullptr);
  view->ShowSoloWait();
  EXPECT_EQ(view->m_pSoloWait, nullptr);
  view->PlaceStartButton();
  view->PlaceSlogan();
  // The layout flag is set from the width alone, even with most objects absent: 1500 is above 1400
  // and gives 1. The empty area after it has width 0 and gives 0 again.
  view->SetArea({0, 0, 1500, 900});
  EXPECT_EQ(host.large, 1);
  view->SetArea({300, 200, 300, 200});  // an empty area lays out too
  EXPECT_EQ(host.large, 0);
  EXPECT_NE(view->m_pBoards[3], nullptr);  // the board image is there
}

// ---- seats ----

TEST_F(TableViewTest, SeatsCountFromTheOwnOrWatchedChair) {
  // A seat is the distance from the own chair, counted upward and wrapped at the chair count: with
  // four chairs and own chair 1, chair 0 sits at (0 - 1 + 4) % 4 = 3. The last two entries ask for
  // chair -1 and for one past the end, which have no seat. In the watched row ownChair is the
  // chair looked at, and it counts as in the unwatched row.
  const struct {
    std::int32_t chairs, own;
    bool lookOn;
    std::vector<std::int32_t> seatOfChair;  // chair 0 .. chairs-1, then -1 and chairs
  } cases[] = {
      {4, 0, false, {0, 1, 2, 3, -1, -1}},  {4, 1, false, {3, 0, 1, 2, -1, -1}},
      {4, 2, false, {2, 3, 0, 1, -1, -1}},  {4, 3, false, {1, 2, 3, 0, -1, -1}},
      {3, 0, false, {0, 1, 2, -1, -1}},     {3, 1, false, {2, 0, 1, -1, -1}},
      {3, 2, false, {1, 2, 0, -1, -1}},     {4, 2, true, {2, 3, 0, 1, -1, -1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.chairs << " chairs, own " << c.own << (c.lookOn ? " watched" : ""));
    // Filled in before NewView, because the boards compared below are made for this number of
    // chairs as seen from this chair.
    host_.chairs = c.chairs;
    host_.ownChair = c.own;
    host_.lookOn = c.lookOn;
    CCardTableView* view = NewView({0, 0, 640, 480});
    std::vector<std::int32_t> seats;
    for (std::int32_t chair = 0; chair < c.chairs; ++chair) seats.push_back(view->GetSeat(chair));
    seats.push_back(view->GetSeat(-1));
    seats.push_back(view->GetSeat(c.chairs));
    EXPECT_EQ(seats, c.seatOfChair);
    for (std::int32_t chair = 0; chair < c.chairs; ++chair) {
      // GetChairAtSeat must undo GetSeat for each chair at the table, and the board stored under a
      // seat must carry that same seat number.
      EXPECT_EQ(view->GetChairAtSeat(view->GetSeat(chair)), chair);
      EXPECT_EQ(view->m_pBoards[view->GetSeat(chair)]->m_nSeat, view->GetSeat(chair));
    }
    EXPECT_EQ(view->GetChairAtSeat(-1), -1);
    EXPECT_EQ(view->GetChairAtSeat(c.chairs), -1);
    // The next and the previous chair wrap round at the ends, so a caller can step on without a
    // range check.
    EXPECT_EQ(view->NextChair(c.chairs - 1), 0);
    EXPECT_EQ(view->PrevChair(0), c.chairs - 1);
  }
}

TEST_F(TableViewTest, AnOwnChairOutsideTheTableGivesNoSeatsAndNoBoards) {
  // 7 lies beyond the four chairs, so no distance can be counted from it. GetSeat answers -1 for
  // each chair, and later calls must not use that as an index into the boards.
  host_.ownChair = 7;
  NewView({0, 0, 640, 480});
  for (std::int32_t chair = 0; chair < 4; ++chair) EXPECT_EQ(view_->GetSeat(chair), -1);
  for (CPlayerBoard* board : view_->m_pBoards) EXPECT_EQ(board, nullptr);
  view_->OnPlayerEntered(1);  // nothing to show it on, and no crash
  view_->SetArea({0, 0, 800, 600});
}

TEST_F(TableViewTest, PlayersEnteringAndLeavingShowOnTheirBoards) {
  // Seen from chair 1, chair 3 sits at seat 3 - 1 = 2. That is why board 2 is watched although the
  // event names chair 3.
  host_.ownChair = 1;
  host_.players[3] = BoardPlayer{"张三", 1, 7001};
  NewView({0, 0, 640, 480});
  UserInfo user{};
  user.userId = 7001;
  user.chairNo = 3;
  // The record is passed by address and lives on this stack. That works because the event is
  // handled before SendEvent returns, as the board's state right after it shows.
  view_->SendEvent(MakeEvent(view_->GetId(), VIEWEV_PLAYER_ENTERED, reinterpret_cast<EventParam>(&user), 0));
  CPlayerBoard* board = view_->m_pBoards[2];
  EXPECT_EQ(board->m_nChair, 3);
  EXPECT_TRUE(board->IsShown());
  view_->SendEvent(MakeEvent(view_->GetId(), VIEWEV_PLAYER_LEFT, reinterpret_cast<EventParam>(&user), 0));
  // A free board holds chair -1 and is hidden. Both must be undone together when a player leaves.
  EXPECT_EQ(board->m_nChair, -1);
  EXPECT_FALSE(board->IsShown());
  // Nothing is expected after this event: the test passes if the unknown chair is ignored and no
  // board is looked up for it.
  user.chairNo = 9;  // a chair outside the table
  view_->SendEvent(MakeEvent(view_->GetId(), VIEWEV_PLAYER_ENTERED, reinterpret_cast<EventParam>(&user), 0));
}

TEST_F(TableViewTest, RefreshSeatsShowsTakenChairsTheirReadyMarksAndTheSoloWait) {
  host_.players[0] = BoardPlayer{"我", 1, 1};
  host_.players[2] = BoardPlayer{"对家", 1, 2};
  // One bit per chair, counted from the lowest: 0b100 marks chair 2 as ready.
  host_.data.ready = 0b100;
  host_.soloRoom = true;
  NewView({0, 0, 640, 480});
  view_->RefreshSeats();
  EXPECT_EQ(view_->m_pBoards[0]->m_nChair, 0);
  EXPECT_EQ(view_->m_pBoards[2]->m_nChair, 2);
  // The host has no player for chair 1, so RefreshSeats leaves its board free.
  EXPECT_EQ(view_->m_pBoards[1]->m_nChair, -1);
  ASSERT_NE(view_->m_pBoards[2]->m_pStateAnim, nullptr);
  EXPECT_TRUE(view_->m_pBoards[2]->m_pStateAnim->IsShown());
  ASSERT_NE(view_->m_pSoloWait, nullptr);
  EXPECT_TRUE(view_->m_pSoloWait->IsShown());
  // 320, 360 is the middle and three quarters of the height, the same spot the start button takes
  // when no figure is shown.
  EXPECT_AT(view_->m_pSoloWait, 320, 360);  // no figure on the own board
  view_->HideSoloWait();
  EXPECT_FALSE(view_->m_pSoloWait->IsShown());
}

TEST_F(TableViewTest, TableNoticeHidesReadyMarksAndWaitsAloneUnlessTheStateFlagIsSet) {
  host_.players[1] = BoardPlayer{"下家", 1, 2};
  host_.data.ready = 0b10;
  NewView({0, 0, 640, 480});
  view_->RefreshSeats();
  // With the flag set the notice must not bring up the solo wait. It is not made at all, so the
  // pointer is still null. With the flag cleared the same call makes and shows it and hides the
  // ready mark of chair 1.
  host_.stateFlag = true;
  view_->OnTableNotice();
  EXPECT_EQ(view_->m_pSoloWait, nullptr);
  host_.stateFlag = false;
  view_->OnTableNotice();
  EXPECT_FALSE(view_->m_pBoards[1]->m_pStateAnim->IsShown());
  ASSERT_NE(view_->m_pSoloWait, nullptr);
  EXPECT_TRUE(view_->m_pSoloWait->IsShown());
}

// ---- helpers ----

TEST_F(TableViewTest, TeammatesByRule) {
  // Without the rule, partners are two chairs apart: own chair 1 goes with chair 3. Under
  // kRuleOneAgainstThree the banker stands alone against the rest: own 0 with banker 2 gives
  // chairs 0, 1 and 3, while an own banker has just himself. The own chair counts as a teammate in
  // each row.
  const struct {
    std::uint32_t rules;
    std::int32_t own, banker;
    std::vector<bool> mates;  // chairs 0..3
  } cases[] = {
      {0, 0, -1, {true, false, true, false}},
      {0, 1, -1, {false, true, false, true}},
      {CardTableHost::kRuleOneAgainstThree, 0, 0, {true, false, false, false}},
      {CardTableHost::kRuleOneAgainstThree, 0, 2, {true, true, false, true}},
      {CardTableHost::kRuleOneAgainstThree, 3, 1, {true, false, true, true}},
  };
  // One view serves all rows. IsTeammate asks the host for rules, own chair and banker each time,
  // so nothing has to be rebuilt.
  NewView({0, 0, 640, 480});
  for (const auto& c : cases) {
    host_.rules = c.rules;
    host_.ownChair = c.own;
    host_.data.banker = c.banker;
    std::vector<bool> mates;
    for (std::int32_t chair = 0; chair < 4; ++chair) mates.push_back(view_->IsTeammate(chair));
    EXPECT_EQ(mates, c.mates) << c.rules << " own " << c.own << " banker " << c.banker;
  }
}

TEST_F(TableViewTest, PhaseEventsByRuleAndStatus) {
  const std::uint32_t one = CardTableHost::kRuleOneAgainstThree;
  // The status is a set of bits, and the first match in a fixed order wins: 0x30 under the
  // one-against-three rule has both 0x10 and 0x20 and gives the event of 0x10. Without that rule
  // 0x10 means nothing, and 0x2 counts like 0x20, so 0x142 gives 80000110 before 0x40 and 0x100
  // are looked at. 0 means that no phase event applies.
  const struct {
    std::uint32_t rules, status;
    EventType event;
  } cases[] = {
      {one, 0x10, 80000109},   {one, 0x20, 80000110},  {one, 0x40, 80000111},  {one, 0x100, 80000112},
      {one, 0x2, 0},           {one, 0x30, 80000109},  {0, 0x2, 80000110},     {0, 0x20, 80000110},
      {0, 0x40, 80000111},     {0, 0x100, 80000112},   {0, 0x10, 0},           {0, 0x142, 80000110},
      {0, 0x1, 0},
  };
  NewView({0, 0, 640, 480});
  for (const auto& c : cases) {
    host_.rules = c.rules;
    host_.data.status = c.status;
    EXPECT_EQ(view_->GetPhaseEvent(), c.event) << std::hex << c.rules << " " << c.status;
  }
}

TEST_F(TableViewTest, FindCountAndOrderCards) {
  NewView({0, 0, 640, 480});
  // The last argument is the first pool slot: chair 0 fills slots 0 to 2 and chair 1 slots 10 and
  // 11. The expectations below name cards by these slots.
  Deal(0, {5, 9, 12}, 0);
  Deal(1, {20, 21}, 10);
  view_->m_pCards[1]->m_bRaised = 1;
  view_->m_pCards[2]->m_bRaised = 1;
  view_->m_pCards[2]->m_nCardId = -1;  // raised but unknown
  // A second card with id 9, lying in a trick. The search by id must still return the one in slot
  // 1.
  view_->m_pCards[50]->m_nPlace = CP_TRICK;
  view_->m_pCards[50]->m_nCardId = 9;

  EXPECT_EQ(view_->CountCards(0, CP_HAND), 3);
  // Chair -1 stands for any chair, so the 3 and 2 cards of both hands add up to 5.
  EXPECT_EQ(view_->CountCards(-1, CP_HAND), 5);
  EXPECT_EQ(view_->CountCards(-1, CP_TRICK), 1);
  // Counts the raised card with the unknown id too, whereas GetRaisedCards further down leaves it
  // out. The two numbers may therefore differ, here 2 against 1.
  EXPECT_EQ(view_->CountRaisedCards(), 2);
  std::int32_t ids[8];
  ASSERT_EQ(view_->GetHandCards(ids), 3);
  // The ids come back from the last card of the hand to the first, and an unknown card keeps its
  // place as -1. The caller's array must have room for the whole hand.
  EXPECT_EQ(std::vector<std::int32_t>(ids, ids + 3), (std::vector<std::int32_t>{-1, 9, 5}));
  ASSERT_EQ(view_->GetRaisedCards(ids), 1);
  EXPECT_EQ(ids[0], 9);
  EXPECT_EQ(view_->FindCardObject(1, 21), view_->m_pCards[11]);
  EXPECT_EQ(view_->FindCardObject(1, 99), view_->m_pCards[10]);  // the chair's first in-hand card
  EXPECT_EQ(view_->FindCardObject(3, 21), nullptr);
  EXPECT_EQ(view_->FindCardById(9), view_->m_pCards[1]);
  EXPECT_EQ(view_->FindCardById(200), nullptr);
  EXPECT_EQ(view_->IsOwnHandFaceUp(), 0);
  // One card turned up is enough here for the answer 1; the other two are left as they were dealt.
  // With own chair 3, which holds no cards, the answer is 0.
  view_->m_pCards[0]->m_bFaceUp = 1;
  EXPECT_EQ(view_->IsOwnHandFaceUp(), 1);
  host_.ownChair = 3;
  EXPECT_EQ(view_->IsOwnHandFaceUp(), 0);
}

TEST_F(TableViewTest, TrumpSortKeys) {
  DeckFunctions deck;
  NewView({0, 0, 640, 480});
  // A higher key sorts first. At the top stand Card(2, 4) with 167, the two of suit 4 with 165 and
  // 164, and the trump suit's own Card(0, 2) with 163. The rank-2 card of the suit paired with
  // trump gets 162, that of an unpaired suit stays plain. Trump-rank cards follow: 161 in the
  // trump suit, 158 to 160 in the others. A plain trump is 39 plus its rank, so rank 13 gives 52.
  // Adding 54 names the same card in the second deck and leaves the key unchanged.
  const struct {
    std::int32_t card, suit, rank, key;
  } cases[] = {
      {Card(2, 4), 0, 7, 167},   {Card(4, 2), 0, 7, 165},   {Card(4, 1), 0, 7, 164},
      {Card(0, 2), 0, 7, 163},   {Card(2, 2), 0, 7, 162},   {Card(1, 2), 0, 7, 2},
      {Card(0, 7), 0, 7, 161},   {Card(1, 7), 0, 7, 158},   {Card(2, 7), 0, 7, 159},
      {Card(3, 7), 0, 7, 160},   {Card(0, 13), 0, 7, 52},   {Card(1, 13), 1, 7, 52},
      {Card(3, 5), 3, 7, 44},    {Card(3, 5), 9, 7, 44},    {Card(2, 4) + 54, 3, 4, 167},
      // Spades trump at rank ten; hearts trump; a suit value outside 0..3
      // still keeps the rules before the plain key.
      {Card(3, 9), 3, 9, 161},   {Card(0, 9), 3, 9, 158},   {Card(2, 9), 3, 9, 160},
      {Card(1, 2), 3, 9, 162},   {Card(0, 1), 3, 9, 1},     {Card(0, 2), 2, 9, 162},
      {Card(1, 2), 2, 9, 2},     {Card(1, 2), 5, 9, 162},   {Card(2, 6), 5, 9, 32},
  };
  for (const auto& c : cases)
    EXPECT_EQ(view_->TrumpSortKey(c.card, c.suit, c.rank), c.key) << c.card << " under " << c.suit << "/" << c.rank;
}

// ---- hand sync ----

TEST_F(TableViewTest, HandSyncShowsAListedHandSortedOrShowsTheMismatch) {
  DeckFunctions deck;
  // The check sorts by the trump keys, so the host's trump must be set before it runs. With spades
  // as trump the ace of spades has key 39 + 13 = 52 and comes before the heart nine and the club
  // two.
  host_.trumpSuit = 3;
  host_.trumpRank = 7;
  const std::int32_t big = Card(4, 2), spadeAce = Card(3, 13), clubTwo = Card(1, 1), heartNine = Card(2, 8);
  // The hand is replaced only if the number of known cards in the list equals the number of cards
  // held. An entry of -1 is not counted, so {clubTwo, -1} is 1 against 2 and is reported. An empty
  // list against an empty hand agrees, and no message appears.
  const struct {
    std::int32_t handSize;
    std::vector<std::int32_t> list;
    std::vector<std::int32_t> shown;  // ids by index after the check; empty: unchanged
    std::string box;
  } cases[] = {
      {4, {clubTwo, big, heartNine, spadeAce}, {big, spadeAce, heartNine, clubTwo}, ""},
      {4, {clubTwo, big, heartNine}, {}, "手牌数据不匹配 服务器3:本地4!"},
      {3, {clubTwo, big, heartNine, spadeAce}, {}, "手牌数据不匹配 服务器4:本地3!"},
      {2, {clubTwo, -1}, {}, "手牌数据不匹配 服务器1:本地2!"},
      {0, {}, {}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.handSize);
    boxes_.clear();
    NewView({0, 0, 640, 480});
    std::vector<std::int32_t> unknown(static_cast<std::size_t>(c.handSize), -1);
    // Uses each third slot, so a check that took the hand to be one unbroken run of the pool would
    // fail.
    for (std::int32_t i = 0; i < c.handSize; ++i) Deal(2, {-1}, 3 * i);  // spread through the pool
    // The indices run backward from the slots, so the two outcomes can be told apart: a hand of 4
    // keeps 3, 2, 1, 0 after a mismatch and gets 0, 1, 2, 3 after a match.
    for (std::int32_t i = 0; i < c.handSize; ++i) view_->m_pCards[3 * i]->m_nIndex = c.handSize - 1 - i;
    std::vector<std::int32_t> list = c.list;
    view_->CheckHandSync(2, list.data(), static_cast<std::int32_t>(list.size()));
    std::vector<std::int32_t> shown;
    for (std::int32_t i = 0; i < c.handSize; ++i) {
      const CCardGroup* card = view_->m_pCards[3 * i];
      if (c.shown.empty()) {
        // A mismatch must leave the hand exactly as it was. A half-filled hand would be worse than
        // an unknown one.
        EXPECT_EQ(card->m_nCardId, -1);
        EXPECT_EQ(card->m_bFaceUp, 0);
        EXPECT_EQ(card->m_nIndex, c.handSize - 1 - i);
      } else {
        // After a match the cards are numbered in pool order and receive the sorted list from the
        // highest key down, so slot 0 holds the first id.
        EXPECT_EQ(card->m_nIndex, i);
        EXPECT_EQ(card->m_nRowCount, c.handSize);
        EXPECT_EQ(card->m_bFaceUp, 1);
        shown.push_back(card->m_nCardId);
      }
    }
    if (!c.shown.empty()) {
      EXPECT_EQ(shown, c.shown);
    }
    EXPECT_EQ(boxes_, c.box.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.box});
  }
}

TEST_F(TableViewTest, HandSyncNeverReadsPastItsListOrPlacesMoreThanTheHand) {
  NewView({0, 0, 640, 480});
  Deal(1, {-1, -1});
  view_->CheckHandSync(1, nullptr, 2);  // no list: a count of 0 against 2
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0], "手牌数据不匹配 服务器0:本地2!");
  std::int32_t one[1] = {4};
  // A negative count with a real list is treated like an empty one: a second message appears and
  // nothing is written to the hand.
  view_->CheckHandSync(1, one, -5);
  EXPECT_EQ(boxes_.size(), 2u);
  EXPECT_EQ(view_->m_pCards[0]->m_nCardId, -1);
}

// ---- start button and slogan ----

TEST_F(TableViewTest, StartButtonAndSloganStandByTheOwnFigure) {
  // Without a figure the button stands at the middle and three quarters of the height. With one it
  // moves 127 to the right and stands at a fixed distance from the bottom: 480 - 29 - 145 is 306.
  // The area 801 by 601 shows the cutting: 801 / 2 gives 400, and 3 * 601 / 4 gives 450.
  const struct {
    WidgetArea area;
    bool figure;
    double buttonX, buttonY;
  } cases[] = {
      {{0, 0, 640, 480}, false, 320, 360},
      {{0, 0, 640, 480}, true, 320 + 127, 480 - 29 - 145},
      {{10, 20, 811, 621}, false, 10 + 400, 20 + 450},
      {{10, 20, 811, 621}, true, 10 + 400 + 127, 20 + 601 - 29 - 145},
  };
  host_.players[0] = BoardPlayer{"我", 5, 1};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.area.left << (c.figure ? " figure" : ""));
    NewView(c.area);
    // The host has the player in each row, but the figure appears only once the own board is
    // refreshed. Placing the button does not do that by itself.
    if (c.figure) view_->RefreshOwnBoard();
    EXPECT_EQ(view_->IsFigureShownAt(0), c.figure ? 1 : 0);
    view_->PlaceStartButton();
    // The slogan hangs 18 + 24 below the button, so the button has to be placed first. In the
    // first row that is 360 + 42 = 402.
    view_->PlaceSlogan();
    EXPECT_AT(view_->m_pBtnStartGame, c.buttonX, c.buttonY);
    EXPECT_AT(view_->m_pSlogan, c.buttonX, c.buttonY + 18 + 24);
  }
}

TEST_F(TableViewTest, WithoutAStartButtonTheSloganSitsAtSevenEighths) {
  host_.players[0] = BoardPlayer{"我", 5, 1};
  for (bool figure : {false, true}) {
    NewView({10, 40, 650, 520});
    // Takes the button away after the view is built. The slogan then has nothing to hang below and
    // falls back to seven eighths of the height: 480 * 7 / 8 is 420, plus the area's top of 40. A
    // figure still moves it 127 to the right but does not change its height.
    view_->m_pBtnStartGame = nullptr;
    if (figure) view_->RefreshOwnBoard();
    view_->PlaceStartButton();
    view_->PlaceSlogan();
    EXPECT_AT(view_->m_pSlogan, 10 + 320 + (figure ? 127 : 0), 40 + 420);
  }
}

TEST_F(TableViewTest, FigureShownOnlyForASeatWithABoard) {
  host_.chairs = 3;
  host_.players[0] = BoardPlayer{"我", 5, 1};
  NewView({0, 0, 640, 480});
  view_->RefreshOwnBoard();
  // Seat 3 is a valid place in the array but has no board with three chairs, while -1 and 8 lie
  // outside it. Seat 1 has a board but no figure. Each of these must answer 0, so callers may pass
  // a seat without checking it first, even the -1 GetSeat gives for a chair outside the table.
  const struct {
    std::int32_t seat, shown;
  } cases[] = {{-1, 0}, {0, 1}, {1, 0}, {3, 0}, {8, 0}};
  for (const auto& c : cases) EXPECT_EQ(view_->IsFigureShownAt(c.seat), c.shown) << c.seat;
  // Seat 0 answered 1 just before, so the 0 now comes from the missing board alone.
  view_->m_pBoards[0] = nullptr;
  EXPECT_EQ(view_->IsFigureShownAt(0), 0);
}

}  // namespace
}  // namespace cardtable_test
