/*
 * Checks how a card turns its plain fields (place, seat, index, row count, id, flags) into a size
 * class, picture, position, depth, angle, tint and mark. A test makes a card for a table
 * rectangle, writes the fields through SetFields and calls UpdateDisplay, which applies them to
 * the sprites; position getters such as GetHandPos answer from the fields without that call. Other
 * tests cover cards in flight, which hold their old picture until the arrival event, the two
 * resets, and the forwarding of mouse input to the view widget.
 */
#include "game/pemk_card_group.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/core/sprite_object.h"
#include "rules/card_functions.h"
#include "tests/cardtable/card_fixture.h"

namespace game_test {
namespace {

// Expected user value of a picture without tint. The tint is read back from the image's user
// value, so an untinted card has to match this value as well.
constexpr std::uint32_t kNone = 0xFF00FF;
constexpr std::uint32_t kBlue = 0x50FF0000;
constexpr std::uint32_t kBlack = 0x50000000;
constexpr std::uint32_t kGreen = 0x5AB95A;

// The origin is not 0, 0, so a position that leaves out the table's offset fails. Own hand, card 0
// of 2: x = 100 + 800 / 2 - 16 / 2 = 492.
constexpr port::Rect kClass1{100, 50, 900, 650};  // 800 wide
constexpr port::Rect kClass3{0, 0, 1000, 600};    // ratio 1.67
constexpr port::Rect kClass4{0, 0, 1400, 800};    // ratio 1.75

// Flags of a case.
enum : std::uint32_t { FACE = 1, RAISED = 2, LIFTED = 4, SWEPT = 8, HOVER = 16, DARK = 32, SHOWN = 64, MOVING = 128 };

class PeMkCardTest : public cardtable_test::CardTableTest {
 protected:
  // Runs before each test body, so the mark's image is registered by the time NewGameCard builds a
  // card.
  PeMkCardTest() { AddImage(CPeMkCardGroup::kMarkImage, 12, 12, 1, 100, 0xFFFFFF00); }
  // Returns a card that has its size class and back picture but is still out of play (CP_NONE).
  // The tests place it with SetFields and do not delete it.
  CPeMkCardGroup* NewGameCard(const port::Rect& table) {
    auto* card = Register(new CPeMkCardGroup);
    card->SetTable(table, 4);
    card->LoadCardBacks();
    return card;
  }
  // Writes the fields only; nothing on screen changes until UpdateDisplay runs. A flag left out of
  // the argument is cleared, not kept, while m_bMarked and m_dwRaiseTime stay as they were and
  // have to be set separately.
  static void SetFields(CPeMkCardGroup* card, std::int32_t place, std::int32_t seat, std::int32_t index,
                        std::int32_t count, std::int32_t id, std::uint32_t flags) {
    card->m_nPlace = place;
    card->m_nSeat = seat;
    card->m_nChair = seat;
    card->m_nIndex = index;
    card->m_nRowCount = count;
    card->m_nCardId = id;
    card->m_bFaceUp = (flags & FACE) != 0;
    card->m_bRaised = (flags & RAISED) != 0;
    card->m_bLifted = (flags & LIFTED) != 0;
    card->m_bSwept = (flags & SWEPT) != 0;
    card->m_bHover = (flags & HOVER) != 0;
    card->m_bDark = (flags & DARK) != 0;
    card->m_bInTempView = (flags & SHOWN) != 0;
    card->m_bMoving = (flags & MOVING) != 0;
  }
  // The z the card was given (its content stands one above it).
  static double ZOf(const CPeMkCardGroup* card) { return card->GetZ() - 1; }
};

// A card id worth points and one worth none under the installed rules.
std::int32_t FindCard(bool withPoints) {
  // Ids 0 to 53 make up one deck. Searching for the id keeps the tint cases right whichever cards
  // the rules give points to.
  for (std::int32_t id = 0; id < 54; ++id)
    if ((CardPoints(id, 0) > 0) == withPoints) return id;
  // No such card under these rules; the caller asserts on this before using the id as a case.
  return -1;
}

// Up to 800 wide gives class 1. Up to 1200 wide, a ratio of at most 1.75 gives class 3 and a wider
// one class 2. Above that, at most 1.94 gives class 4, at most 2.38 class 3, and the rest class 2.
// The cases sit on both sides of each limit, so moving one or changing its comparison shows here.
TEST_F(PeMkCardTest, SizeClassFollowsWidthAndProportion) {
  const struct {
    std::int32_t w, h, sizeClass, largeW, handStep, sideStep, backStep;
  } cases[] = {
      {800, 300, 1, 71, 16, 13, 8},     // at most 800 wide, whatever the ratio
      {801, 500, 3, 98, 23, 16, 8},     // ratio 1.6
      {1050, 600, 3, 98, 23, 16, 8},    // exactly 1.75
      {1056, 600, 2, 82, 20, 13, 8},    // 1.76
      {1200, 600, 2, 82, 20, 13, 8},    // 2.0, still the middle band
      {1201, 1000, 4, 98, 23, 20, 10},  // 1.2
      {1940, 1000, 4, 98, 23, 20, 10},  // exactly 1.94
      {1950, 1000, 3, 98, 23, 16, 8},   // 1.95
      {1428, 600, 3, 98, 23, 16, 8},    // exactly 2.38
      {1434, 600, 2, 82, 20, 13, 8},    // 2.39
      {1300, 0, 2, 82, 20, 13, 8},      // no height: the widest proportion
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
    // SetTable inside NewGameCard picks the class, so each size needs a new card but no
    // UpdateDisplay.
    CPeMkCardGroup* card = NewGameCard({0, 0, c.w, c.h});
    EXPECT_EQ(card->m_nSizeClass, c.sizeClass);
    EXPECT_EQ(card->m_nLargeW, c.largeW);
    // The small card is 50 x 68 in every class; the large width and the steps vary.
    EXPECT_EQ(card->m_nSmallW, 50);
    EXPECT_EQ(card->m_nSmallH, 68);
    EXPECT_EQ(card->m_pSprite->GetWidth(), c.largeW);
    EXPECT_EQ(card->GetHandStep(), c.handStep);
    EXPECT_EQ(card->GetSideStep(), c.sideStep);
    EXPECT_EQ(card->GetBackStep(), c.backStep);
  }
}

// One row per situation, checked through a single UpdateDisplay. The frame is the id modulo 54, so
// id 55 shows frame 1 and id 107 frame 53. An id outside 0 to 107 shows the back, which has one
// frame.
TEST_F(PeMkCardTest, FieldsGiveImageCentreDepthTintAndVisibility) {
  const std::int32_t points = FindCard(true);
  const std::int32_t plain = FindCard(false);
  ASSERT_GE(points, 0);
  ASSERT_GE(plain, 0);
  // Depth bands keep the places apart: the deck at minus the index, a face-down bottom from 500
  // downwards, hands around 1000, the previous trick from 2000, the trick from 3000 and a face-up
  // bottom from 4000 downwards. Within a trick, z is the base + 26 * (4 - seat) + index, so seat
  // 3, index 1 gives 3000 + 26 + 1 = 3027.
  const struct {
    const char* what;
    port::Rect table;
    // A side or top hand is offset by (count / 2 - index) steps from the middle of its edge. Top
    // seat, index 1 of 4, face up in class 3: 500 + (2 - 1) * 16 = 516. The right seat runs the
    // other way: 350 - (2 - 1) * 8 = 342.
    std::int32_t place, seat, index, count, id;
    std::uint32_t flags;
    // expected: shown, frames of the image (54 a face), frame, width, x, y, z, angle, alpha, tint
    bool shown;
    std::int32_t frames, frame, width, x, y, z;
    // Side hands are turned, 270 degrees on the left and 90 on the right; the remaining places
    // stay at 0.
    double angle, alpha;
    std::uint32_t tint;
  } cases[] = {
      {"own hand", kClass3, CP_HAND, 0, 2, 5, 55, FACE, true, 54, 1, 98, 500, 494, 1020, 0, 1.0, kNone},
      {"own hand raised", kClass3, CP_HAND, 0, 2, 5, 55, FACE | RAISED, true, 54, 1, 98, 500, 480, 1020, 0, 1.0, kNone},
      {"lifted and raised rise 30, not 44", kClass3, CP_HAND, 0, 2, 5, 55, FACE | RAISED | LIFTED, true, 54, 1, 98,
       500, 464, 1020, 0, 1.0, kNone},
      {"swept", kClass3, CP_HAND, 0, 0, 1, 3, FACE | SWEPT | HOVER, true, 54, 3, 98, 500, 494, 1000, 0, 0.7, kBlue},
      {"hovered", kClass3, CP_HAND, 0, 0, 1, 3, FACE | HOVER, true, 54, 3, 98, 500, 494, 1000, 0, 0.9, kBlue},
      {"dark over hover", kClass3, CP_HAND, 0, 0, 1, 3, FACE | HOVER | DARK, true, 54, 3, 98, 500, 494, 1000, 0, 0.7,
       kBlack},
      {"own face down is not tinted", kClass3, CP_HAND, 0, 0, 1, 3, DARK, true, 1, 0, 98, 500, 494, 1000, 0, 1.0,
       kNone},
      {"own face without an id shows the back", kClass3, CP_HAND, 0, 0, 1, -1, FACE, true, 1, 0, 98, 500, 494, 1000, 0,
       1.0, kNone},
      {"own hand, class 1, offset table", kClass1, CP_HAND, 0, 0, 2, 0, FACE, true, 54, 0, 71, 492, 562, 1000, 0, 1.0,
       kNone},
      {"left hand face down", kClass3, CP_HAND, 1, 0, 25, 3, 0, true, 1, 0, 50, 74, 400, 1000, 270, 1.0, kNone},
      {"top hand face up", kClass3, CP_HAND, 2, 1, 4, 60, FACE, true, 54, 6, 50, 516, 74, 990, 0, 1.0, kNone},
      {"right hand, class 1, offset table", kClass1, CP_HAND, 3, 1, 4, 60, 0, true, 1, 0, 50, 826, 342, 990, 90, 1.0,
       kNone},
      {"right hand, class 4 face up", kClass4, CP_HAND, 3, 0, 2, 60, FACE, true, 54, 6, 50, 1326, 380, 1000, 90, 1.0,
       kNone},
      {"hand card without a seat", kClass3, CP_HAND, -1, 0, 1, 3, FACE, false, 0, 0, 0, 0, 0, 0, 0, 1.0, kNone},
      {"trick, top seat, second deck", kClass3, CP_TRICK, 2, 0, 1, 107, FACE, true, 54, 53, 98, 500, 171, 3052, 0, 1.0,
       kNone},
      {"trick, own seat, face down", kClass3, CP_TRICK, 0, 1, 3, 56, 0, true, 1, 0, 98, 500, 365, 3105, 0, 1.0, kNone},
      {"trick, left seat", kClass3, CP_TRICK, 1, 0, 2, 5, FACE, true, 54, 5, 98, 195, 300, 3078, 0, 1.0, kNone},
      {"trick, right seat", kClass3, CP_TRICK, 3, 1, 2, 5, FACE, true, 54, 5, 98, 805, 300, 3027, 0, 1.0, kNone},
      {"trick card outside the decks shows the back", kClass3, CP_TRICK, 0, 0, 1, 200, FACE, true, 1, 0, 98, 500, 365,
       3104, 0, 1.0, kNone},
      {"previous trick, class 3: 40 higher", kClass3, CP_LAST_TRICK, 0, 0, 1, 10, SHOWN, true, 54, 10, 98, 500, 325,
       2104, 0, 0.7, kGreen},
      {"score view, class 4: where the trick is", kClass4, CP_SCORE_VIEW, 2, 0, 1, 10, SHOWN, true, 54, 10, 98, 700,
       221, 2052, 0, 0.7, kGreen},
      {"previous trick, class 1: 30 higher", kClass1, CP_LAST_TRICK, 1, 0, 1, 10, SHOWN, true, 54, 10, 71, 274, 320,
       2078, 0, 0.7, kGreen},
      {"previous trick not shown", kClass3, CP_LAST_TRICK, 0, 0, 1, 10, 0, false, 0, 0, 0, 0, 0, 0, 0, 1.0, kNone},
      {"deck, first pile", kClass3, CP_DECK, -1, 0, 0, -1, 0, true, 1, 0, 50, 473, 242, 0, 0, 1.0, kNone},
      {"deck, second pile", kClass3, CP_DECK, -1, 60, 0, -1, 0, true, 1, 0, 50, 527, 244, -60, 0, 1.0, kNone},
      {"deck, last card", kClass3, CP_DECK, -1, 107, 0, -1, 0, true, 1, 0, 50, 527, 268, -107, 0, 1.0, kNone},
      {"bottom face down, first", kClass3, CP_BOTTOM, -1, 0, 4, plain, 0, true, 1, 0, 50, 512, 268, 500, 0, 1.0, kNone},
      {"bottom face down, last", kClass3, CP_BOTTOM, -1, 3, 4, plain, 0, true, 1, 0, 50, 488, 268, 497, 0, 1.0, kNone},
      {"bottom face up, points", kClass3, CP_BOTTOM, -1, 0, 4, points, FACE, true, 54, points, 98, 647, 268, 4000, 0,
       0.7, kGreen},
      {"bottom face up, no points", kClass3, CP_BOTTOM, -1, 3, 4, plain, FACE, true, 54, plain, 98, 353, 268, 3997, 0,
       1.0, kNone},
      {"out of play", kClass3, CP_NONE, 0, 0, 1, 3, FACE, false, 0, 0, 0, 0, 0, 0, 0, 1.0, kNone},
      {"parked", kClass3, CP_PARKED, 0, 0, 1, 3, FACE, false, 0, 0, 0, 0, 0, 0, 0, 1.0, kNone},
      {"unknown place", kClass3, 5, 0, 0, 1, 3, FACE, false, 0, 0, 0, 0, 0, 0, 0, 1.0, kNone},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new card per case, so no picture, angle or tint is left over from the case before.
    CPeMkCardGroup* card = NewGameCard(c.table);
    // Shown first, so that a hidden card in the result is the work of UpdateDisplay and not the
    // state it was built in.
    card->Show();
    SetFields(card, c.place, c.seat, c.index, c.count, c.id, c.flags);
    card->UpdateDisplay();
    EXPECT_EQ(card->IsShown() != 0, c.shown);
    // The zeros in the rows of hidden cards are fillers and are not compared.
    if (!c.shown) continue;
    EXPECT_EQ(card->m_pSprite->GetFrameCount(), c.frames);
    EXPECT_EQ(card->m_pSprite->GetCurrentFrame(), c.frame);
    EXPECT_EQ(card->m_pSprite->GetWidth(), c.width);
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(card->m_ptTarget, (CardPoint{c.x, c.y}));
    // No case sets MOVING, so the card must already stand on its target.
    EXPECT_EQ(card->GetX(), c.x);
    EXPECT_EQ(card->GetY(), c.y);
    EXPECT_EQ(ZOf(card), c.z);
    EXPECT_EQ(card->m_pSprite->GetAngle(), c.angle);
    EXPECT_DOUBLE_EQ(card->GetAlpha(), c.alpha);
    EXPECT_EQ(card->m_pSprite->GetImage()->GetUserValue(), c.tint);
  }
}

TEST_F(PeMkCardTest, RowsSpreadByTheirSteps) {
  // Face-down bottom centres lie 8 (n - 1) apart, face-up ones n - 1 card widths.
  for (const bool faceUp : {false, true}) {
    // Index 0 is the rightmost card of the bottom row, hence first minus last is positive. Six
    // cards have five gaps: 5 * 98 = 490 face up, 5 * 8 = 40 face down.
    CPeMkCardGroup* first = NewGameCard(kClass3);
    CPeMkCardGroup* last = NewGameCard(kClass3);
    // Both arms need the same unsigned type, as FACE alone is an enumerator.
    SetFields(first, CP_BOTTOM, -1, 0, 6, 3, faceUp ? std::uint32_t{FACE} : 0u);
    SetFields(last, CP_BOTTOM, -1, 5, 6, 4, faceUp ? std::uint32_t{FACE} : 0u);
    EXPECT_EQ(first->GetCentreRowPos().x - last->GetCentreRowPos().x, faceUp ? 5 * 98 : 40);
  }
  // The rest place leaves out the raises; side seats have none.
  CPeMkCardGroup* own = NewGameCard(kClass3);
  SetFields(own, CP_HAND, 0, 3, 10, 3, FACE | RAISED | LIFTED);
  // Lifting by 30 replaces the 14 of a raised card; the two do not add up.
  EXPECT_EQ(own->GetHandRestPos().y - own->GetHandPos().y, 30);
  CPeMkCardGroup* left = NewGameCard(kClass3);
  SetFields(left, CP_HAND, 1, 3, 10, 3, RAISED);
  EXPECT_EQ(left->GetHandRestPos(), left->GetHandPos());
}

// The mark needs all of it at once: the marked flag, the own hand, a face-up card and a valid id.
// Each UpdateDisplay decides afresh, so the mark comes back when the id does.
TEST_F(PeMkCardTest, MarkStandsOnAMarkedOwnFaceOnly) {
  CPeMkCardGroup* card = NewGameCard(kClass3);
  ASSERT_NE(card->m_pMarkSprite, nullptr);
  EXPECT_FALSE(card->m_pMarkSprite->IsShown());
  SetFields(card, CP_HAND, 0, 2, 5, 55, FACE);
  card->m_bMarked = 1;
  card->UpdateDisplay();
  ASSERT_TRUE(card->m_pMarkSprite->IsShown());
  // 460, which is 9 in from the left edge of a 98 wide card centred on 500.
  EXPECT_EQ(card->m_pMarkSprite->GetX(), 500 - 49 + 9);
  EXPECT_EQ(card->m_pMarkSprite->GetY(), 494 + 66 - 8);
  // 1021 for index 2, between the 1020 given to this card and the 1030 of the next one in the row.
  EXPECT_EQ(card->m_pMarkSprite->GetZ(), 2 * 10 + 1001);
  // A face without an id draws the back, without the mark.
  card->m_nCardId = -1;
  card->UpdateDisplay();
  EXPECT_FALSE(card->m_pMarkSprite->IsShown());
  card->m_nCardId = 55;
  card->UpdateDisplay();
  EXPECT_TRUE(card->m_pMarkSprite->IsShown());
  card->m_bMarked = 0;
  card->UpdateDisplay();
  EXPECT_FALSE(card->m_pMarkSprite->IsShown());
}

// The mark goes from the screen (the engine's draw list), not only from the
// sprite's flag, whenever its card stops showing it: unmarked, leaving the
// hand for the bottom or a trick, parked, or turned to its back.
TEST_F(PeMkCardTest, TheMarkLeavesTheScreenWithItsCard) {
  // A view of 0 to 2000 both ways takes in the whole 1000 x 600 table.
  objects_->SetViewSize(2000, 2000);
  objects_->SetViewCentre(1000, 1000);
  const struct {
    const char* what;
    // Changes a single field and leaves the redraw to the loop. Except in the first case m_bMarked
    // stays 1, so the mark has to go because of the place or the face.
    std::function<void(CPeMkCardGroup*)> change;
  } cases[] = {
      {"unmarked", [](CPeMkCardGroup* c) { c->m_bMarked = 0; }},
      {"laid in the bottom", [](CPeMkCardGroup* c) { c->m_nPlace = CP_BOTTOM; }},
      {"thrown", [](CPeMkCardGroup* c) { c->m_nPlace = CP_TRICK; }},
      {"parked", [](CPeMkCardGroup* c) { c->m_nPlace = CP_NONE; }},
      {"face down", [](CPeMkCardGroup* c) { c->m_bFaceUp = 0; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CPeMkCardGroup* card = NewGameCard(kClass3);
    ASSERT_NE(card->m_pMarkSprite, nullptr);
    SetFields(card, CP_HAND, 0, 2, 5, 55, FACE);
    card->m_bMarked = 1;
    card->UpdateDisplay();
    // The mark must be in the draw list first, or finding it gone afterwards would prove nothing.
    ASSERT_GE(objects_->IndexOf(card->m_pMarkSprite->GetId()), 0);
    c.change(card);
    card->UpdateDisplay();
    EXPECT_FALSE(card->m_pMarkSprite->IsShown());
    EXPECT_EQ(objects_->IndexOf(card->m_pMarkSprite->GetId()), -1);
  }
}

TEST_F(PeMkCardTest, MovingCardsKeepTheirPlaceAndPictureUntilTheyArrive) {
  // A side card in flight keeps its previous picture, unturned.
  CPeMkCardGroup* side = NewGameCard(kClass3);
  // Displayed once in the deck to give the card a position and a small back picture that the
  // flight must preserve.
  SetFields(side, CP_DECK, -1, 10, 0, -1, 0);
  side->UpdateDisplay();
  const double x = side->GetX();
  // Without MOVING these fields would turn the card by 90 degrees and put it at the right edge.
  SetFields(side, CP_HAND, 3, 0, 25, 7, MOVING);
  side->UpdateDisplay();
  EXPECT_TRUE(side->IsShown());
  EXPECT_EQ(side->GetX(), x);
  EXPECT_EQ(side->m_pSprite->GetAngle(), 0);
  EXPECT_EQ(side->m_pSprite->GetWidth(), 50);

  // The arrival record ends the flight; a non-zero param1 also drops the
  // lift and sets the mark from param2.
  CPeMkCardGroup* own = NewGameCard(kClass3);
  SetFields(own, CP_HAND, 0, 2, 5, 55, FACE | LIFTED | MOVING);
  own->UpdateDisplay();
  EXPECT_NE(own->GetX(), 500);
  // The event refreshes the display itself: x and y below are right without a call to
  // UpdateDisplay.
  EXPECT_EQ(own->OnEvent(MakeEvent(own->GetId(), CARDEV_ARRIVED, 1, 1)), 1u);
  EXPECT_EQ(own->m_bMoving, 0);
  EXPECT_EQ(own->m_bLifted, 0);
  EXPECT_EQ(own->m_bMarked, 1);
  EXPECT_EQ(own->GetX(), 500);
  EXPECT_EQ(own->GetY(), 494);
  own->m_bLifted = 1;
  own->m_bMoving = 1;
  // With param1 at 0 param2 is ignored too, so the mark stays although param2 is 0. The card still
  // lands, at 494 - 30 = 464.
  own->OnEvent(MakeEvent(own->GetId(), CARDEV_ARRIVED, 0, 0));
  EXPECT_EQ(own->m_bLifted, 1);
  EXPECT_EQ(own->m_bMarked, 1);
  EXPECT_EQ(own->GetY(), 464);

  // Deck and bottom cards snap to their place even in flight.
  CPeMkCardGroup* deck = NewGameCard(kClass3);
  SetFields(deck, CP_DECK, -1, 0, 0, -1, MOVING);
  deck->UpdateDisplay();
  EXPECT_EQ(deck->GetX(), 473);
}

// ResetToDeck clears the id, seat, face, raise and dark state but keeps the temporary view, lift
// and mark; Reset clears those three as well and takes the card out of play.
TEST_F(PeMkCardTest, ResetsClearWhatTheySay) {
  CPeMkCardGroup* card = NewGameCard(kClass3);
  EXPECT_EQ(card->m_nPlace, CP_NONE);
  EXPECT_EQ(card->m_bRaised, 0);
  EXPECT_EQ(card->m_nCardId, -1);
  SetFields(card, CP_HAND, 0, 3, 10, 7, FACE | RAISED | LIFTED | SHOWN | DARK);
  card->m_bMarked = 1;
  card->m_dwRaiseTime = 99;
  card->ResetToDeck();
  EXPECT_EQ(card->m_nPlace, CP_DECK);
  EXPECT_EQ(card->m_nCardId, -1);
  EXPECT_EQ(card->m_nSeat, -1);
  // The terms are flags of 0 or 1 and a time, so a sum of 0 means that each one was cleared.
  EXPECT_EQ(card->m_bRaised + card->m_bFaceUp + card->m_bDark + static_cast<std::int32_t>(card->m_dwRaiseTime), 0);
  EXPECT_EQ(card->m_bInTempView + card->m_bLifted + card->m_bMarked, 3);
  card->Reset();
  EXPECT_EQ(card->m_nPlace, CP_NONE);
  EXPECT_EQ(card->m_bInTempView + card->m_bLifted + card->m_bMarked, 0);
  card->UpdateDisplay();
  EXPECT_FALSE(card->IsShown());
}

TEST_F(PeMkCardTest, ClickableCardsForwardTheirMouseToTheView) {
  CPeMkCardGroup* card = NewGameCard(kClass3);
  const struct {
    EventType input, forwarded;
  } routes[] = {{EV_LBUTTON_DOWN, CARDEV_LBUTTON_DOWN}, {EV_LBUTTON_UP, CARDEV_LBUTTON_UP},
                {EV_RBUTTON_DOWN, CARDEV_RBUTTON_DOWN}, {EV_LBUTTON_DRAG, CARDEV_LBUTTON_DRAG},
                {EV_MOUSE_ENTER, CARDEV_MOUSE_ENTER},   {EV_MOUSE_LEAVE, CARDEV_MOUSE_LEAVE}};
  // Counts by walking the subscriptions from index 0 until none is left; a plain lookup could not
  // reveal a duplicate.
  const auto count = [&](EventType input) {
    std::int32_t n = 0, index = 0;
    while (card->m_pSprite->NextSubscription(input, &index)) ++n;
    return n;
  };
  for (const auto& r : routes) EXPECT_EQ(count(r.input), 0) << "not clickable after construction";
  // Switching off a card that was never on must do no harm.
  card->SetClickable(false);
  card->SetClickable(true);
  card->SetClickable(true);  // a second "on" forwards once
  for (const auto& r : routes) {
    SCOPED_TRACE(r.forwarded);
    EXPECT_EQ(count(r.input), 1);
    const EventRecord* sub = card->m_pSprite->HasSubscription(r.input);
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->target, widget_->GetId());
    EXPECT_EQ(sub->type, r.forwarded);
    // The card's own address travels as param1, which tells the view's handler which card was hit.
    EXPECT_EQ(sub->param1, reinterpret_cast<EventParam>(card));
    EXPECT_EQ(sub->param2, 0u);
  }
  card->Reset();
  for (const auto& r : routes) EXPECT_EQ(count(r.input), 0) << "a reset card is not clickable";
}

}  // namespace
}  // namespace game_test
