/*
 * Sets a card widget's fields by hand, lets UpdateDisplay work out the picture from them, and
 * checks the sprite, position, depth, angle and tint that come out. The table rectangle and chair
 * count are given first, since the table's width picks the size class and so the image sizes and
 * spacing. The remaining tests cover the states that change this path: a card in flight, a raised
 * or removed card, and mouse input passed on to the "MainGame" probe. The images come from the
 * fixture, whose strip sizes the expected numbers rely on.
 */
#include "cardtable/card_group.h"

#include <vector>

#include "engine/core/sprite_object.h"
#include "tests/cardtable/card_fixture.h"
#include "tests/engine/widgets/input_steps.h"

namespace cardtable_test {
namespace {

using widget_test::CountOf;

// The first group of fields is copied into the card, the second is what UpdateDisplay must make of
// it. The position is the card's centre, and z is the widget's own depth.
struct PlaceCase {
  const char* what;
  port::Rect table;
  std::int32_t chairs, place, seat, index, count, id, faceUp, raised;
  // expected
  std::int32_t sizeClass, frames, frame, width, height, x, y, z;
  double angle;
};

class CardPlaceTest : public CardTableTest {};

TEST_F(CardPlaceTest, SizeClassFrameCentreDepthAndAngleFollowTheFields) {
  // Worked numbers: in the own hand at width 1000 the step is 16, so index 2 of 5 is the middle
  // card and sits at x 500, and its depth is 1000 + 2 * 10. Id 55 shows frame 55 - 54 = 1. Raising
  // takes 10 off y. In the right hand depth falls with the index, so index 1 gives 990. The two
  // deck stacks lie 27 to either side of the middle, with depth minus the index.
  const PlaceCase cases[] = {
      {"own hand, width 1000", {0, 0, 1000, 700}, 4, CP_HAND, 0, 2, 5, 55, 1, 0,
       1, 54, 1, 71, 96, 500, 604, 1020, 0},
      {"own hand raised", {0, 0, 1000, 700}, 4, CP_HAND, 0, 2, 5, 55, 1, 1,
       1, 54, 1, 71, 96, 500, 594, 1020, 0},
      {"own hand face down", {0, 0, 1000, 700}, 4, CP_HAND, 0, 0, 1, 55, 0, 0,
       1, 1, 0, 71, 96, 500, 604, 1000, 0},
      {"left hand, width 1001", {0, 0, 1001, 700}, 4, CP_HAND, 1, 0, 25, 10, 0, 0,
       2, 1, 0, 50, 68, 82, 450, 1000, 270},
      {"right hand face up, width 1401, offset", {100, 50, 1501, 950}, 4, CP_HAND, 3, 1, 4, 3, 1, 0,
       3, 54, 3, 71, 96, 1405, 484, 990, 90},
      {"top hand", {0, 0, 1000, 700}, 4, CP_HAND, 2, 0, 2, 3, 0, 0,
       1, 1, 0, 50, 68, 508, 82, 1000, 0},
      {"three chairs, seat 2 is the right", {0, 0, 1000, 700}, 3, CP_HAND, 2, 0, 2, 3, 0, 0,
       1, 1, 0, 50, 68, 918, 342, 1000, 90},
      {"thrown by the top seat, second deck", {0, 0, 1000, 700}, 4, CP_TRICK, 2, 0, 1, 107, 1, 0,
       1, 54, 53, 71, 96, 500, 184, 5592, 0},
      {"thrown by the left seat, three chairs", {0, 0, 1000, 700}, 3, CP_TRICK, 1, 0, 2, 0, 1, 0,
       1, 54, 0, 71, 96, 174, 238, 5916, 0},
      {"second deck stack", {0, 0, 1000, 700}, 4, CP_DECK, -1, 170, 324, 5, 0, 0,
       1, 1, 0, 50, 68, 473, 190, -170, 0},
      {"first deck stack", {0, 0, 1000, 700}, 4, CP_DECK, -1, 7, 324, 5, 0, 0,
       1, 1, 0, 50, 68, 527, 190, -7, 0},
  };
  for (const PlaceCase& c : cases) {
    SCOPED_TRACE(c.what);
    CCardGroup* card = NewCard();
    card->SetTable(c.table, c.chairs);
    card->LoadCardBacks();
    card->m_nPlace = c.place;
    card->m_nSeat = c.seat;
    card->m_nIndex = c.index;
    card->m_nRowCount = c.count;
    card->m_nCardId = c.id;
    card->m_bFaceUp = c.faceUp;
    card->m_bRaised = c.raised;
    card->UpdateDisplay();
    EXPECT_EQ(card->m_nSizeClass, c.sizeClass);
    EXPECT_EQ(card->m_pSprite->GetFrameCount(), c.frames);
    EXPECT_EQ(card->m_pSprite->GetCurrentFrame(), c.frame);
    EXPECT_EQ(card->m_pSprite->GetWidth(), c.width);
    EXPECT_EQ(card->m_pSprite->GetHeight(), c.height);
    // A card that is not moving is put on its target at once, so target and position agree here;
    // they differ only while an effect moves the card.
    EXPECT_EQ(card->m_ptTarget, (CardPoint{c.x, c.y}));
    EXPECT_EQ(card->GetX(), c.x);
    EXPECT_EQ(card->GetY(), c.y);
    EXPECT_EQ(card->GetZ(), c.z + 1);  // the content stands one above its widget
    EXPECT_EQ(card->m_pSprite->GetAngle(), c.angle);
    EXPECT_TRUE(card->IsShown());
  }
}

TEST_F(CardPlaceTest, SizeClassBoundaries) {
  // The widths sit on both sides of each limit: 1000 is the last of class 1, 1400 the last of
  // class 2. The small card stays 50 wide in classes 1 and 2 and grows to 71 only in class 3.
  const struct {
    std::int32_t width, sizeClass, largeW, smallW, step, lift;
  } cases[] = {{1000, 1, 71, 50, 16, 30}, {1001, 2, 82, 50, 20, 32}, {1400, 2, 82, 50, 20, 32},
               {1401, 3, 98, 71, 22, 40}};
  // One card serves all widths, so each SetTable and LoadCardBacks must fully replace the sizes of
  // the class before.
  CCardGroup* card = NewCard();
  for (const auto& c : cases) {
    card->SetTable({0, 0, c.width, 800}, 4);
    card->LoadCardBacks();
    EXPECT_EQ(card->m_nSizeClass, c.sizeClass) << c.width;
    EXPECT_EQ(card->m_nLargeW, c.largeW) << c.width;
    EXPECT_EQ(card->m_nSmallW, c.smallW) << c.width;
    EXPECT_EQ(card->GetHandStep(), c.step) << c.width;
    EXPECT_EQ(card->GetTablePos().y - card->GetLiftedTablePos().y, c.lift) << c.width;
  }
}

TEST_F(CardPlaceTest, IdsAtAndPastTheStripEndsAndShortStrips) {
  // Width 1200 falls into class 2, which uses the 82 wide strip, so only the last two cases meet
  // the shortened one.
  paint_->ReleaseImage(CardFaceName(82));
  AddImage(CardFaceName(82), 82, 110, 10, 100, kFace);  // a strip that stops at frame 9
  // The frame is the id modulo 54: 323 = 5 * 54 + 53 shows frame 53. Ids run up to 6 * 54 - 1, so
  // 324, like a negative id, shows the one-frame back instead of wrapping round.
  const struct {
    std::int32_t tableWidth, id, frames, frame;
  } cases[] = {
      {1000, 0, 54, 0},  {1000, 54, 54, 0}, {1000, 53, 54, 53}, {1000, 323, 54, 53},
      {1000, 324, 1, 0}, {1000, -1, 1, 0},  {1000, 100000, 1, 0},
      {1200, 9, 10, 9},  {1200, 10, 1, 0},  // past the short strip: the back
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    CCardGroup* card = NewCard();
    card->SetTable({0, 0, c.tableWidth, 700}, 4);
    card->LoadCardBacks();
    for (std::int32_t place : {CP_HAND, CP_TRICK}) {
      card->m_nPlace = place;
      card->m_nSeat = 0;
      card->m_nIndex = 0;
      card->m_nRowCount = 1;
      card->m_nCardId = c.id;
      card->m_bFaceUp = 1;
      card->UpdateDisplay();
      EXPECT_EQ(card->m_pSprite->GetFrameCount(), c.frames);
      EXPECT_EQ(card->m_pSprite->GetCurrentFrame(), c.frame);
    }
  }
}

TEST_F(CardPlaceTest, HoverAndSweepTintTheOwnFaceUpCard) {
  CCardGroup* card = NewCard();
  card->SetTable({0, 0, 1000, 700}, 4);
  card->LoadCardBacks();
  card->m_nPlace = CP_HAND;
  card->m_nSeat = 0;
  card->m_nIndex = 0;
  card->m_nRowCount = 1;
  card->m_nCardId = 12;
  // Sweeping outweighs hovering: with both set the alpha is 0.7, not 0.9, while the tint is the
  // same. A face-down card ignores both flags. The rows reuse one card, so the last one also shows
  // that an earlier tint is taken back.
  const struct {
    std::int32_t faceUp, hover, swept;
    double alpha;
    std::uint32_t tint;
  } cases[] = {{1, 0, 0, 1.0, 0xFF00FF}, {1, 1, 0, 0.9, 0x50FF0000}, {1, 1, 1, 0.7, 0x50FF0000},
               {1, 0, 1, 0.7, 0x50FF0000}, {0, 1, 1, 1.0, 0xFF00FF}};
  for (const auto& c : cases) {
    card->m_bFaceUp = c.faceUp;
    card->m_bHover = c.hover;
    card->m_bSwept = c.swept;
    card->UpdateDisplay();
    EXPECT_DOUBLE_EQ(card->GetAlpha(), c.alpha);
    EXPECT_EQ(card->m_pSprite->GetImage()->GetUserValue(), c.tint);
  }
}

TEST_F(CardPlaceTest, AMovingCardIsLeftToItsEffectUntilItArrives) {
  CCardGroup* card = NewCard();
  card->SetTable({0, 0, 1000, 700}, 4);
  card->LoadCardBacks();
  card->m_nPlace = CP_TRICK;
  card->m_nSeat = 0;
  card->m_nIndex = 0;
  card->m_nRowCount = 1;
  card->m_nCardId = 1;
  // The card is parked away from its place and marked as moving. UpdateDisplay must not pull it to
  // the target, or the flight would jump to its end.
  card->MoveTo(10, 20);
  card->m_bMoving = 1;
  card->UpdateDisplay();
  EXPECT_EQ(card->GetX(), 10);
  EXPECT_EQ(card->GetY(), 20);
  // The arrival event clears the moving flag and sets the card on its target; the answer 1 says
  // that the card handled it.
  EXPECT_EQ(card->SendEvent(MakeEvent(card->GetId(), CARDEV_ARRIVED, 0, 0)), 1u);
  EXPECT_EQ(card->m_bMoving, 0);
  EXPECT_EQ(card->GetX(), card->m_ptTarget.x);
  EXPECT_EQ(card->GetY(), card->m_ptTarget.y);
}

TEST_F(CardPlaceTest, RemoveResetRaiseAndLower) {
  CCardGroup* card = NewCard();
  card->SetTable({0, 0, 1000, 700}, 4);
  card->LoadCardBacks();
  card->m_nPlace = CP_HAND;
  card->m_nSeat = 0;
  card->m_nIndex = 0;
  card->m_nRowCount = 1;
  card->m_nCardId = 1;
  card->m_bFaceUp = 1;
  // The clock must have left zero before the raise, since the raise time is checked to be non-zero
  // and equal to the current time.
  Tick(500);
  card->RaiseTimed();
  EXPECT_EQ(card->m_bRaised, 1);
  EXPECT_EQ(card->m_dwRaiseTime, card->GetTime());
  EXPECT_NE(card->m_dwRaiseTime, 0u);
  const double raisedY = card->GetY();
  card->m_bSwept = 1;
  card->Lower();
  EXPECT_EQ(card->m_bSwept, 0);
  EXPECT_EQ(card->GetY(), raisedY + 10);

  // Reset and Remove differ in this flag: Reset returns the card to the deck without an id but
  // keeps it in the temporary view, while Remove takes it out of both. The card then disappears at
  // the next UpdateDisplay.
  card->m_bInTempView = 1;
  card->Reset();
  EXPECT_EQ(card->m_nPlace, CP_DECK);
  EXPECT_EQ(card->m_bInTempView, 1);
  EXPECT_EQ(card->m_nCardId, -1);
  card->Remove();
  EXPECT_EQ(card->m_nPlace, CP_NONE);
  EXPECT_EQ(card->m_bInTempView, 0);
  card->UpdateDisplay();
  EXPECT_FALSE(card->IsShown());
}

TEST_F(CardPlaceTest, MouseOnTheCardReachesTheTableView) {
  CCardGroup* card = NewCard();
  card->SetTable({0, 0, 640, 480}, 4);
  card->LoadCardBacks();
  card->m_nPlace = CP_HAND;
  card->m_nSeat = 0;
  card->m_nIndex = 0;
  card->m_nRowCount = 1;
  card->m_nCardId = 1;
  card->m_bFaceUp = 1;
  card->UpdateDisplay();
  // A Tick follows each input step so that the engine handles enter, press, release and leave as
  // separate steps. The move to (5, 5) is far enough from the card to count as leaving it.
  Tick();
  const int x = static_cast<int>(card->GetX()), y = static_cast<int>(card->GetY());
  input_->OnMouseMove(x, y, 0);
  Tick();
  input_->OnLButtonDown(x, y, 0);
  Tick();
  input_->OnLButtonUp(x, y, 0);
  Tick();
  input_->OnMouseMove(5, 5, 0);
  Tick();
  const std::vector<EventRecord> heard = widget_->heard;
  EXPECT_EQ(CountOf(heard, CARDEV_MOUSE_ENTER), 1);
  EXPECT_EQ(CountOf(heard, CARDEV_LBUTTON_DOWN), 1);
  EXPECT_EQ(CountOf(heard, CARDEV_LBUTTON_UP), 1);
  EXPECT_EQ(CountOf(heard, CARDEV_MOUSE_LEAVE), 1);
  // The table view learns which card was pressed from the first parameter, which carries the
  // card's pointer.
  for (const EventRecord& r : heard) {
    if (r.type == CARDEV_LBUTTON_DOWN) {
      EXPECT_EQ(r.param1, reinterpret_cast<EventParam>(card));
    }
  }
}

}  // namespace
}  // namespace cardtable_test
